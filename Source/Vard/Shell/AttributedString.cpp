#include "Vard/Shell/AttributedString.h"

#include "Tarnwell/Core/Render/TextMeasure.h"

void AttributedString::SetIcon(char16_t character, const render::Image* image, float width) {
    mIcons[character] = Icon{image, width};
}

void AttributedString::AddText(const base::WString& piece) {
    const float width = mFont ? mFont->MeasureTextWidth(piece) : 0.0f;
    mChunks.push_back(std::make_unique<AttributedStringChunk>(piece, width));
}

void AttributedString::SetText(const base::WString& text) {
    mText = text;
    mChunks.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto icon = mIcons.find(text[i]);
        if (icon == mIcons.end())
            continue;
        if (i > start)
            AddText(text.substr(start, i - start));
        mChunks.push_back(std::make_unique<AttributedImageChunk>(icon->second.image, icon->second.width));
        start = i + 1;
    }
    AddText(text.substr(start));
}

float AttributedString::TotalWidth() const {
    float total = 0;
    for (const auto& chunk : mChunks)
        total += chunk->Width();
    return total;
}
