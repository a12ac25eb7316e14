/*
 * Tests the dialog effects setup. A process-wide manager reads "Data" elements through registered
 * data kinds and "Dialogs" elements that assign effect names to dialog names, and each Dialog
 * looks up its effect by its own name. A fake data kind builds recording effects that append to
 * one shared event list, so the tests can check which show, hide and stop calls a FrameManager
 * makes and in what order. SetUp clears the manager and registers the "Fake" kind before each
 * test, and TearDown clears it again, because the singleton's state would otherwise carry from one
 * test into the next.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

using namespace widget;

namespace {

// Shared by every recording effect in a test; SetUp empties it so each test compares only its own
// events.
std::vector<std::string> gEvents;

// An effect that records what the dialog asks of it; FinishHide plays the end of the hide animation.
class RecordingEffect : public DialogEffect {
public:
    explicit RecordingEffect(std::string name) : mName(std::move(name)) {}
    void StartShow(Dialog& dialog) override { gEvents.push_back(mName + ":show:" + dialog.GetName()); }
    void StartHide(Dialog& dialog) override {
        gEvents.push_back(mName + ":hide:" + dialog.GetName());
        // Kept so that FinishHide can close this dialog later, standing in for the moment the hide
        // animation ends.
        hiding = &dialog;
    }
    void StopEffect() override { gEvents.push_back(mName + ":stop"); }
    void FinishHide() {
        // Before any StartHide there is no dialog to close, so FinishHide does nothing.
        if (hiding)
            hiding->Close();
    }
    Dialog* hiding = nullptr;

private:
    std::string mName;
};

// A data kind for the tests: "Fake" elements; fail="1" makes reading fail, broken="1" makes every effect
// creation fail.
class FakeData : public DialogEffectsData {
public:
    TWResultEnum LoadData(const tinyxml2::XMLElement& e) override {
        mName = e.Attribute("name");
        mBroken = e.BoolAttribute("broken");
        // A failed read has to fail the whole LoadConfig, as the "data that cannot be read" case
        // expects.
        return e.BoolAttribute("fail") ? TW_FAIL : TW_OK;
    }
    TWResultEnum CreateEffect(Dialog&, std::shared_ptr<DialogEffect>& out) override {
        // The flag is checked only at creation, so broken data still loads and fails only when a
        // dialog asks for it (the "quit" case).
        if (mBroken)
            return TW_FAIL;
        out = std::make_shared<RecordingEffect>(mName);
        return TW_OK;
    }

private:
    std::string mName;
    bool mBroken = false;
};

class DialogEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        // Clearing before registering means no kinds, effects or assignments from an earlier test
        // remain in the singleton.
        Manager().Clear();
        Manager().RegisterDataKind("Fake", std::make_unique<DialogEffectsDataCreator<FakeData>>());
    }
    void TearDown() override { Manager().Clear(); }
    static DialogEffectsManager& Manager() { return DialogEffectsManager::Instance(); }
    TWResultEnum Load(const std::string& body) {
        // Each call makes a fresh document, and the fixture keeps it until the next Load or the
        // end of the test.
        doc = std::make_unique<tinyxml2::XMLDocument>();
        // Wraps the body in the root element LoadConfig is given, so an empty body is an empty but
        // valid configuration.
        const std::string xml = "<DialogEffects>" + body + "</DialogEffects>";
        EXPECT_EQ(doc->Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        return Manager().LoadConfig(*doc->RootElement());
    }
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    FrameManager frames;
};

TEST_F(DialogEffectsTest, ConfigurationErrorsFailTheLoad) {
    struct Case {
        const char* name;
        const char* body;
        TWResultEnum expect;
    };
    const Case cases[] = {
        {"valid",
         "<Data><Fake name='pop'/><Fake name='fade'/></Data><Dialogs><options effects='pop'/></Dialogs>",
         TW_OK},
        {"empty", "", TW_OK},
        {"unknown kind", "<Data><Spin name='pop'/></Data>", TW_FAIL},
        {"data without name", "<Data><Fake/></Data>", TW_FAIL},
        {"effect defined twice", "<Data><Fake name='pop'/><Fake name='pop'/></Data>", TW_FAIL},
        {"data that cannot be read", "<Data><Fake name='pop' fail='1'/></Data>", TW_FAIL},
        {"dialog without effects", "<Dialogs><options/></Dialogs>", TW_FAIL},
        {"dialog listed twice", "<Dialogs><options effects='a'/><options effects='b'/></Dialogs>", TW_FAIL},
        // Assignments are not checked against the data when they are read.
        {"dialog naming missing data", "<Dialogs><options effects='nowhere'/></Dialogs>", TW_OK},
    };
    for (const Case& c : cases) {
        // Each case loads into a cleared manager, so what an earlier case defined cannot turn a
        // later one into a duplicate.
        Manager().Clear();
        EXPECT_EQ(Load(c.body), c.expect) << c.name;
    }
}

TEST_F(DialogEffectsTest, LookupByDialogName) {
    ASSERT_EQ(
        Load("<Data><Fake name='pop'/><Fake name='bad' broken='1'/></Data>"
             "<Dialogs><options effects='pop'/><shop effects='missing'/><quit effects='bad'/></Dialogs>"),
        TW_OK);
    struct Case {
        const char* dialog;
        TWResultEnum result;
        bool hasEffect;
    };
    const Case cases[] = {
        {"options", TW_OK, true},   // assigned and made
        {"pause", TW_OK, false},    // not listed: no effect
        {"", TW_OK, false},         // no name: never asks
        {"shop", TW_FAIL, false},   // assigned to an effect nobody defined
        {"quit", TW_FAIL, false},   // the data fails to make the effect
        {"Options", TW_OK, false},  // names compare exactly
    };
    for (const Case& c : cases) {
        Dialog dialog(c.dialog);
        // The pointer starts non-null so the check below proves FindEffect resets it whenever it
        // finds no effect, instead of leaving the stale one.
        std::shared_ptr<DialogEffect> effect = std::make_shared<RecordingEffect>("stale");
        // TW_FAIL comes only from an assignment to undefined data or from data that fails to
        // build; an unlisted dialog is TW_OK with no effect.
        EXPECT_EQ(dialog.FindEffect(effect), c.result) << c.dialog;
        EXPECT_EQ(effect != nullptr, c.hasEffect) << c.dialog;
    }
}

TEST_F(DialogEffectsTest, AddedDialogShowsAndHidesThroughItsEffect) {
    ASSERT_EQ(Load("<Data><Fake name='pop'/></Data><Dialogs><options effects='pop'/></Dialogs>"), TW_OK);
    Dialog* dialog = new Dialog("options");
    // With delete-on-close set, the manager deletes the dialog when it finally closes, so the test
    // never deletes this allocation.
    dialog->SetDeleteOnClose(true);
    ASSERT_EQ(frames.AddModalDialog(dialog, false), TW_OK);
    auto* effect = dynamic_cast<RecordingEffect*>(dialog->GetEffect());
    ASSERT_NE(effect, nullptr);
    // Adding the dialog starts its show effect at once, before any update.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"pop:show:options"}));

    EXPECT_EQ(dialog->Close(true), TW_OK);
    // Close(true) hands the closing to the effect, so this update leaves the dialog in the stack.
    frames.OnUpdate(0.016f);
    EXPECT_TRUE(frames.Contains(dialog));  // the hide animation runs first
    // Closes the dialog the way the end of the animation would; only the following update removes
    // it.
    effect->FinishHide();
    frames.OnUpdate(0.016f);
    EXPECT_FALSE(frames.Contains(dialog));
    // The stop event comes last, after both the show and the hide.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"pop:show:options", "pop:hide:options", "pop:stop"}));
}

// A dialog without an effect, and one whose effect cannot be made (it names no effect data), are shown at
// once; the second logs why and is no less usable for it.
TEST_F(DialogEffectsTest, DialogsWithoutAnEffectOrWithABrokenOneAreShownAtOnce) {
    // An assignment to data that does not exist still loads; the failure appears only when "shop"
    // looks up its effect.
    ASSERT_EQ(Load("<Dialogs><shop effects='missing'/></Dialogs>"), TW_OK);
    struct Shown : Dialog {
        using Dialog::Dialog;
        TWResultEnum OnDialogShown() override {
            ++shown;
            return TW_OK;
        }
        int shown = 0;
    };
    Shown plain("pause");
    // "pause" has no assignment, so the dialog is shown during this call and OnDialogShown runs
    // exactly once.
    EXPECT_EQ(frames.AddModalDialog(&plain, false), TW_OK);
    EXPECT_EQ(plain.shown, 1);
    EXPECT_EQ(plain.GetEffect(), nullptr);
    plain.Close(false);
    frames.OnUpdate(0);
    EXPECT_FALSE(frames.Contains(&plain));  // closed without waiting for an animation

    Shown shop("shop");
    std::shared_ptr<widget::DialogEffect> made;
    // A direct lookup confirms the failure that AddModalDialog then absorbs without failing
    // itself.
    EXPECT_EQ(shop.FindEffect(made), TW_FAIL);
    EXPECT_EQ(frames.AddModalDialog(&shop, false), TW_OK);
    EXPECT_EQ(shop.shown, 1);
    EXPECT_EQ(shop.GetEffect(), nullptr);
    // Despite the failed lookup, the dialog is shown, active and closes without waiting, just like
    // the plain one.
    EXPECT_TRUE(shop.IsActive());
    shop.Close(false);
    frames.OnUpdate(0);
    EXPECT_FALSE(frames.Contains(&shop));
}

}  // namespace
