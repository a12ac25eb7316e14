/*
 * Builds and runs the state buttons of a layout. Build reads one button sub-folder into a command,
 * two frames that share the button's rectangle but carry the normal and the over picture, and an
 * optional label rectangle. A mouse-down picks the over frame through `state`; a mouse-move sets
 * `pulse`, which Update turns into `pulseScale`. Draw then centres the current frame, moved by
 * `shiftX`, at that scale and puts the label at its rectangle's centre. Build must run before the
 * button is drawn or hit-tested, because `normal` stays null until then.
 */
#include "Vard/Screens/Kit/HUDButton.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"

HUDButton::HUDButton(render::Render* renderer) {
    font = LoadScreenFont(renderer, screen_fonts::kSmall);
}

HUDButton::~HUDButton() = default;

bool HUDButtonOver::Build(layer::ImageContainer& layout, const WString& subfolder, render::Render* renderer) {
    // For "b2_play" the token is "b2" and the command "play"; for "b2_play_x" the command is still
    // "play", since only the part before the next underscore is kept. With no underscore, `first`
    // is npos: the token is the whole name and the command is empty.
    const size_t first = subfolder.find(u'_');
    const WString token = subfolder.substr(0, first);
    WString rest = first == WString::npos ? WString() : subfolder.substr(first + 1);
    command = rest.substr(0, rest.find(u'_'));

    const WString folder = u"button/" + subfolder;
    normal = std::make_unique<VardFrameEntry>();
    if (!normal->Load(layout, folder + u"/pos", renderer, false)) {
        TW_LOG_ERROR(u"Layout '%s': the button '%s' has no 'pos' rectangle; it is left out\n",
                     layout.GetPath(), subfolder);
        return false;
    }
    // The over frame starts as a copy of the normal one, so both keep the 'pos' rectangle; the
    // loop below replaces only their texture and name.
    over = std::make_unique<VardFrameEntry>(*normal);
    // The state pictures are drawn at the button's own rectangle.
    for (auto& [frame, suffix] : {std::pair{normal.get(), u"_normal"}, std::pair{over.get(), u"_over"}}) {
        const WString picture = u"button/" + token + suffix;
        VardFrameEntry image;
        // A missing picture is only logged, and the button is still built.
        if (!image.Load(layout, picture, renderer, true))
            TW_LOG_ERROR(u"Layout '%s': the button picture '%s' is missing\n", layout.GetPath(), picture);
        frame->texture = image.texture;
        frame->name = picture;
    }
    VardFrameEntry labelFrame;
    // No renderer is passed, so only the label's rectangle is read.
    hasLabel = labelFrame.Load(layout, folder + u"/label", nullptr, false);
    if (hasLabel) {
        labelRect[0] = labelFrame.x;
        labelRect[1] = labelFrame.y;
        labelRect[2] = labelFrame.width;
        labelRect[3] = labelFrame.height;
    }
    // Only "b2_play" gets the large font; every other state button uses the window font.
    font = LoadScreenFont(renderer, subfolder == u"b2_play" ? screen_fonts::kLarge : screen_fonts::kWindow);
    return true;
}

bool HUDButtonOver::Contains(float x, float y) const {
    const VardFrameEntry* frame = Current();
    // The point is moved left by shiftX instead of moving the frame, matching Draw, which adds
    // shiftX to the centre. A disabled button holds no point.
    return enabled && frame && frame->Contains(x - shiftX, y);
}

void HUDButtonOver::SetState(float x, float y) {
    state = Contains(x, y) ? 1 : 0;
}

void HUDButtonOver::ClearState(float, float) {
    state = 0;
}

void HUDButtonOver::SetPulse(float x, float y) {
    pulse = Contains(x, y);
}

void HUDButtonOver::Update(float t) {
    HUDButton::Update(t);
    // The scale grows by 0.5 per second up to 1.1 and shrinks by 1 per second down to 1. With t =
    // 0.1 a pulsing button goes 1.0, 1.05, 1.1, and it returns to 1.0 in one step once the pulse
    // stops.
    pulseScale = pulse ? std::min(1.1f, pulseScale + t * 0.5f) : std::max(1.0f, pulseScale - t);
}

void HUDButtonOver::Draw(render::Graphics& graphics) {
    if (!enabled)
        return;
    if (const VardFrameEntry* frame = Current())
        frame->DrawCentred(graphics, frame->CentreX() + shiftX, frame->CentreY(), pulseScale);
    graphics.SetColor(1, 1, 1, 1);
    if (hasLabel && !label.empty())
        DrawTextCentred(graphics, font.Get(), label, labelRect[0] + labelRect[2] * 0.5f + shiftX,
                        labelRect[1] + labelRect[3] * 0.5f, 0.0f);
}
