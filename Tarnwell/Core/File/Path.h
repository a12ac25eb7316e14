#pragma once

#include <string>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"

namespace file {

using base::WString;

// Path helpers; both "/" and "\" count as separators when searching.
WString NormalizeFolder(base::WStringView path);  // "\" -> "/", exactly one trailing "/"; "" stays ""
WString GetFolder(base::WStringView path);        // up to and including the last separator
WString GetFileName(base::WStringView path);      // after the last separator
WString GetExtension(base::WStringView path);     // from the last "." after the last separator, dot included
WString GetBaseName(base::WStringView path);      // file name without its extension
WString RemoveTrailingSeparators(base::WStringView path);

// The start-up configuration, relative to the data root. Every data root holds it, which tells a data root
// from a folder that only looks like one.
inline constexpr char16_t kStartupConfigFile[] = u"data/game.xml";

// The data root of a program whose executable lies in programFolder (an absolute path): that folder when
// it holds the start-up configuration, as in a build or an unpacked archive; else the folder
// installedFolder (relative to programFolder, e.g. "../share/<game>") when it holds it, as for an
// installed program whose data lies apart; else programFolder, whose missing files start-up reports. The
// folder is returned with "." and ".." steps resolved and without a trailing "/".
WString FindDataRoot(const WString& programFolder, const WString& installedFolder);

// Creates a folder and its missing parents. 0 on success.
[[nodiscard]] TWResultEnum CreateFolders(const WString& path);

// Reads a text file whole through the file manager (packs included). A leading UTF-8 byte-order mark is
// dropped (and reported through hadBom); the text ends at the first zero byte; a missing file gives "".
std::string ReadTextFile(const WString& path, bool* hadBom = nullptr);

}  // namespace file
