#pragma once

#include <cstdint>

namespace input {

struct Point {
    float x = 0, y = 0;
};

// Mouse buttons: 1 left, 3 right. Key codes: the classic SDL 1.2 key symbol numbers (Keys.h).
// Receives the input events in virtual coordinates.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void MouseDown(const Point&, int /*button*/) {}
    virtual void MouseUp(const Point&, int /*button*/) {}
    virtual void DoubleClick(const Point&, int /*button*/) {}
    virtual void MouseMove(const Point&) {}
    virtual void MouseDrag(const Point&) {}
    virtual void MouseWheel(const Point&, int /*delta*/) {}
    virtual void MouseLeave(const Point&) {}
    virtual void KeyDown(int /*key*/) {}
    virtual void KeyUp(int /*key*/) {}
    virtual void Char(char16_t /*character*/) {}
    virtual void TouchBegin(const Point&) {}
    virtual void TouchMove(const Point&) {}
    virtual void TouchEnd(const Point&) {}
    virtual void TouchCancel(const Point&) {}
};

// Converts window pixels to virtual units.
class CoordConverter {
public:
    virtual ~CoordConverter() = default;
    virtual Point Convert(const Point& window) const = 0;
    // Turns a point for a device orientation: 1 gives (width − y, x), 3 gives (y, height − x).
    virtual Point Rotate(const Point& p, int orientation, float windowWidth, float windowHeight) const {
        if (orientation == 1)
            return {windowWidth - p.y, p.x};
        if (orientation == 3)
            return {p.y, windowHeight - p.x};
        return p;
    }
};

}  // namespace input
