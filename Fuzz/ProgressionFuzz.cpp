// A profile's level records and an episode table of arbitrary bytes: the progression rules answer every
// question without crashing. The input is a setup sheet, a line "---", then a profiles document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <tinyxml2.h>

#include "Vard/Data/Progression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The input splits at the first "\n---\n", and the XML starts 5 characters later. For example,
    // "a\n---\n<x/>" gives the sheet "a" and the XML "<x/>". Without the separator, the whole
    // input is the sheet and the XML is empty.
    const size_t split = input.find("\n---\n");
    const std::string_view sheet = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view xml =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 5);
    EpisodeSetup episodes;
    episodes.Load(sheet);
    tinyxml2::XMLDocument doc;
    std::vector<LevelStars> records;
    // The level records of every Profile element under the root Profiles element go into one
    // pooled list.
    if (doc.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS) {
        const tinyxml2::XMLElement* root = doc.FirstChildElement("Profiles");
        for (const auto* p = root ? root->FirstChildElement("Profile") : nullptr; p;
             p = p->NextSiblingElement("Profile")) {
            const std::vector<LevelStars> more = ReadLevelStars(*p);
            records.insert(records.end(), more.begin(), more.end());
        }
    }
    const Progression progress(episodes, records);
    // A volatile sink keeps each answer from being optimised away.
    volatile int sink = progress.TotalStars() + progress.StarsPossible();
    for (const auto& [episode, entry] : episodes.Entries()) {
        sink = sink + progress.EpisodeOpen(episode) + progress.HardcoreOpen(episode) +
               progress.EpisodeStars(episode);
        // Modes -1 to 4 and levels from -1 up to one past NextLevel reach out of range on both
        // sides; the cap of 64 bounds the loop when NextLevel is large.
        for (int mode = -1; mode <= 4; ++mode) {
            const int next = progress.NextLevel(episode, mode);
            for (int level = -1; level <= next + 1 && level < 64; ++level)
                sink = sink + progress.LevelPlayable(episode, level, mode) +
                       progress.Stars(episode, level, mode);
        }
    }
    (void)sink;
    return 0;
}
