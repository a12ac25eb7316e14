#include "Tarnwell/Core/Resource/ResourceManager.h"

#include "Tarnwell/Core/Base/Log.h"

namespace resource {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() {
    // Resources may hold handles to others (a font its pages): deleting an unused one can free more, so
    // repeat until nothing is left that no handle uses.
    for (bool progress = true; progress;) {
        progress = false;
        for (auto& destroyer : mDestroyers)
            progress = destroyer->DeleteUnused() || progress;
    }
    mDestroyers.clear();
}

void ResourceManager::GetDependencies(std::vector<base::SingletoneBase*>& out) const {
    if (base::MainLog::Exists())
        out.push_back(&base::MainLog::Instance());
}

namespace {
// Never destroyed: handles may go after every static object.
std::vector<std::pair<Resource*, int*>>& Orphans() {
    static auto* orphans = new std::vector<std::pair<Resource*, int*>>();
    return *orphans;
}
}  // namespace

void ResourceManager::AddOrphan(Resource* resource, int* counter) {
    if (base::MainLog::Exists()) {
        TW_LOG_ERROR(u"Resource '%s' is still in use (%d) when the resource manager goes.\n",
                     resource->GetName(), *counter);
    }
    Orphans().emplace_back(resource, counter);
}

bool ResourceManager::ReleaseOrphan(Resource* resource) {
    auto& orphans = Orphans();
    for (auto it = orphans.begin(); it != orphans.end(); ++it) {
        if (it->first != resource)
            continue;
        int* counter = it->second;
        orphans.erase(it);
        delete counter;
        delete resource;
        return true;
    }
    return false;
}

}  // namespace resource
