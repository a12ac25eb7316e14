/*
 * Holds the helpers that screens use to load fonts, layouts and single frames and to draw fitted
 * text, and the generic HUDWindow built on them. A window cuts its images, buttons and text frames
 * from a layout and keeps the text values set on it apart from those frames. It draws images, then
 * buttons, then texts. Drawing adds originX and originY to every position and scales about the
 * view centre by `scale`. Input passes the pointer to the buttons, and the queries return the
 * first button under a point or the first that carries a command.
 */
#include "Vard/Screens/Kit/HUDWindow.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Shell/SoundSystem.h"

WString LayerBaseName(const WString& path) {
    // Either slash ends the folder part. "ui/btn.ok.png" gives "btn.ok", because only the last dot
    // is cut.
    const size_t slash = path.find_last_of(u"/\\");
    WString name = slash == WString::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != WString::npos)
        name.resize(dot);
    return name;
}

FontHandle LoadScreenFont(render::Render* renderer, const char16_t* name) {
    // No renderer means no font, so windows without a host draw no text.
    if (!renderer)
        return FontHandle();
    FontHandle font = resource::ResourceManager::Instance().GetResource<render::BMFont>(
        name, render::ImagesFrom(*renderer));
    // A font that is already loaded is reused; one that is not is loaded here. A failed load gives
    // an empty handle rather than a half-made font.
    if (!font || (!font->IsLoaded() && TW_FAILED(font->Load()))) {
        TW_LOG_ERROR(u"%s: the font is missing; its texts are not drawn\n", name);
        return FontHandle();
    }
    return font;
}

namespace {
// A text block at (x, cy), centred vertically; `centred` centres its lines on x, otherwise x is its left
// edge.
void DrawTextAt(render::Graphics& graphics, render::BMFont* font, const WString& text, float x, float cy,
                float width, float scale, bool centred) {
    if (!font || text.empty())
        return;
    // The caller's font is put back afterwards, so drawing a text leaves the graphics font as it
    // was.
    render::Font* previous = graphics.GetFont();
    graphics.SetFont(font);
    auto request = graphics.DrawText(text);
    request->settings.wrapWidth = width;
    request->settings.alignment = centred ? 2 : 0;
    request->alignH = centred ? render::kAlignCenter : render::kAlignNear;
    request->alignV = render::kAlignCenter;
    // The block is scaled before it is moved, so it scales about (x, cy) rather than about the
    // screen origin.
    if (scale != 1.0f)
        request.Scale(scale, scale).Translate(x, cy);
    else
        request.Translate(x, cy);
    request.Finish();
    graphics.SetFont(previous);
}
}  // namespace

void DrawTextCentred(render::Graphics& graphics, render::BMFont* font, const WString& text, float cx,
                     float cy, float width, float scale) {
    DrawTextAt(graphics, font, text, cx, cy, width, scale, true);
}

void DrawTextLeft(render::Graphics& graphics, render::BMFont* font, const WString& text, float x, float cy,
                  float width, float scale) {
    DrawTextAt(graphics, font, text, x, cy, width, scale, false);
}

float FitScale(render::BMFont* font, const WString& text, float width, float height) {
    // A missing font, empty text or a field with no area leaves the text at full size.
    if (!font || text.empty() || width <= 0 || height <= 0)
        return 1.0f;
    render::TextSettings settings;
    settings.alignment = 2;
    float scale = 1.0f;
    // Wrapped within the width (wider in the text's own units as it shrinks) until its lines fit the height;
    // a word wider than the field shrinks it too.
    for (int i = 0; i < 24; ++i) {
        settings.wrapWidth = width / scale;
        float w = 0, h = 0;
        // A failed measurement returns the scale reached so far instead of shrinking further.
        if (render::MeasureText(*font, text, settings, 2, 2, w, h) != TW_OK)
            return scale;
        if (h * scale <= height && w * scale <= width)
            return scale;
        scale *= 0.93f;
    }
    return scale;
}

std::unique_ptr<layer::ImageContainer> OpenScreenLayout(const WString& path) {
    std::unique_ptr<layer::ImageContainer> layout = layer::OpenLayout(path);
    if (!layout)
        TW_LOG_ERROR(u"The layout '%s' is missing; its screen is shown without it\n", path);
    return layout;
}

