/*
 * Transform2D keeps a cheap form: a pre-translation, then either a scale or a rotation, then a
 * post-translation. It moves to a full 3×3 matrix for good once a call cannot be expressed that
 * way, and in the cheap form the matrix is rebuilt only when it is read while dirty. Transform3D
 * applies either a stored 4×4 matrix or separate pre, scale and post fields. Both change vertex
 * positions in place.
 */
#include "Tarnwell/Core/Render/Transform.h"

#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kNearZero = 2e-4f;

bool NearZero(float x, float y) {
    return std::fabs(x) <= kNearZero && std::fabs(y) <= kNearZero;
}

// Row-major product a×b. With row vectors, a point goes through a and then through b. The
// temporary lets out alias a or b, as Multiply and Rebuild both do.
void Mul3(const float a[9], const float b[9], float out[9]) {
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    for (int i = 0; i < 9; ++i)
        out[i] = r[i];
}

}  // namespace

void Transform2D::Multiply(const float b[9]) {
    Mul3(mM, b, mM);
}

// Composes the pre-translation, then the scale or rotation, then the post-translation. Scale and
// Rotate each go full when the other is present, so at most one middle part is ever set here.
void Transform2D::Rebuild() {
    float m[9] = {1, 0, 0, 0, 1, 0, mPreX, mPreY, 1};
    if (mScaled) {
        const float s[9] = {mScaleX, 0, 0, 0, mScaleY, 0, 0, 0, 1};
        Mul3(m, s, m);
    } else if (mRotation) {
        float c = std::cos(mAngle), s = std::sin(mAngle);
        const float r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
        Mul3(m, r, m);
    }
    if (mPostX != 0 || mPostY != 0) {
        const float t[9] = {1, 0, 0, 0, 1, 0, mPostX, mPostY, 1};
        Mul3(m, t, m);
    }
    for (int i = 0; i < 9; ++i)
        mM[i] = m[i];
    mDirty = false;
}

// Freezes the fast-path fields into mM once. From then on every call multiplies mM directly, and
// Matrix no longer rebuilds from the fields.
void Transform2D::GoFull() {
    if (mFull)
        return;
    Rebuild();
    mFull = true;
}

const float* Transform2D::Matrix() {
    if (mDirty && !mFull)
        Rebuild();
    return mM;
}

// Without rotation or scale, pre and post give the same result, so the offset goes to pre. Once
// either is present, the offset must come after it, so it goes to post.
void Transform2D::Translate(float dx, float dy) {
    if (mFull) {
        const float t[9] = {1, 0, 0, 0, 1, 0, dx, dy, 1};
        Multiply(t);
    } else if (mRotation || mScaled) {
        mPostX += dx;
        mPostY += dy;
    } else {
        mPreX += dx;
        mPreY += dy;
    }
    mDirty = true;
}

void Transform2D::Rotate(float degrees) {
    float a = degrees * kPi / 180.0f;
    // A translation after a rotation would have to turn with a second rotation: that needs the matrix.
    if (!mFull && !mScaled && mPostX == 0 && mPostY == 0) {
        // Fast path: angles add up. For example, Rotate(30) then Rotate(60) leaves mAngle at pi/2.
        mAngle += a;
        mRotation = true;
        mDirty = true;
        return;
    }
    GoFull();
    float c = std::cos(a), s = std::sin(a);
    const float r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    Multiply(r);
    mDirty = true;
}

void Transform2D::Scale(float sx, float sy) {
    if (!mFull) {
        // Mirror test: from mScaleX = 1, Scale(-1, 1) gives a product of -1 and stays on the fast
        // path, while Scale(-2, 1) goes full. Any negative sy goes full.
        bool mirror = sx < 0 && sx * mScaleX != -1.0f;
        // A scale after a post-translation must scale that translation too: that needs the matrix.
        bool post = mPostX != 0 || mPostY != 0;
        if (mRotation || mPreX != 0 || mPreY != 0 || mirror || sy < 0 || post) {
            GoFull();
        } else {
            mScaleX *= sx;
            mScaleY *= sy;
            mScaled = true;
            mDirty = true;
            return;
        }
    }
    const float s[9] = {sx, 0, 0, 0, sy, 0, 0, 0, 1};
    Multiply(s);
    mDirty = true;
}

void Transform2D::Append(const Transform2D& after) {
    // Matrix() may rebuild and so is not const; the copy lets a const `after` supply its matrix.
    Transform2D copy = after;  // its matrix is built on demand
    const float* m = copy.Matrix();
    GoFull();
    Multiply(m);
    mDirty = true;
}

// Rotation or full mode uses the matrix, rebuilt if dirty. Otherwise pre, scale and post are
// applied in the same order Rebuild uses.
void Transform2D::Apply(float& x, float& y) {
    if (mFull || mRotation) {
        const float* m = Matrix();
        float nx = x * m[0] + y * m[3] + m[6];
        float ny = x * m[1] + y * m[4] + m[7];
        x = nx;
        y = ny;
        return;
    }
    if (!NearZero(mPreX, mPreY)) {
        x += mPreX;
        y += mPreY;
    }
    if (mScaled) {
        x *= mScaleX;
        y *= mScaleY;
    }
    if (!NearZero(mPostX, mPostY)) {
        x += mPostX;
        y += mPostY;
    }
}

// Only x and y are changed; z and w stay as they are.
void Transform2D::Apply(void* vertices, const VertexType& type, int count) {
    for (int i = 0; i < count; ++i) {
        int n = 0;
        float* p = VertexPosition(vertices, type, i, n);
        Apply(p[0], p[1]);
    }
}

void Transform3D::SetMatrix(const math::Matrix4& m) {
    matrix = m;
    matrixMode = true;
    rotationMode = false;
}

void Transform3D::SetRotationMatrix(const math::Matrix4& m) {
    matrix = m;
    rotationMode = true;
    matrixMode = false;
}

void Transform3D::SetTranslateScale(float preX, float preY, float preZ, float scaleX, float scaleY,
                                    float scaleZ, float postX, float postY, float postZ) {
    matrixMode = rotationMode = false;
    pre[0] = preX;
    pre[1] = preY;
    pre[2] = preZ;
    scale[0] = scaleX;
    scale[1] = scaleY;
    scale[2] = scaleZ;
    post[0] = postX;
    post[1] = postY;
    post[2] = postZ;
    scaled = scaleX != 1 || scaleY != 1 || scaleZ != 1;
    matrix = math::Matrix4::Translation(preX, preY, preZ) * math::Matrix4::Scaling(scaleX, scaleY, scaleZ) *
             math::Matrix4::Translation(postX, postY, postZ);
}

void Transform3D::Apply(float& x, float& y, float& z) const {
    if (matrixMode || rotationMode) {
        matrix.TransformPoint(x, y, z);
        return;
    }
    if (pre[0] != 0 || pre[1] != 0 || pre[2] != 0) {
        x += pre[0];
        y += pre[1];
        z += pre[2];
    }
    if (scaled) {
        x *= scale[0];
        y *= scale[1];
        z *= scale[2];
    }
    if (post[0] != 0 || post[1] != 0 || post[2] != 0) {
        x += post[0];
        y += post[1];
        z += post[2];
    }
}

// Two-component positions are given z = 0, and that z is not written back.
void Transform3D::Apply(void* vertices, const VertexType& type, int count) const {
    for (int i = 0; i < count; ++i) {
        int n = 0;
        float* p = VertexPosition(vertices, type, i, n);
        float z = n >= 3 ? p[2] : 0.0f;
        Apply(p[0], p[1], z);
        if (n >= 3)
            p[2] = z;
    }
}

}  // namespace render
