#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AnimSupport.h"
#include "Tarnwell/Core/Animation/DialogAnimEffects.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Widget/Button.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

using namespace animtest;
using animation::DialogAnimEffects;
using widget::DialogEffectsManager;

namespace {

// A dialog that counts what its effect tells it and notes its deletion.
class TestDialog : public widget::Dialog {
public:
    explicit TestDialog(std::string name, bool* deleted = nullptr)
        : Dialog(std::move(name)), mDeleted(deleted) {}
    ~TestDialog() override {
        if (mDeleted)
            *mDeleted = true;
    }
    TWResultEnum OnDialogShown() override {
        ++shown;
        if (enableWhenShown)
            SetDisabled(false);
        return TW_OK;
    }
    int shown = 0;
    bool enableWhenShown = false;  // ignores input until it is shown

private:
    bool* mDeleted;
};

// A button that closes its dialog, counting its clicks.
class OkCloses : public widget::ButtonListener {
public:
    explicit OkCloses(widget::Dialog& dialog) : mDialog(dialog) {}
    TWResultEnum OnClick(widget::Button*) override {
        ++clicks;
        return mDialog.Close(true);
    }
    int clicks = 0;

private:
    widget::Dialog& mDialog;
};

// The lines of the engine's log, kept for the whole test program.
class LogLines : public base::LogOutput {
public:
    void Write(const base::WString& text) override { Lines().push_back(base::ToUtf8(text)); }
    static std::vector<std::string>& Lines() {
        static auto* lines = new std::vector<std::string>;
        return *lines;
    }
    static size_t Count(const std::string& part) {
        size_t n = 0;
        for (const std::string& l : Lines())
            n += l.find(part) != std::string::npos;
        return n;
    }
};

// The show moves the layer from x 0 to 100 over 0.5 s and fades it in; the hide fades it out over 0.25 s
// while it falls to y 40.
class DialogAnimEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-effects-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mRoot.string())), TW_OK);
        render::RenderInitParam p;
        p.width = 64;
        p.height = 64;
        ASSERT_EQ(mRender.InitRender(nullptr, p), TW_OK);
        DialogEffectsManager::Instance().SetRender(&mRender);

        TrackSpec show;
        show.transform[animation::kPositionX] = Line({{0, 0}, {0.5f, 100}});
        show.transform[animation::kDissolve] = Line({{0, 1}, {0.5f, 0}});
        for (int i : {animation::kScaleX, animation::kScaleY, animation::kScaleZ})
            show.transform[i] = Line({{0, 1}});
        TrackSpec hide;
        hide.transform[animation::kPositionY] = Line({{0, 0}, {0.25f, 40}});
        hide.transform[animation::kDissolve] = Line({{0, 0}, {0.25f, 1}});
        for (int i : {animation::kScaleX, animation::kScaleY, animation::kScaleZ})
            hide.transform[i] = Line({{0, 1}});
        Write("anim/show.anim", AnimBytes("show", 0, 0.5f, {show}));
        Write("anim/hide.anim", AnimBytes("hide", 0, 0.25f, {hide}));
        Write("anim/two.anim", AnimBytes("two", 0, 0.5f, {show, hide}));
        TrackSpec bound = show;
        bound.library = "old";
        bound.object = "panel";
        Write("anim/bound_old.anim", AnimBytes("old", 0, 0.5f, {bound}));
        Write("anim/old.lib", MeshBytes({MeshSpec()}, 2010));
    }
    void TearDown() override {
        mFrames.reset();
        base::singletones::DestroyAll();
        std::filesystem::remove_all(mRoot);
    }
    void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories((mRoot / path).parent_path());
        std::ofstream(mRoot / path, std::ios::binary | std::ios::trunc) << bytes;
    }
    TWResultEnum Configure(const std::string& data, const std::string& dialogs) {
        mDoc = std::make_unique<tinyxml2::XMLDocument>();
        const std::string xml =
            "<DialogEffects><Data>" + data + "</Data><Dialogs>" + dialogs + "</Dialogs></DialogEffects>";
        EXPECT_EQ(mDoc->Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        return DialogEffectsManager::Instance().LoadConfig(*mDoc->RootElement());
    }
    // The usual set-up: the dialog "Pop" shows and hides with show.anim and hide.anim.
    void ConfigurePop(const std::string& extra = "") {
        ASSERT_EQ(
            Configure("<Anim name='pop' show_anim_data='anim/show.anim' hide_anim_data='anim/hide.anim'" +
                          extra + "/>",
                      "<Pop effects='pop'/>"),
            TW_OK);
    }
    DialogAnimEffects* EffectOf(widget::Dialog& dialog) {
        return dynamic_cast<DialogAnimEffects*>(dialog.GetEffect());
    }
    void Step(float dt) { ASSERT_EQ(mFrames->Update(dt), TW_OK); }

    std::filesystem::path mRoot;
    render::RenderNull mRender;
    std::unique_ptr<tinyxml2::XMLDocument> mDoc;
    std::unique_ptr<widget::FrameManager> mFrames = std::make_unique<widget::FrameManager>();
};

