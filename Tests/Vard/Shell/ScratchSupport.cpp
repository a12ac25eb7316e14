/*
 * Makes a uniquely named folder under the system temporary folder, reads and writes whole files in
 * it by name, and deletes it with all its contents on destruction.
 */
#include "ScratchSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostvarren-shell-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the pattern becomes the created path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // The trailing "/" lets names be appended directly.
    mPath = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(mPath, ec);
}

std::string ScratchFolder::Read(const std::string& name) const {
    std::ifstream in(mPath + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    // Truncation makes each Write replace the whole file.
    std::ofstream out(mPath + name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool ScratchFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(mPath + name);
}
