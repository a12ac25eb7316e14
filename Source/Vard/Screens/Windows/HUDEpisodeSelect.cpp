#include "Vard/Screens/Windows/HUDEpisodeSelect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/TextFormat.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"

// ---- the carousel
// ------------------------------------------------------------------------------------------

void EpisodeCarousel::BeginDrag(float x) {
    motion = kDragging;
    dragTime = 0;
    dragStartX = x;
    if (dragStarted)
        dragStarted();
}

void EpisodeCarousel::DragTo(float x) {
    shift += dragStartX - x;
    dragStartX = x;
    const float limit = static_cast<float>(std::max(pages - 1, 0)) * kPageWidth;
    shift = std::clamp(shift, -limit, limit);
    if (current <= 0)
        shift = std::max(shift, 0.0f);
    if (current >= pages - 1)
        shift = std::min(shift, 0.0f);
}

void EpisodeCarousel::Stop() {
    shift = 0;
    motion = kIdle;
    if (motionStopped)
        motionStopped();
}

void EpisodeCarousel::Release() {
    if (shift == 0) {
        Stop();
        return;
    }
    motion = shift > 0 ? kGlidingBack : kGlidingForward;
    int step = 0;
    if (shift > kTurnShift)
        step = 1;
    else if (shift < -kTurnShift)
        step = -1;
    else if (dragTime < kFlickTime)
        step = shift < 0 ? -1 : 1;
    const int target = current + step;
    if (step == 0 || target < 0 || target >= pages)
        return;  // the row glides back to the page it left
    current = target;
    if (step > 0) {
        shift -= kPageWidth;
        motion = kGlidingForward;
    } else {
        shift += kPageWidth;
        motion = kGlidingBack;
    }
    if (pageChanged)
        pageChanged(current);
}

void EpisodeCarousel::Update(float t) {
    if (motion == kDragging) {
        dragTime += t;
    } else if (motion == kGlidingBack) {
        shift -= kGlideSpeed * t;
        if (shift <= 0)
            Stop();
    } else if (motion == kGlidingForward) {
        shift += kGlideSpeed * t;
        if (shift >= 0)
            Stop();
    }
}

bool EpisodeCarousel::Previous() {
    if (current <= 0 || shift != 0 || motion == kGlidingBack || motion == kGlidingForward)
        return false;
    current -= 1;
    shift += kPageWidth;
    motion = kGlidingBack;
    if (dragStarted)
        dragStarted();
    if (pageChanged)
        pageChanged(current);
    return true;
}

bool EpisodeCarousel::Next() {
    if (current >= pages - 1 || shift != 0 || motion == kGlidingBack || motion == kGlidingForward)
        return false;
    current += 1;
    shift -= kPageWidth;
    motion = kGlidingForward;
    if (dragStarted)
        dragStarted();
    if (pageChanged)
        pageChanged(current);
    return true;
}

float EpisodeCarousel::PageX(int page) const {
    return kPageWidth * static_cast<float>(page - current) + 512.0f - shift;
}

float EpisodeCarousel::PageScale(int page) const {
    const float d = std::fabs(512.0f - PageX(page));
    return d < 120.0f ? 1.0f - (d / 120.0f) * kShrink : 1.0f - kShrink;
}

// ---- the window
// --------------------------------------------------------------------------------------------

namespace {

// Where the pages are drawn and where a press may grab them.
constexpr float kPageY = 384.0f;
const math::Rect kPageClip{40, 0, 940, 768};
constexpr int kDragTop = 176, kDragBottom = 574;
constexpr int kPlateLeft = 323, kPlateRight = 701, kPlateTop = 201, kPlateBottom = 569;

}  // namespace

WString HUDEpisodeSelectIOS::Title(int episode, bool hardcore) {
    return LocalStrings::Instance().GetString((hardcore ? "episodeHardcore" : "episode") +
                                              std::to_string(episode));
}

