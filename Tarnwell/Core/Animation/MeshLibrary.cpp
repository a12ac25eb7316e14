/*
 * Reads a binary mesh library into index, vertex and mesh lists, then makes each mesh's texture
 * through the renderer. ParseMeshFile checks counts and ranges against the buffer. DoLoad reads
 * the file with ReadDataFile, parses it and collects the distinct texture names. It then creates
 * one image per name under the library's "images/" folder and points each mesh at its image. Any
 * failure unloads everything, so the library ends up either whole or empty.
 */
#include "Tarnwell/Core/Animation/MeshLibrary.h"

#include "Tarnwell/Core/Animation/ByteReader.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"

namespace lightwave {

namespace {

// Mesh library files are small; anything larger is not one.
constexpr size_t kMaxMeshFile = 64u * 1024 * 1024;

// The smallest mesh record: two empty strings and four counts.
constexpr size_t kMinMeshRecord = 4 + 4 + 4 * 4;
// Five 4-byte floats per vertex: x, y, z, u, v.
constexpr size_t kVertexRecord = 5 * 4;

// Each byte becomes one UTF-16 unit with no UTF-8 decoding, so a multi-byte character turns into
// several units.
WString Widen(const std::string& bytes) {
    WString out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

// Written as a subtraction so that first + count cannot wrap. For example, first 3, count 8 and
// size 10 give 8 <= 7, which fails.
bool RangeInside(uint32_t first, uint32_t count, size_t size) {
    return first <= size && count <= size - first;
}

}  // namespace

bool ParseMeshFile(const uint8_t* data, size_t size, MeshFile& out, std::string& error) {
    // Reset first so a failed parse leaves no data from an earlier one.
    out = MeshFile();
    animation::ByteReader r(data, size);
    uint32_t count = 0;
    // The count is read together with a 4-byte record size. When that many indices would run past
    // the file this fails before resize allocates.
    if (!r.Count(count, 4)) {
        error = "the index list is longer than the file";
        return false;
    }
    out.indices.resize(count);
    for (uint32_t& index : out.indices)
        r.U32(index);
    if (!r.Count(count, kVertexRecord)) {
        error = "the vertex list is longer than the file";
        return false;
    }
    out.vertices.resize(count);
    for (render::SVertex2D& v : out.vertices) {
        float x = 0, y = 0, z = 0, u = 0, tv = 0;
        // The chain stops at the first failed read; failure is checked once after the loop,
        // through Failed().
        r.F32(x) && r.F32(y) && r.F32(z) && r.F32(u) && r.F32(tv);
        // For example, a stored v of 0.25 becomes 0.75.
        v = {x, y, z, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, u, 1.0f - tv};
    }
    if (r.Failed()) {
        error = "a vertex is not a number";
        return false;
    }
    // Names vary in length, so only the smallest record size can be checked here; each record is
    // checked as it is read below.
    if (!r.Count(count, kMinMeshRecord)) {
        error = "the mesh list is longer than the file";
        return false;
    }
    out.meshes.resize(count);
    for (Mesh& mesh : out.meshes) {
        std::string texture;
        if (!r.String(mesh.name) || !r.String(texture) || !r.U32(mesh.firstVertex) ||
            !r.U32(mesh.vertexCount) || !r.U32(mesh.firstIndex) || !r.U32(mesh.indexCount)) {
            error = "a mesh record is cut short";
            return false;
        }
        mesh.textureName = Widen(texture);
        // Ranges are checked only against the full lists, so meshes may overlap or share vertices.
        if (!RangeInside(mesh.firstVertex, mesh.vertexCount, out.vertices.size()) ||
            !RangeInside(mesh.firstIndex, mesh.indexCount, out.indices.size())) {
            error = "the mesh '" + mesh.name + "' reaches past the vertex or index list";
            return false;
        }
    }
    if (!r.U32(out.version)) {
        error = "the version is missing";
        return false;
    }
    if (out.version < kMeshVersionFirst || out.version > kMeshVersionLast) {
        error = "version " + std::to_string(out.version) + " is not 2011 or 2012";
        return false;
    }
    return true;
}

WString FolderOf(const WString& path) {
    const size_t slash = path.find_last_of(u"/\\");
    // "ui/lib/a.lib" gives "ui/lib/", and "a.lib" gives "".
    return slash == WString::npos ? WString() : path.substr(0, slash + 1);
}

bool ReadDataFile(const WString& path, size_t limit, std::vector<uint8_t>& out) {
    std::unique_ptr<base::Stream> stream = file::FileManager::Instance().OpenStream(path);
    if (!stream) {
        TW_LOG_ERROR(u"%s: the file is missing\n", path);
        return false;
    }
    // Reading one byte past the limit tells a file of exactly limit bytes from a larger one.
    out = base::ReadAll(*stream, static_cast<uint64_t>(limit) + 1);
    if (out.size() > limit) {
        TW_LOG_ERROR(u"%s: the file is larger than %d bytes\n", path, static_cast<uint32_t>(limit));
        out.clear();
        return false;
    }
    return true;
}

MeshLibrary::~MeshLibrary() = default;

TWResultEnum MeshLibrary::DoLoad() {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(mName, kMaxMeshFile, bytes))
        return TW_FAIL;
    std::string error;
    if (!ParseMeshFile(bytes.data(), bytes.size(), mFile, error)) {
        TW_LOG_ERROR(u"%s: not a mesh library: %s\n", mName, error);
        mFile = MeshFile();
        return TW_FAIL;
    }
    // Inserting each name with a null image leaves one map entry per distinct texture, so a shared
    // texture is made once.
    for (const Mesh& mesh : mFile.meshes)
        mTextures[mesh.textureName];
    const WString folder = FolderOf(mName) + u"images/";
    TWResultEnum result = TW_OK;
    for (auto& [name, image] : mTextures) {
        WString path = name;
        // Backslashes in stored names become forward slashes before the path is built.
        for (char16_t& c : path)
            if (c == u'\\')
                c = u'/';
        // The check is inside the loop, so a library whose map stays empty loads without a
        // renderer.
        if (!mRender) {
            TW_LOG_ERROR(u"%s: no renderer to make the texture '%s'\n", mName, path);
            result = TW_FAIL;
            break;
        }
        result = mRender->CreateImage(folder + path, nullptr, image);
        if (result != TW_OK || !image) {
            TW_LOG_ERROR(u"%s: the texture '%s%s' cannot be made\n", mName, folder, path);
            result = result != TW_OK ? result : TW_FAIL;
            break;
        }
    }
    // Pointers are set only after every image exists. The map is not changed afterwards, so the
    // pointers stay valid until DoUnload clears it.
    if (result == TW_OK) {
        for (Mesh& mesh : mFile.meshes)
            mesh.texture = mTextures[mesh.textureName].get();
    } else {
        // Clears the meshes and any images made before the failure.
        DoUnload();
    }
    return result;
}

TWResultEnum MeshLibrary::DoUnload() {
    mFile = MeshFile();
    mTextures.clear();
    return TW_OK;
}

// Linear search; with duplicate names the first mesh wins.
const Mesh* MeshLibrary::FindMesh(const std::string& name) const {
    for (const Mesh& mesh : mFile.meshes)
        if (mesh.name == name)
            return &mesh;
    return nullptr;
}

}  // namespace lightwave
