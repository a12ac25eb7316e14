#include "Tarnwell/Core/Layer/ImageContainer.h"

namespace layer {

namespace {
float gLayoutScale = 1.0f;
float gContentScale = 1.0f;
}  // namespace

float GetLayoutScale() {
    return gLayoutScale;
}
void SetLayoutScale(float scale) {
    gLayoutScale = scale;
}
float GetContentScale() {
    return gContentScale;
}
void SetContentScale(float scale) {
    gContentScale = scale;
}
ImageContainer::ImageContainer(const WString& path, file::Container* parent) : mPath(path), mParent(parent) {}

ImageContainer::~ImageContainer() = default;

std::unique_ptr<file::FileInfo> ImageContainer::GetFileInfo(const WString& name, const WString* extensions,
                                                            int count, int* outIndex) {
    std::unique_ptr<ImageFileInfo> image = OpenImage(name, extensions, count, outIndex);
    if (!image)
        return nullptr;
    return std::make_unique<file::FileInfo>(static_cast<const file::FileInfo&>(*image));
}

WString ImageContainer::GetPath() const {
    WString prefix = mParent ? mParent->GetRootPath() : WString();
    return prefix + mPath + u"/";
}

const render::ImageInfo* ImageContainer::FindEntry(const WString& name) const {
    auto it = mMap.find(name);
    return it == mMap.end() ? nullptr : &mList[it->second];
}

const render::ImageInfo* ImageContainer::EntryAt(size_t index) const {
    return index < mList.size() ? &mList[index] : nullptr;
}

WString ImageContainer::NormalizeListFolder(const WString& folder) {
    WString f = folder;
    for (auto& c : f) {
        if (c == u'\\')
            c = u'/';
    }
    while (!f.empty() && f.back() == u'/')
        f.pop_back();
    if (!f.empty())
        f.push_back(u'/');
    return base::ToLowerAscii(f);
}

TWResultEnum ImageContainer::ListEntries(const WString& folder, bool recursive, std::vector<WString>& out,
                                         bool strip) const {
    const WString f = NormalizeListFolder(folder);
    for (const render::ImageInfo& info : mList) {
        const WString& name = info.name;
        if (name.compare(0, f.size(), f) != 0 || name.size() < f.size())
            continue;
        if (!recursive && name.find(u'/', f.size()) != WString::npos)
            continue;
        out.push_back(strip ? name.substr(f.size()) : name);
    }
    return TW_OK;
}

TWResultEnum ImageContainer::ListSubfolders(const WString& folder, std::vector<WString>& out) const {
    const WString f = NormalizeListFolder(folder);
    WString last;
    bool any = false;
    for (const auto& [name, index] : mMap) {
        if (name.size() < f.size() || name.compare(0, f.size(), f) != 0)
            continue;
        size_t slash = name.find(u'/', f.size());
        if (slash == WString::npos)
            continue;
        WString sub = name.substr(f.size(), slash - f.size());
        if (any && sub == last)
            continue;
        out.push_back(sub);
        last = sub;
        any = true;
    }
    return TW_OK;
}

bool ImageContainer::HasEntry(const WString& name) const {
    return mMap.count(base::ToLowerAscii(name)) != 0;
}

bool ImageContainer::ImageFileExists(const WString& name) {
    if (!mParent)
        return false;
    return mParent->FileExists(mPath + u"/" + name, TextureExtensions(), kTextureExtensionCount, nullptr);
}

bool ImageContainer::HasSubfolder(const WString& folder) const {
    const WString f = NormalizeListFolder(folder);
    for (const render::ImageInfo& info : mList) {
        const WString& name = info.name;
        if (name.size() >= f.size() && name.compare(0, f.size(), f) == 0 &&
            name.find(u'/', f.size()) != WString::npos)
            return true;
    }
    return false;
}

bool HasPicture(ImageContainer& layout, const render::ImageInfo& entry) {
    return entry.hasImage && (entry.isRaw || entry.isAtlas || layout.ImageFileExists(entry.name));
}

void ImageContainer::AddEntry(render::ImageInfo info) {
    // A repeated name keeps its first place in the map; the list holds every entry.
    mMap.emplace(info.name, mList.size());
    mList.push_back(std::move(info));
}

}  // namespace layer
