/*
 * Shows one episode's levels as a grid of plates and lets the player pick one. The constructor
 * loads the layout pictures and fonts, sets up the hardcore buttons, gems and difficulty tabs,
 * then BuildPlates turns the progression for the current episode and mode into one Plate per
 * level, kColumns to a row. Update grows the hovered or key-marked plate and runs plate effects,
 * while Draw paints the window, title, marker and tabs, then every plate through DrawPlate. Mouse
 * moves set hover, arrow keys move focus, a tab click changes mMode and rebuilds the plates, and
 * FindCommandPoint gives the centre of the plate that "play" should press.
 */
#include "Vard/Screens/Windows/HUDLevelSelect.h"

#include <algorithm>
#include <string>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Input/Keys.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Screens/Windows/HUDEpisodeSelect.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// Distance between the top-left corners of neighbouring plates, across and down.
constexpr float kPlateStep = 125.0f;
// Top-left of level 0; level 9 with 7 columns sits in column 2, row 1, at x = 2*125+80 = 330, y =
// 125+220 = 345.
constexpr float kPlateLeft = 80.0f, kPlateTop = 220.0f;
// Plate size used when the plate picture did not load.
constexpr float kDefaultPlateSize = 110.0f;
// The "new" marker's text: a block 80 wide on screen, in the window font made smaller.
constexpr float kNewWidth = 80.0f, kNewScale = 0.5f;

// A point of a plate's drawing, moved as the plate grows about its centre.
float Scaled(float centre, float offset, float scale) {
    // The offset is in unscaled units from the centre; centre 200, offset -20, scale 1.1 gives
    // 178.
    return centre + offset * scale;
}

}  // namespace

HUDLevelSelect::HUDLevelSelect(ScreenServices& screens)
    : HUDWindow(&screens.Host()), mScreens(screens), mEpisode(screens.Episode()), mMode(screens.Tab()) {
    SoundTags::Instance().PlayMusicTrack(kMusic);
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(kLayout);
    // Without a layout the plate pictures, markers and stars stay null, no tabs are built and no
    // hardcore marker is made; DrawPlate skips every null picture.
    if (layout) {
        BuildFromLayout(*layout);
        // Order matches the kind index computed in BuildPlates: 0 locked, 1 playable but not won,
        // 2 won with fewer than three stars, 3 three stars or more.
        const char16_t* plates[] = {u"plate/locked", u"plate/incomplete", u"plate/complete", u"plate/super"};
        for (int i = 0; i < 4; ++i)
            mPlatePictures[i] = LoadScreenFrame(*layout, plates[i], Renderer());
        mNewMarker = LoadScreenFrame(*layout, u"plate/new", Renderer());
        mStarsPlate = LoadScreenFrame(*layout, u"stars_plate/plate", Renderer());
        mStar = LoadScreenFrame(*layout, u"stars_plate/star", Renderer());
    }
    mLarge = LoadScreenFont(Renderer(), screen_fonts::kLarge);

    // Mode 3 is hardcore; the tab bar only offers modes 0 to 2.
    const bool hardcore = mMode == 3;
    mTitle = HUDEpisodeSelectIOS::Title(mEpisode, hardcore);
    // `font` is the window's own font, so the hardcore title uses it instead of the large one.
    mTitleFont = hardcore ? font : mLarge;
    // If the layout has no "episode" text frame the title keeps its default position of 512, 80.
    if (const VardFrameEntry* frame = FindTextFrame(u"episode")) {
        mTitleX = frame->CentreX();
        mTitleY = frame->CentreY();
    }

    const Progression progress = screens.Progress();
    for (const std::string& line : progress.Ignored())
        TW_LOG_ERROR(u"Progress: %s\n", line);
    // Counted for hardcore whatever the current mode, because it decides whether the hardcore
    // buttons appear at all.
    const int hardcoreLevels = progress.LevelCount(mEpisode, 3);
    VardButtonFrame* locked = FindButton(u"locked_d");
    VardButtonFrame* unlocked = FindButton(u"unlocked_d");
    if (hardcore) {
        if (VardButtonFrame* upgrade = FindButton(u"upgrade"))
            upgrade->visible = false;
        // Already in hardcore: the way there is not offered again.
        for (VardButtonFrame* button : {locked, unlocked})
            if (button)
                button->visible = false;
    } else {
        const bool open = progress.HardcoreOpen(mEpisode);
        for (VardButtonFrame* button : {locked, unlocked}) {
            if (!button)
                continue;
            // With hardcore levels present exactly one button shows, "unlocked_d" when hardcore is
            // open and "locked_d" otherwise; with none, neither shows.
            button->visible = hardcoreLevels > 0 && (button == unlocked) == open;
            button->x = kHardcoreX;
            button->y = kHardcoreY;
        }
        // The marker appears only while the profile's seen count for hardcore is below the
        // hardcore level count, and only when the layout could supply the frame.
        if (hardcoreLevels > 0 && screens.Profile().EpisodeMarker(mEpisode, 3) < hardcoreLevels && layout) {
            mHardcoreNew = LoadScreenFrame(*layout, u"plate/new", Renderer());
            if (mHardcoreNew) {
                // Same offsets, 50 right and 20 up, that DrawPlate uses for a plate's marker.
                mHardcoreNew->x = kHardcoreX + 50.0f;
                mHardcoreNew->y = kHardcoreY - 20.0f;
            }
        }
        SetImageVisible(u"skulls", false);
    }
    // A negative wallet is shown as 0.
    SetText(u"gems", base::FromUtf8(std::to_string(std::max(0, screens.WalletGems()))));
    if (VardButtonFrame* buyFull = FindButton(u"buy_full"))
        buyFull->visible = false;
    if (!hardcore && layout) {
        // The current mode picks the selected tab.
        mTabs.Build(Renderer(), *layout, {"level_tab_0", "level_tab_1", "level_tab_2"}, mMode);
        mShowTabs = true;
    }
    // Must run before the marker update below: BuildPlates reads the old seen count to flag new
    // plates, and after the update the next opening shows none of them as new.
    BuildPlates();
    // The player has now seen every level of this episode in this kind of mode.
    const int count = progress.LevelCount(mEpisode, mMode);
    // Written only when it changes and only for an episode with levels in this mode.
    if (count > 0 && screens.Profile().EpisodeMarker(mEpisode, mMode) != count)
        screens.Profile().SetEpisodeMarker(mEpisode, mMode, count);
}

