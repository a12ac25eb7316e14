#pragma once

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"

namespace resource {

using base::WString;

// Data named by its path (a texture, a font, a shader, a sound ...), shared through ResourceHandle and
// owned by the ResourceManager. Loading is explicit: getting a resource never loads it.
class Resource {
public:
    Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource() = default;

    // Asks the resource manager to remove this resource (called when the last handle goes away). Each kind
    // removes itself from its own registry; see ResourceKind.
    virtual void Release() = 0;
    // Called after the name is set; a failure makes the resource unusable.
    virtual TWResultEnum OnNameSet() { return TW_OK; }
    virtual TWResultEnum DoLoad() = 0;
    virtual TWResultEnum DoUnload() = 0;

    // Loads unless loaded already (which only writes a log line).
    [[nodiscard]] TWResultEnum Load();
    // Unloads unless not loaded (which only writes a log line).
    TWResultEnum UnLoad();
    bool IsLoaded() const { return mLoaded; }

    // Stores the name, then returns OnNameSet().
    TWResultEnum SetName(const WString& name);
    const WString& GetName() const { return mName; }

protected:
    WString mName;
    bool mLoaded = false;
};

}  // namespace resource
