#include "Tarnwell/Core/Layer/Layer.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Render/Graphics.h"

namespace layer {

// ---- Box and Drawable
// ---------------------------------------------------------------------------------------

TWResultEnum Drawable::DrawSelf(render::Graphics&) {
    return TW_OK;
}

GraphicsLook::GraphicsLook(render::Graphics& g, const Drawable& layer, float drawOpacity, int blendMode)
    : mGraphics(g),
      mColor{g.Color().x, g.Color().y, g.Color().z, g.Color().w},
      mTint(g.Tint()),
      mShaderMode(g.ShaderMode()),
      mShader(g.ShaderMode() == 0 ? g.DrawShader() : nullptr),
      mBlend(g.BlendMode()),
      mTransform(g.GetTransform()) {
    g.SetTransform(&layer.WorldTransform());
    if (layer.IsTintEnabled()) {
        g.SetShaderMode(2);
        g.SetTint(layer.GetTint());
    } else {
        g.SetShaderMode(1);
    }
    const float* c = layer.GetColor();
    g.SetColor(c[0], c[1], c[2], drawOpacity);
    g.SetBlendMode(blendMode >= 0 ? blendMode : layer.GetAdditive() != 0 ? 2 : 1);
}

GraphicsLook::~GraphicsLook() {
    mGraphics.SetColor(mColor[0], mColor[1], mColor[2], mColor[3]);
    mGraphics.SetTint(mTint);
    if (mShaderMode == 0)
        mGraphics.SetShader(mShader);
    else
        mGraphics.SetShaderMode(mShaderMode);
    mGraphics.SetBlendMode(mBlend);
    mGraphics.SetTransform(mTransform);
}

void Drawable::SetPosition(float x, float y, float z) {
    if (mPosition[0] == x && mPosition[1] == y && mPosition[2] == z)
        return;
    mPosition[0] = x;
    mPosition[1] = y;
    mPosition[2] = z;
    mTransformDirty = true;
    mParentBoundsValid = false;
}

void Drawable::SetRotation(float x, float y, float z) {
    if (mRotation[0] == x && mRotation[1] == y && mRotation[2] == z)
        return;
    mRotation[0] = x;
    mRotation[1] = y;
    mRotation[2] = z;
    mTransformDirty = true;
    mParentBoundsValid = false;
}

void Drawable::SetScale(float x, float y, float z) {
    if (mScale[0] == x && mScale[1] == y && mScale[2] == z)
        return;
    mScale[0] = x;
    mScale[1] = y;
    mScale[2] = z;
    mTransformDirty = true;
    mParentBoundsValid = false;
}

namespace {

bool IsZeroAngle(float a) {
    return std::fabs(a) <= kRotationEpsilon;
}

math::Matrix4 RotationX(float a) {
    math::Matrix4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

math::Matrix4 RotationY(float a) {
    math::Matrix4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

}  // namespace

bool Drawable::HasXYRotation() const {
    return !IsZeroAngle(mRotation[0]) || !IsZeroAngle(mRotation[1]);
}

void Drawable::ParentToLocal(float& x, float& y, float& z) const {
    x -= mPosition[0];
    y -= mPosition[1];
    z -= mPosition[2];
    if (!IsZeroAngle(mRotation[2])) {
        const float c = std::cos(-mRotation[2]), s = std::sin(-mRotation[2]);
        const float nx = x * c - y * s, ny = x * s + y * c;
        x = nx;
        y = ny;
    }
    float* p[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        if (mScale[i] == 1)
            continue;
        *p[i] = mScale[i] != 0 ? *p[i] / mScale[i] : math::Box::kBig;  // a flattened layer holds no point
    }
}

// ---- Layer: tree and drawing -----------------------------------------------------------------------------

void Layer::AddChild(Layer* child) {
    InsertChild(child, mChildren.size());
}

void Layer::InsertChild(Layer* child, size_t index) {
    if (!child || child == this)
        return;
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren.insert(mChildren.begin() + static_cast<std::ptrdiff_t>(std::min(index, mChildren.size())),
                     child);
    child->mParent = this;
    // A newly attached child takes this layer's world transform at the next draw, whether or not this
    // layer moved since its own transform was last built.
    child->mParentChanged = true;
    child->mParentBoundsValid = false;
    mParentBoundsValid = false;
}

void Layer::RemoveChild(Layer* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return;
    mChildren.erase(it);
    child->mParent = nullptr;
    mParentBoundsValid = false;
}

Layer* Layer::Root() {
    Layer* l = this;
    while (l->mParent)
        l = l->mParent;
    return l;
}

bool Layer::HitTestLocal(float, float, float) {
    return false;
}

void Layer::RebuildWorld() {
    math::Matrix4 local;
    if (mScale[0] != 1 || mScale[1] != 1 || mScale[2] != 1)
        local = local * math::Matrix4::Scaling(mScale[0], mScale[1], mScale[2]);
    if (!IsZeroAngle(mRotation[0]))
        local = local * RotationX(mRotation[0]);
    if (!IsZeroAngle(mRotation[1]))
        local = local * RotationY(mRotation[1]);
    if (!IsZeroAngle(mRotation[2]))
        local = local * math::Matrix4::RotationZ(mRotation[2]);
    if (mPosition[0] != 0 || mPosition[1] != 0 || mPosition[2] != 0)
        local = local * math::Matrix4::Translation(mPosition[0], mPosition[1], mPosition[2]);
    const math::Matrix4 world = mParent ? local * mParent->mWorld.matrix : local;
    const auto& m = world.m;
    const bool axisAligned = m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 &&
                             m[2][1] == 0 && m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
    if (axisAligned)
        mWorld.SetTranslateScale(0, 0, 0, m[0][0], m[1][1], m[2][2], m[3][0], m[3][1], m[3][2]);
    else
        mWorld.SetMatrix(world);
}

TWResultEnum Layer::DrawTree(render::Graphics& graphics) {
    if (!mVisible)
        return TW_OK;
    if (mPreDraw) {
        auto keep = mPreDraw;
        const TWResultEnum r = keep->Invoke(graphics, *this);
        if (r != TW_OK)
            return r;
    }
    if (mTransformDirty || mParentChanged) {
        RebuildWorld();
        for (Layer* child : mChildren)
            child->mParentChanged = true;
        mParentChanged = false;
        mTransformDirty = false;
    }
    mDrawOpacity = mOpacity * (mParent ? mParent->mDrawOpacity : 1.0f);
    TWResultEnum r = DrawSelf(graphics);
    if (r != TW_OK)
        return r;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        r = mChildren[i]->DrawTree(graphics);
        if (r != TW_OK)
            return r;
    }
    if (mPostDraw) {
        auto keep = mPostDraw;
        return keep->Invoke(graphics, *this);
    }
    return TW_OK;
}

// ---- Bounds
// -------------------------------------------------------------------------------------------------

bool Layer::UpdateBounds() {
    bool changed = false;
    if (mHasOwnBounds && !mOwnBoundsValid) {
        UpdateLocalBounds();
        mOwnBoundsValid = true;
        changed = true;
    }
    for (Layer* child : mChildren)
        if (child->UpdateBounds())
            changed = true;
    if (!changed && mParentBoundsValid)
        return false;

    mCombinedBounds = math::Box();
    for (Layer* child : mChildren)
        mCombinedBounds.Add(child->mParentBounds);
    if (mHasOwnBounds)
        mCombinedBounds.Add(mOwnBounds);

    mParentBounds = math::Box();
    if (!mCombinedBounds.IsEmpty()) {
        const math::Box& b = mCombinedBounds;
        const bool xy = HasXYRotation();
        const bool z = !IsZeroAngle(mRotation[2]);
        math::Matrix4 rotation;
        if (xy)
            rotation = RotationX(mRotation[0]) * RotationY(mRotation[1]);
        if (z)
            rotation = rotation * math::Matrix4::RotationZ(mRotation[2]);
        // Eight corners; a rotation about z alone keeps every z as it is.
        for (int i = 0; i < 8; ++i) {
            float px = (i & 1) ? b.maxX : b.minX, py = (i & 2) ? b.maxY : b.minY;
            float pz = (i & 4) ? b.maxZ : b.minZ;
            px *= mScale[0];
            py *= mScale[1];
            pz *= mScale[2];
            if (xy || z)
                rotation.TransformPoint(px, py, pz);
            if (mPosition[0] != 0)
                px += mPosition[0];
            if (mPosition[1] != 0)
                py += mPosition[1];
            if (mPosition[2] != 0)
                pz += mPosition[2];
            mParentBounds.Add(px, py, pz);
        }
    }
    mParentBoundsValid = true;
    return true;
}

// ---- Hit testing
// -------------------------------------------------------------------------------------------

struct Layer::HitContext {
    Layer* layer;
    float x, y, z;  // the event point in that layer's space
    const HitContext* parent;
};

struct Layer::HitRun {
    MouseEventRecord event;
    int state = kHitContinue;
    Layer* handOverTarget = nullptr;
};

TWResultEnum Layer::HitTestEvent(const MouseEventRecord& event, float x, float y, bool& handled) {
    UpdateBounds();
    HitRun run;
    run.event = event;
    const TWResultEnum r = TestLayer(run, x, y, 0, nullptr);
    handled = run.state == kHitHandled;
    return r;
}

TWResultEnum Layer::OnMouseDown(float x, float y, int button, bool& handled) {
    return HitTestEvent({MouseEvent::Down, button}, x, y, handled);
}
TWResultEnum Layer::OnMouseUp(float x, float y, int button, bool& handled) {
    return HitTestEvent({MouseEvent::Up, button}, x, y, handled);
}
TWResultEnum Layer::OnMouseThird(float x, float y, int button, bool& handled) {
    return HitTestEvent({MouseEvent::Third, button}, x, y, handled);
}
TWResultEnum Layer::OnMouseMove(float x, float y, bool& handled) {
    return HitTestEvent({MouseEvent::Move, 0}, x, y, handled);
}
TWResultEnum Layer::OnMouseDrag(float x, float y, bool& handled) {
    return HitTestEvent({MouseEvent::Drag, 0}, x, y, handled);
}
TWResultEnum Layer::OnMouseWheel(float x, float y, int16_t delta, bool& handled) {
    return HitTestEvent({MouseEvent::Wheel, delta}, x, y, handled);
}

TWResultEnum Layer::TestLayer(HitRun& run, float x, float y, float z, const HitContext* context) {
    if (!mVisible || !mHitTestable || !mParentBounds.Contains(x, y, z))
        return TW_OK;
    float lx = x, ly = y, lz = z;
    ParentToLocal(lx, ly, lz);
    const HitContext mine{this, lx, ly, lz, context};
    const HitContext* nearest = mListener ? &mine : context;

    if (!HasXYRotation()) {
        // Topmost child first. Handlers may change the child list; indices past its end are skipped.
        for (size_t i = mChildren.size(); i-- > 0;) {
            if (i >= mChildren.size())
                continue;
            const TWResultEnum r = mChildren[i]->TestLayer(run, lx, ly, lz, nearest);
            if (r != TW_OK)
                return r;
            if (run.state == kHitHandled)
                return TW_OK;
            if (run.state == kHitHandOver) {
                if (run.handOverTarget != this)
                    return TW_OK;
                run.state = kHitContinue;
                run.handOverTarget = nullptr;
                break;
            }
        }
    }

    if (nearest && mHasOwnBounds && mOwnBounds.Contains(lx, ly, lz) && mHitTestable &&
        HitTestLocal(lx, ly, lz)) {
        run.state = kHitHandled;
        return Dispatch(run, this, lx, ly, lz, nearest);
    }
    return TW_OK;
}

TWResultEnum Layer::Dispatch(HitRun& run, Layer* hit, float x, float y, float z, const HitContext* context) {
    {
        std::shared_ptr<HitTestListener> listener = context->layer->mListener;
        HitTestParam p{
            hit,       x,     y,    z, context->layer, context->x, context->y, context->z, listener.get(),
            run.state, false, false};
        const TWResultEnum r = DispatchHitEvent(p, run.event);
        run.state = p.state;
        if (r != TW_OK)
            return r;
        if (run.state == kHitHandOver)
            run.handOverTarget = context->layer;
    }
    for (const HitContext* c = context->parent; c; c = c->parent) {
        std::shared_ptr<HitTestListener> listener = c->layer->mListener;
        if (!listener || !(listener->flags & HitTestListener::kAcceptsBubbled))
            continue;
        HitTestParam p{hit,       x,        y,
                       z,         c->layer, c->x,
                       c->y,      c->z,     listener.get(),
                       run.state, true,     run.state == kHitHandled};
        const TWResultEnum r = DispatchHitEvent(p, run.event);
        run.state = p.state;
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

void Layer::ToLocal(const Layer* layer, float& x, float& y) {
    std::vector<const Layer*> chain;
    for (const Layer* l = layer; l; l = l->mParent)
        chain.push_back(l);
    float z = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->HasXYRotation())
            continue;
        (*it)->ParentToLocal(x, y, z);
    }
}

// ---- RectHitLayer
// ---------------------------------------------------------------------------------------------

RectHitLayer::RectHitLayer(float x, float y, float width, float height) : RectHitLayer() {
    SetRect(x, y, width, height);
}

void RectHitLayer::SetRect(float x, float y, float width, float height) {
    mRect[0] = x;
    mRect[1] = y;
    mRect[2] = width;
    mRect[3] = height;
    mOwnBoundsValid = false;
}

void RectHitLayer::UpdateLocalBounds() {
    mOwnBounds = math::Box::Of(mRect[0], mRect[1], 0, mRect[0] + mRect[2], mRect[1] + mRect[3], 0);
}

}  // namespace layer
