#include "Vard/Shell/SoundSystem.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Shell/Sdl/AudioDeviceSdl.h"

namespace {

// The device of the live sound system; null once it is gone (sounds may outlive it at exit).
AudioDevice* LiveDevice() {
    return SoundSystem::Exists() ? &SoundSystem::Instance().Device() : nullptr;
}

}  // namespace

// ---- ResourceSound
// ------------------------------------------------------------------------------------------

const base::WString ResourceSound::kExtensions[3] = {u"", u".ogg", u".wav"};

bool ResourceSound::ReadSoundFile(const base::WString& name, base::WString& path,
                                  std::vector<uint8_t>& bytes) {
    path.clear();
    bytes.clear();
    std::unique_ptr<file::FileInfo> info = file::FileManager::Instance().GetFileInfo(name, kExtensions, 3);
    std::unique_ptr<base::Stream> stream = info ? info->Open() : nullptr;
    if (!stream)
        return false;
    path = info->path;
    if (stream->GetSize() > kMaxFileSize)
        return false;
    bytes = base::ReadAll(*stream, kMaxFileSize);
    return true;
}

TWResultEnum ResourceSound::DoLoad() {
    base::WString path;
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(mName, path, bytes)) {
        if (path.empty())
            TW_LOG_ERROR(u"%s: no such sound file (also tried .ogg and .wav); it stays silent\n", mName);
        else
            TW_LOG_ERROR(u"%s: the sound file is larger than %d bytes; it stays silent\n", path,
                         kMaxFileSize);
        return TW_FAIL;
    }
    AudioDevice* device = LiveDevice();
    mSample = device ? device->LoadSample(bytes.data(), bytes.size(), base::ToUtf8(path)) : 0;
    return TW_OK;
}

TWResultEnum ResourceSound::DoUnload() {
    if (AudioDevice* device = LiveDevice())
        device->FreeSample(mSample);
    mSample = 0;
    return TW_OK;
}

// ---- Sound
// --------------------------------------------------------------------------------------------------

Sound::Sound(resource::ResourceHandle<ResourceSound> resource, AudioDevice::Handle channel)
    : mResource(std::move(resource)), mChannel(channel) {}

Sound::~Sound() {
    if (AudioDevice* device = LiveDevice())
        device->FreeChannel(mChannel);
}

void Sound::Play() {
    if (AudioDevice* device = LiveDevice())
        device->PlayChannel(mChannel);
}

bool Sound::IsPlaying() const {
    AudioDevice* device = LiveDevice();
    return device && device->IsChannelPlaying(mChannel);
}

void Sound::SetVolume(float volume, float fadeSeconds) {
    if (AudioDevice* device = LiveDevice())
        device->SetChannelVolume(mChannel, SoundSystem::ClampVolume(volume),
                                 fadeSeconds > 0 ? fadeSeconds : 0);
}

// ---- SoundSystem
// --------------------------------------------------------------------------------------------

template <>
SoundSystem* base::Singletone<SoundSystem>::Create() {
    return new SoundSystem(OpenSdlAudioDevice());
}

SoundSystem::SoundSystem(std::unique_ptr<AudioDevice> device)
    : mDevice(device ? std::move(device) : std::make_unique<AudioDevice>()) {
    mDevice->SetListener(this);
}

SoundSystem::~SoundSystem() {
    StopMusicStream();
    mDevice->SetListener(nullptr);
}

void SoundSystem::GetDependencies(std::vector<base::SingletoneBase*>& out) const {
    if (resource::ResourceManager::Exists())
        out.push_back(&resource::ResourceManager::Instance());
    if (file::FileManager::Exists())
        out.push_back(&file::FileManager::Instance());
}

std::unique_ptr<Sound> SoundSystem::CreateSound(const base::WString& path) {
    resource::ResourceHandle<ResourceSound> resource =
        resource::ResourceManager::Instance().GetResource<ResourceSound>(base::FromUtf8(mPrefix) + path);
    // A sound that cannot be loaded has logged why and plays as silence: nothing more to do here.
    if (resource && !resource->IsLoaded())
        (void)resource->Load();
    const AudioDevice::Handle channel = resource ? mDevice->NewChannel(resource->Sample()) : 0;
    return std::make_unique<Sound>(std::move(resource), channel);
}

