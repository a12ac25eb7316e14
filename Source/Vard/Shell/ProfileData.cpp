#include "Vard/Shell/ProfileData.h"

#include <algorithm>
#include <string>

#include <tinyxml2.h>

#include "Vard/Shell/Profiles.h"

namespace {

std::string MarkerName(int episode, int mode) {
    return "episode" + std::to_string(episode) + (mode == 3 ? "h" : "n");
}

std::string EventName(int n) {
    return "event" + std::to_string(n);
}

bool NameIs(const tinyxml2::XMLElement* e, const base::WString& name) {
    const char* n = e->Attribute("name");
    return base::FromUtf8(n ? n : "") == name;
}

}  // namespace

ProfileData::ProfileData(file::Profiles& profiles, ProfileHost* host) : mProfiles(profiles), mHost(host) {}

void ProfileData::Bind() {
    mProfile = mProfiles.CurrentProfile();
    mMode = -1;
    RefreshNames();
    if (!mProfile)
        return;
    Child("levels", true);
    Child("towers", true);
    mProfile->SetAttribute("version", 4);
}

void ProfileData::RefreshNames() {
    const std::vector<base::WString> names = mProfiles.ListProfileNames();
    mOtherNames.assign(names.size() > 1 ? names.begin() + 1 : names.end(), names.end());
    mName = mProfiles.CurrentProfileName();
}

void ProfileData::Save() {
    mProfiles.SaveProfiles();
}

tinyxml2::XMLElement* ProfileData::Child(const char* name, bool create) {
    if (!mProfile)
        return nullptr;
    tinyxml2::XMLElement* e = mProfile->FirstChildElement(name);
    if (!e && create)
        e = mProfile->InsertNewChildElement(name);
    return e;
}

tinyxml2::XMLElement* ProfileData::ChildConst(const char* name) const {
    return mProfile ? mProfile->FirstChildElement(name) : nullptr;
}

int ProfileData::ControllerMode() {
    const int mode = mHost ? mHost->CurrentMode() : -1;
    return mode >= 0 ? mode : Mode();
}

// ---- profile management
// ------------------------------------------------------------------------------------

void ProfileData::SelectForPlay(const base::WString& name) {
    mProfiles.SelectProfile(name);
    Bind();
    Save();
    ClearUpgradeCache();
    if (mHost) {
        mHost->TakeWalletAndMode(Gems(), Mode());
        mHost->ReloadTutorial(*this);
        if (FullScreen() == mHost->IsWindowed())
            mHost->SwitchScreenMode();
    }
}

void ProfileData::CreateProfile(const base::WString& name) {
    SelectForPlay(name);
}

void ProfileData::DeleteCurrentProfile() {
    mProfiles.DeleteProfile(mProfiles.CurrentProfileName());
    const std::vector<base::WString> names = mProfiles.ListProfileNames();
    SelectForPlay(names.size() < 2 ? mProfiles.CurrentProfileName() : names[1]);
}

file::RenameResult ProfileData::RenameCurrentProfile(const base::WString& name) {
    const file::RenameResult result = mProfiles.RenameCurrentProfile(name);
    if (result != file::RenameResult::kOk)
        return result;
    Bind();
    Save();
    return result;
}

void ProfileData::ResetCurrentProfile() {
    mProfiles.ResetProfile(mProfiles.CurrentProfileName());
    Bind();
    ClearUpgradeCache();
    Save();
    if (mHost)
        mHost->OnProfileReset(*this);
}

// ---- wallet and settings
// -----------------------------------------------------------------------------------

int ProfileData::Gems() {
    tinyxml2::XMLElement* e = Child("gems", false);
    if (!e) {
        e = Child("gems", true);
        if (!e)
            return 0;
        e->SetAttribute("amount", mHost ? mHost->StartingGems() : 0);
    }
    return e->IntAttribute("amount");
}

void ProfileData::SetGems(int gems) {
    if (tinyxml2::XMLElement* e = Child("gems", true))
        e->SetAttribute("amount", gems);
    Save();
}

void ProfileData::AddGems(int gems) {
    if (tinyxml2::XMLElement* e = Child("gems", true))
        e->SetAttribute("amount", e->IntAttribute("amount") + gems);
    Save();
}

