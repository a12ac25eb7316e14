/*
 * Collects named pictures, boxes and points as Entry records in mEntries and writes them out.
 * WriteFolder packs the pictures into atlas pages and writes a layers.xml listing every entry;
 * WritePsd writes one layered PSD whose groups follow the '/' parts of the names. AddDrawn renders
 * and crops to the painted area, AddFull keeps the whole rectangle, AddBox stores only geometry,
 * and AddPoint stores a 1 x 1 transparent image. Entries stay in the order added, which both
 * outputs treat as bottom-first painting order. Render, WritePng and the file helpers also serve
 * the other pictures, and WriteContactSheet draws a preview grid of all entries.
 */
#include "LayoutWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "Paint.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Layer/PsdWriter.h"

namespace art {

namespace {

// Each packed image takes its size plus 2 pixels and is placed 1 pixel in, so neighbours are
// always 2 pixels apart.
constexpr int kPadding = 2;
constexpr int kPageWidth = 2048;
// Pages are always 2048 wide. Their height grows with the content up to 2048.
constexpr int kMaxPageHeight = 2048;

struct Placement {
    // Index into the entries passed to Pack, plus the atlas page and the pixel position of the
    // image's top-left corner.
    size_t entry;
    int page;
    int x, y;
};

std::string XmlEscape(const std::string& s) {
    // Only the characters that can break a double-quoted attribute are escaped. Apostrophes are
    // left as they are.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char buf[32];
    // Fixed six decimals, so 0.5 is written as "0.500000".
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// Shelf packing, tallest first; names break ties so the result never depends on anything else.
std::vector<Placement> Pack(const std::vector<Entry>& entries, std::vector<int>& pageHeights) {
    std::vector<size_t> order;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Only entries with an image that do not want their own file are packed. Boxes have no
        // image, and ownFile entries are written separately.
        if (entries[i].image.s && !entries[i].ownFile)
            order.push_back(i);
    }
    // Tallest first, with ties broken by name. stable_sort keeps entries with equal names in
    // insertion order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (entries[a].image.Height() != entries[b].image.Height())
            return entries[a].image.Height() > entries[b].image.Height();
        return entries[a].name < entries[b].name;
    });
    std::vector<Placement> out;
    int page = 0, x = 0, y = 0, shelf = 0;
    pageHeights.assign(1, 0);
    for (size_t i : order) {
        int w = entries[i].image.Width() + kPadding;
        int h = entries[i].image.Height() + kPadding;
        // When the image does not fit the current shelf's width, a new shelf starts below the
        // tallest image of the old one.
        if (x + w > kPageWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // When it does not fit the page's height, a new page starts at its top-left corner.
        if (y + h > kMaxPageHeight) {
            ++page;
            pageHeights.push_back(0);
            x = y = shelf = 0;
        }
        out.push_back({i, page, x + 1, y + 1});
        x += w;
        shelf = std::max(shelf, h);
        // The page height follows the bottom of the current shelf, padding included.
        pageHeights[page] = std::max(pageHeights[page], y + shelf);
    }
    for (int& ph : pageHeights)
        ph = std::max(4, (ph + 3) / 4 * 4);
    return out;
}

// Straight (not premultiplied) ARGB words of a Cairo surface.
std::vector<uint32_t> Unpremultiplied(cairo_surface_t* s) {
    // Makes pending drawing visible in the surface data before it is read.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Rows are addressed by stride, which can be larger than 4 * w.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 0) {
                out[static_cast<size_t>(y) * w + x] = 0;
                continue;
            }
            auto un = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            out[static_cast<size_t>(y) * w + x] =
                (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    return out;
}

}  // namespace

// Sizes below 1 are raised to 1. The context is destroyed and the surface flushed before return,
// so the caller gets finished pixels.
Surface Render(int w, int h, const DrawFn& fn) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h)));
    cairo_t* cr = cairo_create(s.s);
    fn(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s.s);
    return s;
}

