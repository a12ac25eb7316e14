// Fuzz target: the effect-file reader and a short simulation of every effect it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell/Particles/PtcEmitter.h"
#include "Tarnwell/Particles/PtcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // Only files that Open accepts are simulated; the others end the run at once.
    auto file = render::PtcFile::Open(reinterpret_cast<const char*>(data), size, error);
    if (!file)
        return 0;
    std::vector<std::pair<std::string, std::string>> list;
    file->ListEmitters(list);
    for (const auto& entry : file->Root().emitters) {
        render::PtcEmitter emitter(entry);
        // Each emitter is switched with ToInterval1 and then updated three times by 16.7 before it
        // builds its rendered lists; ListEmitters is called only to exercise it.
        emitter.ToInterval1();
        for (int i = 0; i < 3; ++i)
            emitter.Update(16.7);
        std::vector<render::PtcRenderedList> lists;
        emitter.BuildRenderedLists(lists);
    }
    return 0;
}
