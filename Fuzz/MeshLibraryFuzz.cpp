// Fuzz target: the mesh library reader; every mesh it accepts is checked against the lists it indexes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Tarnwell/Core/Animation/MeshLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lightwave::MeshFile mesh;
    std::string error;
    if (!lightwave::ParseMeshFile(data, size, mesh, error))
        return 0;
    for (const lightwave::Mesh& m : mesh.meshes) {
        if (m.firstVertex + static_cast<uint64_t>(m.vertexCount) > mesh.vertices.size() ||
            m.firstIndex + static_cast<uint64_t>(m.indexCount) > mesh.indices.size())
            std::abort();
    }
    return 0;
}
