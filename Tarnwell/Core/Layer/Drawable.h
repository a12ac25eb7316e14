#pragma once

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Render/Box.h"
#include "Tarnwell/Core/Render/Transform.h"

namespace render {
class Graphics;
class Shader;
}  // namespace render

namespace layer {

// A rotation component counts as zero up to this magnitude.
constexpr float kRotationEpsilon = 2e-4f;

// The placement, look and cached bounds every layer has.
class Drawable {
public:
    virtual ~Drawable() = default;
    // Draws the layer's own content (not its children).
    virtual TWResultEnum DrawSelf(render::Graphics& graphics);
    // Recomputes the own bounds of a kind that has them.
    virtual void UpdateLocalBounds() {}

    void SetPosition(float x, float y, float z = 0);
    void SetRotation(float x, float y, float z);
    void SetRotationZ(float radians) { SetRotation(mRotation[0], mRotation[1], radians); }
    void SetScale(float x, float y, float z = 1);
    float PositionX() const { return mPosition[0]; }
    float PositionY() const { return mPosition[1]; }
    float PositionZ() const { return mPosition[2]; }
    const float* Rotation() const { return mRotation; }
    const float* Scale() const { return mScale; }

    void SetOpacity(float opacity) { mOpacity = opacity; }
    float GetOpacity() const { return mOpacity; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void SetHitTestable(bool on) { mHitTestable = on; }
    bool IsHitTestable() const { return mHitTestable; }
    void SetColor(float r, float g, float b, float a = 1) {
        mColor[0] = r;
        mColor[1] = g;
        mColor[2] = b;
        mColor[3] = a;
    }
    const float* GetColor() const { return mColor; }
    void SetTintEnabled(bool on) { mTintEnabled = on; }
    bool IsTintEnabled() const { return mTintEnabled; }
    void SetTint(float tint) { mTint = tint; }
    float GetTint() const { return mTint; }
    void SetAdditive(int additive) { mAdditive = additive; }
    int GetAdditive() const { return mAdditive; }

    bool IsTransformDirty() const { return mTransformDirty; }
    const render::Transform3D& WorldTransform() const { return mWorld; }
    bool HasOwnBounds() const { return mHasOwnBounds; }
    // Marks the own bounds for recomputation (a kind whose content changed calls it).
    void InvalidateOwnBounds() { mOwnBoundsValid = false; }
    const math::Box& OwnBounds() const { return mOwnBounds; }
    const math::Box& CombinedBounds() const { return mCombinedBounds; }
    const math::Box& ParentBounds() const { return mParentBounds; }

    // Whether x or y rotation is non-zero (such layers are not hit-tested inside).
    bool HasXYRotation() const;
    // Converts a point from the parent's space into this layer's space (x and y rotations ignored).
    void ParentToLocal(float& x, float& y, float& z) const;

protected:
    float mPosition[3] = {0, 0, 0};
    float mRotation[3] = {0, 0, 0};
    float mScale[3] = {1, 1, 1};
    float mOpacity = 1;
    bool mVisible = true;
    bool mHitTestable = true;
    bool mTransformDirty = false;
    bool mTintEnabled = false;
    float mColor[4] = {1, 1, 1, 1};
    float mTint = 0;
    int mAdditive = 0;
    render::Transform3D mWorld;
    bool mHasOwnBounds = false;
    bool mOwnBoundsValid = true;
    math::Box mOwnBounds;
    math::Box mCombinedBounds;
    bool mParentBoundsValid = true;
    math::Box mParentBounds;
};

// Saves what a drawing layer changes on the Graphics (colour, tint, shader mode and shader, blend mode, world
// transform), sets the layer's look, and puts everything back when it goes.
class GraphicsLook {
public:
    // blendMode < 0: 2 when the layer is additive, else 1.
    GraphicsLook(render::Graphics& graphics, const Drawable& layer, float drawOpacity, int blendMode = -1);
    ~GraphicsLook();
    GraphicsLook(const GraphicsLook&) = delete;
    GraphicsLook& operator=(const GraphicsLook&) = delete;

private:
    render::Graphics& mGraphics;
    float mColor[4];
    float mTint;
    int mShaderMode;
    render::Shader* mShader;
    int mBlend;
    const render::Transform3D* mTransform;
};

}  // namespace layer
