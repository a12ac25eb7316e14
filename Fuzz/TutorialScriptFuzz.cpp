// libFuzzer target: a tutorial script from arbitrary bytes, and the names it holds taken as game events and
// commands.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Vard/Data/TutorialScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TutorialScript script;
    ParseTutorialScript(std::string_view(reinterpret_cast<const char*>(data), size), script);
    for (const TutorialStepDef& step : script.steps) {
        ClassifyTutorialEvent(step.activate);
        ClassifyTutorialEvent(step.complete);
        for (const TutorialCommand& command : step.commands)
            TutorialCommandKindOf(command.name);
    }
    return 0;
}
