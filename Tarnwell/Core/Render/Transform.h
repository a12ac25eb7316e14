#pragma once

#include "Tarnwell/Core/Render/Math.h"
#include "Tarnwell/Core/Render/VertexType.h"

namespace render {

// A 2D transform with a fast path for translate and scale; the 3×3 matrix is built lazily.
// Operations apply in call order to a point: Translate then Scale scales the translated point.
class Transform2D {
public:
    void Translate(float dx, float dy);
    void Rotate(float degrees);
    void Scale(float sx, float sy);
    // Follows this transform by `after`: a point goes through this one, then through `after`.
    void Append(const Transform2D& after);
    // Applies to the positions of `count` vertices of the type.
    void Apply(void* vertices, const VertexType& type, int count);
    void Apply(float& x, float& y);

    bool IsFullMatrix() const { return mFull; }
    bool HasRotation() const { return mRotation; }
    bool HasScale() const { return mScaled; }
    float PreX() const { return mPreX; }
    float PreY() const { return mPreY; }
    float PostX() const { return mPostX; }
    float PostY() const { return mPostY; }
    float ScaleX() const { return mScaleX; }
    float ScaleY() const { return mScaleY; }
    float Angle() const { return mAngle; }
    const float* Matrix();  // nine floats, row-vector convention

private:
    void Rebuild();
    void GoFull();
    void Multiply(const float b[9]);

    float mM[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mDirty = false;
    bool mFull = false;
    bool mRotation = false;
    bool mScaled = false;
    float mPreX = 0, mPreY = 0;
    float mPostX = 0, mPostY = 0;
    float mScaleX = 1, mScaleY = 1;
    float mAngle = 0;
};

// The world transform a Graphics applies to every vertex it queues.
class Transform3D {
public:
    void SetMatrix(const math::Matrix4& m);
    void SetRotationMatrix(const math::Matrix4& m);
    void SetTranslateScale(float preX, float preY, float preZ, float scaleX, float scaleY, float scaleZ,
                           float postX, float postY, float postZ);
    void Apply(void* vertices, const VertexType& type, int count) const;
    void Apply(float& x, float& y, float& z) const;

    bool matrixMode = false;
    bool rotationMode = false;
    bool scaled = false;
    float pre[3] = {0, 0, 0};
    float post[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    math::Matrix4 matrix;
};

// Position element of a vertex: pointer to its first float and its component count.
inline float* VertexPosition(void* vertices, const VertexType& type, int i, int& components) {
    const VertexElement& e = type.elements[type.positionElement];
    components = e.components;
    return reinterpret_cast<float*>(static_cast<uint8_t*>(vertices) + static_cast<size_t>(i) * type.stride +
                                    e.offset);
}

}  // namespace render
