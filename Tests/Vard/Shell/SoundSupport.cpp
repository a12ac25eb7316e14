/*
 * Stands in for the audio device in tests. Each call is recorded as a text line in a list that
 * Take hands over and clears, and samples, channels and music are tracked only as far as tests
 * check them. All methods share one mutex. Handles come from one counter, so each new sample,
 * channel or music gets the next number starting at 1, and 0 means none. Music ends only when the
 * test calls End or FinishFade; these, like Notify, call the listener outside the lock, as the
 * mixer's thread would. MakeWav builds the WAV bytes that tests feed to the loaders.
 */
#include "SoundSupport.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "Tarnwell/Core/Base/Stream.h"

namespace {
// Uses the stream's default six significant digits, so 1.0f prints as "1" and 0.5f as "0.5"; the
// tests' expected lines, such as "fade music 1 over 1", rely on this form.
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// Takes no lock itself because every caller already holds mLock, and locking the non-recursive
// mutex again would deadlock.
void RecordingAudioDevice::Record(std::string line) {
    mCalls.push_back(std::move(line));
}

// Swapping under the lock hands over the lines and empties the list in one step, so a line
// recorded from another thread lands either in this result or in the next one.
std::vector<std::string> RecordingAudioDevice::Take() {
    std::lock_guard<std::mutex> lock(mLock);
    std::vector<std::string> calls;
    calls.swap(mCalls);
    return calls;
}

// Returns a copy made under the lock, so a test can inspect it while another thread keeps changing
// the map.
std::map<AudioDevice::Handle, RecordingAudioDevice::Music> RecordingAudioDevice::OpenMusic() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mMusic;
}

// Scans in ascending handle order and returns the first match, or 0 when no open music has that
// name.
AudioDevice::Handle RecordingAudioDevice::MusicNamed(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mLock);
    for (const auto& [handle, music] : mMusic)
        if (music.name == name)
            return handle;
    return 0;
}

// Shared by End and FinishFade. Returns false for an unknown or inactive handle, and when fadeOnly
// is set, also for music that is not fading. Clearing notify means a second call sends nothing.
// The listener is called only after the lock is released, so it may call back into the device
// without deadlocking.
bool RecordingAudioDevice::Stop(Handle music, bool fadeOnly) {
    SoundListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(mLock);
        auto it = mMusic.find(music);
        if (it == mMusic.end() || !it->second.active || (fadeOnly && !it->second.fading))
            return false;
        it->second.active = false;
        it->second.fading = false;
        if (it->second.notify)
            listener = mListener;
        it->second.notify = false;
    }
    if (listener)
        listener->OnMusicNotification(music);
    return true;
}

bool RecordingAudioDevice::End(Handle music) {
    return Stop(music, false);
}

bool RecordingAudioDevice::FinishFade(Handle music) {
    return Stop(music, true);
}

// Unlike Stop, it changes no state and checks nothing about the handle, so tests can send
// notifications for handles that are gone, for 0, or for handles never issued.
void RecordingAudioDevice::Notify(Handle music) {
    SoundListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(mLock);
        listener = mListener;
    }
    if (listener)
        listener->OnMusicNotification(music);
}

void RecordingAudioDevice::SetListener(SoundListener* listener) {
    std::lock_guard<std::mutex> lock(mLock);
    mListener = listener;
}

AudioDevice::Handle RecordingAudioDevice::LoadSample(const uint8_t* data, size_t size,
                                                     const std::string& name) {
    std::lock_guard<std::mutex> lock(mLock);
    // The size check keeps memcmp inside short buffers. Any bytes that do not start with
    // kUndecodable count as decoded.
    if (size >= 4 && std::memcmp(data, kUndecodable, 4) == 0) {
        Record("undecodable " + name);
        return 0;
    }
    // Loading the same name again replaces its entry in samples with the new handle. The counter
    // is shared with channels and music, so the first load on a new device gets 1.
    samples[name] = ++mLast;
    Record("load sample " + std::to_string(mLast) + " " + name);
    return mLast;
}

void RecordingAudioDevice::FreeSample(Handle sample) {
    std::lock_guard<std::mutex> lock(mLock);
    if (sample)
        Record("free sample " + std::to_string(sample));
}

AudioDevice::Handle RecordingAudioDevice::NewChannel(Handle sample) {
    std::lock_guard<std::mutex> lock(mLock);
    // A 0 sample gives a 0 channel and records nothing, as for a sound whose file failed to load.
    if (!sample)
        return 0;
    channels[++mLast] = sample;
    Record("new channel " + std::to_string(mLast) + " of " + std::to_string(sample));
    return mLast;
}

