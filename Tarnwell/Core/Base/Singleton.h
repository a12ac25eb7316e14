#pragma once

#include <vector>

namespace base {

// Base of every engine service that lives once per process. A singleton registers itself in the
// registry when constructed; at exit the registry destroys them so that each one goes before the
// singletons it depends on.
class SingletoneBase {
public:
    SingletoneBase();
    SingletoneBase(const SingletoneBase&) = delete;
    SingletoneBase& operator=(const SingletoneBase&) = delete;
    virtual ~SingletoneBase();

    // Appends the singletons this one depends on (they must outlive it). Default: none.
    virtual void GetDependencies(std::vector<SingletoneBase*>& out) const;
};

// The registry of live singletons.
namespace singletones {
// Records that `dependent` must be destroyed before `dependency`.
void AddPair(SingletoneBase* dependent, SingletoneBase* dependency);
// Orders the live singletons by their dependencies and explicit pairs and destroys them all, front first.
// Runs automatically at process exit; tests call it to start from a clean slate.
void DestroyAll();
// The live singletons in registry order (construction order until DestroyAll sorts them).
std::vector<SingletoneBase*> Live();
}  // namespace singletones

// A singleton of type T, created by the first call of Instance().
template <class T>
class Singletone : public SingletoneBase {
public:
    static T& Instance() {
        if (!sInstance)
            Install(Create());
        return *sInstance;
    }
    static bool Exists() { return sInstance != nullptr; }

protected:
    Singletone() = default;
    ~Singletone() override {
        // Compared as the base: while this destructor runs the object is no longer a T, so casting
        // `this` down to T (or the instance up from T) would be undefined.
        if (sBase == static_cast<SingletoneBase*>(this)) {
            sInstance = nullptr;
            sBase = nullptr;
        }
    }
    // Construction hook: a type may specialise this (the application accessor creates the game).
    static T* Create() { return new T(); }

private:
    static void Install(T* instance) {
        sInstance = instance;
        sBase = instance;
    }

    static inline T* sInstance = nullptr;
    static inline SingletoneBase* sBase = nullptr;  // the same object, taken while it was whole
    template <class U>
    friend void SetSingletoneInstance(U* instance);
};

// Installs an already constructed object as the instance of its singleton type (used when a derived
// class such as the game creates the application object).
template <class U>
void SetSingletoneInstance(U* instance) {
    Singletone<U>::Install(instance);
}

}  // namespace base
