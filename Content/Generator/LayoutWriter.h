#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Collects the entries of one layout and writes it: a layers.xml folder whose small pictures share atlas
// pages, or a PSD file with nested groups; plus a contact sheet for review.
namespace art {

using DrawFn = std::function<void(cairo_t*)>;

struct Surface {
    cairo_surface_t* s = nullptr;
    Surface() = default;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    Surface(Surface&& o) noexcept : s(o.s) { o.s = nullptr; }
    Surface& operator=(Surface&& o) noexcept {
        std::swap(s, o.s);
        return *this;
    }
    ~Surface() {
        if (s)
            cairo_surface_destroy(s);
    }
    int Width() const { return s ? cairo_image_surface_get_width(s) : 0; }
    int Height() const { return s ? cairo_image_surface_get_height(s) : 0; }
};

// One entry: a picture placed at (x, y) of the layout, or a rectangle without a picture (text fields, slots,
// anchors of a PSD).
struct Entry {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int opacity = 255;
    Surface image;         // null: no picture
    bool ownFile = false;  // written as its own PNG instead of an atlas rectangle
};

// Draws `fn` on a transparent w x h canvas.
Surface Render(int w, int h, const DrawFn& fn);
// The smallest rectangle holding every pixel with alpha; false when the canvas is empty.
bool OpaqueBounds(const Surface& s, int& x, int& y, int& w, int& h);

class LayoutWriter {
public:
    explicit LayoutWriter(std::string path) : mPath(std::move(path)) {}

    const std::string& Path() const { return mPath; }
    std::vector<Entry>& Entries() { return mEntries; }

    // A picture drawn on a box of w x h at (ox, oy) of the layout and trimmed to its visible pixels (the
    // entry's rectangle moves accordingly); an empty picture becomes a transparent 1 x 1 entry at the box
    // centre, so that every frame exists.
    Entry& AddDrawn(const std::string& name, int ox, int oy, int w, int h, const DrawFn& fn);
    // An untrimmed picture (backgrounds), optionally in its own file.
    Entry& AddFull(const std::string& name, int ox, int oy, int w, int h, const DrawFn& fn, bool ownFile);
    // A rectangle without a picture.
    Entry& AddBox(const std::string& name, int x, int y, int w, int h);
    // A 1 x 1 transparent picture marking a point (anchors that the battle reads as rectangles).
    Entry& AddPoint(const std::string& name, int x, int y);

    // Writes <outRoot>/<path>/layers.xml with its atlas pages and own files.
    bool WriteFolder(const std::string& outRoot) const;
    // Writes <outRoot>/<path>.psd; entry names become nested groups.
    bool WritePsd(const std::string& outRoot, int canvasW, int canvasH) const;
    // Writes a review picture of every entry with its name into `file`.
    bool WriteContactSheet(const std::string& file) const;

private:
    std::string mPath;
    std::vector<Entry> mEntries;
};

// Creates the folders of a file path.
bool MakeParentFolders(const std::string& file);
bool WriteTextFile(const std::string& file, const std::string& text);
bool WritePng(cairo_surface_t* s, const std::string& file);

}  // namespace art
