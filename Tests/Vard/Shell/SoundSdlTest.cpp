// The SDL2_mixer audio device on SDL's dummy driver (a real mixer with a real audio thread, and no
// speaker): opening and failing to open, decoding samples, and the music notifications that arrive on the
// mixer's thread and are carried out by the main loop.
#include "Vard/Shell/Sdl/AudioDeviceSdl.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <typeinfo>

#include "ScratchSupport.h"
#include "SoundSupport.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Shell/SoundFile.h"
#include "Vard/Shell/SoundSystem.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// SDL's 64-bit tick count until which SDL_GetTicks below answers 0; 0 leaves the clock alone.
std::atomic<Uint64> gTicksZeroUntil{0};
}  // namespace

// The mixer and the device read the time through SDL_GetTicks; this definition stands in for SDL's in the
// whole test program (the program's own symbols come first), so that a test can hold the clock in SDL's first
// millisecond for as long as it needs.
extern "C" Uint32 SDL_GetTicks(void) {
    const Uint64 now = SDL_GetTicks64();
    return now < gTicksZeroUntil.load() ? 0 : static_cast<Uint32>(now);
}

namespace {

class LineCapture : public base::LogOutput {
public:
    explicit LineCapture(std::vector<std::string>* lines) : mLines(lines) {}
    void Write(const base::WString& text) override { mLines->push_back(base::ToUtf8(text)); }

private:
    std::vector<std::string>* mLines;
};

// Passes notifications on to the sound system and remembers the threads they came from.
class ThreadRecorder : public SoundListener {
public:
    explicit ThreadRecorder(SoundListener& target) : mTarget(target) {}
    void OnMusicNotification(uint32_t music) override {
        {
            std::lock_guard<std::mutex> lock(mLock);
            threads.push_back(std::this_thread::get_id());
        }
        mTarget.OnMusicNotification(music);
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard<std::mutex> lock(mLock);
        return threads;
    }

private:
    SoundListener& mTarget;
    std::mutex mLock;
    std::vector<std::thread::id> threads;
};

class SoundSdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mOldCwd = fs::current_path();
        base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>(&mLog));
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mScratch.Path())), TW_OK);
    }
    void TearDown() override {
        base::singletones::DestroyAll();
        fs::current_path(mOldCwd);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A sound system on the mixer (the dummy driver).
    SoundSystem& StartSystem() {
        std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
        EXPECT_TRUE(dynamic_cast<AudioDeviceSdl*>(device.get()));
        mSdl = static_cast<AudioDeviceSdl*>(device.get());
        base::SetSingletoneInstance(new SoundSystem(std::move(device)));
        return SoundSystem::Instance();
    }
    void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(mScratch.Path() + path).parent_path());
        mScratch.Write(path, bytes);
    }
    // Runs the main loop's sound work until `done` or the time is up; false on time-out.
    bool LoopUntil(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            SoundSystem::Instance().Update(0.01f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int LogLinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& line : mLog)
            n += line.find(part) != std::string::npos;
        return n;
    }

    ScratchFolder mScratch;
    fs::path mOldCwd;
    std::vector<std::string> mLog;
    AudioDeviceSdl* mSdl = nullptr;
};

TEST_F(SoundSdlTest, WithoutAnOutputTheGameRunsSilentlyAndSaysSoOnce) {
    struct Case {
        const char* driver;
        bool mixer;
        const char* logged;
    };
    const Case cases[] = {
        {"dummy", true, "the audio driver 'dummy' has no output; the game runs silently"},
        {"no-such-driver", false, "no audio output ("},
    };
    for (const Case& c : cases) {
        mLog.clear();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
        ASSERT_TRUE(device);
        EXPECT_EQ(dynamic_cast<AudioDeviceSdl*>(device.get()) != nullptr, c.mixer) << c.driver;
        ASSERT_EQ(mLog.size(), 1u) << c.driver;
        EXPECT_NE(mLog[0].find(c.logged), std::string::npos) << mLog[0];
    }

    // The silent device: the sheet loads, tags are found, music calls change the state and nothing sounds.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Write("vard/data/sound/click.wav", MakeWav(50));
    Write("vard/data/music/a.wav", MakeWav(50));
    mLog.clear();
    SoundTags::Instance().LoadSoundTagsFromText("simple;click;1;0;0\n", u"sheet");
    EXPECT_EQ(LogLinesWith("no audio output"), 1);
    EXPECT_TRUE(SoundTags::Instance().PlayTag(u"simple"));
    SoundTags::Instance().PlayMusicTrack(u"vard/data/music/a.wav");
    SoundSystem::Instance().Update(0.1f);
    EXPECT_EQ(SoundSystem::Instance().CurrentTrack(), "vard/data/music/a.wav");
}

