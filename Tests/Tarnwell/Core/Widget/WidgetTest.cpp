/*
 * Tests the widget layer through FrameManager: frame stacking and modality, mouse routing with
 * capture and hover, focus and keys, the enabled state passed down the widget tree, widget type
 * ids, and adds and removes that are queued until OnUpdate. Listeners, mediators and frames record
 * what reaches them in a shared journal or in counters, so each test can compare exact
 * notifications in order. In these tests AddFrame takes the frame, an on-top flag, an activate
 * flag and a queue-until-update flag, and RemoveFrame takes the frame, a delete flag and the same
 * queue flag. Most frames and widgets live on the test's stack, so tests detach borrowed children
 * before the object that holds them goes away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Widget/Button.h"
#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

using namespace widget;

namespace {

// Emptied by WidgetTest::SetUp; the tests outside the fixture do not write to it.
std::vector<std::string> gJournal;

// Records the notifications a widget gets.
class Notes : public WidgetListener {
public:
    explicit Notes(std::string name) : mName(std::move(name)) {}
    TWResultEnum OnHoverChanged(Widget*, bool on) override { return Note(on ? "hover" : "unhover"); }
    TWResultEnum OnContainsHoverChanged(Widget*, bool on) override {
        return Note(on ? "contains" : "uncontains");
    }
    TWResultEnum OnEnableChanged(Widget*, bool on) override { return Note(on ? "enabled" : "disabled"); }

private:
    // Always returns TW_OK, so a journalled notification never fails the widget that sent it.
    TWResultEnum Note(const char* what) {
        gJournal.push_back(mName + ":" + what);
        return TW_OK;
    }
    std::string mName;
};

// A screen that records the clicks that reach it.
class Screen : public BaseBoard {
public:
    explicit Screen(float w = 800, float h = 600) { GetRootLayer()->SetRect(0, 0, w, h); }
    // Counts only the presses the frame handles itself, not those taken by its child widgets.
    TWResultEnum OnWidgetMouseDown(float, float, int) override {
        ++downs;
        return TW_OK;
    }
    int downs = 0;
};

class Mediator : public ButtonMediator {
public:
    // Each state the button asks to show is appended here; a hover, press and release over the
    // button give 1, 2, 1.
    TWResultEnum ShowState(int state) override {
        shown.push_back(state);
        return TW_OK;
    }
    std::vector<int> shown;
};

class Clicks : public ButtonListener {
public:
    TWResultEnum OnClick(Button* b) override {
        ++count;
        // Runs after the count, so a handler that closes the dialog still leaves the click
        // counted.
        if (onClick)
            onClick(b);
        return TW_OK;
    }
    int count = 0;
    std::function<void(Button*)> onClick;
};

// A button over a rectangle of its own.
struct TestButton {
    // The button gets its own hit rectangle, so hits are tested against these coordinates and not
    // against the frame's.
    TestButton(float x, float y, float w, float h)
        : button(std::make_unique<layer::RectHitLayer>(x, y, w, h)) {
        button.SetMediator(&mediator);
        button.SetButtonListener(&clicks);
    }
    Button button;
    Mediator mediator;
    Clicks clicks;
};

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { gJournal.clear(); }
    FrameManager manager;
};

}  // namespace

// Type ids are built from the parent's type: each parent numbers its children from 1 in the next
// byte of the id, and level counts the depth below Widget.
TEST(WidgetType, IdsAreBuiltFromTheParentClass) {
    EXPECT_EQ(Widget::Type().id, 0u);
    EXPECT_EQ(Frame::Type().level, 1);
    EXPECT_EQ(BaseBoard::Type().level, 2);
    EXPECT_NE(Frame::Type().id, Button::Type().id);
    Screen screen;
    Button button;
    EXPECT_TRUE(screen.IsKindOf<Frame>());
    EXPECT_TRUE(screen.IsKindOf<BaseBoard>());
    EXPECT_TRUE(screen.IsKindOf<Widget>());
    EXPECT_FALSE(screen.IsKindOf<Dialog>());
    EXPECT_FALSE(button.IsKindOf<Frame>());
    // Dialog derives from Frame, so the low byte of its id is Frame's id.
    EXPECT_EQ(Dialog::Type().id & 0xFF, Frame::Type().id);

    // A fresh root numbers its own children, so a and b get 1 and 2 whatever other types exist.
    WidgetType root;
    WidgetType a = WidgetType::Derive(root);
    WidgetType b = WidgetType::Derive(root);
    EXPECT_EQ(a.id, 1u);
    EXPECT_EQ(b.id, 2u);
    WidgetType c = WidgetType::Derive(b);
    // c is the first child of b: its number 1 goes in the second byte above b's id, 2 | 256 = 258.
    EXPECT_EQ(c.id, 2u | (1u << 8));
    WidgetType d = WidgetType::Derive(c), e = WidgetType::Derive(d), f = WidgetType::Derive(e);
    EXPECT_EQ(e.level, 4);
    EXPECT_NE(e.id, 0u);
    // Four bytes hold four levels: e at level 4 still has an id, while f at level 5 gets 0, the
    // same id as Widget.
    EXPECT_EQ(f.id, 0u);  // a fifth level is not encoded
}

TEST_F(WidgetTest, ModalDialogKeepsClicksFromTheScreenBelow) {
    Screen screen;
    Dialog dialog("message");
    dialog.GetRootLayer()->SetRect(300, 200, 200, 100);
    ASSERT_EQ(manager.AddFrame(&screen, false, true, false), TW_OK);
    ASSERT_EQ(manager.AddModalDialog(&dialog, false), TW_OK);
    EXPECT_EQ(manager.GetActiveFrame(), &dialog);
    EXPECT_FALSE(screen.IsActive());
    // A press outside a modal dialog is swallowed: the screen below gets nothing and the dialog
    // stays active.
    manager.OnMouseDown(10, 10, 1);  // outside the dialog
    EXPECT_EQ(screen.downs, 0);
    EXPECT_EQ(manager.GetActiveFrame(), &dialog);

    Screen late;  // a normal frame goes below the modal dialog
    // The normal frame is put below the modal dialog, at index 1, rather than on top of the stack.
    ASSERT_EQ(manager.AddFrame(&late, false, false, false), TW_OK);
    ASSERT_EQ(manager.Stack().size(), 3u);
    EXPECT_EQ(manager.Stack()[1].frame, &late);
    EXPECT_EQ(manager.Stack()[2].frame, &dialog);
    Screen onTop;  // so does an on-top frame
    ASSERT_EQ(manager.AddFrame(&onTop, true, false, false), TW_OK);
    // The on-top frame also goes under the modal dialog, which stays last.
    EXPECT_EQ(manager.Stack()[2].frame, &onTop);
    EXPECT_EQ(manager.Stack().back().frame, &dialog);

    // Immediate removal without deleting, since the dialog lives on the stack.
    manager.RemoveFrame(&dialog, false, false);
    manager.OnMouseDown(10, 10, 1);
    // With the dialog gone, the press goes to the on-top frame, not to the other full-screen
    // frames below it.
    EXPECT_EQ(onTop.downs, 1);  // the topmost full-screen frame handles it
    EXPECT_EQ(manager.GetActiveFrame(), &onTop);
    EXPECT_EQ(manager.RemoveFrame(&dialog, false, false), TW_FAIL);  // not in the stack any more
}

TEST_F(WidgetTest, ClickOnNothingDeactivatesANormalFrame) {
    Screen small(100, 100);
    ASSERT_EQ(manager.AddFrame(&small, false, true, false), TW_OK);
    EXPECT_TRUE(small.IsActive());
    // No frame covers this point, so the normal frame loses activation and the manager has no
    // active frame.
    manager.OnMouseDown(500, 500, 1);
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_FALSE(small.IsActive());
}

TEST_F(WidgetTest, PressDragReleaseOnAButton) {
    Screen screen;
    TestButton b(10, 10, 50, 20);
    screen.AttachChild(&b.button);
    ASSERT_EQ(manager.AddFrame(&screen, false, true, false), TW_OK);

    // The move first hovers the button, and the press then captures the mouse for it.
    manager.OnMouseMove(20, 15);
    manager.OnMouseDown(20, 15, 1);
    EXPECT_TRUE(b.button.IsCaptured());
    // The capture holds during the drag; a release away from the button gives no click and returns
    // its state to 0.
    manager.OnMouseDrag(200, 200);  // off the button while holding it
    manager.OnMouseUp(200, 200, 1);
    EXPECT_EQ(b.clicks.count, 0);
    EXPECT_EQ(b.mediator.GetState(), 0);
    EXPECT_FALSE(b.button.IsCaptured());

    // Drops the states of the first round so that only the second round is compared.
    b.mediator.shown.clear();
    manager.OnMouseMove(20, 15);
    manager.OnMouseDown(20, 15, 1);
    manager.OnMouseUp(20, 15, 1);
    EXPECT_EQ(b.clicks.count, 1);
    EXPECT_EQ(b.mediator.shown, (std::vector<int>{1, 2, 1}));
}

TEST_F(WidgetTest, ClosingADialogFromItsButtonWaitsForTheUpdate) {
    Screen screen;
    Dialog* dialog = new Dialog("confirm");
    dialog->GetRootLayer()->SetRect(100, 100, 200, 200);
    TestButton ok(150, 150, 40, 20);
    dialog->AttachChild(&ok.button);
    dialog->SetDeleteOnClose(true);
    // The handler closes the dialog while the manager is still delivering the mouse event.
    ok.clicks.onClick = [dialog](Button*) { dialog->Close(); };
    ASSERT_EQ(manager.AddFrame(&screen, false, true, false), TW_OK);
    // The result is not checked; the test relies only on the dialog being in the stack afterwards.
    manager.AddModalDialog(dialog, false);

    manager.OnMouseMove(160, 155);
    manager.OnMouseDown(160, 155, 1);
    manager.OnMouseUp(160, 155, 1);
    EXPECT_EQ(ok.clicks.count, 1);
    EXPECT_TRUE(manager.Contains(dialog));  // still there while events are delivered
    dialog->RemoveChild(&ok.button);        // the button is ours; the dialog is deleted by the manager
    EXPECT_EQ(manager.OnUpdate(0.016f), TW_OK);
    EXPECT_FALSE(manager.Contains(dialog));
    // Nothing is left in the queue once the update has removed and deleted the dialog.
    EXPECT_EQ(manager.QueuedCount(), 0u);  // deleted at the end of the update
}

TEST_F(WidgetTest, DeferredAdditionsArriveAtTheUpdate) {
    Screen screen;
    // Queued: the frame joins the stack, and is activated, only when the next update runs.
    ASSERT_EQ(manager.AddFrame(&screen, false, true, true), TW_OK);
    EXPECT_FALSE(manager.Contains(&screen));
    manager.OnUpdate(0);
    EXPECT_TRUE(manager.Contains(&screen));
    EXPECT_EQ(manager.GetActiveFrame(), &screen);
}

TEST_F(WidgetTest, DisablingAParentReportsOnceToEachDescendant) {
    Screen screen;
    Widget group(std::make_unique<layer::Layer>()), child(std::make_unique<layer::Layer>()),
        grandchild(std::make_unique<layer::Layer>());
    Notes g("group"), c("child"), gc("grandchild");
    group.SetListener(&g);
    child.SetListener(&c);
    grandchild.SetListener(&gc);
    screen.AttachChild(&group);
    group.AttachChild(&child);
    child.AttachChild(&grandchild);
    // Disabling goes down the tree top first, with exactly one notification for each widget.
    group.SetDisabled(true);
    EXPECT_EQ(gJournal,
              (std::vector<std::string>{"group:disabled", "child:disabled", "grandchild:disabled"}));
    // The grandchild was never disabled itself, yet it counts as not enabled while an ancestor is
    // disabled.
    EXPECT_FALSE(grandchild.IsEnabled());
    gJournal.clear();
    group.SetDisabled(false);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"group:enabled", "child:enabled", "grandchild:enabled"}));
    EXPECT_TRUE(grandchild.IsEnabled());

    gJournal.clear();  // a child attached to a disabled parent learns it at once
    group.SetDisabled(true);
    gJournal.clear();
    // Created after the group is already disabled, to check that attaching alone passes the state
    // on.
    Widget late(std::make_unique<layer::Layer>());
    Notes l("late");
    late.SetListener(&l);
    group.AttachChild(&late);
    EXPECT_EQ(gJournal, std::vector<std::string>{"late:disabled"});
    EXPECT_TRUE(late.IsDisabledByParent());
}

TEST_F(WidgetTest, HoverMovesBetweenSiblingsWithoutTouchingTheirParent) {
    Screen screen;
    // The parent's hit rectangle covers both buttons, from 0 to 400.
    Widget parent(std::make_unique<layer::RectHitLayer>(0, 0, 400, 100));
    TestButton left(0, 0, 100, 100), right(200, 0, 100, 100);
    Notes p("parent"), l("left"), r("right");
    parent.SetListener(&p);
    screen.AttachChild(&parent);
    parent.AttachChild(&left.button);
    parent.AttachChild(&right.button);
    ASSERT_EQ(manager.AddFrame(&screen, false, true, false), TW_OK);

    left.button.SetListener(&l);  // journal the hover of the buttons instead of their mediators
    right.button.SetListener(&r);
    manager.OnMouseMove(50, 50);
    // The hovered button hears of the hover first; its parent only learns that it contains the
    // hover.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"left:hover", "parent:contains"}));
    gJournal.clear();
    manager.OnMouseMove(250, 50);
    // Moving between siblings keeps the hover inside the parent, so the parent gets no
    // notification.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"left:unhover", "right:hover"}));
    EXPECT_TRUE(parent.ContainsHovered());
    gJournal.clear();
    manager.OnMouseMove(700, 500);  // onto the screen itself: its listener takes the hover
    EXPECT_EQ(gJournal, (std::vector<std::string>{"right:unhover", "parent:uncontains"}));
    // With no widget under the pointer, the screen itself is the hovered widget.
    EXPECT_EQ(screen.GetHoveredWidget(), &screen);
}

TEST_F(WidgetTest, KeysGoToTheFocusedWidgetOfTheActiveFrame) {
    struct Keys : WidgetListener {
        TWResultEnum OnKeyDown(Widget*, int key) override {
            keys.push_back(key);
            return TW_OK;
        }
        std::vector<int> keys;
    } keys;
    Screen screen;
    Widget field(std::make_unique<layer::Layer>());
    field.SetListener(&keys);
    screen.AttachChild(&field);
    ASSERT_EQ(manager.AddFrame(&screen, false, true, false), TW_OK);
    // The frame has the focus by default, so the field does not get key 13.
    manager.OnKeyDown(13);  // the frame itself has the focus
    screen.SetFocusedWidget(&field);
    manager.OnKeyDown(27);
    EXPECT_EQ(keys.keys, std::vector<int>{27});
    screen.RemoveChild(&field);  // a removed widget loses the focus
    // Removing the focused child hands the focus back to the frame itself.
    EXPECT_EQ(screen.GetFocusedWidget(), &screen);
}

TEST_F(WidgetTest, ClosingAndShowingAFrameAgainInOneUpdateKeepsItAndWhatCameAfter) {
    Screen a, b;
    ASSERT_EQ(manager.AddFrame(&a, false, true, false), TW_OK);
    // The removal and the two additions are all queued; the update resolves them in order, so a
    // ends up in the stack and active.
    manager.RemoveFrame(&a, false, true);
    ASSERT_EQ(manager.AddFrame(&a, false, true, true), TW_OK);
    ASSERT_EQ(manager.AddFrame(&b, false, false, true), TW_OK);
    EXPECT_EQ(manager.OnUpdate(0), TW_OK);
    EXPECT_TRUE(manager.Contains(&a));
    EXPECT_TRUE(manager.Contains(&b));
    EXPECT_EQ(manager.GetActiveFrame(), &a);
    EXPECT_EQ(manager.OnUpdate(0), TW_OK);  // nothing left over removes it later
    EXPECT_TRUE(manager.Contains(&a));

    // A dialog closed for deletion and shown again is wanted: it stays and is not deleted.
    Dialog* dialog = new Dialog("again");
    ASSERT_EQ(manager.AddModalDialog(dialog, false), TW_OK);
    // Queued removal for deletion followed by a queued re-add; the update keeps the dialog and
    // cancels the deletion.
    manager.RemoveFrame(dialog, true, true);
    manager.AddModalDialog(dialog, true);
    EXPECT_EQ(manager.OnUpdate(0), TW_OK);
    EXPECT_TRUE(manager.Contains(dialog));
    EXPECT_EQ(manager.GetActiveFrame(), dialog);
    // Removed for deletion at once; the update that follows lets the manager delete it, so the
    // test never does.
    manager.RemoveFrame(dialog, true, false);
    manager.OnUpdate(0);
}

TEST_F(WidgetTest, AFailedQueuedAdditionDoesNotDropTheOnesAfterIt) {
    Screen a, b;
    ASSERT_EQ(manager.AddFrame(&a, false, true, false), TW_OK);
    ASSERT_EQ(manager.AddFrame(&a, false, false, true), TW_OK);  // queued; fails in the update: already shown
    ASSERT_EQ(manager.AddFrame(&b, false, false, true), TW_OK);
    // The update reports the failure of a's duplicate addition but still adds b, leaving a and b
    // only.
    EXPECT_NE(manager.OnUpdate(0), TW_OK);
    EXPECT_TRUE(manager.Contains(&b));
    EXPECT_EQ(manager.Stack().size(), 2u);
}

TEST_F(WidgetTest, RemovingTheActiveFrameLeavesNoActiveFrameAndNoHover) {
    Screen below, top;
    TestButton b(10, 10, 50, 50);
    top.AttachChild(&b.button);
    ASSERT_EQ(manager.AddFrame(&below, false, false, false), TW_OK);
    ASSERT_EQ(manager.AddFrame(&top, false, true, false), TW_OK);
    manager.OnMouseMove(20, 20);
    ASSERT_EQ(manager.GetActiveFrame(), &top);
    ASSERT_EQ(manager.GetHoveredFrame(), &top);
    manager.OnMouseDown(20, 20, 1);  // the button captures the mouse
    // Removing the active frame also clears the hover and the mouse capture held by its widgets.
    EXPECT_EQ(manager.RemoveFrame(&top, false, false), TW_OK);
    EXPECT_EQ(manager.GetActiveFrame(), nullptr);
    EXPECT_FALSE(top.IsActive());
    EXPECT_EQ(manager.GetHoveredFrame(), nullptr);
    EXPECT_EQ(manager.GetCapture().widget, nullptr);
    EXPECT_FALSE(b.button.IsHovered());
    EXPECT_FALSE(b.button.IsCaptured());
    // The release lands on what is left, not on the removed frame's button.
    manager.OnMouseUp(20, 20, 1);
    EXPECT_EQ(b.clicks.count, 0);
    // Only a release is sent, so the frame below records no press.
    EXPECT_EQ(below.downs, 0);
    // b is destroyed before top, so its button is detached first.
    top.RemoveChild(&b.button);
}

// Dialogs that are to be deleted when they close belong to the manager: those still shown or waiting to be
// shown when it goes are deleted with it; the others are only let go.
TEST(FrameManagerTest, DialogsToBeDeletedWhenClosedGoWithTheManager) {
    struct Counted : Dialog {
        // Counts deletions through a pointer that outlives every Counted.
        explicit Counted(int* deleted) : mDeleted(deleted) {}
        ~Counted() override { ++*mDeleted; }
        int* mDeleted;
    };
    int deleted = 0;
    // On the stack and without delete-on-close: the manager only lets it go.
    Counted kept(&deleted);
    {
        FrameManager frames;
        auto* shown = new Counted(&deleted);
        auto* waiting = new Counted(&deleted);
        shown->SetDeleteOnClose(true);
        waiting->SetDeleteOnClose(true);
        ASSERT_EQ(frames.AddModalDialog(shown, false), TW_OK);
        ASSERT_EQ(frames.AddModalDialog(&kept, false), TW_OK);
        // Still queued when the manager goes, yet it is deleted with the manager like the shown
        // dialog.
        ASSERT_EQ(frames.AddModalDialog(waiting, true), TW_OK);
    }
    // Only the two delete-on-close dialogs are counted here; kept is destroyed after this check,
    // when the test ends.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(kept.GetManager(), nullptr);
}
