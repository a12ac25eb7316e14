#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Fixed-function format bits of a vertex layout (the classic flexible-vertex-format numbering).
enum VertexFormatBits : uint32_t {
    kFvfXYZ = 0x002,
    kFvfXYZW = 0x4002,
    kFvfDiffuse = 0x040,
    kFvfSpecular = 0x080,
    kFvfTex1 = 0x100,
};

struct VertexElement {
    std::string name;  // "pos", "diff", "specular", "tutv"
    int components;    // 2, 3 or 4 floats, or 1 packed colour word
    int size;          // bytes
    int offset;        // bytes from the start of the vertex
};

struct VertexType {
    int id = 0;               // registration order, from 0
    int primaryCount = 0;     // vertices of the primary pool buffer (0: no pool)
    int overflowCount = 0;    // vertices of each overflow buffer
    int stride = 0;           // bytes per vertex
    uint32_t fvf = 0;         // fixed-function format bits
    int positionElement = 0;  // index of "pos" in elements
    std::vector<VertexElement> elements;

    const VertexElement* Find(const std::string& name) const;
    bool HasPool() const { return primaryCount > 0; }
};

// Textured 2D vertex: position (x, y, z, w), ARGB colour, tint word, texture coordinates.
struct SVertex2D {
    float x, y, z, w;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
    static const VertexType& Type();
};
static_assert(sizeof(SVertex2D) == 32);

// Untextured coloured vertex.
struct SVertexGeom {
    float x, y, z;
    uint32_t diffuse;
    static const VertexType& Type();
};
static_assert(sizeof(SVertexGeom) == 16);

// Vertex of a render-target copy: position and texture coordinates.
struct SVertexRT {
    float x, y, z, w;
    float u, v;
    static const VertexType& Type();
};
static_assert(sizeof(SVertexRT) == 24);

// Every registered format, by id.
const std::vector<const VertexType*>& VertexTypes();

// The tint word of SVertex2D: green holds the tint amount, blue one minus it.
inline uint32_t TintWord(float tint) {
    uint32_t t = static_cast<uint32_t>(static_cast<int>(tint * 255.0f)) & 0xFFu;
    return (t << 8) | (255u - t);
}

}  // namespace render
