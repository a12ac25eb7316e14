#pragma once

#include <cairo.h>

#include <string>

// Lettering drawn as vector outlines from a font file (logos, badges, the review mock-ups), so that titles
// can be filled, outlined and bevelled like any other shape.
namespace art {

enum class Typeface {
    Display,  // the title face: a book serif with strong capitals
    Label,    // the face of the game's label font "main_42_3", for mock-ups of the screens
    Heading,  // the face of the game's caption font "main_80", for mock-ups of the screens
};

// The font file a typeface is drawn from (the first that exists on this machine); empty when none does,
// in which case lettering draws nothing. Missing preferred files are reported once on standard error.
const std::string& TypefaceFile(Typeface face);

struct TextRun {
    Typeface face = Typeface::Display;
    double size = 32;     // pixels per em
    double tracking = 0;  // extra pixels between letters
    double scaleX = 1.0;  // horizontal squeeze or stretch of each letter
};

// Width of `text` (UTF-8) set in `run`.
double TextWidth(const TextRun& run, const std::string& text);
// Height of the capital letters of `run` above the baseline.
double CapHeight(const TextRun& run);
// Appends the outlines of `text` to the current path with the baseline starting at (x, y).
void TextPath(cairo_t* cr, const TextRun& run, const std::string& text, double x, double y);
// The same, centred on x.
void TextPathCentred(cairo_t* cr, const TextRun& run, const std::string& text, double x, double y);

}  // namespace art
