#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Vard/Shell/AudioDevice.h"

// An audio device that plays nothing and records every call as a line of text ("play music 3"). Music
// stays active until the test ends it (End) or a fade of it is finished (FinishFade); both send the
// notification when one was asked for, as the mixer's thread would. Safe to use from two threads.
class RecordingAudioDevice : public AudioDevice {
public:
    struct Music {
        std::string name;
        bool active = false;
        bool fading = false;
        bool notify = false;
        float volume = 1.0f;
    };

    // Calls recorded since the last Take(), and forgets them.
    std::vector<std::string> Take();
    // The music objects now open, by handle.
    std::map<Handle, Music> OpenMusic() const;
    // The handle of the open music called `name` (0 when none).
    Handle MusicNamed(const std::string& name) const;

    // The music plays to its end; false when it was not active.
    bool End(Handle music);
    // The fade of the music is over: it stops, and the notification goes out.
    bool FinishFade(Handle music);
    // Sends a notification for any handle, as a late or stray notification would arrive.
    void Notify(Handle music);

    // Samples fail to decode when their bytes begin with this text.
    static constexpr char kUndecodable[] = "BAD!";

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

    // Samples loaded so far (name -> handle) and the sample of each channel.
    std::map<std::string, Handle> samples;
    std::map<Handle, Handle> channels;

private:
    void Record(std::string line);
    bool Stop(Handle music, bool fadeOnly);

    mutable std::mutex mLock;
    std::vector<std::string> mCalls;
    std::map<Handle, Music> mMusic;
    Handle mLast = 0;
    SoundListener* mListener = nullptr;
};

// The bytes of a mono 16-bit 44100 Hz WAV file: a sine of `hertz` lasting `milliseconds`.
std::string MakeWav(int milliseconds, float hertz = 440.0f);