// Added to the frame manager, the dialog plays its show animation as a task of the manager, is told it is
// shown at the end, and after Close plays the hide animation and leaves the manager, deleted.
TEST_F(DialogAnimEffectsTest, ShowThenHideThroughTheFrameManager) {
    ConfigurePop();
    bool deleted = false;
    auto* dialog = new TestDialog("Pop", &deleted);
    dialog->SetDeleteOnClose(true);
    ASSERT_EQ(mFrames->AddModalDialog(dialog, false), TW_OK);
    DialogAnimEffects* effect = EffectOf(*dialog);
    ASSERT_NE(effect, nullptr);
    layer::Layer& layer = *dialog->GetLayer();
    EXPECT_EQ(effect->GetState(), DialogAnimEffects::kShowing);
    EXPECT_EQ(layer.PositionX(), 0.0f);  // the start of the show at once
    EXPECT_EQ(layer.GetOpacity(), 0.0f);

    Step(0.1f);  // the effect joins the manager's tasks in this pass and plays from the next
    Step(0.25f);
    EXPECT_FLOAT_EQ(layer.PositionX(), 50.0f);
    EXPECT_FLOAT_EQ(layer.GetOpacity(), 0.5f);
    EXPECT_EQ(dialog->shown, 0);
    Step(0.25f);
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(effect->GetState(), DialogAnimEffects::kShown);
    EXPECT_EQ(layer.PositionX(), 100.0f);
    Step(0.5f);
    EXPECT_EQ(dialog->shown, 1);  // told once

    EXPECT_EQ(dialog->Close(true), TW_OK);
    EXPECT_EQ(effect->GetState(), DialogAnimEffects::kHiding);
    EXPECT_EQ(layer.GetOpacity(), 1.0f);  // the start of the hide
    Step(0.1f);
    EXPECT_FLOAT_EQ(layer.PositionY(), 16.0f);
    EXPECT_TRUE(mFrames->Contains(dialog));
    Step(0.15f);
    EXPECT_FALSE(mFrames->Contains(dialog));
    EXPECT_TRUE(deleted);
    Step(0.1f);  // the effect went with its dialog
    EXPECT_FALSE(mFrames->HasChildren());
}