HUDLevelSelect::~HUDLevelSelect() = default;

void HUDLevelSelect::BuildPlates() {
    // Clearing focus matters because a rebuild for another mode can change how many plates there
    // are.
    mPlates.clear();
    focus = -1;
    // Read again on each call so a tab change uses the new mode's progress.
    const Progression progress = mScreens.Progress();
    const int count = progress.LevelCount(mEpisode, mMode);
    const int next = progress.NextLevel(mEpisode, mMode);
    const int seen = mScreens.Profile().EpisodeMarker(mEpisode, mMode);
    for (int a = 0; a < count; ++a) {
        Plate plate;
        plate.level = a;
        plate.episode = mEpisode;
        plate.stars = progress.Stars(mEpisode, a, mMode);
        plate.completed = plate.stars > 0;
        plate.playable = progress.LevelPlayable(mEpisode, a, mMode);
        // Example: 3 stars gives 3, 1 star gives 2, 0 stars and playable gives 1, 0 stars and
        // locked gives 0.
        const int kind = plate.completed ? (plate.stars >= 3 ? 3 : 2) : (plate.playable ? 1 : 0);
        plate.picture = mPlatePictures[kind].get();
        // Columns come from a % kColumns and rows from a / kColumns, truncated to whole pixels.
        plate.x = static_cast<int>(static_cast<float>(a % kColumns) * kPlateStep + kPlateLeft);
        plate.y = static_cast<int>(static_cast<float>(a / kColumns) * kPlateStep + kPlateTop);
        plate.width = static_cast<int>(plate.picture ? plate.picture->width : kDefaultPlateSize);
        plate.height = static_cast<int>(plate.picture ? plate.picture->height : kDefaultPlateSize);
        // A level already won is never "next", so once every level is won no plate glows.
        plate.next = a == next && !plate.completed;
        // `seen` is the marker as stored before the constructor updates it.
        plate.isNew = plate.playable && Progression::IsNew(a, seen);
        // The glow is centred on the unscaled plate and is not scaled with it.
        if (plate.next)
            plate.effect = ScreenEffect::Start("active_lvl", static_cast<float>(plate.x) + plate.width * 0.5f,
                                               static_cast<float>(plate.y) + plate.height * 0.5f, true);
        // Plate holds a unique_ptr effect, so it can only be moved into the vector.
        mPlates.push_back(std::move(plate));
    }
}

