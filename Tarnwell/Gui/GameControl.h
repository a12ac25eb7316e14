#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Layer/Layer.h"
#include "Tarnwell/Gui/GameControlHelper.h"

namespace gui {

// The visual root of a control: a layer that holds the control's images (an array it owns) and sits at
// the centre of them, with a builder of its own for the layers around them.
class GameControl : public layer::Layer, public GameControlHelper {
public:
    ~GameControl() override;

    // Loads a layout entry as image `index` and joins its rectangle (truncated to integers) into the union
    // of the images. An empty name leaves the slot empty.
    [[nodiscard]] TWResultEnum LoadControlImage(int index, const WString& name,
                                                layer::ImageLayer** out = nullptr);
    // Moves the control to the centre of its images and hangs them under it, keeping their places on the
    // screen.
    void CenterOnImages();

    // Image `index`, or null when the slot is empty.
    layer::Layer* ImageAt(int index) const;
    int ImageCount() const { return static_cast<int>(mImages.size()); }
    bool HasRect() const { return mRectValid; }
    // The union of the images' rectangles: x, y, width, height.
    const int* Rect() const { return mRect; }

protected:
    explicit GameControl(int imageCount);
    // Puts a layer into an image slot and joins its rectangle into the union.
    void SetImage(int index, std::unique_ptr<layer::Layer> image, const render::ImageRect& rect);

private:
    void JoinRect(const render::ImageRect& rect);

    int mRect[4] = {0, 0, 0, 0};
    bool mRectValid = false;
    std::vector<std::unique_ptr<layer::Layer>> mImages;
};

}  // namespace gui
