#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDWindow.h"

class ScreenServices;

// A row of pages swiped sideways, one in the middle: a drag moves the row, the release settles on a page,
// and the pages glide the rest of the way. The shift is how far the row stands left of the current page
// (positive: towards the next page).
class EpisodeCarousel {
public:
    static constexpr float kPageWidth = 320.0f;
    static constexpr float kShrink = 0.45f;
    static constexpr float kTurnShift = 80.0f;  // a quarter of a page turns it
    static constexpr float kFlickTime = 0.3f;   // a shorter drag turns it whatever its length
    static constexpr float kGlideSpeed = 800.0f;
    enum Motion : int { kIdle = 0, kDragging = 1, kGlidingBack = 2, kGlidingForward = 3 };

    int pages = 0;
    int current = 0;
    float dragStartX = 0;  // where the pointer was at the last drag step
    float dragTime = 0;
    float shift = 0;
    int motion = kIdle;
    std::function<void(int page)> pageChanged;
    std::function<void()> dragStarted;
    std::function<void()> motionStopped;

    void BeginDrag(float x);
    // The row follows the pointer, within the pages.
    void DragTo(float x);
    // The pointer lets go: settle on a page.
    void Release();
    void Update(float t);
    // The arrows: one page back or on, gliding there. False when there is no such page or the row moves.
    bool Previous();
    bool Next();

    // Where a page's centre stands and how large it is drawn.
    float PageX(int page) const;
    float PageScale(int page) const;

private:
    void Stop();
};

// The episode select: one chapter plate per episode on a carousel, its name below, the player's stars,
// and the play button that fades out while the carousel moves.
class HUDEpisodeSelectIOS : public HUDWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/episode_select";

    explicit HUDEpisodeSelectIOS(ScreenServices& screens);
    ~HUDEpisodeSelectIOS() override;
    bool MayRest() const override { return true; }

    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y) override;
    void MouseUp(int x, int y) override;
    // Left and Right turn the pages.
    void KeyDown(int key) override;
    // The open episode the point chooses, or -1; a press on an arrow turns the page instead.
    int HitIndex(int x, int y) override;

    // The page title: the episode's name, or its hardcore name in hardcore.
    static WString Title(int episode, bool hardcore);

    EpisodeCarousel carousel;
    int fade = 0;  // the play button: 0 shown, 1 fading out, 3 fading in
    bool pressed = false;
    float playAlpha = 1.0f;

private:
    struct Page {
        std::unique_ptr<VardFrameEntry> plate;
        const VardFrameEntry* lock = nullptr;
        const VardFrameEntry* marker = nullptr;
        WString text;
        bool open = false;
    };
    void DrawPage(render::Graphics& graphics, size_t index);

    // One log line for what a page shows (the player's view, for whoever reads the log).
    void LogPage(int page) const;

    bool mShown = false;
    std::vector<Page> mPages;
    std::unique_ptr<VardFrameEntry> mLock;
    std::unique_ptr<VardFrameEntry> mNew;
    FontHandle mLarge;
};
