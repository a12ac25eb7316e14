// The sound system against a recording audio device: the music state machine, the track list, the
// notifications that arrive on another thread, the sounds sheet and the tag rules, and sound files found
// through the file manager.
#include "Vard/Shell/SoundSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "ScratchSupport.h"
#include "SoundSupport.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/PackBuilder.h"
#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/Profiles.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Copies each line written to the main log, converted to UTF-8, into the test's list so that tests
// can count messages.
class LineCapture : public base::LogOutput {
public:
    explicit LineCapture(Lines* lines) : mLines(lines) {}
    void Write(const base::WString& text) override { mLines->push_back(base::ToUtf8(text)); }

private:
    Lines* mLines;
};

// Three music paths that SetUp writes as files in the scratch data root. Their content only has to
// avoid starting with the recording device's undecodable marker.
const std::string kA = "vard/data/music/a.ogg";
const std::string kB = "vard/data/music/b.ogg";
const std::string kC = "vard/data/music/c.ogg";

// A data root in a scratch folder with three music files, a sound system on a recording device, and the
// log captured.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        mOldCwd = fs::current_path();
        base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>(&mLog));
        for (const std::string& music : {kA, kB, kC})
            Write(music, "OggS music");
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mScratch.Path())), TW_OK);
        // The test keeps mDevice as a plain pointer while ownership passes to the sound system.
        // The pointer stays valid until TearDown destroys the singletons.
        mDevice = new RecordingAudioDevice();
        base::SetSingletoneInstance(new SoundSystem(std::unique_ptr<AudioDevice>(mDevice)));
    }
    void TearDown() override {
        // Destroys the singletons made during the test, including the sound system with its device
        // and the sound tags, so no music or tag state carries over to the next test.
        base::singletones::DestroyAll();
        fs::current_path(mOldCwd);
    }
    void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(mScratch.Path() + path).parent_path());
        mScratch.Write(path, bytes);
    }
    SoundSystem& System() { return SoundSystem::Instance(); }
    // Counts the lines that contain part, so a test can check that a message was logged exactly
    // once.
    int LogLinesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& line : mLog)
            n += line.find(part) != std::string::npos;
        return n;
    }

    ScratchFolder mScratch;
    fs::path mOldCwd;
    Lines mLog;
    RecordingAudioDevice* mDevice = nullptr;  // owned by the sound system
};

// ---- music
// ---------------------------------------------------------------------------------------------------

TEST_F(SoundTest, SameTrackWhilePlayingChangesNothingAndRestartsAfterItsEnd) {
    // Setting the volume before any music lets the test see the stored volume applied to a new
    // stream right after it opens: "music volume 1 0.5".
    System().SetMusicVolume(0.5f);
    mDevice->Take();
    System().PlayMusic(kA);
    EXPECT_EQ(mDevice->Take(), (Lines{"open music 1 " + kA, "music volume 1 0.5", "play music 1"}));
    EXPECT_EQ(System().CurrentTrack(), kA);

    // Asking for the track that is already playing must neither reopen nor restart it, so no
    // device call at all is expected.
    System().PlayMusic(kA);
    EXPECT_TRUE(mDevice->Take().empty());

    // Without a track list nobody is told of the end; asking again plays the same stream from the start.
    ASSERT_TRUE(mDevice->End(1));
    // End sent no notification because none was requested, so Update has nothing to carry out.
    System().Update(0.016f);
    EXPECT_TRUE(mDevice->Take().empty());
    // The stream stays open after its end, so playing it again reuses handle 1 instead of opening
    // a new one.
    System().PlayMusic(kA);
    EXPECT_EQ(mDevice->Take(), Lines{"play music 1"});
}