HUDEpisodeSelectIOS::HUDEpisodeSelectIOS(ScreenServices& screens) : HUDWindow(&screens.Host()) {
    LocalStrings& strings = LocalStrings::Instance();
    mLarge = LoadScreenFont(Renderer(), screen_fonts::kLarge);
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(kLayout);
    if (layout) {
        BuildFromLayout(*layout);
        mLock = LoadScreenFrame(*layout, u"plates/lock", Renderer());
        mNew = LoadScreenFrame(*layout, u"plates/new", Renderer());
    }
    const Progression progress = screens.Progress();
    for (const std::string& line : progress.Ignored())
        TW_LOG_ERROR(u"Progress: %s\n", line);
    const EpisodeSetup& episodes = progress.Episodes();
    ProfileData& profile = screens.Profile();
    const int count = static_cast<int>(episodes.Entries().size());
    for (int e = 0; e < count; ++e) {
        Page page;
        if (layout)
            page.plate = LoadScreenFrame(*layout, u"plates/chapter_0" + base::FromUtf8(std::to_string(e + 1)),
                                         Renderer());
        const int normal = progress.LevelCount(e, 1);
        if (normal <= 0) {
            page.lock = mLock.get();
            page.text = strings.GetString("comingSoon");
        } else if (progress.EpisodeOpen(e)) {
            page.open = true;
            if (profile.EpisodeMarker(e, 1) < normal ||
                profile.EpisodeMarker(e, 3) < progress.LevelCount(e, 3))
                page.marker = mNew.get();
        } else {
            page.lock = mLock.get();
            page.text = base::Format(strings.GetString("unlockEpisodeText"), episodes.StarsNeeded(e));
        }
        mPages.push_back(std::move(page));
    }

    carousel.pages = count;
    carousel.current = std::clamp(profile.LastEpisode(), 0, std::max(count - 1, 0));
    if (profile.LastEpisode() != carousel.current)
        TW_LOG_ERROR(u"The profile's last episode %d does not exist; the carousel starts on %d\n",
                     profile.LastEpisode(), carousel.current);
    const bool hardcore = screens.Tab() == 3;
    carousel.pageChanged = [this, hardcore](int page) {
        SetText(u"levelName", Title(page, hardcore));
        LogPage(page);
    };
    carousel.dragStarted = [this] { fade = 1; };
    carousel.motionStopped = [this] { fade = 3; };

    SetText(u"levelName", Title(carousel.current, hardcore));
    SetText(u"caption", strings.GetString("episodes_caption"));
    SetText(u"stars", base::FromUtf8(std::to_string(progress.TotalStars()) + "/" +
                                     std::to_string(progress.StarsPossible())));
}

HUDEpisodeSelectIOS::~HUDEpisodeSelectIOS() = default;

void HUDEpisodeSelectIOS::DrawPage(render::Graphics& graphics, size_t index) {
    const Page& page = mPages[index];
    const int i = static_cast<int>(index);
    const float x = carousel.PageX(i);
    // Pages out of the window's reach are not drawn at all.
    if (x < -EpisodeCarousel::kPageWidth || x > 1024.0f + EpisodeCarousel::kPageWidth)
        return;
    const float s = carousel.PageScale(i);
    if (page.plate)
        page.plate->DrawCentred(graphics, x, kPageY, s);
    if (page.lock)
        page.lock->DrawCentred(graphics, x, kPageY, s);
    if (!page.text.empty())
        // A block a page wide on screen, below the lock.
        DrawTextCentred(graphics, mLarge.Get(), page.text, x, kPageY + 50.0f * s,
                        EpisodeCarousel::kPageWidth / 0.8f, 0.8f * s);
    if (page.marker) {
        const float mx = x + 0.4f * EpisodeCarousel::kPageWidth * s, my = kPageY - 180.0f * s;
        page.marker->DrawCentred(graphics, mx, my, s);
        DrawTextCentred(graphics, mLarge.Get(), LocalStrings::Instance().GetString("episodeSelectNew"), mx,
                        my, 270.0f, 0.5f * s);
    }
}

void HUDEpisodeSelectIOS::LogPage(int page) const {
    if (page < 0 || page >= static_cast<int>(mPages.size()))
        return;
    const Page& p = mPages[static_cast<size_t>(page)];
    TW_LOG(u"Episode select: page %d of %d, %s\n", page + 1, static_cast<int>(mPages.size()),
           p.open ? u"open" : u"locked");
}

