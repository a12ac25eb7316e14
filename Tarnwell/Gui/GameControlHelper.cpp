/*
 * Builds and owns the extra layers of a control or dialog from a layout. InitLayout or InitHelper
 * must run first to set the renderer, layout, owner widget, hit listener and default parent.
 * LoadLayer then turns layout entries into image layers. Keep, behind the AddLayer, CreateImage
 * and CreateTextLayer methods, applies a hit mode, takes ownership and inserts each layer beneath
 * or on top of its host. ReleaseLayers detaches and deletes everything kept, and Approach is the
 * easing step animated controls share.
 */
#include "Tarnwell/Gui/GameControlHelper.h"

#include <cmath>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Tarnwell/Core/Widget/WidgetHitTestListener.h"

namespace gui {

// Example: value 0.2, target 1 and step 0.05 give 0.25; from 0.97 the gap of 0.03 is below the
// step, so it lands exactly on 1. A step of 0 never moves the value.
float Approach(float value, float target, float step) {
    if (std::fabs(target - value) < step)
        return target;
    return value < target ? value + step : value - step;
}

GameControlHelper::GameControlHelper() = default;

GameControlHelper::~GameControlHelper() {
    ReleaseLayers();
    mLayout = nullptr;  // deleted when owned
}

void GameControlHelper::ReleaseLayers() {
    // Detach them all first: a kept layer may be the parent of another.
    for (auto& layer : mOwned)
        if (layer->GetParent())
            layer->GetParent()->RemoveChild(layer.get());
    // Each kept layer's child list is emptied before deletion, so no layer it hosted, kept or not,
    // is left under a deleted parent.
    for (auto& layer : mOwned)
        while (!layer->Children().empty())
            layer->RemoveChild(layer->Children().back());
    // Deletes the kept layers. A second call, as from this destructor after GameControl's, finds
    // the list empty.
    mOwned.clear();
}

TWResultEnum GameControlHelper::InitLayout(render::Render* render, const WString& path, widget::Widget* owner,
                                           std::shared_ptr<layer::HitTestListener> hitListener,
                                           layer::Layer* defaultParent) {
    std::unique_ptr<layer::ImageContainer> layout = layer::OpenLayout(path);
    // On failure nothing is stored, so the builder keeps its earlier layout and renderer.
    if (!layout) {
        TW_LOG_ERROR(u"%s: no such layout\n", path);
        return TW_FAIL;
    }
    InitHelper(render, std::move(layout), owner, std::move(hitListener), defaultParent);
    return TW_OK;
}

void GameControlHelper::InitHelper(render::Render* render, base::MaybeOwned<layer::ImageContainer> layout,
                                   widget::Widget* owner, std::shared_ptr<layer::HitTestListener> hitListener,
                                   layer::Layer* defaultParent) {
    // Calling this again replaces the earlier settings; layers already kept stay where they are.
    mRender = render;
    mLayout = std::move(layout);
    mOwner = owner;
    mHitListener = std::move(hitListener);
    mDefaultParent = defaultParent;
}

layer::Layer* GameControlHelper::DefaultParent() const {
    // An explicit default parent wins, then the owner's layer; with neither it answers null, and
    // Keep then leaves layers unattached.
    if (mDefaultParent)
        return mDefaultParent;
    return mOwner ? mOwner->GetLayer() : nullptr;
}

std::shared_ptr<layer::HitTestListener> GameControlHelper::TrapListener() {
    // The listener is made once and shared, so every later call and every kHitTrap layer gets the
    // same one.
    if (!mTrap)
        mTrap = std::make_shared<widget::TrapHitTestListener>(mOwner);
    return mTrap;
}

TWResultEnum GameControlHelper::LoadLayer(const WString& name, render::ImageRect& rect,
                                          std::unique_ptr<layer::ImageLayer>& out) {
    // Reset first so every failure path leaves out null.
    out.reset();
    if (!mLayout || !mRender) {
        TW_LOG_ERROR(u"The image '%s' has no layout or renderer to come from\n", name);
        return TW_FAIL;
    }
    render::ImageInfo info;
    out = layer::ImageLayer::FromLayout(*mRender, *mLayout, name, &info);
    // A missing entry fails here without a message of this method's own.
    if (!out)
        return TW_FAIL;
    // Each layout image gets the builder's listener, which kHitKeep leaves in place.
    out->SetHitTestListener(mHitListener);
    rect = info.rect;
    return TW_OK;
}

void GameControlHelper::ApplyHitMode(layer::Layer& layer, int hitMode) {
    // Any value other than kHitNone or kHitTrap, including kHitKeep, leaves the layer untouched.
    if (hitMode == kHitNone)
        layer.SetHitTestable(false);
    else if (hitMode == kHitTrap)
        layer.SetHitTestListener(TrapListener());
}

layer::Layer* GameControlHelper::Keep(std::unique_ptr<layer::Layer> layer, int hitMode, layer::Layer* parent,
                                      bool onTop) {
    // Null is ignored and nothing is kept.
    if (!layer)
        return nullptr;
    ApplyHitMode(*layer, hitMode);
    layer::Layer* raw = layer.get();
    // Ownership is taken before reparenting, so the layer is released with the others even when no
    // host is found.
    mOwned.push_back(std::move(layer));
    if (raw->GetParent())
        raw->GetParent()->RemoveChild(raw);
    layer::Layer* host = parent ? parent : DefaultParent();
    if (!host)
        return raw;
    // Index 0 puts the layer beneath its siblings; the child count appends it on top.
    host->InsertChild(raw, onTop ? host->Children().size() : 0);
    return raw;
}

layer::Layer* GameControlHelper::AddLayerBeneath(std::unique_ptr<layer::Layer> layer, int hitMode,
                                                 layer::Layer* parent) {
    return Keep(std::move(layer), hitMode, parent, false);
}

layer::Layer* GameControlHelper::AddLayerOnTop(std::unique_ptr<layer::Layer> layer, int hitMode,
                                               layer::Layer* parent) {
    return Keep(std::move(layer), hitMode, parent, true);
}

TWResultEnum GameControlHelper::CreateImage(const WString& name, int hitMode, layer::Layer* parent,
                                            layer::ImageLayer** out, bool onTop) {
    if (out)
        *out = nullptr;
    render::ImageRect rect;
    std::unique_ptr<layer::ImageLayer> image;
    const TWResultEnum r = LoadLayer(name, rect, image);
    if (r != TW_OK)
        return r;
    // The layout position is made relative to the default parent even when an explicit parent is
    // given. This matches the offsets CenterOnImages gives a control's own images.
    if (layer::Layer* base = DefaultParent())
        image->SetPosition(image->PositionX() - base->PositionX(), image->PositionY() - base->PositionY(),
                           image->PositionZ() - base->PositionZ());
    // The pointer is taken before the move, since image is empty afterwards.
    layer::ImageLayer* raw = image.get();
    Keep(std::move(image), hitMode, parent, onTop);
    if (out)
        *out = raw;
    return TW_OK;
}

TWResultEnum GameControlHelper::CreateImageLayer(const WString& name, int hitMode, layer::Layer* parent,
                                                 layer::ImageLayer** out) {
    return CreateImage(name, hitMode, parent, out, false);
}

TWResultEnum GameControlHelper::CreateImageLayerOnTop(const WString& name, int hitMode, layer::Layer* parent,
                                                      layer::ImageLayer** out) {
    return CreateImage(name, hitMode, parent, out, true);
}

TWResultEnum GameControlHelper::CreateTextLayer(FontHandle font, const WString& text, int hitMode,
                                                layer::Layer* parent, layer::TextLayer** out) {
    auto layer = std::make_unique<layer::TextLayer>();
    layer->SetFont(std::move(font));
    render::TextSettings settings;
    settings.alignment = 2;
    layer->SetSettings(settings);
    layer->SetText(text);
    layer->SetBoxAlignment(2, 2);
    layer::TextLayer* raw = layer.get();
    // The layer is attached before SnapToPixels runs, so snapping happens with it in place.
    Keep(std::move(layer), hitMode, parent, true);
    raw->SnapToPixels();
    if (out)
        *out = raw;
    return TW_OK;
}

TWResultEnum GameControlHelper::CreateLabel(const WString& entry, const WString& text, FontHandle font,
                                            layer::TextLayer** out) {
    if (out)
        *out = nullptr;
    // A builder without a layout fails the same way as a missing entry.
    const render::ImageInfo* info = mLayout ? mLayout->FindEntry(entry) : nullptr;
    if (!info) {
        TW_LOG_ERROR(u"The layout has no text place '%s'\n", entry);
        return TW_FAIL;
    }
    layer::TextLayer* label = nullptr;
    // Made with kHitNone under the default parent, so the label never takes mouse events.
    const TWResultEnum r = CreateTextLayer(std::move(font), text, kHitNone, nullptr, &label);
    if (r != TW_OK)
        return r;
    render::TextSettings settings = label->GetSettings();
    settings.alignment = 2;
    settings.letterSpacing = 2.0f;
    label->SetSettings(settings);
    // Placed at the entry's centre in layout coordinates, without the default-parent offset
    // CreateImage applies, then snapped again after the move.
    label->SetPosition(info->rect.x + info->rect.width * 0.5f, info->rect.y + info->rect.height * 0.5f, 0);
    label->SetBoxAlignment(2, 2);
    label->SnapToPixels();
    if (out)
        *out = label;
    return TW_OK;
}

}  // namespace gui
