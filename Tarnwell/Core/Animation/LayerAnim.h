#pragma once

#include "Tarnwell/Core/Base/Result.h"

namespace layer {
class Layer;
}

namespace animation {

struct Track;

// Something that shows a state of an animation at a time.
class Anim {
public:
    virtual ~Anim() = default;
    virtual TWResultEnum ApplyAt(float time) = 0;
};

// Plays one track on a layer: position, rotation and scale through the layer's setters (an unchanged value
// keeps the transform clean), opacity from the dissolve, and colour and tint when the track has colour.
// Neither the layer nor the track is owned; both must outlive the animation.
class LayerAnim : public Anim {
public:
    LayerAnim(layer::Layer& target, const Track& track) : mTarget(target), mTrack(track) {}
    TWResultEnum ApplyAt(float time) override;

private:
    layer::Layer& mTarget;
    const Track& mTrack;
};

}  // namespace animation