std::unique_ptr<VardFrameEntry> LoadScreenFrame(layer::ImageContainer& layout, const WString& entry,
                                                render::Render* renderer) {
    auto frame = std::make_unique<VardFrameEntry>();
    if (!frame->Load(layout, entry, renderer, true)) {
        TW_LOG_ERROR(u"The layout '%s' has no '%s'; it is not shown\n", layout.GetContainerPath(), entry);
        return nullptr;
    }
    frame->name = entry;
    return frame;
}

HUDWindow::HUDWindow(GameHost* host) : mHost(host) {
    // Renderer() reads mHost, which the initializer list has already set, so the font is made with
    // the host's renderer.
    font = LoadScreenFont(Renderer(), screen_fonts::kWindow);
}

render::Render* HUDWindow::Renderer() const {
    return mHost ? mHost->Renderer() : nullptr;
}

HUDWindow::~HUDWindow() = default;

bool HUDWindow::LoadLayout(const WString& path) {
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(path);
    if (!layout)
        return false;
    BuildFromLayout(*layout);
    return true;
}

void HUDWindow::BuildFromLayout(layer::ImageContainer& layout) {
    BuildImagesAndTexts(layout, false);
    BuildButtons(layout);
}

void HUDWindow::BuildButtons(layer::ImageContainer& layout) {
    render::Render* renderer = Renderer();
    std::vector<WString> names;
    // The listing is recursive: a layer at any depth under "button" becomes a button named by its
    // base name. Two layers with the same base name therefore give two buttons, and FindButton
    // returns the first.
    layout.ListEntries(u"button", true, names, false);
    for (const WString& name : names) {
        auto button = std::make_unique<VardButtonFrame>();
        if (!button->Load(layout, name, renderer, true))
            continue;
        button->name = LayerBaseName(name);
        buttons.push_back(std::move(button));
    }
}

