#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/PsdWriter.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Gui/PellixButton.h"
#include "Tarnwell/Gui/PellixDialog.h"
#include "Tarnwell/Gui/PellixSlider.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleSystem.h"

using namespace gui;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

layer::PsdLayer Solid(const char16_t* name, int left, int top, int width, int height, uint32_t argb) {
    layer::PsdLayer l;
    l.name = name;
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.pixels.assign(static_cast<size_t>(width) * height, argb);
    return l;
}

// What the controls report.
class Recorder : public widget::ButtonListener, public widget::SliderListener {
public:
    TWResultEnum OnClick(widget::Button* button) override {
        clicks.push_back(button);
        return TW_OK;
    }
    TWResultEnum OnSliderFinal(widget::Slider*, float value) override {
        reports.push_back({true, value});
        return TW_OK;
    }
    TWResultEnum OnSliderChanging(widget::Slider*, float value) override {
        reports.push_back({false, value});
        return TW_OK;
    }
    struct Report {
        bool final;
        float value;
    };
    std::vector<widget::Button*> clicks;
    std::vector<Report> reports;
};

// A dialog made of one layout with a button, a switch and a slider:
//   button: images at (20, 20) 40 x 20, its shadow at (22, 24): the control sits at (40, 30);
//   switch: images at (100, 20) 60 x 30: the control sits at (130, 35);
//   slider: the bar at (100, 200) 200 x 10 and the thumb 20 x 30 at (100, 190), the control at (200, 205),
//   the thumb's centre runs from -90 to 88 in the control's space; a track beneath from (90, 196), 220 x 18.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-controls-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mRoot.string())), TW_OK);
        render::RenderInitParam p;
        p.width = 400;
        p.height = 300;
        ASSERT_EQ(mRender.InitRender(nullptr, p), TW_OK);

        layer::PsdDocument doc;
        doc.width = 400;
        doc.height = 300;
        doc.layers = {
            Solid(u"shadow", 22, 24, 40, 20, 0x80000000),    Solid(u"normal", 20, 20, 40, 20, 0xFFFF0000),
            Solid(u"active", 20, 20, 40, 20, 0xFF00FF00),    Solid(u"sw_shadow", 102, 24, 60, 30, 0x80000000),
            Solid(u"sw_sel", 100, 20, 60, 30, 0xFF0000FF),   Solid(u"sw_un", 100, 20, 60, 30, 0xFF808080),
            Solid(u"sw_hover", 100, 20, 60, 30, 0xFFFFFF00), Solid(u"track", 90, 196, 220, 18, 0xFF202020),
            Solid(u"bar", 100, 200, 200, 10, 0xFFFFA000),    Solid(u"thumb", 100, 190, 20, 30, 0xFFFFFFFF),
        };
        const std::vector<uint8_t> psd = layer::WritePsd(doc, true);
        std::filesystem::create_directories(mRoot / "ui");
        std::ofstream(mRoot / "ui/controls.psd", std::ios::binary)
            .write(reinterpret_cast<const char*>(psd.data()), static_cast<std::streamsize>(psd.size()));

        const std::string glow =
            "ptc 1\natlas a.png\nemitter blik_1\n  particle\n    burst 1\n    life 1 1\n"
            "  end\nend\n";
        std::vector<std::string> atlases;
        ASSERT_TRUE(render::ParticleSystem::Instance().LoadParticleData(glow.data(), glow.size(), "glow.ptc",
                                                                        atlases));
    }
    void TearDown() override {
        mFrames.reset();
        base::singletones::DestroyAll();
        std::filesystem::remove_all(mRoot);
    }

    // The dialog with its three controls, in the frame manager (shown at once: it has no effect).
    void Build(std::string name = std::string()) {
        mDialog = new PellixDialog(std::move(name));
        ASSERT_EQ(mDialog->OpenLayout(&mRender, u"ui/controls"), TW_OK);
        auto button = std::make_unique<PellixButton>();
        ASSERT_EQ(button->Init(&mRender, *mDialog->Layout(), u"normal", u"active", u"shadow"), TW_OK);
        button->SetButtonListener(&mRecorder);
        mButton = mDialog->AddControl(std::move(button));
        auto choice = std::make_unique<PellixSwitchButton>();
        ASSERT_EQ(choice->Init(&mRender, *mDialog->Layout(), u"sw_un", u"sw_hover", u"sw_sel", u"sw_shadow"),
                  TW_OK);
        choice->SetButtonListener(&mRecorder);
        mSwitch = mDialog->AddControl(std::move(choice));
        auto slider = std::make_unique<PellixSlider>();
        ASSERT_EQ(slider->Init(&mRender, *mDialog->Layout(), u"bar", u"thumb", u"unused"), TW_OK);
        ASSERT_EQ(slider->CreateImageLayer(u"track", kHitTrap), TW_OK);
        auto self = std::shared_ptr<widget::SliderListener>(std::shared_ptr<void>(), &mRecorder);
        slider->SetListeners(self, self);
        mSlider = mDialog->AddControl(std::move(slider));
        ASSERT_EQ(mFrames->AddModalDialog(mDialog, false), TW_OK);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(mFrames->Update(dt), TW_OK);
    }
    void Click(float x, float y) {
        mFrames->OnMouseMove(x, y);
        mFrames->OnMouseDown(x, y, 1);
        mFrames->OnMouseUp(x, y, 1);
    }
    // The slider at a value without telling anyone.
    void SliderAt(float value) {
        mSlider->SetValue(value, true);
        mRecorder.reports.clear();
    }
    static float Opacity(GameControl* control, int image) { return control->ImageAt(image)->GetOpacity(); }

    std::filesystem::path mRoot;
    render::RenderNull mRender;
    std::unique_ptr<widget::FrameManager> mFrames = std::make_unique<widget::FrameManager>();
    Recorder mRecorder;
    PellixDialog* mDialog = nullptr;
    PellixButton* mButton = nullptr;
    PellixSwitchButton* mSwitch = nullptr;
    PellixSlider* mSlider = nullptr;
};

