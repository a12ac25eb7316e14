#include "FileTestSupport.h"

#include <unistd.h>

#include <fstream>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileManager.h"

namespace filetest {

void DataRootTest::SetUp() {
    base::singletones::DestroyAll();
    mPrevious = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    mRoot = pattern;
    ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mRoot.string())), TW_OK);
}

void DataRootTest::TearDown() {
    base::singletones::DestroyAll();
    std::filesystem::current_path(mPrevious);
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
}

void DataRootTest::Write(const std::string& relative, const std::string& bytes) {
    WriteBytes(relative, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void DataRootTest::WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = mRoot / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> DataRootTest::ReadDisk(const std::string& relative) const {
    std::ifstream in(mRoot / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PackBytes& PackBytes::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}

PackBytes& PackBytes::U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
}

PackBytes& PackBytes::Raw(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

PackBytes& PackBytes::Name(const std::u16string& name) {
    U32(static_cast<uint32_t>(name.size()));
    for (char16_t c : name) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return *this;
}

PackBytes& PackBytes::Header(uint32_t count) {
    return U32(6).Raw("twpack").U32(count);
}

PackBytes& PackBytes::Entry(const std::u16string& name, uint32_t size, uint32_t offset) {
    return Name(name).U32(size).U32(offset).U8(0).U32(0);
}

std::string ToString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace filetest
