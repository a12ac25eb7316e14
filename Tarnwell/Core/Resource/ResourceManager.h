#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Resource/Resource.h"
#include "Tarnwell/Core/Resource/ResourceHandle.h"

namespace resource {

// The registry of one resource kind: name (exact, case-sensitive) -> (resource, use counter), both owned.
template <class T>
using RegistryMap = std::map<WString, std::pair<T*, int*>>;

// Deletes the registry of one kind when the resource manager goes away.
class Destroyer {
public:
    virtual ~Destroyer() = default;
    // Deletes one resource that no handle uses any more (its deletion may free others). False if none.
    virtual bool DeleteUnused() = 0;
};

template <class T>
class MapDestroyer : public Destroyer {
public:
    explicit MapDestroyer(RegistryMap<T>* map) : mMap(map) {}
    ~MapDestroyer() override;
    bool DeleteUnused() override;

    // The live registry of kind T, or null before its first request.
    static inline RegistryMap<T>* sMap = nullptr;

private:
    RegistryMap<T>* mMap;
};

// Hands out shared handles to resources by kind and name; one registry per kind, created on the kind's
// first request. Resources are never loaded here: requesters call Load().
//
// Singletons that hold handles should list the manager among their dependencies so that they let go
// first. Resources still in use when the manager is destroyed are reported and kept as orphans until their
// last handle goes (then deleted without unloading), so that a late handle never touches freed memory.
class ResourceManager : public base::Singletone<ResourceManager> {
public:
    ResourceManager();
    ~ResourceManager() override;

    // The resource of kind T named `name`, created (with `args`) and registered on the first request.
    // An empty handle if the name is refused by OnNameSet.
    template <class T, class... Args>
    ResourceHandle<T> GetResource(const WString& name, Args&&... args);

    // Unloads (if loaded) and deletes the resource and its counter. A failing unload is returned and the
    // resource stays registered. A resource that is not registered: success.
    template <class T>
    TWResultEnum RemoveResource(T* resource);

    // How many resources of kind T are registered.
    template <class T>
    size_t GetResourceCount() const {
        return MapDestroyer<T>::sMap ? MapDestroyer<T>::sMap->size() : 0;
    }

    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override;

    // Keeps a resource still in use when its registry is destroyed (reported in the log).
    static void AddOrphan(Resource* resource, int* counter);
    // Deletes an orphan and its counter; false if the resource is no orphan.
    static bool ReleaseOrphan(Resource* resource);

private:
    std::vector<std::unique_ptr<Destroyer>> mDestroyers;  // in the order the kinds were first used
};

// Base of every resource kind: Derived gets its own registry; Release removes it from there.
// ResourceKind<ResourceTexture> or, for a kind derived from another kind, ResourceKind<TMobShader, Shader>.
template <class Derived, class Base = Resource>
class ResourceKind : public Base {
public:
    using Base::Base;
    void Release() override {
        if (ResourceManager::ReleaseOrphan(this))
            return;
        if (ResourceManager::Exists())
            ResourceManager::Instance().RemoveResource<Derived>(static_cast<Derived*>(this));
    }
};

// ---- templates ------------------------------------------------------------------------------------------

template <class T>
MapDestroyer<T>::~MapDestroyer() {
    for (auto& [name, entry] : *mMap)
        ResourceManager::AddOrphan(entry.first, entry.second);
    if (sMap == mMap)
        sMap = nullptr;
    delete mMap;
}

template <class T>
bool MapDestroyer<T>::DeleteUnused() {
    for (auto it = mMap->begin(); it != mMap->end(); ++it) {
        if (*it->second.second > 0)
            continue;
        auto [resource, counter] = it->second;
        mMap->erase(it);
        delete counter;
        delete resource;
        return true;
    }
    return false;
}

template <class T, class... Args>
ResourceHandle<T> ResourceManager::GetResource(const WString& name, Args&&... args) {
    RegistryMap<T>*& map = MapDestroyer<T>::sMap;
    if (!map) {
        map = new RegistryMap<T>();
        mDestroyers.push_back(std::make_unique<MapDestroyer<T>>(map));
    }
    auto it = map->find(name);
    if (it != map->end()) {
        ++*it->second.second;
        return ResourceHandle<T>::Adopt(it->second.first, it->second.second);
    }
    auto resource = std::make_unique<T>(std::forward<Args>(args)...);
    if (resource->SetName(name) != TW_OK)
        return {};
    int* counter = new int(1);
    T* raw = resource.release();
    map->emplace(name, std::make_pair(raw, counter));
    return ResourceHandle<T>::Adopt(raw, counter);
}

template <class T>
TWResultEnum ResourceManager::RemoveResource(T* resource) {
    RegistryMap<T>* map = MapDestroyer<T>::sMap;
    if (!map || !resource)
        return TW_OK;
    auto find = [&] {
        auto it = map->begin();
        while (it != map->end() && it->second.first != resource)
            ++it;
        return it;
    };
    auto it = find();
    if (it == map->end())
        return TW_OK;
    if (resource->IsLoaded()) {
        TWResultEnum result = resource->UnLoad();
        if (result != TW_OK)
            return result;
        it = find();  // unloading may have released other resources of this kind
        if (it == map->end())
            return TW_OK;
    }
    int* counter = it->second.second;
    map->erase(it);
    delete counter;
    delete resource;  // may release further resources; the entry is gone already
    return TW_OK;
}

}  // namespace resource
