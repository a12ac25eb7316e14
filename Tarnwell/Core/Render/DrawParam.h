#pragma once

#include <utility>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Render/Transform.h"
#include "Tarnwell/Core/Render/VertexType.h"

namespace render {

// One draw request. The request is built, the caller may still adjust its payload, and the draw is
// carried out when the object is finished (at the end of its lifetime, or by Finish). The concrete
// templates differ in how vertex positions are moved on the CPU before they are queued.
//
// A payload P has `TWResultEnum Execute(DrawParam& param)`, which fills its vertices and calls
// param.TransformVertices on them before the Graphics world transform.
class DrawParam {
public:
    virtual void TransformVertices(void* vertices, const VertexType& type, int count) = 0;
    virtual ~DrawParam() = default;
    bool IsPending() const { return mPending; }
    // Result of the executed payload (success until executed).
    TWResultEnum Result() const { return mResult; }

protected:
    bool mPending = true;
    TWResultEnum mResult = TW_OK;
};

template <class P>
class DrawTranslate2DParam;
template <class P>
class DrawTransform2DParam;

// Shared part of the three request templates: the payload, moving and finishing.
template <class P, class Self>
class DrawParamOf : public DrawParam {
public:
    explicit DrawParamOf(P payload) : mPayload(std::move(payload)) {}
    DrawParamOf(DrawParamOf&& o) noexcept : mPayload(std::move(o.mPayload)) {
        mPending = o.mPending;
        o.mPending = false;
    }
    DrawParamOf(const DrawParamOf&) = delete;
    DrawParamOf& operator=(const DrawParamOf&) = delete;

    P& Payload() { return mPayload; }
    P* operator->() { return &mPayload; }

    // Executes the payload now (once).
    TWResultEnum Finish() {
        if (!mPending)
            return mResult;
        mPending = false;
        mResult = mPayload.Execute(*this);
        return mResult;
    }

protected:
    // Gives up the payload to a request of another tag.
    P TakePayload() {
        mPending = false;
        return std::move(mPayload);
    }
    P mPayload;
};

// Positions stay as the payload made them.
template <class P>
class DrawUntransformedParam : public DrawParamOf<P, DrawUntransformedParam<P>> {
    using Base = DrawParamOf<P, DrawUntransformedParam<P>>;

public:
    explicit DrawUntransformedParam(P payload) : Base(std::move(payload)) {}
    DrawUntransformedParam(DrawUntransformedParam&&) noexcept = default;
    ~DrawUntransformedParam() override { this->Finish(); }
    void TransformVertices(void*, const VertexType&, int) override {}

    DrawTranslate2DParam<P> Translate(float dx, float dy) {
        return DrawTranslate2DParam<P>(this->TakePayload(), dx, dy);
    }
    DrawTransform2DParam<P> Transform(const Transform2D& t) {
        return DrawTransform2DParam<P>(this->TakePayload(), t);
    }
    DrawTransform2DParam<P> Scale(float sx, float sy) { return Transform(Transform2D()).Scale(sx, sy); }
    DrawTransform2DParam<P> Rotate(float degrees) { return Transform(Transform2D()).Rotate(degrees); }
};

// Every position moves by (dx, dy).
template <class P>
class DrawTranslate2DParam : public DrawParamOf<P, DrawTranslate2DParam<P>> {
    using Base = DrawParamOf<P, DrawTranslate2DParam<P>>;

public:
    DrawTranslate2DParam(P payload, float dx, float dy) : Base(std::move(payload)), mDx(dx), mDy(dy) {}
    DrawTranslate2DParam(DrawTranslate2DParam&&) noexcept = default;
    ~DrawTranslate2DParam() override { this->Finish(); }
    void TransformVertices(void* vertices, const VertexType& type, int count) override {
        for (int i = 0; i < count; ++i) {
            int n = 0;
            float* p = VertexPosition(vertices, type, i, n);
            p[0] += mDx;
            p[1] += mDy;
        }
    }
    DrawTranslate2DParam Translate(float dx, float dy) {
        mDx += dx;
        mDy += dy;
        return std::move(*this);
    }
    DrawTransform2DParam<P> Scale(float sx, float sy) { return ToTransform().Scale(sx, sy); }
    DrawTransform2DParam<P> Rotate(float degrees) { return ToTransform().Rotate(degrees); }

private:
    DrawTransform2DParam<P> ToTransform() {
        Transform2D t;
        t.Translate(mDx, mDy);
        return DrawTransform2DParam<P>(this->TakePayload(), t);
    }
    float mDx, mDy;
};

// Positions go through a Transform2D; operations chain in call order.
template <class P>
class DrawTransform2DParam : public DrawParamOf<P, DrawTransform2DParam<P>> {
    using Base = DrawParamOf<P, DrawTransform2DParam<P>>;

public:
    DrawTransform2DParam(P payload, const Transform2D& t) : Base(std::move(payload)), mTransform(t) {}
    DrawTransform2DParam(DrawTransform2DParam&&) noexcept = default;
    ~DrawTransform2DParam() override { this->Finish(); }
    void TransformVertices(void* vertices, const VertexType& type, int count) override {
        mTransform.Apply(vertices, type, count);
    }
    DrawTransform2DParam Translate(float dx, float dy) {
        mTransform.Translate(dx, dy);
        return std::move(*this);
    }
    DrawTransform2DParam Scale(float sx, float sy) {
        mTransform.Scale(sx, sy);
        return std::move(*this);
    }
    DrawTransform2DParam Rotate(float degrees) {
        mTransform.Rotate(degrees);
        return std::move(*this);
    }
    Transform2D& GetTransform() { return mTransform; }

private:
    Transform2D mTransform;
};

}  // namespace render
