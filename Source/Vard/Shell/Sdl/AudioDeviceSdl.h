#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vard/Shell/AudioDevice.h"

struct Mix_Chunk;
struct SDL_RWops;
typedef struct _Mix_Music Mix_Music;

// Opens the default audio output at 44100 Hz through SDL2_mixer and logs one line about it. Without an
// output (no device, or one that fails to open) the answer is the silent device.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();

// The audio device on SDL2_mixer: samples are mixer chunks decoded from memory, each sound has a mixer
// channel of its own, music is a mixer music object reading our Stream through an SDL_RWops. The mixer
// reports the end of a fade or of the music through its music-finished hook on its own thread; the hook
// only hands the handle to the listener. Only one can be open at a time (the mixer is global).
class AudioDeviceSdl : public AudioDevice {
public:
    static constexpr int kFrequency = 44100;

    // Null with the reason in `error` when the output cannot be opened.
    static std::unique_ptr<AudioDeviceSdl> Open(std::string& error);
    ~AudioDeviceSdl() override;

    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& DriverName() const { return mDriver; }

    void SetListener(SoundListener* listener) override;
    Handle LoadSample(const uint8_t* data, size_t size, const std::string& name) override;
    void FreeSample(Handle sample) override;
    Handle NewChannel(Handle sample) override;
    void FreeChannel(Handle channel) override;
    void PlayChannel(Handle channel) override;
    bool IsChannelPlaying(Handle channel) override;
    void SetChannelVolume(Handle channel, float volume, float fadeSeconds) override;
    Handle OpenMusic(base::Stream& stream, const std::string& name) override;
    void FreeMusic(Handle music) override;
    void PlayMusic(Handle music) override;
    bool IsMusicActive(Handle music) override;
    void SetMusicVolume(Handle music, float volume) override;
    void FadeOutMusic(Handle music, float seconds) override;
    void NotifyMusicEnd(Handle music) override;
    void PauseAll() override;
    void ResumeAll() override;
    void Update(float dt) override;

private:
    struct Channel {
        int index = 0;  // the mixer channel
        Handle sample = 0;
        float volume = 1.0f;
        // A volume slide: from `volume` at its start to `target` over `duration` seconds.
        float slideFrom = 1.0f, target = 1.0f, elapsed = 0.0f, duration = 0.0f;
    };

    AudioDeviceSdl() = default;
    static void OnMusicFinished();
    void ApplyVolume(const Channel& channel) const;

    std::string mDriver;
    Handle mLastHandle = 0;
    std::map<Handle, Mix_Chunk*> mSamples;
    std::map<Handle, Channel> mChannels;
    std::vector<bool> mChannelInUse;  // by mixer channel index
    struct Music {
        Mix_Music* music;
        SDL_RWops* source;  // reads the caller's Stream; closed after the music is freed
    };
    std::map<Handle, Music> mMusic;
    Handle mPlayingMusic = 0;  // the music last started (the mixer plays one at a time)
    bool mPaused = false;

    // Shared with the mixer's thread.
    std::atomic<Handle> mNotifyMusic{0};  // the music whose next stop is to be reported
    std::atomic<SoundListener*> mListener{nullptr};
    static std::atomic<AudioDeviceSdl*> sOpen;
};
