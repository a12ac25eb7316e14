#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/Singleton.h"

namespace tinyxml2 {
class XMLElement;
}
namespace render {
class Render;
}

namespace widget {

class Dialog;
class DialogEffect;

// The configuration of one named effect, read from an element under "Data"; makes an effect for a
// dialog on request.
class DialogEffectsData {
public:
    virtual ~DialogEffectsData() = default;
    virtual TWResultEnum LoadData(const tinyxml2::XMLElement& element) = 0;
    virtual TWResultEnum CreateEffect(Dialog& dialog, std::shared_ptr<DialogEffect>& out) = 0;
};

// Makes an empty data object of one kind.
class DialogEffectsDataCreatorBase {
public:
    virtual ~DialogEffectsDataCreatorBase() = default;
    virtual std::unique_ptr<DialogEffectsData> CreateData() = 0;
};

template <class T>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase {
public:
    std::unique_ptr<DialogEffectsData> CreateData() override { return std::make_unique<T>(); }
};

// Which dialog shows and hides with which effect: the "DialogEffects" element of data/game.xml.
//
//     <DialogEffects>
//       <Data> <KIND name="effect name" .../> ... </Data>
//       <Dialogs> <DIALOGNAME effects="effect name"/> ... </Dialogs>
//     </DialogEffects>
//
// KIND selects the data kind by element name. The manager starts with the animated kind "Anim" (the layer
// animation's DialogAnimEffectsData); a configuration that names a kind nobody registered fails to load.
class DialogEffectsManager : public base::Singletone<DialogEffectsManager> {
public:
    DialogEffectsManager();
    ~DialogEffectsManager() override;
    // Preloaded animations are resources: the resource manager goes after the manager.
    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override;

    // Registers (or replaces) the creator of the data kind read from elements of that name.
    void RegisterDataKind(const std::string& element, std::unique_ptr<DialogEffectsDataCreatorBase> creator);
    bool HasDataKind(const std::string& element) const { return mCreators.count(element) != 0; }

    // Reads the effect data and the dialog assignments. Fails (and logs why) on an element of an unknown
    // kind, a missing "name", a duplicate effect name, a missing "effects" or a duplicate dialog name; a
    // data object's own failure is returned. What was read before a failure stays.
    [[nodiscard]] TWResultEnum LoadConfig(const tinyxml2::XMLElement& element);

    // The effect of a dialog by its name: success with none when no effect is assigned (or the dialog has
    // no name), failure when the assigned effect has no data, else what the data's CreateEffect answers.
    [[nodiscard]] TWResultEnum CreateDialogEffect(Dialog& dialog, std::shared_ptr<DialogEffect>& out);

    // The effect name assigned to a dialog name, or null.
    const std::string* EffectNameOf(const std::string& dialogName) const;
    bool HasEffectData(const std::string& effectName) const { return mData.count(effectName) != 0; }
    // Forgets the loaded data and assignments (the registered kinds stay).
    void Clear();

    // The renderer the effects load their animations with (the game's; none in a program without one).
    void SetRender(render::Render* render) { mRender = render; }
    render::Render* GetRender() const { return mRender; }

private:
    render::Render* mRender = nullptr;
    std::map<std::string, std::unique_ptr<DialogEffectsDataCreatorBase>> mCreators;
    std::map<std::string, std::unique_ptr<DialogEffectsData>> mData;
    std::map<std::string, std::string> mDialogs;
};

}  // namespace widget
