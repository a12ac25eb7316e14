#pragma once

#include <memory>

#include "Vard/Screens/Kit/HUDWindow.h"

// The common part of the screens' state buttons and the battle's spell buttons.
class HUDButton {
public:
    // Its label font is made with the renderer (null: none).
    explicit HUDButton(render::Render* renderer);
    virtual ~HUDButton();
    HUDButton(const HUDButton&) = delete;
    HUDButton& operator=(const HUDButton&) = delete;

    virtual void Draw(render::Graphics& graphics) { (void)graphics; }
    virtual void Update(float t) { time += t; }
    virtual bool Clickable(float x, float y) const { return (void)x, (void)y, false; }
    virtual bool Contains(float x, float y) const { return (void)x, (void)y, false; }
    // Mouse-down at a point: the button under it shows its pressed state, the others their normal one.
    virtual void SetState(float x, float y) { (void)x, (void)y; }
    virtual void ClearState(float x, float y) { (void)x, (void)y; }
    // Mouse-move: the button under the point pulses.
    virtual void SetPulse(float x, float y) { (void)x, (void)y; }

    FontHandle font;
    bool enabled = true;
    float time = 0;
    float shiftX = 0;
    bool pulse = false;
    float pulseScale = 1.0f;
    int state = 0;  // 0 normal, 1 over
    int index = 0;
    WString command;
    WString label;
    float labelRect[4] = {0, 0, 0, 0};
    bool hasLabel = false;
    std::unique_ptr<VardFrameEntry> normal;
    std::unique_ptr<VardFrameEntry> over;
};

// A screen button built from one sub-folder N of a layout's "button" folder: N = "<T>_<C>" gives the
// pictures "button/<T>_normal" and "button/<T>_over" and the command C; "button/N/pos" is its rectangle and
// "button/N/label" (optional) its label's.
class HUDButtonOver : public HUDButton {
public:
    using HUDButton::HUDButton;
    // False (logged) when the layout lacks the button's rectangle: no such button is made.
    bool Build(layer::ImageContainer& layout, const WString& subfolder, render::Render* renderer);

    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    bool Contains(float x, float y) const override;
    void SetState(float x, float y) override;
    void ClearState(float x, float y) override;
    void SetPulse(float x, float y) override;

    const VardFrameEntry* Current() const { return state == 1 && over ? over.get() : normal.get(); }
};
