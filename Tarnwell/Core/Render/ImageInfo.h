#pragma once

#include "Tarnwell/Core/Base/WString.h"

namespace render {

// A sub-rectangle of a texture in normalised units, origin at the texture's top-left corner.
struct TexRect {
    float u = 0.0f;
    float v = 0.0f;
    float w = 1.0f;
    float h = 1.0f;
};

// Position and size of an image in screen units.
struct ImageRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The description of one image: a plain image file, an entry of a layout, or a rectangle of an atlas.
struct ImageInfo {
    base::WString name;       // file name or entry name, as its container names it
    int opacity = 255;        // 0..255
    int index = 0;            // position of the entry in its layout
    bool hasImage = true;     // false for invisible boxes and centre points of a layout
    bool isRaw = false;       // the container delivers 32-bit ARGB words, row by row from the top
    bool isAtlas = false;     // the image is atlasRect of the texture named atlasPath
    base::WString atlasPath;  // resource name of the atlas texture
    TexRect atlasRect;
    float contentScale = 1.0f;  // the factor the rectangle was multiplied by
    ImageRect rect;             // already multiplied by contentScale
};

}  // namespace render
