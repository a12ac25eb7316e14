#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"

namespace render {
class Image;
class TextMeasure;
}  // namespace render

// One piece of a rich-text line: a run of text or an icon, with its width measured when it is made.
class AttributedChunk {
public:
    explicit AttributedChunk(float width) : mWidth(width) {}
    virtual ~AttributedChunk() = default;
    float Width() const { return mWidth; }

private:
    float mWidth;
};

class AttributedStringChunk : public AttributedChunk {
public:
    AttributedStringChunk(base::WString text, float width) : AttributedChunk(width), mText(std::move(text)) {}
    const base::WString& Text() const { return mText; }

private:
    base::WString mText;
};

class AttributedImageChunk : public AttributedChunk {
public:
    AttributedImageChunk(const render::Image* image, float width) : AttributedChunk(width), mImage(image) {}
    const render::Image* Image() const { return mImage; }

private:
    const render::Image* mImage;  // not owned
};

// A line of text in which chosen characters are replaced by images (the coin and gem icons of prices).
// The line is centred on its origin when drawn.
class AttributedString {
public:
    // The font that measures (and later draws) the text pieces; not owned. Without one, text is 0 wide.
    void SetFont(const render::TextMeasure* font) { mFont = font; }
    // Draws `image` (not owned, `width` units wide) in place of every `character`.
    void SetIcon(char16_t character, const render::Image* image, float width);
    // Rebuilds the chunks: text runs between icon characters; a text chunk always ends the line.
    void SetText(const base::WString& text);

    const base::WString& Text() const { return mText; }
    const std::vector<std::unique_ptr<AttributedChunk>>& Chunks() const { return mChunks; }
    float TotalWidth() const;
    // Left edge of the first chunk relative to the origin, at a horizontal scale.
    float StartX(float scaleX) const { return -TotalWidth() * 0.5f * scaleX; }

private:
    struct Icon {
        const render::Image* image = nullptr;
        float width = 0;
    };
    void AddText(const base::WString& piece);

    base::WString mText;
    std::vector<std::unique_ptr<AttributedChunk>> mChunks;
    const render::TextMeasure* mFont = nullptr;
    std::map<char16_t, Icon> mIcons;
};
