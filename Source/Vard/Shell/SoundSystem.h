#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/WString.h"

// The game's sounds as the screens call them. Silent in this build: the audio back end joins with the sound
// system (tags from the sounds sheet, streamed music); until then every call is a logged-free no-op.
class SoundSystem : public base::Singletone<SoundSystem> {
public:
    void PauseAll() {}
    void ResumeAll() {}
    // Volumes 0..1 (a value outside is clamped, one that is not a number reads as 1).
    void SetMusicVolume(float volume) { mMusicVolume = ClampVolume(volume); }
    void SetSoundVolume(float volume) { mSoundVolume = ClampVolume(volume); }
    float GetMusicVolume() const { return mMusicVolume; }
    float GetSoundVolume() const { return mSoundVolume; }
    static float ClampVolume(float volume) {
        return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
    }

private:
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
};

class SoundTags : public base::Singletone<SoundTags> {
public:
    bool PlayTag(const base::WString& tag) {
        (void)tag;
        return false;
    }
    void PlayMusicTrack(const base::WString& name) { (void)name; }
};
