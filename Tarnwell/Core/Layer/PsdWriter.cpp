#include "Tarnwell/Core/Layer/PsdWriter.h"

#include <cstring>
#include <string>

namespace layer {

namespace {

void Put8(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
void PutBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// One channel plane of the layer: compression word, then raw rows or row counts and PackBits rows.
std::vector<uint8_t> EncodeChannel(const PsdLayer& layer, int shift, bool rle) {
    std::vector<uint8_t> out;
    const size_t w = static_cast<size_t>(layer.width);
    const size_t h = static_cast<size_t>(layer.height);
    if (layer.kind != PsdLayer::Kind::Image || layer.pixels.size() != w * h || w == 0 || h == 0) {
        Put16(out, 0);
        return out;
    }
    std::vector<uint8_t> row(w);
    auto fill = [&](size_t y) {
        for (size_t x = 0; x < w; ++x)
            row[x] = static_cast<uint8_t>(layer.pixels[y * w + x] >> shift);
    };
    Put16(out, rle ? 1 : 0);
    if (!rle) {
        for (size_t y = 0; y < h; ++y) {
            fill(y);
            PutBytes(out, row);
        }
        return out;
    }
    std::vector<std::vector<uint8_t>> rows(h);
    for (size_t y = 0; y < h; ++y) {
        fill(y);
        PackBits(row.data(), w, rows[y]);
        Put16(out, static_cast<uint32_t>(rows[y].size()));
    }
    for (const auto& r : rows)
        PutBytes(out, r);
    return out;
}

void PutBlock(std::vector<uint8_t>& out, const char* key, const std::vector<uint8_t>& data) {
    PutTag(out, "8BIM");
    PutTag(out, key);
    std::vector<uint8_t> padded = data;
    while (padded.size() % 4)
        padded.push_back(0);
    Put32(out, static_cast<uint32_t>(padded.size()));
    PutBytes(out, padded);
}

}  // namespace

void PackBits(const uint8_t* src, size_t count, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && src[i + run] == src[i])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(static_cast<int8_t>(1 - static_cast<int>(run))));
            out.push_back(src[i]);
            i += run;
            continue;
        }
        size_t start = i;
        size_t literal = 0;
        while (i < count && literal < 128) {
            if (i + 1 < count && src[i + 1] == src[i])
                break;
            ++i;
            ++literal;
        }
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), src + start, src + start + literal);
    }
}

std::vector<uint8_t> WritePsd(const PsdDocument& doc, bool rle) {
    std::vector<uint8_t> out;
    PutTag(out, "8BPS");
    Put16(out, 1);
    out.insert(out.end(), 6, 0);
    Put16(out, 4);
    Put32(out, static_cast<uint32_t>(doc.height));
    Put32(out, static_cast<uint32_t>(doc.width));
    Put16(out, 8);
    Put16(out, 3);
    Put32(out, 0);  // colour mode data
    Put32(out, 0);  // image resources

    std::vector<uint8_t> info;
    Put16(info, static_cast<uint32_t>(doc.layers.size()));
    std::vector<uint8_t> channelData;
    static const int kIds[4] = {-1, 0, 1, 2};
    static const int kShifts[4] = {24, 16, 8, 0};
    for (const PsdLayer& layer : doc.layers) {
        const bool image = layer.kind == PsdLayer::Kind::Image;
        Put32(info, static_cast<uint32_t>(image ? layer.top : 0));
        Put32(info, static_cast<uint32_t>(image ? layer.left : 0));
        Put32(info, static_cast<uint32_t>(image ? layer.top + layer.height : 0));
        Put32(info, static_cast<uint32_t>(image ? layer.left + layer.width : 0));
        Put16(info, 4);
        for (int c = 0; c < 4; ++c) {
            std::vector<uint8_t> channel = EncodeChannel(layer, kShifts[c], rle);
            Put16(info, static_cast<uint32_t>(kIds[c]) & 0xFFFF);
            Put32(info, static_cast<uint32_t>(channel.size()));
            PutBytes(channelData, channel);
        }
        PutTag(info, "8BIM");
        PutTag(info, "norm");
        Put8(info, static_cast<uint32_t>(layer.opacity));
        Put8(info, 0);
        Put8(info, (layer.hidden ? 2u : 0u) | 8u);
        Put8(info, 0);

        std::vector<uint8_t> extra;
        Put32(extra, 0);  // no layer mask
        Put32(extra, 0);  // no blending ranges
        std::string name =
            layer.kind == PsdLayer::Kind::GroupEnd ? "</Layer group>" : base::ToUtf8(layer.name);
        if (name.size() > 255)
            name.resize(255);
        Put8(extra, static_cast<uint32_t>(name.size()));
        extra.insert(extra.end(), name.begin(), name.end());
        while ((extra.size() - 8) % 4)
            extra.push_back(0);  // the name is padded to 4 bytes

        std::vector<uint8_t> unicode;
        const base::WString wide = layer.kind == PsdLayer::Kind::GroupEnd ? u"</Layer group>" : layer.name;
        Put32(unicode, static_cast<uint32_t>(wide.size()));
        for (char16_t ch : wide)
            Put16(unicode, ch);
        PutBlock(extra, "luni", unicode);
        if (layer.kind != PsdLayer::Kind::Image) {
            std::vector<uint8_t> section;
            Put32(section, layer.kind == PsdLayer::Kind::GroupStart ? 1 : 3);
            PutBlock(extra, "lsct", section);
        }
        Put32(info, static_cast<uint32_t>(extra.size()));
        PutBytes(info, extra);
    }
    PutBytes(info, channelData);
    if (info.size() % 2)
        info.push_back(0);

    Put32(out, static_cast<uint32_t>(info.size() + 8));  // layer and mask section
    Put32(out, static_cast<uint32_t>(info.size()));      // layer info
    PutBytes(out, info);
    Put32(out, 0);  // global layer mask

    // The merged image: every pixel transparent white, PackBits rows of all four channels.
    const size_t w = static_cast<size_t>(doc.width);
    const size_t h = static_cast<size_t>(doc.height);
    std::vector<uint8_t> row(w, 255);
    std::vector<uint8_t> packedWhite, packedClear;
    PackBits(row.data(), w, packedWhite);
    std::fill(row.begin(), row.end(), 0);
    PackBits(row.data(), w, packedClear);
    Put16(out, 1);
    for (int c = 0; c < 4; ++c)
        for (size_t y = 0; y < h; ++y)
            Put16(out, static_cast<uint32_t>((c < 3 ? packedWhite : packedClear).size()));
    for (int c = 0; c < 4; ++c)
        for (size_t y = 0; y < h; ++y)
            PutBytes(out, c < 3 ? packedWhite : packedClear);
    return out;
}

}  // namespace layer