// Closing while the show plays lets the show finish, then hides; a dt past the end sets the end values and
// reports the end in the same update; a second close while hiding does not start the hide over.
TEST_F(DialogAnimEffectsTest, HideWhileShowingAndLargeSteps) {
    ConfigurePop();
    auto* dialog = new TestDialog("Pop");
    dialog->SetDeleteOnClose(true);
    ASSERT_EQ(mFrames->AddModalDialog(dialog, false), TW_OK);
    DialogAnimEffects* effect = EffectOf(*dialog);
    ASSERT_NE(effect, nullptr);
    Step(0.0f);
    Step(0.2f);
    EXPECT_EQ(dialog->Close(true), TW_OK);
    EXPECT_EQ(effect->GetState(), DialogAnimEffects::kShowing);
    EXPECT_TRUE(effect->HideRequested());
    Step(10.0f);  // far past the show's end: its end values, the report, and the hide begins
    EXPECT_EQ(dialog->shown, 1);
    EXPECT_EQ(effect->GetState(), DialogAnimEffects::kHiding);
    EXPECT_FALSE(effect->HideRequested());
    EXPECT_EQ(dialog->GetLayer()->PositionX(), 0.0f);  // the hide's start: x has no keys there
    EXPECT_EQ(dialog->GetLayer()->GetOpacity(), 1.0f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(effect->CurrentTime(), 0.2f);
    EXPECT_EQ(dialog->Close(true), TW_OK);
    EXPECT_FLOAT_EQ(effect->CurrentTime(), 0.2f);
    Step(0.05f);
    EXPECT_FALSE(mFrames->Contains(dialog));
}

TEST_F(DialogAnimEffectsTest, LargeStepEndsTheShowAtItsEndValues) {
    ConfigurePop();
    TestDialog dialog("Pop");
    std::shared_ptr<widget::DialogEffect> made;
    ASSERT_EQ(dialog.FindEffect(made), TW_OK);
    auto* effect = dynamic_cast<DialogAnimEffects*>(made.get());
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->StartShow(), TW_OK);
    EXPECT_EQ(effect->OnUpdate(3.0f), TW_OK);
    EXPECT_EQ(dialog.GetLayer()->PositionX(), 100.0f);
    EXPECT_EQ(dialog.GetLayer()->GetOpacity(), 1.0f);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(effect->CurrentTime(), 0.5f);
    effect->StopEffect();
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_EQ(effect->OnUpdate(1.0f), TW_OK);  // stopped: nothing more happens
    EXPECT_EQ(dialog.shown, 1);
}

// Effects that cannot be made: an animation with two tracks, one whose mesh library is of version 2010, a
// missing file. The manager answers the failure, but the dialog still comes up at once without an effect,
// says so in one log line, and takes the player's clicks: it ignores input until it is shown (as the game's
// dialogs do), and its button closes it.
TEST_F(DialogAnimEffectsTest, ADialogWhoseEffectCannotBeMadeShowsAtOnceAndWorks) {
    struct Case {
        const char* name;
        const char* show;
    };
    const Case cases[] = {
        {"two tracks", "anim/two.anim"},
        {"mesh library of version 2010", "anim/bound_old.anim"},
        {"no such file", "anim/nowhere.anim"},
    };
    base::MainLog::Instance().AddPlainOutput(std::make_unique<LogLines>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogEffectsManager::Instance().Clear();
        ASSERT_EQ(Configure(std::string("<Anim name='pop' show_anim_data='") + c.show +
                                "' hide_anim_data='anim/hide.anim'/>",
                            "<Pop effects='pop'/>"),
                  TW_OK);
        {
            TestDialog probe("Pop");
            std::shared_ptr<widget::DialogEffect> made;
            EXPECT_EQ(probe.FindEffect(made), TW_FAIL);
            EXPECT_EQ(made, nullptr);
        }
        LogLines::Lines().clear();
        bool deleted = false;
        auto* dialog = new TestDialog("Pop", &deleted);
        dialog->SetDeleteOnClose(true);
        dialog->SetDisabled(true);
        dialog->enableWhenShown = true;
        dialog->GetRootLayer()->SetRect(0, 0, 64, 64);
        widget::Button ok(std::make_unique<layer::RectHitLayer>(10, 10, 20, 20));
        OkCloses closes(*dialog);
        ok.SetMediator(std::make_unique<widget::ButtonMediator>());
        ok.SetButtonListener(&closes);
        dialog->AttachChild(&ok);
        ASSERT_EQ(mFrames->AddModalDialog(dialog, true), TW_OK);
        Step(0.016f);
        ASSERT_TRUE(mFrames->Contains(dialog));
        EXPECT_EQ(dialog->GetEffect(), nullptr);
        EXPECT_EQ(dialog->shown, 1);
        EXPECT_TRUE(dialog->IsActive());
        EXPECT_TRUE(ok.IsEnabled());
        EXPECT_EQ(LogLines::Count("\"Pop\""), 1u);

        mFrames->OnMouseMove(20, 20);
        mFrames->OnMouseDown(20, 20, 1);
        mFrames->OnMouseUp(20, 20, 1);
        EXPECT_EQ(closes.clicks, 1);
        dialog->RemoveChild(&ok);  // the button is the test's; the dialog goes with the manager's update
        Step(0.016f);
        EXPECT_FALSE(mFrames->Contains(dialog));
        EXPECT_TRUE(deleted);
    }
}