// Decoded samples go to the mixer as its own 16-bit frames when only the channel count is to be matched;
// other layouts are left to the mixer's conversion.
TEST(SoundPcm, FramesForTheOutputCopyOrSpreadMonoAndQuantizeAsTheWavFile) {
    struct Case {
        const char* name;
        int inChannels;
        std::vector<float> samples;
        int outChannels;
        std::vector<int16_t> frames;
    };
    const Case cases[] = {
        {"mono to stereo", 1, {0.5f, -1.5f}, 2, {16384, 16384, -32767, -32767}},
        {"stereo to stereo", 2, {0.25f, -0.25f, 1.0f, 0.0f}, 2, {8192, -8192, 32767, 0}},
        {"mono to mono", 1, {-0.5f, 2.0f}, 1, {-16384, 32767}},
        {"stereo to mono needs a mix", 2, {0.1f, 0.2f}, 1, {}},
        {"three channels to stereo", 3, {0.1f, 0.2f, 0.3f}, 2, {}},
        {"no output channel", 1, {0.1f}, 0, {}},
    };
    for (const Case& c : cases) {
        DecodedSound sound;
        sound.rate = 44100;
        sound.channels = c.inChannels;
        sound.samples = c.samples;
        std::vector<int16_t> frames(Pcm16Size(sound, c.outChannels));
        ToPcm16(sound, c.outChannels, frames.data());
        EXPECT_EQ(frames, c.frames) << c.name;
        if (c.inChannels != c.outChannels || frames.empty())
            continue;
        // The same values as the WAV file's data, which follows its 44-byte header (little-endian).
        const std::vector<uint8_t> wav = EncodeWav16(sound);
        ASSERT_EQ(wav.size(), 44 + 2 * frames.size()) << c.name;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(static_cast<int16_t>(wav[44 + 2 * i] | wav[45 + 2 * i] << 8), frames[i]) << c.name << i;
    }
}

TEST_F(SoundSdlTest, SamplesDecodeAndBadBytesStaySilentWithALogLine) {
    StartSystem();
    const std::string wav = MakeWav(100);
    const std::string truncatedHeader = wav.substr(0, 30);
    std::string lying = wav.substr(0, 44) + "xx";  // claims 8820 bytes of data, has 2
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"sine.wav", wav, true},
        {"empty.wav", "", false},
        {"garbage.ogg", std::string(300, '\x5A'), false},
        {"header.wav", truncatedHeader, false},
        {"other.aiff", "FORM" + std::string(8, '\0') + "AIFFCOMM" + std::string(40, '\1'), false},
        {"fake.ogg", "OggS" + std::string(200, '\0'), false},
    };
    for (const Case& c : cases) {
        const AudioDevice::Handle h =
            mSdl->LoadSample(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.name);
        EXPECT_EQ(h != 0, c.decodes) << c.name;
        if (!c.decodes) {
            EXPECT_EQ(LogLinesWith(c.name), 1) << c.name;
        }
        const AudioDevice::Handle channel = mSdl->NewChannel(h);
        EXPECT_EQ(channel != 0, c.decodes) << c.name;
        mSdl->PlayChannel(channel);
        EXPECT_EQ(mSdl->IsChannelPlaying(channel), c.decodes) << c.name;
        mSdl->FreeChannel(channel);
        EXPECT_FALSE(mSdl->IsChannelPlaying(channel));
        mSdl->FreeSample(h);
    }
    // A data chunk that claims far more than the file has is refused before the reader allocates it.
    std::string huge = wav;
    huge[40] = huge[41] = huge[42] = '\xFF';
    huge[43] = '\x7F';
    std::string bare = huge.substr(8);  // the "WAVE" form without its "RIFF" header
    for (const std::string* bytes : {&lying, &huge, &bare}) {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
        EXPECT_FALSE(RiffSizesFit(data, bytes->size()));
        EXPECT_EQ(mSdl->LoadSample(data, bytes->size(), "lying.wav"), 0u);
        DecodedSound decoded;
        EXPECT_FALSE(DecodeSound(data, bytes->size(), decoded));
    }
    EXPECT_EQ(LogLinesWith("lying.wav: the sound file is damaged"), 3);
    EXPECT_TRUE(RiffSizesFit(reinterpret_cast<const uint8_t*>(wav.data()), wav.size()));

    // A fuzzed Ogg file whose pages drove the mixer's own Ogg reader into a negative-size copy in libogg:
    // it is refused by the game's decoder before the mixer sees it.
    std::ifstream in(std::string(TW_TEST_DATA_DIR) + "/Data/sound/damaged-pages.ogg", std::ios::binary);
    const std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(damaged.size(), 1000u);
    EXPECT_EQ(mSdl->LoadSample(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(),
                               "damaged-pages.ogg"),
              0u);
    EXPECT_EQ(LogLinesWith("damaged-pages.ogg: the sound cannot be decoded"), 1);

    // As streamed music the mixer would read it itself: its pages are checked first and it stays silent.
    Write("vard/data/music/damaged.ogg", damaged);
    SoundSystem& system = SoundSystem::Instance();
    system.PlayMusic("vard/data/music/damaged.ogg");
    EXPECT_EQ(system.CurrentMusic(), 0u);
    EXPECT_EQ(LogLinesWith("damaged.ogg: the music file is damaged (page 2: wrong checksum)"), 1);
    for (int i = 0; i < 20; ++i) {
        system.Update(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST_F(SoundSdlTest, ManySoundsPlayAtOnceEachOnItsOwnChannel) {
    StartSystem();
    Write("vard/data/sound/long.wav", MakeWav(2000));
    std::vector<std::unique_ptr<Sound>> sounds;
    for (int i = 0; i < 40; ++i)
        sounds.push_back(SoundSystem::Instance().CreateSound(u"vard/data/sound/long"));
    for (auto& s : sounds)
        s->Play();
    for (auto& s : sounds)
        EXPECT_TRUE(s->IsPlaying());
    sounds[3].reset();  // stops only its own channel
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i]) {
            EXPECT_TRUE(sounds[i]->IsPlaying()) << i;
        }
}

