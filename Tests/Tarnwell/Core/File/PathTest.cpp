/*
 * Checks the path string helpers against a table of expected results, then checks folder creation
 * and data-root discovery inside the folder fixture that filetest::DataRootTest provides. The
 * fixture supplies mRoot and Write(), and relative paths given to the helpers resolve under mRoot.
 * The first test is pure string work. The other two touch the disk, so each lays out its own files
 * before calling the code under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FileTestSupport.h"
#include "Tarnwell/Core/File/Path.h"

namespace {

using base::WString;

// One row per input path; each later column holds the expected result of one helper, in the same
// order the test checks them.
struct PathCase {
    const char16_t* path;
    const char16_t* folder;      // GetFolder
    const char16_t* fileName;    // GetFileName
    const char16_t* extension;   // GetExtension
    const char16_t* baseName;    // GetBaseName
    const char16_t* trimmed;     // RemoveTrailingSeparators
    const char16_t* normalized;  // NormalizeFolder
};

// Worked rows: "vard\\data\\" keeps its backslashes in GetFolder but NormalizeFolder turns them
// into single slashes with one trailing slash. In "dir/.hidden" the leading dot still starts the
// extension, leaving an empty base name. "level.tar.gz" splits only at the last dot. "/" trims to
// an empty string yet normalizes to "/".
const PathCase kPathCases[] = {
    {u"", u"", u"", u"", u"", u"", u""},
    {u"a.png", u"", u"a.png", u".png", u"a", u"a.png", u"a.png/"},
    {u"vard/data/fonts/main.fnt", u"vard/data/fonts/", u"main.fnt", u".fnt", u"main",
     u"vard/data/fonts/main.fnt", u"vard/data/fonts/main.fnt/"},
    {u"vard\\data\\", u"vard\\data\\", u"", u"", u"", u"vard\\data", u"vard/data/"},
    {u"vard//", u"vard//", u"", u"", u"", u"vard", u"vard/"},
    {u"my.folder/readme", u"my.folder/", u"readme", u"", u"readme", u"my.folder/readme",
     u"my.folder/readme/"},
    {u"my.folder\\readme", u"my.folder\\", u"readme", u"", u"readme", u"my.folder\\readme",
     u"my.folder/readme/"},
    {u"level.tar.gz", u"", u"level.tar.gz", u".gz", u"level.tar", u"level.tar.gz", u"level.tar.gz/"},
    {u"dir/.hidden", u"dir/", u".hidden", u".hidden", u"", u"dir/.hidden", u"dir/.hidden/"},
    {u"mixed\\sub/file.x", u"mixed\\sub/", u"file.x", u".x", u"file", u"mixed\\sub/file.x",
     u"mixed/sub/file.x/"},
    {u"/", u"/", u"", u"", u"", u"", u"/"},
};

TEST(PathTest, HelpersAgreeOnEveryCase) {
    for (const PathCase& c : kPathCases) {
        // Names the failing row by its path, since one loop covers every case.
        SCOPED_TRACE(base::ToUtf8(c.path));
        EXPECT_EQ(file::GetFolder(c.path), c.folder);
        EXPECT_EQ(file::GetFileName(c.path), c.fileName);
        EXPECT_EQ(file::GetExtension(c.path), c.extension);
        EXPECT_EQ(file::GetBaseName(c.path), c.baseName);
        EXPECT_EQ(file::RemoveTrailingSeparators(c.path), c.trimmed);
        EXPECT_EQ(file::NormalizeFolder(c.path), c.normalized);
    }
}

using CreateFoldersTest = filetest::DataRootTest;

TEST_F(CreateFoldersTest, CreatesMissingParentsAndAcceptsExistingFolders) {
    // Mixed separators plus a trailing one must still create all three levels; the next call shows
    // an existing chain is no error.
    EXPECT_EQ(file::CreateFolders(u"a\\b/c\\"), TW_OK);
    EXPECT_TRUE(std::filesystem::is_directory(mRoot / "a/b/c"));
    EXPECT_EQ(file::CreateFolders(u"a/b/c"), TW_OK);
    // An absolute path, built from mRoot, is accepted as well as one relative to the root.
    EXPECT_EQ(file::CreateFolders(base::FromUtf8((mRoot / "abs/x").string())), TW_OK);
    EXPECT_TRUE(std::filesystem::is_directory(mRoot / "abs/x"));
}

// A regular file named "blocker" makes both the folder itself and any folder beneath it fail, and
// nothing may be created past the file.
TEST_F(CreateFoldersTest, FailsWhenAFileStandsInTheWay) {
    Write("blocker", "x");
    EXPECT_EQ(file::CreateFolders(u"blocker"), TW_FAIL);
    EXPECT_EQ(file::CreateFolders(u"blocker/inner"), TW_FAIL);
    EXPECT_FALSE(std::filesystem::exists(mRoot / "blocker/inner"));
}

// A program in <case>/bin whose installed data would lie in <case>/share/game; each case lays out which
// folders hold the start-up configuration (or a folder in its place) and where the data root must be found.
struct DataRootCase {
    const char* name;
    const char* configs;        // space-separated files written below the case folder
    const char* folders;        // space-separated folders made below the case folder
    const char16_t* installed;  // relative to the program's folder
    const char* programSuffix;  // appended to the program's folder as given
    const char* expected;       // relative to the case folder
};

// Rows show the order: a data/game.xml file beside the program wins; the installed folder counts
// only when its data/game.xml is a file; otherwise the program folder is answered.
const DataRootCase kDataRootCases[] = {
    {"beside only", "bin/data/game.xml", "", u"../share/game", "", "bin"},
    {"beside wins over installed", "bin/data/game.xml share/game/data/game.xml", "", u"../share/game", "",
     "bin"},
    {"installed only", "share/game/data/game.xml", "bin", u"../share/game", "", "share/game"},
    {"installed, program folder with a slash", "share/game/data/game.xml", "bin", u"../share/game/", "/",
     "share/game"},
    {"neither: beside, for start-up to report", "", "bin share/game/data", u"../share/game", "", "bin"},
    {"no installed folder given", "share/game/data/game.xml", "bin", u"", "", "bin"},
    {"a folder is no configuration", "", "bin share/game/data/game.xml", u"../share/game", "", "bin"},
    {"the data folder alone is no data root", "share/game/vard/units_sheet.csv", "bin bin/data",
     u"../share/game", "", "bin"},
};

using FindDataRootTest = filetest::DataRootTest;

TEST_F(FindDataRootTest, PrefersTheProgramFolderThenTheInstalledOne) {
    for (const DataRootCase& c : kDataRootCases) {
        SCOPED_TRACE(c.name);
        // Each case works in its own folder named after the case, so files from one row cannot
        // satisfy another.
        const std::filesystem::path base = mRoot / c.name;
        std::istringstream configs(c.configs), folders(c.folders);
        // Write takes paths relative to mRoot, so the case name is prefixed.
        for (std::string file; configs >> file;)
            Write(std::string(c.name) + "/" + file, "<Game/>");
        for (std::string folder; folders >> folder;)
            std::filesystem::create_directories(base / folder);
        // The program folder is base/bin plus the optional suffix, to test a trailing slash.
        const WString program = base::FromUtf8((base / "bin").string() + c.programSuffix);
        // Installed "../share/game" must come back resolved as base/share/game with no ".." and no
        // trailing slash, since the strings are compared exactly.
        EXPECT_EQ(base::ToUtf8(file::FindDataRoot(program, c.installed)), (base / c.expected).string());
    }
}

}  // namespace
