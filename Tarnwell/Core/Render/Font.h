#pragma once

#include <cstddef>
#include <cstdint>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/Box.h"
#include "Tarnwell/Core/Render/DrawParam.h"
#include "Tarnwell/Core/Resource/Resource.h"

namespace render {

class Graphics;
class Font;

// How a text is laid out into lines.
struct TextSettings {
    float letterSpacing = 0;     // added to every advance
    float wrapWidth = 0;         // lines longer than this wrap; 0 = no wrapping
    int alignment = 0;           // 0 left, 1 right, 2 centred, 3 justified
    char16_t lineBreak = 10;     // starts a new paragraph and takes no room
    char16_t fallback = 0;       // glyph used for characters the font lacks; 0 = none
    float lineSpacing = 0;       // added to the line advance between lines
    float firstLineIndent = 0;   // start position of the first line of each paragraph
    bool justifyLetters = true;  // justified lines without spaces spread the room between letters
    bool widthFromLines = true;  // when false and a wrap width is set, the block width is the wrap width
};

// One laid-out line of a text.
struct TextLine {
    float width = 0;       // without the start position and without a trailing space run it wrapped at
    size_t first = 0;      // index of its first character in the text
    size_t count = 0;      // characters it holds
    int spaces = 0;        // spaces and tabs among them
    float start = 0;       // the first-line indent for a paragraph's first line, else 0
    bool wrapped = false;  // ended by the wrap width rather than by a line break or the end of the text
};

// The measured extent of a laid-out text block.
struct TextExtent {
    float width = 0;
    float height = 0;
};

// Offset that moves a text block of the given extent to its box alignment: horizontal 0 left edge at the
// origin, 1 right edge, 2 centred; vertical 0 top, 1 bottom, 2 centred, 3 the first line's baseline.
void TextBoxOffset(const TextExtent& extent, float base, int alignH, int alignV, float& dx, float& dy);

// The payload of a text request: lays the text out and measures it; with a Graphics it also draws it.
struct DrawTextParam {
    Graphics* graphics = nullptr;  // none: measure only
    Font* font = nullptr;
    base::WString text;
    TextSettings settings;
    int alignH = 0;  // box alignment of the block: 0 left edge at the origin, 1 right edge, 2 centred
    int alignV = 0;  // 0 top, 1 bottom, 2 centred, 3 the first line's baseline
    float* outWidth = nullptr;
    float* outHeight = nullptr;
    math::Box* outBox = nullptr;

    TWResultEnum Execute(DrawParam& param);
};

// Measures a text without drawing (no Graphics).
TWResultEnum MeasureText(Font& font, base::WStringView text, const TextSettings& settings, int alignH,
                         int alignV, float& width, float& height, math::Box* box = nullptr);

// The scale the game applies to every font it loads (the application sets it; 1 by default).
void SetFontScale(float scale);
float GetFontScale();

// A bitmap font: a resource named by its path without extension.
class Font : public resource::Resource {
public:
    ~Font() override = default;

    virtual float GetBase() const { return mBase; }
    virtual float GetDescent() const { return mSize - mBase; }
    virtual float GetSize() const { return mSize; }
    virtual float GetLineAdvance() const { return mSize + mLineGap; }
    virtual float GetLineGap() const { return mLineGap; }
    // Lays out, measures and (with a Graphics in the request) draws a text.
    virtual TWResultEnum DrawText(Graphics* graphics, DrawTextParam& request, DrawParam& param) = 0;
    virtual bool HasGlyph(char16_t) const { return false; }

protected:
    float mBase = 0;
    float mSize = 0;
    float mLineGap = 0;
};

}  // namespace render
