// Fuzz target: the BMFont XML reader and the line layout of whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/BMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    render::BMFontFile file;
    std::string error;
    // Rejected input ends the run; only parsed fonts go on to Assign, layout and quads.
    if (!render::BMFontFile::Parse(reinterpret_cast<const char*>(data), size, 1.0f, 1.0f, file, error))
        return 0;
    render::BMFont font;
    font.Assign(std::move(file), 1.0f, 1.0f);
    render::TextSettings settings;
    settings.wrapWidth = 100;
    settings.alignment = 3;
    settings.fallback = u'?';
    std::vector<render::TextLine> lines;
    // A fixed text with a kerning pair, wrapping at width 100, an explicit line break and a
    // Cyrillic letter for the '?' fallback setting.
    const std::u16string text = u"Kerning AV, wrapping\nand \u0416 fallback";
    font.Layout(text, settings, lines);
    std::vector<render::GlyphQuad> quads;
    // Quads are built from the lines just laid out and their measured size.
    font.BuildQuads(text, settings, lines, font.Measure(lines, settings), 2, 3, quads);
    return 0;
}