void HUDLevelSelect::DrawPlate(render::Graphics& graphics, const Plate& plate) {
    // Every part of the plate is placed as an offset from this centre, so the whole drawing grows
    // about it.
    const float cx = static_cast<float>(plate.x) + static_cast<float>(plate.width) * 0.5f;
    const float cy = static_cast<float>(plate.y) + static_cast<float>(plate.height) * 0.5f;
    const float s = plate.scale;
    const float left = -static_cast<float>(plate.width) * 0.5f,
                top = -static_cast<float>(plate.height) * 0.5f;
    if (plate.picture)
        plate.picture->DrawCentred(graphics, cx, cy, s);
    if (plate.effect)
        plate.effect->Draw(graphics);
    if (plate.completed && mStarsPlate) {
        // The stars plate hangs centred under the plate, overlapping its lower edge.
        const float spLeft = -mStarsPlate->width * 0.5f;
        // Offset of the stars plate's top from the centre: plate height 110 and stars plate height
        // 40 give -55+110-40+16 = 31, so it spans 31 to 71 against the plate's bottom at 55.
        const float spTop = top + static_cast<float>(plate.height) - mStarsPlate->height + 16.0f;
        // Horizontally the offset works out to 0, so the stars plate stays centred on the plate.
        mStarsPlate->DrawCentred(graphics, Scaled(cx, spLeft + mStarsPlate->width * 0.5f, s),
                                 Scaled(cy, spTop + mStarsPlate->height * 0.5f, s), s);
        // At most three stars are drawn, 27 apart, starting 4 in from the stars plate's left edge.
        for (int i = 0; mStar && i < std::min(plate.stars, 3); ++i) {
            const float sx = spLeft + 27.0f * static_cast<float>(i) + 4.0f + mStar->width * 0.5f;
            const float sy = spTop + 4.0f + mStar->height * 0.5f;
            mStar->DrawCentred(graphics, Scaled(cx, sx, s), Scaled(cy, sy, s), s);
        }
    }
    // The level number shows only on playable plates without three stars; the next level's number
    // is green and the colour goes back to white after.
    if (plate.playable && plate.stars < 3) {
        if (plate.next)
            graphics.SetColor(0, 1, 0, 1);
        // Levels are numbered from 1 on screen, nudged 3 up and left of the centre.
        DrawTextCentred(graphics, mLarge.Get(), base::FromUtf8(std::to_string(plate.level + 1)),
                        Scaled(cx, -3.0f, s), Scaled(cy, -3.0f, s), 170.0f, s);
        graphics.SetColor(1, 1, 1, 1);
    }
    // The marker's top-left sits 50 right of the plate's left edge and 20 above its top.
    if (plate.isNew && mNewMarker) {
        const float mx = left + 50.0f + mNewMarker->width * 0.5f,
                    my = top - 20.0f + mNewMarker->height * 0.5f;
        mNewMarker->DrawCentred(graphics, Scaled(cx, mx, s), Scaled(cy, my, s), s);
        // Width 80 / 0.5 = 160 in font units, which is 80 on screen at the halved scale.
        DrawTextCentred(graphics, font.Get(), LocalStrings::Instance().GetString("episodeSelectNew"),
                        Scaled(cx, mx, s), Scaled(cy, my, s), kNewWidth / kNewScale, kNewScale * s);
    }
}

void HUDLevelSelect::Draw(render::Graphics& graphics) {
    // Logged once, on the first draw, with the episode counted from 1.
    if (!mShown) {
        mShown = true;
        std::string stars;
        int playable = 0;
        for (const Plate& plate : mPlates) {
            // Stars of all plates joined by spaces, such as "3 1 0".
            stars += (stars.empty() ? "" : " ") + std::to_string(plate.stars);
            playable += plate.playable ? 1 : 0;
        }
        TW_LOG(u"The level select is on screen: episode %d, mode %d, stars %s, %d of %d playable\n",
               mEpisode + 1, mMode, stars, playable, static_cast<int>(mPlates.size()));
    }
    // The layout goes first, then title, hardcore marker, tabs and plates on top.
    HUDWindow::Draw(graphics);
    DrawTextCentred(graphics, mTitleFont.Get(), mTitle, mTitleX, mTitleY, 1024.0f);
    if (mHardcoreNew) {
        const float mx = mHardcoreNew->CentreX(), my = mHardcoreNew->CentreY();
        mHardcoreNew->DrawCentred(graphics, mx, my, 1.0f);
        DrawTextCentred(graphics, font.Get(), LocalStrings::Instance().GetString("episodeSelectNew"), mx, my,
                        kNewWidth / kNewScale, kNewScale);
    }
    if (mShowTabs)
        mTabs.Draw(graphics);
    for (const Plate& plate : mPlates)
        DrawPlate(graphics, plate);
    graphics.SetColor(1, 1, 1, 1);
}

