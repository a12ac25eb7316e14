// A sounds sheet of arbitrary bytes: the sheet rules, the tag entries and their sounds (looked for in an
// empty data root, through the silent device), and playing the tags it names never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Shell/SoundSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        char pattern[] = "/tmp/ostvarren-sheet-fuzz-XXXXXX";
        file::FileManager::Instance().SetDataRoot(base::FromUtf8(mkdtemp(pattern)));
        base::SetSingletoneInstance(new SoundSystem(std::make_unique<AudioDevice>()));
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SoundTags& tags = SoundTags::Instance();
    tags.LoadSoundTagsFromText(text, u"fuzz");
    for (size_t i = 0; i < tags.Entries().size() && i < 16; ++i)
        tags.PlayTag(tags.Entries()[i].row.tag);
    tags.PlayTag(u"simple");
    return 0;
}
