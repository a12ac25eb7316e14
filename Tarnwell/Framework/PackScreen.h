#pragma once

#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Widget/Frame.h"

namespace framework {

// The root frame of the pack-building mode: making it builds every registered pack (before the first
// frame); it shows nothing.
class PackScreen : public widget::BaseBoard {
public:
    PackScreen();
    // The outcome of the build and, on failure, why.
    TWResultEnum GetResult() const { return mResult; }
    const base::WString& GetError() const { return mError; }

private:
    TWResultEnum mResult = TW_OK;
    base::WString mError;
};

}  // namespace framework
