#include "ScreensSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"

void ScreensTest::SetUp() {
    base::singletones::DestroyAll();
    mFolder = (std::filesystem::temp_directory_path() /
               ("ostvarren-screens-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string() +
              "/";
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(TW_BIN_DIR)), TW_OK);
    LocalStrings::Instance().SetAppendPath(u"");
    file::Profiles& profiles = file::Profiles::Instance();
    profiles.SetFolder(base::FromUtf8(mFolder));
    profiles.SetSaveAtExit(false);
    profiles.LoadProfiles();
}

void ScreensTest::TearDown() {
    mWindow.reset();
    base::singletones::DestroyAll();
    std::filesystem::remove_all(mFolder);
}

void ScreensTest::WriteProfiles(const std::string& xml) {
    std::ofstream(mFolder + "profiles.xml", std::ios::binary | std::ios::trunc) << xml;
    file::Profiles::Instance().LoadProfiles();
}

GameWindow& ScreensTest::MakeWindow() {
    mWindow = std::make_unique<GameWindow>(mHost);
    EXPECT_EQ(mWindow->InitFrame(), TW_OK);
    Step();
    return *mWindow;
}

std::string ScreensTest::ProfilesFile() const {
    std::ifstream in(mFolder + "profiles.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
