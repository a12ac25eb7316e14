// ostvarren-tool pack: builds, lists and extracts "twpack" pack archives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/Archiver.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/PackBuilder.h"
#include "Tarnwell/Core/File/Posix/DiskPosix.h"

namespace {

using base::WString;

// Serves both as the registered help text and as the usage RunPack prints for an unknown
// subcommand.
constexpr char kUsage[] =
    "pack build <data-root> <pack-file>   pack the folder vard/ of the data root\n"
    "pack list <pack-file>                name, size and offset of every entry\n"
    "pack extract <pack-file> <folder>    write every entry below the folder";

// Returns 1. Usage errors become 2 through the comma operator.
int Error(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool pack: %s\n", message.c_str());
    return 1;
}

std::string Utf8(const WString& s) {
    return base::ToUtf8(s);
}

// The path as seen from the current folder now, so that it survives a change of the current folder.
std::string Absolute(const std::string& path) {
    // The buffer starts at 4096 bytes and doubles while getcwd reports ERANGE, until it passes 1
    // MiB. Any other failure returns the path unchanged. Example: "out.dat" in /tmp gives
    // "/tmp/out.dat".
    if (!path.empty() && path[0] == '/')
        return path;
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE || cwd.size() > (1u << 20))
            return path;
        cwd.resize(cwd.size() * 2);
    }
    return std::string(cwd.data()) + "/" + path;
}

// Opens a pack for reading and says what is wrong with it. Null if it cannot be used at all.
std::unique_ptr<file::Archiver> OpenPack(const std::string& path, bool& damaged) {
    // damaged marks a pack that can be read but whose directory or entries are broken. Callers
    // still use such a pack and exit with 1 afterwards.
    auto pack = std::make_unique<file::Archiver>(u"", base::FromUtf8(path), nullptr);
    damaged = false;
    switch (pack->GetStatus()) {
        case file::Archiver::Status::kOk:
        case file::Archiver::Status::kCutShort:  // each such entry is named below
            break;
        case file::Archiver::Status::kUnreadable:
            Error("cannot open the pack '" + path + "'");
            return nullptr;
        case file::Archiver::Status::kWrongMagic:
            Error("'" + path + "' is not a pack (it does not start with \"twpack\")");
            return nullptr;
        case file::Archiver::Status::kTruncated:
            Error("the directory of '" + path + "' is cut short after " +
                  std::to_string(pack->GetDirectory().size()) + " entries");
            damaged = true;
            break;
    }
    // Every entry is also checked against the pack's size. The sum is taken in 64 bits, so a large
    // offset plus size cannot wrap around and pass.
    for (const auto& [name, entry] : pack->GetDirectory()) {
        if (uint64_t(entry.offset) + entry.size > pack->GetPackSize()) {
            Error("entry '" + Utf8(name) + "' reaches past the end of the pack");
            damaged = true;
        }
    }
    return pack;
}

// The arguments still hold "build" at index 0. The pack path is made absolute before the data root
// is entered, because the folder vard/ is then looked up relative to that root.
int Build(const std::vector<std::string>& args) {
    if (args.size() != 3)
        return Error("usage: pack build <data-root> <pack-file>"), 2;
    std::string packPath = Absolute(args[2]);
    auto& manager = file::FileManager::Instance();
    if (manager.SetDataRoot(base::FromUtf8(args[1])) != TW_OK) {
        return Error("cannot enter the data root '" + args[1] + "'");
    }
    if (!file::DiskFolderExists(u"vard"))
        return Error("the data root '" + args[1] + "' has no folder vard/");
    WString error;
    // On failure, BuildPack fills error with the message printed here.
    if (file::BuildPack(u"vard/", base::FromUtf8(packPath), &error) != TW_OK)
        return Error(Utf8(error));
    bool damaged = false;
    // The new pack is read back, so a damaged result fails the build and the summary counts what
    // is actually in it.
    auto pack = OpenPack(packPath, damaged);
    if (!pack || damaged)
        return 1;
    std::printf("%s: %zu files, %llu bytes\n", args[2].c_str(), pack->GetDirectory().size(),
                static_cast<unsigned long long>(pack->GetPackSize()));
    return 0;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Error("usage: pack list <pack-file>"), 2;
    bool damaged = false;
    auto pack = OpenPack(args[1], damaged);
    if (!pack)
        return 1;
    for (const auto& [name, entry] : pack->GetDirectory()) {
        // Prints name, size and offset, tab-separated, in directory order. A damaged pack is still
        // listed in full before the command exits with 1.
        std::printf("%s\t%u\t%u\n", Utf8(name).c_str(), entry.size, entry.offset);
    }
    return damaged ? 1 : 0;
}