bool OpaqueBounds(const Surface& s, int& bx, int& by, int& bw, int& bh) {
    const int w = s.Width(), h = s.Height();
    const int stride = cairo_image_surface_get_stride(s.s);
    const unsigned char* data = cairo_image_surface_get_data(s.s);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Alpha of 2 or less does not count, so faint anti-aliasing fringes are trimmed from
            // the bounds.
            if ((row[x] >> 24) > 2) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    // A fully transparent surface returns false and leaves the outputs unset.
    if (x1 < 0)
        return false;
    bx = x0;
    by = y0;
    bw = x1 - x0 + 1;
    bh = y1 - y0 + 1;
    return true;
}

Entry& LayoutWriter::AddDrawn(const std::string& name, int ox, int oy, int w, int h, const DrawFn& fn) {
    Surface full = Render(w, h, fn);
    int bx, by, bw, bh;
    Entry e;
    e.name = name;
    if (!OpaqueBounds(full, bx, by, bw, bh)) {
        // When nothing visible was drawn, the entry becomes a point at the centre of the requested
        // rectangle. For example, a 56-pixel square at (0, 0) gives (28, 28).
        return AddPoint(name, ox + w / 2, oy + h / 2);
    }
    Surface cut(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh));
    cairo_t* cr = cairo_create(cut.s);
    // Offsetting the source by (-bx, -by) puts the opaque box's corner at (0, 0) of the cut image.
    cairo_set_source_surface(cr, full.s, -bx, -by);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The stored position is the request's origin plus the crop offset, so the cut image lands
    // where it was drawn.
    e.x = ox + bx;
    e.y = oy + by;
    e.width = bw;
    e.height = bh;
    e.image = std::move(cut);
    mEntries.push_back(std::move(e));
    return mEntries.back();
}

// Keeps the whole w x h image, transparent margins included. ownFile entries are skipped by Pack
// and written as "<name>.png" by WriteFolder.
Entry& LayoutWriter::AddFull(const std::string& name, int ox, int oy, int w, int h, const DrawFn& fn,
                             bool ownFile) {
    Entry e;
    e.name = name;
    e.x = ox;
    e.y = oy;
    e.width = w;
    e.height = h;
    e.image = Render(w, h, fn);
    e.ownFile = ownFile;
    mEntries.push_back(std::move(e));
    return mEntries.back();
}

// No image is set, so Pack skips the entry. WritePsd gives it a transparent layer of its size, and
// the contact sheet marks it "box".
Entry& LayoutWriter::AddBox(const std::string& name, int x, int y, int w, int h) {
    Entry e;
    e.name = name;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    mEntries.push_back(std::move(e));
    return mEntries.back();
}

Entry& LayoutWriter::AddPoint(const std::string& name, int x, int y) {
    Entry e;
    e.name = name;
    e.x = x;
    e.y = y;
    e.width = 1;
    e.height = 1;
    // The 1 x 1 transparent image gets the point packed, so layers.xml gives it atlas coordinates
    // like any picture.
    e.image = Render(1, 1, [](cairo_t*) {});
    mEntries.push_back(std::move(e));
    return mEntries.back();
}

bool MakeParentFolders(const std::string& file) {
    std::error_code ec;
    // Existing folders are not an error. Any failure is reported through ec and returned as false.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    return !ec;
}