TEST_F(SoundTest, ChangingTracksFadesTheOldOneForOneSecondThenStartsTheNewOneAtTheMusicVolume) {
    System().PlayMusic(kA);
    System().SetMusicVolume(0.25f);
    mDevice->Take();

    System().PlayMusic(kB);
    // The default fade lasts one second, printed by the device as "over 1". kA stays the current
    // track and kB waits as the next one.
    EXPECT_EQ(mDevice->Take(), Lines{"fade music 1 over 1"});
    EXPECT_EQ(System().CurrentTrack(), kA);
    EXPECT_EQ(System().NextTrack(), kB);

    // The notification is carried out by the main loop, not on the thread that sends it.
    ASSERT_TRUE(mDevice->FinishFade(1));
    // FinishFade only handed the notification to the system. Nothing reaches the device until the
    // main loop's Update.
    EXPECT_TRUE(mDevice->Take().empty());
    System().Update(0.016f);
    // The old stream must be freed before the new one opens. The new one gets handle 2 from the
    // device's shared counter and the 0.25 volume set earlier.
    EXPECT_EQ(mDevice->Take(),
              (Lines{"free music 1", "open music 2 " + kB, "music volume 2 0.25", "play music 2"}));
    EXPECT_EQ(System().CurrentTrack(), kB);
    EXPECT_EQ(mDevice->OpenMusic().size(), 1u);
}

TEST_F(SoundTest, TheLastTrackAskedForDuringAFadeIsTheOneThatFollows) {
    System().PlayMusic(kA);
    // During a fade, each request only replaces the next track; the fading handle 1 stays the
    // current music.
    System().PlayMusic(kB);
    System().PlayMusic(kC);
    EXPECT_EQ(System().NextTrack(), kC);
    mDevice->FinishFade(1);
    System().Update(0.016f);
    EXPECT_EQ(System().CurrentTrack(), kC);

    // Asking for the fading track again brings it back after the fade instead of the other one.
    System().PlayMusic(kA);
    // kA starts a fade of kC, and then kC is asked for while it fades, so kC is the track that
    // follows.
    System().PlayMusic(kC);
    EXPECT_EQ(System().NextTrack(), kC);
    // The handle is read before the fade ends, so the test can show that kC is reopened rather
    // than kept.
    const AudioDevice::Handle c = mDevice->MusicNamed(kC);
    mDevice->FinishFade(c);
    System().Update(0.016f);
    EXPECT_EQ(System().CurrentTrack(), kC);
    EXPECT_NE(mDevice->MusicNamed(kC), c);  // started again from the beginning
    EXPECT_TRUE(mDevice->OpenMusic().at(mDevice->MusicNamed(kC)).active);
}

TEST_F(SoundTest, TrackListsAdvanceAndWrapAndAOneTrackListRepeats) {
    struct Case {
        Lines list;
        Lines expected;  // the tracks heard, one after another
    };
    // Each case starts from silence, sets a list, and then repeatedly ends the current stream and
    // runs Update. For example, kA, kB, kC is heard as kA, kB, kC, kA, kB, wrapping after the last
    // track.
    const Case cases[] = {
        {{kA}, {kA, kA, kA, kA}},
        {{kA, kB, kC}, {kA, kB, kC, kA, kB}},
        {{kB, kB}, {kB, kB, kB}},
    };
    for (const Case& c : cases) {
        // Stops any music and empties the list left by the previous case, so every case starts
        // from the same state.
        System().PlayMusicOnce("");
        System().SetPlaylist(c.list);
        Lines heard{System().CurrentTrack()};
        while (heard.size() < c.expected.size()) {
            // End fails if the current music is not active, which would mean the list did not
            // start the next track.
            ASSERT_TRUE(mDevice->End(System().CurrentMusic()));
            System().Update(0.016f);
            heard.push_back(System().CurrentTrack());
        }
        EXPECT_EQ(heard, c.expected) << c.list.size() << " tracks";
        // Each advance must free the finished stream and leave exactly one open.
        EXPECT_EQ(mDevice->OpenMusic().size(), 1u);
    }
}

TEST_F(SoundTest, PlayMusicOnceOfNothingStopsAtOnceAndEmptiesTheList) {
    // SetPlaylist is expected to start the first track at once, so handle 1 is open when
    // PlayMusicOnce with an empty name frees it without a fade.
    System().SetPlaylist({kA, kB});
    mDevice->Take();
    System().PlayMusicOnce("");
    EXPECT_EQ(mDevice->Take(), Lines{"free music 1"});
    EXPECT_EQ(System().CurrentTrack(), "");
    EXPECT_TRUE(System().Playlist().empty());
    // Also while a fade is under way: the fade's late notification then asks for nothing.
    System().PlayMusic(kA);
    // This fades kA with kB waiting as the next track. The empty PlayMusicOnce then drops kB, so
    // the late notification for a has nothing to start.
    System().PlayMusic(kB);
    const AudioDevice::Handle a = System().CurrentMusic();
    System().PlayMusicOnce("");
    // Notify sends even though the stream is gone, as a mixer notification arriving after the stop
    // would.
    mDevice->Notify(a);
    System().Update(0.016f);
    EXPECT_EQ(System().CurrentTrack(), "");
    EXPECT_TRUE(mDevice->OpenMusic().empty());
}