float SoundSystem::ClampVolume(float volume) {
    if (std::isnan(volume))
        return 1.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

void SoundSystem::StopMusicStream() {
    mDevice->FreeMusic(mMusic);
    mMusic = 0;
    mMusicStream.reset();
    mFading = false;
}

void SoundSystem::PlayMusic(const std::string& name) {
    if (name == mCurrent) {
        if (mDevice->IsMusicActive(mMusic)) {
            // Asked for again while it fades out: it comes back once the fade is over, instead of the
            // track that was asked for before.
            if (mFading)
                mNext = name;
            return;
        }
        if (!name.empty()) {
            mDevice->PlayMusic(mMusic);
            if (!mPlaylist.empty())
                mDevice->NotifyMusicEnd(mMusic);
        }
        return;
    }

    if (mMusic || mMusicStream) {
        if (mDevice->IsMusicActive(mMusic) && !name.empty()) {
            // The notification of the fade's end finishes the change (Update).
            mDevice->FadeOutMusic(mMusic, kFadeSeconds);
            mFading = true;
            mNext = name;
            return;
        }
        StopMusicStream();
    }
    if (name.empty()) {
        mCurrent.clear();
        return;
    }

    const base::WString path = base::FromUtf8(mPrefix + name);
    std::unique_ptr<file::FileInfo> info = file::FileManager::Instance().GetFileInfo(path);
    std::unique_ptr<base::Stream> stream = info ? info->Open() : nullptr;
    if (!stream) {
        TW_LOG_ERROR(u"%s: no such music file; the music stays as it was\n", path);
        return;
    }
    mMusicStream = std::move(stream);
    mMusic = mDevice->OpenMusic(*mMusicStream, mPrefix + name);
    if (!mMusic)
        mMusicStream.reset();
    mDevice->SetMusicVolume(mMusic, mMusicVolume);
    mDevice->PlayMusic(mMusic);
    if (!mPlaylist.empty()) {
        mDevice->NotifyMusicEnd(mMusic);
        auto it = std::find(mPlaylist.begin(), mPlaylist.end(), name);
        mNext = it == mPlaylist.end() || it + 1 == mPlaylist.end() ? mPlaylist.front() : *(it + 1);
    }
    mCurrent = name;
}

void SoundSystem::SetPlaylist(const std::vector<std::string>& names) {
    mPlaylist = names;
    if (!mPlaylist.empty())
        PlayMusic(mPlaylist.front());
}

void SoundSystem::PlayMusicOnce(const std::string& name) {
    mPlaylist.clear();
    PlayMusic(name);
}

void SoundSystem::SetMusicVolume(float volume) {
    mMusicVolume = ClampVolume(volume);
    mDevice->SetMusicVolume(mMusic, mMusicVolume);
}

void SoundSystem::SetSoundVolume(float volume) {
    mSoundVolume = ClampVolume(volume);
}

void SoundSystem::PauseAll() {
    mDevice->PauseAll();
}

void SoundSystem::ResumeAll() {
    mDevice->ResumeAll();
}

void SoundSystem::OnMusicNotification(uint32_t music) {
    std::lock_guard<std::mutex> lock(mNoticeLock);
    mNotices.push_back(music);
}

void SoundSystem::Update(float dt) {
    std::vector<AudioDevice::Handle> notices;
    {
        std::lock_guard<std::mutex> lock(mNoticeLock);
        notices.swap(mNotices);
    }
    for (AudioDevice::Handle music : notices) {
        // A notice of music that was stopped meanwhile asks for nothing any more.
        if (music == 0 || music != mMusic)
            continue;
        const std::string next = mNext;
        PlayMusic("");
        PlayMusic(next);
    }
    mDevice->Update(dt);
}
