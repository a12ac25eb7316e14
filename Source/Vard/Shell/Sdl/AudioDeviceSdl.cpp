#include "Vard/Shell/Sdl/AudioDeviceSdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Vard/Shell/SoundFile.h"

std::atomic<AudioDeviceSdl*> AudioDeviceSdl::sOpen{nullptr};

namespace {

constexpr int kMixerChannelStep = 16;  // mixer channels are added in steps of this many

base::Stream& StreamOf(SDL_RWops* rw) {
    return *static_cast<base::Stream*>(rw->hidden.unknown.data1);
}

// An SDL_RWops reading a Stream that someone else owns: closing it frees only the SDL_RWops.
SDL_RWops* RWopsOver(base::Stream& stream) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &stream;
    rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(StreamOf(self).GetSize()); };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        base::Stream& s = StreamOf(self);
        const Sint64 size = static_cast<Sint64>(s.GetSize());
        Sint64 base = 0;
        if (whence == RW_SEEK_CUR)
            base = s.Seek(0, 1);
        else if (whence == RW_SEEK_END)
            base = size;
        else if (whence != RW_SEEK_SET)
            return -1;
        if ((offset > 0 && base > LLONG_MAX - offset) || base + offset < 0 || base + offset > size)
            return -1;
        const Sint64 target = base + offset;
        return s.Seek(target, 0) == target ? target : -1;
    };
    rw->read = [](SDL_RWops* self, void* buffer, size_t size, size_t count) -> size_t {
        if (size == 0 || count == 0 || count > SIZE_MAX / size)
            return 0;
        return StreamOf(self).Read(buffer, size * count) / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// Pauses one mixer channel (or every one, -1) so that the pause holds. The mixer marks a paused channel
// with the tick count of the pause and reads 0 as "not paused": a pause in SDL's first millisecond (or in
// the millisecond where the 32-bit count wraps) would be lost and the sound would play through. The count is
// waited past 0 first, and a channel found playing unpaused afterwards is paused again.
void PauseMixer(int which) {
    const int first = which < 0 ? 0 : which;
    const int last = which < 0 ? Mix_AllocateChannels(-1) - 1 : which;
    for (int channel = first; channel <= last; ++channel) {
        for (;;) {
            while (SDL_GetTicks() == 0)
                SDL_Delay(1);
            Mix_Pause(channel);
            if (Mix_Playing(channel) == 0 || Mix_Paused(channel) != 0)
                break;
        }
    }
}

// Ogg music is checked page by page before the mixer streams it (see CheckOggPages); other files go as they
// are. The stream is left at its start.
bool MusicPagesWhole(base::Stream& stream, std::string& why) {
    char magic[4] = {};
    const bool ogg = stream.Read(magic, sizeof magic) == sizeof magic && std::memcmp(magic, "OggS", 4) == 0;
    stream.Seek(0, 0);
    const bool whole = !ogg || CheckOggPages(stream, why);
    stream.Seek(0, 0);
    return whole;
}

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
    std::string error;
    std::unique_ptr<AudioDeviceSdl> device = AudioDeviceSdl::Open(error);
    if (!device) {
        TW_LOG(u"sound: no audio output (%s); the game runs silently\n", error);
        return std::make_unique<AudioDevice>();
    }
    if (device->DriverName() == "dummy")
        TW_LOG(u"sound: the audio driver 'dummy' has no output; the game runs silently\n");
    else
        TW_LOG(u"sound: SDL2_mixer on the audio driver '%s' at %d Hz\n", device->DriverName(),
               AudioDeviceSdl::kFrequency);
    return device;
}

std::unique_ptr<AudioDeviceSdl> AudioDeviceSdl::Open(std::string& error) {
    if (sOpen.load()) {
        error = "the mixer is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Ogg Vorbis for samples and music comes with this flag; WAV is always there.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        TW_LOG_ERROR(u"sound: the mixer has no Ogg Vorbis decoder (%s); only .wav files play\n",
                     Mix_GetError());
    std::unique_ptr<AudioDeviceSdl> device(new AudioDeviceSdl());
    const char* driver = SDL_GetCurrentAudioDriver();
    device->mDriver = driver ? driver : "";
    sOpen = device.get();
    Mix_HookMusicFinished(&AudioDeviceSdl::OnMusicFinished);
    return device;
}

AudioDeviceSdl::~AudioDeviceSdl() {
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    for (auto& [handle, music] : mMusic) {
        Mix_FreeMusic(music.music);
        SDL_RWclose(music.source);
    }
    Mix_HaltChannel(-1);
    for (auto& [handle, chunk] : mSamples)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sOpen = nullptr;
}

