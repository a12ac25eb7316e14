// Reads a pack archive made of arbitrary bytes: the directory, every listing and every entry.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/Archiver.h"

namespace {

// The temporary folder is made once per process by this static initialiser, so every input is
// written to the same pack path; if no folder can be made, the run aborts.
const std::string& PackPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/tw-packfuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        return std::string(pattern) + "/fuzz.dat";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = PackPath();
    // Each input replaces the previous file; a zero-size input still leaves an empty file, because
    // only the write is skipped.
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);

    file::Archiver pack(u"", base::FromUtf8(path), nullptr);
    std::vector<base::WString> names;
    pack.ListFiles(u"", true, names, true);
    pack.ListFolders(u"", names, false);
    for (const auto& [name, entry] : pack.GetDirectory()) {
        pack.FolderExists(name);
        const base::WString exts[] = {u"", u".png"};
        int index = -1;
        // A name taken from the directory must be found again under the extension list {"",
        // ".png"}, and under the empty extension, which is index 0.
        if (!pack.FileExists(name, exts, 2, &index) || index != 0)
            std::abort();
        auto stream = pack.OpenStream(name);
        if (!stream)
            std::abort();
        std::vector<uint8_t> bytes = base::ReadAll(*stream, 1 << 20);
        // Never more than the entry claims nor more than the pack holds.
        if (bytes.size() > entry.size || bytes.size() > size)
            std::abort();
        // Seeks with offset -1 and origin 2, then reads one byte; the results are not checked, so
        // this only has to run without crashing.
        stream->Seek(-1, 2);
        uint8_t last;
        stream->Read(&last, 1);
        std::unique_ptr<base::Stream> created;
        // When the entry has a creator and it succeeds, the stream it makes must give exactly the
        // bytes the direct stream gave.
        if (auto creator = pack.CreateStreamCreator(name); creator && creator->Create(created) == TW_OK) {
            if (base::ReadAll(*created, 1 << 20) != bytes)
                std::abort();
        }
    }
    return 0;
}
