#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {
class Stream;
}

// Receives the audio library's music notifications. They may arrive on the library's own thread, with
// the library locked: a receiver only records them and must not call the device from there.
class SoundListener {
public:
    virtual ~SoundListener() = default;
    // The music asked about (FadeOutMusic, NotifyMusicEnd) has finished its fade or its last sample.
    virtual void OnMusicNotification(uint32_t music) = 0;
};

// The audio library as the sound system uses it: samples decoded whole from memory, one playback channel
// per sound, music streamed from a Stream, volumes, the fade-out of music with its notification, and a
// pause of all output. Handles are positive numbers that are never reused; 0 is "none", and every
// operation accepts 0 and then does nothing.
//
// This base class is the silent device of a machine without audio output: it decodes nothing and plays
// nothing. The SDL2_mixer device (Sdl/AudioDeviceSdl.h) and the tests' recording device override it.
class AudioDevice {
public:
    using Handle = uint32_t;

    virtual ~AudioDevice() = default;

    // Who gets the music notifications (null: nobody).
    virtual void SetListener(SoundListener* listener) { (void)listener; }

    // A sample from the whole bytes of an .ogg or .wav file, or 0 when they cannot be decoded (the name is
    // only for the log).
    virtual Handle LoadSample(const uint8_t* data, size_t size, const std::string& name) {
        (void)data, (void)size, (void)name;
        return 0;
    }
    // Stops the sample's channels and frees it.
    virtual void FreeSample(Handle sample) { (void)sample; }

    // A channel of its own for new playbacks of the sample.
    virtual Handle NewChannel(Handle sample) {
        (void)sample;
        return 0;
    }
    // Stops and frees the channel.
    virtual void FreeChannel(Handle channel) { (void)channel; }
    // Plays the channel's sample from the start, cutting off what it was playing.
    virtual void PlayChannel(Handle channel) { (void)channel; }
    virtual bool IsChannelPlaying(Handle channel) {
        (void)channel;
        return false;
    }
    // Volume 0..1; a positive fade time slides the volume there over that many seconds.
    virtual void SetChannelVolume(Handle channel, float volume, float fadeSeconds) {
        (void)channel, (void)volume, (void)fadeSeconds;
    }

    // Music streamed from `stream`, which the caller keeps alive until FreeMusic (the library may read it
    // on its own thread while the music plays). 0 when it cannot be decoded.
    virtual Handle OpenMusic(base::Stream& stream, const std::string& name) {
        (void)stream, (void)name;
        return 0;
    }
    // Stops the music and frees it; no notification of it arrives afterwards.
    virtual void FreeMusic(Handle music) { (void)music; }
    // Plays the music from the start.
    virtual void PlayMusic(Handle music) { (void)music; }
    // Playing, paused or fading out: anything but stopped.
    virtual bool IsMusicActive(Handle music) {
        (void)music;
        return false;
    }
    virtual void SetMusicVolume(Handle music, float volume) { (void)music, (void)volume; }
    // Slides the music's volume to 0 over `seconds` and notifies the listener when the slide has ended.
    virtual void FadeOutMusic(Handle music, float seconds) { (void)music, (void)seconds; }
    // Notifies the listener when the music has played to its end.
    virtual void NotifyMusicEnd(Handle music) { (void)music; }

    // Pauses and restarts all output; what is started while paused sounds only after the restart.
    virtual void PauseAll() {}
    virtual void ResumeAll() {}

    // Work of the main loop (volume slides of channels), `dt` seconds after the last call.
    virtual void Update(float dt) { (void)dt; }
};