int ProfileData::Mode() {
    if (mMode >= 0)
        return mMode;
    tinyxml2::XMLElement* e = Child("mode", false);
    if (!e) {
        e = Child("mode", true);
        if (!e)
            return 0;
        e->SetAttribute("v", 0);
    }
    mMode = e->IntAttribute("v");
    return mMode;
}

void ProfileData::SetMode(int mode) {
    if (tinyxml2::XMLElement* e = Child("mode", true))
        e->SetAttribute("v", mode);
    mMode = mode;
    Save();
}

namespace {
float VolumeOf(tinyxml2::XMLElement* e, bool created) {
    if (!e)
        return 1.0f;
    if (created)
        e->SetAttribute("v", 1.0f);
    return e->FloatAttribute("v");
}
}  // namespace

float ProfileData::MusicVolume() {
    const bool missing = !Child("music", false);
    return VolumeOf(Child("music", true), missing);
}

void ProfileData::SetMusicVolume(float v) {
    if (tinyxml2::XMLElement* e = Child("music", true))
        e->SetAttribute("v", v);
    Save();
}

float ProfileData::SoundVolume() {
    const bool missing = !Child("sound", false);
    return VolumeOf(Child("sound", true), missing);
}

void ProfileData::SetSoundVolume(float v) {
    if (tinyxml2::XMLElement* e = Child("sound", true))
        e->SetAttribute("v", v);
    Save();
}

bool ProfileData::FullScreen() {
    tinyxml2::XMLElement* e = Child("fs", false);
    if (!e) {
        e = Child("fs", true);
        if (!e)
            return false;
        e->SetAttribute("v", mHost ? !mHost->IsWindowed() : false);
    }
    return e->BoolAttribute("v");
}

void ProfileData::SetFullScreen(bool fullScreen) {
    if (tinyxml2::XMLElement* e = Child("fs", true))
        e->SetAttribute("v", fullScreen);
    Save();
}

// ---- level results
// -----------------------------------------------------------------------------------------

tinyxml2::XMLElement* ProfileData::LevelNode(int episode, int level, int mode) {
    tinyxml2::XMLElement* levels = Child("levels", true);
    if (!levels)
        return nullptr;
    for (tinyxml2::XMLElement* e = levels->FirstChildElement("level"); e;
         e = e->NextSiblingElement("level")) {
        if (e->IntAttribute("n") == level && e->IntAttribute("episode") == episode &&
            e->IntAttribute("mode") == mode)
            return e;
    }
    tinyxml2::XMLElement* e = levels->InsertNewChildElement("level");
    e->SetAttribute("n", level);
    e->SetAttribute("episode", episode);
    e->SetAttribute("mode", mode);
    return e;
}

LevelResult ProfileData::GetLevelResult(int episode, int level, int mode) {
    LevelResult r;
    r.mode = mode;
    if (const tinyxml2::XMLElement* e = LevelNode(episode, level, mode)) {
        r.kills = e->IntAttribute("kills");
        r.combo = e->IntAttribute("combo");
        r.healthBonus = e->IntAttribute("healthBonus");
        r.stars = e->IntAttribute("stars");
        r.gems = e->IntAttribute("gems");
        r.high = e->IntAttribute("high");
    }
    return r;
}

void ProfileData::StoreLevelResult(int episode, int level, int mode, const LevelResult& result) {
    tinyxml2::XMLElement* e = LevelNode(episode, level, mode);
    if (!e)
        return;
    e->SetAttribute("combo", result.combo);
    e->SetAttribute("kills", result.kills);
    e->SetAttribute("healthBonus", result.healthBonus);
    e->SetAttribute("gems", result.gems);
    e->SetAttribute("high", std::max(e->IntAttribute("high"), result.kills + result.healthBonus));
    e->SetAttribute("stars", std::max(e->IntAttribute("stars"), result.stars));
    mProfile->SetAttribute("lastEpisode", episode);
    tinyxml2::XMLElement* gems = Child("gems", true);
    gems->SetAttribute("amount", gems->IntAttribute("amount") + result.gems);
    Save();
}

int ProfileData::LastEpisode() const {
    return mProfile ? mProfile->IntAttribute("lastEpisode") : 0;
}

int ProfileData::TotalStars(int episode) const {
    const tinyxml2::XMLElement* levels = ChildConst("levels");
    if (!levels)
        return 0;
    int total = 0;
    for (const tinyxml2::XMLElement* e = levels->FirstChildElement("level"); e;
         e = e->NextSiblingElement("level"))
        if (episode == -1 || e->IntAttribute("episode") == episode)
            total += e->IntAttribute("stars");
    return total;
}

