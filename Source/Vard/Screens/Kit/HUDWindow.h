#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Tarnwell/Core/Render/BMFont.h"
#include "Tarnwell/Core/Resource/ResourceHandle.h"
#include "Vard/Screens/Kit/VardFrameEntry.h"

namespace layer {
class ImageContainer;
}
class GameHost;

using FontHandle = resource::ResourceHandle<render::BMFont>;

// The fonts screens use.
namespace screen_fonts {
constexpr char16_t kSmall[] = u"vard/data/fonts/main_32_1";
constexpr char16_t kEntry[] = u"vard/data/fonts/main_32_2";
constexpr char16_t kWindow[] = u"vard/data/fonts/main_42_3";
constexpr char16_t kLarge[] = u"vard/data/fonts/main_80";
}  // namespace screen_fonts

// A loaded font of the renderer; empty (with a log line) when it cannot be loaded, or without a renderer
// (nothing is drawn).
FontHandle LoadScreenFont(render::Render* renderer, const char16_t* name);
// A text block of `width` (0: one line as long as it is) centred on (cx, cy), scaled by `scale` about
// that centre. Nothing without a font.
void DrawTextCentred(render::Graphics& graphics, render::BMFont* font, const WString& text, float cx,
                     float cy, float width, float scale = 1.0f);
// The same with the block's left edge at x, centred vertically on cy, its lines left-aligned.
void DrawTextLeft(render::Graphics& graphics, render::BMFont* font, const WString& text, float x, float cy,
                  float width, float scale = 1.0f);
// The part of a layer path after the last "/" or "\", up to its last ".".
WString LayerBaseName(const WString& path);
// The scale (at most 1) at which a text wrapped within `width` fits `height` too.
float FitScale(render::BMFont* font, const WString& text, float width, float height);
// Opens a layout of the data root; null with a log line when it is missing.
std::unique_ptr<layer::ImageContainer> OpenScreenLayout(const WString& path);
// One entry of a layout with its picture (with a renderer); null with a log line when the layout lacks it.
std::unique_ptr<VardFrameEntry> LoadScreenFrame(layer::ImageContainer& layout, const WString& entry,
                                                render::Render* renderer);

// A screen window: images, buttons and text fields cut from one layout, drawn in screen coordinates and fed
// with input by its host. It answers which command lies under a point; the screen flow acts on it.
class HUDWindow {
public:
    // The host draws the window (null: nothing is loaded or drawn).
    explicit HUDWindow(GameHost* host);
    virtual ~HUDWindow();
    HUDWindow(const HUDWindow&) = delete;
    HUDWindow& operator=(const HUDWindow&) = delete;

    virtual void Draw(render::Graphics& graphics);
    virtual void Update(float t);
    virtual void Refresh() {}
    // True for a screen that shows only looping decorations while nobody touches it: the game may then
    // keep its last picture instead of drawing new ones (see GameApplication::MayRest).
    virtual bool MayRest() const { return false; }
    // Called by the host just before it deletes a window that cleared `alive`.
    virtual void OnClosed() {}
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(int x, int y) { (void)x, (void)y; }
    virtual void MouseDown(int x, int y) { (void)x, (void)y; }
    virtual void Wheel(int delta) { (void)delta; }
    // The character a key press produced.
    virtual void Character(int code) { (void)code; }
    // A pressed key (key symbol number).
    virtual void KeyDown(int key) { (void)key; }
    // Index of the first button whose rectangle holds the point (bounds included, hidden ones too); -1.
    virtual int HitIndex(int x, int y);
    // The command under the point: the name of the first visible button there; empty if none. A pure
    // query: the flow plays the click's sound and acts when it takes the command.
    virtual WString CommandAt(int x, int y);
    // The sound a click on the command plays (null: none).
    virtual const char16_t* CommandSound(const WString& command) const {
        (void)command;
        return u"simple";
    }
    // The window acts on its own commands (scrolling, its next page) before the flow sees them: true when
    // it took the command, which then goes no further.
    virtual bool OwnCommand(const WString& command) {
        (void)command;
        return false;
    }

    // The centre of the first visible, clickable button whose command is one of `commands`: where a click
    // presses it. False when there is none.
    virtual bool FindCommandPoint(const std::vector<WString>& commands, float& x, float& y);

    // Builds images, buttons and text fields from a layout by the generic naming rules. False (logged) when
    // the layout is missing: the window is then empty.
    bool LoadLayout(const WString& path);
    // The same from a layout that is already open (windows that take more entries from it).
    void BuildFromLayout(layer::ImageContainer& layout);
    void SetText(const WString& name, const WString& value);
    // The window's default font.
    void SetFont(const char16_t* name);
    const WString* GetText(const WString& name) const;
    void SetImageVisible(const WString& name, bool visible);
    VardButtonFrame* FindButton(const WString& name);
    VardFrameEntry* FindImage(const WString& name);
    const VardFrameEntry* FindTextFrame(const WString& name) const;

    int drawLayer = 0;  // 1: drawn in the host's later pass
    float time = 0;
    int originX = 0, originY = 0;
    float scale = 1.0f;
    int mouseX = 0, mouseY = 0;
    int alive = 1;  // 0 asks the host to delete the window

protected:
    // The renderer pictures and fonts are made with; null when nothing is drawn.
    render::Render* Renderer() const;

    GameHost* const mHost;

    // Root-level entries become images (sorted by layer order); entries directly inside "text" become text
    // fields, keyed by their base name or, with `textsByFullPath`, by the whole path.
    void BuildImagesAndTexts(layer::ImageContainer& layout, bool textsByFullPath);
    // Every layer under "button", at any depth, named by its base name.
    void BuildButtons(layer::ImageContainer& layout);
    void DrawImages(render::Graphics& graphics);
    void DrawButtons(render::Graphics& graphics);
    void DrawTexts(render::Graphics& graphics);
    // The centre of the host's view rectangle: what `scale` scales about.
    void ViewCentre(float& cx, float& cy) const;
    // The name of the first visible button under the point, without a sound; empty if none.
    WString ButtonNameAt(int x, int y) const;

    std::vector<std::unique_ptr<VardButtonFrame>> buttons;
    std::map<WString, std::unique_ptr<VardFrameEntry>> texts;
    std::vector<std::unique_ptr<VardFrameEntry>> images;
    struct TextValue {
        WString name;
        WString value;
        float fit = 0;  // the scale that fits the value into its field; 0 until measured
    };
    std::vector<TextValue> textValues;
    FontHandle font;
    FontHandle largeFont;  // for the texts named in largeTexts
    std::vector<WString> largeTexts{u"caption", u"levelResult"};
};
