#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/WString.h"

// The localised strings: key to text, read from "vard/strings_en.csv" ("key;value" lines, UTF-8).
// A key that is missing reads "???" and is appended to the loose strings file, so that running the game
// lists every missing key at the end of that file.
class LocalStrings : public base::Singletone<LocalStrings> {
public:
    static constexpr char16_t kFilePath[] = u"vard/strings_en.csv";

    LocalStrings();
    ~LocalStrings() override;

    // Reads the strings file through the file manager (packs first); a missing file leaves the table empty.
    void LoadFromDataRoot();
    // Fills the table from the text of a strings file (later lines replace earlier values).
    void Load(std::string_view text);
    // Where missing keys are appended: a path on disk, relative to the data root; "" appends nothing.
    void SetAppendPath(const base::WString& path) { mAppendPath = path; }

    // The text of a key, with each backslash-n turned into a line break.
    base::WString GetString(const base::WString& key);
    base::WString GetString(std::string_view asciiKey) { return GetString(base::FromUtf8(asciiKey)); }
    bool HasKey(const base::WString& key) const { return mStrings.count(key) != 0; }
    size_t Size() const { return mStrings.size(); }

private:
    void AppendMissingKey(const base::WString& key);

    std::map<base::WString, base::WString> mStrings;
    base::WString mAppendPath = kFilePath;
};

template <>
inline LocalStrings* base::Singletone<LocalStrings>::Create() {
    auto* strings = new LocalStrings();
    strings->LoadFromDataRoot();
    return strings;
}
