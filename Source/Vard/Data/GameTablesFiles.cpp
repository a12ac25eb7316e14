/*
 * Builds the default TextReader, a lambda over file::ReadTextFile that logs an empty result and
 * returns the text unchanged.
 */
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Data/GameTables.h"

VardGameTables::TextReader VardGameTables::DataFileReader() {
    return [](const base::WString& path) {
        std::string text = file::ReadTextFile(path);
        if (text.empty())
            TW_LOG_ERROR(u"Game table '%s' is missing or empty: it gives no rows\n", path);
        return text;
    };
}
