/*
 * Turns UTF-8 text into Cairo path outlines using FreeType faces opened from fixed system font
 * paths. TypefaceFile picks the first existing file for each typeface once per run, and FaceOf
 * opens it into a Cairo face that lives for the whole run. Walk is the shared letter loop: it sets
 * the face and size, steps through the letters and advances a pen, so TextWidth (measured on the 1
 * x 1 scratch context from Measure) and TextPath agree on every position. Without a usable font,
 * widths are 0, paths stay empty and CapHeight falls back to 0.7 of the size.
 */
#include "Lettering.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <map>

namespace art {

namespace {

const char* const kDisplayFiles[] = {
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
};
const char* const kLabelFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
const char* const kHeadingFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Returns the first listed path that is a regular file and logs each one skipped before it; the
// error-code overload keeps an unreadable path from throwing, so it just counts as missing.
std::string FindFile(const char* const* files, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(files[i], ec))
            return files[i];
        std::fprintf(stderr, "ostvarren-content: font %s is missing; trying the next one\n", files[i]);
    }
    std::fprintf(stderr, "ostvarren-content: no font found; lettering is left out\n");
    return {};
}

void DoneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

// One Cairo face per typeface, alive for the whole run; FreeType's face is released with Cairo's.
cairo_font_face_t* FaceOf(Typeface face) {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            std::fprintf(stderr, "ostvarren-content: FreeType does not start; lettering is left out\n");
        return l;
    }();
    // Failures are cached as null too, so a bad font file is reported only on the first request.
    static std::map<Typeface, cairo_font_face_t*> faces;
    auto it = faces.find(face);
    if (it != faces.end())
        return it->second;
    cairo_font_face_t* result = nullptr;
    const std::string& file = TypefaceFile(face);
    FT_Face ft = nullptr;
    if (library && !file.empty() && FT_New_Face(library, file.c_str(), 0, &ft) == 0) {
        result = cairo_ft_font_face_create_for_ft_face(ft, 0);
        static cairo_user_data_key_t key;
        // If the Cairo face cannot take ownership of the FreeType face, both are released and the
        // typeface draws nothing.
        if (cairo_font_face_set_user_data(result, &key, ft, DoneFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(result);
            FT_Done_Face(ft);
            result = nullptr;
        }
    } else if (!file.empty()) {
        std::fprintf(stderr, "ostvarren-content: cannot read font %s; lettering is left out\n", file.c_str());
    }
    faces[face] = result;
    return result;
}

// A scratch context for measuring.
cairo_t* Measure() {
    static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(s);
    return cr;
}

// Calls `fn(letter, x)` for each UTF-8 letter of `text` at its pen position (in unsqueezed units).
template <typename Fn>
double Walk(cairo_t* cr, const TextRun& run, const std::string& text, Fn fn) {
    cairo_font_face_t* face = FaceOf(run.face);
    if (!face)
        return 0;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, run.size);
    double x = 0;
    // The letter length comes from the UTF-8 lead byte: 0xF0 and up is four bytes, 0xE0 and up
    // three, 0xC0 and up two, anything else one.
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        const std::string letter = text.substr(i, n);
        cairo_text_extents_t e;
        cairo_text_extents(cr, letter.c_str(), &e);
        fn(letter, x);
        // Example: two letters of advance 10 with scaleX 0.8 and tracking 2 end at x = 20; the
        // return drops the last tracking, giving 18.
        x += e.x_advance * run.scaleX + run.tracking;
        i += n;
    }
    cairo_restore(cr);
    return text.empty() ? 0 : x - run.tracking;
}

}  // namespace

const std::string& TypefaceFile(Typeface face) {
    static const std::string display = FindFile(kDisplayFiles, std::size(kDisplayFiles));
    static const std::string label = FindFile(kLabelFiles, std::size(kLabelFiles));
    static const std::string heading = FindFile(kHeadingFiles, std::size(kHeadingFiles));
    return face == Typeface::Display ? display : face == Typeface::Label ? label : heading;
}

double TextWidth(const TextRun& run, const std::string& text) {
    return Walk(Measure(), run, text, [](const std::string&, double) {});
}

double CapHeight(const TextRun& run) {
    cairo_font_face_t* face = FaceOf(run.face);
    if (!face)
        return run.size * 0.7;
    cairo_t* cr = Measure();
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, run.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    cairo_restore(cr);
    // The "H" rises above the baseline, so its y bearing is negative and its negation is the cap
    // height; scaleX only squeezes horizontally and is not applied.
    return -e.y_bearing;
}

void TextPath(cairo_t* cr, const TextRun& run, const std::string& text, double x, double y) {
    Walk(cr, run, text, [&](const std::string& letter, double pen) {
        cairo_save(cr);
        // Scaling after translating squeezes each letter about its own start, so the pen positions
        // measured by Walk still hold.
        cairo_translate(cr, x + pen, y);
        cairo_scale(cr, run.scaleX, 1.0);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, letter.c_str());
        cairo_restore(cr);
    });
}

void TextPathCentred(cairo_t* cr, const TextRun& run, const std::string& text, double x, double y) {
    // Example: a width of 120 centred on x = 400 starts at 340.
    TextPath(cr, run, text, x - TextWidth(run, text) / 2, y);
}

}  // namespace art