TEST_F(SoundTest, AMissingOrUndecodableMusicFileLeavesTheStateAndSaysSo) {
    System().PlayMusic(kA);
    mDevice->Take();
    // The test expects the missing file to be reported only after the fade of kA ends, with no
    // track left current.
    System().PlayMusicOnce("vard/data/music/none.ogg");  // music plays: this only fades it
    mDevice->FinishFade(1);
    System().Update(0.016f);
    EXPECT_EQ(System().CurrentTrack(), "");
    EXPECT_EQ(LogLinesWith("vard/data/music/none.ogg: no such music file"), 1);

    // Bytes starting with "BAD!" make the recording device refuse the stream, so no music handle
    // is set.
    Write("vard/data/music/bad.ogg", "BAD!");
    System().PlayMusic("vard/data/music/bad.ogg");
    EXPECT_EQ(System().CurrentMusic(), 0u);
    // With no current music there is nothing to fade, so kB opens and plays within this call.
    System().PlayMusic(kB);  // nothing to fade: starts at once
    EXPECT_EQ(System().CurrentTrack(), kB);
    EXPECT_TRUE(mDevice->OpenMusic().at(System().CurrentMusic()).active);
}

TEST_F(SoundTest, NotificationsOfMusicThatIsGoneAskForNothing) {
    System().SetPlaylist({kA});
    const AudioDevice::Handle a = System().CurrentMusic();
    // PlayMusicOnce of kB fades the kA from the list; after the fade and Update, kB is current.
    System().PlayMusicOnce(kB);
    mDevice->FinishFade(a);
    System().Update(0.016f);
    mDevice->Take();
    // Notifications for the old handle, for 0 and for a handle never issued must all be ignored:
    // no device calls, and kB stays current.
    mDevice->Notify(a);  // late, or sent twice
    mDevice->Notify(0);
    mDevice->Notify(12345);
    System().Update(0.016f);
    EXPECT_TRUE(mDevice->Take().empty());
    EXPECT_EQ(System().CurrentTrack(), kB);
}

// The mixer's thread sends notifications while the main thread changes the music and runs its loop: every
// pass leaves one open stream, the current one, playing the track the system names.
TEST_F(SoundTest, MainThreadMusicCallsRacingNotificationsLeaveOneConsistentTrack) {
    std::atomic<bool> stop{false};
    std::atomic<AudioDevice::Handle> latest{0};
    // This thread plays the mixer's part. It ends the latest handle, finishes its fade, or sends a
    // notification for it or one of the two handles before it, while the main thread changes the
    // music at random.
    std::thread mixer([&] {
        // Fixed seeds make each thread's choices repeatable, although the interleaving of the two
        // threads still varies.
        std::mt19937 random(7);
        while (!stop) {
            const AudioDevice::Handle h = latest.load();
            switch (random() % 3) {
                case 0:
                    mDevice->FinishFade(h);
                    break;
                case 1:
                    mDevice->End(h);
                    break;
                default:
                    // Subtracting up to 2 mixes notifications for stale streams in with those for
                    // the current one.
                    mDevice->Notify(h - random() % 3);
            }
            std::this_thread::yield();
        }
    });
    std::mt19937 random(11);
    const std::string names[] = {kA, kB, kC, ""};
    for (int pass = 0; pass < 4000; ++pass) {
        const std::string& name = names[random() % 4];
        switch (random() % 4) {
            case 0:
                System().PlayMusic(name);
                break;
            case 1:
                // An empty name is replaced with kA, so the list never holds an empty track.
                System().SetPlaylist({name.empty() ? kA : name, kB});
                break;
            case 2:
                System().PlayMusicOnce(name);
                break;
            default:
                break;
        }
        System().Update(0.016f);
        // Publishing the handle after Update lets the other thread target whatever stream is
        // current now.
        latest = System().CurrentMusic();

        // After every pass, at most one stream may be open, and it must be the current music with
        // the current track's name.
        const auto open = mDevice->OpenMusic();
        ASSERT_LE(open.size(), 1u) << "pass " << pass;
        if (System().CurrentMusic()) {
            ASSERT_EQ(open.size(), 1u);
            ASSERT_EQ(open.begin()->first, System().CurrentMusic());
            ASSERT_EQ(open.begin()->second.name, System().CurrentTrack());
        } else {
            ASSERT_TRUE(open.empty());
        }
    }
    stop = true;
    mixer.join();
}

