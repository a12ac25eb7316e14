// Sound file bytes of any kind: the game's loader (the file found through the file manager, decoded by the
// mixer on SDL's dummy driver, played), its music (the page check, then the mixer's stream opened and
// stopped) and the tools' reader (decoded and measured) never crash; what they refuse stays silent.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Shell/Sdl/AudioDeviceSdl.h"
#include "Vard/Shell/SoundFile.h"
#include "Vard/Shell/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char pattern[] = "/tmp/ostvarren-decode-fuzz-XXXXXX";
        const std::string root = std::string(mkdtemp(pattern)) + "/";
        file::FileManager::Instance().SetDataRoot(base::FromUtf8(root));
        base::SetSingletoneInstance(new SoundSystem(OpenSdlAudioDevice()));
        return root;
    }();
    if (FILE* f = std::fopen((folder + "sample.ogg").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    {
        std::unique_ptr<Sound> sound = SoundSystem::Instance().CreateSound(u"sample");
        sound->SetVolume(0.5f);
        sound->Play();
        sound->IsPlaying();
    }
    SoundSystem::Instance().PlayMusicOnce("sample.ogg");
    SoundSystem::Instance().PlayMusic("");
    SoundLevels levels;
    MeasureSound(data, size, levels);
    return 0;
}