// A control sits at the centre of its images; the images and the picture beneath keep their screen places.
TEST_F(ControlsTest, ControlsSitAtTheCentreOfTheirImages) {
    Build();
    EXPECT_EQ(mButton->PositionX(), 40);
    EXPECT_EQ(mButton->PositionY(), 30);
    EXPECT_EQ(mButton->ImageAt(PellixButton::kNormal)->PositionX(), -20);
    EXPECT_EQ(mButton->ImageAt(PellixButton::kActive)->PositionY(), -10);
    EXPECT_EQ(mSwitch->PositionX(), 130);
    EXPECT_EQ(mSlider->PositionX(), 200);
    EXPECT_EQ(mSlider->PositionY(), 205);
    EXPECT_EQ(mSlider->MinX(), -90);
    EXPECT_EQ(mSlider->MaxX(), 88);
    EXPECT_EQ(mSlider->ThumbX(), 88);  // a new slider is at the end of its range
    EXPECT_EQ(mSlider->GetValue(), 1.0f);
    // The shadow is beneath the images and takes no clicks: a point only it covers hovers nothing.
    mFrames->OnMouseMove(61, 42);
    EXPECT_FALSE(mButton->IsHovered());
    mFrames->OnMouseMove(40, 30);
    EXPECT_TRUE(mButton->IsHovered());

    PellixButton missing;
    EXPECT_EQ(missing.Init(&mRender, *mDialog->Layout(), u"normal", u"nope", u"shadow"), TW_FAIL);
    PellixButton half;  // an empty name leaves its slot empty
    EXPECT_EQ(half.Init(&mRender, *mDialog->Layout(), u"normal", u"", u""), TW_OK);
    EXPECT_EQ(half.ImageAt(PellixButton::kActive), nullptr);
}

