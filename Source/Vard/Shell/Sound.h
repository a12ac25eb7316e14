#pragma once

#include <vector>

#include "Tarnwell/Core/Resource/ResourceHandle.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Shell/AudioDevice.h"

// A sound effect file decoded whole into a sample of the audio device. Its name is the file path; the
// file is found as named, else with ".ogg", else with ".wav", and read through the file manager, so
// sounds load from a pack as well as from the data root.
class ResourceSound : public resource::ResourceKind<ResourceSound> {
public:
    // The endings tried in order.
    static const base::WString kExtensions[3];
    // Larger files are refused: no effect of the game comes near this.
    static constexpr uint64_t kMaxFileSize = 64u << 20;

    // The file of a sound name read whole: "" in `path` when there is none, false when there is none or it
    // is larger than the limit.
    static bool ReadSoundFile(const base::WString& name, base::WString& path, std::vector<uint8_t>& bytes);

    // A missing or unreadable file fails (and is logged); bytes the device cannot decode load as no sample.
    TWResultEnum DoLoad() override;
    TWResultEnum DoUnload() override;

    AudioDevice::Handle Sample() const { return mSample; }

private:
    AudioDevice::Handle mSample = 0;
};

// One playable sound: a shared sample and a channel of its own, so that playing it again cuts off its
// previous playback and different sounds play at the same time. Destroying it stops its channel.
class Sound {
public:
    Sound(resource::ResourceHandle<ResourceSound> resource, AudioDevice::Handle channel);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays from the start.
    void Play();
    bool IsPlaying() const;
    // Volume 0..1; a positive fade time slides it there over that many seconds, otherwise it is set at once.
    void SetVolume(float volume, float fadeSeconds = 0.0f);

    ResourceSound* Resource() const { return mResource.Get(); }
    AudioDevice::Handle Channel() const { return mChannel; }

private:
    resource::ResourceHandle<ResourceSound> mResource;
    AudioDevice::Handle mChannel = 0;
};
