#pragma once

#include "Tarnwell/Core/Widget/Button.h"
#include "Tarnwell/Gui/GameControl.h"

namespace gui {

// A button of two layout images, a normal and an active one, over a picture that takes no clicks (a
// shadow). Hovering cross-fades to the active image within a third of a second; a press shrinks the button
// to 95 %.
class PellixButton : public GameControl, public widget::Button, public widget::ButtonMediator {
    TW_WIDGET_TYPE(widget::Button)
public:
    enum { kNormal = 0, kActive = 1 };

    PellixButton();
    ~PellixButton() override;

    [[nodiscard]] TWResultEnum Init(render::Render* render, layer::ImageContainer& layout,
                                    const WString& normalImage, const WString& activeImage,
                                    const WString& beneathImage);

    // State 0 makes the normal image take clicks, 1 and 2 the active one; both stay visible.
    TWResultEnum ShowState(int state) override;
    // The cross-fade and the press scale.
    TWResultEnum OnUpdate(widget::Widget* widget, float dt) override;

    float Hover() const { return mHover; }
    float Press() const { return mPress; }

protected:
    float mHover = 0;
    float mPress = 0;
};

// A choice among options: a selected, an unselected and a hover image. A selected switch shows only its
// selected look and takes no clicks; hovering an unselected one cross-fades to the hover image and grows it
// to 110 %.
class PellixSwitchButton : public GameControl, public widget::Button, public widget::ButtonMediator {
    TW_WIDGET_TYPE(widget::Button)
public:
    enum { kSelected = 0, kUnselected = 1, kHover = 2 };

    PellixSwitchButton();
    ~PellixSwitchButton() override;

    [[nodiscard]] TWResultEnum Init(render::Render* render, layer::ImageContainer& layout,
                                    const WString& unselectedImage, const WString& hoverImage,
                                    const WString& selectedImage, const WString& beneathImage);
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected; }

    // State 0 makes the unselected image take clicks, 1 and 2 the hover one.
    TWResultEnum ShowState(int state) override;
    TWResultEnum OnUpdate(widget::Widget* widget, float dt) override;

    float Hover() const { return mHover; }
    float Select() const { return mSelect; }

private:
    bool mSelected = false;
    float mHover = 0;
    float mPress = 0;
    float mSelect = 0;
};

}  // namespace gui
