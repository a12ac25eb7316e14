#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Layer/Layer.h"

using namespace layer;

namespace {

// Records every event it receives as "<name>:<event>@<hit layer name>" and answers with a preset state.
struct Journal {
    std::vector<std::string> lines;
};

class Recorder : public HitTestListener {
public:
    Recorder(Journal& j, std::string name, int answer = kHitHandled)
        : mJournal(j), mName(std::move(name)), mAnswer(answer) {}
    TWResultEnum OnMouseDown(float x, float y, float, int) override { return Note("down", x, y); }
    TWResultEnum OnMouseMove(float x, float y, float) override { return Note("move", x, y); }
    TWResultEnum OnBubbledMouseDown(float x, float y, float, int) override {
        return Note(childHandled ? "bubbled-down(handled)" : "bubbled-down", x, y);
    }
    float lastX = 0, lastY = 0;
    TWResultEnum failWith = TW_OK;

private:
    TWResultEnum Note(const char* what, float x, float y) {
        lastX = x;
        lastY = y;
        mJournal.lines.push_back(mName + ":" + what);
        state = mAnswer;
        return failWith;
    }
    Journal& mJournal;
    std::string mName;
    int mAnswer;
};

std::unique_ptr<RectHitLayer> Rect(float x, float y, float w, float h) {
    return std::make_unique<RectHitLayer>(x, y, w, h);
}

bool Down(Layer& root, float x, float y) {
    bool handled = false;
    EXPECT_EQ(root.OnMouseDown(x, y, 1, handled), TW_OK);
    return handled;
}

}  // namespace

TEST(TreeHitTest, BoxesAreHalfOpen) {
    Journal j;
    auto root = Rect(10, 10, 20, 20);
    root->SetHitTestListener(std::make_shared<Recorder>(j, "root"));
    struct Case {
        float x, y;
        bool hit;
    };
    for (Case c : {Case{10, 10, true}, Case{29.9f, 29.9f, true}, Case{30, 15, false}, Case{15, 30, false},
                   Case{9.9f, 15, false}}) {
        EXPECT_EQ(Down(*root, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST(TreeHitTest, TopmostChildWinsAndPointsArriveInLocalSpace) {
    Journal j;
    auto root = Rect(0, 0, 200, 200);
    auto a = Rect(0, 0, 50, 50), b = Rect(0, 0, 50, 50);
    a->SetPosition(10, 10);
    b->SetPosition(30, 30);
    b->SetScale(2, 2);
    root->AddChild(a.get());
    root->AddChild(b.get());
    auto la = std::make_shared<Recorder>(j, "a"), lb = std::make_shared<Recorder>(j, "b");
    a->SetHitTestListener(la);
    b->SetHitTestListener(lb);
    EXPECT_TRUE(Down(*root, 40, 40));  // in both: b is on top
    EXPECT_EQ(j.lines, std::vector<std::string>{"b:down"});
    EXPECT_FLOAT_EQ(lb->lastX, 5);  // (40 - 30) / 2
    j.lines.clear();
    EXPECT_TRUE(Down(*root, 15, 15));  // only in a
    EXPECT_EQ(j.lines, std::vector<std::string>{"a:down"});
    j.lines.clear();
    EXPECT_FALSE(Down(*root, 150, 20));  // only the root, which has no listener: nobody handles it
    EXPECT_TRUE(j.lines.empty());
}

TEST(TreeHitTest, ContinueFallsThroughToTheLayerBelow) {
    Journal j;
    auto root = Rect(0, 0, 100, 100);
    auto below = Rect(0, 0, 50, 50), above = Rect(0, 0, 50, 50);
    root->AddChild(below.get());
    root->AddChild(above.get());
    below->SetHitTestListener(std::make_shared<Recorder>(j, "below"));
    above->SetHitTestListener(std::make_shared<Recorder>(j, "above", kHitContinue));
    EXPECT_TRUE(Down(*root, 5, 5));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"above:down", "below:down"}));
}

TEST(TreeHitTest, HandOverSkipsSiblingsAndTestsTheListenersOwnLayer) {
    Journal j;
    // root (listener, hands over) > [sibling (listener), child (no listener, uses root's)]
    auto root = Rect(0, 0, 100, 100);
    auto sibling = Rect(0, 0, 50, 50), child = Rect(0, 0, 50, 50);
    root->AddChild(sibling.get());
    root->AddChild(child.get());
    auto lr = std::make_shared<Recorder>(j, "root", kHitHandOver);
    root->SetHitTestListener(lr);
    sibling->SetHitTestListener(std::make_shared<Recorder>(j, "sibling"));
    EXPECT_FALSE(Down(*root, 5, 5));
    // The child's hit goes to root's listener, which hands over: the sibling below is skipped and the root
    // layer itself is tested next (its listener then answers hand over again, so nothing is handled).
    EXPECT_EQ(j.lines, (std::vector<std::string>{"root:down", "root:down"}));
    EXPECT_EQ(lr->hitLayer, root.get());
}

TEST(TreeHitTest, InvisibleParentHidesItsWholeSubtree) {
    Journal j;
    auto root = Rect(0, 0, 100, 100);
    auto parent = std::make_unique<Layer>();
    auto child = Rect(0, 0, 50, 50);
    root->AddChild(parent.get());
    parent->AddChild(child.get());
    child->SetHitTestListener(std::make_shared<Recorder>(j, "child"));
    EXPECT_TRUE(Down(*root, 5, 5));
    parent->SetVisible(false);
    EXPECT_FALSE(Down(*root, 5, 5));
    parent->SetVisible(true);
    parent->SetHitTestable(false);
    EXPECT_FALSE(Down(*root, 5, 5));
    EXPECT_EQ(j.lines.size(), 1u);
}

TEST(TreeHitTest, HandledEventsBubbleToListenersThatAcceptThem) {
    Journal j;
    auto root = Rect(0, 0, 100, 100), mid = Rect(0, 0, 100, 100), leaf = Rect(0, 0, 10, 10);
    root->AddChild(mid.get());
    mid->AddChild(leaf.get());
    mid->SetPosition(20, 20);
    auto lr = std::make_shared<Recorder>(j, "root"), lm = std::make_shared<Recorder>(j, "mid");
    lr->flags = HitTestListener::kAcceptsBubbled;  // mid does not accept bubbled events
    root->SetHitTestListener(lr);
    mid->SetHitTestListener(lm);
    leaf->SetHitTestListener(std::make_shared<Recorder>(j, "leaf"));
    EXPECT_TRUE(Down(*root, 25, 25));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"leaf:down", "root:bubbled-down(handled)"}));
    EXPECT_FLOAT_EQ(lr->lastX, 25);  // in root's own space
}

