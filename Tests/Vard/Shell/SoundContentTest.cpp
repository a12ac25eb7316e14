// The shipped sounds: every tag the game can play has a sheet entry with a file, every tag the code names
// is one the catalog knows, and every generated file decodes, is not silent, never clips and (for the
// effects) lies in one loudness band. The generated files are checked when this configuration builds
// content.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <thread>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Shell/Sdl/AudioDeviceSdl.h"
#include "Vard/Shell/SoundCatalog.h"
#include "Vard/Shell/SoundFile.h"
#include "Vard/Shell/SoundSystem.h"

namespace fs = std::filesystem;

namespace {

const std::string kSourceRoot = std::string(TW_SOURCE_DIR) + "/Content/root/";
const std::string kBinRoot = std::string(TW_BIN_DIR) + "/";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<SoundSheetRow> ShippedSheet() {
    return ParseSoundSheet(ReadFile(kSourceRoot + "vard/sounds_sheet.csv"));
}

// Tags with at least one entry that names a file.
std::set<std::string> PlayableTags() {
    std::set<std::string> tags;
    for (const SoundSheetRow& row : ShippedSheet())
        if (!row.file.empty())
            tags.insert(base::ToUtf8(row.tag));
    return tags;
}

bool Built() {
    return fs::exists(kBinRoot + "vard/data/sound") && fs::exists(kBinRoot + "vard/data/music");
}

SoundLevels Measure(const std::string& path, bool& decoded) {
    const std::string bytes = ReadFile(path);
    SoundLevels levels;
    decoded = MeasureSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), levels);
    return levels;
}

TEST(SoundContent, EveryTagTheGameCanPlayHasAnEntryWithAFile) {
    const std::set<std::string> playable = PlayableTags();
    const auto read = [](const base::WString& path) { return ReadFile(kSourceRoot + base::ToUtf8(path)); };
    const std::vector<std::string> tags = sound_catalog::GameSoundTags(read);
    EXPECT_GT(tags.size(), 100u);
    for (const std::string& tag : tags)
        EXPECT_TRUE(playable.count(tag))
            << tag << " is played by the game but has no sheet entry with a file";
    // The catalog knows the shipped data's abilities: healers, summoners, raisers and the risen.
    for (const char* tag : {"enemy6special", "enemy5special", "enemy21special", "enemy39special", "spell4"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
    EXPECT_EQ(std::find(tags.begin(), tags.end(), "enemy1special"), tags.end());
}

// The tags that the code plays by name or by format: each is one the catalog lists, so that the test above
// covers it. A new sound in the code without a catalog entry fails here.
TEST(SoundContent, EveryTagInTheCodeIsInTheCatalog) {
    const std::set<std::string> fixed(std::begin(sound_catalog::kFixedTags),
                                      std::end(sound_catalog::kFixedTags));
    const std::set<std::string> formats = {sound_catalog::kTowerShot,    sound_catalog::kAmmoHit,
                                           sound_catalog::kEnemyHit,     sound_catalog::kEnemyDie,
                                           sound_catalog::kEnemySpecial, sound_catalog::kSpell};
    const std::regex byName(R"re((?:PlaySound|PlayTag)\(u"([^"]*)"\))re");
    const std::regex byFormat(R"re(PlaySoundf\("([^"]*)")re");
    int found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(TW_SOURCE_DIR) + "/Source")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        const std::string text = ReadFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), byName), end; it != end; ++it, ++found)
            EXPECT_TRUE(fixed.count((*it)[1])) << (*it)[1] << " in " << entry.path();
        for (std::sregex_iterator it(text.begin(), text.end(), byFormat), end; it != end; ++it, ++found)
            EXPECT_TRUE(formats.count((*it)[1])) << (*it)[1] << " in " << entry.path();
    }
    EXPECT_GE(found, 10);  // the battle alone plays that many
}

