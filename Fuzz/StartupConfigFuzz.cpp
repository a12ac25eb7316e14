// Fuzz target: the start-up configuration (data/game.xml) read the way the game reads it at start, its
// dialog-effect assignments looked up, and a dialog effect made for every dialog it names.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The animations it names are looked for in an empty data root.
    static const bool ready = [] {
        char pattern[] = "/tmp/ostvarren-config-fuzz-XXXXXX";
        file::FileManager::Instance().SetDataRoot(base::FromUtf8(mkdtemp(pattern)));
        return true;
    }();
    (void)ready;
    tinyxml2::XMLDocument config;
    if (config.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS)
        return 0;
    const tinyxml2::XMLElement* game = config.FirstChildElement("Game");
    const tinyxml2::XMLElement* effects = game ? game->FirstChildElement("DialogEffects") : nullptr;
    if (!effects)
        return 0;
    widget::DialogEffectsManager& manager = widget::DialogEffectsManager::Instance();
    manager.Clear();
    manager.LoadConfig(*effects);
    std::vector<std::string> dialogs;
    if (const tinyxml2::XMLElement* list = effects->FirstChildElement("Dialogs"))
        for (const tinyxml2::XMLElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
            dialogs.push_back(e->Name());
    for (const std::string& name : dialogs) {
        if (const std::string* effect = manager.EffectNameOf(name))
            manager.HasEffectData(*effect);
        widget::Dialog dialog(name);
        std::shared_ptr<widget::DialogEffect> made;
        manager.CreateDialogEffect(dialog, made);
    }
    return 0;
}
