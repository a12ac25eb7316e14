// fontgen: renders the game's bitmap fonts from free fonts with FreeType.
//
//     fontgen <output folder> <name> <font file> <pixel size> <outline> <shadow> [<name> ...]
//
// Each font becomes "<name>.fnt" (BMFont XML, unicode="1", packed="0", alpha channel = glyph, colour
// channels = one) and its pages "<name>_<n>.png". The glyphs are white; an outline (pixels) and a drop
// shadow (0 or 1) are baked in dark, so that text stays readable on any background whatever colour the
// game tints it with. Output is deterministic.
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// One character of a font: its padded coverage bitmaps, its BMFont metrics and, after packing, its
// page and position. A width or height of zero means FreeType gave no bitmap (as for the space).
// Such a glyph is skipped by packing and page drawing but still gets a char entry carrying its
// xadvance. fill and dark are row-major, width * height bytes each.
struct Glyph {
    uint32_t code = 0;
    int width = 0, height = 0;  // padded bitmap
    int xoffset = 0, yoffset = 0, xadvance = 0;
    std::vector<uint8_t> fill, dark;  // coverage of the white glyph and of its dark outline and shadow
    int page = 0, x = 0, y = 0;
};

// One font request, filled from a group of five command-line arguments; main rejects sizes outside
// 4..256 and outlines outside 0..16 before it is used.
struct Style {
    std::string name, file;
    int size = 32;
    int outline = 0;
    bool shadow = false;
};

// Code points to try: printable ASCII, Latin-1 from 160, the Cyrillic block 0x400–0x45F and a
// fixed list of symbols. That is 95 + 96 + 96 + 19 = 306 entries.
std::vector<uint32_t> Charset() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    for (uint32_t c = 160; c < 256; ++c)
        codes.push_back(c);
    for (uint32_t c = 0x400; c < 0x460; ++c)
        codes.push_back(c);
    for (uint32_t c :
         {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x2116u, 0x20ACu,
          0x20BDu, 0x2605u, 0x2606u, 0x2191u, 0x2193u, 0x2190u, 0x2192u, 0x00D7u})
        codes.push_back(c);
    // 0x00D7 also lies in 160..255, so unique leaves 305 codes; the sorted order is also the order
    // of the char entries in the .fnt.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// Coverage grown by a disc of radius r (the outline).
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& src, int w, int h, int r) {
    std::vector<uint8_t> out(src.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel is the largest neighbour coverage times a weight that is 1 within
            // distance r and falls to 0 at r + 1, which keeps the outline's edge antialiased. With
            // r = 2, a neighbour at distance 2.5 counts half, and one at 3 not at all. The window
            // is (2r + 3) squared pixels per output pixel.
            int best = 0;
            for (int dy = -r - 1; dy <= r + 1; ++dy)
                for (int dx = -r - 1; dx <= r + 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                        continue;
                    const double d = std::sqrt(double(dx * dx + dy * dy));
                    const double weight = std::clamp(r + 1.0 - d, 0.0, 1.0);
                    best = std::max(best, int(src[sy * w + sx] * weight + 0.5));
                }
            out[y * w + x] = static_cast<uint8_t>(best);
        }
    return out;
}

std::vector<uint8_t> Blur(const std::vector<uint8_t>& src, int w, int h) {
    std::vector<uint8_t> out(src.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A 3 x 3 box average; at the border only the neighbours inside the bitmap are
            // counted, so edges are not darkened by zeros from outside. The centre is always
            // inside, so n is at least 1.
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                        continue;
                    sum += src[sy * w + sx];
                    ++n;
                }
            out[y * w + x] = static_cast<uint8_t>(sum / std::max(n, 1));
        }
    return out;
}

