// libFuzzer target: reading a layers.xml text and listing what it gave.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Layer/PsdFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    layer::PsdFolder folder(u"fuzz", nullptr);
    folder.ReadLayersXml(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<base::WString> names;
    folder.ListEntries(u"", true, names, false);
    folder.ListSubfolders(u"", names);
    for (const base::WString& name : names)
        folder.HasSubfolder(name);
    return 0;
}
