#include "Tarnwell/Framework/PackScreen.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/PackBuilder.h"

namespace framework {

PackScreen::PackScreen() {
    mResult = file::BuildRegisteredPacks(&mError);
    if (mResult == TW_OK)
        TW_LOG(u"Packs built\n");
    else
        TW_LOG_ERROR(u"Building the packs failed: %s\n", mError);
}

}  // namespace framework
