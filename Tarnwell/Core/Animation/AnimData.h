#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Tarnwell/Core/Animation/Envelope.h"
#include "Tarnwell/Core/Animation/MeshLibrary.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace render {
class Render;
}

namespace animation {

using base::WString;

class AnimData;

// The transform envelopes of a track, in file order.
enum TransformChannel : int {
    kPositionX,
    kPositionY,
    kPositionZ,
    kHeading,
    kPitch,
    kBank,
    kScaleX,
    kScaleY,
    kScaleZ,
    kDissolve,
    kTransformChannels
};
// The colour envelopes of a track that has colour, in file order.
enum ColourChannel : int { kRed, kGreen, kBlue, kTint, kColourChannels };

// What a layer receives from a track at one time: the envelopes' values with rotations taken as radians
// (x from pitch, y from heading, z from bank), opacity = 1 - dissolve and colour and tint clamped to 0..1.
struct LayerValues {
    float position[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float opacity = 1;
    bool hasColour = false;
    float colour[3] = {1, 1, 1};
    float tint = 0;
};

// One animated object of an animation file.
struct Track {
    std::string name;
    std::string library;  // mesh library, or "null" / "screen_res" for none
    std::string object;   // mesh in that library, or "null" for none
    bool hasParent = false;
    uint32_t parentIndex = 0;
    uint32_t flag1 = 0, flag2 = 0;
    bool hasColour = false;
    Envelope colour[kColourChannels];
    Envelope transform[kTransformChannels];
    const lightwave::Mesh* mesh = nullptr;  // the bound mesh; null for unbound tracks

    // Whether the track names a mesh: a library other than "null" and "screen_res" and an object other
    // than "null".
    bool IsBound() const;
    LayerValues Sample(float time) const;
};

// The contents of an animation file.
struct AnimFile {
    std::string name;
    float startTime = 0;
    float endTime = 0;
    std::vector<Track> tracks;
};

// Reads an animation file (little-endian; strings are a u32 length and that many bytes): name, start and
// end time, the track count and the tracks with their envelopes. False with the reason on a short file, a
// count or length the file cannot hold, a number that is not finite or an unknown key shape or behaviour.
bool ParseAnimFile(const uint8_t* data, size_t size, AnimFile& out, std::string& error);

// An animation resource named by its file path. Loading reads the file and, for every bound track, loads
// the mesh library "<this file's folder><library>.lib" (shared by the tracks that name it) and finds the
// track's mesh in it. A failure leaves the resource unloaded.
class AnimData : public resource::ResourceKind<AnimData> {
public:
    AnimData() = default;
    ~AnimData() override;

    // The renderer handed on to the mesh libraries (set before loading).
    void SetRender(render::Render* render) { mRender = render; }

    TWResultEnum DoLoad() override;
    TWResultEnum DoUnload() override;

    const std::string& AnimName() const { return mFile.name; }
    float StartTime() const { return mFile.startTime; }
    float EndTime() const { return mFile.endTime; }
    const std::vector<Track>& Tracks() const { return mFile.tracks; }
    const std::map<std::string, resource::ResourceHandle<lightwave::MeshLibrary>>& Libraries() const {
        return mLibraries;
    }

private:
    render::Render* mRender = nullptr;
    AnimFile mFile;
    std::map<std::string, resource::ResourceHandle<lightwave::MeshLibrary>> mLibraries;
};

// The animation of that resource name, given the renderer and loaded unless it is loaded already; an
// empty handle (the failure logged) when it cannot be loaded.
resource::ResourceHandle<AnimData> LoadAnimData(const WString& name, render::Render* render);

}  // namespace animation