// Why an entry name may not be written below a folder, or "" if it may.
std::string UnsafeNameReason(const WString& name) {
    if (name.empty())
        return "the name is empty";
    if (name[0] == u'/')
        return "the name is absolute";
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c == u'\\')
            return "the name holds a backslash";
        if (c < 0x20)
            return "the name holds a control character";
        bool high = c >= 0xD800 && c <= 0xDBFF;
        bool low = c >= 0xDC00 && c <= 0xDFFF;
        // A high surrogate followed by a low one forms one character, so the low one is skipped.
        if (high && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            ++i;
        } else if (high || low) {
            return "the name holds an unpaired surrogate";
        }
    }
    size_t start = 0;
    while (true) {
        size_t end = name.find(u'/', start);
        WString segment = name.substr(start, end == WString::npos ? WString::npos : end - start);
        if (segment.empty())
            return "the name has an empty segment";
        if (segment == u"." || segment == u"..")
            return "the name has a '" + Utf8(segment) + "' segment";
        if (end == WString::npos)
            break;
        start = end + 1;
    }
    return "";
}

// Creates the folders of `relative` below `root`, refusing anything that is not a real folder (a symbolic
// link there could lead outside).
bool MakeParents(const std::string& root, const std::string& relative) {
    // Creates only the prefixes up to each '/' and never the last part, which is the file. For
    // "sfx/ui/click.ogg" that is root/sfx, then root/sfx/ui. An existing path passes only when
    // lstat, which does not follow links, finds a folder.
    for (size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1)) {
        std::string path = root + "/" + relative.substr(0, at);
        if (::mkdir(path.c_str(), 0755) == 0)
            continue;
        struct stat st;
        if (errno != EEXIST || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            Error("cannot create the folder '" + path + "'");
            return false;
        }
    }
    return true;
}

// Writes one entry below root. O_NOFOLLOW refuses a symbolic link at the file itself, and O_TRUNC
// replaces an existing file.
bool WriteEntry(file::Archiver& pack, const WString& name, const file::Archiver::Entry& entry,
                const std::string& root) {
    std::string relative = Utf8(name);
    if (!MakeParents(root, relative))
        return false;
    std::string path = root + "/" + relative;
    auto in = pack.OpenStream(name);
    if (!in)
        return Error("cannot read entry '" + relative + "'"), false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Error("cannot write '" + path + "': " + std::strerror(errno)), false;
    std::vector<char> buffer(1 << 20);
    uint64_t written = 0;
    bool ok = true;
    while (ok) {
        // Copies in 1 MiB chunks until the stream gives 0 bytes.
        size_t got = in->Read(buffer.data(), buffer.size());
        if (got == 0)
            break;
        // write may take fewer bytes than asked, so it is repeated for the rest. EINTR retries,
        // and a write of 0 counts as a failure.
        for (size_t done = 0; ok && done < got;) {
            ssize_t n = ::write(fd, buffer.data() + done, got - done);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                done += static_cast<size_t>(n);
        }
        // written counts what the stream gave, so a short entry shows up even when every write
        // succeeded.
        written += got;
    }
    // close can report a write error that write did not, so its result counts too.
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        return Error("cannot write '" + path + "'"), false;
    // Compares the bytes copied with the size the directory records. This is checked only after
    // the file has been written and closed.
    if (written != entry.size)
        return Error("entry '" + relative + "' is cut short by the end of the pack"), false;
    return true;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3)
        return Error("usage: pack extract <pack-file> <folder>"), 2;
    bool damaged = false;
    auto pack = OpenPack(args[1], damaged);
    if (!pack)
        return 1;
    // Every name is checked before anything is written.
    bool refused = false;
    for (const auto& [name, entry] : pack->GetDirectory()) {
        std::string reason = UnsafeNameReason(name);
        if (!reason.empty()) {
            Error("refusing entry '" + Utf8(name) + "': " + reason + " (it could write outside the folder)");
            refused = true;
        }
    }
    if (refused)
        return 1;
    // Trailing slashes are removed so that joined paths have a single '/', but "/" alone is kept.
    std::string root = args[2];
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // mkdir fails when the folder already exists, and that case is accepted.
    if (::mkdir(root.c_str(), 0755) != 0 && !file::DiskFolderExists(base::FromUtf8(root))) {
        return Error("cannot create the folder '" + root + "'");
    }
    // Stops at the first entry that cannot be written. Entries written before it stay on disk.
    for (const auto& [name, entry] : pack->GetDirectory()) {
        if (!WriteEntry(*pack, name, entry, root))
            return 1;
    }
    return damaged ? 1 : 0;
}

int RunPack(const std::vector<std::string>& args) {
    // Each handler gets the arguments with the subcommand still at index 0, so its operands start
    // at index 1.
    if (!args.empty()) {
        if (args[0] == "build")
            return Build(args);
        if (args[0] == "list")
            return List(args);
        if (args[0] == "extract")
            return Extract(args);
    }
    tool::PrintUsage(*tool::FindCommand("pack"));
    return 2;
}

}  // namespace

TW_TOOL_COMMAND("pack", kUsage, RunPack);
