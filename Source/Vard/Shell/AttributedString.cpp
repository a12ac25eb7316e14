/*
 * Splits a line at icon characters into text and image chunks, each with its width fixed when it
 * is made. The chunks are drawn left to right so the whole line is centred on the caller's origin.
 * SetText does the split, and SetFont and SetIcon rerun it because the widths and split points
 * depend on them.
 */
#include "Vard/Shell/AttributedString.h"

#include <cmath>

#include "Tarnwell/Core/Render/Font.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Transform.h"

TWResultEnum AttributedStringChunk::Draw(render::Graphics& graphics,
                                         const render::Transform2D& transform) const {
    if (mText.empty() || !graphics.GetFont())
        return TW_OK;
    auto request = graphics.DrawText(mText).Transform(transform);
    request->alignH = render::kAlignNear;
    request->alignV = render::kAlignCenter;
    return request.Finish();
}

AttributedImageChunk::AttributedImageChunk(const render::Image* image)
    : AttributedChunk(image ? static_cast<float>(image->Width()) : 0.0f), mImage(image) {}

TWResultEnum AttributedImageChunk::Draw(render::Graphics& graphics,
                                        const render::Transform2D& transform) const {
    if (!mImage)
        return TW_OK;
    auto request = graphics.DrawImage(mImage).Transform(transform);
    request->hAlign = render::kAlignNear;
    request->vAlign = render::kAlignCenter;
    return request.Finish();
}

void AttributedString::SetFont(resource::ResourceHandle<render::BMFont> font) {
    mFont = std::move(font);
    SetText(mText);
}

void AttributedString::SetIcon(char16_t character, const render::Image* image) {
    mIcons[character] = image;
    SetText(mText);
}

void AttributedString::AddText(const base::WString& piece) {
    float width = 0, height = 0;
    if (mFont && mFont->IsLoaded() && !piece.empty() &&
        render::MeasureText(*mFont, piece, render::TextSettings(), 0, 0, width, height) != TW_OK)
        width = 0;
    mChunks.push_back(std::make_unique<AttributedStringChunk>(piece, width));
}

void AttributedString::SetText(const base::WString& text) {
    mText = text;
    mChunks.clear();
    size_t start = 0;
    for (size_t i = 0; i < mText.size(); ++i) {
        auto icon = mIcons.find(mText[i]);
        if (icon == mIcons.end())
            continue;
        // The i > start check keeps adjacent icons from leaving empty text between them, but the
        // final run is always added: with '#' as an icon, "12#" gives "12", the icon and an empty
        // text.
        if (i > start)
            AddText(mText.substr(start, i - start));
        mChunks.push_back(std::make_unique<AttributedImageChunk>(icon->second));
        start = i + 1;
    }
    AddText(mText.substr(start));
}

float AttributedString::TotalWidth() const {
    float total = 0;
    for (const auto& chunk : mChunks)
        total += chunk->Width();
    return total;
}

TWResultEnum AttributedString::Draw(render::Graphics& graphics, const render::Transform2D& transform) const {
    // The caller's font is restored after drawing, even when a chunk fails.
    render::Font* previous = graphics.GetFont();
    if (mFont)
        graphics.SetFont(mFont.Get());
    // The first chunk starts half the line to the left of the origin, on a whole unit so that icons drawn
    // 1:1 stay sharp.
    float x = std::floor(-0.5f * TotalWidth());
    TWResultEnum result = TW_OK;
    for (const auto& chunk : mChunks) {
        render::Transform2D place;
        place.Translate(x, 0);
        place.Append(transform);
        result = chunk->Draw(graphics, place);
        if (result != TW_OK)
            break;
        x += chunk->Width();
    }
    graphics.SetFont(previous);
    return result;
}
