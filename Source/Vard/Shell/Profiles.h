#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/WString.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace file {

// The answer of renaming the current profile.
enum class RenameResult {
    kOk,
    kEmptyName,  // nothing is left of the name once its control characters are gone
    kNameTaken,  // another profile has the name
    kNoProfile,  // there is no current profile (nothing was loaded)
};

// The key of the localised text that tells the player why a rename was refused; "" for kOk.
const char* RenameFailureKey(RenameResult result);

// The profiles file "profiles.xml" in the user-data folder: every named profile of the player, the current
// one, and all their progress. Saving replaces the file atomically; a file that cannot be read is kept
// beside it under a new name before a fresh document takes its place.
class Profiles : public base::Singletone<Profiles> {
public:
    static constexpr char16_t kFileName[] = u"profiles.xml";
    static constexpr char16_t kDefaultProfileName[] = u"Player01234567890123456789";

    Profiles();
    ~Profiles() override;  // saves, unless saving at exit was switched off

    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override;

    // The folder of the file (with a trailing "/"); by default the user-data container's folder.
    void SetFolder(const base::WString& folder);
    base::WString Folder() const;
    base::WString FilePath() const { return Folder() + kFileName; }

    TWResultEnum LoadProfiles();
    TWResultEnum SaveProfiles();

    // Makes the profile with exactly this name current; when there is none, the name is cleaned and the
    // profile of the cleaned name is made current, created when missing.
    void SelectProfile(const base::WString& name);
    // Removes the profile with exactly this name.
    void DeleteProfile(const base::WString& name);
    // The name loses its control characters first; refused when nothing is left of it or when another
    // profile has it. A refused rename changes nothing.
    RenameResult RenameCurrentProfile(const base::WString& name);
    // Clears the progress of the profile with exactly this name; its name, place and settings stay.
    void ResetProfile(const base::WString& name);
    base::WString CurrentProfileName() const;
    std::vector<base::WString> ListProfileNames() const;

    tinyxml2::XMLElement* CurrentProfile() const { return mCurrent; }
    tinyxml2::XMLElement* Root() const { return mRoot; }
    tinyxml2::XMLDocument& Document() { return *mDocument; }

    // The file could not be read at start-up (the main menu tells the player once).
    bool IsDamaged() const { return mDamaged; }
    void ClearDamaged() { mDamaged = false; }
    // Where a damaged file was moved ("" when none was).
    const base::WString& DamagedCopyPath() const { return mDamagedCopy; }

    // A second running instance must not overwrite the first one's file at exit.
    void SetSaveAtExit(bool save) { mSaveAtExit = save; }

    // A name given to a new or renamed profile loses its control characters: they would not survive the
    // XML file. Names already stored are used as they are.
    static base::WString CleanName(const base::WString& name);

private:
    tinyxml2::XMLElement* FindProfile(const base::WString& name) const;
    void StartFresh();
    bool MoveDamagedFileAside();

    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    tinyxml2::XMLElement* mRoot = nullptr;
    tinyxml2::XMLElement* mCurrent = nullptr;
    base::WString mFolder;
    bool mFolderSet = false;
    bool mDamaged = false;
    bool mSaveAtExit = true;
    std::string mLastSaveError;  // why the last save failed; empty after a save that worked
    bool mSaveBlocked = false;   // an unreadable file that could not be moved aside is never overwritten
    base::WString mDamagedCopy;
};

}  // namespace file
