#pragma once

#include "LayoutWriter.h"
#include "Paint.h"

// Effects that work on pixels rather than paths: soft shadows, glows and bevels of any drawn shape.
namespace art {

// Blurs an ARGB32 surface in place (three box passes, close to a Gaussian of the given radius).
void Blur(cairo_surface_t* s, int radius);

// The shape drawn by `fn` on a w x h canvas, as a soft shadow of colour `c`: paint it with
// cairo_set_source_surface at the shape's offset.
Surface SoftShadow(int w, int h, int radius, Rgb c, double alpha, const DrawFn& fn);

// Lights the inside of the shape drawn by `fn` (its alpha is the height field, blurred by `radius`) from the
// top left: a white highlight on the edges that face the light and a dark shade on the others, `strength`
// 0..1. The result is painted over the shape.
Surface Bevel(int w, int h, int radius, double strength, const DrawFn& fn);

}  // namespace art