void AudioDeviceSdl::OnMusicFinished() {
    // The mixer's thread (or the main thread inside Mix_HaltMusic), with the mixer locked.
    AudioDeviceSdl* device = sOpen.load();
    if (!device)
        return;
    const Handle music = device->mNotifyMusic.exchange(0);
    SoundListener* listener = device->mListener.load();
    if (music && listener)
        listener->OnMusicNotification(music);
}

void AudioDeviceSdl::SetListener(SoundListener* listener) {
    mListener = listener;
    // Setting the hook takes the mixer's lock, so a notification under way has reached the old listener
    // by the time this returns.
    Mix_HookMusicFinished(&AudioDeviceSdl::OnMusicFinished);
}

namespace {
// A chunk of the sound's own frames when it has the output's rate and a channel layout ToPcm16 maps: the
// mixer plays it as it is. Null otherwise; then the mixer converts it from a WAV file (a slower way round,
// as it converts through floating point even when only the channels differ).
Mix_Chunk* ChunkInOutputFormat(const DecodedSound& sound) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate != sound.rate || format != AUDIO_S16SYS)
        return nullptr;
    const size_t bytes = Pcm16Size(sound, channels) * sizeof(int16_t);
    if (bytes == 0 || bytes > UINT32_MAX)
        return nullptr;
    // Made as the mixer makes its own chunks: freeing one frees its buffer too.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_calloc(1, sizeof(Mix_Chunk)));
    auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes));
    if (!chunk || !buffer) {
        SDL_free(chunk);
        SDL_free(buffer);
        return nullptr;
    }
    ToPcm16(sound, channels, reinterpret_cast<int16_t*>(buffer));
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}
}  // namespace

AudioDevice::Handle AudioDeviceSdl::LoadSample(const uint8_t* data, size_t size, const std::string& name) {
    if (size > INT_MAX)
        return 0;
    if (!IsSoundFile(data, size)) {
        TW_LOG_ERROR(u"%s: not an Ogg Vorbis or WAV file; it stays silent\n", name);
        return 0;
    }
    if (!RiffSizesFit(data, size)) {
        TW_LOG_ERROR(u"%s: the sound file is damaged (a chunk is larger than the file); it stays silent\n",
                     name);
        return 0;
    }
    // Ogg Vorbis is decoded here and handed over as PCM: the mixer's own Ogg reader goes on past damage
    // that this decoder stops at, into a negative-size copy inside libogg (found by fuzzing).
    std::vector<uint8_t> pcm;
    if (std::memcmp(data, "OggS", 4) == 0) {
        DecodedSound decoded;
        if (!DecodeSound(data, size, decoded)) {
            TW_LOG_ERROR(u"%s: the sound cannot be decoded; it stays silent\n", name);
            return 0;
        }
        if (Mix_Chunk* chunk = ChunkInOutputFormat(decoded)) {
            mSamples[++mLastHandle] = chunk;
            return mLastHandle;
        }
        pcm = EncodeWav16(decoded);
        if (pcm.size() > INT_MAX)
            return 0;
        data = pcm.data();
        size = pcm.size();
    }
    // The source is closed here: the decoders do not free it on every failure.
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 0) : nullptr;
    if (source)
        SDL_RWclose(source);
    if (!chunk) {
        TW_LOG_ERROR(u"%s: the sound cannot be decoded (%s); it stays silent\n", name, Mix_GetError());
        return 0;
    }
    mSamples[++mLastHandle] = chunk;
    return mLastHandle;
}

void AudioDeviceSdl::FreeSample(Handle sample) {
    auto it = mSamples.find(sample);
    if (it == mSamples.end())
        return;
    Mix_FreeChunk(it->second);  // halts the channels that play it
    mSamples.erase(it);
}

AudioDevice::Handle AudioDeviceSdl::NewChannel(Handle sample) {
    if (!mSamples.count(sample))
        return 0;
    auto free = std::find(mChannelInUse.begin(), mChannelInUse.end(), false);
    const int index = static_cast<int>(free - mChannelInUse.begin());
    if (free == mChannelInUse.end()) {
        mChannelInUse.resize(mChannelInUse.size() + kMixerChannelStep, false);
        Mix_AllocateChannels(static_cast<int>(mChannelInUse.size()));
    }
    mChannelInUse[index] = true;
    Channel channel;
    channel.index = index;
    channel.sample = sample;
    ApplyVolume(channel);
    mChannels[++mLastHandle] = channel;
    return mLastHandle;
}

void AudioDeviceSdl::FreeChannel(Handle channel) {
    auto it = mChannels.find(channel);
    if (it == mChannels.end())
        return;
    Mix_HaltChannel(it->second.index);
    mChannelInUse[it->second.index] = false;
    mChannels.erase(it);
}

