// libFuzzer target: the PSD reader and the layout built from what it reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Tarnwell/Core/Layer/PsdFile.h"
#include "Tarnwell/Core/Layer/PsdReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    layer::PsdDocument doc;
    std::string error;
    if (layer::ReadPsd(data, size, doc, error)) {
        layer::PsdFile file(u"fuzz", nullptr, std::move(doc));
        for (size_t i = 0; i < file.EntryCount(); ++i) {
            auto stream = file.OpenStream(file.EntryAt(i)->name);
            uint8_t buffer[64];
            if (stream)
                stream->Read(buffer, sizeof buffer);
        }
    }
    return 0;
}
