/*
 * Load and UnLoad set mLoaded only when DoLoad or DoUnload succeeds, so a failed call can be
 * retried. A repeated call is only logged and is not passed on.
 */
#include "Tarnwell/Core/Resource/Resource.h"

#include "Tarnwell/Core/Base/Log.h"

namespace resource {

TWResultEnum Resource::Load() {
    if (mLoaded) {
        TW_LOG_BLOCK(u"Trying to Load already loaded resource '%s'.\n", mName);
        return TW_OK;
    }
    TWResultEnum result = DoLoad();
    if (result != TW_OK)
        return result;
    mLoaded = true;
    return TW_OK;
}

TWResultEnum Resource::UnLoad() {
    if (!mLoaded) {
        TW_LOG_BLOCK(u"Trying to UnLoad already unloaded resource '%s'.\n", mName);
        return TW_OK;
    }
    TWResultEnum result = DoUnload();
    if (result != TW_OK)
        return result;
    mLoaded = false;
    return TW_OK;
}

// The name is kept even if OnNameSet fails.
TWResultEnum Resource::SetName(const WString& name) {
    mName = name;
    return OnNameSet();
}

}  // namespace resource
