#include "Tarnwell/Core/Base/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gDestroyed;

// A registered object with a name and the objects it declares as dependencies.
class Named : public base::SingletoneBase {
public:
    explicit Named(std::string name) : mName(std::move(name)) {}
    ~Named() override { gDestroyed.push_back(mName); }
    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override {
        out.insert(out.end(), mDeps.begin(), mDeps.end());
    }
    std::string mName;
    std::vector<base::SingletoneBase*> mDeps;
};

class Counter : public base::Singletone<Counter> {
public:
    int value = 0;
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        gDestroyed.clear();
    }
};

// Positions in the destruction order.
size_t Pos(const std::string& name) {
    for (size_t i = 0; i < gDestroyed.size(); ++i) {
        if (gDestroyed[i] == name)
            return i;
    }
    return SIZE_MAX;
}

TEST_F(SingletonTest, DependenciesOutliveTheirDependents) {
    // Constructed dependencies first, as they would be by first access: the worst order for exit.
    auto* log = new Named("log");
    auto* files = new Named("files");
    auto* resources = new Named("resources");
    auto* app = new Named("app");
    auto* strings = new Named("strings");
    files->mDeps = {log};
    resources->mDeps = {files, log};
    strings->mDeps = {files};
    base::singletones::AddPair(app, resources);  // explicit pair: app goes before resources
    base::singletones::DestroyAll();

    ASSERT_EQ(gDestroyed.size(), 5u);
    EXPECT_LT(Pos("files"), Pos("log"));
    EXPECT_LT(Pos("resources"), Pos("files"));
    EXPECT_LT(Pos("resources"), Pos("log"));
    EXPECT_LT(Pos("strings"), Pos("files"));
    EXPECT_LT(Pos("app"), Pos("resources"));
    EXPECT_TRUE(base::singletones::Live().empty());
}

TEST_F(SingletonTest, WithoutDependenciesConstructionOrderIsKept) {
    new Named("a");
    new Named("b");
    new Named("c");
    base::singletones::DestroyAll();
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SingletonTest, CycleStillDestroysEverything) {
    auto* a = new Named("a");
    auto* b = new Named("b");
    a->mDeps = {b};
    b->mDeps = {a};
    base::singletones::DestroyAll();
    EXPECT_EQ(gDestroyed.size(), 2u);
}

TEST_F(SingletonTest, PairWithDestroyedObjectIsForgotten) {
    auto* a = new Named("a");
    auto* b = new Named("b");
    base::singletones::AddPair(b, a);
    delete a;  // unregisters itself
    auto* c = new Named("c");
    base::singletones::DestroyAll();
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"a", "b", "c"}));
    (void)c;
}

TEST_F(SingletonTest, AccessorCreatesOnceAndRegistryDestroys) {
    EXPECT_FALSE(Counter::Exists());
    Counter::Instance().value = 5;
    EXPECT_EQ(Counter::Instance().value, 5);
    EXPECT_EQ(base::singletones::Live().size(), 1u);
    base::singletones::DestroyAll();
    EXPECT_FALSE(Counter::Exists());
    EXPECT_EQ(Counter::Instance().value, 0);  // a fresh one
    base::singletones::DestroyAll();
}

}  // namespace
