/*
 * Samples a track at a time and writes its position, rotation, scale, opacity and, when present,
 * colour and tint onto the layer.
 */
#include "Tarnwell/Core/Animation/LayerAnim.h"

#include "Tarnwell/Core/Animation/AnimData.h"
#include "Tarnwell/Core/Layer/Layer.h"

namespace animation {

TWResultEnum LayerAnim::ApplyAt(float time) {
    const LayerValues v = mTrack.Sample(time);
    mTarget.SetPosition(v.position[0], v.position[1], v.position[2]);
    mTarget.SetRotation(v.rotation[0], v.rotation[1], v.rotation[2]);
    mTarget.SetScale(v.scale[0], v.scale[1], v.scale[2]);
    mTarget.SetOpacity(v.opacity);
    if (v.hasColour) {
        // Only RGB comes from the track; alpha is kept from the layer's current colour.
        mTarget.SetColor(v.colour[0], v.colour[1], v.colour[2], mTarget.GetColor()[3]);
        mTarget.SetTint(v.tint);
    }
    return TW_OK;
}

}  // namespace animation
