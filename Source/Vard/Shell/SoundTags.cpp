#include "Vard/Shell/SoundTags.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Data/SheetTokenizer.h"
#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/SoundSystem.h"

std::vector<SoundSheetRow> ParseSoundSheet(std::string_view text) {
    std::vector<SoundSheetRow> rows;
    for (std::string line : sheet::SplitLines(text, true)) {
        sheet::CutCarriageReturn(line);
        std::erase(line, ' ');
        if (line.empty())
            continue;
        const std::vector<std::string> fields = sheet::SplitFields(line);
        if (!fields[0].empty() && fields[0][0] == '#')
            continue;
        SoundSheetRow row;
        row.tag = base::FromUtf8(fields[0]);
        if (fields.size() > 1)
            row.file = base::FromUtf8(fields[1]);
        if (fields.size() > 2)
            row.value = sheet::ToFloat(fields[2]);
        if (fields.size() > 3)
            row.group = sheet::ToInt(fields[3]);
        if (fields.size() > 4)
            row.extra = sheet::ToInt(fields[4]);
        rows.push_back(std::move(row));
    }
    return rows;
}

SoundTags::SoundTags() = default;

SoundTags::~SoundTags() = default;

void SoundTags::GetDependencies(std::vector<base::SingletoneBase*>& out) const {
    if (SoundSystem::Exists())
        out.push_back(&SoundSystem::Instance());
    if (resource::ResourceManager::Exists())
        out.push_back(&resource::ResourceManager::Instance());
}

void SoundTags::LoadSoundTags(const base::WString& path) {
    const std::string text = file::ReadTextFile(path);
    if (text.empty())
        TW_LOG_ERROR(u"%s: the sounds sheet is missing or empty; no sound effects play\n", path);
    LoadSoundTagsFromText(text, path);
}

void SoundTags::LoadSoundTagsFromText(std::string_view text, const base::WString& name) {
    mEntries.clear();
    SoundSystem& system = SoundSystem::Instance();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t processorStart = std::clock();
    std::set<base::WString> files;
    for (SoundSheetRow& row : ParseSoundSheet(text)) {
        SoundTagEntry entry;
        entry.row = std::move(row);
        if (!entry.row.file.empty()) {
            entry.sound = system.CreateSound(base::WString(kSoundFolder) + entry.row.file);
            files.insert(entry.row.file);
        }
        mEntries.push_back(std::move(entry));
    }
    mLoadMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    mLoadProcessorMilliseconds = 1000.0 * static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    TW_LOG(u"%s: %d sound tags, %d sound files loaded in %d ms (%d ms of processor time)\n", name,
           mEntries.size(), files.size(), static_cast<int>(mLoadMilliseconds + 0.5),
           static_cast<int>(mLoadProcessorMilliseconds + 0.5));
}

float SoundTags::SoundVolume() const {
    return mProfile ? mProfile->SoundVolume() : SoundSystem::Instance().GetSoundVolume();
}

float SoundTags::MusicVolume() const {
    return mProfile ? mProfile->MusicVolume() : SoundSystem::Instance().GetMusicVolume();
}

bool SoundTags::PlayTag(const base::WString& tag) {
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [&](const SoundTagEntry& e) { return !e.row.file.empty() && e.row.tag == tag; });
    if (it == mEntries.end())
        return false;
    it->sound->SetVolume(SoundVolume(), 0.0f);
    it->sound->Play();
    return true;
}

void SoundTags::PlayMusicTrack(const base::WString& name) {
    SoundSystem& system = SoundSystem::Instance();
    system.SetPlaylist({base::ToUtf8(name)});
    system.SetMusicVolume(MusicVolume());
}
