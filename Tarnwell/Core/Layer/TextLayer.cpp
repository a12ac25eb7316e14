#include "Tarnwell/Core/Layer/TextLayer.h"

#include <cmath>

#include "Tarnwell/Core/Render/Graphics.h"

namespace layer {

TextLayer::~TextLayer() = default;

void TextLayer::SetFont(resource::ResourceHandle<render::Font> font) {
    mFont = std::move(font);
    InvalidateOwnBounds();
}

void TextLayer::SetText(base::WStringView text) {
    mText = base::WString(text);
    InvalidateOwnBounds();
}

void TextLayer::SetSettings(const render::TextSettings& settings) {
    mSettings = settings;
    InvalidateOwnBounds();
}

void TextLayer::SetBoxAlignment(int alignH, int alignV) {
    mAlignH = alignH;
    mAlignV = alignV;
    InvalidateOwnBounds();
}

void TextLayer::SetWidthFromLines(bool on) {
    mWidthFromLines = on;
    InvalidateOwnBounds();
}

render::TextSettings TextLayer::EffectiveSettings() const {
    render::TextSettings s = mSettings;
    s.widthFromLines = mWidthFromLines;
    return s;
}

math::Box TextLayer::Measure() const {
    math::Box box;
    render::Font* font = mFont.Get();
    if (!font || !font->IsLoaded() || mText.empty())
        return box;
    float w = 0, h = 0;
    if (render::MeasureText(*font, mText, EffectiveSettings(), mAlignH, mAlignV, w, h, &box) != TW_OK)
        return math::Box();
    return box;
}

void TextLayer::UpdateLocalBounds() {
    mOwnBounds = Measure();
}

void TextLayer::SnapToPixels() {
    const math::Box box = Measure();
    if (box.IsEmpty())
        return;
    SetPosition(std::floor(PositionX() + box.minX) - box.minX, std::floor(PositionY() + box.minY) - box.minY,
                PositionZ());
}

TWResultEnum TextLayer::DrawSelf(render::Graphics& graphics) {
    render::Font* font = mFont.Get();
    if (!font || !font->IsLoaded() || mText.empty())
        return TW_OK;
    GraphicsLook look(graphics, *this, GetDrawOpacity());
    render::Font* previous = graphics.GetFont();
    graphics.SetFont(font);
    TWResultEnum r;
    {
        auto request = graphics.DrawText(mText);
        request->settings = EffectiveSettings();
        request->alignH = mAlignH;
        request->alignV = mAlignV;
        r = request.Finish();
    }
    graphics.SetFont(previous);
    return r;
}

}  // namespace layer
