/*
 * Pixel-level effects for cairo ARGB32 image surfaces. Blur runs separable box passes directly on
 * the surface memory, and SoftShadow and Bevel both render a shape with Render, blur a copy and
 * then build a new surface from it. Cairo stores premultiplied pixels, and every channel, alpha
 * included, is averaged the same way, so blurred results stay premultiplied. Surface memory is
 * touched only between cairo_surface_flush and cairo_surface_mark_dirty, which keeps cairo's own
 * view of the pixels in step.
 */
#include "Pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

// One box pass along rows (step 1) or columns (step = stride in pixels) for every channel.
void BoxPass(uint32_t* px, int count, int lines, int step, int lineStep, int r) {
    // Each line is copied out first because results are written back into the same memory while
    // later sums still need the original pixels.
    std::vector<uint32_t> line(static_cast<size_t>(count));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        uint32_t* base = px + static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < count; ++i)
            line[i] = base[static_cast<size_t>(i) * step];
        int sum[4] = {0, 0, 0, 0};
        // Reads past either end repeat the edge pixel, so borders are not darkened by averaging in
        // zeros.
        auto at = [&](int i) { return line[std::clamp(i, 0, count - 1)]; };
        auto add = [&](uint32_t p, int sign) {
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * static_cast<int>((p >> (8 * c)) & 0xFF);
        };
        // Primes the running sum with the window centred on pixel 0, which is 2r + 1 samples.
        for (int i = -r; i <= r; ++i)
            add(at(i), 1);
        for (int i = 0; i < count; ++i) {
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c)
                out |= static_cast<uint32_t>((sum[c] + window / 2) / window) << (8 * c);
            base[static_cast<size_t>(i) * step] = out;
            // Slides the window one step: add the sample entering on the right, drop the one
            // leaving on the left, so each line costs O(count) for any r.
            add(at(i + r + 1), 1);
            add(at(i - r), -1);
        }
    }
}

}  // namespace

void Blur(cairo_surface_t* s, int radius) {
    if (radius <= 0)
        return;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // Stride is in bytes; dividing by 4 gives it in whole 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(s) / 4;
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // Three box passes of half-width r approximate a Gaussian; radius 10 gives r = lround(5.88) =
    // 6, and any radius gives at least 1.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(px, w, h, 1, stride, r);
        BoxPass(px, h, w, stride, 1, r);
    }
    cairo_surface_mark_dirty(s);
}

Surface SoftShadow(int w, int h, int radius, Rgb c, double alpha, const DrawFn& fn) {
    // The shape's blurred alpha becomes a mask: the colour at `alpha` is painted through it, so
    // only the shape's soft outline shows, in colour `c`.
    Surface shape = Render(w, h, fn);
    Blur(shape.s, radius);
    return Render(w, h, [&](cairo_t* cr) {
        SetColor(cr, c, alpha);
        cairo_mask_surface(cr, shape.s, 0, 0);
    });
}

Surface Bevel(int w, int h, int radius, double strength, const DrawFn& fn) {
    Surface shape = Render(w, h, fn);
    // A second copy is blurred into the height field while `shape` keeps the hard alpha that
    // decides where lighting is drawn.
    Surface height = Render(w, h, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, shape.s, 0, 0);
        cairo_paint(cr);
    });
    Blur(height.s, radius);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_surface_flush(out.s);
    const int stride = cairo_image_surface_get_stride(shape.s) / 4;
    const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shape.s));
    const auto* hp = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(height.s));
    auto* o = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out.s));
    auto heightAt = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return (hp[static_cast<size_t>(y) * stride + x] >> 24) / 255.0;
    };
    // Example: gx = 0.1, gy = 0, radius 5 gives gain 8 and lit = 0.1 × 0.7071 × 8 ≈ 0.57; with
    // strength 0.5 at full inside, alpha ≈ 0.28 and a8 = 72.
    const double gain = 1.6 * radius;  // slopes of a blurred edge are about 1 / (2 radius)
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double inside = (a[static_cast<size_t>(y) * stride + x] >> 24) / 255.0;
            // Pixels outside the shape stay transparent, since the new surface is left as cairo
            // created it.
            if (inside <= 0)
                continue;
            const double gx = heightAt(x + 1, y) - heightAt(x - 1, y);
            const double gy = heightAt(x, y + 1) - heightAt(x, y - 1);
            // The height rises inwards; edges whose rise points down-right face the light at the top left.
            const double lit = std::clamp((gx + gy) * 0.7071 * gain, -1.0, 1.0);
            const double alpha = std::clamp(std::abs(lit) * strength * inside, 0.0, 1.0);
            const uint32_t a8 = static_cast<uint32_t>(alpha * 255 + 0.5);
            const uint32_t c8 = lit > 0 ? a8 : 0;  // premultiplied white or black
            o[static_cast<size_t>(y) * stride + x] = (a8 << 24) | (c8 << 16) | (c8 << 8) | c8;
        }
    cairo_surface_mark_dirty(out.s);
    return out;
}

}  // namespace art
