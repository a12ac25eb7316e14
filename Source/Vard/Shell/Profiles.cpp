/*
 * Keeps every player profile in one tinyxml2 document: a "Profiles" root element whose "Profile"
 * children each carry a name attribute, and whose own currentProfile attribute follows mCurrent.
 * LoadProfiles reads the file whole under a size cap and parses it. If parsing fails, it moves the
 * unreadable file aside, or blocks all saving when the move fails, and then starts a fresh
 * document. SaveProfiles prints the document and hands the text to DiskReplaceFile. mRoot and
 * mCurrent point into mDocument, so StartFresh and the swap in LoadProfiles reset them together.
 * The constructor's StartFresh means a root exists before any other call.
 */
#include "Vard/Shell/Profiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/File/Posix/DiskPosix.h"
#include "Tarnwell/Core/File/UserDataFileContainer.h"

namespace file {

namespace {

// Reading and saving share this cap, so any file saved here can be read back: 64u << 20 is
// 67,108,864 bytes, or 64 MiB.
constexpr size_t kMaxFileSize = 64u << 20;

enum class ReadResult { kOk, kMissing, kFailed };

// Only an open failing with ENOENT gives kMissing; a non-regular file, an oversized file or any
// other error gives kFailed, and a failure during reading can leave part of the file in out.
ReadResult ReadWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    struct stat st {};
    // S_ISREG turns away directories, devices and FIFOs, and the size test refuses a file already
    // known to be too large before any read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
        ::close(fd);
        return ReadResult::kFailed;
    }
    out.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The cap is checked again while reading, because the file can grow after fstat.
        if (n < 0 || out.size() + static_cast<size_t>(n) > kMaxFileSize) {
            ::close(fd);
            return ReadResult::kFailed;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::kOk;
}

// lstat treats a symlink whose target is gone as an existing name.
bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// CStrSize counts the closing NUL, so subtracting one gives the text length, and an empty printer
// gives 0.
size_t PrintedSize(const tinyxml2::XMLPrinter& printer) {
    return static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}

}  // namespace

// kNoProfile, and any value outside the enum, fall through to the general key.
const char* RenameFailureKey(RenameResult result) {
    switch (result) {
        case RenameResult::kOk:
            return "";
        case RenameResult::kEmptyName:
            return "profile_name_empty";
        case RenameResult::kNameTaken:
            return "profile_name_taken";
        case RenameResult::kNoProfile:
            break;
    }
    return "profile_rename_failed";
}

Profiles::Profiles() : mDocument(std::make_unique<tinyxml2::XMLDocument>()) {
    StartFresh();
}

Profiles::~Profiles() {
    if (mSaveAtExit)
        SaveProfiles();
}

// The user-data container is listed only when it already exists.
void Profiles::GetDependencies(std::vector<base::SingletoneBase*>& out) const {
    if (UserDataFileContainer::Exists())
        out.push_back(&UserDataFileContainer::Instance());
}

void Profiles::SetFolder(const base::WString& folder) {
    mFolder = NormalizeFolder(folder);
    mFolderSet = true;
}

base::WString Profiles::Folder() const {
    if (mFolderSet)
        return mFolder;
    return UserDataFileContainer::Instance().GetRootPath();
}

// Drops characters below 0x20 and the noncharacters U+FFFE and U+FFFF; for example "Ann\tB"
// becomes "AnnB".
base::WString Profiles::CleanName(const base::WString& name) {
    base::WString out;
    for (char16_t c : name)
        if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF)
            out += c;
    return out;
}

// Clear frees every element, so mCurrent must not keep pointing into the old tree.
void Profiles::StartFresh() {
    mDocument->Clear();
    mRoot = mDocument->NewElement("Profiles");
    mDocument->InsertEndChild(mRoot);
    mCurrent = nullptr;
}

// A linear scan with an exact comparison of the decoded name; when names repeat, the first in
// document order wins, and a profile without a name attribute matches the empty name.
tinyxml2::XMLElement* Profiles::FindProfile(const base::WString& name) const {
    if (!mRoot)
        return nullptr;
    for (tinyxml2::XMLElement* p = mRoot->FirstChildElement("Profile"); p;
         p = p->NextSiblingElement("Profile")) {
        const char* n = p->Attribute("name");
        if (base::FromUtf8(n ? n : "") == name)
            return p;
    }
    return nullptr;
}

