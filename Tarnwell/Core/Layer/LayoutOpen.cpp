/*
 * Splits a path through the file manager into a container and an inner path, then opens the layout
 * there.
 */
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"

namespace layer {

std::unique_ptr<ImageContainer> OpenLayout(const WString& path) {
    WString inner;
    file::Container& container = file::FileManager::Instance().Route(path, inner);
    return OpenLayoutIn(container, inner);
}

}  // namespace layer
