/*
 * Tests for loading animation files and the mesh libraries they bind to, and for how one track
 * drives a layer. The fixture gives each test a fresh temporary data root, a device-less null
 * renderer and a log sink. Each test writes its files there with the AnimSupport writers, then
 * checks two things: the raw parsers' verdict and error text, and that the resource loaders refuse
 * the same bytes while logging a line that names the file. The last test needs no files: it
 * applies a hand-built track to a layer and reads back each field the layer receives.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimSupport.h"
#include "Tarnwell/Core/Animation/AnimData.h"
#include "Tarnwell/Core/Animation/LayerAnim.h"
#include "Tarnwell/Core/Animation/MeshLibrary.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Layer/Layer.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

using namespace animtest;
using animation::AnimData;
using animation::AnimFile;
using lightwave::MeshLibrary;

namespace {

// Error lines of the engine's log, kept for the whole test program.
class ErrorLines : public base::LogOutput {
public:
    // Each text the log hands over is stored as UTF-8, so tests can search it with plain
    // std::string.
    void Write(const base::WString& text) override { Lines().push_back(base::ToUtf8(text)); }
    static std::vector<std::string>& Lines() {
        // The vector is allocated once and never freed, so it stays usable for the whole program,
        // whatever order static objects are destroyed in.
        static auto* lines = new std::vector<std::string>;
        return *lines;
    }
    // True when any stored line contains part as a substring; false when nothing has been logged.
    static bool Mention(const std::string& part) {
        for (const std::string& l : Lines())
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// A data root of its own with the files a test writes, and a renderer without a device for the textures.
class AnimDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying the singletons first means nothing loaded or configured by an earlier test
        // (data root, cached resources, log outputs) carries over.
        base::singletones::DestroyAll();
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-anim-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in the buffer in place, so pattern then holds the
        // directory that was actually created.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mRoot.string())), TW_OK);
        // The sink is added after DestroyAll, so it lands on the fresh log; the shared line store
        // is cleared so Mention only sees this test's lines.
        base::MainLog::Instance().AddPlainOutput(std::make_unique<ErrorLines>());
        ErrorLines::Lines().clear();
        render::RenderInitParam p;
        p.width = 64;
        p.height = 64;
        ASSERT_EQ(mRender.InitRender(nullptr, p), TW_OK);
        // Every test gets this picture because it is the one the default MeshSpec texture name
        // refers to.
        Write("anim/images/panel.tga", Tga());
    }
    void TearDown() override {
        // Singletons are released before the directory is removed, so no resource still refers to
        // files being deleted.
        base::singletones::DestroyAll();
        std::filesystem::remove_all(mRoot);
    }
    void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories((mRoot / path).parent_path());
        std::ofstream(mRoot / path, std::ios::binary | std::ios::trunc) << bytes;
    }
    resource::ResourceHandle<AnimData> Load(const std::string& path) {
        // Loads through the fixture's null renderer; an empty handle means the load was refused.
        return animation::LoadAnimData(base::FromUtf8(path), &mRender);
    }

    std::filesystem::path mRoot;
    render::RenderNull mRender;
};

// A track bound to a library and an object inside it; the name "null" for either leaves the track
// unbound.
TrackSpec Bound(const std::string& name, const std::string& library, const std::string& object) {
    TrackSpec t;
    t.name = name;
    t.library = library;
    t.object = object;
    return t;
}

// Every way an animation file can lie about itself is refused by the reader with a reason, and by the
// resource with a log line naming the file; none reads or allocates past the file.
TEST_F(AnimDataTest, BrokenAnimationFilesAreRefused) {
    TrackSpec track;
    track.transform[animation::kPositionX] = Line({{0, 0}, {1, 100}});
    const std::string good = AnimBytes("pop", 0, 1, {track});
    // Str("pop") is a 4-byte length plus 3 bytes, then two 4-byte floats; the track count starts
    // at headerEnd.
    const size_t headerEnd = 4 + 3 + 8;                                             // name "pop", start, end
    // After the track count: name "dialog" (4 + 6), library "null" (4 + 4), object "null" (4 + 4),
    // four words of parent, two zeros and colour flag (16), and the first envelope's key count,
    // pre and post (12). That envelope's first key therefore begins here, its value at firstKey
    // and its time at firstKey + 4.
    const size_t firstKey = headerEnd + 4 + (4 + 6) + (4 + 4) + (4 + 4) + 16 + 12;  // pos.x's first key
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Swaps exactly one 4-byte word at offset at and keeps the length unchanged, so word must be 4
    // bytes long.
    auto patched = [&](size_t at, const std::string& word) {
        return good.substr(0, at) + word + good.substr(at + 4);
    };
    TrackSpec shaped = track;
    // Shape 9 and behaviour 6 lie outside what the reader accepts; these files keep a valid layout
    // so that only the value is refused.
    shaped.transform[animation::kPositionX].keys[1].shape = 9;
    TrackSpec behaving = track;
    behaving.transform[animation::kPositionX].post = 6;
    const Case cases[] = {
        {"empty", ""},
        {"cut in the name", U32(10) + "abc"},
        {"a name of four billion bytes", U32(0xFFFFFFFFu) + "x"},
        {"cut after the times", good.substr(0, headerEnd)},
        {"four billion tracks", patched(headerEnd, U32(0xFFFFFFFFu))},
        {"more keys than the file holds", patched(firstKey - 12, U32(1000000))},
        {"cut inside a key", good.substr(0, firstKey + 20)},
        {"cut before the last envelope", good.substr(0, good.size() - 12)},
        {"a time that is not a number", patched(firstKey + 4, F32(std::nanf("")))},
        {"an infinite value", patched(firstKey, F32(HUGE_VALF))},
        {"an unknown key shape", AnimBytes("pop", 0, 1, {shaped})},
        {"an unknown behaviour", AnimBytes("pop", 0, 1, {behaving})},
    };
    AnimFile parsed;
    std::string error;
    // Checks that the unpatched file parses, so that each failure below comes from its one change
    // alone.
    ASSERT_TRUE(
        animation::ParseAnimFile(reinterpret_cast<const uint8_t*>(good.data()), good.size(), parsed, error))
        << error;
    ASSERT_EQ(parsed.tracks.size(), 1u);
    EXPECT_EQ(parsed.tracks[0].transform[animation::kPositionX].keys.size(), 2u);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(animation::ParseAnimFile(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                              c.bytes.size(), parsed, error));
        EXPECT_FALSE(error.empty());
        // Every case gets its own file name, so the log check cannot be met by a line left behind
        // by an earlier case.
        const std::string path = "anim/bad" + std::to_string(n++) + ".anim";
        Write(path, c.bytes);
        EXPECT_FALSE(Load(path));
        EXPECT_TRUE(ErrorLines::Mention(path));
    }
    // A file that does not exist is refused too, with a log line that names the path.
    EXPECT_FALSE(Load("anim/missing.anim"));
    EXPECT_TRUE(ErrorLines::Mention("anim/missing.anim: the file is missing"));
}

TEST_F(AnimDataTest, BrokenMeshLibrariesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    MeshSpec pastVertices;
    // The mesh asks for vertices 2 through 5, but the file holds only 4.
    pastVertices.firstVertex = 2;  // 2 + 4 > 4
    MeshSpec pastIndices;
    // The mesh asks for 7 indices, but the file holds 6.
    pastIndices.indexCount = 7;
    const std::string good = MeshBytes({MeshSpec()});
    // Only versions 2011 and 2012 load. The remaining cases cut the version word, blow up the
    // index count, claim 5000 vertices followed by one word, or truncate just after the mesh count
    // and append a name length of 0xFFFFFFFF.
    const Case cases[] = {
        {"version 2012", good, true},
        {"version 2011", MeshBytes({MeshSpec()}, 2011), true},
        {"version 2010", MeshBytes({MeshSpec()}, 2010), false},
        {"version 2013", MeshBytes({MeshSpec()}, 2013), false},
        {"no version", good.substr(0, good.size() - 4), false},
        {"four billion indices", U32(0xFFFFFFFFu) + good.substr(4), false},
        {"more vertices than the file holds", MeshBytes({}, 2012, 0, 0).substr(0, 4) + U32(5000) + U32(0),
         false},
        {"a mesh past the vertices", MeshBytes({pastVertices}), false},
        {"a mesh past the indices", MeshBytes({pastIndices}), false},
        {"a mesh name of four billion bytes", good.substr(0, 4 + 24 + 4 + 80 + 4) + U32(0xFFFFFFFFu), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lightwave::MeshFile mesh;
        std::string error;
        EXPECT_EQ(lightwave::ParseMeshFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                           mesh, error),
                  c.ok)
            << error;
        Write("anim/lib.lib", c.bytes);
        // Every case writes the same path and then asks the resource manager for it, so the load
        // is checked for every case's bytes.
        auto library = resource::ResourceManager::Instance().GetResource<MeshLibrary>(u"anim/lib.lib");
        library->SetRender(&mRender);
        EXPECT_EQ(library->Load() == TW_OK, c.ok);
        if (c.ok) {
            ASSERT_EQ(library->Meshes().size(), 1u);
            EXPECT_NE(library->FindMesh("panel")->texture, nullptr);
            // v is stored turned over: 0.25 becomes 0.75; w and both colours are filled in.
            EXPECT_FLOAT_EQ(library->Vertices()[0].v, 0.75f);
            EXPECT_FLOAT_EQ(library->Vertices()[0].w, 1.0f);
            EXPECT_EQ(library->Vertices()[0].diffuse, 0xFFFFFFFFu);
        } else {
            EXPECT_TRUE(ErrorLines::Mention("anim/lib.lib"));
        }
    }
}

// Tracks bound to a library share one loaded library; unbound ones ("null", "screen_res") load none.
TEST_F(AnimDataTest, BoundTracksShareTheirLibraryAndFindTheirMeshes) {
    MeshSpec second;
    second.name = "frame";
    Write("anim/shapes.lib", MeshBytes({MeshSpec(), second}));
    Write("anim/pop.anim", AnimBytes("pop", 0, 1,
                                     {Bound("a", "shapes", "panel"), Bound("b", "shapes", "frame"),
                                      Bound("c", "null", "panel"), Bound("d", "screen_res", "x"),
                                      Bound("e", "shapes", "null")}));
    auto anim = Load("anim/pop.anim");
    ASSERT_TRUE(anim);
    // Three tracks name "shapes", yet a single library resource is loaded. Track e names the
    // library but asks for the object "null", so it gets no mesh.
    EXPECT_EQ(anim->Libraries().size(), 1u);
    EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<MeshLibrary>(), 1u);
    const auto& tracks = anim->Tracks();
    ASSERT_EQ(tracks.size(), 5u);
    EXPECT_EQ(tracks[0].mesh->name, "panel");
    EXPECT_EQ(tracks[1].mesh->name, "frame");
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(tracks[i].mesh, nullptr) << tracks[i].name;

    // A file whose every track is unbound must load without loading any library.
    Write("anim/free.anim",
          AnimBytes("free", 0, 1, {Bound("a", "null", "x"), Bound("b", "screen_res", "y")}));
    auto free = Load("anim/free.anim");
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->Libraries().empty());
}

TEST_F(AnimDataTest, AMissingMeshLibraryOrTextureFailsTheAnimation) {
    MeshSpec noPicture;
    noPicture.texture = "gone.tga";
    Write("anim/shapes.lib", MeshBytes({MeshSpec()}));
    Write("anim/old.lib", MeshBytes({MeshSpec()}, 2010));
    Write("anim/bare.lib", MeshBytes({noPicture}));
    struct Case {
        const char* name;
        TrackSpec track;
        const char* logged;
    };
    // Each failure comes from a different step: finding the mesh, opening the library, checking
    // its version, loading the texture. The logged text identifies which step it was.
    const Case cases[] = {
        {"no such mesh", Bound("a", "shapes", "nope"), "does not hold"},
        {"no such library", Bound("a", "nowhere", "panel"), "anim/nowhere.lib: the file is missing"},
        {"library version 2010", Bound("a", "old", "panel"), "version 2010"},
        {"texture missing", Bound("a", "bare", "panel"), "gone.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("anim/a.anim", AnimBytes("a", 0, 1, {c.track}));
        EXPECT_FALSE(Load("anim/a.anim"));
        EXPECT_TRUE(ErrorLines::Mention(c.logged));
        // A refused animation leaves no AnimData registered with the resource manager.
        EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<AnimData>(), 0u);
    }
}

// What a layer receives: rotations by axis, opacity from the dissolve and colours clamped to 0..1.
TEST(LayerAnimTest, EveryChannelReachesItsLayerField) {
    struct Case {
        const char* name;
        float dissolve, red, tint;
        float opacity, layerRed, layerTint;
    };
    // Opacity is 1 - dissolve clamped to 0..1 (0.25 gives 0.75, 1.5 gives 0, -0.5 gives 1). Red
    // and tint are clamped to 0..1 the same way.
    const Case cases[] = {
        {"inside the range", 0.25f, 0.5f, 0.75f, 0.75f, 0.5f, 0.75f},
        {"dissolve above 1", 1.5f, 1.5f, 2.0f, 0.0f, 1.0f, 1.0f},
        {"dissolve below 0", -0.5f, -0.5f, -1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        animation::Track track;
        // Transform channels in envelope order: position x, y, z, then rotations 0.1, 0.2, 0.3,
        // then scale 2, 3, 4, then dissolve. The layer's rotation order swaps the first two
        // rotations.
        const float values[10] = {10, 20, 30, 0.1f, 0.2f, 0.3f, 2, 3, 4, c.dissolve};
        for (int i = 0; i < 10; ++i)
            track.transform[i] = Line({{0, values[i]}});
        track.hasColour = true;
        track.colour[animation::kRed] = Line({{0, c.red}});
        track.colour[animation::kGreen] = Line({{0, 0.5f}});
        track.colour[animation::kBlue] = Line({{0, 0.25f}});
        track.colour[animation::kTint] = Line({{0, c.tint}});
        layer::Layer target;
        target.SetColor(1, 1, 1, 0.5f);
        animation::LayerAnim anim(target, track);
        // 0.5 is after the single key at time 0, so each channel holds its key's value.
        EXPECT_EQ(anim.ApplyAt(0.5f), TW_OK);
        EXPECT_EQ(target.PositionX(), 10);
        EXPECT_EQ(target.PositionY(), 20);
        EXPECT_EQ(target.PositionZ(), 30);
        EXPECT_FLOAT_EQ(target.Rotation()[0], 0.2f);  // pitch
        EXPECT_FLOAT_EQ(target.Rotation()[1], 0.1f);  // heading
        EXPECT_FLOAT_EQ(target.Rotation()[2], 0.3f);  // bank
        EXPECT_EQ(target.Scale()[0], 2);
        EXPECT_EQ(target.Scale()[1], 3);
        EXPECT_EQ(target.Scale()[2], 4);
        EXPECT_FLOAT_EQ(target.GetOpacity(), c.opacity);
        EXPECT_FLOAT_EQ(target.GetColor()[0], c.layerRed);
        EXPECT_FLOAT_EQ(target.GetColor()[1], 0.5f);
        EXPECT_FLOAT_EQ(target.GetColor()[2], 0.25f);
        EXPECT_FLOAT_EQ(target.GetColor()[3], 0.5f);  // the layer's own alpha stays
        EXPECT_FLOAT_EQ(target.GetTint(), c.layerTint);
    }
    // Without colour the layer keeps its own.
    animation::Track plain;
    layer::Layer target;
    target.SetColor(0.5f, 0.5f, 0.5f, 1);
    animation::LayerAnim(target, plain).ApplyAt(0);
    EXPECT_FLOAT_EQ(target.GetColor()[0], 0.5f);
    EXPECT_EQ(target.Scale()[0], 0.0f);  // an envelope without keys is 0
}

}  // namespace
