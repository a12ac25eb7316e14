#pragma once

#include <memory>

class HUDWindow;
class ModalStack;
namespace layer {
class Layer;
}

// What the screen flow needs of the root frame it runs in: its modals, the overlay slot (the level's name),
// the pointer's last position and the layer the tutorial's hints join.
class RootWindow {
public:
    virtual ~RootWindow() = default;

    virtual ModalStack& Modals() = 0;
    virtual void SetOverlay(std::unique_ptr<HUDWindow> overlay) = 0;
    virtual int PointerX() const = 0;
    virtual int PointerY() const = 0;
    virtual layer::Layer* HintLayer() = 0;
};