TEST(SoundContent, EffectsDecodeSoundAndShareOneLoudnessBand) {
    if (!Built())
        GTEST_SKIP() << "content is not built in this configuration";
    std::set<std::string> files;
    for (const SoundSheetRow& row : ShippedSheet())
        if (!row.file.empty())
            files.insert(base::ToUtf8(row.file));
    ASSERT_GT(files.size(), 50u);
    double quietest = 0, loudest = -200;
    std::string quietestName, loudestName;
    for (const std::string& file : files) {
        const std::string path = kBinRoot + "vard/data/sound/" + file + ".ogg";
        bool decoded = false;
        const SoundLevels l = Measure(path, decoded);
        ASSERT_TRUE(decoded) << path;
        EXPECT_EQ(l.rate, 44100) << file;
        EXPECT_GT(l.seconds, 0.04) << file;
        EXPECT_LT(l.seconds, 4.5) << file;
        EXPECT_LT(l.peak, 0.98f) << file << " clips";
        const double db = ToDecibels(l.loudest);
        EXPECT_GE(db, -28.0) << file << " is too quiet";
        EXPECT_LE(db, -12.0) << file << " is jarringly loud";
        if (db < quietest)
            quietest = db, quietestName = file;
        if (db > loudest)
            loudest = db, loudestName = file;
    }
    std::printf("effects: loudest 100 ms from %.1f dBFS (%s) to %.1f dBFS (%s)\n", quietest,
                quietestName.c_str(), loudest, loudestName.c_str());
}

TEST(SoundContent, MusicTracksDecodeLastOneToTwoMinutesAndLoopWithoutAClick) {
    if (!Built())
        GTEST_SKIP() << "content is not built in this configuration";
    const char* tracks[] = {"main_menu", "ingame1", "ingame2", "ingame3",
                            "ingame4",   "ingame5", "ingame6", "ingame7"};
    std::set<size_t> sizes;
    for (const char* track : tracks) {
        const std::string path = kBinRoot + "vard/data/music/" + track + ".ogg";
        const std::string bytes = ReadFile(path);
        sizes.insert(bytes.size());
        SoundLevels l;
        ASSERT_TRUE(MeasureSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), l)) << path;
        EXPECT_EQ(l.channels, 2) << track;
        EXPECT_GE(l.seconds, 60.0) << track;
        EXPECT_LE(l.seconds, 120.0) << track;
        EXPECT_LT(l.peak, 0.98f) << track << " clips";
        EXPECT_GT(ToDecibels(l.rms), -30.0) << track << " is nearly silent";

        // The seam: the first and the last 2 ms are close to silence, so that the jump from the end back
        // to the start makes no click.
        EXPECT_LT(l.startPeak, 0.05f) << track;
        EXPECT_LT(l.endPeak, 0.05f) << track;

        // The mixer streams the tracks: their pages must pass the check the game makes first.
        base::MemoryStream stream(bytes.data(), bytes.size());
        std::string why;
        EXPECT_TRUE(CheckOggPages(stream, why)) << track << ": " << why;
    }
    EXPECT_EQ(sizes.size(), std::size(tracks)) << "two tracks are the same file";
}

// A real effect cut short at several places: the game's loader and the tools' reader keep what they can
// or refuse it with a log line, and never read past the end.
TEST(SoundContent, TruncatedFilesLoadPartlyOrStaySilent) {
    if (!Built())
        GTEST_SKIP() << "content is not built in this configuration";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<AudioDeviceSdl> device = AudioDeviceSdl::Open(error);
    ASSERT_TRUE(device) << error;
    const std::string whole = ReadFile(kBinRoot + "vard/data/sound/spells/meteor.ogg");
    ASSERT_GT(whole.size(), 1000u);
    for (double share : {0.0, 0.01, 0.1, 0.5, 0.9, 0.999}) {
        const std::vector<uint8_t> cut(whole.begin(),
                                       whole.begin() + static_cast<long>(whole.size() * share));
        const AudioDevice::Handle sample = device->LoadSample(cut.data(), cut.size(), "cut");
        device->FreeSample(sample);
        DecodedSound sound;
        const bool decoded = DecodeSound(cut.data(), cut.size(), sound);
        if (share >= 0.5) {
            EXPECT_TRUE(decoded) << share;
            EXPECT_GT(sound.Seconds(), 0.5) << share;
        }
        EXPECT_EQ(decoded, !sound.samples.empty()) << share;
    }
}

