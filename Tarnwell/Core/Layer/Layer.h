#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Layer/Delegate.h"
#include "Tarnwell/Core/Layer/Drawable.h"
#include "Tarnwell/Core/Layer/HitTest.h"

namespace layer {

class Layer;

// Called with the Graphics and the layer before its subtree draws, or after.
using LayerDrawDelegate = Delegate2<render::Graphics&, Layer&>;

// A node of the tree everything on screen is drawn from. A layer does not own its children; they belong to
// whoever created them. Destroying a layer forgets its children but neither deletes them nor leaves its
// parent.
class Layer : public Drawable {
public:
    Layer() = default;
    ~Layer() override = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Draws the subtree: delegates, world transform, draw opacity, own content, children.
    virtual TWResultEnum DrawTree(render::Graphics& graphics);
    // Whether this is a plain tree node (true for every kind here).
    virtual bool IsTreeNode() const { return true; }
    // Whether the pixels at a point of the own area belong to the layer (the point is in local space).
    virtual bool HitTestLocal(float x, float y, float z);
    // Whether the kind builds its children itself (false for every kind here).
    virtual bool OwnsChildren() const { return false; }
    std::vector<Layer*>::const_iterator ChildrenEnd() const { return mChildren.end(); }
    std::vector<Layer*>::const_iterator ChildrenBegin() const { return mChildren.begin(); }

    // Moves the layer here as the last (topmost) child.
    void AddChild(Layer* child);
    // Moves the layer here at a place of the child list (0: the first, drawn beneath the others; past the
    // end: the last).
    void InsertChild(Layer* child, size_t index);
    void RemoveChild(Layer* child);
    Layer* GetParent() const { return mParent; }
    const std::vector<Layer*>& Children() const { return mChildren; }
    Layer* Root();

    void SetHitTestListener(std::shared_ptr<HitTestListener> listener) { mListener = std::move(listener); }
    HitTestListener* GetHitTestListener() const { return mListener.get(); }
    void SetPreDrawDelegate(std::shared_ptr<LayerDrawDelegate> d) { mPreDraw = std::move(d); }
    void SetPostDrawDelegate(std::shared_ptr<LayerDrawDelegate> d) { mPostDraw = std::move(d); }

    // Own opacity times the parent's draw opacity, as of the last DrawTree.
    float GetDrawOpacity() const { return mDrawOpacity; }

    // Refreshes own, combined and parent-space bounds of the subtree; true when anything changed.
    bool UpdateBounds();

    // Event entry points: refresh the bounds, hit-test from this layer down with the point in this layer's
    // parent space (screen space for a root). `handled` tells whether a listener handled the event; the
    // result is the first listener failure, if any.
    TWResultEnum OnMouseDown(float x, float y, int button, bool& handled);
    TWResultEnum OnMouseUp(float x, float y, int button, bool& handled);
    TWResultEnum OnMouseThird(float x, float y, int button, bool& handled);
    TWResultEnum OnMouseMove(float x, float y, bool& handled);
    TWResultEnum OnMouseDrag(float x, float y, bool& handled);
    TWResultEnum OnMouseWheel(float x, float y, int16_t delta, bool& handled);
    TWResultEnum HitTestEvent(const MouseEventRecord& event, float x, float y, bool& handled);

    // Converts a screen point into the layer's space through its chain of ancestors.
    static void ToLocal(const Layer* layer, float& x, float& y);

    bool IsParentChanged() const { return mParentChanged; }

private:
    struct HitContext;
    struct HitRun;
    TWResultEnum TestLayer(HitRun& run, float x, float y, float z, const HitContext* context);
    TWResultEnum Dispatch(HitRun& run, Layer* hit, float x, float y, float z, const HitContext* context);
    void RebuildWorld();

    Layer* mParent = nullptr;
    std::vector<Layer*> mChildren;
    std::shared_ptr<HitTestListener> mListener;
    std::shared_ptr<LayerDrawDelegate> mPreDraw;
    std::shared_ptr<LayerDrawDelegate> mPostDraw;
    bool mParentChanged = false;
    float mDrawOpacity = 1;
};

// A layer that only offers a rectangular hit area; frames use one as their root.
class RectHitLayer : public Layer {
public:
    RectHitLayer() { mHasOwnBounds = true; }
    RectHitLayer(float x, float y, float width, float height);
    void SetRect(float x, float y, float width, float height);
    float RectX() const { return mRect[0]; }
    float RectY() const { return mRect[1]; }
    float RectWidth() const { return mRect[2]; }
    float RectHeight() const { return mRect[3]; }
    void UpdateLocalBounds() override;
    bool HitTestLocal(float, float, float) override { return true; }

private:
    float mRect[4] = {0, 0, 0, 0};
};

}  // namespace layer
