#pragma once

#include "Tarnwell/Core/Layer/Layer.h"
#include "Tarnwell/Core/Render/Font.h"
#include "Tarnwell/Core/Resource/ResourceHandle.h"

namespace layer {

// Draws a text with a font, its settings and the box alignment of the text block. Its own bounds are the
// measured box of the text.
class TextLayer : public Layer {
public:
    TextLayer() { mHasOwnBounds = true; }
    ~TextLayer() override;

    void SetFont(resource::ResourceHandle<render::Font> font);
    render::Font* GetFont() const { return mFont.Get(); }
    void SetText(base::WStringView text);
    const base::WString& GetText() const { return mText; }
    void SetSettings(const render::TextSettings& settings);
    const render::TextSettings& GetSettings() const { return mSettings; }
    void SetBoxAlignment(int alignH, int alignV);
    // Takes the place of the settings' width-from-lines flag whenever the layer measures or draws.
    void SetWidthFromLines(bool on);

    // Moves the layer so that the top-left corner of its text lands on whole pixels.
    void SnapToPixels();

    TWResultEnum DrawSelf(render::Graphics& graphics) override;
    void UpdateLocalBounds() override;
    bool HitTestLocal(float, float, float) override { return true; }

private:
    render::TextSettings EffectiveSettings() const;
    math::Box Measure() const;

    resource::ResourceHandle<render::Font> mFont;
    base::WString mText;
    render::TextSettings mSettings;
    int mAlignH = 0;
    int mAlignV = 0;
    bool mWidthFromLines = false;
};

}  // namespace layer
