#include "Tarnwell/Core/Render/ImageSource.h"

namespace render {

namespace {
const WString kTextureExtensions[kTextureExtensionCount] = {u"", u".dds", u".jpg", u".gif", u".png", u".tga"};
}  // namespace

const WString* TextureExtensions() {
    return kTextureExtensions;
}

}  // namespace render
