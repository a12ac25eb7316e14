#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FileTestSupport.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/Archiver.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/PackBuilder.h"
#include "Tarnwell/Core/File/Path.h"

namespace {

using base::WString;
using file::Archiver;
using file::FileManager;
using filetest::PackBytes;

std::string ReadThrough(file::Container& c, const WString& path) {
    auto s = c.OpenStream(path);
    return s ? filetest::ToString(base::ReadAll(*s)) : std::string("<null>");
}

class LineCapture : public base::LogOutput {
public:
    explicit LineCapture(std::vector<WString>* lines) : mLines(lines) {}
    void Write(const WString& text) override { mLines->push_back(text); }

private:
    std::vector<WString>* mLines;
};

class PackTest : public filetest::DataRootTest {
protected:
    void BuildVard() {
        WString error;
        ASSERT_EQ(file::BuildPack(u"vard/", u"data.dat", &error), TW_OK) << base::ToUtf8(error);
        FileManager::Instance().RegisterPack(u"vard/", u"data.dat");
    }

    std::vector<WString> mLogLines;  // outlives the log, which writes its last line in TearDown
};

TEST_F(PackTest, EmptyFolderBuildsTheBareHeader) {
    std::filesystem::create_directory(mRoot / "vard");
    BuildVard();
    EXPECT_EQ(ReadDisk("data.dat"), PackBytes().Header(0).bytes);
}

TEST_F(PackTest, OneFileStartsRightAfterTheDirectory) {
    Write("vard/a", "xyz");
    BuildVard();
    EXPECT_EQ(ReadDisk("data.dat"), PackBytes().Header(1).Entry(u"a", 3, 33).Raw("xyz").bytes);
}

TEST_F(PackTest, RoundTripOfANestedTreeIsByteExactAndOrderedByCodeUnit) {
    Write("vard/b.txt", "bee");
    Write("vard/B.txt", "Bee");
    Write("vard/data/fonts/main_32_1.fnt", "font");
    Write("vard/data/Zz/empty", "");
    Write("vard/a-b", "dash");
    Write("loose-outside.txt", "not packed");
    BuildVard();

    // Capitals before small letters, '-' before '/' before letters.
    const std::u16string names[] = {u"B.txt", u"a-b", u"b.txt", u"data/Zz/empty",
                                    u"data/fonts/main_32_1.fnt"};
    const std::string bodies[] = {"Bee", "dash", "bee", "", "font"};
    uint32_t offset = 14;
    for (const auto& n : names)
        offset += 17 + 2 * static_cast<uint32_t>(n.size());
    PackBytes expected;
    expected.Header(5);
    for (int i = 0; i < 5; ++i) {
        expected.Entry(names[i], static_cast<uint32_t>(bodies[i].size()), offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const auto& b : bodies)
        expected.Raw(b);
    EXPECT_EQ(ReadDisk("data.dat"), expected.bytes);

    // Served from the pack even after the loose files are gone.
    std::filesystem::remove_all(mRoot / "vard");
    auto& fm = FileManager::Instance();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(base::ToUtf8(names[i]));
        WString path = u"vard/" + WString(names[i]);
        EXPECT_EQ(file::ReadTextFile(path), bodies[i]);
        auto info = fm.GetFileInfo(path);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->inPack);
        EXPECT_EQ(info->path, names[i]);
        std::unique_ptr<base::Stream> s;
        ASSERT_EQ(fm.CreateStreamCreator(path)->Create(s), TW_OK);
        EXPECT_EQ(filetest::ToString(base::ReadAll(*s)), bodies[i]);
    }
    EXPECT_EQ(fm.GetRootPath(), u"");
    WString inner;
    EXPECT_EQ(fm.Route(u"vard/b.txt", inner).GetRootPath(), u"vard/");
    EXPECT_EQ(inner, u"b.txt");
}