// The stamp is local time to the second; the suffixes -1 to -999 keep an earlier damaged copy from
// the same second from being replaced.
bool Profiles::MoveDamagedFileAside() {
    const std::string path = base::ToUtf8(FilePath());
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = path + ".damaged-" + stamp;
    for (int i = 1; PathExists(target) && i < 1000; ++i)
        target = path + ".damaged-" + stamp + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        TW_LOG_ERROR(
            u"The damaged profiles file '%s' could not be moved aside (%s); it will not be overwritten\n",
            path, std::strerror(errno));
        return false;
    }
    mDamagedCopy = base::FromUtf8(target);
    TW_LOG_ERROR(u"The profiles file '%s' was damaged; it is kept as '%s' and a fresh profile starts\n", path,
                 target);
    return true;
}

// The flags and the document are reset first, so a reload keeps nothing from the previous one; a
// missing file is not damage and starts with the default profile.
TWResultEnum Profiles::LoadProfiles() {
    mDamaged = false;
    mSaveBlocked = false;
    mDamagedCopy.clear();
    StartFresh();

    std::string text;
    const std::string path = base::ToUtf8(FilePath());
    DiskRemoveStaleReplacements(FilePath());
    const ReadResult read = ReadWholeFile(path, text);
    if (read == ReadResult::kMissing) {
        SelectProfile(kDefaultProfileName);
        return TW_OK;
    }
    if (read == ReadResult::kOk) {
        // The text is parsed into a separate document, and one without a "Profiles" root counts as
        // damaged, just like a parse error.
        auto parsed = std::make_unique<tinyxml2::XMLDocument>();
        if (parsed->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS &&
            parsed->FirstChildElement("Profiles")) {
            mDocument = std::move(parsed);
            mRoot = mDocument->FirstChildElement("Profiles");
            const char* current = mRoot->Attribute("currentProfile");
            // A currentProfile that names no stored profile adds a profile with the cleaned name.
            SelectProfile(base::FromUtf8(current ? current : ""));
            return TW_OK;
        }
    }
    // Unreadable: keep the player's copy beside the new file before anything can overwrite it.
    mDamaged = true;
    // When the move fails, mSaveBlocked makes SaveProfiles, including the destructor's save, leave
    // the unreadable file alone; the fresh document still serves this run.
    if (!MoveDamagedFileAside())
        mSaveBlocked = true;
    StartFresh();
    SelectProfile(kDefaultProfileName);
    return TW_OK;
}

// The second argument true prints compactly; for example, 70 MiB indented but 50 MiB compact is
// saved compactly, and over the cap either way the save is refused.
TWResultEnum Profiles::SaveProfiles() {
    if (mSaveBlocked)
        return TW_FAIL;
    // The file must stay loadable: indented when that fits the reader's limit, else compact, else the
    // save is refused and the last saved file stays as it is.
    auto printed = std::make_unique<tinyxml2::XMLPrinter>();
    mDocument->Print(printed.get());
    if (PrintedSize(*printed) > kMaxFileSize) {
        printed = std::make_unique<tinyxml2::XMLPrinter>(nullptr, true);
        mDocument->Print(printed.get());
    }
    const tinyxml2::XMLPrinter& printer = *printed;
    const size_t size = PrintedSize(printer);
    if (size > kMaxFileSize) {
        TW_LOG_ERROR(
            u"Cannot save the profiles: they would take %.1f MiB, more than the %.0f MiB a profiles "
            u"file may hold; the last saved file is kept\n",
            static_cast<double>(size) / (1 << 20), static_cast<double>(kMaxFileSize) / (1 << 20));
        return TW_FAIL;
    }

    std::string error;
    // The byte count excludes the NUL, so the file holds the text only.
    if (TW_FAILED(DiskReplaceFile(FilePath(), printer.CStr(), size, &error))) {
        // A folder that stays read-only or full fails every save the same way: said once until it works.
        if (error != mLastSaveError)
            TW_LOG_ERROR(u"Cannot save the profiles: '%s' (%s); the last saved file is kept\n", FilePath(),
                         error);
        mLastSaveError = error;
        return TW_FAIL;
    }
    // After a logged failure, the first save that works is logged once.
    if (!mLastSaveError.empty())
        TW_LOG(u"The profiles are saved again\n");
    mLastSaveError.clear();
    return TW_OK;
}

