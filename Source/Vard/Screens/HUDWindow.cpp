#include "Vard/Screens/HUDWindow.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"
#include "Vard/Screens/GameHost.h"
#include "Vard/Shell/SoundSystem.h"

WString LayerBaseName(const WString& path) {
    const size_t slash = path.find_last_of(u"/\\");
    WString name = slash == WString::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != WString::npos)
        name.resize(dot);
    return name;
}

FontHandle LoadScreenFont(const char16_t* name) {
    GameHost* host = GameHost::Current();
    render::Render* renderer = host ? host->Renderer() : nullptr;
    if (!renderer)
        return FontHandle();
    FontHandle font = resource::ResourceManager::Instance().GetResource<render::BMFont>(
        name, render::ImagesFrom(*renderer));
    if (!font || (!font->IsLoaded() && TW_FAILED(font->Load()))) {
        TW_LOG_ERROR(u"%s: the font is missing; its texts are not drawn\n", name);
        return FontHandle();
    }
    return font;
}

void DrawTextCentred(render::Graphics& graphics, render::BMFont* font, const WString& text, float cx,
                     float cy, float width, float scale) {
    if (!font || text.empty())
        return;
    render::Font* previous = graphics.GetFont();
    graphics.SetFont(font);
    auto request = graphics.DrawText(text);
    request->settings.wrapWidth = width;
    request->settings.alignment = 2;
    request->alignH = render::kAlignCenter;
    request->alignV = render::kAlignCenter;
    if (scale != 1.0f)
        request.Scale(scale, scale).Translate(cx, cy);
    else
        request.Translate(cx, cy);
    request.Finish();
    graphics.SetFont(previous);
}

std::unique_ptr<layer::ImageContainer> OpenScreenLayout(const WString& path) {
    std::unique_ptr<layer::ImageContainer> layout = layer::OpenLayout(path);
    if (!layout)
        TW_LOG_ERROR(u"The layout '%s' is missing; its screen is shown without it\n", path);
    return layout;
}

HUDWindow::HUDWindow() {
    font = LoadScreenFont(screen_fonts::kWindow);
}

HUDWindow::~HUDWindow() = default;

bool HUDWindow::LoadLayout(const WString& path) {
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(path);
    if (!layout)
        return false;
    BuildImagesAndTexts(*layout, false);
    BuildButtons(*layout);
    return true;
}

void HUDWindow::BuildButtons(layer::ImageContainer& layout) {
    GameHost* host = GameHost::Current();
    render::Render* renderer = host ? host->Renderer() : nullptr;
    std::vector<WString> names;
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
    GameHost* host = GameHost::Current();
    render::Render* renderer = host ? host->Renderer() : nullptr;
    std::vector<WString> names;
    layout.ListEntries(u"", false, names, false);
    for (const WString& name : names) {
        auto image = std::make_unique<VardFrameEntry>();
        if (!image->Load(layout, name, renderer, true))
            continue;
        image->name = name;
        images.push_back(std::move(image));
    }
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
        texts[key] = std::move(text);
    }
}

void HUDWindow::SetText(const WString& name, const WString& value) {
    for (auto& [key, text] : textValues)
        if (key == name) {
            text = value;
            return;
        }
    textValues.emplace_back(name, value);
}

const WString* HUDWindow::GetText(const WString& name) const {
    for (const auto& [key, text] : textValues)
        if (key == name)
            return &text;
    return nullptr;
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
    GameHost* host = GameHost::Current();
    const framework::VirtualRect view = host ? host->ViewRect() : framework::VirtualRect{0, 0, 1024, 768};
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
        button->DrawCentred(graphics, vx + (cx - vx) * scale, vy + (cy - vy) * scale,
                            button->hoverScale * scale);
    }
}

void HUDWindow::DrawTexts(render::Graphics& graphics) {
    float vx = 0, vy = 0;
    ViewCentre(vx, vy);
    for (const auto& [name, value] : textValues) {
        const VardFrameEntry* frame = FindTextFrame(name);
        if (!frame)
            continue;
        const bool large = name == u"caption" || name == u"levelResult";
        if (large && !largeFont)
            largeFont = LoadScreenFont(screen_fonts::kLarge);
        graphics.SetColor(frame->colour[0], frame->colour[1], frame->colour[2], frame->colour[3]);
        const float cx = frame->CentreX() + static_cast<float>(originX);
        const float cy = frame->CentreY() + static_cast<float>(originY);
        DrawTextCentred(graphics, large ? largeFont.Get() : font.Get(), value, vx + (cx - vx) * scale,
                        vy + (cy - vy) * scale, frame->width, scale);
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
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->Contains(static_cast<float>(x), static_cast<float>(y)))
            return static_cast<int>(i);
    return -1;
}

bool HUDWindow::FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) {
    for (const auto& button : buttons)
        if (button->visible && std::find(commands.begin(), commands.end(), button->name) != commands.end()) {
            x = button->CentreX();
            y = button->CentreY();
            return true;
        }
    return false;
}

WString HUDWindow::CommandAt(int x, int y) {
    for (const auto& button : buttons)
        if (button->visible && button->Contains(static_cast<float>(x), static_cast<float>(y))) {
            SoundTags::Instance().PlayTag(u"simple");
            return button->name;
        }
    return WString();
}