void HUDEpisodeSelectIOS::Draw(render::Graphics& graphics) {
    if (!mShown) {
        mShown = true;
        TW_LOG(u"The episode select is on screen\n");
        LogPage(carousel.current);
    }
    DrawImages(graphics);
    graphics.SetScissor(kPageClip);
    // The side pages first, so that the middle one lies on top.
    std::vector<size_t> order(mPages.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return carousel.PageScale(static_cast<int>(a)) < carousel.PageScale(static_cast<int>(b));
    });
    for (size_t i : order)
        DrawPage(graphics, i);
    graphics.SetScissorOff();
    graphics.SetColor(1, 1, 1, 1);
    // The play button fades: drawn apart with its alpha.
    VardButtonFrame* play = FindButton(u"play");
    const bool playShown = play && play->visible;
    if (play)
        play->visible = false;
    DrawButtons(graphics);
    if (play) {
        play->visible = playShown;
        if (playShown) {
            graphics.SetColor(1, 1, 1, playAlpha);
            play->DrawCentred(graphics, play->CentreX() + static_cast<float>(originX),
                              play->CentreY() + static_cast<float>(originY), play->hoverScale * scale);
        }
    }
    graphics.SetColor(1, 1, 1, 1);
    DrawTexts(graphics);
}

void HUDEpisodeSelectIOS::Update(float t) {
    HUDWindow::Update(t);
    carousel.Update(t);
    if (VardButtonFrame* left = FindButton(u"arrow_left"))
        left->visible = carousel.current > 0;
    if (VardButtonFrame* right = FindButton(u"arrow_right"))
        right->visible = carousel.current < carousel.pages - 1;
    if (fade == 1)
        playAlpha = std::max(0.0f, playAlpha - 4.0f * t);
    else if (fade == 3)
        playAlpha = std::min(1.0f, playAlpha + 4.0f * t);
    else
        playAlpha = 1.0f;
    if (VardButtonFrame* play = FindButton(u"play"))
        play->visible = playAlpha > 0.0f;
}

void HUDEpisodeSelectIOS::MouseDown(int x, int y) {
    pressed = ButtonNameAt(x, y).empty();
}

void HUDEpisodeSelectIOS::MouseMove(int x, int y) {
    HUDWindow::MouseMove(x, y);
    if (!pressed)
        return;
    if (carousel.motion == EpisodeCarousel::kDragging)
        carousel.DragTo(static_cast<float>(x));
    else if (y >= kDragTop && y <= kDragBottom)
        carousel.BeginDrag(static_cast<float>(x));
}

void HUDEpisodeSelectIOS::MouseUp(int, int) {
    // A press during a glide that never dragged leaves the glide alone.
    if (pressed &&
        (carousel.motion == EpisodeCarousel::kDragging || carousel.motion == EpisodeCarousel::kIdle))
        carousel.Release();
    pressed = false;
}

void HUDEpisodeSelectIOS::KeyDown(int key) {
    if (key == input::kKeyLeft)
        carousel.Previous();
    else if (key == input::kKeyRight)
        carousel.Next();
}

int HUDEpisodeSelectIOS::HitIndex(int x, int y) {
    const int cur = carousel.current;
    const WString command = ButtonNameAt(x, y);
    // A press that has not moved the row is still a click.
    const bool idle = carousel.motion == EpisodeCarousel::kIdle ||
                      (carousel.motion == EpisodeCarousel::kDragging && carousel.shift == 0);
    const bool outside = x < kPlateLeft || x > kPlateRight || y < kPlateTop || y > kPlateBottom;
    if ((command != u"play" && outside) || !idle) {
        if (idle && command == u"arrow_left")
            carousel.Previous();
        else if (idle && command == u"arrow_right")
            carousel.Next();
        return -1;
    }
    if (cur < 0 || cur >= static_cast<int>(mPages.size()) || !mPages[static_cast<size_t>(cur)].open)
        return -1;
    return cur;
}
