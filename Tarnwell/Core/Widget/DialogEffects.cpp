/*
 * Implements the dialog effects singleton. Creators of data kinds are registered by element name.
 * LoadConfig turns each element under Data into a named data object made by its kind's creator,
 * and each element under Dialogs into a dialog-name to effect-name pair. CreateDialogEffect joins
 * the two maps: it looks up a dialog's name, then that effect's data, and the data builds the
 * effect. An assignment may name an effect that was never loaded; this fails only when such a
 * dialog asks for its effect.
 */
#include "Tarnwell/Core/Widget/DialogEffects.h"

#include <tinyxml2.h>

#include "Tarnwell/Core/Animation/DialogAnimEffects.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Tarnwell/Core/Widget/Frame.h"

namespace widget {

DialogEffectsManager::DialogEffectsManager() {
    // "Anim" is the only kind present from construction; any other kind must be registered before
    // LoadConfig meets elements of that name.
    RegisterDataKind("Anim", std::make_unique<DialogEffectsDataCreator<animation::DialogAnimEffectsData>>());
}

DialogEffectsManager::~DialogEffectsManager() = default;

void DialogEffectsManager::GetDependencies(std::vector<base::SingletoneBase*>& out) const {
    // Instance is reached only after Exists confirms a resource manager, so a program without one
    // reports no dependency.
    if (resource::ResourceManager::Exists())
        out.push_back(&resource::ResourceManager::Instance());
}

void DialogEffectsManager::RegisterDataKind(const std::string& element,
                                            std::unique_ptr<DialogEffectsDataCreatorBase> creator) {
    // operator[] replaces an earlier creator of the same name. Data objects that creator already
    // made stay in mData.
    mCreators[element] = std::move(creator);
}

TWResultEnum DialogEffectsManager::LoadConfig(const tinyxml2::XMLElement& element) {
    if (const tinyxml2::XMLElement* data = element.FirstChildElement("Data")) {
        // Each child of Data is one effect, and its element name is the kind: `<Anim
        // name="fade"/>` is built by the "Anim" creator and stored as "fade".
        for (const tinyxml2::XMLElement* e = data->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string kind = e->Name();
            auto creator = mCreators.find(kind);
            // A kind registered with a null creator is treated as unknown.
            if (creator == mCreators.end() || !creator->second) {
                TW_LOG_ERROR(u"DialogEffects: unknown effect kind \"%s\"\n", base::FromUtf8(kind));
                return TW_FAIL;
            }
            const char* name = e->Attribute("name");
            if (!name) {
                TW_LOG_ERROR(u"DialogEffects: a \"%s\" element has no name\n", base::FromUtf8(kind));
                return TW_FAIL;
            }
            // A creator that returns null fails the load without a log line.
            std::unique_ptr<DialogEffectsData> object = creator->second->CreateData();
            if (!object)
                return TW_FAIL;
            const TWResultEnum r = object->LoadData(*e);
            if (r != TW_OK) {
                TW_LOG_ERROR(u"DialogEffects: the effect \"%s\" cannot be read\n", base::FromUtf8(name));
                return r;
            }
            // emplace keeps the first object under a name. A duplicate is detected only after it
            // has been fully loaded, and it is then dropped with the failure.
            if (!mData.emplace(name, std::move(object)).second) {
                TW_LOG_ERROR(u"DialogEffects: the effect \"%s\" is defined twice\n", base::FromUtf8(name));
                return TW_FAIL;
            }
        }
    }
    if (const tinyxml2::XMLElement* dialogs = element.FirstChildElement("Dialogs")) {
        // Each child's element name is the dialog's name: `<Inventory effects="fade"/>` maps
        // "Inventory" to "fade". Whether "fade" exists under Data is not checked here.
        for (const tinyxml2::XMLElement* e = dialogs->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* effect = e->Attribute("effects");
            if (!effect) {
                TW_LOG_ERROR(u"DialogEffects: the dialog \"%s\" names no effect\n",
                             base::FromUtf8(e->Name()));
                return TW_FAIL;
            }
            if (!mDialogs.emplace(e->Name(), effect).second) {
                TW_LOG_ERROR(u"DialogEffects: the dialog \"%s\" is listed twice\n",
                             base::FromUtf8(e->Name()));
                return TW_FAIL;
            }
        }
    }
    return TW_OK;
}

const std::string* DialogEffectsManager::EffectNameOf(const std::string& dialogName) const {
    auto it = mDialogs.find(dialogName);
    // The pointer is into the map's node; it stays valid until Clear, since std::map never moves
    // its nodes on insert.
    return it == mDialogs.end() ? nullptr : &it->second;
}

TWResultEnum DialogEffectsManager::CreateDialogEffect(Dialog& dialog, std::shared_ptr<DialogEffect>& out) {
    // out is emptied first, so every early return, success or failure, leaves no earlier effect in
    // it.
    out.reset();
    // A dialog without a name never gets an effect, and this is not an error.
    if (dialog.GetName().empty())
        return TW_OK;
    const std::string* effect = EffectNameOf(dialog.GetName());
    if (!effect)
        return TW_OK;
    auto data = mData.find(*effect);
    if (data == mData.end()) {
        TW_LOG_ERROR(u"DialogEffects: the dialog \"%s\" uses the unknown effect \"%s\"\n",
                     base::FromUtf8(dialog.GetName()), base::FromUtf8(*effect));
        return TW_FAIL;
    }
    // The data object builds the effect and its result is passed on unchanged.
    return data->second->CreateEffect(dialog, out);
}

void DialogEffectsManager::Clear() {
    mData.clear();
    mDialogs.clear();
}

}  // namespace widget
