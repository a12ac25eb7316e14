/*
 * Checks the resource manager's registry of named resources shared through counted
 * `ResourceHandle`s. Resources are created unloaded, loaded on request, and unloaded and deleted
 * when the last handle goes. `Probe` reports its loads, unloads and deletes into the current
 * test's `Events` through `gEvents`, and can be told to fail. The fixture destroys every singleton
 * before and after each test, so each test starts with a fresh manager and log. `Capture` collects
 * the log lines the tests compare.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace {

using base::WString;
using resource::ResourceHandle;
using resource::ResourceManager;

// What happened to the test resources.
struct Events {
    int loads = 0;
    int unloads = 0;
    int deletes = 0;
    bool failLoad = false;
    bool failUnload = false;
};
// Points at the running test's `Events`. It must stay set while any `Probe` can be loaded,
// unloaded or destroyed.
Events* gEvents = nullptr;

class Probe : public resource::ResourceKind<Probe> {
public:
    ~Probe() override { ++gEvents->deletes; }
    // Refusing the name makes the manager discard the new object, as the failure test checks.
    TWResultEnum OnNameSet() override { return mName == u"refused" ? TW_FAIL : TW_OK; }
    TWResultEnum DoLoad() override {
        if (gEvents->failLoad)
            return TW_FAIL;
        ++gEvents->loads;
        return TW_OK;
    }
    TWResultEnum DoUnload() override {
        if (gEvents->failUnload)
            return TW_FAIL;
        ++gEvents->unloads;
        return TW_OK;
    }
    // When a `Probe` is deleted, this handle goes with it and releases the resource it held.
    ResourceHandle<Probe> held;  // a resource that uses another (an atlas entry and its atlas)
};

// A second kind derived from the first: a registry of its own.
class DerivedProbe : public resource::ResourceKind<DerivedProbe, Probe> {};

class Capture : public base::LogOutput {
public:
    explicit Capture(std::vector<WString>* lines) : mLines(lines) {}
    void Write(const WString& text) override { mLines->push_back(text); }

private:
    std::vector<WString>* mLines;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying the singletons first clears anything left by an earlier test, before the
        // capture output is added to the log.
        base::singletones::DestroyAll();
        gEvents = &mEvents;
        base::MainLog::Instance().AddPlainOutput(std::make_unique<Capture>(&mLines));
        mLines.clear();
    }
    void TearDown() override {
        // Singletons are destroyed while `gEvents` is still set, so any `Probe` deleted during
        // teardown still finds its counters.
        base::singletones::DestroyAll();
        gEvents = nullptr;
    }
    ResourceHandle<Probe> Get(const WString& name) {
        return ResourceManager::Instance().GetResource<Probe>(name);
    }
    size_t Count() const { return ResourceManager::Instance().GetResourceCount<Probe>(); }

    Events mEvents;
    std::vector<WString> mLines;
};

TEST_F(ResourceManagerTest, SameNameSharesOneObjectUntilTheLastHandleGoes) {
    ResourceHandle<Probe> first = Get(u"tex/a.png");
    ResourceHandle<Probe> second = Get(u"tex/a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first.UseCount(), 2);
    EXPECT_EQ(first->GetName(), u"tex/a.png");
    // Getting a resource only creates and registers it; loading needs an explicit `Load`.
    EXPECT_FALSE(first->IsLoaded());  // getting never loads
    ASSERT_EQ(first->Load(), TW_OK);

    ResourceHandle<Probe> copy = first;
    EXPECT_EQ(second.UseCount(), 3);
    copy = ResourceHandle<Probe>();
    first.Reset();
    EXPECT_EQ(second.UseCount(), 1);
    EXPECT_EQ(mEvents.deletes, 0);
    EXPECT_TRUE(second->IsLoaded());

    // Releasing the last handle unloads the loaded resource, deletes it and removes it from the
    // registry.
    second = ResourceHandle<Probe>();
    EXPECT_EQ(mEvents.unloads, 1);
    EXPECT_EQ(mEvents.deletes, 1);
    EXPECT_EQ(Count(), 0u);

    // The name now creates a new, unloaded object.
    ResourceHandle<Probe> again = Get(u"tex/a.png");
    EXPECT_FALSE(again->IsLoaded());
    EXPECT_EQ(again.UseCount(), 1);
}

TEST_F(ResourceManagerTest, NamesAreCaseSensitiveAndKindsAreSeparate) {
    ResourceHandle<Probe> lower = Get(u"font.fnt");
    ResourceHandle<Probe> upper = Get(u"FONT.fnt");
    EXPECT_NE(lower.Get(), upper.Get());
    EXPECT_EQ(Count(), 2u);

    ResourceHandle<DerivedProbe> derived = ResourceManager::Instance().GetResource<DerivedProbe>(u"font.fnt");
    EXPECT_NE(static_cast<Probe*>(derived.Get()), lower.Get());
    EXPECT_EQ(Count(), 2u);
    // The base-typed handle shares the derived handle's counter, so the object is deleted only
    // once both are reset.
    ResourceHandle<Probe> asBase = derived;  // shares the derived kind's counter
    EXPECT_EQ(derived.UseCount(), 2);
    derived.Reset();
    asBase.Reset();
    EXPECT_EQ(ResourceManager::Instance().GetResourceCount<DerivedProbe>(), 0u);
    EXPECT_EQ(mEvents.deletes, 1);
}

// A second `Load` or `UnLoad` still returns `TW_OK`, leaves the counters alone and writes exactly
// one log line.
TEST_F(ResourceManagerTest, DoubleLoadAndUnloadOnlyWriteALogLine) {
    ResourceHandle<Probe> h = Get(u"snd/click.ogg");
    EXPECT_EQ(h->Load(), TW_OK);
    EXPECT_EQ(h->Load(), TW_OK);
    EXPECT_EQ(mEvents.loads, 1);
    EXPECT_EQ(mLines, std::vector<WString>{u"Trying to Load already loaded resource 'snd/click.ogg'.\n"});
    mLines.clear();
    EXPECT_EQ(h->UnLoad(), TW_OK);
    EXPECT_EQ(h->UnLoad(), TW_OK);
    EXPECT_EQ(mEvents.unloads, 1);
    EXPECT_EQ(mLines, std::vector<WString>{u"Trying to UnLoad already unloaded resource 'snd/click.ogg'.\n"});
}

TEST_F(ResourceManagerTest, FailuresLeaveTheStateAsItWas) {
    // The refused object is created and then deleted, and it is never registered.
    EXPECT_FALSE(Get(u"refused"));
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(mEvents.deletes, 1);

    ResourceHandle<Probe> h = Get(u"x");
    mEvents.failLoad = true;
    EXPECT_EQ(h->Load(), TW_FAIL);
    EXPECT_FALSE(h->IsLoaded());
    mEvents.failLoad = false;
    ASSERT_EQ(h->Load(), TW_OK);

    // The last handle goes but unloading fails: the resource stays registered and is found again.
    mEvents.failUnload = true;
    Probe* before = h.Get();
    h.Reset();
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(mEvents.deletes, 1);
    ResourceHandle<Probe> again = Get(u"x");
    EXPECT_EQ(again.Get(), before);
    EXPECT_EQ(again.UseCount(), 1);
    EXPECT_TRUE(again->IsLoaded());
    mEvents.failUnload = false;
    again.Reset();
    EXPECT_EQ(Count(), 0u);
}

// The entry was never loaded, so only the page it holds is unloaded. Both are deleted once the
// entry's last handle goes.
TEST_F(ResourceManagerTest, ResourcesHoldingOthersAreRemovedTogether) {
    ResourceHandle<Probe> entry = Get(u"atlas/entry");
    entry->held = Get(u"atlas/page");
    ASSERT_EQ(entry->held->Load(), TW_OK);
    entry.Reset();
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(mEvents.deletes, 2);
    EXPECT_EQ(mEvents.unloads, 1);
}

// "stuck" stays registered because its unload fails, and "page" is held only by it. Destroying the
// manager deletes those two but spares "late", which a handle still holds. Later, "late" is
// deleted by its last handle without any unload, since it was never loaded.
TEST_F(ResourceManagerTest, DestroyingTheManagerFreesUnusedAndSparesHeldResources) {
    // Unused at exit: an entry whose unload failed, and the page only it holds.
    mEvents.failUnload = true;
    {
        ResourceHandle<Probe> stuck = Get(u"stuck");
        stuck->held = Get(u"page");
        ASSERT_EQ(stuck->Load(), TW_OK);
    }
    mEvents.failUnload = false;
    ResourceHandle<Probe> late = Get(u"late");
    ASSERT_EQ(Count(), 3u);

    base::singletones::DestroyAll();  // as at exit
    EXPECT_FALSE(ResourceManager::Exists());
    EXPECT_EQ(mEvents.deletes, 2);  // "stuck" and "page"
    ASSERT_TRUE(late);
    EXPECT_EQ(late->GetName(), u"late");  // still alive for its holder
    ResourceHandle<Probe> copy = late;
    late.Reset();
    EXPECT_EQ(mEvents.deletes, 2);
    copy.Reset();  // the last handle deletes it without a manager
    EXPECT_EQ(mEvents.deletes, 3);
    EXPECT_EQ(mEvents.unloads, 0);
    EXPECT_FALSE(ResourceManager::Exists());
}

}  // namespace
