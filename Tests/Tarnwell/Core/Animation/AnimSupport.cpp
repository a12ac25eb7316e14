#include "AnimSupport.h"

#include <cstring>

namespace animtest {

// Least significant byte first, so U32(1) gives bytes 01 00 00 00.
std::string U32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Copies the float's bit pattern into a word and writes that word, so NaN and infinity keep their
// exact bits.
std::string F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
}

namespace {

// A string is stored as a 4-byte length followed by its bytes, with no terminator.
std::string Str(const std::string& s) {
    return U32(static_cast<uint32_t>(s.size())) + s;
}

// Each key takes nine words (36 bytes): value, time, shape, four parameters and two zero words.
std::string Env(const animation::Envelope& e) {
    std::string out = U32(static_cast<uint32_t>(e.keys.size())) + U32(e.pre) + U32(e.post);
    for (const animation::Key& k : e.keys) {
        out += F32(k.value) + F32(k.time) + U32(k.shape);
        for (float p : k.p)
            out += F32(p);
        out += F32(0) + F32(0);
    }
    return out;
}

}  // namespace

std::string AnimBytes(const std::string& name, float start, float end, const std::vector<TrackSpec>& tracks) {
    // Header: name, start, end, track count. Each track then has three strings, parent, two zero
    // words and the colour flag, followed by four colour envelopes only when the flag is set, then
    // ten transform envelopes.
    std::string out = Str(name) + F32(start) + F32(end) + U32(static_cast<uint32_t>(tracks.size()));
    for (const TrackSpec& t : tracks) {
        out += Str(t.name) + Str(t.library) + Str(t.object) + U32(t.parent) + U32(0) + U32(0) +
               U32(t.colour ? 1 : 0);
        if (t.colour)
            for (const auto& e : t.colours)
                out += Env(e);
        for (const auto& e : t.transform)
            out += Env(e);
    }
    return out;
}

std::string MeshBytes(const std::vector<MeshSpec>& meshes, uint32_t version, uint32_t vertices,
                      uint32_t indices) {
    std::string out = U32(indices);
    for (uint32_t i = 0; i < indices; ++i)
        out += U32(i % (vertices ? vertices : 1));
    out += U32(vertices);
    for (uint32_t i = 0; i < vertices; ++i)
        out += F32(static_cast<float>(i)) + F32(0) + F32(0) + F32(0.25f) + F32(0.25f);
    out += U32(static_cast<uint32_t>(meshes.size()));
    for (const MeshSpec& m : meshes)
        out += Str(m.name) + Str(m.texture) + U32(m.firstVertex) + U32(m.vertexCount) + U32(m.firstIndex) +
               U32(m.indexCount);
    // The version word comes last, so dropping the final 4 bytes removes only the version.
    return out + U32(version);
}

animation::Key Key(float time, float value, uint32_t shape) {
    animation::Key k;
    k.time = time;
    k.value = value;
    k.shape = shape;
    return k;
}

animation::Envelope Line(std::vector<std::pair<float, float>> points) {
    animation::Envelope e;
    for (const auto& [time, value] : points)
        e.keys.push_back(Key(time, value));
    return e;
}

std::string Tga() {
    // The 18-byte header is zero apart from the four fields set below; four 4-byte pixels of 0xFF
    // follow.
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = 2;
    out[14] = 2;
    out[16] = 32;
    out[17] = 0x28;
    for (int i = 0; i < 4; ++i)
        out += std::string("\xFF\xFF\xFF\xFF", 4);
    return out;
}

}  // namespace animtest
