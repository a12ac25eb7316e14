#include "Tarnwell/Core/Animation/AnimData.h"

#include <algorithm>

#include "Tarnwell/Core/Animation/ByteReader.h"
#include "Tarnwell/Core/Base/Log.h"

namespace animation {

namespace {

constexpr size_t kMaxAnimFile = 64u * 1024 * 1024;
constexpr size_t kKeyRecord = 36;
constexpr size_t kMinEnvelope = 3 * 4;
// Three empty strings, four words and ten empty envelopes.
constexpr size_t kMinTrack = 3 * 4 + 4 * 4 + kTransformChannels * kMinEnvelope;

bool ReadEnvelope(ByteReader& r, Envelope& out, std::string& error) {
    uint32_t count = 0;
    if (!r.Count(count, kKeyRecord) || !r.U32(out.pre) || !r.U32(out.post)) {
        error = "an envelope is cut short or holds more keys than the file";
        return false;
    }
    if (out.pre > kBehaviourLinear || out.post > kBehaviourLinear) {
        error = "an envelope has an unknown behaviour";
        return false;
    }
    out.keys.resize(count);
    for (Key& key : out.keys) {
        uint32_t unused = 0;
        if (!r.F32(key.value) || !r.F32(key.time) || !r.U32(key.shape) || !r.F32(key.p[0]) ||
            !r.F32(key.p[1]) || !r.F32(key.p[2]) || !r.F32(key.p[3]) || !r.U32(unused) || !r.U32(unused)) {
            error = "a key is cut short or holds a number that is not finite";
            return false;
        }
        if (key.shape > kShapeBezier2) {
            error = "a key has the unknown shape " + std::to_string(key.shape);
            return false;
        }
    }
    return true;
}

bool ReadTrack(ByteReader& r, Track& out, std::string& error) {
    uint32_t parent = 0, hasColour = 0;
    if (!r.String(out.name) || !r.String(out.library) || !r.String(out.object) || !r.U32(parent) ||
        !r.U32(out.flag1) || !r.U32(out.flag2) || !r.U32(hasColour)) {
        error = "a track header is cut short";
        return false;
    }
    out.hasParent = parent != 0;
    out.parentIndex = parent != 0 ? parent - 1 : 0;
    out.hasColour = hasColour == 1;
    if (out.hasColour)
        for (Envelope& e : out.colour)
            if (!ReadEnvelope(r, e, error))
                return false;
    for (Envelope& e : out.transform)
        if (!ReadEnvelope(r, e, error))
            return false;
    return true;
}

}  // namespace

bool ParseAnimFile(const uint8_t* data, size_t size, AnimFile& out, std::string& error) {
    out = AnimFile();
    ByteReader r(data, size);
    uint32_t count = 0;
    if (!r.String(out.name) || !r.F32(out.startTime) || !r.F32(out.endTime)) {
        error = "the header is cut short";
        return false;
    }
    if (!r.Count(count, kMinTrack)) {
        error = "the track list is longer than the file";
        return false;
    }
    out.tracks.resize(count);
    for (Track& track : out.tracks)
        if (!ReadTrack(r, track, error)) {
            error = "track '" + track.name + "': " + error;
            return false;
        }
    return true;
}

bool Track::IsBound() const {
    return library != "null" && library != "screen_res" && object != "null";
}

LayerValues Track::Sample(float time) const {
    LayerValues v;
    for (int i = 0; i < 3; ++i) {
        v.position[i] = transform[kPositionX + i].Evaluate(time);
        v.scale[i] = transform[kScaleX + i].Evaluate(time);
    }
    v.rotation[0] = transform[kPitch].Evaluate(time);
    v.rotation[1] = transform[kHeading].Evaluate(time);
    v.rotation[2] = transform[kBank].Evaluate(time);
    v.opacity = 1.0f - std::clamp(transform[kDissolve].Evaluate(time), 0.0f, 1.0f);
    v.hasColour = hasColour;
    if (hasColour) {
        for (int i = 0; i < 3; ++i)
            v.colour[i] = std::clamp(colour[kRed + i].Evaluate(time), 0.0f, 1.0f);
        v.tint = std::clamp(colour[kTint].Evaluate(time), 0.0f, 1.0f);
    }
    return v;
}

AnimData::~AnimData() = default;

TWResultEnum AnimData::DoLoad() {
    std::vector<uint8_t> bytes;
    if (!lightwave::ReadDataFile(mName, kMaxAnimFile, bytes))
        return TW_FAIL;
    std::string error;
    if (!ParseAnimFile(bytes.data(), bytes.size(), mFile, error)) {
        TW_LOG_ERROR(u"%s: not an animation: %s\n", mName, error);
        DoUnload();
        return TW_FAIL;
    }
    const WString folder = lightwave::FolderOf(mName);
    for (Track& track : mFile.tracks) {
        if (!track.IsBound())
            continue;
        resource::ResourceHandle<lightwave::MeshLibrary>& library = mLibraries[track.library];
        if (!library) {
            WString path = folder;
            for (unsigned char c : track.library)
                path.push_back(static_cast<char16_t>(c));
            path += u".lib";
            library = resource::ResourceManager::Instance().GetResource<lightwave::MeshLibrary>(path);
            TWResultEnum r = library ? TW_OK : TW_FAIL;
            if (library && !library->IsLoaded()) {
                library->SetRender(mRender);
                r = library->Load();
            }
            if (r != TW_OK) {
                TW_LOG_ERROR(u"%s: the mesh library '%s' of track '%s' cannot be loaded\n", mName, path,
                             track.name);
                DoUnload();
                return r;
            }
        }
        track.mesh = library->FindMesh(track.object);
        if (!track.mesh) {
            TW_LOG_ERROR(u"%s: track '%s' names the mesh '%s', which the library '%s' does not hold\n", mName,
                         track.name, track.object, track.library);
            DoUnload();
            return TW_FAIL;
        }
    }
    return TW_OK;
}

TWResultEnum AnimData::DoUnload() {
    mFile = AnimFile();
    mLibraries.clear();
    return TW_OK;
}

resource::ResourceHandle<AnimData> LoadAnimData(const WString& name, render::Render* render) {
    resource::ResourceHandle<AnimData> anim =
        resource::ResourceManager::Instance().GetResource<AnimData>(name);
    if (!anim) {
        TW_LOG_ERROR(u"%s: no such animation resource\n", name);
        return {};
    }
    if (!anim->IsLoaded()) {
        anim->SetRender(render);
        if (anim->Load() != TW_OK)
            return {};
    }
    return anim;
}

}  // namespace animation