bool WriteTextFile(const std::string& file, const std::string& text) {
    // The folder result is not checked here. Success is judged only by the stream state after
    // writing.
    MakeParentFolders(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool WritePng(cairo_surface_t* s, const std::string& file) {
    MakeParentFolders(file);
    return cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool LayoutWriter::WriteFolder(const std::string& outRoot) const {
    const std::string folder = outRoot + "/" + mPath;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<int> pageHeights;
    std::vector<Placement> placements = Pack(mEntries, pageHeights);
    // Maps an entry index to its placement. The pointers stay valid because placements is not
    // changed afterwards.
    std::map<size_t, const Placement*> placed;
    for (const Placement& p : placements)
        placed[p.entry] = &p;

    bool ok = true;
    // When nothing was packed, no atlas PNG is written at all.
    if (!placements.empty()) {
        for (size_t page = 0; page < pageHeights.size(); ++page) {
            Surface atlas(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, pageHeights[page]));
            cairo_t* cr = cairo_create(atlas.s);
            for (const Placement& p : placements) {
                if (p.page != static_cast<int>(page))
                    continue;
                cairo_set_source_surface(cr, mEntries[p.entry].image.s, p.x, p.y);
                cairo_paint(cr);
            }
            cairo_destroy(cr);
            ok &= WritePng(atlas.s, folder + "/atlas" + std::to_string(page) + ".png");
        }
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layers>\n";
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& e = mEntries[i];
        xml += "  <Layer name=\"" + XmlEscape(e.name) + "\" x=\"" + std::to_string(e.x) + "\" y=\"" +
               std::to_string(e.y) + "\" width=\"" + std::to_string(e.width) + "\" height=\"" +
               std::to_string(e.height) + "\" ind=\"" + std::to_string(i) + "\"";
        // The opacity attribute appears only when the opacity differs from fully opaque (255).
        if (e.opacity != 255)
            xml += " opacity=\"" + std::to_string(e.opacity) + "\"";
        auto it = placed.find(i);
        if (it != placed.end()) {
            const Placement& p = *it->second;
            // For example, on a page with H = 52, an image at y = 1 with height 48 gets tv1 = 1 -
            // 49/52 = 0.057692 and tv2 = 1 - 1/52 = 0.980769.
            const double W = kPageWidth, H = pageHeights[p.page];
            // v counts from the bottom of the atlas in this file.
            xml += " atlas=\"atlas" + std::to_string(p.page) + "\" tu1=\"" + Num(p.x / W) + "\" tv1=\"" +
                   Num(1.0 - (p.y + e.image.Height()) / H) + "\" tu2=\"" + Num((p.x + e.image.Width()) / W) +
                   "\" tv2=\"" + Num(1.0 - p.y / H) + "\"";
        } else if (e.image.s) {
            // Images that were not packed are written beside the atlas. A '/' in the name makes
            // subfolders, which WritePng creates.
            ok &= WritePng(e.image.s, folder + "/" + e.name + ".png");
        }
        xml += "/>\n";
    }
    xml += "</Layers>\n";
    ok &= WriteTextFile(folder + "/layers.xml", xml);
    return ok;
}

bool LayoutWriter::WritePsd(const std::string& outRoot, int canvasW, int canvasH) const {
    // Entries are listed bottom first, as they are painted (and as layers.xml numbers them); the PSD reader
    // walks the records from the topmost down. Each entry's folders are opened and closed around it as its
    // name changes folder.
    layer::PsdDocument doc;
    doc.width = canvasW;
    doc.height = canvasH;
    // Records are collected topmost first and reversed into doc.layers at the end.
    std::vector<layer::PsdLayer> top;  // topmost first
    std::vector<std::string> open;
    // Adds one GroupEnd record for each open folder deeper than depth, innermost first.
    auto closeTo = [&](size_t depth) {
        while (open.size() > depth) {
            layer::PsdLayer end;
            end.kind = layer::PsdLayer::Kind::GroupEnd;
            top.push_back(end);
            open.pop_back();
        }
    };
    for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry) {
        const Entry& e = *entry;
        std::vector<std::string> parts;
        size_t start = 0, slash;
        // Splits the name at '/'. For example, "button/b1_resume/pos" gives folders {button,
        // b1_resume} and the leaf "pos".
        while ((slash = e.name.find('/', start)) != std::string::npos) {
            parts.push_back(e.name.substr(start, slash - start));
            start = slash + 1;
        }
        const std::string leaf = e.name.substr(start);
        size_t common = 0;
        // Folders shared with the previous entry stay open, so neighbouring entries in the same
        // folder share one group.
        while (common < open.size() && common < parts.size() && open[common] == parts[common])
            ++common;
        closeTo(common);
        for (size_t i = common; i < parts.size(); ++i) {
            layer::PsdLayer group;
            group.kind = layer::PsdLayer::Kind::GroupStart;
            group.name = base::FromUtf8(parts[i]);
            top.push_back(group);
            open.push_back(parts[i]);
        }
        layer::PsdLayer l;
        l.name = base::FromUtf8(leaf);
        l.left = e.x;
        l.top = e.y;
        // A box has no image, so it uses its recorded size and all-zero pixels, which is a fully
        // transparent layer.
        l.width = e.image.s ? e.image.Width() : e.width;
        l.height = e.image.s ? e.image.Height() : e.height;
        l.opacity = e.opacity;
        if (e.image.s)
            l.pixels = Unpremultiplied(e.image.s);
        else
            l.pixels.assign(static_cast<size_t>(l.width) * l.height, 0);
        top.push_back(std::move(l));
    }
    // Closes every folder still open after the last entry, so each GroupStart has a matching
    // GroupEnd.
    closeTo(0);
    doc.layers.assign(top.rbegin(), top.rend());
    std::vector<uint8_t> bytes = layer::WritePsd(doc, true);
    const std::string file = outRoot + "/" + mPath + ".psd";
    // Writes the bytes in one go, replacing any earlier file. Success is the stream state
    // afterwards.
    MakeParentFolders(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool LayoutWriter::WriteContactSheet(const std::string& file) const {
    constexpr int kCell = 132, kThumb = 112, kColumns = 12, kHeader = 40;
    // Twelve 132-pixel cells per row under a 40-pixel header. For example, 30 entries give 3 rows
    // and a sheet of 1584 x 436.
    const int rows = static_cast<int>((mEntries.size() + kColumns - 1) / kColumns);
    const int width = kColumns * kCell, height = kHeader + std::max(1, rows) * kCell;
    Surface sheet = Render(width, height, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 18);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 10, 27);
        cairo_show_text(cr, (mPath + "  (" + std::to_string(mEntries.size()) + " entries)").c_str());
        cairo_set_font_size(cr, 9);
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const Entry& e = mEntries[i];
            const double cx = (i % kColumns) * kCell, cy = kHeader + (i / kColumns) * kCell;
            // Checkerboard behind the picture so that transparency shows.
            for (int yy = 0; yy < kThumb; yy += 8)
                for (int xx = 0; xx < kThumb; xx += 8) {
                    // The checkerboard uses 8-pixel squares alternating between 0.55 and 0.45
                    // grey.
                    double g = ((xx + yy) / 8) % 2 ? 0.55 : 0.45;
                    cairo_set_source_rgb(cr, g, g, g);
                    cairo_rectangle(cr, cx + 10 + xx, cy + 4 + yy, 8, 8);
                    cairo_fill(cr);
                }
            // Pictures at least 2 pixels wide are drawn. Points (1 pixel) and boxes (no image) get
            // a red frame with a word instead.
            if (e.image.s && e.image.Width() > 1) {
                // Scales down only, never up, to fit 112 pixels. For example, a 256-pixel-wide
                // image gets 0.4375.
                double s = std::min(
                    1.0, std::min(double(kThumb) / e.image.Width(), double(kThumb) / e.image.Height()));
                cairo_save(cr);
                cairo_translate(cr, cx + 10 + (kThumb - e.image.Width() * s) / 2,
                                cy + 4 + (kThumb - e.image.Height() * s) / 2);
                cairo_scale(cr, s, s);
                cairo_set_source_surface(cr, e.image.s, 0, 0);
                // Shows the entry's opacity as it would appear in the layout.
                cairo_paint_with_alpha(cr, e.opacity / 255.0);
                cairo_restore(cr);
            } else {
                cairo_set_source_rgb(cr, 1, 0.3, 0.3);
                cairo_set_line_width(cr, 1);
                cairo_rectangle(cr, cx + 30.5, cy + 24.5, kThumb - 40, kThumb - 40);
                cairo_stroke(cr);
                cairo_move_to(cr, cx + 34, cy + 60);
                cairo_show_text(cr, e.image.s ? "point" : "box");
            }
            cairo_set_source_rgb(cr, 0.95, 0.95, 0.9);
            std::string label = e.name;
            // Long names keep their last 21 characters after "...", making 24 in all, since the
            // end of a path is usually the part that tells entries apart.
            if (label.size() > 24)
                label = "..." + label.substr(label.size() - 21);
            cairo_move_to(cr, cx + 6, cy + kThumb + 15);
            cairo_show_text(cr, label.c_str());
        }
    });
    return WritePng(sheet.s, file);
}

}  // namespace art
