#pragma once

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
};

class SoundTags : public base::Singletone<SoundTags> {
public:
    bool PlayTag(const base::WString& tag) {
        (void)tag;
        return false;
    }
    void PlayMusicTrack(const base::WString& name) { (void)name; }
};
