#include "Vard/Shell/LocalStrings.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Vard/Data/SheetTokenizer.h"

LocalStrings::LocalStrings() = default;
LocalStrings::~LocalStrings() = default;

void LocalStrings::LoadFromDataRoot() {
    std::string text = file::ReadTextFile(kFilePath);
    if (text.empty())
        TW_LOG_ERROR(u"Localised strings '%s' are missing: every text reads ???\n", kFilePath);
    Load(text);
}

void LocalStrings::Load(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    for (const std::string& line : sheet::SplitLines(text, true)) {
        // Fields are trimmed of spaces and tabs first; the carriage return of a Windows line ending then
        // leaves the last field ("k;Hello \r" is "Hello " with its space).
        std::vector<std::string> fields = sheet::SplitFields(line);
        if (fields.empty())
            continue;
        sheet::CutCarriageReturn(fields.back());
        if (fields.size() == 1 && fields[0].empty())
            continue;
        mStrings[base::FromUtf8(fields[0])] = base::FromUtf8(fields.size() > 1 ? fields[1] : std::string());
    }
}

base::WString LocalStrings::GetString(const base::WString& key) {
    auto it = mStrings.find(key);
    if (it == mStrings.end()) {
        AppendMissingKey(key);
        it = mStrings.emplace(key, u"???").first;
    }
    const base::WString& value = it->second;
    if (value.size() <= 1 || value.find(u'\\') == base::WString::npos)
        return value;
    base::WString out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size() && value[i + 1] == u'n') {
            out += u'\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

void LocalStrings::AppendMissingKey(const base::WString& key) {
    TW_LOG_ERROR(u"Missing localised string '%s'\n", key);
    if (mAppendPath.empty())
        return;
    // Only a loose file on disk is extended (disposition 2: open only if present); a file that exists only
    // inside the pack is left alone.
    std::unique_ptr<base::Stream> stream = file::FileManager::Instance().OpenWriteStream(mAppendPath, 2);
    if (!stream)
        return;
    const std::string line = base::ToUtf8(key) + ";???\r\n";
    stream->Seek(0, 2);
    stream->Write(line.data(), line.size());
}
