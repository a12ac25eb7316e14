#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/Font.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace render {

// One character of a bitmap font. Texture rectangle in texture pixels (scaled by texture and font scale),
// offsets and advance in screen units (scaled by the font scale).
struct BMGlyph {
    float x = 0, y = 0, width = 0, height = 0;
    float xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
    int chnl = 0;
    std::map<char16_t, float> kerning;  // previous character -> amount

    float Kerning(char16_t previous) const {
        auto it = kerning.find(previous);
        return it == kerning.end() ? 0.0f : it->second;
    }
};

// Everything a BMFont XML file describes.
struct BMFontFile {
    std::string face;
    float size = 0;
    bool bold = false, italic = false;
    std::string charset;
    float stretchH = 0;
    bool smooth = false;
    int aa = 0;
    int padding[4] = {0, 0, 0, 0};  // up, right, down, left
    float spacing[2] = {0, 0};
    int outline = 0;

    float lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    int pageCount = 0;
    std::vector<std::string> pages;  // file name per page id (UTF-8), empty when the file names none
    std::map<char16_t, BMGlyph> glyphs;

    // Parses the XML form of the format. Every rule of the loader is enforced: required attributes, unicode,
    // the channel layout, page ids below the page count, kerning pairs whose second character exists.
    // On failure answers false and describes the first problem in `error`.
    static bool Parse(const char* data, size_t size, float fontScale, float textureScale, BMFontFile& out,
                      std::string& error);
};

// One glyph quad of a laid-out text, in text-block space (box alignment applied).
struct GlyphQuad {
    int page = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    char16_t code = 0;
};

// Makes the image of a font page from its path (the renderer's image loading).
using PageImageFactory = std::function<std::unique_ptr<Image>(const base::WString& path)>;
class Render;
// Pages made by the renderer from the data root.
PageImageFactory ImagesFrom(Render& render);

// A bitmap font built from a BMFont XML file: glyph lookup, line layout, measurement, glyph quads and
// drawing in runs of one page.
class BMFont : public resource::ResourceKind<BMFont, Font> {
public:
    explicit BMFont(PageImageFactory pages = {}) : mPageFactory(std::move(pages)) {}
    ~BMFont() override;

    // Reads "<name>.fnt" through the file manager and makes its pages; any failure is logged and fails.
    TWResultEnum DoLoad() override;
    TWResultEnum DoUnload() override;
    // Loads from file text already in memory (pages from `folder`, which ends with "/" or is empty).
    [[nodiscard]] TWResultEnum LoadFromMemory(const char* data, size_t size, const base::WString& folder,
                                              const base::WString& what);

    TWResultEnum DrawText(Graphics* graphics, DrawTextParam& request, DrawParam& param) override;
    // Gives a page its image; its logical size becomes the page size.
    void SetPageImage(int page, std::unique_ptr<Image> image);

    // Takes the parsed file; every page starts with the logical size scaleW x scaleH (times the font scale).
    void Assign(BMFontFile file, float fontScale, float textureScale);
    void Clear();
    bool HasFile() const { return mHasFile; }

    const BMFontFile& File() const { return mFile; }
    bool HasGlyph(char16_t code) const override { return mFile.glyphs.count(code) != 0; }

    // The glyph for a character: its own, else the settings' fallback glyph, else none (skipped).
    const BMGlyph* FindGlyph(char16_t code, const TextSettings& settings) const;

    // Breaks a text into lines (paragraphs at the line-break character, wrapping at the wrap width).
    void Layout(base::WStringView text, const TextSettings& settings, std::vector<TextLine>& lines) const;
    // Width and height of laid-out lines.
    TextExtent Measure(const std::vector<TextLine>& lines, const TextSettings& settings) const;
    // Glyph quads of laid-out lines, moved by the box alignment of the block.
    void BuildQuads(base::WStringView text, const TextSettings& settings, const std::vector<TextLine>& lines,
                    const TextExtent& extent, int alignH, int alignV, std::vector<GlyphQuad>& out) const;

    // Logical size of a page image times the font scale: the divisor of texture coordinates.
    void SetPageSize(int page, float width, float height);
    size_t PageCount() const { return mPageSizes.size(); }
    float GetTextureScale() const { return mTextureScale; }

private:
    BMFontFile mFile;
    std::vector<std::pair<float, float>> mPageSizes;
    std::vector<std::unique_ptr<Image>> mPageImages;
    PageImageFactory mPageFactory;
    float mTextureScale = 1.0f;
    float mFontScale = 1.0f;
    bool mHasFile = false;
};

}  // namespace render
