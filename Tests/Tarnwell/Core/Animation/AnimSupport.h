#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell/Core/Animation/Envelope.h"

// Writers of the animation and mesh library files, so that tests describe their files as data.
namespace animtest {

struct TrackSpec {
    std::string name = "dialog";
    std::string library = "null";
    std::string object = "null";
    uint32_t parent = 0;
    bool colour = false;
    animation::Envelope colours[4];
    animation::Envelope transform[10];
};

std::string AnimBytes(const std::string& name, float start, float end, const std::vector<TrackSpec>& tracks);

struct MeshSpec {
    std::string name = "panel";
    std::string texture = "panel.tga";
    uint32_t firstVertex = 0, vertexCount = 4, firstIndex = 0, indexCount = 6;
};
std::string MeshBytes(const std::vector<MeshSpec>& meshes, uint32_t version = 2012, uint32_t vertices = 4,
                      uint32_t indices = 6);

// A key, and an envelope of straight spans through (time, value) pairs.
animation::Key Key(float time, float value, uint32_t shape = animation::kShapeLinear);
animation::Envelope Line(std::vector<std::pair<float, float>> points);

// A 2 x 2 opaque white TGA picture.
std::string Tga();

// Little-endian words for hand-made broken files.
std::string U32(uint32_t v);
std::string F32(float v);

}  // namespace animtest