TEST_F(PackTest, ListingInsideAPackNamesEachFolderOnce) {
    Write("vard/top.txt", "");
    Write("vard/data/one.txt", "");
    Write("vard/data/two.txt", "");
    Write("vard/data/sub/three.txt", "");
    Write("vard/data-x/four.txt", "");
    Write("vard/other/five.txt", "");
    BuildVard();
    std::filesystem::remove_all(mRoot / "vard");
    auto& fm = FileManager::Instance();

    std::vector<WString> out;
    fm.ListFolders(u"vard", out, true);
    EXPECT_EQ(out, (std::vector<WString>{u"data", u"data-x", u"other"}));
    out.clear();
    fm.ListFolders(u"vard/data/", out, false);
    EXPECT_EQ(out, (std::vector<WString>{u"vard/data/sub"}));
    out.clear();
    fm.ListFiles(u"vard/data", false, out, true);
    EXPECT_EQ(out, (std::vector<WString>{u"one.txt", u"two.txt"}));
    out.clear();
    fm.ListFiles(u"vard/data", true, out, false);
    EXPECT_EQ(out,
              (std::vector<WString>{u"vard/data/one.txt", u"vard/data/sub/three.txt", u"vard/data/two.txt"}));
    out.clear();
    fm.ListFiles(u"vard", false, out, true);
    EXPECT_EQ(out, (std::vector<WString>{u"top.txt"}));

    EXPECT_TRUE(fm.FolderExists(u"vard"));
    EXPECT_TRUE(fm.FolderExists(u"vard/data/sub"));
    EXPECT_FALSE(fm.FolderExists(u"vard/dat"));
    EXPECT_FALSE(fm.FolderExists(u"vard/top.txt"));
}

TEST_F(PackTest, InterleavedReadsOfTwoEntries) {
    Write("vard/first", std::string(5000, 'F'));
    Write("vard/second", std::string(5000, 'S'));
    BuildVard();
    auto& fm = FileManager::Instance();
    auto first = fm.OpenStream(u"vard/first");
    auto second = fm.OpenStream(u"vard/second");
    ASSERT_TRUE(first && second);
    std::string a, b;
    char buffer[700];
    for (size_t got = 1; got > 0;) {
        got = first->Read(buffer, sizeof buffer);
        a.append(buffer, got);
        size_t got2 = second->Read(buffer, 300);
        b.append(buffer, got2);
        got += got2;
    }
    EXPECT_EQ(a, std::string(5000, 'F'));
    EXPECT_EQ(b, std::string(5000, 'S'));
}

TEST_F(PackTest, RoutingFollowsThePackFilesPresence) {
    Write("vard/only-loose.txt", "loose");
    Write("vard/both.txt", "loose");
    auto& fm = FileManager::Instance();
    fm.RegisterPack(u"vard/", u"data.dat");
    // No pack yet: the disk answers.
    EXPECT_EQ(file::ReadTextFile(u"vard/only-loose.txt"), "loose");
    EXPECT_EQ(ReadThrough(fm, u"vard/both.txt"), "loose");

    WriteBytes("data.dat", PackBytes().Header(1).Entry(u"both.txt", 6, 14 + 17 + 16).Raw("packed").bytes);
    EXPECT_EQ(file::ReadTextFile(u"vard/both.txt"), "packed");
    EXPECT_EQ(ReadThrough(fm, u"vard/both.txt"), "packed");
    EXPECT_EQ(file::ReadTextFile(u"vard/only-loose.txt"), "");  // the pack lacks it: never read from disk
    EXPECT_FALSE(fm.FileExists(u"vard/only-loose.txt"));
    EXPECT_EQ(fm.OpenStream(u"vard/only-loose.txt"), nullptr);

    std::filesystem::remove(mRoot / "data.dat");
    EXPECT_EQ(file::ReadTextFile(u"vard/only-loose.txt"), "loose");
}

