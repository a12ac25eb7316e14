/*
 * Draws analysis pictures of generated audio into PNG files with Cairo. WriteTrackPicture stacks a
 * waveform strip, a full-length spectrogram and a zoomed spectrogram, then adds section, time and
 * frequency marks. WriteEffectSheet tiles short sounds into a grid of small spectrograms. Both
 * paint spectrograms straight into the surface's pixels through PaintSpectrogram, which windows
 * samples, transforms them with Fft and colours log-spaced frequencies by decibels through Colour,
 * and both draw text with Label.
 */
#include "Picture.h"

#include <cairo.h>

#include <algorithm>
#include <complex>

namespace synth {

namespace {

// An in-place iterative radix-2 FFT: it first moves elements to their bit-reversed indices, then
// combines butterflies of doubling length. The size must be a power of two, as both fftSize values
// used here are.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -kTwoPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> x = 1.0;
            for (size_t k = 0; k < len / 2; ++k, x *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * x;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// A dark-to-bright colour map (black, purple, orange, pale yellow) for a value 0..1.
uint32_t Colour(double v) {
    v = std::clamp(v, 0.0, 1.0);
    const double stops[][3] = {
        {0, 0, 0.02}, {0.3, 0.05, 0.45}, {0.85, 0.3, 0.25}, {1.0, 0.75, 0.2}, {1.0, 1.0, 0.8}};
    // Four segments lie between the five stops. For v = 0.6, x = 2.4 gives segment 2 and f = 0.4,
    // so red is 0.85 + 0.15 * 0.4 = 0.91. For v = 1, the segment is clamped to 3 with f = 1, which
    // gives the last stop.
    const double x = v * 4.0;
    const int i = std::min(3, static_cast<int>(x));
    const double f = x - i;
    uint32_t c = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const double channel = stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f;
        // Red goes into bits 16-23, green into 8-15 and blue into 0-7, under an opaque alpha: the
        // layout of Cairo's ARGB32 pixels.
        c |= static_cast<uint32_t>(channel * 255.0 + 0.5) << (16 - 8 * k);
    }
    return c;
}

// Paints the spectrogram of `m` into the rectangle of an ARGB surface.
void PaintSpectrogram(cairo_surface_t* surface, const Mono& m, int x0, int y0, int width, int height,
                      double seconds, double from = 0.0, int fftSize = 2048) {
    // Flushing before the direct pixel writes and marking the surface dirty afterwards keeps Cairo
    // in step with them. The caller must keep the rectangle inside the surface.
    cairo_surface_flush(surface);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    std::vector<double> window(fftSize);
    for (int i = 0; i < fftSize; ++i)
        window[i] = 0.5 - 0.5 * std::cos(kTwoPi * i / (fftSize - 1));
    std::vector<std::complex<double>> bins(fftSize);
    const double minHz = 40.0, maxHz = 16000.0;
    for (int column = 0; column < width; ++column) {
        // Each column analyses fftSize samples centred on its moment in time; samples before the
        // start or past the end count as zero.
        const double centre = (from + (column + 0.5) / width * seconds) * kRate;
        const long start = static_cast<long>(centre) - fftSize / 2;
        for (int i = 0; i < fftSize; ++i) {
            const long at = start + i;
            const double s = at >= 0 && at < static_cast<long>(m.size()) ? m[at] : 0.0;
            bins[i] = s * window[i];
        }
        Fft(bins);
        for (int row = 0; row < height; ++row) {
            // Rows are log-spaced from 40 Hz at the bottom to 16 kHz at the top; the middle row, u
            // = 0.5, reads 40 * sqrt(400) = 800 Hz.
            const double u = 1.0 - (row + 0.5) / height;
            const double hz = minHz * std::pow(maxHz / minHz, u);
            const double bin = hz / kRate * fftSize;
            // The clamp keeps the DC bin, and the Nyquist bin and anything above it, out of the
            // picture.
            const int b = std::clamp(static_cast<int>(bin), 1, fftSize / 2 - 1);
            const double magnitude = std::abs(bins[b]) / (fftSize / 4.0);  // a full-scale sine reads 0 dB
            const double db = 20.0 * std::log10(magnitude + 1e-9);
            // Levels from -95 dB to -10 dB span the colour map, with -52.5 dB at its midpoint;
            // anything quieter is black and anything louder is pale yellow.
            pixels[(y0 + row) * stride + x0 + column] = Colour((db + 95.0) / 85.0);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Label(cairo_t* cr, double x, double y, const std::string& text, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

}  // namespace

bool WriteTrackPicture(const std::string& png, const Stereo& audio, const std::string& title,
                       const std::vector<double>& sections) {
    // The strips stack to 768 pixels: 24 for the title, 100 for the waveform, 300 for the full
    // spectrogram, 22 for its time labels, 300 for the zoom and 22 for its labels.
    const int width = 1600, wave = 100, spectrum = 300, zoom = 300, top = 24, gap = 22;
    const double seconds = static_cast<double>(audio.Frames()) / kRate;
    const int height = top + wave + spectrum + gap + zoom + gap;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_paint(cr);
    Label(cr, 6, 17, title, 13);

    // The waveform: the extent of each column's samples, both channels together.
    cairo_set_source_rgb(cr, 0.45, 0.75, 0.95);
    const double mid = top + wave / 2.0;
    for (int column = 0; column < width; ++column) {
        const size_t a = static_cast<size_t>(static_cast<double>(column) / width * audio.Frames());
        const size_t b = static_cast<size_t>(static_cast<double>(column + 1) / width * audio.Frames());
        // lo and hi start at zero, so each bar reaches the centre line, and a silent or empty
        // column still gets a one-pixel mark.
        float lo = 0, hi = 0;
        for (size_t i = a; i < b; ++i) {
            const float v = 0.5f * (audio.left[i] + audio.right[i]);
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        cairo_rectangle(cr, column, mid - hi * wave / 2.0, 1, std::max(1.0, (hi - lo) * wave / 2.0));
    }
    cairo_fill(cr);

    Mono mono(audio.Frames());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (audio.left[i] + audio.right[i]);
    PaintSpectrogram(surface, mono, 0, top + wave, width, spectrum, seconds);
    // A closer look: twelve seconds from the start of the second section.
    const double zoomFrom = sections.size() > 1 ? sections[1] : 0.0;
    // The zoom shows up to twelve seconds, fewer if the track ends sooner.
    const double zoomSeconds = std::min(12.0, seconds - zoomFrom);
    const int zoomTop = top + wave + spectrum + gap;
    PaintSpectrogram(surface, mono, 0, zoomTop, width, zoom, zoomSeconds, zoomFrom);

    // Section starts, time marks, and frequency marks on both spectrograms.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 1);
    for (double s : sections) {
        // Section lines cover only the waveform and the full spectrogram; the half-pixel offset
        // centres each one-pixel line on a pixel column.
        const double x = std::floor(s / seconds * width) + 0.5;
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x, top + wave + spectrum);
    }
    cairo_stroke(cr);
    for (int s = 10; s < seconds; s += 10)
        Label(cr, s / seconds * width - 8, top + wave + spectrum + 15, std::to_string(s) + " s", 10);
    // Zoom labels give seconds from the track's start, using the whole-second part of zoomFrom
    // plus s.
    for (int s = 1; s < zoomSeconds; ++s)
        Label(cr, s / zoomSeconds * width - 10, zoomTop + zoom + 15,
              std::to_string(static_cast<int>(zoomFrom) + s) + " s", 10);
    for (const auto& [hz, text] : {std::pair{100.0, "100 Hz"}, {1000.0, "1 kHz"}, {10000.0, "10 kHz"}}) {
        // This uses the same log mapping as the spectrogram rows, so 1 kHz sits at log(25) /
        // log(400), about 0.54 of each spectrogram's height.
        const double u = std::log(hz / 40.0) / std::log(16000.0 / 40.0);
        Label(cr, 4, top + wave + (1.0 - u) * spectrum, text, 10);
        Label(cr, 4, zoomTop + (1.0 - u) * zoom, text, 10);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteEffectSheet(const std::string& png, const std::vector<NamedSound>& sounds) {
    const int columns = 6, cellWidth = 260, cellHeight = 130, label = 16;
    // The row count rounds up, so 13 sounds need 3 rows; max(1, rows) keeps the surface height
    // non-zero when the list is empty.
    const int rows = static_cast<int>((sounds.size() + columns - 1) / columns);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cellWidth,
                                                          std::max(1, rows) * (cellHeight + label));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_paint(cr);
    // Every cell spans the same 2.5 s, so lengths compare at a glance.
    const double seconds = 2.5;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const int x = static_cast<int>(i % columns) * cellWidth;
        const int y = static_cast<int>(i / columns) * (cellHeight + label);
        PaintSpectrogram(surface, *sounds[i].sound, x + 2, y + label, cellWidth - 4, cellHeight - 4, seconds,
                         0.0, 1024);
        const double length = static_cast<double>(sounds[i].sound->size()) / kRate;
        char text[160];
        // snprintf cuts a long name to fit the 160-byte buffer.
        std::snprintf(text, sizeof text, "%s  %.2f s", sounds[i].name.c_str(), length);
        Label(cr, x + 4, y + 12, text, 10);
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace synth
