#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FileTestSupport.h"
#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/File/UserDataFileContainer.h"

namespace {

using base::WString;
using file::FileManager;

std::vector<WString> Sorted(std::vector<WString> v) {
    std::sort(v.begin(), v.end());
    return v;
}

using FileManagerTest = filetest::DataRootTest;

TEST_F(FileManagerTest, ReadTextFileDropsTheByteOrderMarkAndStopsAtZero) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        bool bom;
    };
    const Case cases[] = {
        {"plain.txt", "a;b\n", "a;b\n", false},
        {"bom.txt", "\xEF\xBB\xBFkey", "key", true},
        {"only-bom.txt", "\xEF\xBB\xBF", "", true},
        {"short.txt", "\xEF\xBB", "\xEF\xBB", false},
        {"zero.txt", std::string("ab\0cd", 5), "ab", false},
        {"bom-zero.txt", std::string("\xEF\xBB\xBF\0x", 5), "", true},
        {"empty.txt", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string("t/") + c.name, c.bytes);
        bool bom = !c.bom;
        EXPECT_EQ(file::ReadTextFile(u"t/" + base::FromUtf8(c.name), &bom), c.text);
        EXPECT_EQ(bom, c.bom);
    }
    bool bom = true;
    EXPECT_EQ(file::ReadTextFile(u"t/missing.txt", &bom), "");
    EXPECT_FALSE(bom);
    EXPECT_EQ(file::ReadTextFile(u"t", &bom), "");  // a folder is no text
}

TEST_F(FileManagerTest, FileInfoReportsTheFirstMatchingExtension) {
    Write("img/both.png", "png");
    Write("img/both.jpg", "jpg");
    Write("img/jpg-only.jpg", "jpg");
    std::filesystem::create_directories(mRoot / "img/dir.png");
    const WString exts[] = {u".png", u".jpg"};
    auto& fm = FileManager::Instance();

    int index = -1;
    auto info = fm.GetFileInfo(u"img/both", exts, 2, &index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(info->name, u"both");
    EXPECT_EQ(info->path, u"img/both.png");
    EXPECT_FALSE(info->inPack);
    EXPECT_EQ(filetest::ToString(base::ReadAll(*info->Open())), "png");

    info = fm.GetFileInfo(u"img/jpg-only", exts, 2, &index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(info->path, u"img/jpg-only.jpg");

    EXPECT_EQ(fm.GetFileInfo(u"img/dir", exts, 1, &index), nullptr);  // folders are not files
    EXPECT_EQ(fm.GetFileInfo(u"img/none", exts, 2, &index), nullptr);
    EXPECT_TRUE(fm.FileExists(u"img/both.jpg"));
    EXPECT_FALSE(fm.FileExists(u"img"));
    EXPECT_TRUE(fm.FolderExists(u"img"));
    EXPECT_TRUE(fm.FolderExists(u"img/"));
    EXPECT_FALSE(fm.FolderExists(u"img/both.png"));
    EXPECT_EQ(fm.OpenStream(u"img/none.png"), nullptr);
    EXPECT_EQ(fm.OpenStream(u"img"), nullptr);
}

TEST_F(FileManagerTest, ListsFilesAndFoldersRelativeOrRooted) {
    Write("tree/a.txt", "");
    Write("tree/B.txt", "");
    Write("tree/sub/c.txt", "");
    Write("tree/sub/deeper/d.txt", "");
    std::filesystem::create_directories(mRoot / "tree/empty");
    std::filesystem::create_directory_symlink(mRoot / "tree", mRoot / "tree/sub/loop");
    auto& fm = FileManager::Instance();

    std::vector<WString> out;
    fm.ListFiles(u"tree", false, out, true);
    EXPECT_EQ(Sorted(out), (std::vector<WString>{u"B.txt", u"a.txt"}));
    out.clear();
    fm.ListFiles(u"tree\\", true, out, true);
    EXPECT_EQ(Sorted(out), (std::vector<WString>{u"B.txt", u"a.txt", u"sub/c.txt", u"sub/deeper/d.txt"}));
    out.clear();
    fm.ListFiles(u"tree/sub", true, out, false);
    EXPECT_EQ(Sorted(out), (std::vector<WString>{u"tree/sub/c.txt", u"tree/sub/deeper/d.txt"}));
    out.clear();
    fm.ListFolders(u"tree", out, true);
    EXPECT_EQ(Sorted(out), (std::vector<WString>{u"empty", u"sub"}));
    out.clear();
    fm.ListFolders(u"tree/", out, false);
    EXPECT_EQ(Sorted(out), (std::vector<WString>{u"tree/empty", u"tree/sub"}));
    out.clear();
    fm.ListFiles(u"missing", true, out, true);
    EXPECT_TRUE(out.empty());
}

TEST_F(FileManagerTest, SetDataRootFailsOnAMissingFolder) {
    EXPECT_EQ(FileManager::Instance().SetDataRoot(u"no/such/folder"), TW_FAIL);
    Write("here.txt", "x");
    EXPECT_TRUE(FileManager::Instance().FileExists(u"here.txt"));  // the root did not move
}

TEST_F(FileManagerTest, UserDataPrependsItsRootAndWrites) {
    auto& user = file::UserDataFileContainer::Instance();
    WString root = base::FromUtf8((mRoot / "home/Harlix/Ostvarren").string());
    ASSERT_EQ(user.SetRoot(root), TW_OK);
    EXPECT_TRUE(std::filesystem::is_directory(mRoot / "home/Harlix/Ostvarren"));
    EXPECT_EQ(user.GetRootPath(), root + u"/");

    auto out = user.OpenWriteStream(u"profiles.xml");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Write("<p/>", 4), 4u);
    out.reset();
    EXPECT_EQ(ReadDisk("home/Harlix/Ostvarren/profiles.xml"), (std::vector<uint8_t>{'<', 'p', '/', '>'}));
    EXPECT_EQ(user.OpenWriteStream(u"profiles.xml", 1), nullptr);  // create-only refuses an existing file

    EXPECT_TRUE(user.FileExists(u"profiles.xml"));
    auto in = user.OpenStream(u"profiles.xml");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->Write("x", 1), 0u);  // read only
    auto info = user.GetFileInfo(u"profiles.xml");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(filetest::ToString(base::ReadAll(*info->Open())), "<p/>");
    std::vector<WString> names;
    user.ListFiles(u"", false, names, true);
    EXPECT_EQ(names, std::vector<WString>{u"profiles.xml"});

    // A file where the folder should be: SetRoot reports it.
    Write("blocked", "");
    EXPECT_EQ(user.SetRoot(base::FromUtf8((mRoot / "blocked/x").string())), TW_FAIL);
}

}  // namespace
