// ostvarren-tool sound list: every entry of the sounds sheet with the file the game would load for it, its
// length, peak and RMS level, and the problems a content author must fix: tags the game can play that
// have no entry with a file, and files that are missing or cannot be decoded.
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Command.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Shell/Sound.h"
#include "Vard/Shell/SoundCatalog.h"
#include "Vard/Shell/SoundFile.h"
#include "Vard/Shell/SoundTags.h"

namespace {

// Returns 2, used for argument errors and for a data root that cannot be entered.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ostvarren-tool sound: %s\n", message.c_str());
    return 2;
}

// A file as the game would load it, measured once however many entries name it.
struct Measured {
    std::string path;  // the file found ("" when none)
    // False when the file was not read or could not be measured.
    bool decoded = false;
    SoundLevels levels;
};

// Levels of zero or below have no finite decibel value, so they print as "-inf". Other levels
// print with one decimal.
std::string Decibels(float level) {
    char buffer[32];
    if (level <= 0.0f)
        return "-inf";
    std::snprintf(buffer, sizeof buffer, "%.1f", ToDecibels(level));
    return buffer;
}

// Makes two passes over the sheet rows. The first reads and measures each distinct file, and the
// second prints one line per row in sheet order from those results. Then every tag the game can
// play is matched against the rows. Exits with 1 when any problem was counted, or 2 when the data
// root fails.
int List(const std::string& dataRoot) {
    if (file::FileManager::Instance().SetDataRoot(base::FromUtf8(dataRoot)) != TW_OK)
        return Fail("cannot enter the data root '" + dataRoot + "'");
    // A missing sheet only triggers a warning, and the listing goes on with whatever rows the
    // empty text gives.
    const std::string sheet = file::ReadTextFile(SoundTags::kSheetPath);
    if (sheet.empty())
        std::fprintf(stderr, "warning: %s is missing or empty\n",
                     base::ToUtf8(SoundTags::kSheetPath).c_str());
    const std::vector<SoundSheetRow> rows = ParseSoundSheet(sheet);

    std::map<base::WString, Measured> files;
    double audioSeconds = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (const SoundSheetRow& row : rows) {
        // Rows without a file, and files already seen, are skipped. A file shared by several tags
        // is therefore decoded and timed only once.
        if (row.file.empty() || files.count(row.file))
            continue;
        Measured& m = files[row.file];
        base::WString path;
        std::vector<uint8_t> bytes;
        // Fills path with the file found, or leaves it empty when none is found.
        const bool read = ResourceSound::ReadSoundFile(SoundTags::kSoundFolder + row.file, path, bytes);
        m.path = base::ToUtf8(path);
        m.decoded = read && MeasureSound(bytes.data(), bytes.size(), m.levels);
        // Summed for every file, decoded or not, for the closing line.
        audioSeconds += m.levels.seconds;
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::printf("tag\tfile\tseconds\tpeak dBFS\tRMS dBFS\tloudest 100 ms dBFS\tstatus\n");
    int missingFiles = 0, undecodable = 0, missingTags = 0;
    std::set<std::string> playable;
    for (const SoundSheetRow& row : rows) {
        const std::string tag = base::ToUtf8(row.tag);
        // A row without a file is not counted here. Its tag is counted below if no other row gives
        // it a file.
        if (row.file.empty()) {
            std::printf("%s\t-\t-\t-\t-\t-\tno file\n", tag.c_str());
            continue;
        }
        // Always present, since the first pass made an entry for every non-empty file name.
        const Measured& m = files[row.file];
        const std::string shown =
            m.path.empty() ? base::ToUtf8(SoundTags::kSoundFolder + row.file) + "[.ogg|.wav]" : m.path;
        if (m.path.empty()) {
            ++missingFiles;
            std::printf("%s\t%s\t-\t-\t-\t-\tmissing file\n", tag.c_str(), shown.c_str());
            continue;
        }
        if (!m.decoded) {
            ++undecodable;
            std::printf("%s\t%s\t-\t-\t-\t-\tcannot be decoded\n", tag.c_str(), shown.c_str());
            continue;
        }
        // Only tags whose file decoded count as playable.
        playable.insert(tag);
        std::printf("%s\t%s\t%.3f\t%s\t%s\t%s\tok\n", tag.c_str(), shown.c_str(), m.levels.seconds,
                    Decibels(m.levels.peak).c_str(), Decibels(m.levels.rms).c_str(),
                    Decibels(m.levels.loudest).c_str());
    }
    // Covers each tag the game can play that has no decoded file. If some row gives the tag a
    // file, that file's problem was already printed and the tag is skipped. Otherwise it counts as
    // a missing tag: "no entry with a file" when it is listed only without one, "not in the sheet"
    // when it is not listed at all. Example: a tag listed once without a file and once with a
    // missing file is skipped here.
    for (const std::string& tag : sound_catalog::GameSoundTags(VardGameTables::DataFileReader())) {
        if (playable.count(tag))
            continue;
        bool listed = false, withFile = false;
        for (const SoundSheetRow& row : rows) {
            listed |= base::ToUtf8(row.tag) == tag;
            withFile |= base::ToUtf8(row.tag) == tag && !row.file.empty();
        }
        if (withFile)
            continue;  // its missing or broken file is reported above
        ++missingTags;
        std::printf("%s\t-\t-\t-\t-\t-\t%s\n", tag.c_str(),
                    listed ? "no entry with a file" : "not in the sheet");
    }
    // The closing count line starts with '#', unlike the table rows.
    std::printf("# %zu entries, %zu files, %.1f s of audio decoded in %.0f ms\n", rows.size(), files.size(),
                audioSeconds, milliseconds);
    const int problems = missingFiles + undecodable + missingTags;
    // The problem summary goes to stderr, apart from the table on stdout.
    if (problems)
        std::fprintf(stderr,
                     "%d problem(s): %d tag(s) the game plays are not in the sheet, %d file(s) missing, %d "
                     "file(s) cannot be decoded\n",
                     problems, missingTags, missingFiles, undecodable);
    return problems ? 1 : 0;
}

// Only "list" is accepted, with "--data <root>" as its only option. A "--data" without a value is
// a bad argument.
int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "list")
        return Fail("unknown or missing subcommand (expected 'list')");
    std::string dataRoot;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--data" && i + 1 < args.size())
            dataRoot = args[++i];
        else
            return Fail("bad argument '" + args[i] + "'");
    }
    if (dataRoot.empty())
        dataRoot = tool::DefaultDataRoot();
    return List(dataRoot);
}

}  // namespace

TW_TOOL_COMMAND(
    "sound",
    "sound list [--data <root>]\n"
    "    every entry of vard/sounds_sheet.csv with its file, length, peak, RMS and loudest 100 ms;\n"
    "    exits with 1 when a tag the game plays has no entry with a file, or a file is missing or\n"
    "    cannot be decoded",
    Run);
