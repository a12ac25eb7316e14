#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Shell/AudioDevice.h"
#include "Vard/Shell/Sound.h"
#include "Vard/Shell/SoundTags.h"

// The game's sound: short effects loaded whole (Sound, made here and played through SoundTags) and one
// music track at a time, streamed from a file through the file manager. Changing the track while one
// plays fades the old one out for a second before the new one starts; a track list advances by itself at
// the end of each track and wraps to its first entry.
//
// The audio device reports the end of a fade or of a track on its own thread. Those notifications are
// only recorded there; Update, called by the main loop, carries out the track change they ask for, so
// every music operation and every call of the device happens on the main thread.
//
// Made on first use with the machine's audio output (SDL2_mixer); without one the game runs silently
// and says so once in the log.
class SoundSystem : public base::Singletone<SoundSystem>, public SoundListener {
public:
    static constexpr float kFadeSeconds = 1.0f;

    explicit SoundSystem(std::unique_ptr<AudioDevice> device);
    ~SoundSystem() override;
    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override;

    // A new sound of the sound file `path` (loaded on first use, shared after that).
    std::unique_ptr<Sound> CreateSound(const base::WString& path);

    // Plays a music file by path ("" stops the music at once). See the class comment.
    void PlayMusic(const std::string& name);
    void PlayMusic(const base::WString& name) { PlayMusic(base::ToUtf8(name)); }
    // Stores the track list and, when it is not empty, plays its first track.
    void SetPlaylist(const std::vector<std::string>& names);
    // Empties the track list, then plays the track ("" stops the music at once).
    void PlayMusicOnce(const std::string& name);
    void PlayMusicOnce(const base::WString& name) { PlayMusicOnce(base::ToUtf8(name)); }

    // Volumes 0..1 (a value outside is clamped, one that is not a number reads as 1).
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    float GetMusicVolume() const { return mMusicVolume; }
    float GetSoundVolume() const { return mSoundVolume; }
    static float ClampVolume(float volume);

    // Pauses and restarts all sound output (the game's window losing and regaining activity).
    void PauseAll();
    void ResumeAll();

    // Main loop: carries out the music notifications that arrived since the last call, then the device's
    // own work.
    void Update(float dt);

    const std::string& CurrentTrack() const { return mCurrent; }
    const std::string& NextTrack() const { return mNext; }
    const std::vector<std::string>& Playlist() const { return mPlaylist; }
    AudioDevice::Handle CurrentMusic() const { return mMusic; }
    AudioDevice& Device() { return *mDevice; }

    // Any thread: records the notification for the next Update.
    void OnMusicNotification(uint32_t music) override;

private:
    void StopMusicStream();

    std::string mPrefix;  // put before every sound and music path; empty in this game
    std::vector<std::string> mPlaylist;
    std::string mCurrent;
    std::string mNext;
    AudioDevice::Handle mMusic = 0;
    std::unique_ptr<base::Stream> mMusicStream;  // read by the device while mMusic lives
    bool mFading = false;                        // mMusic fades out; mNext follows
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
    std::unique_ptr<AudioDevice> mDevice;

    std::mutex mNoticeLock;
    std::vector<AudioDevice::Handle> mNotices;  // guarded by mNoticeLock
};

// The first access opens the machine's audio output (SDL2_mixer), or the silent device without one.
template <>
SoundSystem* base::Singletone<SoundSystem>::Create();
