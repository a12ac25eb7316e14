#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"

namespace layer {

// One layer record of a PSD document, in file order (record 0 is the bottom layer).
struct PsdLayer {
    enum class Kind { Image, GroupStart, GroupEnd };

    Kind kind = Kind::Image;
    base::WString name;  // the Unicode name when the file has one, else the UTF-8 reading of the plain name
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int opacity = 255;
    bool hidden = false;
    std::vector<uint32_t> pixels;  // width * height words 0xAARRGGBB, row by row from the top
};

struct PsdDocument {
    int width = 0;
    int height = 0;
    std::vector<PsdLayer> layers;
};

// Limits that keep a damaged or hostile file from asking for unbounded memory.
struct PsdLimits {
    static constexpr int kMaxSide = 30000;                   // the format's own limit for version 1
    static constexpr uint64_t kMaxTotalPixels = 1ull << 26;  // all layers together (256 MB of ARGB)
    static constexpr int kMaxLayers = 4096;
};

// Reads a PSD document (version 1, 8 bits per channel, RGB with or without transparency, raw or PackBits
// channel data, groups through section dividers). Every length and count is checked against the data.
// On failure returns false and describes the problem in `error`.
bool ReadPsd(const uint8_t* data, size_t size, PsdDocument& out, std::string& error);

// Decodes PackBits data into exactly `count` bytes. False when the input runs out or a run overruns.
bool UnpackBits(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t count);

}  // namespace layer