void HUDLevelSelect::Update(float t) {
    HUDWindow::Update(t);
    for (size_t i = 0; i < mPlates.size(); ++i) {
        Plate& plate = mPlates[i];
        // Comparing focus with the index works because BuildPlates gives each plate its index as
        // its level.
        const bool grown = plate.hovered || static_cast<int>(i) == focus;
        // Grows at 0.5 per second up to 1.1, about 0.2 s, and shrinks at 1 per second back to 1.0,
        // about 0.1 s.
        plate.scale = grown ? std::min(1.1f, plate.scale + t * 0.5f) : std::max(1.0f, plate.scale - t);
        if (plate.effect)
            plate.effect->Update(t);
    }
    if (mShowTabs)
        mTabs.Update(t);
    // Checked once per window, on the first update in hardcore.
    if (mMode == 3 && !mHardcoreNoticeChecked) {
        mHardcoreNoticeChecked = true;
        ProfileData& profile = mScreens.Profile();
        // Profile event 0 records that the hardcore notice was shown, so each profile sees it
        // once; it is set before the message opens.
        if (!profile.Event(0)) {
            profile.SetEvent(0);
            LocalStrings& strings = LocalStrings::Instance();
            // The message returns to the current screen state when it closes.
            mScreens.OpenModalMessage(strings.GetString("HardcoreTitle"),
                                      strings.GetString("HardcoreDescMessage"), mScreens.State());
        }
    }
}

void HUDLevelSelect::MouseMove(int x, int y) {
    HUDWindow::MouseMove(x, y);
    for (Plate& plate : mPlates) {
        // Only playable plates can be hovered, and the border itself does not count.
        plate.hovered = plate.playable && x > plate.x && x < plate.x + plate.width && y > plate.y &&
                        y < plate.y + plate.height;
        if (plate.hovered)
            focus = -1;  // the pointer takes over from the keys
    }
    if (mShowTabs)
        mTabs.MouseMove(x, y);
}

void HUDLevelSelect::MouseDown(int x, int y) {
    // This handler only acts on the tabs.
    if (!mShowTabs)
        return;
    const int tab = mTabs.Hit(x, y);
    if (tab < 0)
        return;
    mTabs.Select(tab);
    // The tab index is used directly as the mode, 0 to 2.
    mMode = tab;
    mScreens.ChooseTab(tab);
    SoundTags::Instance().PlayTag(u"simple");
    // Rebuilding for the new mode also clears the key focus.
    BuildPlates();
}

void HUDLevelSelect::MoveFocus(int step) {
    // Finds the highest playable level; when no level is playable the keys do nothing.
    int last = -1;
    for (const Plate& plate : mPlates)
        if (plate.playable)
            last = plate.level;
    if (last < 0)
        return;
    int from = focus;
    // The first key press only places focus on the next level, or on level 0 when no plate is
    // next, without stepping.
    if (from < 0) {
        from = 0;
        for (const Plate& plate : mPlates)
            if (plate.next)
                from = plate.level;
        focus = from;  // the first key marks the next level
        return;
    }
    // Clamped to 0..last: with 7 columns, focus 3 and a step down of +7 gives 10, clamped to 8
    // when level 8 is the last playable one.
    focus = std::clamp(from + step, 0, last);
}

void HUDLevelSelect::KeyDown(int key) {
    // Up and down step a whole row of kColumns plates.
    if (key == input::kKeyLeft)
        MoveFocus(-1);
    else if (key == input::kKeyRight)
        MoveFocus(1);
    else if (key == input::kKeyUp)
        MoveFocus(-kColumns);
    else if (key == input::kKeyDown)
        MoveFocus(kColumns);
}

int HUDLevelSelect::HitIndex(int x, int y) {
    for (const Plate& plate : mPlates)
        if (x > plate.x && x < plate.x + plate.width && y > plate.y && y < plate.y + plate.height)
            return plate.level;
    return -1;
}

bool HUDLevelSelect::FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) {
    // The window's own command points take precedence over the plates.
    if (HUDWindow::FindCommandPoint(commands, x, y))
        return true;
    if (std::find(commands.begin(), commands.end(), u"play") == commands.end())
        return false;
    // The marked plate, or else the level to play next (the first one when every level is won).
    const Plate* chosen = nullptr;
    for (const Plate& plate : mPlates)
        if (focus >= 0 ? plate.level == focus : plate.next)
            chosen = &plate;
    // With no focus and no next level, that is every level won, the first plate is used.
    if (!chosen && focus < 0 && !mPlates.empty())
        chosen = &mPlates.front();
    // A locked plate has no command point.
    if (!chosen || !chosen->playable)
        return false;
    // The unscaled centre of the chosen plate.
    x = static_cast<float>(chosen->x) + static_cast<float>(chosen->width) * 0.5f;
    y = static_cast<float>(chosen->y) + static_cast<float>(chosen->height) * 0.5f;
    return true;
}