// ---- the sounds sheet and the tags
// -----------------------------------------------------------------------------

TEST(SoundSheet, ReadsFieldsSkipsCommentsAndRemovesSpaces) {
    // The text mixes a header comment, a CRLF line ending, a blank line, spaces inside fields, a
    // comma decimal, a short row and UTF-8 text.
    const std::vector<SoundSheetRow> rows = ParseSoundSheet(
        "# tag;file;volume;group;limit\n"
        "simple;ui/click;1.0;1;2\r\n"
        "\n"
        "  tower 10000shot ; towers/arrow shot.ogg ;0,5; 3 ;4\n"
        "#winSound;x\n"
        "emptyFile;;0;0;0\n"
        "short\n"
        "caf\xC3\xA9;b\n");
    struct Expected {
        const char16_t* tag;
        const char16_t* file;
        float value;
        int group;
        int extra;
    };
    // Spaces inside fields are removed, missing fields come out empty or 0, and comment and blank
    // lines produce no row.
    const Expected expected[] = {
        {u"simple", u"ui/click", 1.0f, 1, 2},
        {u"tower10000shot", u"towers/arrowshot.ogg", 0.0f, 3, 4},  // "0,5" is no decimal point
        {u"emptyFile", u"", 0.0f, 0, 0},
        {u"short", u"", 0.0f, 0, 0},
        {u"caf\u00E9", u"b", 0.0f, 0, 0},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].tag, expected[i].tag) << i;
        EXPECT_EQ(rows[i].file, expected[i].file) << i;
        EXPECT_EQ(rows[i].value, expected[i].value) << i;
        EXPECT_EQ(rows[i].group, expected[i].group) << i;
        EXPECT_EQ(rows[i].extra, expected[i].extra) << i;
    }
}

TEST_F(SoundTest, PlayTagUsesTheFirstEntryWithAFileOnItsOwnChannelAtTheProfilesVolume) {
    Write("vard/data/sound/click.ogg", "OggS click");
    Write("vard/data/sound/boom.wav", "RIFF boom");
    Write("vard/data/sound/alt.ogg", "OggS alt");
    SoundTags& tags = SoundTags::Instance();
    tags.LoadSoundTagsFromText(
        "#simple;alt\n"
        "simple;;1;0;0\n"  // no file: the next entry of the tag plays
        "simple;click;1;0;0\n"
        "simple;alt;1;0;0\n"
        "boom;boom;1;0;0\n"
        "boom2;boom;1;0;0\n"
        "silent;;1;0;0\n",
        u"sheet");
    // Only the line starting with # is skipped; entries without a file are kept.
    ASSERT_EQ(tags.Entries().size(), 6u);
    // One sample per file, one channel per entry.
    EXPECT_EQ(mDevice->samples.size(), 3u);
    // Four channels, because the two entries without a file (the first simple and silent) get
    // none.
    EXPECT_EQ(mDevice->channels.size(), 4u);
    // Entries()[1] is the first simple entry with a file, which PlayTag is expected to use.
    const AudioDevice::Handle click = tags.Entries()[1].sound->Channel();
    const AudioDevice::Handle boom = tags.Entries()[3].sound->Channel();
    const AudioDevice::Handle boom2 = tags.Entries()[4].sound->Channel();
    EXPECT_NE(boom, boom2);
    // boom and boom2 name the same file, so their two channels share one sample.
    EXPECT_EQ(mDevice->channels[boom], mDevice->channels[boom2]);
    EXPECT_EQ(LogLinesWith("sheet: 6 sound tags, 3 sound files loaded in"), 1);

    ScratchFolder user;
    file::Profiles profiles;
    profiles.SetFolder(base::FromUtf8(user.Path()));
    profiles.SetSaveAtExit(false);
    profiles.LoadProfiles();
    // A profile in a throwaway user folder, not saved at exit, supplies the sound volume.
    ProfileData profile(profiles);
    profile.Bind();
    profile.SetSoundVolume(0.3f);
    tags.SetProfile(&profile);

    mDevice->Take();
    EXPECT_TRUE(tags.PlayTag(u"simple"));
    EXPECT_TRUE(tags.PlayTag(u"simple"));  // again while playing: the same channel restarts
    EXPECT_TRUE(tags.PlayTag(u"boom"));
    const std::string c = std::to_string(click), b = std::to_string(boom);
    // Each play sets the channel volume with no fade and then plays. The second simple restarts
    // the same click channel rather than moving on to the alt entry.
    EXPECT_EQ(mDevice->Take(),
              (Lines{"channel volume " + c + " 0.3 0", "play channel " + c, "channel volume " + c + " 0.3 0",
                     "play channel " + c, "channel volume " + b + " 0.3 0", "play channel " + b}));
    // Tags are matched exactly. A tag without a file, an unknown tag, a different case and the
    // empty tag play nothing and make no device calls.
    for (const char16_t* missing : {u"silent", u"nothing", u"Simple", u""})
        EXPECT_FALSE(tags.PlayTag(missing)) << base::ToUtf8(missing);
    EXPECT_TRUE(mDevice->Take().empty());

    // Damaged profile values are kept within 0..1.
    for (auto [stored, played] : {std::pair{7.0f, "1"}, {-2.0f, "0"}, {0.75f, "0.75"}}) {
        profile.SetSoundVolume(stored);
        tags.PlayTag(u"boom");
        EXPECT_EQ(mDevice->Take().front(), "channel volume " + b + " " + played + " 0");
    }
    // Detaching the profile before it goes out of scope keeps the tags from holding a pointer to a
    // destroyed object.
    tags.SetProfile(nullptr);
}

