#pragma once

#include "Tarnwell/Core/Base/Result.h"

namespace layer {

// Callbacks held through shared handles (std::shared_ptr). The two-argument ones answer a result.
template <class R = void>
class Delegate0 {
public:
    virtual ~Delegate0() = default;
    virtual R Invoke() = 0;
};

template <class A, class R = void>
class Delegate1 {
public:
    virtual ~Delegate1() = default;
    virtual R Invoke(A a) = 0;
};

template <class A, class B>
class Delegate2 {
public:
    virtual ~Delegate2() = default;
    virtual TWResultEnum Invoke(A a, B b) = 0;
};

template <class T, class R = void>
class MemberDelegate0 : public Delegate0<R> {
public:
    MemberDelegate0(T* object, R (T::*method)()) : mObject(object), mMethod(method) {}
    R Invoke() override { return (mObject->*mMethod)(); }

private:
    T* mObject;
    R (T::*mMethod)();
};

template <class T, class A, class R = void>
class MemberDelegate1 : public Delegate1<A, R> {
public:
    MemberDelegate1(T* object, R (T::*method)(A)) : mObject(object), mMethod(method) {}
    R Invoke(A a) override { return (mObject->*mMethod)(a); }

private:
    T* mObject;
    R (T::*mMethod)(A);
};

template <class T, class A, class B>
class MemberDelegate2 : public Delegate2<A, B> {
public:
    MemberDelegate2(T* object, TWResultEnum (T::*method)(A, B)) : mObject(object), mMethod(method) {}
    TWResultEnum Invoke(A a, B b) override { return (mObject->*mMethod)(a, b); }

private:
    T* mObject;
    TWResultEnum (T::*mMethod)(A, B);
};

template <class A, class B>
class StaticDelegate2 : public Delegate2<A, B> {
public:
    explicit StaticDelegate2(TWResultEnum (*function)(A, B)) : mFunction(function) {}
    TWResultEnum Invoke(A a, B b) override { return mFunction(a, b); }

private:
    TWResultEnum (*mFunction)(A, B);
};

}  // namespace layer