void AudioDeviceSdl::PlayChannel(Handle channel) {
    auto it = mChannels.find(channel);
    if (it == mChannels.end())
        return;
    auto sample = mSamples.find(it->second.sample);
    if (sample == mSamples.end())
        return;
    Mix_PlayChannel(it->second.index, sample->second, 0);
    if (mPaused)
        PauseMixer(it->second.index);  // starting a channel unpauses it; it waits for ResumeAll
}

bool AudioDeviceSdl::IsChannelPlaying(Handle channel) {
    auto it = mChannels.find(channel);
    return it != mChannels.end() && Mix_Playing(it->second.index) != 0;
}

void AudioDeviceSdl::SetChannelVolume(Handle channel, float volume, float fadeSeconds) {
    auto it = mChannels.find(channel);
    if (it == mChannels.end())
        return;
    Channel& c = it->second;
    c.target = volume;
    c.slideFrom = c.volume;
    c.elapsed = 0.0f;
    c.duration = fadeSeconds > 0.0f ? fadeSeconds : 0.0f;
    if (c.duration == 0.0f) {
        c.volume = volume;
        ApplyVolume(c);
    }
}

void AudioDeviceSdl::ApplyVolume(const Channel& channel) const {
    Mix_Volume(channel.index, MixerVolume(channel.volume));
}

void AudioDeviceSdl::Update(float dt) {
    for (auto& [handle, c] : mChannels) {
        if (c.duration <= 0.0f)
            continue;
        c.elapsed += dt;
        if (c.elapsed >= c.duration) {
            c.volume = c.target;
            c.duration = 0.0f;
        } else {
            c.volume = c.slideFrom + (c.target - c.slideFrom) * (c.elapsed / c.duration);
        }
        ApplyVolume(c);
    }
}

AudioDevice::Handle AudioDeviceSdl::OpenMusic(base::Stream& stream, const std::string& name) {
    // The source stays ours and is closed after the music is freed (the decoders do not free it on every
    // failure).
    std::string damage;
    if (!MusicPagesWhole(stream, damage)) {
        TW_LOG_ERROR(u"%s: the music file is damaged (%s); it stays silent\n", name, damage);
        return 0;
    }
    SDL_RWops* rw = RWopsOver(stream);
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 0) : nullptr;
    if (!music) {
        if (rw)
            SDL_RWclose(rw);
        TW_LOG_ERROR(u"%s: the music cannot be decoded (%s); it stays silent\n", name, Mix_GetError());
        return 0;
    }
    mMusic[++mLastHandle] = {music, rw};
    return mLastHandle;
}

void AudioDeviceSdl::FreeMusic(Handle music) {
    auto it = mMusic.find(music);
    if (it == mMusic.end())
        return;
    Handle expected = music;
    mNotifyMusic.compare_exchange_strong(expected, 0);
    if (mPlayingMusic == music) {
        Mix_HaltMusic();  // frees without waiting for a fade to end
        mPlayingMusic = 0;
    }
    Mix_FreeMusic(it->second.music);
    SDL_RWclose(it->second.source);
    mMusic.erase(it);
}

void AudioDeviceSdl::PlayMusic(Handle music) {
    auto it = mMusic.find(music);
    if (it == mMusic.end())
        return;
    Mix_PlayMusic(it->second.music, 0);
    mPlayingMusic = music;
    if (mPaused)
        Mix_PauseMusic();
}

bool AudioDeviceSdl::IsMusicActive(Handle music) {
    return music != 0 && music == mPlayingMusic && Mix_PlayingMusic() != 0;
}

void AudioDeviceSdl::SetMusicVolume(Handle music, float volume) {
    if (mMusic.count(music))
        Mix_VolumeMusic(MixerVolume(volume));
}

void AudioDeviceSdl::FadeOutMusic(Handle music, float seconds) {
    if (!mMusic.count(music))
        return;
    mNotifyMusic = music;
    if (music != mPlayingMusic || Mix_FadeOutMusic(static_cast<int>(seconds * 1000.0f)) == 0) {
        // It is not playing (it may have ended just now): there is nothing to fade, the fade is over.
        Handle expected = music;
        if (mNotifyMusic.compare_exchange_strong(expected, 0))
            if (SoundListener* listener = mListener.load())
                listener->OnMusicNotification(music);
    }
}

void AudioDeviceSdl::NotifyMusicEnd(Handle music) {
    if (mMusic.count(music) && music == mPlayingMusic)
        mNotifyMusic = music;
}

void AudioDeviceSdl::PauseAll() {
    mPaused = true;
    PauseMixer(-1);
    Mix_PauseMusic();
}

void AudioDeviceSdl::ResumeAll() {
    mPaused = false;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}
