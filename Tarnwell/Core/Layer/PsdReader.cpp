/*
 * Decodes 8-bit RGB PSD files into layer records with ARGB pixels. ReadPsd checks the header,
 * skips colour mode data and image resources, then reads every layer record with its channel list
 * and extra data. It then decodes the channel data that follows the records, in the same record
 * order, writing each colour or alpha channel into one byte plane of the layer's words. All reads
 * go through Cursor, whose cleared flag stays cleared once a read overruns, so a run of reads can
 * be checked once. Sizes, counts and the total pixel budget are checked before each allocation.
 */
#include "Tarnwell/Core/Layer/PsdReader.h"

#include <cstring>

namespace layer {

namespace {

// Bounds-checked big-endian reading over a byte range. Any read past the end clears `ok` and yields 0.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // Once false it stays false: every later read returns 0 and Left reports 0, which ends loops
    // that test Left.
    bool ok = true;

    size_t Pos() const { return mPos; }
    size_t Left() const { return ok ? mSize - mPos : 0; }
    const uint8_t* Here() const { return mData + mPos; }

    // Comparing against mSize - mPos instead of adding to mPos keeps a huge n from wrapping.
    bool Skip(uint64_t n) {
        if (!ok || n > mSize - mPos)
            return ok = false;
        mPos += static_cast<size_t>(n);
        return true;
    }
    bool SeekTo(size_t pos) {
        if (!ok || pos > mSize)
            return ok = false;
        mPos = pos;
        return true;
    }
    uint32_t U8() { return static_cast<uint32_t>(Take(1)); }
    uint32_t U16() { return static_cast<uint32_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
    int32_t I16() { return static_cast<int16_t>(Take(2)); }
    int32_t I32() { return static_cast<int32_t>(Take(4)); }
    // Advances 4 bytes whether or not the tag matches; only a buffer under 4 bytes clears ok.
    bool Tag(const char* tag) {
        if (!ok || mSize - mPos < 4)
            return ok = false;
        bool same = std::memcmp(mData + mPos, tag, 4) == 0;
        mPos += 4;
        return same;
    }

private:
    // Bytes are assembled big-endian, e.g. 0x01 0x02 gives 0x0102; I16 then sign-extends through
    // int16_t, so 0xFFFF becomes -1.
    uint64_t Take(int n) {
        if (!ok || mSize - mPos < static_cast<size_t>(n)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | mData[mPos + i];
        mPos += n;
        return v;
    }

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// Id and byte length of one channel as listed in its record; the data itself follows all records.
struct ChannelRef {
    int id = 0;
    uint32_t length = 0;
};

struct Record {
    PsdLayer layer;
    std::vector<ChannelRef> channels;
};

void Fail(std::string& error, std::string message) {
    error = std::move(message);
}

// The extra data of a layer record: mask, blending ranges, the plain name and tagged blocks.
bool ReadExtra(Cursor& c, Record& rec, std::string& error) {
    // The extra data is parsed through a sub-cursor limited to its length, so nothing inside can
    // read past the record; the outer cursor is moved to its end afterwards however much was
    // understood.
    uint32_t extraLength = c.U32();
    if (!c.ok || extraLength > c.Left()) {
        Fail(error, "layer extra data runs past the end of the file");
        return false;
    }
    const size_t end = c.Pos() + extraLength;
    Cursor x(c.Here(), extraLength);
    // Each section is skipped by its own length; an overrun clears x.ok, which is checked after
    // the name.
    x.Skip(x.U32());  // layer mask
    x.Skip(x.U32());  // blending ranges
    uint32_t nameLength = x.U8();
    if (x.ok && nameLength <= x.Left()) {
        rec.layer.name =
            base::FromUtf8(std::string_view(reinterpret_cast<const char*>(x.Here()), nameLength));
    }
    // Skips the name and its padding so that length byte plus name fill a multiple of 4, minus the
    // byte already read: length 5 gives 8 - 1 = 7 bytes.
    x.Skip(((nameLength + 1 + 3) & ~3u) - 1);
    if (!x.ok) {
        Fail(error, "layer name or mask data runs past the layer record");
        return false;
    }
    // 12 bytes hold a signature, a key and a length. Tag advances even on a mismatch, so the
    // cursor steps back before trying the second signature; an unknown signature ends the loop and
    // the rest is ignored.
    while (x.Left() >= 12) {
        bool sig8BIM = x.Tag("8BIM");
        x.SeekTo(x.Pos() - 4);
        bool sig8B64 = x.Tag("8B64");
        if (!sig8BIM && !sig8B64)
            break;
        char key[4];
        std::memcpy(key, x.Here(), 4);
        x.Skip(4);
        uint32_t length = x.U32();
        if (!x.ok || length > x.Left()) {
            Fail(error, "tagged layer block runs past the layer record");
            return false;
        }
        Cursor block(x.Here(), length);
        if (std::memcmp(key, "luni", 4) == 0) {
            // A 32-bit count of UTF-16 units replaces the plain name; a count above half the block
            // is ignored, and trailing zero units are trimmed.
            uint32_t count = block.U32();
            if (block.ok && count <= block.Left() / 2) {
                base::WString name;
                for (uint32_t i = 0; i < count; ++i)
                    name.push_back(static_cast<char16_t>(block.U16()));
                while (!name.empty() && name.back() == 0)
                    name.pop_back();
                rec.layer.name = name;
            }
        } else if (std::memcmp(key, "lsct", 4) == 0 || std::memcmp(key, "lsdk", 4) == 0) {
            // Type 1 or 2 marks a group start and 3 a divider; any other type leaves the kind
            // unchanged.
            uint32_t type = block.U32();
            if (block.ok && (type == 1 || type == 2))
                rec.layer.kind = PsdLayer::Kind::GroupStart;
            if (block.ok && type == 3)
                rec.layer.kind = PsdLayer::Kind::GroupEnd;
        }
        // Skips the whole block by its declared length, whatever was read inside it.
        x.Skip(length);
    }
    return c.SeekTo(end);
}

// One channel of a layer into byte plane `plane` (0 B, 1 G, 2 R, 3 A) of the layer's ARGB words.
bool DecodeChannel(const uint8_t* data, size_t size, PsdLayer& layer, int plane, std::string& error) {
    Cursor c(data, size);
    // Two bytes select the compression: 0 raw rows, 1 PackBits rows.
    uint32_t compression = c.U16();
    if (!c.ok) {
        Fail(error, "channel data too short");
        return false;
    }
    const size_t w = static_cast<size_t>(layer.width);
    const size_t h = static_cast<size_t>(layer.height);
    std::vector<uint8_t> row(w);
    // Writes one row into the plane and keeps the other three bytes, e.g. plane 2 uses shift 16
    // and mask 0xFF00FFFF.
    auto put = [&](size_t y) {
        uint32_t shift = 8u * static_cast<uint32_t>(plane);
        uint32_t mask = ~(0xFFu << shift);
        uint32_t* dst = layer.pixels.data() + y * w;
        for (size_t x = 0; x < w; ++x)
            dst[x] = (dst[x] & mask) | (static_cast<uint32_t>(row[x]) << shift);
    };
    if (compression == 0) {
        // Dividing avoids overflowing w * h; w is non-zero because only layers of positive width
        // are decoded.
        if (c.Left() / w < h) {
            Fail(error, "raw channel data shorter than the layer");
            return false;
        }
        for (size_t y = 0; y < h; ++y) {
            std::memcpy(row.data(), c.Here(), w);
            c.Skip(w);
            put(y);
        }
        return true;
    }
    if (compression == 1) {
        // h two-byte row lengths precede the packed rows.
        if (c.Left() / 2 < h) {
            Fail(error, "PackBits row counts run past the channel");
            return false;
        }
        std::vector<uint32_t> counts(h);
        for (size_t y = 0; y < h; ++y)
            counts[y] = c.U16();
        for (size_t y = 0; y < h; ++y) {
            // Each row must lie within the channel and unpack to exactly w bytes.
            if (counts[y] > c.Left() || !UnpackBits(c.Here(), counts[y], row.data(), w)) {
                Fail(error, "PackBits data overruns its row or the channel");
                return false;
            }
            c.Skip(counts[y]);
            put(y);
        }
        return true;
    }
    Fail(error, "unsupported channel compression " + std::to_string(compression));
    return false;
}

}  // namespace

// Each header byte is read as signed: 0..127 copies the next n + 1 bytes, -127..-1 repeats the
// next byte 1 - n times (FD 07 gives four 07s), and -128 does nothing. False when input runs out
// or a run would overfill the output; unused input is allowed.
bool UnpackBits(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t count) {
    size_t in = 0;
    size_t out = 0;
    while (out < count) {
        if (in >= srcSize)
            return false;
        int n = static_cast<int8_t>(src[in++]);
        if (n >= 0) {
            size_t run = static_cast<size_t>(n) + 1;
            if (run > srcSize - in || run > count - out)
                return false;
            std::memcpy(dst + out, src + in, run);
            in += run;
            out += run;
        } else if (n != -128) {
            size_t run = static_cast<size_t>(1 - n);
            if (in >= srcSize || run > count - out)
                return false;
            std::memset(dst + out, src[in++], run);
            out += run;
        }
    }
    return true;
}

bool ReadPsd(const uint8_t* data, size_t size, PsdDocument& out, std::string& error) {
    // The document is reset first, so a failure leaves no partial layers.
    out = PsdDocument{};
    Cursor c(data, size);
    if (!c.Tag("8BPS")) {
        Fail(error, "not a PSD file (no 8BPS signature)");
        return false;
    }
    uint32_t version = c.U16();
    if (version == 2) {
        Fail(error, "large documents (PSB) are not supported");
        return false;
    }
    if (version != 1) {
        Fail(error, "unknown PSD version " + std::to_string(version));
        return false;
    }
    // Skips the 6 reserved header bytes.
    c.Skip(6);
    uint32_t channels = c.U16();
    uint32_t height = c.U32();
    uint32_t width = c.U32();
    uint32_t depth = c.U16();
    uint32_t mode = c.U16();
    if (!c.ok) {
        Fail(error, "file cut short in the header");
        return false;
    }
    if (channels < 1 || channels > 56 || width < 1 || height < 1 || width > PsdLimits::kMaxSide ||
        height > PsdLimits::kMaxSide) {
        Fail(error, "header gives impossible channel count or size");
        return false;
    }
    if (depth != 8) {
        Fail(error, "bit depth " + std::to_string(depth) + " is not supported (8 bits only)");
        return false;
    }
    if (mode != 3) {
        Fail(error, "colour mode " + std::to_string(mode) + " is not supported (RGB only)");
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);

    // Each section starts with its 32-bit length; an oversized length clears ok, which the next
    // check catches.
    c.Skip(c.U32());  // colour mode data
    c.Skip(c.U32());  // image resources
    uint32_t layerMaskLength = c.U32();
    if (!c.ok || layerMaskLength > c.Left()) {
        Fail(error, "file cut short before the layer section");
        return false;
    }
    // A file without a layer section succeeds with its size and no layers.
    if (layerMaskLength == 0)
        return true;
    uint32_t layerInfoLength = c.U32();
    if (!c.ok || layerInfoLength > c.Left()) {
        Fail(error, "layer info runs past the end of the file");
        return false;
    }
    if (layerInfoLength == 0)
        return true;
    Cursor li(c.Here(), layerInfoLength);

    // A negative count is taken by its magnitude.
    int32_t count = li.I16();
    if (count < 0)
        count = -count;
    // A record takes at least 34 bytes (rectangle, channel count, blend data, extra length).
    if (!li.ok || count > PsdLimits::kMaxLayers || static_cast<size_t>(count) > li.Left() / 34) {
        Fail(error, "layer count does not fit the layer info");
        return false;
    }
    std::vector<Record> records(static_cast<size_t>(count));
    for (Record& rec : records) {
        int64_t top = li.I32();
        int64_t left = li.I32();
        int64_t bottom = li.I32();
        int64_t right = li.I32();
        uint32_t channelCount = li.U16();
        // Each channel entry takes 6 bytes: a 2-byte id and a 4-byte length.
        if (!li.ok || channelCount > 56 || channelCount > li.Left() / 6) {
            Fail(error, "layer record cut short or with an impossible channel count");
            return false;
        }
        // The 64-bit values keep these differences from overflowing.
        if (bottom < top || right < left || bottom - top > PsdLimits::kMaxSide ||
            right - left > PsdLimits::kMaxSide) {
            Fail(error, "layer rectangle is negative or too large");
            return false;
        }
        rec.layer.left = static_cast<int>(left);
        rec.layer.top = static_cast<int>(top);
        rec.layer.width = static_cast<int>(right - left);
        rec.layer.height = static_cast<int>(bottom - top);
        rec.channels.resize(channelCount);
        for (ChannelRef& ch : rec.channels) {
            ch.id = li.I16();
            ch.length = li.U32();
        }
        bool signature = li.Tag("8BIM");
        li.Skip(4);  // blend mode
        rec.layer.opacity = static_cast<int>(li.U8());
        li.U8();  // clipping
        uint32_t flags = li.U8();
        li.U8();  // filler
        // The flag bit with value 2 marks the layer hidden.
        rec.layer.hidden = (flags & 2u) != 0;
        if (!li.ok || !signature) {
            Fail(error, "layer record cut short or without its blend signature");
            return false;
        }
        if (!ReadExtra(li, rec, error))
            return false;
    }

    // One budget covers all layers together, decreasing as each is allocated.
    uint64_t budget = PsdLimits::kMaxTotalPixels;
    for (Record& rec : records) {
        PsdLayer& layer = rec.layer;
        // Groups, dividers and empty layers get no pixels, but their channel data is still skipped
        // so later layers stay aligned.
        const bool wanted = layer.kind == PsdLayer::Kind::Image && layer.width > 0 && layer.height > 0;
        if (wanted) {
            uint64_t pixels = static_cast<uint64_t>(layer.width) * static_cast<uint64_t>(layer.height);
            // Before allocating: the channels must be able to hold the layer (PackBits packs at most 128
            // bytes into 2), and all layers together stay within the budget.
            uint64_t available = 0;
            for (const ChannelRef& ch : rec.channels)
                available += ch.length;
            if (pixels > budget || pixels > available * 64 + 64) {
                Fail(error, "layer pixels exceed the data or the memory limit");
                return false;
            }
            budget -= pixels;
            // Starts as opaque black, so a layer without an alpha channel stays fully opaque.
            layer.pixels.assign(static_cast<size_t>(pixels), 0xFF000000u);
        }
        for (const ChannelRef& ch : rec.channels) {
            if (ch.length > li.Left()) {
                Fail(error, "channel data runs past the layer info");
                return false;
            }
            const uint8_t* at = li.Here();
            li.Skip(ch.length);
            if (!wanted)
                continue;
            // Channel ids 0, 1 and 2 go to the R, G and B planes 2, 1 and 0, and -1 to the alpha
            // plane 3; other ids are skipped.
            int plane = ch.id == 0 ? 2 : ch.id == 1 ? 1 : ch.id == 2 ? 0 : ch.id == -1 ? 3 : -1;
            if (plane < 0)
                continue;
            if (!DecodeChannel(at, ch.length, layer, plane, error))
                return false;
        }
    }
    // Layers keep record order; PsdFile walks them from the last one back.
    out.layers.reserve(records.size());
    for (Record& rec : records)
        out.layers.push_back(std::move(rec.layer));
    return true;
}

}  // namespace layer
