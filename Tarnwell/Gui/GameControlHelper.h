#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/MaybeOwned.h"
#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Layer/HitTest.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Font.h"
#include "Tarnwell/Core/Render/ImageInfo.h"
#include "Tarnwell/Core/Resource/ResourceHandle.h"

namespace layer {
class ImageContainer;
class ImageLayer;
class Layer;
class TextLayer;
}  // namespace layer
namespace render {
class Render;
}
namespace widget {
class Widget;
}

namespace gui {

using base::WString;
using FontHandle = resource::ResourceHandle<render::Font>;

// How a layer the builder adds takes mouse events.
enum HitMode : int {
    kHitKeep = 0,  // keeps its hit listener (layout images: the builder's)
    kHitNone = 1,  // not hit-testable
    kHitTrap = 2,  // the builder's trap listener absorbs presses and moves
};

// Builds the layers of a dialog or a control from the entries of a layout: images named by entry path,
// texts, and layers placed beneath or on top of the others. The layers it makes are its own: it detaches
// and deletes them when it goes (or when ReleaseLayers is called).
class GameControlHelper {
public:
    GameControlHelper();
    virtual ~GameControlHelper();
    GameControlHelper(const GameControlHelper&) = delete;
    GameControlHelper& operator=(const GameControlHelper&) = delete;

    // Opens the layout at a path of the data root and keeps it as InitHelper does. 1 (logged) when there is
    // no such layout.
    [[nodiscard]] TWResultEnum InitLayout(render::Render* render, const WString& path, widget::Widget* owner,
                                          std::shared_ptr<layer::HitTestListener> hitListener,
                                          layer::Layer* defaultParent);
    // Keeps the renderer images are made with, the layout (deleted with the builder when owned), the widget
    // it builds for, the hit listener given to layout images and the parent of layers added without one
    // (the owner's layer when none is named).
    void InitHelper(render::Render* render, base::MaybeOwned<layer::ImageContainer> layout,
                    widget::Widget* owner, std::shared_ptr<layer::HitTestListener> hitListener,
                    layer::Layer* defaultParent);

    // An image layer for a layout entry, at the entry's rectangle (copied to `rect`), with the builder's
    // hit listener. 1 (logged) when the entry or its image is missing.
    [[nodiscard]] TWResultEnum LoadLayer(const WString& name, render::ImageRect& rect,
                                         std::unique_ptr<layer::ImageLayer>& out);
    // Applies the hit mode, keeps the layer and inserts it as the first child of the parent (or the default
    // parent), beneath its siblings; or appends it as the last child. Answers the layer.
    layer::Layer* AddLayerBeneath(std::unique_ptr<layer::Layer> layer, int hitMode,
                                  layer::Layer* parent = nullptr);
    layer::Layer* AddLayerOnTop(std::unique_ptr<layer::Layer> layer, int hitMode,
                                layer::Layer* parent = nullptr);
    // LoadLayer, placed relative to the default parent, then added beneath (or on top of) the others.
    [[nodiscard]] TWResultEnum CreateImageLayer(const WString& name, int hitMode,
                                                layer::Layer* parent = nullptr,
                                                layer::ImageLayer** out = nullptr);
    [[nodiscard]] TWResultEnum CreateImageLayerOnTop(const WString& name, int hitMode,
                                                     layer::Layer* parent = nullptr,
                                                     layer::ImageLayer** out = nullptr);
    // A centred text (alignment 2, box alignment 2 and 2) added on top and snapped to whole pixels.
    [[nodiscard]] TWResultEnum CreateTextLayer(FontHandle font, const WString& text, int hitMode,
                                               layer::Layer* parent, layer::TextLayer** out);
    // A text placed at the centre of a layout entry's rectangle: centred both ways, letter spacing 2,
    // snapped to whole pixels. 1 (logged) when the layout has no such entry.
    [[nodiscard]] TWResultEnum CreateLabel(const WString& entry, const WString& text, FontHandle font,
                                           layer::TextLayer** out);

    // The owner's trap listener, made on first use.
    std::shared_ptr<layer::HitTestListener> TrapListener();
    // Detaches and deletes the layers the builder made.
    void ReleaseLayers();

    layer::ImageContainer* Layout() const { return mLayout.get(); }
    render::Render* GetRender() const { return mRender; }
    layer::Layer* DefaultParent() const;
    const std::shared_ptr<layer::HitTestListener>& HitListener() const { return mHitListener; }

private:
    void ApplyHitMode(layer::Layer& layer, int hitMode);
    layer::Layer* Keep(std::unique_ptr<layer::Layer> layer, int hitMode, layer::Layer* parent, bool onTop);
    TWResultEnum CreateImage(const WString& name, int hitMode, layer::Layer* parent, layer::ImageLayer** out,
                             bool onTop);

    std::vector<std::unique_ptr<layer::Layer>> mOwned;
    base::MaybeOwned<layer::ImageContainer> mLayout;
    render::Render* mRender = nullptr;
    widget::Widget* mOwner = nullptr;
    layer::Layer* mDefaultParent = nullptr;
    std::shared_ptr<layer::HitTestListener> mHitListener;
    std::shared_ptr<layer::HitTestListener> mTrap;
};

// Moves a value towards a target by `step`, stopping on the target when it is closer than the step.
float Approach(float value, float target, float step);

}  // namespace gui