int ProfileData::FirstLevelWithoutStars(int episode, int mode) {
    const int count = mHost ? mHost->LevelCount(episode, mode) : -1;
    for (int level = 0; level < count; ++level)
        if (GetLevelResult(episode, level, mode).stars == 0)
            return level;
    return std::max(count - 1, -1);
}

bool ProfileData::IsLevelOpen(int episode, int level, int mode) {
    return level <= FirstLevelWithoutStars(episode, mode) || (mHost && mHost->IsEpisodeOpen(episode, mode));
}

std::pair<int, int> ProfileData::FurthestProgress() const {
    const int mode = [&] {
        const int m = mHost ? mHost->CurrentMode() : -1;
        if (m >= 0)
            return m;
        if (mMode >= 0)
            return mMode;
        const tinyxml2::XMLElement* e = ChildConst("mode");
        return e ? e->IntAttribute("v") : 0;
    }();
    for (int episode = LastEpisode(); episode >= 0; --episode) {
        if (!mHost || !mHost->IsEpisodeAvailable(episode))
            continue;
        int best = 0;
        if (const tinyxml2::XMLElement* levels = ChildConst("levels")) {
            for (const tinyxml2::XMLElement* e = levels->FirstChildElement("level"); e;
                 e = e->NextSiblingElement("level")) {
                if (e->IntAttribute("episode") == episode && e->IntAttribute("mode") == mode &&
                    e->IntAttribute("stars") > 0)
                    best = std::max(best, e->IntAttribute("n"));
            }
        }
        return {episode, best};
    }
    return {0, 0};
}

// ---- markers and events
// ------------------------------------------------------------------------------------

int ProfileData::EpisodeMarker(int episode, int mode) const {
    const tinyxml2::XMLElement* e = ChildConst("episodeVisited");
    return e ? e->IntAttribute(MarkerName(episode, mode).c_str(), 0) : 0;
}

void ProfileData::SetEpisodeMarker(int episode, int mode, int value) {
    if (tinyxml2::XMLElement* e = Child("episodeVisited", true))
        e->SetAttribute(MarkerName(episode, mode).c_str(), value);
    Save();
}

bool ProfileData::Event(int n) const {
    const tinyxml2::XMLElement* e = ChildConst("episodeVisited");
    return e ? e->BoolAttribute(EventName(n).c_str(), false) : false;
}

void ProfileData::SetEvent(int n) {
    if (tinyxml2::XMLElement* e = Child("episodeVisited", true))
        e->SetAttribute(EventName(n).c_str(), true);
    Save();
}

// ---- tutorial
// ----------------------------------------------------------------------------------------------

bool ProfileData::TutorialAvailable() const {
    const tinyxml2::XMLElement* t = ChildConst("tutorial");
    return t ? t->BoolAttribute("avail", false) : true;
}

void ProfileData::SetTutorialAvailable(bool available) {
    if (tinyxml2::XMLElement* t = Child("tutorial", true))
        t->SetAttribute("avail", available);
    Save();
}

tinyxml2::XMLElement* ProfileData::TutorialElement(bool availWhenCreated) {
    tinyxml2::XMLElement* t = Child("tutorial", false);
    if (!t) {
        t = Child("tutorial", true);
        if (t && availWhenCreated)
            t->SetAttribute("avail", true);
    }
    return t;
}

int ProfileData::TutorialStepState(int id) {
    tinyxml2::XMLElement* t = TutorialElement(true);
    if (!t)
        return 0;
    for (tinyxml2::XMLElement* s = t->FirstChildElement("step"); s; s = s->NextSiblingElement("step"))
        if (s->IntAttribute("id") == id)
            return s->IntAttribute("state");
    // A step not stored yet is stored as not started; that alone is no change worth a save (the script
    // asks for every step at each start).
    tinyxml2::XMLElement* s = t->InsertNewChildElement("step");
    s->SetAttribute("id", id);
    s->SetAttribute("state", 0);
    return 0;
}

void ProfileData::SetTutorialStepState(int id, int state) {
    if (TutorialStepState(id) == state)
        return;
    tinyxml2::XMLElement* t = Child("tutorial", false);
    if (!t)
        return;
    for (tinyxml2::XMLElement* s = t->FirstChildElement("step"); s; s = s->NextSiblingElement("step"))
        if (s->IntAttribute("id") == id)
            s->SetAttribute("state", state);
    Save();
}