// For example, "Bo\n" when not stored is cleaned to "Bo"; that profile is selected if present,
// otherwise it is created with an empty towers child, and currentProfile is rewritten either way.
void Profiles::SelectProfile(const base::WString& name) {
    // A stored name is found as it is, whatever it holds; a new profile's name loses its control
    // characters (and may then be the name of a stored profile).
    tinyxml2::XMLElement* p = FindProfile(name);
    if (!p) {
        const base::WString clean = CleanName(name);
        p = FindProfile(clean);
        if (!p) {
            p = mDocument->NewElement("Profile");
            p->SetAttribute("name", base::ToUtf8(clean).c_str());
            p->InsertEndChild(mDocument->NewElement("towers"));
            mRoot->InsertEndChild(p);
        }
    }
    mCurrent = p;
    mRoot->SetAttribute("currentProfile", base::ToUtf8(CurrentProfileName()).c_str());
}

void Profiles::DeleteProfile(const base::WString& name) {
    tinyxml2::XMLElement* p = FindProfile(name);
    // This is also true when nothing is current, so a call then selects a profile even if the name
    // was not found; deleting the current profile selects the first one left, or creates the
    // default one when none remain.
    const bool wasCurrent = !mCurrent || p == mCurrent;
    if (p) {
        if (p == mCurrent)
            mCurrent = nullptr;
        mRoot->DeleteChild(p);
    }
    if (!wasCurrent)
        return;
    tinyxml2::XMLElement* first = mRoot->FirstChildElement("Profile");
    if (first) {
        const char* n = first->Attribute("name");
        SelectProfile(base::FromUtf8(n ? n : ""));
    } else {
        SelectProfile(kDefaultProfileName);
    }
}

RenameResult Profiles::RenameCurrentProfile(const base::WString& rawName) {
    const base::WString name = CleanName(rawName);
    if (!mCurrent)
        return RenameResult::kNoProfile;
    if (name.empty())
        return RenameResult::kEmptyName;
    tinyxml2::XMLElement* other = FindProfile(name);
    // Renaming to the profile's own name is allowed, because the match found is mCurrent itself.
    if (other && other != mCurrent)
        return RenameResult::kNameTaken;
    mCurrent->SetAttribute("name", base::ToUtf8(name).c_str());
    mRoot->SetAttribute("currentProfile", base::ToUtf8(name).c_str());
    return RenameResult::kOk;
}

void Profiles::ResetProfile(const base::WString& name) {
    tinyxml2::XMLElement* p = FindProfile(name);
    if (!p)
        return;
    // The player's settings are no progress: volumes, the full-screen choice and the difficulty stay.
    static const char* const kSettings[] = {"music", "sound", "fs", "mode"};
    for (tinyxml2::XMLElement* child = p->FirstChildElement(); child;) {
        // The next sibling is taken before DeleteChild frees child.
        tinyxml2::XMLElement* next = child->NextSiblingElement();
        if (std::none_of(std::begin(kSettings), std::end(kSettings),
                         [&](const char* kept) { return std::strcmp(child->Name(), kept) == 0; }))
            p->DeleteChild(child);
        child = next;
    }
    // Attribute names are gathered before any is deleted, because deleting while walking the list
    // would free the attribute the loop is on.
    std::vector<std::string> attributes;
    for (const tinyxml2::XMLAttribute* a = p->FirstAttribute(); a; a = a->Next())
        if (std::strcmp(a->Name(), "name") != 0 && std::strcmp(a->Name(), "version") != 0)
            attributes.push_back(a->Name());
    for (const std::string& a : attributes)
        p->DeleteAttribute(a.c_str());
    p->InsertEndChild(mDocument->NewElement("towers"));
}

base::WString Profiles::CurrentProfileName() const {
    if (!mCurrent)
        return base::WString();
    const char* n = mCurrent->Attribute("name");
    return base::FromUtf8(n ? n : "");
}

// Names come in document order, duplicates included; the constructor's StartFresh ensures mRoot is
// set.
std::vector<base::WString> Profiles::ListProfileNames() const {
    std::vector<base::WString> names;
    for (tinyxml2::XMLElement* p = mRoot->FirstChildElement("Profile"); p;
         p = p->NextSiblingElement("Profile")) {
        const char* n = p->Attribute("name");
        names.push_back(base::FromUtf8(n ? n : ""));
    }
    return names;
}

}  // namespace file