TEST_F(PackTest, GetFileInfoInAPackPrefersTheFirstExtension) {
    Write("vard/pic.png", "P");
    Write("vard/pic.jpg", "J");
    BuildVard();
    const WString exts[] = {u".png", u".jpg"};
    int index = -1;
    auto info = FileManager::Instance().GetFileInfo(u"vard/pic", exts, 2, &index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(info->name, u"pic");
    EXPECT_EQ(info->path, u"pic.png");
    EXPECT_EQ(filetest::ToString(base::ReadAll(*info->Open())), "P");
    EXPECT_TRUE(FileManager::Instance().FileExists(u"vard/pic", exts + 1, 1, &index));
    EXPECT_EQ(index, 0);
}

// Damaged packs keep their prefix: what was read is served, everything else is missing, and the loose
// files are not consulted.
TEST_F(PackTest, DamagedPacksServeWhatWasReadAndHideTheLooseFiles) {
    const uint32_t dataAt = 14 + 2 * (17 + 2);
    const std::vector<uint8_t> good =
        PackBytes().Header(2).Entry(u"a", 1, dataAt).Entry(u"b", 1, dataAt + 1).Raw("AB").bytes;
    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
        Archiver::Status status;
        std::string a;  // content of "a", or "<null>"
        std::string b;
    };
    const Case cases[] = {
        {"intact", good, Archiver::Status::kOk, "A", "B"},
        {"wrong magic", PackBytes().U32(6).Raw("twpacx").U32(0).bytes, Archiver::Status::kWrongMagic,
         "<null>", "<null>"},
        {"wrong magic length", PackBytes().U32(5).Raw("twpac").U32(0).bytes, Archiver::Status::kWrongMagic,
         "<null>", "<null>"},
        {"empty file", {}, Archiver::Status::kWrongMagic, "<null>", "<null>"},
        {"no count", PackBytes().U32(6).Raw("twpack").bytes, Archiver::Status::kTruncated, "<null>",
         "<null>"},
        {"cut in the second entry", std::vector<uint8_t>(good.begin(), good.begin() + 14 + 19 + 5),
         Archiver::Status::kTruncated, "", "<null>"},
        {"four billion entries", PackBytes().Header(0xFFFFFFFFu).Entry(u"a", 1, 14 + 19).Raw("A").bytes,
         Archiver::Status::kTruncated, "A", "<null>"},
        {"name longer than the file", PackBytes().Header(1).U32(0x7FFFFFFFu).Raw("xx").bytes,
         Archiver::Status::kTruncated, "<null>", "<null>"},
        {"repeated name keeps the first",
         PackBytes().Header(2).Entry(u"a", 1, 14 + 38).Entry(u"a", 1, 14 + 39).Raw("12").bytes,
         Archiver::Status::kOk, "1", "<null>"},
    };
    std::vector<WString>& lines = mLogLines;
    base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>(&lines));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileManager::Instance().ClosePacks();
        lines.clear();
        Write("vard/a", "loose");
        Write("vard/c", "loose");
        WriteBytes("data.dat", c.pack);
        auto& fm = FileManager::Instance();
        fm.RegisterPack(u"vard/", u"data.dat");
        WString inner;
        auto* archiver = dynamic_cast<Archiver*>(&fm.Route(u"vard/a", inner));
        ASSERT_NE(archiver, nullptr);
        EXPECT_EQ(archiver->GetStatus(), c.status);
        EXPECT_EQ(lines.size(), c.status == Archiver::Status::kOk ? 0u : 1u);  // damage is logged once
        EXPECT_EQ(ReadThrough(fm, u"vard/a"), c.a);
        EXPECT_EQ(ReadThrough(fm, u"vard/b"), c.b);
        EXPECT_EQ(ReadThrough(fm, u"vard/c"), "<null>");
        EXPECT_FALSE(fm.FileExists(u"vard/c"));
        EXPECT_EQ(file::ReadTextFile(u"vard/c"), "");
    }
}