TEST(TreeHitTest, ListenerFailureStopsTheDispatch) {
    Journal j;
    auto root = Rect(0, 0, 100, 100);
    auto l = std::make_shared<Recorder>(j, "root");
    l->failWith = TW_FAIL;
    root->SetHitTestListener(l);
    bool handled = false;
    EXPECT_EQ(root->OnMouseMove(5, 5, handled), TW_FAIL);
}

TEST(TreeHitTest, BoundsFollowMovesOfDeepChildren) {
    auto root = std::make_unique<Layer>();
    auto group = std::make_unique<Layer>();
    auto leaf = Rect(0, 0, 10, 10);
    root->AddChild(group.get());
    group->AddChild(leaf.get());
    group->SetPosition(100, 0);
    root->UpdateBounds();
    EXPECT_EQ(root->ParentBounds(), math::Box::Of(100, 0, 0, 110, 10, 0));
    leaf->SetPosition(0, 50);
    EXPECT_TRUE(root->UpdateBounds());
    EXPECT_EQ(root->ParentBounds(), math::Box::Of(100, 50, 0, 110, 60, 0));
    EXPECT_FALSE(root->UpdateBounds());  // nothing changed since

    const float quarter = 3.14159265f / 2;
    leaf->SetRotationZ(quarter);  // (0..10, 0..10) turned a quarter: x from -10 to 0
    root->UpdateBounds();
    EXPECT_NEAR(leaf->ParentBounds().minX, -10, 1e-4);
    EXPECT_NEAR(leaf->ParentBounds().maxX, 0, 1e-4);
    EXPECT_TRUE(math::Box().IsEmpty());
    EXPECT_TRUE(std::make_unique<Layer>()->ParentBounds().IsEmpty());
}

TEST(TreeHitTest, ToLocalWalksTheChainFromTheRoot) {
    auto root = std::make_unique<Layer>(), mid = std::make_unique<Layer>(), leaf = std::make_unique<Layer>();
    root->AddChild(mid.get());
    mid->AddChild(leaf.get());
    root->SetPosition(10, 10);
    mid->SetScale(2, 4);
    leaf->SetPosition(5, 5);
    float x = 30, y = 50;
    Layer::ToLocal(leaf.get(), x, y);
    EXPECT_FLOAT_EQ(x, (30 - 10) / 2.0f - 5);
    EXPECT_FLOAT_EQ(y, (50 - 10) / 4.0f - 5);
}

TEST(TreeHitTest, ChildrenAreLinkedNotOwned) {
    auto a = std::make_unique<Layer>(), b = std::make_unique<Layer>();
    auto child = std::make_unique<Layer>();
    a->AddChild(child.get());
    b->AddChild(child.get());  // moves it
    EXPECT_TRUE(a->Children().empty());
    EXPECT_EQ(child->GetParent(), b.get());
    b->RemoveChild(child.get());
    EXPECT_EQ(child->GetParent(), nullptr);
    b->AddChild(child.get());
    b.reset();  // the child survives its parent
    EXPECT_EQ(child->Children().size(), 0u);
}
