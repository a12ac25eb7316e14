/*
 * Builds a layout container from a folder's layers.xml. The constructor reads the file through the
 * parent container under a size cap, and ReadLayersXml turns each Layer element into an entry.
 * Position and size are scaled first by the layout scale to whole numbers, then by the content
 * scale in float. Stream requests are forwarded to the parent under the folder's path. OpenImage
 * resolves the image file's extension for entries stored as files, while atlas entries point at a
 * texture rectangle instead.
 */
#include "Tarnwell/Core/Layer/PsdFolder.h"

#include <tinyxml2.h>

#include <string>

#include "Tarnwell/Core/Base/Log.h"

namespace layer {

namespace {

// layers.xml files are small; anything larger than this is damaged.
constexpr size_t kMaxLayersXml = 32u << 20;

// Appends 64 KiB chunks until Read returns 0; returns false as soon as the text would pass the
// cap, with what was read so far left in out.
bool ReadBounded(base::Stream& stream, std::string& out) {
    char buffer[65536];
    for (;;) {
        size_t n = stream.Read(buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (out.size() + n > kMaxLayersXml)
            return false;
        out.append(buffer, n);
    }
}

// QueryIntAttribute leaves v unchanged when the attribute is missing or not an integer, so the
// fallback stands.
int IntAttribute(const tinyxml2::XMLElement* e, const char* name, int fallback) {
    int v = fallback;
    e->QueryIntAttribute(name, &v);
    return v;
}

// A missing or non-numeric attribute reads as 0.
float FloatAttribute(const tinyxml2::XMLElement* e, const char* name) {
    float v = 0.0f;
    e->QueryFloatAttribute(name, &v);
    return v;
}

// Computed in double and clamped to ±2,000,000,000 so the conversion stays in int range; otherwise
// truncated toward zero, e.g. 101 at 0.5 gives 50.
int ScaleToInt(int v, float scale) {
    double scaled = static_cast<double>(v) * scale;
    if (scaled > 2e9)
        return 2000000000;
    if (scaled < -2e9)
        return -2000000000;
    return static_cast<int>(scaled);
}

}  // namespace

// A null parent, an unreadable file or bad XML leaves the container with no entries; failures are
// only logged.
PsdFolder::PsdFolder(const WString& path, file::Container* parent) : ImageContainer(path, parent) {
    if (!parent)
        return;
    const WString file = mPath + u"/layers.xml";
    std::unique_ptr<base::Stream> stream = parent->OpenStream(file);
    if (!stream) {
        TW_LOG_ERROR(u"Layout '%s': cannot open layers.xml\n", mPath);
        return;
    }
    std::string text;
    if (!ReadBounded(*stream, text)) {
        TW_LOG_ERROR(u"Layout '%s': layers.xml is too large\n", mPath);
        return;
    }
    ReadLayersXml(text);
}

bool PsdFolder::ReadLayersXml(std::string_view xml) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        TW_LOG_ERROR(u"Layout '%s': layers.xml does not parse: %s\n", mPath, doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Layers");
    if (!root) {
        TW_LOG_ERROR(u"Layout '%s': layers.xml has no Layers element\n", mPath);
        return false;
    }
    const float layoutScale = GetLayoutScale();
    const float contentScale = GetContentScale();
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Layer"); e;
         e = e->NextSiblingElement("Layer")) {
        const char* name = e->Attribute("name");
        // A Layer without a name ends the loop, so later elements are not read.
        if (!name)
            break;
        render::ImageInfo info;
        info.name = base::FromUtf8(name);
        // E.g. x 101 at layout scale 0.5 and content scale 2 becomes 50, then 100.0.
        const int x = ScaleToInt(IntAttribute(e, "x", 0), layoutScale);
        const int y = ScaleToInt(IntAttribute(e, "y", 0), layoutScale);
        const int width = ScaleToInt(IntAttribute(e, "width", 0), layoutScale);
        const int height = ScaleToInt(IntAttribute(e, "height", 0), layoutScale);
        // Opacity defaults to 255 when absent.
        info.opacity = IntAttribute(e, "opacity", 255);
        info.index = IntAttribute(e, "ind", 0);
        info.hasImage = true;
        info.isRaw = false;
        info.contentScale = contentScale;
        info.rect = {x * contentScale, y * contentScale, width * contentScale, height * contentScale};
        if (const char* atlas = e->Attribute("atlas")) {
            // E.g. tv1 0.2 and tv2 0.5 give a top of 0.5 and a height of 0.3.
            const float tu1 = FloatAttribute(e, "tu1");
            const float tv1 = FloatAttribute(e, "tv1");
            const float tu2 = FloatAttribute(e, "tu2");
            const float tv2 = FloatAttribute(e, "tv2");
            info.isAtlas = true;
            info.atlasPath = GetPath() + base::FromUtf8(atlas);
            // The file counts v from the bottom of the atlas, the stored rectangle from the top.
            info.atlasRect = {tu1, 1.0f - tv2, tu2 - tu1, tv2 - tv1};
        }
        AddEntry(std::move(info));
    }
    return true;
}

std::unique_ptr<base::Stream> PsdFolder::OpenStream(const WString& name) {
    // Names resolve inside the folder, e.g. "bg" under "ui/menu" opens "ui/menu/bg".
    return mParent ? mParent->OpenStream(mPath + u"/" + name) : nullptr;
}

std::unique_ptr<base::StreamCreator> PsdFolder::CreateStreamCreator(const WString& name) {
    return mParent ? mParent->CreateStreamCreator(mPath + u"/" + name) : nullptr;
}

std::unique_ptr<ImageFileInfo> PsdFolder::OpenImage(const WString& name, const WString* extensions, int count,
                                                    int* outIndex) {
    const render::ImageInfo* entry = FindEntry(name);
    if (!entry)
        return nullptr;
    auto result = std::make_unique<ImageFileInfo>();
    result->name = name;
    result->path = mPath + u"/" + name;
    result->container = mParent;
    result->inPack = false;
    result->info = *entry;
    // Only non-atlas entries with an extension list are checked; FileExists sets index to the
    // matching extension, which is then appended to the path.
    if (!entry->isAtlas && extensions && count > 0) {
        int index = 0;
        // No parent or no matching file gives null. Atlas entries and empty lists skip this and
        // leave outIndex untouched.
        if (!mParent || !mParent->FileExists(result->path, extensions, count, &index))
            return nullptr;
        result->path += extensions[index];
        if (outIndex)
            *outIndex = index;
    }
    return result;
}

}  // namespace layer