// Hovering cross-fades to the active image: after 0.3 s it is at 0.9 while the normal image is still
// opaque; at 1 the normal image is gone. A press shrinks the button to 0.95 within 0.2 s.
TEST_F(ControlsTest, ButtonHoverFadeAndPress) {
    Build();
    mFrames->OnMouseMove(40, 30);
    EXPECT_EQ(mButton->GetState(), 1);
    EXPECT_FALSE(mButton->ImageAt(PellixButton::kNormal)->IsHitTestable());
    EXPECT_TRUE(mButton->ImageAt(PellixButton::kActive)->IsHitTestable());
    Frames(18);
    EXPECT_NEAR(mButton->Hover(), 0.9f, 1e-4);
    EXPECT_NEAR(Opacity(mButton, PellixButton::kActive), 0.9f, 1e-4);
    EXPECT_NEAR(Opacity(mButton, PellixButton::kNormal), 1.0f, 1e-3);
    Frames(2);
    EXPECT_EQ(mButton->Hover(), 1.0f);
    EXPECT_EQ(Opacity(mButton, PellixButton::kNormal), 0.0f);

    mFrames->OnMouseDown(40, 30, 1);
    EXPECT_EQ(mButton->GetState(), 2);
    Frames(6);
    EXPECT_GT(mButton->Scale()[0], 0.95f);
    Frames(6);
    EXPECT_NEAR(mButton->Press(), 1.0f, 1e-6);
    EXPECT_NEAR(mButton->Scale()[0], 0.95f, 1e-6);
    EXPECT_EQ(mButton->Scale()[2], 0.0f);
    mFrames->OnMouseUp(40, 30, 1);
    EXPECT_EQ(mRecorder.clicks, (std::vector<widget::Button*>{mButton}));
    EXPECT_EQ(mButton->GetState(), 1);

    // Pressed, dragged off and released elsewhere: no click, back to normal.
    mFrames->OnMouseDown(40, 30, 1);
    mFrames->OnMouseDrag(300, 280);
    mFrames->OnMouseUp(300, 280, 1);
    EXPECT_EQ(mRecorder.clicks.size(), 1u);
    EXPECT_EQ(mButton->GetState(), 0);
    Frames(60);
    EXPECT_EQ(mButton->Hover(), 0.0f);
    EXPECT_EQ(Opacity(mButton, PellixButton::kNormal), 1.0f);
    EXPECT_EQ(mButton->Scale()[0], 1.0f);
}

// A selected switch shows only its selected look and takes no click; an unselected one clicks, and grows to
// 1.1 under the pointer.
TEST_F(ControlsTest, SwitchSelectionAndHover) {
    Build();
    mSwitch->SetSelected(true);
    Frames(30);
    EXPECT_EQ(Opacity(mSwitch, PellixSwitchButton::kSelected), 1.0f);
    EXPECT_EQ(Opacity(mSwitch, PellixSwitchButton::kUnselected), 0.0f);
    EXPECT_EQ(Opacity(mSwitch, PellixSwitchButton::kHover), 0.0f);
    Click(130, 35);
    EXPECT_TRUE(mRecorder.clicks.empty());

    mSwitch->SetSelected(false);
    mFrames->OnMouseMove(0, 0);
    mFrames->OnMouseMove(130, 35);
    Frames(30);
    EXPECT_EQ(mSwitch->Select(), 0.0f);
    EXPECT_EQ(mSwitch->Hover(), 1.0f);
    EXPECT_NEAR(mSwitch->Scale()[0], 1.1f, 1e-6);
    EXPECT_EQ(Opacity(mSwitch, PellixSwitchButton::kHover), 1.0f);
    EXPECT_EQ(Opacity(mSwitch, PellixSwitchButton::kSelected), 0.0f);
    Click(130, 35);
    EXPECT_EQ(mRecorder.clicks, (std::vector<widget::Button*>{mSwitch}));
    // While it turns selected, the selected look fades in ten times as fast as it comes.
    mSwitch->SetSelected(true);
    Frames(1, 0.01f);
    EXPECT_NEAR(Opacity(mSwitch, PellixSwitchButton::kSelected), 0.5f, 1e-5);
}