// "preload" loads both animations with the configuration, whatever its value; a failed preload fails the
// configuration. Anim elements need both animation names.
TEST_F(DialogAnimEffectsTest, PreloadAndConfigurationErrors) {
    struct Case {
        const char* name;
        const char* data;
        TWResultEnum result;
        size_t loaded;  // animations loaded after the configuration
    };
    const Case cases[] = {
        {"lazy", "<Anim name='a' show_anim_data='anim/show.anim' hide_anim_data='anim/hide.anim'/>", TW_OK,
         0},
        {"preload",
         "<Anim name='a' show_anim_data='anim/show.anim' hide_anim_data='anim/hide.anim' preload=''/>", TW_OK,
         2},
        {"preload false",
         "<Anim name='a' show_anim_data='anim/show.anim' hide_anim_data='anim/hide.anim' preload='false'/>",
         TW_OK, 2},
        {"preload of a missing file",
         "<Anim name='a' show_anim_data='anim/none.anim' hide_anim_data='anim/hide.anim' preload='1'/>",
         TW_FAIL, 0},
        {"no hide", "<Anim name='a' show_anim_data='anim/show.anim'/>", TW_FAIL, 0},
        {"no show", "<Anim name='a' hide_anim_data='anim/hide.anim'/>", TW_FAIL, 0},
        {"twice",
         "<Anim name='a' show_anim_data='x' hide_anim_data='y'/><Anim name='a' show_anim_data='x' "
         "hide_anim_data='y'/>",
         TW_FAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogEffectsManager::Instance().Clear();
        EXPECT_EQ(Configure(c.data, ""), c.result);
        EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<animation::AnimData>(), c.loaded);
    }
}

// A preloaded effect shares the loaded animations: every dialog that shows with it uses the same ones.
TEST_F(DialogAnimEffectsTest, PreloadedAnimationsAreShared) {
    ConfigurePop(" preload='yes'");
    TestDialog a("Pop"), b("Pop");
    std::shared_ptr<widget::DialogEffect> ea, eb;
    ASSERT_EQ(a.FindEffect(ea), TW_OK);
    ASSERT_EQ(b.FindEffect(eb), TW_OK);
    EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<animation::AnimData>(), 2u);
    ea.reset();
    eb.reset();
    DialogEffectsManager::Instance().Clear();
    EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<animation::AnimData>(), 0u);
}

// A dialog deleted while its effect plays takes the effect off the manager's tasks.
TEST_F(DialogAnimEffectsTest, ADialogDeletedWhileShowingTakesItsEffectAlong) {
    ConfigurePop();
    auto* dialog = new TestDialog("Pop");
    ASSERT_EQ(mFrames->AddModalDialog(dialog, false), TW_OK);
    Step(0.1f);
    EXPECT_TRUE(mFrames->HasChildren());
    mFrames->RemoveFrame(dialog, false, false);
    delete dialog;
    EXPECT_FALSE(mFrames->HasChildren() || mFrames->HasPending());
    Step(0.1f);
}

}  // namespace