TEST_F(SoundSdlTest, EndOfTrackArrivesOnTheMixersThreadAndTheMainLoopRepeatsTheTrack) {
    SoundSystem& system = StartSystem();
    ThreadRecorder recorder(system);
    mSdl->SetListener(&recorder);
    Write("vard/data/music/short.wav", MakeWav(120));
    SoundTags::Instance().PlayMusicTrack(u"vard/data/music/short.wav");
    std::vector<AudioDevice::Handle> seen{system.CurrentMusic()};
    ASSERT_NE(seen[0], 0u);
    EXPECT_TRUE(LoopUntil(
        [&] {
            if (system.CurrentMusic() != seen.back())
                seen.push_back(system.CurrentMusic());
            return seen.size() >= 4;
        },
        5.0));
    EXPECT_EQ(system.CurrentTrack(), "vard/data/music/short.wav");
    const std::vector<std::thread::id> threads = recorder.Threads();
    ASSERT_FALSE(threads.empty());
    for (std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
    mSdl->SetListener(&system);
}

TEST_F(SoundSdlTest, AChangeFadesTheOldTrackForAboutASecond) {
    SoundSystem& system = StartSystem();
    Write("vard/data/music/long.wav", MakeWav(5000));
    Write("vard/data/music/next.wav", MakeWav(5000, 660.0f));
    system.PlayMusic("vard/data/music/long.wav");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    system.PlayMusic("vard/data/music/next.wav");
    EXPECT_EQ(system.CurrentTrack(), "vard/data/music/long.wav");
    ASSERT_TRUE(LoopUntil([&] { return system.CurrentTrack() == "vard/data/music/next.wav"; }, 4.0));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(seconds, 0.9);
    EXPECT_LE(seconds, 2.5);
    EXPECT_TRUE(mSdl->IsMusicActive(system.CurrentMusic()));
}

TEST_F(SoundSdlTest, PauseHoldsTheMusicUntilResume) {
    SoundSystem& system = StartSystem();
    Write("vard/data/music/short.wav", MakeWav(300));
    Write("vard/data/sound/click.wav", MakeWav(300));
    std::unique_ptr<Sound> click = system.CreateSound(u"vard/data/sound/click");
    system.PauseAll();
    system.PlayMusic("vard/data/music/short.wav");  // started while paused: waits for the resume
    click->Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(mSdl->IsMusicActive(system.CurrentMusic()));
    EXPECT_TRUE(click->IsPlaying());
    system.ResumeAll();
    EXPECT_TRUE(
        LoopUntil([&] { return !mSdl->IsMusicActive(system.CurrentMusic()) && !click->IsPlaying(); }, 3.0));
}

// The mixer takes a pause marked with tick 0 for no pause. A sound started while paused, in SDL's first
// millisecond (held there for the test), must wait for the resume all the same.
TEST_F(SoundSdlTest, APauseInTheFirstMillisecondHolds) {
    SoundSystem& system = StartSystem();
    Write("vard/data/sound/click.wav", MakeWav(300));
    std::unique_ptr<Sound> click = system.CreateSound(u"vard/data/sound/click");
    gTicksZeroUntil = SDL_GetTicks64() + 200;
    system.PauseAll();
    click->Play();
    EXPECT_EQ(Mix_Paused(-1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    gTicksZeroUntil = 0;
    EXPECT_TRUE(click->IsPlaying());
    system.ResumeAll();
    EXPECT_TRUE(LoopUntil([&] { return !click->IsPlaying(); }, 3.0));
}

TEST_F(SoundSdlTest, UndecodableMusicIsLoggedAndSilent) {
    SoundSystem& system = StartSystem();
    Write("vard/data/music/bad.ogg", "OggS" + std::string(100, 'x'));
    Write("vard/data/music/empty.ogg", "");
    // An Ogg file is refused by the page check, anything else by the mixer.
    const std::pair<const char*, const char*> cases[] = {
        {"vard/data/music/bad.ogg", ": the music file is damaged (page 0: no page begins here)"},
        {"vard/data/music/empty.ogg", ": the music cannot be decoded"},
    };
    for (const auto& [name, logged] : cases) {
        system.PlayMusicOnce(name);
        EXPECT_EQ(system.CurrentMusic(), 0u) << name;
        EXPECT_EQ(LogLinesWith(std::string(name) + logged), 1) << name;
    }
}

}  // namespace