int ProfileData::TutorialParameter(const base::WString& name) {
    tinyxml2::XMLElement* t = TutorialElement(false);
    if (!t)
        return 0;
    for (tinyxml2::XMLElement* p = t->FirstChildElement("param"); p; p = p->NextSiblingElement("param"))
        if (NameIs(p, name))
            return p->IntAttribute("v");
    tinyxml2::XMLElement* p = t->InsertNewChildElement("param");
    p->SetAttribute("name", base::ToUtf8(name).c_str());
    p->SetAttribute("v", 0);
    return 0;
}

void ProfileData::SetTutorialParameter(const base::WString& name, int value) {
    if (TutorialParameter(name) == value)
        return;
    tinyxml2::XMLElement* t = Child("tutorial", false);
    if (!t)
        return;
    for (tinyxml2::XMLElement* p = t->FirstChildElement("param"); p; p = p->NextSiblingElement("param"))
        if (NameIs(p, name))
            p->SetAttribute("v", value);
    Save();
}

// ---- shop upgrades
// -----------------------------------------------------------------------------------------

int ProfileData::UpgradeLevel(int id) {
    if (ControllerMode() == 3)
        return -1;  // bought upgrades do not apply in hardcore
    return BoughtUpgradeLevel(id);
}

int ProfileData::BoughtUpgradeLevel(int id) {
    auto cached = mUpgradeCache.find(id);
    if (cached != mUpgradeCache.end())
        return cached->second;
    mUpgradeCache[id] = -1;
    if (!mProfile)
        return -1;
    if (tinyxml2::XMLElement* upgrades = Child("upgrades", false)) {
        for (tinyxml2::XMLElement* u = upgrades->FirstChildElement("upgrade"); u;
             u = u->NextSiblingElement("upgrade")) {
            if (u->IntAttribute("id") == id) {
                const int level = u->IntAttribute("level");
                mUpgradeCache[id] = level;
                return level;
            }
        }
        return -1;  // an upgrade the profile does not list is not bought, now and when asked again
    }
    tinyxml2::XMLElement* upgrades = Child("upgrades", true);
    for (int known : mHost ? mHost->KnownUpgradeIds() : std::vector<int>()) {
        tinyxml2::XMLElement* u = upgrades->InsertNewChildElement("upgrade");
        u->SetAttribute("id", known);
        u->SetAttribute("level", -1);
    }
    Save();
    return -1;
}

void ProfileData::SetUpgradeLevel(int id, int level) {
    mUpgradeCache[id] = level;
    tinyxml2::XMLElement* upgrades = Child("upgrades", true);
    if (!upgrades)
        return;
    tinyxml2::XMLElement* found = nullptr;
    for (tinyxml2::XMLElement* u = upgrades->FirstChildElement("upgrade"); u && !found;
         u = u->NextSiblingElement("upgrade"))
        if (u->IntAttribute("id") == id)
            found = u;
    if (!found) {
        found = upgrades->InsertNewChildElement("upgrade");
        found->SetAttribute("id", id);
    }
    found->SetAttribute("level", level);
    Save();
}

// ---- opened build spots
// ------------------------------------------------------------------------------------

bool ProfileData::IsSpotOpened(const base::WString& name, int episode, int level) {
    const bool hardcore = ControllerMode() == 3;
    const tinyxml2::XMLElement* owned = ChildConst("owned");
    if (!owned)
        return false;
    for (const tinyxml2::XMLElement* s = owned->FirstChildElement("spot"); s;
         s = s->NextSiblingElement("spot")) {
        if (!NameIs(s, name) || s->IntAttribute("episode") != episode || s->IntAttribute("level") != level)
            continue;
        if ((s->IntAttribute("mode") == 3) == hardcore)
            return true;
    }
    return false;
}

void ProfileData::OpenSpot(const base::WString& name, int episode, int level) {
    tinyxml2::XMLElement* owned = Child("owned", true);
    if (!owned)
        return;
    tinyxml2::XMLElement* s = owned->InsertNewChildElement("spot");
    s->SetAttribute("name", base::ToUtf8(name).c_str());
    s->SetAttribute("episode", episode);
    s->SetAttribute("level", level);
    s->SetAttribute("mode", ControllerMode());
    Save();
}
