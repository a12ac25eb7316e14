#pragma once

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"

namespace file {

// Builds the pack file `packPath` from every loose file below the folder `prefix` (both relative to the
// data root): an existing pack is deleted first, names are stored relative to the prefix in code-unit
// order. On failure no pack is left behind (it would hide the loose files) and `error`, when given,
// tells why.
[[nodiscard]] TWResultEnum BuildPack(const base::WString& prefix, const base::WString& packPath,
                                     base::WString* error = nullptr);

// Builds the pack of every registration of the file manager, in prefix order; stops at the first failure.
[[nodiscard]] TWResultEnum BuildRegisteredPacks(base::WString* error = nullptr);

}  // namespace file