// A press on the bar 100 units away glides the thumb there in 0.5 s, eased in and out, telling the values
// on the way as changing and the last one as final.
TEST_F(ControlsTest, SliderBarPressGlides) {
    Build();
    SliderAt(0);
    EXPECT_EQ(mSlider->ThumbX(), -90);
    EXPECT_EQ(mSlider->Bar()->SourceRect()[2], 10);  // the bar is drawn up to the thumb
    mFrames->OnMouseMove(210, 205);
    mFrames->OnMouseDown(210, 205, 1);
    mFrames->OnMouseUp(210, 205, 1);
    EXPECT_TRUE(mSlider->IsGliding());
    EXPECT_TRUE(mRecorder.reports.empty());
    Frames(1, 0.125f);
    EXPECT_NEAR(mSlider->ThumbX(), -90 + 100 * (0.5f - 0.5f * std::cos(3.14159265f / 4)), 1e-3);
    Frames(1, 0.125f);
    EXPECT_NEAR(mSlider->ThumbX(), -40, 1e-3);
    EXPECT_TRUE(mSlider->IsGlowOn());
    EXPECT_EQ(mSlider->Glow()->GetPlayState(), 1);
    Frames(2, 0.125f);
    EXPECT_FALSE(mSlider->IsGliding());
    EXPECT_EQ(mSlider->ThumbX(), 10);
    ASSERT_EQ(mRecorder.reports.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(mRecorder.reports[i].final) << i;
    EXPECT_TRUE(mRecorder.reports[3].final);
    EXPECT_NEAR(mRecorder.reports[1].value, 50.0f / 178.0f, 1e-5);
    EXPECT_NEAR(mRecorder.reports[3].value, 100.0f / 178.0f, 1e-5);
    EXPECT_NEAR(mSlider->GetValue(), 100.0f / 178.0f, 1e-5);
    // The pointer left and nothing moves: the glow is let go.
    mFrames->OnMouseMove(0, 0);
    Frames(1);
    EXPECT_FALSE(mSlider->IsGlowOn());
    EXPECT_EQ(mSlider->Glow()->GetPlayState(), 2);
}

// Dragging during a glide only moves its target; the glide ends there, and the release reports the final
// value.
TEST_F(ControlsTest, SliderDragDuringAGlideRetargetsIt) {
    Build();
    SliderAt(0);
    mFrames->OnMouseMove(210, 205);
    mFrames->OnMouseDown(210, 205, 1);
    Frames(1, 0.125f);
    const float before = mSlider->ThumbX();
    mFrames->OnMouseDrag(260, 205);
    EXPECT_EQ(mSlider->ThumbX(), before);
    EXPECT_EQ(mSlider->TargetX(), 60);
    Frames(3, 0.125f);
    EXPECT_FALSE(mSlider->IsGliding());
    EXPECT_EQ(mSlider->ThumbX(), 60);
    EXPECT_FALSE(mRecorder.reports.back().final);  // still held
    mFrames->OnMouseUp(260, 205, 1);
    EXPECT_TRUE(mRecorder.reports.back().final);
    EXPECT_NEAR(mRecorder.reports.back().value, 150.0f / 178.0f, 1e-5);
    EXPECT_FALSE(mSlider->IsPressed());
}

// Grabbing the thumb 5 units right of its centre and moving 20 right moves it 20; it stops at the end of the
// bar. While held it shrinks to 0.95.
TEST_F(ControlsTest, SliderThumbGrabAndClamp) {
    Build();
    SliderAt(0);
    mFrames->OnMouseMove(115, 205);
    mFrames->OnMouseDown(115, 205, 1);
    EXPECT_TRUE(mSlider->IsPressed());
    EXPECT_FALSE(mSlider->IsGliding());
    mFrames->OnMouseDrag(135, 205);
    EXPECT_EQ(mSlider->ThumbX(), -70);
    ASSERT_FALSE(mRecorder.reports.empty());
    EXPECT_FALSE(mRecorder.reports.back().final);
    EXPECT_NEAR(mRecorder.reports.back().value, 20.0f / 178.0f, 1e-5);
    Frames(6);
    EXPECT_EQ(mSlider->PressAmount(), 1.0f);
    EXPECT_NEAR(mSlider->ImageAt(PellixSlider::kThumbHolder)->Scale()[0], 0.95f, 1e-6);
    mFrames->OnMouseDrag(600, 205);
    EXPECT_EQ(mSlider->ThumbX(), 88);
    mFrames->OnMouseDrag(-300, 205);
    EXPECT_EQ(mSlider->ThumbX(), -90);
    mFrames->OnMouseDrag(700, 205);
    mFrames->OnMouseUp(700, 205, 1);
    EXPECT_TRUE(mRecorder.reports.back().final);
    EXPECT_EQ(mRecorder.reports.back().value, 1.0f);
    Frames(6);
    EXPECT_EQ(mSlider->PressAmount(), 0.0f);
}

// The track beneath the slider takes presses without moving the thumb; an empty range puts the thumb at the
// start and every position reads as the range's value.
TEST_F(ControlsTest, SliderTrackAndEmptyRange) {
    Build();
    SliderAt(0.5f);
    const float thumb = mSlider->ThumbX();
    mFrames->OnMouseMove(95, 205);
    mFrames->OnMouseDown(95, 205, 1);
    mFrames->OnMouseUp(95, 205, 1);
    Frames(30);
    EXPECT_EQ(mSlider->ThumbX(), thumb);
    EXPECT_TRUE(mRecorder.reports.empty());
    EXPECT_FALSE(mSlider->IsPressed());

    mSlider->SetRange(0.5f, 0.5f);
    mSlider->SetValue(0.5f, true);
    EXPECT_EQ(mSlider->ThumbX(), -90);
    EXPECT_EQ(mSlider->ValueOfX(40), 0.5f);
}

// Until its show effect has ended a dialog's controls ignore the mouse; once it is shown, the control under
// the pointer shows its hover at once. A closing dialog ignores the mouse again.
TEST_F(ControlsTest, ControlsWaitForTheShowEffect) {
    // An effect that never ends.
    class Endless : public widget::DialogEffect {
    public:
        void StartShow(widget::Dialog&) override {}
        void StartHide(widget::Dialog&) override {}
        void StopEffect() override {}
    };
    class EndlessData : public widget::DialogEffectsData {
    public:
        TWResultEnum LoadData(const tinyxml2::XMLElement&) override { return TW_OK; }
        TWResultEnum CreateEffect(widget::Dialog&, std::shared_ptr<widget::DialogEffect>& out) override {
            out = std::make_shared<Endless>();
            return TW_OK;
        }
    };
    widget::DialogEffectsManager& effects = widget::DialogEffectsManager::Instance();
    effects.RegisterDataKind("Endless", std::make_unique<widget::DialogEffectsDataCreator<EndlessData>>());
    tinyxml2::XMLDocument doc;
    doc.Parse(
        "<DialogEffects><Data><Endless name='e'/></Data><Dialogs><Slow "
        "effects='e'/></Dialogs></DialogEffects>");
    ASSERT_EQ(effects.LoadConfig(*doc.RootElement()), TW_OK);

    Build("Slow");
    EXPECT_FALSE(mDialog->IsEnabled());
    Click(40, 30);
    EXPECT_TRUE(mRecorder.clicks.empty());
    EXPECT_EQ(mButton->GetState(), 0);
    ASSERT_EQ(mDialog->OnDialogShown(), TW_OK);
    EXPECT_EQ(mButton->GetState(), 1);
    Click(40, 30);
    EXPECT_EQ(mRecorder.clicks.size(), 1u);
    ASSERT_EQ(mDialog->Close(true), TW_OK);  // the endless effect keeps it on screen, ignoring the mouse
    EXPECT_EQ(mButton->GetState(), 0);
    Click(40, 30);
    EXPECT_EQ(mRecorder.clicks.size(), 1u);
}

}  // namespace
