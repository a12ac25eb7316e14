#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"

namespace filetest {

// A scratch folder made the data root for the test; the previous current folder and a clean set of
// singletons come back afterwards.
class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file (parents created) below the scratch folder.
    void Write(const std::string& relative, const std::string& bytes);
    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> ReadDisk(const std::string& relative) const;

    std::filesystem::path mRoot;

private:
    std::filesystem::path mPrevious;
};

// Little-endian pack bytes written by hand.
struct PackBytes {
    std::vector<uint8_t> bytes;
    PackBytes& U32(uint32_t v);
    PackBytes& U8(uint8_t v);
    PackBytes& Raw(const std::string& s);
    PackBytes& Name(const std::u16string& name);  // length + code units
    PackBytes& Header(uint32_t count);            // magic length, "twpack", count
    PackBytes& Entry(const std::u16string& name, uint32_t size, uint32_t offset);
};

std::string ToString(const std::vector<uint8_t>& bytes);

}  // namespace filetest
