/*
 * Opens a layout at a path of a container by trying, in order, a folder read as a PsdFolder, the
 * path with ".psd" appended, then the path itself as a PSD file; null when none exists.
 */
#include "Tarnwell/Core/Layer/PsdFile.h"
#include "Tarnwell/Core/Layer/PsdFolder.h"

namespace layer {

std::unique_ptr<ImageContainer> OpenLayoutIn(file::Container& container, const WString& path) {
    if (container.FolderExists(path))
        return std::make_unique<PsdFolder>(path, &container);
    const WString psd = path + u".psd";
    if (container.FileExists(psd))
        return PsdFile::Open(path, psd, &container);
    if (container.FileExists(path))
        return PsdFile::Open(path, path, &container);
    return nullptr;
}

}  // namespace layer
