// A profiles file of arbitrary bytes: loading never crashes, and a loaded file survives every operation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/Profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/ostvarren-profiles-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern)) + "/";
    }();
    const std::string path = folder + "profiles.xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    file::Profiles profiles;
    profiles.SetFolder(base::FromUtf8(folder));
    profiles.SetSaveAtExit(false);
    profiles.LoadProfiles();
    ProfileData profile(profiles);
    profile.Bind();
    profile.GetLevelResult(0, 1, 1);
    profile.TotalStars(-1);
    profile.UpgradeLevel(3);
    profile.TutorialStepState(2);
    profile.IsSpotOpened(u"s", 0, 0);
    profile.EpisodeMarker(1, 3);
    for (const auto& name : profiles.ListProfileNames())
        profiles.SelectProfile(name);
    profiles.RenameCurrentProfile(profiles.ListProfileNames().front());
    profile.ResetCurrentProfile();
    profiles.DeleteProfile(profiles.CurrentProfileName());
    // Damaged inputs were moved aside: clear them so the folder does not grow.
    if (!profiles.DamagedCopyPath().empty())
        std::remove(base::ToUtf8(profiles.DamagedCopyPath()).c_str());
    return 0;
}
