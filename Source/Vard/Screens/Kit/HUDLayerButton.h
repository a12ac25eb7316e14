#pragma once

#include <memory>

#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Vard/Screens/Kit/VardFrameEntry.h"

// A button that lives in the layer tree: two pictures centred on the layer's origin (the second drawn above
// the first) and a label over them. It grows a little while the pointer is over the first picture, which
// is also the picture its clicks are tested against.
class HUDLayerButton : public layer::Layer {
public:
    // The pictures of the two frames (none when nothing is drawn) and their sizes; the label in the window
    // font, centred on the origin.
    HUDLayerButton(render::Render* renderer, const VardFrameEntry& first, const VardFrameEntry& second,
                   const WString& label);
    ~HUDLayerButton() override;

    // Whether a point lies strictly inside the first picture, placed at the layer's position.
    bool Inside(float x, float y) const;
    void MouseMove(float x, float y) { hovered = Inside(x, y); }
    void Update(float t);
    virtual void Click(float x, float y) { (void)x, (void)y; }

    const layer::TextLayer& Label() const { return mLabel; }

    bool hovered = false;
    float scale = 1.0f;

private:
    std::shared_ptr<render::Image> mFirstImage;
    std::shared_ptr<render::Image> mSecondImage;
    float mFirstWidth = 0, mFirstHeight = 0;
    layer::ImageLayer mFirst;
    layer::ImageLayer mSecond;
    layer::TextLayer mLabel;
};
