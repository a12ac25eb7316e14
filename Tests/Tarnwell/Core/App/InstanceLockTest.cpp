#include "Tarnwell/Core/App/Posix/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using app::InstanceLock;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tw-instance-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern + "/";
    }
    void TearDown() override { fs::remove_all(mFolder); }
    std::string Path(const char* name) const { return mFolder + name; }
    unsigned Mode(const char* name) const {
        struct stat st {};
        EXPECT_EQ(::lstat(Path(name).c_str(), &st), 0) << name;
        return st.st_mode & 0777;
    }
    // Connects to the first instance's socket and sends bytes of its own.
    void Send(const std::string& bytes) const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, Path(InstanceLock::kSocketName).c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (!bytes.empty()) {
            ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        }
        ::close(fd);
    }

    std::string mFolder;
};

TEST_F(InstanceLockTest, SecondStartPokesTheFirstAndTheFilesAreTheOwnersOnly) {
    ::umask(022);  // a usual mask: the files must still come out private
    InstanceLock first;
    ASSERT_EQ(first.Acquire(mFolder), InstanceLock::Role::kFirst);
    EXPECT_TRUE(first.HoldsLock());
    EXPECT_TRUE(first.IsListening());
    EXPECT_EQ(Mode(InstanceLock::kLockName), 0600u);
    EXPECT_EQ(Mode(InstanceLock::kSocketName), 0600u);
    EXPECT_FALSE(first.TakePoke());

    InstanceLock second;
    EXPECT_EQ(second.Acquire(mFolder), InstanceLock::Role::kSecond);
    EXPECT_FALSE(second.HoldsLock());
    EXPECT_TRUE(first.TakePoke());
    EXPECT_FALSE(first.TakePoke());  // once per poke
}

TEST_F(InstanceLockTest, OnlyTheExactWordCountsAsAPoke) {
    InstanceLock first;
    ASSERT_EQ(first.Acquire(mFolder), InstanceLock::Role::kFirst);
    for (const std::string& bytes :
         std::vector<std::string>{"", "rais", "raise!", "RAISE", "/etc/passwd", std::string("raise\0", 6)}) {
        SCOPED_TRACE(bytes);
        Send(bytes);
        EXPECT_FALSE(first.TakePoke());
    }
    Send(InstanceLock::kPoke);
    EXPECT_TRUE(first.TakePoke());
}

TEST_F(InstanceLockTest, LockIsFreedAtTheEndAndAStaleSocketIsReplaced) {
    {
        InstanceLock first;
        ASSERT_EQ(first.Acquire(mFolder), InstanceLock::Role::kFirst);
    }
    EXPECT_FALSE(fs::exists(Path(InstanceLock::kSocketName)));
    // A crashed instance leaves its socket file behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, Path(InstanceLock::kSocketName).c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    InstanceLock next;
    ASSERT_EQ(next.Acquire(mFolder), InstanceLock::Role::kFirst);
    EXPECT_TRUE(next.IsListening());
    InstanceLock second;
    EXPECT_EQ(second.Acquire(mFolder), InstanceLock::Role::kSecond);
    EXPECT_TRUE(next.TakePoke());
}

TEST_F(InstanceLockTest, OddFilesInPlaceAreLeftAloneAndTheProgramRunsAsFirst) {
    struct Case {
        const char* what;
        void (*prepare)(const std::string& folder);
        bool holdsLock, listening;
    };
    const Case cases[] = {
        {"lock is a symbolic link",
         [](const std::string& f) { fs::create_symlink(f + "target", f + InstanceLock::kLockName); }, false,
         false},
        {"lock is a folder", [](const std::string& f) { fs::create_directory(f + InstanceLock::kLockName); },
         false, false},
        {"socket name taken by a file",
         [](const std::string& f) {
             std::FILE* file = std::fopen((f + InstanceLock::kSocketName).c_str(), "w");
             std::fclose(file);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(mFolder);
        fs::create_directory(mFolder);
        c.prepare(mFolder);
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(mFolder), InstanceLock::Role::kFirst);
        EXPECT_EQ(lock.HoldsLock(), c.holdsLock);
        EXPECT_EQ(lock.IsListening(), c.listening);
        EXPECT_FALSE(fs::exists(mFolder + "target"));  // nothing is created through the link
    }
    {
        fs::remove_all(mFolder);
        fs::create_directory(mFolder);
        InstanceLock missingFolder;
        EXPECT_EQ(missingFolder.Acquire(mFolder + "absent/"), InstanceLock::Role::kFirst);
        EXPECT_FALSE(missingFolder.HoldsLock());
    }
    {
        // A path too long for a socket address still gives the lock.
        std::string deep = mFolder;
        while (deep.size() < 120)
            deep += "deeper/";
        fs::create_directories(deep);
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(deep), InstanceLock::Role::kFirst);
        EXPECT_TRUE(lock.HoldsLock());
        EXPECT_FALSE(lock.IsListening());
        InstanceLock second;
        EXPECT_EQ(second.Acquire(deep), InstanceLock::Role::kSecond);
    }
}

}  // namespace
