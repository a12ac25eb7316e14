/*
 * Turns one PSD file into an image container. Open reads the whole file from the parent container,
 * rejects it above the size cap and hands the bytes to ReadPsd. The constructor then walks the
 * decoded records from the last one back, tracking open groups as folders, and adds one entry per
 * image layer whose index points back at its record. LayerOf maps an entry name back to that
 * record, and OpenStream serves the record's decoded pixels through PixelStream. OpenImage answers
 * the entry with this container as its owner, so later stream requests for it come back here.
 */
#include "Tarnwell/Core/Layer/PsdFile.h"

#include <algorithm>
#include <cstring>

#include "Tarnwell/Core/Base/Log.h"

namespace layer {

namespace {

// PSD files bigger than this are not layouts.
constexpr uint64_t kMaxPsdBytes = 512ull << 20;

// A read-only stream over the ARGB words of one layer, as little-endian bytes.
class PixelStream : public base::Stream {
public:
    explicit PixelStream(const std::vector<uint32_t>& pixels) : mPixels(pixels) {}
    bool IsEnd() const override { return mPos >= GetSize(); }
    uint64_t GetSize() const override { return mPixels.size() * 4ull; }
    size_t Read(void* buffer, size_t count) override {
        uint8_t* out = static_cast<uint8_t*>(buffer);
        // Reads at most what is left; a position at or past the end yields 0 bytes.
        size_t n = static_cast<size_t>(std::min<uint64_t>(count, GetSize() - std::min(mPos, GetSize())));
        for (size_t i = 0; i < n; ++i, ++mPos)
            out[i] = static_cast<uint8_t>(mPixels[mPos / 4] >> (8 * (mPos % 4)));
        return n;
    }
    size_t Write(const void*, size_t) override { return 0; }
    // Origin 0 is the start, 1 the current position and any other value the end; the target is
    // clamped to [0, size], so seeking before the start or past the end lands on the edge instead
    // of failing.
    int64_t Seek(int64_t offset, int origin) override {
        int64_t base = origin == 0   ? 0
                       : origin == 1 ? static_cast<int64_t>(mPos)
                                     : static_cast<int64_t>(GetSize());
        int64_t target = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(GetSize()));
        mPos = static_cast<uint64_t>(target);
        return target;
    }

private:
    const std::vector<uint32_t>& mPixels;
    uint64_t mPos = 0;
};

}  // namespace

render::ImageInfo MakePsdLayerInfo(const PsdLayer& layer, const WString& entryName, int index,
                                   float contentScale) {
    render::ImageInfo info;
    info.name = entryName;
    info.index = index;
    info.opacity = layer.opacity;
    info.isRaw = true;
    info.isAtlas = false;
    float x = static_cast<float>(layer.left);
    float y = static_cast<float>(layer.top);
    float w = static_cast<float>(layer.width);
    float h = static_cast<float>(layer.height);
    // "|box" keeps the layer's rectangle but marks it as having no image.
    if (entryName.find(u"|box") != WString::npos) {
        info.hasImage = false;
    } else if (entryName.find(u"|center") != WString::npos) {
        // "|center" collapses to the centre point with integer halving, e.g. left 10 and width 21
        // give x 20, and zero size.
        x = static_cast<float>(layer.left + layer.width / 2);
        y = static_cast<float>(layer.top + layer.height / 2);
        w = h = 0.0f;
        info.hasImage = false;
    } else {
        info.hasImage = true;
    }
    info.contentScale = contentScale;
    // Scale applies last to all four values, e.g. (20, 30, 0, 0) at scale 2 becomes (40, 60, 0,
    // 0).
    info.rect = {x * contentScale, y * contentScale, w * contentScale, h * contentScale};
    return info;
}

std::unique_ptr<PsdFile> PsdFile::Open(const WString& path, const WString& filePath,
                                       file::Container* parent) {
    if (!parent)
        return nullptr;
    std::unique_ptr<base::Stream> stream = parent->OpenStream(filePath);
    if (!stream) {
        TW_LOG_ERROR(u"PSD '%s': cannot open the file\n", filePath);
        return nullptr;
    }
    const uint64_t size = stream->GetSize();
    // The whole file goes into one buffer, so the cap is checked before allocating it.
    if (size > kMaxPsdBytes) {
        TW_LOG_ERROR(u"PSD '%s': file too large (%d MB)\n", filePath, static_cast<uint32_t>(size >> 20));
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read rejects the file rather than decoding part of it.
    if (stream->Read(bytes.data(), bytes.size()) != bytes.size()) {
        TW_LOG_ERROR(u"PSD '%s': short read\n", filePath);
        return nullptr;
    }
    PsdDocument doc;
    std::string error;
    if (!ReadPsd(bytes.data(), bytes.size(), doc, error)) {
        TW_LOG_ERROR(u"PSD '%s': %s\n", filePath, error);
        return nullptr;
    }
    return std::make_unique<PsdFile>(path, parent, std::move(doc));
}

PsdFile::PsdFile(const WString& path, file::Container* parent, PsdDocument doc)
    : ImageContainer(path, parent), mDoc(std::move(doc)) {
    const float scale = GetContentScale();
    std::vector<WString> folders;
    WString prefix;
    // From the topmost record down: a group start opens a folder, a divider closes it.
    for (size_t i = mDoc.layers.size(); i-- > 0;) {
        const PsdLayer& layer = mDoc.layers[i];
        if (layer.kind != PsdLayer::Kind::Image) {
            if (layer.kind == PsdLayer::Kind::GroupStart)
                folders.push_back(layer.name);
            else if (!folders.empty())
                folders.pop_back();
            prefix.clear();
            for (const WString& f : folders)
                prefix += f + u"/";
            continue;
        }
        // The index is the record's position, which LayerOf later uses to reach the pixels.
        AddEntry(MakePsdLayerInfo(layer, prefix + layer.name, static_cast<int>(i), scale));
    }
}

const PsdLayer* PsdFile::LayerOf(const WString& name) const {
    const render::ImageInfo* info = FindEntry(name);
    // Null for an unknown name or an index outside the record list.
    if (!info || info->index < 0 || static_cast<size_t>(info->index) >= mDoc.layers.size())
        return nullptr;
    return &mDoc.layers[static_cast<size_t>(info->index)];
}

std::unique_ptr<base::Stream> PsdFile::OpenStream(const WString& name) {
    const PsdLayer* layer = LayerOf(name);
    // Null for a name that has no entry.
    return layer ? std::make_unique<PixelStream>(layer->pixels) : nullptr;
}

std::unique_ptr<base::StreamCreator> PsdFile::CreateStreamCreator(const WString&) {
    return nullptr;  // the pixels are opened directly through OpenStream
}

std::unique_ptr<ImageFileInfo> PsdFile::OpenImage(const WString& name, const WString* extensions, int count,
                                                  int* outIndex) {
    const render::ImageInfo* entry = FindEntry(name);
    if (!entry)
        return nullptr;
    // The pixels are not a file: the match is the empty ending.
    if (outIndex) {
        *outIndex = 0;
        for (int i = 0; extensions && i < count; ++i) {
            if (extensions[i].empty()) {
                *outIndex = i;
                break;
            }
        }
    }
    auto result = std::make_unique<ImageFileInfo>();
    result->name = name;
    // Path equals name because entries here are reached by name through this container.
    result->path = name;
    // With this container as owner, opening the path goes through OpenStream above.
    result->container = this;
    result->inPack = false;
    result->info = *entry;
    return result;
}

}  // namespace layer
