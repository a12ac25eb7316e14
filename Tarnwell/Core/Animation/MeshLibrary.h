#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/VertexType.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace render {
class Render;
}

namespace lightwave {

using base::WString;

// One mesh of a library: a range of the library's indices and vertices with its texture.
struct Mesh {
    std::string name;
    WString textureName;  // as stored, bytes widened one by one
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    render::Image* texture = nullptr;  // owned by the library
};

// The contents of a ".lib" file.
struct MeshFile {
    std::vector<uint32_t> indices;
    std::vector<render::SVertex2D> vertices;
    std::vector<Mesh> meshes;
    uint32_t version = 0;
};

// Versions of the format this reader knows.
constexpr uint32_t kMeshVersionFirst = 2011;
constexpr uint32_t kMeshVersionLast = 2012;

// Reads a mesh library file (little-endian: index count and indices, vertex count and x, y, z, u, v
// records, mesh count and meshes, version). False with the reason on a short file, a count the file cannot
// hold, a mesh range outside the lists or an unknown version. Vertices get w = 1, both colour words with
// every bit set and v turned into 1 - v.
bool ParseMeshFile(const uint8_t* data, size_t size, MeshFile& out, std::string& error);

// A mesh library resource, named "<folder>/<library>.lib". Loading reads the file and makes the mesh
// textures from "<folder>/images/<texture name>" through the renderer; nothing draws the meshes.
class MeshLibrary : public resource::ResourceKind<MeshLibrary> {
public:
    MeshLibrary() = default;
    ~MeshLibrary() override;

    // The renderer the textures are made with (set before loading).
    void SetRender(render::Render* render) { mRender = render; }

    TWResultEnum DoLoad() override;
    TWResultEnum DoUnload() override;

    // The mesh of exactly that name, or null.
    const Mesh* FindMesh(const std::string& name) const;
    const std::vector<Mesh>& Meshes() const { return mFile.meshes; }
    const std::vector<uint32_t>& Indices() const { return mFile.indices; }
    const std::vector<render::SVertex2D>& Vertices() const { return mFile.vertices; }
    size_t TextureCount() const { return mTextures.size(); }

private:
    render::Render* mRender = nullptr;
    MeshFile mFile;
    std::map<WString, std::unique_ptr<render::Image>> mTextures;
};

// The folder part of a resource name, with its trailing "/" ("" when it has none).
WString FolderOf(const WString& path);
// Reads a whole file of the data root for a loader; false (logged) when it is missing or larger than
// `limit` bytes.
bool ReadDataFile(const WString& path, size_t limit, std::vector<uint8_t>& out);

}  // namespace lightwave
