#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Resource/ResourceHandle.h"

namespace render {
class Graphics;
class Image;
class Transform2D;
}  // namespace render

// One piece of a rich-text line: a run of text or an icon, with its width measured when it is made.
class AttributedChunk {
public:
    explicit AttributedChunk(float width) : mWidth(width) {}
    virtual ~AttributedChunk() = default;
    // Draws the piece with its left edge on the transform's origin, centred vertically on it.
    virtual TWResultEnum Draw(render::Graphics& graphics, const render::Transform2D& transform) const = 0;
    float Width() const { return mWidth; }

private:
    float mWidth;
};

// A run of text, drawn with the draw context's current font (the line makes its own font current).
class AttributedStringChunk : public AttributedChunk {
public:
    AttributedStringChunk(base::WString text, float width) : AttributedChunk(width), mText(std::move(text)) {}
    TWResultEnum Draw(render::Graphics& graphics, const render::Transform2D& transform) const override;
    const base::WString& Text() const { return mText; }

private:
    base::WString mText;
};

// An icon, as wide as its image.
class AttributedImageChunk : public AttributedChunk {
public:
    explicit AttributedImageChunk(const render::Image* image);
    TWResultEnum Draw(render::Graphics& graphics, const render::Transform2D& transform) const override;
    const render::Image* Image() const { return mImage; }

private:
    const render::Image* mImage;  // not owned
};

// A line of text in which chosen characters are replaced by images (the coin and gem icons of prices).
// The line is drawn centred horizontally on the transform's origin.
class AttributedString {
public:
    // The font that measures and draws the text pieces. Without one, text pieces are 0 wide and drawn with
    // whatever font the draw context has. Changing the font or an icon rebuilds the chunks of the text.
    void SetFont(resource::ResourceHandle<render::BMFont> font);
    // Draws `image` (not owned) in place of every `character`.
    void SetIcon(char16_t character, const render::Image* image);
    // Rebuilds the chunks: text runs between icon characters; a text chunk always ends the line.
    void SetText(const base::WString& text);
    TWResultEnum Draw(render::Graphics& graphics, const render::Transform2D& transform) const;

    const base::WString& Text() const { return mText; }
    const std::vector<std::unique_ptr<AttributedChunk>>& Chunks() const { return mChunks; }
    float TotalWidth() const;

private:
    void AddText(const base::WString& piece);

    base::WString mText;
    std::vector<std::unique_ptr<AttributedChunk>> mChunks;
    resource::ResourceHandle<render::BMFont> mFont;
    std::map<char16_t, const render::Image*> mIcons;
};