TEST_F(SoundTest, AMissingOrEmptySheetLeavesNoTagsAndSaysSo) {
    Write("vard/data/sound/click.ogg", "OggS click");
    SoundTags& tags = SoundTags::Instance();
    // One entry is loaded first, so the test can show that a failed load clears the existing tags.
    tags.LoadSoundTagsFromText("simple;click\n", u"first");
    ASSERT_EQ(tags.Entries().size(), 1u);
    Write("vard/empty.csv", "");
    // A missing sheet and an empty sheet must each clear the entries and log one line naming the
    // sheet.
    for (const char16_t* sheet : {u"vard/none.csv", u"vard/empty.csv"}) {
        tags.LoadSoundTags(sheet);
        EXPECT_TRUE(tags.Entries().empty());
        EXPECT_FALSE(tags.PlayTag(u"simple"));
        EXPECT_EQ(LogLinesWith(base::ToUtf8(sheet) + ": the sounds sheet is missing or empty"), 1);
    }
}

TEST_F(SoundTest, PlayMusicTrackLoopsOneTrackAtTheProfilesMusicVolume) {
    ScratchFolder user;
    file::Profiles profiles;
    profiles.SetFolder(base::FromUtf8(user.Path()));
    profiles.SetSaveAtExit(false);
    profiles.LoadProfiles();
    ProfileData profile(profiles);
    profile.Bind();
    profile.SetMusicVolume(0.6f);
    SoundTags::Instance().SetProfile(&profile);

    // Expected to leave a one-track list, so the track repeats, with the profile's 0.6 music
    // volume on both the system and the stream.
    SoundTags::Instance().PlayMusicTrack(base::FromUtf8(kA));
    EXPECT_EQ(System().Playlist(), Lines{kA});
    EXPECT_FLOAT_EQ(System().GetMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(mDevice->OpenMusic().at(System().CurrentMusic()).volume, 0.6f);
    mDevice->Take();
    SoundTags::Instance().PlayMusicTrack(base::FromUtf8(kA));  // the menu asks again: nothing changes
    // Asking again for the same track only reapplies the volume.
    EXPECT_EQ(mDevice->Take(), Lines{"music volume 1 0.6"});
    // At the end of a one-track list the same track plays again, and only one stream is open.
    mDevice->End(1);
    System().Update(0.016f);
    EXPECT_EQ(System().CurrentTrack(), kA);
    EXPECT_EQ(mDevice->OpenMusic().size(), 1u);
    SoundTags::Instance().SetProfile(nullptr);
}

// ---- sound files
// --------------------------------------------------------------------------------------------

TEST_F(SoundTest, SoundFilesAreFoundAsNamedThenAsOggThenAsWav) {
    struct Case {
        Lines files;       // present below vard/data/sound/
        std::string name;  // asked for
        std::string found;
    };
    // Lookup order is the exact name, then the name with .ogg appended, then with .wav appended.
    // "e.wav" finds "e.wav.ogg" because .ogg is added to the whole name, and "f.ogg" does not find
    // "f.wav".
    const Case cases[] = {
        {{"a", "a.ogg", "a.wav"}, "a", "a"}, {{"b.ogg", "b.wav"}, "b", "b.ogg"},    {{"c.wav"}, "c", "c.wav"},
        {{"d.ogg"}, "d.ogg", "d.ogg"},       {{"e.wav.ogg"}, "e.wav", "e.wav.ogg"}, {{"f.wav"}, "f.ogg", ""},
    };
    for (const Case& c : cases) {
        for (const std::string& f : c.files)
            Write("vard/data/sound/" + f, "RIFF " + f);
        std::unique_ptr<Sound> sound = System().CreateSound(u"vard/data/sound/" + base::FromUtf8(c.name));
        ASSERT_TRUE(sound);
        if (c.found.empty()) {
            EXPECT_FALSE(sound->Resource()->IsLoaded()) << c.name;
            EXPECT_EQ(sound->Channel(), 0u);
            EXPECT_EQ(LogLinesWith("vard/data/sound/" + c.name + ": no such sound file"), 1) << c.name;
            sound->Play();  // plays nothing
        } else {
            EXPECT_TRUE(sound->Resource()->IsLoaded()) << c.name;
            EXPECT_TRUE(mDevice->samples.count("vard/data/sound/" + c.found)) << c.name;
            EXPECT_NE(sound->Channel(), 0u);
        }
    }
}

TEST_F(SoundTest, SoundsLoadFromThePackAndUndecodableOnesStaySilent) {
    Write("vard/data/sound/packed.ogg", "OggS packed");
    Write("vard/data/sound/broken.wav", "BAD! bytes");
    file::FileManager& files = file::FileManager::Instance();
    // Packs everything under vard/ and then deletes the loose files, so the sounds can only be
    // found through the pack.
    ASSERT_EQ(file::BuildPack(u"vard/", u"data.dat"), TW_OK);
    files.RegisterPack(u"vard/", u"data.dat");
    fs::remove_all(mScratch.Path() + "vard");

    std::unique_ptr<Sound> packed = System().CreateSound(u"vard/data/sound/packed");
    EXPECT_TRUE(packed->Resource()->IsLoaded());
    EXPECT_NE(packed->Channel(), 0u);
    std::unique_ptr<Sound> broken = System().CreateSound(u"vard/data/sound/broken");
    // The bytes are read, but the device refuses them, so the resource has no sample and the sound
    // has no channel.
    EXPECT_TRUE(broken->Resource()->IsLoaded());  // read, but no sample
    EXPECT_EQ(broken->Resource()->Sample(), 0u);
    EXPECT_EQ(broken->Channel(), 0u);
    // Unregisters and closes the pack so it is not left open after the test.
    files.UnregisterPack(u"vard/");
    files.ClosePacks();
}

TEST_F(SoundTest, SoundsShareTheirSampleAndLetItGoWithTheLastOne) {
    Write("vard/data/sound/x.ogg", "OggS x");
    std::unique_ptr<Sound> one = System().CreateSound(u"vard/data/sound/x");
    std::unique_ptr<Sound> two = System().CreateSound(u"vard/data/sound/x");
    // Both sounds share one resource, but each gets its own channel.
    EXPECT_EQ(one->Resource(), two->Resource());
    EXPECT_NE(one->Channel(), two->Channel());
    mDevice->Take();
    const AudioDevice::Handle first = one->Channel();
    one.reset();
    // Dropping the first sound frees only its channel; the shared sample stays.
    EXPECT_EQ(mDevice->Take(), Lines{"free channel " + std::to_string(first)});
    two.reset();
    // Dropping the last sound frees the sample, handle 1, as its final call.
    EXPECT_EQ(mDevice->Take().back(), "free sample 1");
}

TEST_F(SoundTest, PauseAndResumeReachTheDevice) {
    System().PauseAll();
    System().ResumeAll();
    // Both calls are passed on to the device in order, one line each.
    EXPECT_EQ(mDevice->Take(), (Lines{"pause all", "resume all"}));
}

}  // namespace