TEST_F(PackTest, EntriesReachingPastTheEndReadOnlyWhatThePackHolds) {
    const uint32_t dataAt = 14 + 3 * (17 + 2);
    WriteBytes("data.dat", PackBytes()
                               .Header(3)
                               .Entry(u"a", 100, dataAt)      // 4 bytes remain
                               .Entry(u"b", 10, 0xFFFFFFF0u)  // starts far past the end
                               .Entry(u"c", 0xFFFFFFFFu, 0)   // claims four gigabytes
                               .Raw("DATA")
                               .bytes);
    base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>(&mLogLines));
    auto& fm = FileManager::Instance();
    fm.RegisterPack(u"vard/", u"data.dat");
    auto a = fm.OpenStream(u"vard/a");
    ASSERT_NE(a, nullptr);
    // The damage is said once, when the directory is read, naming the pack.
    WString inner;
    EXPECT_EQ(dynamic_cast<Archiver&>(fm.Route(u"vard/a", inner)).GetStatus(), Archiver::Status::kCutShort);
    const auto said = std::count_if(mLogLines.begin(), mLogLines.end(), [](const WString& line) {
        return line.find(u"'data.dat' is cut short: 3 of its 3 entries") != WString::npos;
    });
    EXPECT_EQ(said, 1);
    EXPECT_EQ(a->GetSize(), 4u);
    EXPECT_EQ(filetest::ToString(base::ReadAll(*a)), "DATA");
    auto b = fm.OpenStream(u"vard/b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSize(), 0u);
    EXPECT_TRUE(base::ReadAll(*b).empty());
    auto c = fm.OpenStream(u"vard/c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSize(), ReadDisk("data.dat").size());
    std::unique_ptr<base::Stream> fromCreator;
    ASSERT_EQ(fm.CreateStreamCreator(u"vard/a")->Create(fromCreator), TW_OK);
    EXPECT_EQ(filetest::ToString(base::ReadAll(*fromCreator)), "DATA");
}

TEST_F(PackTest, NamesWithUnpairedSurrogatesAreKeptAsCodeUnits) {
    const std::u16string odd = {u'x', char16_t(0xD800), u'y'};
    WriteBytes("data.dat", PackBytes().Header(1).Entry(odd, 2, 14 + 17 + 6).Raw("ok").bytes);
    auto& fm = FileManager::Instance();
    fm.RegisterPack(u"vard/", u"data.dat");
    EXPECT_EQ(ReadThrough(fm, u"vard/" + odd), "ok");
    std::vector<WString> names;
    fm.ListFiles(u"vard/", true, names, true);
    EXPECT_EQ(names, std::vector<WString>{odd});
}

TEST_F(PackTest, RebuildingReplacesTheCachedDirectoryAndUnreadableFilesFail) {
    Write("vard/one", "1");
    BuildVard();
    EXPECT_EQ(file::ReadTextFile(u"vard/one"), "1");
    Write("vard/two", "2");
    BuildVard();
    EXPECT_EQ(file::ReadTextFile(u"vard/two"), "2");

    // A name that is not UTF-8 is listed with a replacement character and then cannot be opened.
    Write("vard/bad\xFF", "unreadable");
    WString error;
    EXPECT_EQ(file::BuildPack(u"vard/", u"data.dat", &error), TW_FAIL);
    EXPECT_NE(error.find(u"cannot open 'vard/bad"), WString::npos) << base::ToUtf8(error);
    EXPECT_FALSE(std::filesystem::exists(mRoot / "data.dat"));  // no half pack hides the loose files
    EXPECT_EQ(file::ReadTextFile(u"vard/one"), "1");
}

TEST_F(PackTest, BuildRegisteredPacksBuildsEveryRegistration) {
    Write("vard/v", "V");
    Write("logo/l", "L");
    auto& fm = FileManager::Instance();
    fm.RegisterPack(u"vard/", u"data.dat");
    fm.RegisterPack(u"logo/", u"logo.dat");
    ASSERT_EQ(file::BuildRegisteredPacks(), TW_OK);
    EXPECT_EQ(ReadDisk("data.dat"), PackBytes().Header(1).Entry(u"v", 1, 33).Raw("V").bytes);
    EXPECT_EQ(ReadDisk("logo.dat"), PackBytes().Header(1).Entry(u"l", 1, 33).Raw("L").bytes);
}

}  // namespace
