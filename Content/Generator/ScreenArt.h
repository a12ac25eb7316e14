#pragma once

#include <functional>
#include <vector>

#include "Content.h"
#include "Paint.h"

// Drawing pieces shared by the selection screens, the shop and the unlock message: carved wood with brass
// edges, parchment, round buttons with symbols, gems, stars, and pictures taken from the game's own sprite
// sets.
namespace art {

namespace screen {
inline const Rgb kWood = {0.29, 0.20, 0.13};
inline const Rgb kWoodDark = {0.18, 0.12, 0.08};
inline const Rgb kBrass = {0.85, 0.69, 0.38};
inline const Rgb kParchment = {0.91, 0.85, 0.69};
inline const Rgb kInk = {0.23, 0.15, 0.09};
inline const Rgb kGreen = {0.30, 0.66, 0.26};
inline const Rgb kBlood = {0.62, 0.12, 0.10};
}  // namespace screen

using SymbolFn = std::function<void(cairo_t*, double cx, double cy, double r)>;

// A board of dark carved wood with a brass inlay, its grain running across.
void WoodBoard(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 1.0);
// A sheet of parchment with darker edges.
void Parchment(cairo_t* cr, double x, double y, double w, double h, double r);
// A round button of `size` pixels: a brass ring around a face of `face`, with a symbol on it.
void ScreenButton(cairo_t* cr, double size, Rgb face, const SymbolFn& symbol);

// Symbols for buttons, drawn in light ink centred on (cx, cy) with radius r.
void ArrowSymbol(cairo_t* cr, double cx, double cy, double r, bool left);
void BackSymbol(cairo_t* cr, double cx, double cy, double r);
void PlaySymbol(cairo_t* cr, double cx, double cy, double r);
void ShopSymbol(cairo_t* cr, double cx, double cy, double r);

void GemShape(cairo_t* cr, double cx, double cy, double r);
void GoldStar(cairo_t* cr, double cx, double cy, double r);
void EmptyStar(cairo_t* cr, double cx, double cy, double r);
void SkullShape(cairo_t* cr, double cx, double cy, double r, Rgb bone);
void Padlock(cairo_t* cr, double cx, double cy, double size);
// A ribbon with forked ends.
void Ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb c);
// A tab of a tab bar, its open side down; the active one warm and bright.
void FolderTab(cairo_t* cr, double w, double h, bool active);
void CoinShape(cairo_t* cr, double x, double y, double r);
// A round medallion to hold an icon.
void Medallion(cairo_t* cr, double cx, double cy, double r, Rgb rim, Rgb face);

// The dusk landscape behind the selection screens and the shop.
void Backdrop(cairo_t* cr, double w, double h, uint64_t seed);

// The picture the game shows for a definition: a tower at rest, an enemy walking, a spell at its height,
// each drawn by the set's own drawing. Empty when no row has the id or the row has no set.
Surface SpritePicture(const SheetSet& sheets, int id);
// A picture scaled down (never up beyond `maxScale`) to fit a box centred on (cx, cy).
void PlaceFitted(cairo_t* cr, const Surface& picture, double cx, double cy, double w, double h,
                 double maxScale = 1.5);

}  // namespace art