bool Render(FT_Face face, uint32_t code, const Style& style, int base, Glyph& g) {
    // Index 0 means the face has no glyph for the code, and the code is then left out of the font,
    // except the space, which is kept for its advance. Returning false on a load error also just
    // drops the glyph.
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 && code != 32)
        return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int shadowOffset = style.shadow ? std::max(2, style.size / 16) : 0;
    // The bitmap is grown by pad on every side to leave room for outline and shadow; MakeFont
    // repeats this formula for the padding attribute. Example: size 32, outline 2, shadow on gives
    // shadowOffset max(2, 2) = 2 and pad 2 + 2 + 1 + 1 = 6.
    const int pad = style.outline + shadowOffset + (style.shadow ? 1 : 0) + 1;
    g.code = code;
    // FreeType advances are 26.6 fixed point; the shift truncates to whole pixels.
    g.xadvance = static_cast<int>(slot->advance.x >> 6);
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    // An empty bitmap keeps zero size and zero offsets but still counts as rendered.
    if (bw == 0 || bh == 0) {
        g.width = g.height = 0;
        return true;
    }
    g.width = bw + 2 * pad;
    g.height = bh + 2 * pad;
    // Shifting the offsets by -pad keeps the white glyph at the pen position FreeType gave,
    // whatever the padding. yoffset is measured down from the top of the line, base being the
    // ascender.
    g.xoffset = slot->bitmap_left - pad;
    g.yoffset = base - slot->bitmap_top - pad;
    g.fill.assign(g.width * g.height, 0);
    // Rows are read with the bitmap's pitch as stride, since a row in the buffer may be wider than
    // bm.width.
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            g.fill[(y + pad) * g.width + x + pad] = bm.buffer[y * bm.pitch + x];
    g.dark.assign(g.fill.size(), 0);
    // Without an outline, dark stays all zero unless a shadow is added below.
    if (style.outline > 0)
        g.dark = Dilate(g.fill, g.width, g.height, style.outline);
    if (style.shadow) {
        // With an outline, the shadow is cast by the outlined silhouette, not by the bare glyph.
        // It is a copy shifted right and down by shadowOffset at three quarters strength; pixels
        // that would land outside the box are dropped.
        std::vector<uint8_t> source = style.outline > 0 ? g.dark : g.fill;
        std::vector<uint8_t> moved(g.fill.size(), 0);
        for (int y = 0; y + shadowOffset < g.height; ++y)
            for (int x = 0; x + shadowOffset < g.width; ++x)
                moved[(y + shadowOffset) * g.width + x + shadowOffset] = source[y * g.width + x] * 3 / 4;
        // The blur softens the shadow by one pixel, for which pad reserves the extra 1 when
        // shadows are on.
        moved = Blur(moved, g.width, g.height);
        // Outline and shadow are merged by taking the larger coverage at each pixel.
        for (size_t i = 0; i < moved.size(); ++i)
            g.dark[i] = std::max(g.dark[i], moved[i]);
    }
    return true;
}

// Escapes the characters that would break a double-quoted XML attribute; used for the family name.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

