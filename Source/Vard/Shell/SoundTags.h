#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Shell/Sound.h"

class ProfileData;

// One line of the sounds sheet: "tag;file;number;group;number". The file is relative to the sound
// folder, with or without its extension; the two numbers are read and not used.
struct SoundSheetRow {
    base::WString tag;
    base::WString file;
    float value = 0.0f;
    int group = 0;
    int extra = 0;
};

// The sounds sheet's rows in file order: lines split on "\n" (empty ones skipped, a trailing "\r" cut),
// every space removed, fields split on ";" keeping empty ones; a line whose first field begins with "#"
// is a comment. Tag and file are UTF-8.
std::vector<SoundSheetRow> ParseSoundSheet(std::string_view text);

// A tag entry: a sheet row and its sound (none when the file field is empty).
struct SoundTagEntry {
    SoundSheetRow row;
    std::unique_ptr<Sound> sound;
};

// The sound effects by tag name, from the sounds sheet. Playing a tag plays the first entry of that tag
// that names a file, at the current profile's sound volume; playing it again restarts it (one channel per
// entry), and different tags sound at the same time.
class SoundTags : public base::Singletone<SoundTags> {
public:
    static constexpr char16_t kSheetPath[] = u"vard/sounds_sheet.csv";
    static constexpr char16_t kSoundFolder[] = u"vard/data/sound/";

    SoundTags();
    ~SoundTags() override;
    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override;

    // Replaces the entries by those of the sheet (read through the file manager) and loads their sounds;
    // logs how many and how long the samples took. A missing sheet leaves no entries.
    void LoadSoundTags(const base::WString& path);
    // The same from the sheet's text; `name` is for the log.
    void LoadSoundTagsFromText(std::string_view text, const base::WString& name);

    // Plays the tag; false when the sheet has no entry of that tag with a file.
    bool PlayTag(const base::WString& tag);
    // Plays a music track on its own, looping, at the profile's music volume. Asking for the track that
    // plays changes nothing.
    void PlayMusicTrack(const base::WString& name);

    // The profile whose volumes the tags and music tracks use; without one they use the sound system's
    // volumes. The game sets it when it makes its profile object and clears it before deleting it.
    void SetProfile(ProfileData* profile) { mProfile = profile; }

    const std::vector<SoundTagEntry>& Entries() const { return mEntries; }
    // How long the last load took to read and decode the samples, in milliseconds of the clock and of the
    // processor (the clock also counts waiting for a busy machine).
    double LastLoadMilliseconds() const { return mLoadMilliseconds; }
    double LastLoadProcessorMilliseconds() const { return mLoadProcessorMilliseconds; }

private:
    float SoundVolume() const;
    float MusicVolume() const;

    std::vector<SoundTagEntry> mEntries;
    ProfileData* mProfile = nullptr;
    double mLoadMilliseconds = 0.0;
    double mLoadProcessorMilliseconds = 0.0;
};
