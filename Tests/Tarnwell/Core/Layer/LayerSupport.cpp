/*
 * Implements the in-memory container and the PSD layer builders that the layer tests use to feed
 * readers without touching disk. MemoryContainer answers lookups from its map of paths to bytes
 * and hands out read-only streams, each over its own copy of the stored string. The builders
 * return PsdLayer values ready to push into a PsdDocument.
 */
#include "LayerSupport.h"

#include <algorithm>
#include <cstring>

namespace layertest {

namespace {

class StringStream : public base::Stream {
public:
    explicit StringStream(std::string data) : mData(std::move(data)) {}
    bool IsEnd() const override { return mPos >= mData.size(); }
    uint64_t GetSize() const override { return mData.size(); }
    // Returns fewer bytes than asked near the end and 0 once mPos reaches the size; e.g. asking
    // for 20 from a 16-byte stream yields 16.
    size_t Read(void* buffer, size_t count) override {
        size_t n = std::min(count, mData.size() - mPos);
        std::memcpy(buffer, mData.data() + mPos, n);
        mPos += n;
        return n;
    }
    // Writes are refused and nothing is stored.
    size_t Write(const void*, size_t) override { return 0; }
    // The position is clamped into [0, size], so a seek past either end lands on that end.
    int64_t Seek(int64_t offset, int) override {
        mPos = static_cast<size_t>(std::clamp<int64_t>(offset, 0, static_cast<int64_t>(mData.size())));
        return static_cast<int64_t>(mPos);
    }

private:
    std::string mData;
    size_t mPos = 0;
};

}  // namespace

std::unique_ptr<file::FileInfo> MemoryContainer::GetFileInfo(const WString& path, const WString* extensions,
                                                             int count, int* outIndex) {
    int index = 0;
    if (!DoFileExists(path, extensions, count, &index))
        return nullptr;
    if (outIndex)
        *outIndex = index;
    auto info = std::make_unique<file::FileInfo>();
    info->name = path;
    // The reported path carries the matched extension while name keeps the bare path; mRoot is not
    // added to either.
    info->path = extensions ? path + extensions[index] : path;
    info->container = this;
    return info;
}

std::unique_ptr<base::Stream> MemoryContainer::OpenStream(const WString& path) {
    auto it = mFiles.find(path);
    if (it == mFiles.end())
        return nullptr;
    return std::make_unique<StringStream>(it->second);
}

// With no extension list only the exact path counts; otherwise extensions are tried in order, the
// first hit wins and outIndex is set only then.
bool MemoryContainer::DoFileExists(const WString& path, const WString* extensions, int count, int* outIndex) {
    if (!extensions)
        return mFiles.count(path) != 0;
    for (int i = 0; i < count; ++i) {
        if (mFiles.count(path + extensions[i])) {
            if (outIndex)
                *outIndex = i;
            return true;
        }
    }
    return false;
}

bool MemoryContainer::DoFolderExists(const WString& path) {
    // A folder exists when any stored path starts with path + "/"; e.g. ui/menu/other.png makes
    // ui/menu a folder but not ui/none.
    const WString prefix = path + u"/";
    for (const auto& [name, bytes] : mFiles) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

layer::PsdLayer SolidLayer(const WString& name, int left, int top, int width, int height, uint32_t argb,
                           int opacity) {
    layer::PsdLayer l;
    l.name = name;
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.opacity = opacity;
    // Every pixel gets the same ARGB word; the size_t product keeps width * height from
    // overflowing int.
    l.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    return l;
}

// Group markers carry no pixels or geometry, only their kind and, for a start, the group's name.
layer::PsdLayer GroupStart(const WString& name) {
    layer::PsdLayer l;
    l.kind = layer::PsdLayer::Kind::GroupStart;
    l.name = name;
    return l;
}

layer::PsdLayer GroupEnd() {
    layer::PsdLayer l;
    l.kind = layer::PsdLayer::Kind::GroupEnd;
    return l;
}

}  // namespace layertest