void HUDWindow::BuildImagesAndTexts(layer::ImageContainer& layout, bool textsByFullPath) {
    render::Render* renderer = Renderer();
    std::vector<WString> names;
    // Only root-level entries become images, and entries that fail to load are skipped.
    layout.ListEntries(u"", false, names, false);
    for (const WString& name : names) {
        auto image = std::make_unique<VardFrameEntry>();
        if (!image->Load(layout, name, renderer, true))
            continue;
        image->name = name;
        images.push_back(std::move(image));
    }
    // stable_sort keeps listing order among images with equal layer order, so they draw in the
    // same order every time.
    std::stable_sort(images.begin(), images.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
    names.clear();
    layout.ListEntries(u"text", false, names, false);
    for (const WString& name : names) {
        auto text = std::make_unique<VardFrameEntry>();
        if (!text->Load(layout, name, renderer, false))
            continue;
        text->name = textsByFullPath ? name : LayerBaseName(name);
        const WString key = text->name;
        // A later frame with the same key replaces the earlier one.
        texts[key] = std::move(text);
    }
}

void HUDWindow::SetText(const WString& name, const WString& value) {
    for (TextValue& text : textValues)
        if (text.name == name) {
            // Changing a value resets `fit` to 0, so DrawTexts measures the new text. Setting the
            // same value keeps the measured scale.
            if (text.value != value)
                text = {name, value};
            return;
        }
    // A value whose name has no text frame is kept but never drawn.
    textValues.push_back({name, value});
}

const WString* HUDWindow::GetText(const WString& name) const {
    for (const TextValue& text : textValues)
        if (text.name == name)
            return &text.value;
    return nullptr;
}

void HUDWindow::SetFont(const char16_t* name) {
    font = LoadScreenFont(Renderer(), name);
    // Each fit depends on the font, so all of them are measured again on the next draw.
    for (TextValue& text : textValues)
        text.fit = 0;
}

void HUDWindow::SetImageVisible(const WString& name, bool visible) {
    for (auto& image : images)
        if (image->name == name)
            image->visible = visible;
}

VardButtonFrame* HUDWindow::FindButton(const WString& name) {
    for (auto& button : buttons)
        if (button->name == name)
            return button.get();
    return nullptr;
}

VardFrameEntry* HUDWindow::FindImage(const WString& name) {
    for (auto& image : images)
        if (image->name == name)
            return image.get();
    return nullptr;
}

const VardFrameEntry* HUDWindow::FindTextFrame(const WString& name) const {
    auto it = texts.find(name);
    return it == texts.end() ? nullptr : it->second.get();
}

void HUDWindow::ViewCentre(float& cx, float& cy) const {
    // Without a host the view is 1024 × 768 at the origin, with its centre at (512, 384).
    const framework::VirtualRect view = mHost ? mHost->ViewRect() : framework::VirtualRect{0, 0, 1024, 768};
    cx = view.x + view.width * 0.5f;
    cy = view.y + view.height * 0.5f;
}

void HUDWindow::DrawImages(render::Graphics& graphics) {
    float vx = 0, vy = 0;
    ViewCentre(vx, vy);
    for (const auto& image : images) {
        if (!image->visible || !image->texture)
            continue;
        auto request = graphics.DrawImage(image->texture.get());
        const float x = image->x + static_cast<float>(originX), y = image->y + static_cast<float>(originY);
        // Positions scale about the view centre. At scale 2 with centre (512, 384), an image at
        // (612, 384) moves to (712, 384).
        if (scale != 1.0f)
            request.Translate(x - vx, y - vy).Scale(scale, scale).Translate(vx, vy);
        else
            request.Translate(x, y);
    }
}

void HUDWindow::DrawButtons(render::Graphics& graphics) {
    float vx = 0, vy = 0;
    ViewCentre(vx, vy);
    for (const auto& button : buttons) {
        if (!button->visible)
            continue;
        const float cx = button->CentreX() + static_cast<float>(originX);
        const float cy = button->CentreY() + static_cast<float>(originY);
        // The button's centre is scaled about the view centre as images are, and the hover scale
        // multiplies the window scale.
        button->DrawCentred(graphics, vx + (cx - vx) * scale, vy + (cy - vy) * scale,
                            button->hoverScale * scale);
    }
}

void HUDWindow::DrawTexts(render::Graphics& graphics) {
    float vx = 0, vy = 0;
    ViewCentre(vx, vy);
    for (TextValue& text : textValues) {
        const VardFrameEntry* frame = FindTextFrame(text.name);
        if (!frame)
            continue;
        const bool large = std::find(largeTexts.begin(), largeTexts.end(), text.name) != largeTexts.end();
        // The large font is loaded on first use and then kept.
        if (large && !largeFont)
            largeFont = LoadScreenFont(Renderer(), screen_fonts::kLarge);
        render::BMFont* textFont = large ? largeFont.Get() : font.Get();
        // Measured once per value and font; a fit below 1 shrinks the text.
        if (text.fit == 0)
            text.fit = FitScale(textFont, text.value, frame->width, frame->height);
        graphics.SetColor(frame->colour[0], frame->colour[1], frame->colour[2], frame->colour[3]);
        const float cx = frame->CentreX() + static_cast<float>(originX);
        const float cy = frame->CentreY() + static_cast<float>(originY);
        // The wrap width is divided by fit and the drawing is scaled by it, so the scaled lines
        // still span the frame. A frame 200 wide with fit 0.5 wraps at 400 and draws at half size.
        DrawTextCentred(graphics, textFont, text.value, vx + (cx - vx) * scale, vy + (cy - vy) * scale,
                        frame->width / text.fit, scale * text.fit);
    }
    graphics.SetColor(1, 1, 1, 1);
}

void HUDWindow::Draw(render::Graphics& graphics) {
    DrawImages(graphics);
    DrawButtons(graphics);
    graphics.SetColor(1, 1, 1, 1);
    DrawTexts(graphics);
}

void HUDWindow::Update(float t) {
    time += t;
    for (auto& button : buttons)
        button->Update(t);
}

void HUDWindow::MouseMove(int x, int y) {
    mouseX = x;
    mouseY = y;
    for (auto& button : buttons)
        button->MouseMove(static_cast<float>(x), static_cast<float>(y));
}

int HUDWindow::HitIndex(int x, int y) {
    // Hidden buttons count here, unlike in ButtonNameAt.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->Contains(static_cast<float>(x), static_cast<float>(y)))
            return static_cast<int>(i);
    return -1;
}

bool HUDWindow::FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) {
    // The point is the button's layout centre, without originX, originY or scale.
    for (const auto& button : buttons)
        if (button->visible && std::find(commands.begin(), commands.end(), button->name) != commands.end()) {
            x = button->CentreX();
            y = button->CentreY();
            return true;
        }
    return false;
}

WString HUDWindow::ButtonNameAt(int x, int y) const {
    for (const auto& button : buttons)
        if (button->visible && button->Contains(static_cast<float>(x), static_cast<float>(y)))
            return button->name;
    return WString();
}

WString HUDWindow::CommandAt(int x, int y) {
    // Generic windows use a button's base name as its command.
    return ButtonNameAt(x, y);
}