// Where each page of an Ogg file begins (the positions of its capture patterns, which a generated file holds
// nowhere else).
std::vector<size_t> PageStarts(const std::string& bytes) {
    std::vector<size_t> starts;
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 4))
        starts.push_back(at);
    return starts;
}

// Real files cut, damaged and spliced the ways that reach libogg's faults: the page check keeps whole and
// cut-short streams and names the first fault of the others.
TEST(SoundContent, OggPageCheckRefusesDamagedAndSplicedStreams) {
    if (!Built())
        GTEST_SKIP() << "content is not built in this configuration";
    const std::string a = ReadFile(kBinRoot + "vard/data/sound/spells/meteor.ogg");
    const std::string b = ReadFile(kBinRoot + "vard/data/music/ingame1.ogg");
    const std::vector<size_t> pa = PageStarts(a), pb = PageStarts(b);
    ASSERT_GE(pa.size(), 4u);
    ASSERT_GE(pb.size(), 4u);
    std::string badChecksum = a;
    badChecksum[pa[2] + 40] ^= 0x01;
    std::string badFlags = a;
    badFlags[pa[1] + 5] |= 0x08;
    const std::string foreign = a.substr(0, pa[3]) + b.substr(pb[3], pb[4] - pb[3]);
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;  // empty: the check passes
    };
    const Case cases[] = {
        {"whole", a, ""},
        {"cut in half", a.substr(0, a.size() / 2), ""},
        {"cut inside the first page", a.substr(0, 20), "no whole first page"},
        {"empty", "", "no whole first page"},
        {"junk before the first page", "junk" + a, "page 0: no page begins here"},
        {"junk between pages", a.substr(0, pa[2]) + std::string(40, 'x') + a.substr(pa[2]),
         "page 2: no page begins here"},
        {"a page left out", a.substr(0, pa[2]) + a.substr(pa[3]), "page 2: page number 3 out of order"},
        {"a byte changed", badChecksum, "page 2: wrong checksum"},
        {"unknown flags", badFlags, "page 1: unknown page flags"},
        {"a page of another file", foreign, "page 3: a page of another stream"},
        {"another file's start in the middle", a.substr(0, pa[3]) + b, "page 3: a second stream begins"},
        {"two files one after the other", a + b, "data after the end of the stream"},
    };
    for (const Case& c : cases) {
        base::MemoryStream stream(c.bytes.data(), c.bytes.size());
        std::string why = "left over";
        EXPECT_EQ(CheckOggPages(stream, why), *c.why == '\0') << c.name << ": " << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        if (*c.why == '\0') {
            EXPECT_EQ(why, "") << c.name;
        }
    }
}

// Loading every sample of the sheet the way the game does at start, through the mixer (dummy driver), and
// streaming a track. The time the load takes is printed here; Bench/SoundBench.cpp checks it against its
// target.
TEST(SoundContent, TheWholeSheetLoadsThroughTheMixer) {
    if (!Built())
        GTEST_SKIP() << "content is not built in this configuration";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path old = fs::current_path();
    ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(kBinRoot)), TW_OK);
    std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
    ASSERT_TRUE(dynamic_cast<AudioDeviceSdl*>(device.get()));
    base::SetSingletoneInstance(new SoundSystem(std::move(device)));
    SoundTags& tags = SoundTags::Instance();
    tags.LoadSoundTags(SoundTags::kSheetPath);
    std::printf("the sounds sheet's %zu entries loaded in %.0f ms (%.0f ms of processor time)\n",
                tags.Entries().size(), tags.LastLoadMilliseconds(), tags.LastLoadProcessorMilliseconds());
    for (const SoundTagEntry& e : tags.Entries())
        if (e.sound) {
            EXPECT_NE(e.sound->Channel(), 0u) << base::ToUtf8(e.row.file);
        }

    // A real track streams through the file manager's stream.
    SoundSystem& system = SoundSystem::Instance();
    tags.PlayMusicTrack(u"vard/data/music/main_menu.ogg");
    ASSERT_NE(system.CurrentMusic(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    system.Update(0.3f);
    EXPECT_TRUE(system.Device().IsMusicActive(system.CurrentMusic()));
    base::singletones::DestroyAll();
    fs::current_path(old);
}

}  // namespace