bool MakeFont(FT_Library library, const Style& style, const std::string& folder) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, style.file.c_str(), 0, &face) != 0) {
        std::cerr << "fontgen: cannot open " << style.file << "\n";
        return false;
    }
    // A width of 0 tells FreeType to use the height for both. base and lineHeight below are 26.6
    // metrics truncated to pixels.
    FT_Set_Pixel_Sizes(face, 0, style.size);
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

    std::vector<Glyph> glyphs;
    for (uint32_t code : Charset()) {
        Glyph g;
        if (Render(face, code, style, base, g))
            glyphs.push_back(std::move(g));
    }

    // Shelf packing, tallest first, into square pages.
    const int pageSize = style.size >= 40 ? 1024 : 512;
    // The packer works on pointers into glyphs, which is not resized afterwards, so the pointers
    // stay valid. The stable sort keeps code order among equal heights, which keeps the output
    // deterministic.
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs)
        order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int page = 0, x = 0, y = 0, shelf = 0;
    for (Glyph* g : order) {
        if (g->width == 0)
            continue;
        // Each glyph is followed by a one-pixel gap, matching spacing="1,1". With a 512 page, x =
        // 500 and a width of 20, 500 + 20 + 1 > 512, so a new shelf starts below the tallest glyph
        // of the current one.
        if (x + g->width + 1 > pageSize) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        // When a glyph no longer fits below, the next page starts at its top-left corner.
        if (y + g->height + 1 > pageSize) {
            ++page;
            x = y = shelf = 0;
        }
        g->page = page;
        g->x = x;
        g->y = y;
        x += g->width + 1;
        shelf = std::max(shelf, g->height);
    }
    // There is always at least one page, even when no glyph has a bitmap.
    const int pages = page + 1;

    for (int p = 0; p < pages; ++p) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageSize, pageSize);
        // Cairo requires flush before its pixel data is touched directly and mark_dirty
        // afterwards; the page starts fully transparent.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::fill(data, data + stride * pageSize, 0);
        for (const Glyph& g : glyphs) {
            if (g.page != p || g.width == 0)
                continue;
            for (int gy = 0; gy < g.height; ++gy)
                for (int gx = 0; gx < g.width; ++gx) {
                    const int f = g.fill[gy * g.width + gx], d = g.dark[gy * g.width + gx];
                    // This is white over the dark edge with "over" compositing. Cairo ARGB32 is
                    // premultiplied, so colour f under alpha a reads as white where the glyph
                    // covers and black where only dark lies. f = 0, d = 200 gives a = 200 with
                    // colour 0, black at about 78 %. f = 128, d = 255 gives a = 128 + 127 = 255
                    // with colour 128, mid grey at the edge.
                    const int a = f + d * (255 - f) / 255;  // white glyph over its dark edge
                    uint32_t* px = reinterpret_cast<uint32_t*>(data + (g.y + gy) * stride) + g.x + gx;
                    *px = (uint32_t(a) << 24) | (uint32_t(f) << 16) | (uint32_t(f) << 8) | uint32_t(f);
                }
        }
        cairo_surface_mark_dirty(surface);
        // The PNG names must match the page file entries written below.
        const std::string png = folder + "/" + style.name + "_" + std::to_string(p) + ".png";
        const bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        // A failed page write ends this font; main then stops and processes no later font.
        if (!ok) {
            std::cerr << "fontgen: cannot write " << png << "\n";
            FT_Done_Face(face);
            return false;
        }
    }

    // Same padding formula as in Render; both must change together. Example: outline 2, shadow on,
    // size 32 gives 6.
    const int pad = style.outline + (style.shadow ? std::max(2, style.size / 16) + 1 : 0) + 1;
    std::string xml = "<?xml version=\"1.0\"?>\n<font>\n";
    xml += "  <info face=\"" + Escape(std::string(face->family_name ? face->family_name : "")) +
           "\" size=\"" + std::to_string(style.size) + "\" bold=\"" +
           ((face->style_flags & FT_STYLE_FLAG_BOLD) ? "1" : "0") +
           "\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"" +
           std::to_string(pad) + "," + std::to_string(pad) + "," + std::to_string(pad) + "," +
           std::to_string(pad) + "\" spacing=\"1,1\" outline=\"" + std::to_string(style.outline) + "\"/>\n";
    xml += "  <common lineHeight=\"" + std::to_string(lineHeight) + "\" base=\"" + std::to_string(base) +
           "\" scaleW=\"" + std::to_string(pageSize) + "\" scaleH=\"" + std::to_string(pageSize) +
           "\" pages=\"" + std::to_string(pages) +
           "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n  <pages>\n";
    for (int p = 0; p < pages; ++p)
        xml += "    <page id=\"" + std::to_string(p) + "\" file=\"" + style.name + "_" + std::to_string(p) +
               ".png\"/>\n";
    xml += "  </pages>\n  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n";
    // Glyphs are listed in ascending code order; bitmap-less ones appear with x, y and page 0.
    for (const Glyph& g : glyphs) {
        char line[256];
        std::snprintf(
            line, sizeof line,
            "    <char id=\"%u\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" yoffset=\"%d\" "
            "xadvance=\"%d\" page=\"%d\" chnl=\"15\"/>\n",
            g.code, g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.xadvance, g.page);
        xml += line;
    }
    xml += "  </chars>\n";

    std::string kernings;
    int kerningCount = 0;
    // Every ordered pair of kept glyphs except those with the space is queried, up to about 93,000
    // pairs for 305 glyphs. The 26.6 kerning is rounded to whole pixels, and zero amounts are left
    // out. Entries are gathered first because the count attribute comes before them.
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                if (a.code == 32 || b.code == 32)
                    continue;
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code),
                                   FT_KERNING_DEFAULT, &k) != 0)
                    continue;
                const int amount = static_cast<int>(std::lround(k.x / 64.0));
                if (amount == 0)
                    continue;
                char line[128];
                std::snprintf(line, sizeof line, "    <kerning first=\"%u\" second=\"%u\" amount=\"%d\"/>\n",
                              a.code, b.code, amount);
                kernings += line;
                ++kerningCount;
            }
    }
    xml += "  <kernings count=\"" + std::to_string(kerningCount) + "\">\n" + kernings +
           "  </kernings>\n</font>\n";
    // The face is released here, since nothing below reads it.
    FT_Done_Face(face);

    std::ofstream out(folder + "/" + style.name + ".fnt", std::ios::binary | std::ios::trunc);
    out << xml;
    if (!out) {
        std::cerr << "fontgen: cannot write " << style.name << ".fnt\n";
        return false;
    }
    std::cout << "fontgen: " << style.name << ": " << glyphs.size() << " glyphs, " << kerningCount
              << " kerning pairs, " << pages << " page(s)\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are the program name, the folder and groups of five, so argc - 2 must be a
    // multiple of 5 and at least 5. Two fonts give argc 12. Usage errors exit with 2, other
    // failures with 1.
    if (argc < 7 || (argc - 2) % 5 != 0) {
        std::cerr
            << "usage: fontgen <output folder> <name> <font file> <pixel size> <outline> <shadow> ...\n";
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "fontgen: FreeType does not start\n";
        return 1;
    }
    int result = 0;
    // i + 4 < argc guarantees a whole group. atoi yields 0 for non-numbers, which the size check
    // then rejects. The loop stops at the first bad font, so fonts written before it stay on disk.
    for (int i = 2; i + 4 < argc; i += 5) {
        Style style;
        style.name = argv[i];
        style.file = argv[i + 1];
        style.size = std::atoi(argv[i + 2]);
        style.outline = std::atoi(argv[i + 3]);
        style.shadow = std::atoi(argv[i + 4]) != 0;
        if (style.size < 4 || style.size > 256 || style.outline < 0 || style.outline > 16) {
            std::cerr << "fontgen: bad size or outline for " << style.name << "\n";
            result = 1;
            break;
        }
        if (!MakeFont(library, style, argv[1])) {
            result = 1;
            break;
        }
    }
    FT_Done_FreeType(library);
    return result;
}
