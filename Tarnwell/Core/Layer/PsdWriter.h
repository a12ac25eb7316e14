#pragma once

#include <cstdint>
#include <vector>

#include "Tarnwell/Core/Layer/PsdReader.h"

namespace layer {

// Writes a PSD document (version 1, 8-bit RGB with transparency). Layers are written in the given order
// (first = bottom); group starts and ends become section dividers; the names are written both as plain
// UTF-8 and as Unicode names. `rle` chooses PackBits channel data instead of raw data. The merged image is
// the canvas left transparent-white (readers of layouts never look at it).
std::vector<uint8_t> WritePsd(const PsdDocument& doc, bool rle);

// PackBits encoding of one row.
void PackBits(const uint8_t* src, size_t count, std::vector<uint8_t>& out);

}  // namespace layer