void RecordingAudioDevice::FreeChannel(Handle channel) {
    std::lock_guard<std::mutex> lock(mLock);
    if (channel)
        Record("free channel " + std::to_string(channel));
}

void RecordingAudioDevice::PlayChannel(Handle channel) {
    std::lock_guard<std::mutex> lock(mLock);
    if (channel)
        Record("play channel " + std::to_string(channel));
}

// Always reports that the channel is not playing, because the device keeps no playback state for
// channels.
bool RecordingAudioDevice::IsChannelPlaying(Handle) {
    return false;
}

void RecordingAudioDevice::SetChannelVolume(Handle channel, float volume, float fadeSeconds) {
    std::lock_guard<std::mutex> lock(mLock);
    if (channel)
        Record("channel volume " + std::to_string(channel) + " " + Number(volume) + " " +
               Number(fadeSeconds));
}

AudioDevice::Handle RecordingAudioDevice::OpenMusic(base::Stream& stream, const std::string& name) {
    std::lock_guard<std::mutex> lock(mLock);
    // Zero-filled first, so a stream shorter than four bytes is compared as zeros and never
    // matches kUndecodable.
    char head[4] = {};
    stream.Read(head, sizeof head);
    if (std::memcmp(head, kUndecodable, 4) == 0) {
        Record("undecodable " + name);
        return 0;
    }
    // operator[] creates the entry with its defaults: inactive, not fading, no notification
    // requested, volume 1.
    mMusic[++mLast].name = name;
    Record("open music " + std::to_string(mLast) + " " + name);
    return mLast;
}

void RecordingAudioDevice::FreeMusic(Handle music) {
    std::lock_guard<std::mutex> lock(mLock);
    // Records a line only when the handle was open, so freeing 0 or an already freed handle leaves
    // no line.
    if (mMusic.erase(music))
        Record("free music " + std::to_string(music));
}

void RecordingAudioDevice::PlayMusic(Handle music) {
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mMusic.find(music);
    if (it == mMusic.end())
        return;
    it->second.active = true;
    // Playing clears fading, so FinishFade on this music returns false until FadeOutMusic is
    // called again.
    it->second.fading = false;
    Record("play music " + std::to_string(music));
}

bool RecordingAudioDevice::IsMusicActive(Handle music) {
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mMusic.find(music);
    return it != mMusic.end() && it->second.active;
}

void RecordingAudioDevice::SetMusicVolume(Handle music, float volume) {
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mMusic.find(music);
    if (it == mMusic.end())
        return;
    it->second.volume = volume;
    Record("music volume " + std::to_string(music) + " " + Number(volume));
}

void RecordingAudioDevice::FadeOutMusic(Handle music, float seconds) {
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mMusic.find(music);
    if (it == mMusic.end())
        return;
    it->second.fading = true;
    // A fade always requests a notification, which FinishFade or End sends once the test completes
    // the fade.
    it->second.notify = true;
    Record("fade music " + std::to_string(music) + " over " + Number(seconds));
}

void RecordingAudioDevice::NotifyMusicEnd(Handle music) {
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mMusic.find(music);
    if (it == mMusic.end())
        return;
    // Only sets the request. Nothing is sent until End or FinishFade stops the music.
    it->second.notify = true;
    Record("notify end " + std::to_string(music));
}

void RecordingAudioDevice::PauseAll() {
    std::lock_guard<std::mutex> lock(mLock);
    Record("pause all");
}

void RecordingAudioDevice::ResumeAll() {
    std::lock_guard<std::mutex> lock(mLock);
    Record("resume all");
}

std::string MakeWav(int milliseconds, float hertz) {
    // Computed in 64 bits so that 44100 times a long duration cannot overflow int. For example,
    // 100 ms gives 4410 frames, which is 8820 data bytes.
    const uint32_t frames = static_cast<uint32_t>(44100LL * milliseconds / 1000);
    std::string out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size counts every byte after these eight: 36 header bytes plus the data. For 100 ms
    // that is 8856, and the whole header is 44 bytes.
    put32(36 + frames * 2);
    out += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(44100);
    // The byte rate is the sample rate times 2 bytes per mono frame. It is followed by a block
    // alignment of 2 and 16 bits per sample.
    put32(44100 * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(frames * 2);
    // Each sample is 8000·sin(2π·hertz·i/44100), well inside the 16-bit range, and is written as
    // two little-endian bytes through the unsigned cast.
    for (uint32_t i = 0; i < frames; ++i)
        put16(static_cast<uint16_t>(
            static_cast<int16_t>(8000.0 * std::sin(6.283185307 * hertz * i / 44100.0))));
    return out;
}
