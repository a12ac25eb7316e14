#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

// One kind of particle inside an emitter (docs/ptc-format.md describes every key).
struct PtcParticleDef {
    int atlas = 0;                      // index into the file's atlas list
    float frame[4] = {0, 0, 1, 1};      // u0 v0 u1 v1 inside the atlas
    bool intense = false;               // drawn additively
    float rate = 0;                     // particles per second while emitting
    int burst = 0;                      // particles at the start of every emission cycle
    int maxCount = 1000;                // live particles of this kind at most
    float life[2] = {1, 1};             // seconds
    float speed[2] = {0, 0};            // units per second
    float direction = 0, spread = 360;  // degrees; 0 = +x, 90 = +y (down)
    float gravity[2] = {0, 0};          // units per second squared
    float drag = 0;                     // velocity lost per second (fraction)
    float size[2] = {8, 8};             // start size range
    float grow = 1;                     // size multiplier at the end of life
    float spin[2] = {0, 0};             // degrees per second
    float angle[2] = {0, 0};            // start rotation, degrees
    float aspect = 1;                   // width / height of the quad
    bool orient = false;                // turn the quad along its velocity
    uint32_t colors[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF};  // ARGB at birth, half life, death
    float fadeIn = 0;  // fraction of the life over which alpha rises from 0
};

struct PtcEmitterDef {
    std::string name;
    float duration = 1;         // seconds of one emission cycle
    float warmup = 0;           // seconds simulated when the emitter enters its interval
    float step = 1000.0f / 60;  // fixed update step in milliseconds
    bool interpolation = true;  // the emitter's own choice of interpolated updates
    int loop = 0;               // 0 once, 1 loop
    int shape = 0;              // 0 point, 1 circle, 2 ring, 3 rectangle, 4 line
    float shapeSize[2] = {0, 0};
    std::vector<PtcParticleDef> particles;
};

// An entry of a folder, in file order.
struct PtcEntry {
    bool folder = false;
    size_t index = 0;  // into folders or emitters
};

struct PtcFolder {
    std::string name;
    std::vector<PtcFolder> folders;
    std::vector<std::shared_ptr<const PtcEmitterDef>> emitters;
    std::vector<PtcEntry> entries;
};

// What a folder walk reports for one entry.
struct PtcFindRecord {
    std::string name;
    bool folder = false;
    size_t next = 0;  // position of the walk inside the current folder
};

class PtcEmitter;

// An opened effect file: its static atlas file names and a tree of folders and emitters.
class PtcFile {
public:
    // Parses a file held in memory. Null with `error` describing the first problem when it cannot be read.
    static std::unique_ptr<PtcFile> Open(const char* data, size_t size, std::string& error);

    const std::vector<std::string>& Atlases() const { return mAtlases; }
    const PtcFolder& Root() const { return mRoot; }

    // Folder walk: enter a folder of the current one by name, "" for the root, ".." for the parent.
    bool SetCurrentFolder(const std::string& name);
    // The first and next entries of the current folder; false when there are no more.
    bool FindFirst(PtcFindRecord& record);
    bool FindNext(PtcFindRecord& record);
    // A playing instance of an emitter of the current folder, null when it has no emitter of that name.
    std::unique_ptr<PtcEmitter> LoadEmitter(const std::string& name) const;

    // Every emitter in walk order, with its folder path ("a/b").
    void ListEmitters(std::vector<std::pair<std::string, std::string>>& out) const;

private:
    std::vector<std::string> mAtlases;
    PtcFolder mRoot;
    std::vector<const PtcFolder*> mPath;  // current folder chain, root first
};

}  // namespace render
