#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

namespace base {

// A pointer that either owns its object or borrows it, said by what it is made from: a std::unique_ptr
// hands the object over (it is deleted with the holder), a raw pointer lends it (it is never deleted here).
template <class T>
class MaybeOwned {
public:
    MaybeOwned() = default;
    MaybeOwned(std::nullptr_t) {}
    template <class U>
    requires std::convertible_to<U*, T*> MaybeOwned(std::unique_ptr<U> owned)
        : mPtr(owned.release()), mOwned(mPtr != nullptr) {}
    template <class U>
    requires std::convertible_to<U*, T*> MaybeOwned(U* borrowed) : mPtr(borrowed) {}
    template <class U>
    requires std::convertible_to<U*, T*> MaybeOwned(MaybeOwned<U>&& other) : mOwned(other.IsOwned()) {
        mPtr = other.Release();
    }
    MaybeOwned(MaybeOwned&& other) noexcept : mPtr(other.mPtr), mOwned(other.mOwned) {
        other.mPtr = nullptr;
        other.mOwned = false;
    }
    // The object held so far is deleted when owned, unless `other` holds the same object: then only the
    // ownership changes to what `other` says.
    MaybeOwned& operator=(MaybeOwned&& other) noexcept {
        if (this != &other) {
            if (mOwned && mPtr != other.mPtr)
                delete mPtr;
            mPtr = other.mPtr;
            mOwned = other.mOwned;
            other.mPtr = nullptr;
            other.mOwned = false;
        }
        return *this;
    }
    MaybeOwned(const MaybeOwned&) = delete;
    MaybeOwned& operator=(const MaybeOwned&) = delete;
    ~MaybeOwned() {
        static_assert(sizeof(T) > 0, "an owned object is deleted through its complete type");
        if (mOwned)
            delete mPtr;
    }

    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    bool IsOwned() const { return mOwned; }
    // Gives up the object without deleting it and returns it; the holder is empty afterwards.
    T* Release() {
        T* ptr = mPtr;
        mPtr = nullptr;
        mOwned = false;
        return ptr;
    }

private:
    T* mPtr = nullptr;
    bool mOwned = false;
};

}  // namespace base
