#pragma once

#include <type_traits>
#include <utility>

namespace resource {

// A shared handle to a resource of kind T: the resource and its use counter (owned by the resource
// manager's registry). Copies count; when the count drops to 0 or below, the resource's Release() is
// called, which unloads and deletes it. An empty handle holds two nulls.
template <class T>
class ResourceHandle {
public:
    ResourceHandle() = default;
    ResourceHandle(const ResourceHandle& other) : mResource(other.mResource), mCounter(other.mCounter) {
        if (mCounter)
            ++*mCounter;
    }
    ResourceHandle(ResourceHandle&& other) noexcept
        : mResource(std::exchange(other.mResource, nullptr)),
          mCounter(std::exchange(other.mCounter, nullptr)) {}
    // A handle of a derived kind converts to a handle of its base, sharing the same counter.
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        ResourceHandle(const ResourceHandle<U>& other)
        : mResource(other.mResource), mCounter(other.mCounter) {
        if (mCounter)
            ++*mCounter;
    }
    ~ResourceHandle() { Reset(); }

    ResourceHandle& operator=(ResourceHandle other) noexcept {
        std::swap(mResource, other.mResource);
        std::swap(mCounter, other.mCounter);
        return *this;
    }

    void Reset() {
        T* resource = std::exchange(mResource, nullptr);
        int* counter = std::exchange(mCounter, nullptr);
        if (counter && --*counter <= 0 && resource)
            resource->Release();
    }

    T* Get() const { return mResource; }
    T* operator->() const { return mResource; }
    T& operator*() const { return *mResource; }
    explicit operator bool() const { return mResource != nullptr; }
    int UseCount() const { return mCounter ? *mCounter : 0; }

    friend bool operator==(const ResourceHandle& a, const ResourceHandle& b) {
        return a.mResource == b.mResource;
    }

    // Takes over one count that the caller has already added.
    static ResourceHandle Adopt(T* resource, int* counter) {
        ResourceHandle h;
        h.mResource = resource;
        h.mCounter = counter;
        return h;
    }

private:
    template <class U>
    friend class ResourceHandle;
    T* mResource = nullptr;
    int* mCounter = nullptr;
};

}  // namespace resource
