// ostvarren-tool anim: what a dialog animation file holds, and what a layer receives from it at a time.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/Animation/AnimData.h"
#include "Tarnwell/Core/Animation/MeshLibrary.h"

namespace {

// Indented lines continue the usage line above them; PrintUsage puts blanks in place of the
// program name for them.
constexpr char kUsage[] =
    "anim list <file>                  name, times, every track with its mesh, parent, flags and key "
    "counts,\n"
    "                                  and the mesh libraries the tracks name (read next to the file)\n"
    "anim eval <file> <track> <time>   the values a layer receives from a track (its name or number) at a\n"
    "                                  time in seconds: position, rotation, scale, opacity, colour and tint";

// List indexes these by channel number, so their order names the channels of Track::transform and
// Track::colour.
const char* const kChannelNames[] = {"pos.x", "pos.y", "pos.z", "heading", "pitch",
                                     "bank",  "scl.x", "scl.y", "scl.z",   "dissolve"};
const char* const kColourNames[] = {"red", "green", "blue", "tint"};
// Indexed by an envelope's pre and post values.
const char* const kBehaviours[] = {"reset", "constant", "repeat", "oscillate", "offset", "linear"};

// The whole file is read as bytes; false only when the file cannot be opened.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// Reports its own failure to standard error, so callers only return 1.
bool Load(const std::string& path, animation::AnimFile& anim) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "ostvarren-tool anim: cannot open %s\n", path.c_str());
        return false;
    }
    std::string error;
    if (!animation::ParseAnimFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), anim,
                                  error)) {
        std::fprintf(stderr, "ostvarren-tool anim: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Behaviours are shown only for envelopes with two or more keys; pre 2 and post 1 give "
// repeat/constant".
std::string Behaviours(const animation::Envelope& e) {
    if (e.keys.size() < 2)
        return "";
    return std::string(" ") + kBehaviours[e.pre] + "/" + kBehaviours[e.post];
}

// Every library the bound tracks name, read from "<folder>/<library>.lib"; each track's mesh is looked up.
int ListLibraries(const std::string& path, const animation::AnimFile& anim) {
    // Grouping tracks in a std::map reads each library once and prints the libraries in name
    // order; unbound tracks are left out.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::map<std::string, std::vector<const animation::Track*>> byLibrary;
    for (const animation::Track& track : anim.tracks)
        if (track.IsBound())
            byLibrary[track.library].push_back(&track);
    int problems = 0;
    for (const auto& [name, tracks] : byLibrary) {
        const std::filesystem::path file = folder / (name + ".lib");
        std::string bytes;
        lightwave::MeshFile mesh;
        std::string error;
        // A library that is missing or that fails to parse counts as one problem, and its tracks
        // are not checked.
        if (!ReadFile(file.string(), bytes)) {
            std::printf("library %s: %s is missing\n", name.c_str(), file.string().c_str());
            ++problems;
            continue;
        }
        if (!lightwave::ParseMeshFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mesh,
                                      error)) {
            std::printf("library %s: %s\n", name.c_str(), error.c_str());
            ++problems;
            continue;
        }
        std::printf("library %s: version %u, %zu meshes, %zu vertices, %zu indices\n", name.c_str(),
                    mesh.version, mesh.meshes.size(), mesh.vertices.size(), mesh.indices.size());
        for (const lightwave::Mesh& m : mesh.meshes) {
            std::string texture;
            // Backslashes become slashes and each UTF-16 unit is narrowed to one char, so
            // "ui\box.png" prints as "ui/box.png".
            for (char16_t c : m.textureName)
                texture.push_back(c == u'\\' ? '/' : static_cast<char>(c));
            // Textures are looked for under "<folder>/images", and each missing one adds a
            // problem.
            const bool found = std::filesystem::exists(folder / "images" / texture);
            std::printf("  mesh %s: texture images/%s%s\n", m.name.c_str(), texture.c_str(),
                        found ? "" : " (missing)");
            problems += found ? 0 : 1;
        }
        for (const animation::Track* track : tracks) {
            bool found = false;
            // A track's mesh is found only by an exact name match among the meshes of its library.
            for (const lightwave::Mesh& m : mesh.meshes)
                found = found || m.name == track->object;
            if (!found) {
                std::printf("  track %s names the mesh %s, which is not there\n", track->name.c_str(),
                            track->object.c_str());
                ++problems;
            }
        }
    }
    // List turns any nonzero count into exit code 1.
    return problems;
}

int List(const std::string& path) {
    animation::AnimFile anim;
    if (!Load(path, anim))
        return 1;
    std::printf("%s: \"%s\", %g s to %g s, %zu track(s)\n", path.c_str(), anim.name.c_str(), anim.startTime,
                anim.endTime, anim.tracks.size());
    for (size_t i = 0; i < anim.tracks.size(); ++i) {
        const animation::Track& t = anim.tracks[i];
        std::printf("track %zu \"%s\": ", i, t.name.c_str());
        // A bound track prints its mesh and library; an unbound one prints only its library field,
        // in parentheses.
        if (t.IsBound())
            std::printf("mesh %s in %s", t.object.c_str(), t.library.c_str());
        else
            std::printf("no mesh (%s)", t.library.c_str());
        if (t.hasParent)
            std::printf(", parent %u", t.parentIndex);
        std::printf(", flags %u %u%s\n", t.flag1, t.flag2, t.hasColour ? ", colour" : "");
        for (int c = 0; c < animation::kTransformChannels; ++c)
            std::printf("  %-8s %zu key(s)%s\n", kChannelNames[c], t.transform[c].keys.size(),
                        Behaviours(t.transform[c]).c_str());
        // Colour channels are printed only for tracks that have colour.
        if (t.hasColour)
            for (int c = 0; c < animation::kColourChannels; ++c)
                std::printf("  %-8s %zu key(s)%s\n", kColourNames[c], t.colour[c].keys.size(),
                            Behaviours(t.colour[c]).c_str());
    }
    // The listing is always printed in full; the exit code reports only library problems.
    return ListLibraries(path, anim) == 0 ? 0 : 1;
}

int Eval(const std::string& path, const std::string& trackName, const std::string& timeText) {
    animation::AnimFile anim;
    if (!Load(path, anim))
        return 1;
    // errno is cleared so that a range error from strtof can be seen. The whole text must be used
    // and finite: "1.5s" fails at 's', and "inf" fails isfinite. A bad time exits 2, while a file
    // or track that is missing exits 1.
    errno = 0;
    char* end = nullptr;
    const float time = std::strtof(timeText.c_str(), &end);
    if (timeText.empty() || *end != '\0' || errno != 0 || !std::isfinite(time)) {
        std::fprintf(stderr, "ostvarren-tool anim: '%s' is not a time in seconds\n", timeText.c_str());
        return 2;
    }
    const animation::Track* track = nullptr;
    // When several tracks share the name, the first one wins.
    for (const animation::Track& t : anim.tracks)
        if (t.name == trackName && !track)
            track = &t;
    int index = -1;
    // The argument is taken as a track number only when no name matches, so a track named "2" wins
    // over index 2.
    if (!track && tool::ParseInt(trackName, index) && index >= 0 &&
        index < static_cast<int>(anim.tracks.size()))
        track = &anim.tracks[static_cast<size_t>(index)];
    if (!track) {
        std::fprintf(stderr, "ostvarren-tool anim: %s has no track '%s'\n", path.c_str(), trackName.c_str());
        return 1;
    }
    // Sampling at the parsed time gives the values a layer receives; rotation is printed in
    // radians.
    const animation::LayerValues v = track->Sample(time);
    std::printf("track \"%s\" at %g s\n", track->name.c_str(), time);
    std::printf("position %g %g %g\n", v.position[0], v.position[1], v.position[2]);
    std::printf("rotation %g %g %g  (x pitch, y heading, z bank; radians)\n", v.rotation[0], v.rotation[1],
                v.rotation[2]);
    std::printf("scale    %g %g %g\n", v.scale[0], v.scale[1], v.scale[2]);
    std::printf("opacity  %g\n", v.opacity);
    if (v.hasColour)
        std::printf("colour   %g %g %g  tint %g\n", v.colour[0], v.colour[1], v.colour[2], v.tint);
    else
        std::printf("colour   (none: the layer keeps its own)\n");
    return 0;
}

// Dispatch needs the exact word count: 2 for list and 4 for eval. Anything else prints the usage
// and exits 2.
int RunAnim(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    if (args.size() == 4 && args[0] == "eval")
        return Eval(args[1], args[2], args[3]);
    std::fprintf(stderr, "usage: ostvarren-tool %s\n", kUsage);
    return 2;
}

}  // namespace

// Registered during static initialisation, before main runs.
TW_TOOL_COMMAND("anim", kUsage, RunAnim);
