#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Widget/FrameManager.h"
#include "Tarnwell/Framework/PackScreen.h"

namespace fs = std::filesystem;

TEST(PackScreen, MakingItBuildsTheRegisteredPacks) {
    const fs::path root = fs::temp_directory_path() / "tw_pack_screen_test";
    fs::remove_all(root);
    fs::create_directories(root / "vard" / "data");
    std::ofstream(root / "vard" / "data" / "a.txt") << "alpha";
    std::ofstream(root / "vard" / "b.txt") << "beta";
    const fs::path before = fs::current_path();
    auto& files = file::FileManager::Instance();
    ASSERT_EQ(files.SetDataRoot(base::FromUtf8(root.string())), TW_OK);
    files.RegisterPack(u"vard/", u"data.dat");

    framework::PackScreen screen;
    EXPECT_EQ(screen.GetResult(), TW_OK);
    ASSERT_TRUE(fs::exists(root / "data.dat"));
    std::ifstream pack(root / "data.dat", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(pack)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("twpack"), std::string::npos);
    EXPECT_NE(bytes.find("alpha"), std::string::npos);
    EXPECT_NE(bytes.find("beta"), std::string::npos);

    widget::FrameManager manager;  // it shows nothing and takes no input
    EXPECT_EQ(manager.AddFrame(&screen, false, true, false), TW_OK);
    EXPECT_EQ(manager.OnUpdate(0.016f), TW_OK);
    EXPECT_TRUE(screen.Children().empty());
    manager.RemoveFrame(&screen, false, false);
    fs::current_path(before);
    fs::remove_all(root);
}
