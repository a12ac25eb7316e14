/*
 * Draws the battlefield and owns its short-lived visuals: a sprite cache and fonts, a background
 * baked per level, particle effects, one-shot pictures and animations, and floating texts. Load
 * must come first, since LevelLoaded stops early when the sprites are not loaded. LevelLoaded
 * clears every per-level list, renders the layout's static frames into one kept background and
 * holds the "dynamic/" frames for depth sorting. Each frame, Update advances and prunes the
 * visuals. DrawUnderHud then builds a list sorted by the bottom of each picture and draws it with
 * the other layers. DrawOverHud draws the tower menu and the one-shot effects above the HUD.
 */
#include "Vard/Screens/Field/BattleView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Shell/AttributedString.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/TMobShader.h"

namespace {

// Converts the radians from atan2 into the degrees used to rotate bullet pictures.
constexpr float kDegrees = 180.0f / 3.14159265f;
// The level layout's frames in this folder are drawn in the sorted list, keyed by their bottom edge; the
// rest of the layout is the static background.
constexpr char16_t kDynamicFolder[] = u"dynamic/";

// Keeps a frame index inside 0..n-1. For example, Clamp(7, 5) gives 4 and Clamp(-1, 5) gives 0; an
// n of 0 or 1 gives 0.
int Clamp(int i, int n) {
    return std::clamp(i, 0, std::max(0, n - 1));
}

// An enemy's picture is mirrored when it walks left; the frame's place in the box mirrors with it.
float FrameLeft(const VardSpriteCache::Frame& f, float boxWidth, bool mirrored) {
    // For a 64-wide box and a frame at x 10 that is 20 wide, the mirrored left edge is 64 - 10 -
    // 20 = 34.
    return mirrored ? boxWidth - f.x - f.width : f.x;
}

WString Number(int n) {
    return base::FromUtf8(std::to_string(n));
}

}  // namespace

BattleView::BattleView(GameHost* host)
    : mHost(host), mSprites(std::make_unique<VardSpriteCache>(host ? host->Renderer() : nullptr)) {}

BattleView::~BattleView() = default;

// mSets always takes the new resources, but the cache loads only once. The fonts are loaded only
// in the call in which the cache first succeeds.
void BattleView::Load(const VardResources& sets) {
    mSets = &sets;
    if (mSprites->Loaded())
        return;
    mSprites->Load(sets);
    if (mSprites->Loaded()) {
        mSmallFont = LoadScreenFont(mHost ? mHost->Renderer() : nullptr, screen_fonts::kSmall);
        mTextFont = LoadScreenFont(mHost ? mHost->Renderer() : nullptr, screen_fonts::kWindow);
        TW_LOG(u"battle pictures: %d textures after packing onto %d pages\n", mSprites->TextureCount(),
               mSprites->PageCount());
    }
}

void BattleView::LevelLoaded(VardMap& map) {
    // Every list and picture of the previous level is dropped here, including the marker and the
    // menu hover.
    mKept.clear();
    mLoose.clear();
    mPictures.clear();
    mAnimations.clear();
    mTexts.clear();
    mDynamicFrames.clear();
    mBackground.reset();
    mMarker.reset();
    mHoveredKey = -1;
    // The hint's size is set before the early return below, so the map gets it even when nothing
    // else can be built.
    if (const VardSpriteCache::Frame* hint = Picture(u"ui/wave_hint")) {
        map.EditHint().width = hint->width;
        map.EditHint().height = hint->height;
    }
    render::Render* renderer = mHost ? mHost->Renderer() : nullptr;
    if (!renderer || !mSprites->Loaded() || !map.Level().parsed)
        return;
    const WString& name = map.Level().layoutName;
    // A level without a layout is still built: the background is then only the clear colour.
    std::unique_ptr<layer::ImageContainer> layout = name.empty() ? nullptr : layer::OpenLayout(name);
    if (!layout)
        mSprites->ReportMissing(base::ToUtf8(name.empty() ? WString(u"(the level names no layout)") : name));
    std::unique_ptr<render::RenderTargetImage> background;
    // If the render target cannot be created, the dynamic frames are still collected, but the
    // static frames are dropped at the return below.
    if (renderer->CreateRenderTargetImage(1024, 768, background, true) != TW_OK)
        background.reset();
    std::vector<const render::ImageInfo*> entries;
    for (size_t i = 0; layout && i < layout->EntryCount(); ++i)
        entries.push_back(layout->EntryAt(i));
    // Layout entries are drawn in order of their index; entries with equal indices keep the order
    // the container gave them.
    std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->index < b->index; });
    std::vector<std::unique_ptr<render::Image>> statics;
    std::vector<const render::ImageInfo*> staticInfos;
    for (const render::ImageInfo* info : entries) {
        std::unique_ptr<render::Image> image;
        if (!info->hasImage || renderer->CreateImage(info->name, layout.get(), image) != TW_OK)
            continue;
        // A starts-with test on the name. Dynamic frames keep their top-left corner, and their
        // bottom edge (y + height) as the sort key.
        if (info->name.rfind(kDynamicFolder, 0) == 0) {
            mDynamicFrames.push_back(
                {std::move(image), info->rect.x, info->rect.y, info->rect.y + info->rect.height});
        } else {
            statics.push_back(std::move(image));
            staticInfos.push_back(info);
        }
    }
    if (!background)
        return;
    {
        // The braces limit this Graphics to the drawing onto the target; it no longer exists when
        // the target is copied below.
        render::Graphics g(*renderer, *background);
        g.Clear(render::kClearTarget, math::Point4{0.16f, 0.22f, 0.12f, 1.0f});
        g.SetBlendMode(render::kBlendAlpha);
        for (size_t i = 0; i < statics.size(); ++i)
            g.DrawImage(statics[i].get()).Translate(staticInfos[i]->rect.x, staticInfos[i]->rect.y);
    }
    // A render target comes back empty after the device was reset (a switch between window and full screen,
    // a minimised window): the battle keeps a copy of the picture instead.
    if (renderer->CopyTargetImage(*background, mBackground) != TW_OK) {
        TW_LOG_ERROR(
            u"the battlefield's background could not be kept: it is lost when the screen mode changes\n");
        // When the copy fails, the render target itself is kept, so the picture is still drawn
        // until a device reset empties it.
        mBackground = std::move(background);
    }
}

// ---- events ----------------------------------------------------------------------------------------------

void BattleView::ReportMissingEffect(const WString& name) {
    // insert returns true only the first time a name is seen, so each missing effect is logged
    // once.
    if (mMissingEffects.insert(name).second)
        TW_LOG_ERROR(u"battle effect '%s' is missing: it is not shown\n", name);
}

// Starts a particle: "t_line" is a beam and every other name is an ordinary particle. Returns a
// handle only for looping effects and beams. A missing effect and a one-shot effect both return
// -1, so callers cannot tell them apart by the result.
int BattleView::PlayEffect(const WString& name, float x, float y, const EffectParams& params) {
    const std::string utf8 = base::ToUtf8(name);
    Effect effect;
    if (name == u"t_line")
        effect.particle = VardBeamParticle::Start(utf8, x, y, params);
    else
        effect.particle = VardParticle::Start(utf8, x, y, params);
    if (!effect.particle) {
        ReportMissingEffect(name);
        return -1;
    }
    // Update advances this effect with its f argument instead of a.
    effect.realTime = name == u"build";
    if (!params.loop && name != u"t_line") {
        // One-shot effects nobody moves later: no handle.
        mLoose.push_back(std::move(effect));
        return -1;
    }
    // Handles count up from mNextHandle and are never reused within the view.
    const int handle = mNextHandle++;
    mKept[handle] = std::move(effect);
    return handle;
}

void BattleView::MoveEffect(int handle, float x, float y) {
    // An unknown handle, including -1, is ignored.
    auto it = mKept.find(handle);
    if (it != mKept.end())
        it->second.particle->MoveTo(x, y);
}

void BattleView::StretchEffect(int handle, float x0, float y0, float x1, float y1) {
    auto it = mKept.find(handle);
    if (it == mKept.end())
        return;
    // Only a beam stretches between the two points; any other effect just moves to the first
    // point.
    if (auto* beam = dynamic_cast<VardBeamParticle*>(it->second.particle.get()))
        beam->Stretch(x0, y0, x1, y1);
    else
        it->second.particle->MoveTo(x0, y0);
}

void BattleView::StopEffect(int handle) {
    auto it = mKept.find(handle);
    if (it == mKept.end())
        return;
    // It runs out among the one-shot effects; its handle is free.
    it->second.particle->Stop();
    // Once stopped, the effect is drawn by DrawOverHud with the loose effects, and Update erases
    // it once it is Finished. Later calls with this handle do nothing.
    mLoose.push_back(std::move(it->second));
    mKept.erase(it);
}

void BattleView::StopEffects() {
    // Stopped effects stay in their lists: loose ones leave when finished, and kept ones stay in
    // mKept until StopEffect.
    for (auto& [handle, effect] : mKept)
        effect.particle->Stop();
    for (auto& effect : mLoose)
        effect.particle->Stop();
}

void BattleView::ShowPicture(const WString& name, float x, float y, EnemyHandle follow) {
    const std::vector<VardSpriteCache::Frame>* frames = mSprites->Animation(name);
    // A name with no animation is ignored silently.
    if (!frames)
        return;
    // The marks of towers stay a little longer than the flash of a poisoned or healed enemy.
    const bool towerMark = name == u"vard/disabletower" || name == u"vard/tower_debuff";
    auto sprite = std::make_unique<VardAnimatedSprite>(frames, x, y, kPictureFps, 0.0f);
    // The picture lives for one pass of its frames, or two passes for the tower marks.
    sprite->lifetime = sprite->PassLength() * (towerMark ? 2.0f : 1.0f);
    // While the map can resolve this enemy handle, Update moves the picture onto the enemy.
    sprite->follow = follow;
    mPictures.push_back(std::move(sprite));
}

void BattleView::PlayAnimation(const WString& spriteSet, float x, float y, float fps, float alpha) {
    const VardSpriteSet* set = mSets ? mSets->Find(base::ToUtf8(spriteSet)) : nullptr;
    const std::vector<VardSpriteCache::Frame>* frames = mSprites->Group(set, "");
    if (!frames) {
        // A missing set is reported only once the sprites are loaded, so nothing is reported
        // before Load.
        if (mSprites->Loaded())
            mSprites->ReportMissing(base::ToUtf8(spriteSet));
        return;
    }
    // The set's frames share its box; the animation is centred on the point.
    auto sprite =
        std::make_unique<VardAnimatedSprite>(frames, x - set->boundsWidth / 2, y - set->boundsHeight / 2,
                                             fps > 0 ? fps : kPictureFps, 0.0f, alpha);
    sprite->lifetime = sprite->PassLength();
    mAnimations.push_back(std::move(sprite));
}

void BattleView::FloatingText(int kind, const WString& text, float x, float y) {
    VardFloatingText t;
    t.kind = kind;
    // Kind 2 ignores the given text and shows the localised "game_immune" string; DrawTexts also
    // colours this kind blue.
    t.text = kind == 2 ? LocalStrings::Instance().GetString("game_immune") : text;
    t.x = x;
    t.y = y;
    mTexts.push_back(std::move(t));
}

// ---- frame -------------------------------------------------------------------------------------------

void BattleView::Update(const VardMap& map, float f, float a) {
    ++mFrameCounter;
    // The selection marker is created the first time an enemy is selected and is advanced only
    // while one is selected.
    if (map.SelectedEnemy()) {
        if (!mMarker)
            if (const auto* frames = mSprites->Animation(u"vard/enemy_spot"))
                mMarker = std::make_unique<VardAnimatedSprite>(frames, 0.0f, 0.0f, kPictureFps, 1e30f);
        if (mMarker)
            mMarker->Update(f);
    }
    auto advance = [&](Effect& e) { e.particle->Update(e.realTime ? f : a); };
    for (auto& [handle, effect] : mKept)
        advance(effect);
    for (auto& effect : mLoose)
        advance(effect);
    // Only loose effects are erased when finished; kept effects stay until StopEffect moves them
    // out.
    std::erase_if(mLoose, [](const Effect& e) { return e.particle->Finished(); });
    for (auto* list : {&mPictures, &mAnimations}) {
        for (auto& sprite : *list) {
            // A sprite whose enemy can no longer be resolved stays where it was last moved.
            if (const VardEnemy* e = map.Resolve(sprite->follow))
                sprite->MoveTo(e->x, e->y);
            sprite->Update(a);
        }
        std::erase_if(*list, [](const auto& s) { return s->Finished(); });
    }
    for (auto& t : mTexts)
        t.Update(a);
    std::erase_if(mTexts, [](const VardFloatingText& t) { return t.Finished(); });
}

// ---- pictures of the battle -------------------------------------------------------------------------------

const VardSpriteCache::Frame* BattleView::EnemyFrame(const VardEnemy& e, bool& mirrored) const {
    const VardUnitDef& def = *e.def;
    // The caller receives the facing through mirrored, whatever frame is chosen.
    mirrored = e.facingLeft;
    const bool iceOrStone = def.ice || def.stone;
    const char* group = "walk";
    // Dying and fading enemies show the death frames, and so do held enemies unless their unit is
    // ice or stone; a group that is missing falls back to "walk".
    if (e.state == VardEnemy::kDying || e.state == VardEnemy::kFading ||
        (e.state == VardEnemy::kHeld && !iceOrStone))
        group = "death";
    else if (e.state == VardEnemy::kSpecial)
        group = "special";
    const std::vector<VardSpriteCache::Frame>* frames = mSprites->Group(def.sprites, group);
    if (!frames)
        frames = mSprites->Group(def.sprites, "walk");
    if (!frames)
        return nullptr;
    const int n = static_cast<int>(frames->size());
    // The index is the elapsed animation time in frames; the clamp below holds a finished death on
    // its last frame.
    int index = static_cast<int>(std::floor(e.animClock * def.fps));
    if (e.state == VardEnemy::kHeld && !iceOrStone) {
        // A held enemy struggles between the first frames of its fall; the flicker is the picture's own,
        // so it takes nothing from the battle's random numbers.
        index = 1 + static_cast<int>((mFrameCounter / 6 + static_cast<unsigned>(e.serial)) % 2);
    }
    return &(*frames)[static_cast<size_t>(Clamp(index, n))];
}

const VardSpriteCache::Frame* BattleView::TowerFrame(const VardTower& t) const {
    const VardUnitDef& def = t.Current();
    const float clock = t.animClock * def.fps;
    // Rotating towers store four frames per direction. For example, direction 3 while firing with
    // a clock of 2.5 gives 12 + 2 = 14, clamped to the group.
    if (def.rotating) {
        const std::vector<VardSpriteCache::Frame>* frames = mSprites->Group(def.sprites, "");
        if (!frames)
            return nullptr;
        const int n = static_cast<int>(frames->size());
        int index = 4 * t.dirIndex;
        if (t.state == VardTower::kFiring)
            index += static_cast<int>(std::floor(clock));
        return &(*frames)[static_cast<size_t>(Clamp(index, n))];
    }
    // Firing and lobbing towers play "blast", with lobbing one frame behind; without a blast group
    // they fall through to idle.
    if (t.state == VardTower::kFiring || t.state == VardTower::kLobbed) {
        if (const std::vector<VardSpriteCache::Frame>* blast = mSprites->Group(def.sprites, "blast")) {
            int index = static_cast<int>(std::floor(clock));
            if (t.state == VardTower::kLobbed)
                index -= 1;
            return &(*blast)[static_cast<size_t>(Clamp(index, static_cast<int>(blast->size())))];
        }
    }
    const std::vector<VardSpriteCache::Frame>* idle = mSprites->Group(def.sprites, "idle");
    if (!idle)
        idle = mSprites->Group(def.sprites, "");
    if (!idle)
        return nullptr;
    // The idle animation loops while the tower waits.
    const int n = static_cast<int>(idle->size());
    // A clock of 7.3 on a 4-frame idle shows frame 7 % 4 = 3.
    return &(*idle)[static_cast<size_t>(static_cast<int>(std::floor(clock)) % n)];
}

// Gives the top-left corner and size of the tower's box, placing the set's "base_point" on the
// tower position, or the box centre if the set has none. For example, a tower at (300, 200) with
// base_point (32, 56) and a 64 by 64 box starts at (268, 144). Returns false when there is no set
// or its width is not positive.
bool BattleView::TowerPictureRect(const VardTower& tower, float& x, float& y, float& w, float& h) {
    const VardSpriteSet* set = tower.Current().sprites;
    if (!set || set->boundsWidth <= 0.0f)
        return false;
    const VardSpriteFrame* base = set->First("base_point");
    x = tower.x - (base ? base->x : set->boundsWidth / 2);
    y = tower.y - (base ? base->y : set->boundsHeight / 2);
    w = set->boundsWidth;
    h = set->boundsHeight;
    return true;
}

void BattleView::AddEnemy(const VardEnemy& e, bool upperPass) {
    const VardSpriteSet* set = e.def->sprites;
    bool mirrored = false;
    const VardSpriteCache::Frame* frame = set ? EnemyFrame(e, mirrored) : nullptr;
    if (!frame || !frame->image)
        return;
    BattlePicture p;
    // Enemies sort by their y, among towers keyed the same way and layout frames keyed by their
    // bottom edge.
    p.key = e.y;
    p.image = frame->image;
    p.mirrored = mirrored;
    p.x = e.x - set->boundsWidth / 2 + FrameLeft(*frame, set->boundsWidth, mirrored) + e.driftX;
    p.y = e.y - set->boundsHeight / 2 + frame->y + e.driftY;
    p.alpha = e.alpha * e.fadeAlpha;
    // Setting enemy is what makes DrawList tint this picture with the mob shader.
    p.enemy = e.def;
    (upperPass ? mUpper : mList).push_back(p);
}

void BattleView::BuildList(const VardMap& map) {
    mList.clear();
    mUpper.clear();
    for (const LayoutFrame& f : mDynamicFrames) {
        BattlePicture p;
        p.key = f.key;
        p.image = f.image.get();
        p.x = f.x;
        p.y = f.y;
        mList.push_back(p);
    }
    // Build spots get key -1, so after sorting they come before every picture with a key of 0 or
    // more.
    for (const BuildSpot& spot : map.Level().spots) {
        const VardSpriteCache::Frame* frame = mSprites->Picture(spot.picture);
        if (!frame || !frame->image)
            continue;
        BattlePicture p;
        p.key = -1.0f;
        p.image = frame->image;
        p.x = spot.x - frame->width / 2;
        p.y = spot.y - frame->height / 2;
        mList.push_back(p);
    }
    for (const auto& t : map.Towers()) {
        const VardSpriteCache::Frame* frame = TowerFrame(*t);
        float x, y, w, h;
        if (!frame || !frame->image || !TowerPictureRect(*t, x, y, w, h))
            continue;
        BattlePicture p;
        p.key = t->y;
        p.image = frame->image;
        p.x = x + frame->x;
        p.y = y + frame->y;
        mList.push_back(p);
    }
    for (const auto& e : map.Enemies()) {
        if (!e->alive)
            continue;
        AddEnemy(*e, false);
        // Ground enemies on the upper layer also get a second copy in mUpper, which is drawn again
        // over the whole list.
        if (e->upper != 0 && !e->def->air)
            AddEnemy(*e, true);
    }
    for (const auto& a : mAnimations)
        a->AddToList(mList);
    // The stable sort keeps insertion order among equal keys, so pictures at the same depth keep
    // the order they were added in.
    std::stable_sort(mList.begin(), mList.end(),
                     [](const BattlePicture& a, const BattlePicture& b) { return a.key < b.key; });
    // The boost icons of the spots lie on the ground: they go to the front of the list.
    BattleDrawList icons;
    for (const BuildSpot& spot : map.Level().spots)
        for (const SpotIcon& icon : spot.icons) {
            const VardSpriteCache::Frame* frame = mSprites->Picture(icon.picture);
            if (!frame || !frame->image)
                continue;
            BattlePicture p;
            p.key = -1.0f;
            p.image = frame->image;
            p.x = static_cast<float>(icon.x) - frame->width / 2;
            p.y = static_cast<float>(icon.y) - frame->height / 2;
            icons.push_back(p);
        }
    // The icons are inserted after sorting, so they are drawn before everything, spots included.
    mList.insert(mList.begin(), icons.begin(), icons.end());
}

void BattleView::DrawList(render::Graphics& graphics) {
    TMobShader* mob = mHost ? mHost->MobShader() : nullptr;
    bool mobOn = false;
    // The mob shader is switched on only when an enemy picture follows a non-enemy one, and off
    // again at the next non-enemy picture, so a run of enemies shares one switch.
    for (const BattlePicture& p : mList) {
        if (p.enemy && mob) {
            if (!mobOn) {
                graphics.SetShader(mob);
                mobOn = true;
            }
            const uint32_t c = p.enemy->fillColor;
            // fillColor is packed as alpha, red, green, blue from the high byte down; 0x80FF0000
            // gives red 1, green 0, blue 0 and alpha 128/255, about 0.5.
            mob->SetColor2(
                static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f);
        } else if (mobOn) {
            graphics.SetShader(nullptr);
            mobOn = false;
        }
        graphics.SetColor(1, 1, 1, p.alpha);
        auto request = graphics.DrawImage(p.image);
        request->flipH = p.mirrored;
        request.Translate(p.x, p.y);
    }
    // The shader and the colour are reset so that later drawing is not tinted.
    if (mobOn)
        graphics.SetShader(nullptr);
    graphics.SetColor(1, 1, 1, 1);
}

void BattleView::DrawPicture(render::Graphics& graphics, const VardSpriteCache::Frame* frame, float cx,
                             float cy, float scale) {
    if (!frame || !frame->image)
        return;
    auto request = graphics.DrawImage(frame->image);
    request->hAlign = render::kAlignCenter;
    request->vAlign = render::kAlignCenter;
    // With the image aligned on its centre, scaling before the move keeps the picture centred on
    // (cx, cy).
    if (scale != 1.0f)
        request.Scale(scale, scale).Translate(cx, cy);
    else
        request.Translate(cx, cy);
}

void BattleView::DrawEnemyExtras(render::Graphics& graphics, const VardMap& map) {
    // Health of the enemies hit lately, over their heads.
    const VardSpriteCache::Frame* back = Picture(u"ui/health_back");
    const VardSpriteCache::Frame* fill = Picture(u"ui/health_fill");
    if (!back || !fill || !back->image || !fill->image)
        return;
    graphics.SetColor(1, 1, 1, 1);
    for (const auto& e : map.Enemies()) {
        // Only living enemies that are not dying, were hit lately (hitTimer above zero) and have a
        // positive full health get a bar; the last test keeps the division below away from zero.
        if (!e->alive || e->Dying() || e->hitTimer <= 0.0f || e->FullHealth() <= 0.0f)
            continue;
        const float h = e->def->sprites ? e->def->sprites->boundsHeight : 48.0f;
        // The bar sits 2 pixels above the top of the enemy's box, or of a 48-pixel box when the
        // enemy has no sprites.
        const float top = e->y - h / 2 - back->height - 2;
        graphics.DrawImage(back->image).Translate(e->x - back->width / 2, top);
        // An enemy at 30 of 120 health shows the fill scaled to 0.25 of its width, centred within
        // the back.
        const float share = std::clamp(e->health / e->FullHealth(), 0.0f, 1.0f);
        if (share > 0.0f)
            graphics.DrawImage(fill->image)
                .Scale(share, 1.0f)
                .Translate(e->x - back->width / 2 + (back->width - fill->width) / 2,
                           top + (back->height - fill->height) / 2);
    }
}

void BattleView::DrawBullets(render::Graphics& graphics, const VardMap& map) {
    graphics.SetColor(1, 1, 1, 1);
    for (const auto& b : map.Bullets()) {
        // Spells and bullets without ammo are not drawn here.
        if (!b->alive || !b->ammo || dynamic_cast<const VardSpell*>(b.get()))
            continue;
        const VardUnitDef& ammo = *b->ammo;
        const float angle = std::atan2(b->dirY, b->dirX) * kDegrees;
        // An ammo fps of 0 falls back to kPictureFps; the modulo below loops the group.
        const int tick = static_cast<int>(std::floor(b->animClock * (ammo.fps > 0 ? ammo.fps : kPictureFps)));
        for (const char* group : {"fire", "shot"}) {
            const std::vector<VardSpriteCache::Frame>* frames = mSprites->Group(ammo.sprites, group);
            if (!frames)
                continue;
            const VardSpriteCache::Frame& f =
                (*frames)[static_cast<size_t>(tick % static_cast<int>(frames->size()))];
            if (!f.image)
                continue;
            auto request = graphics.DrawImage(f.image);
            request->hAlign = render::kAlignCenter;
            request->vAlign = render::kAlignCenter;
            // Both groups are drawn when present, but only the "shot" frame is turned toward the
            // bullet's direction.
            if (group[0] == 's')
                request.Rotate(angle).Translate(b->x, b->y);
            else
                request.Translate(b->x, b->y);
        }
    }
}

void BattleView::DrawHints(render::Graphics& graphics, const VardMap& map) {
    if (!map.Hint().Shown())
        return;
    const VardSpriteCache::Frame* hint = Picture(u"ui/wave_hint");
    // The seconds left are truncated toward zero, so the last partial second shows the
    // "game_incoming" text instead of 0.
    const int left = static_cast<int>(map.Hint().nextWaveTime - map.Waves().timer);
    WString text;
    if (left != 0) {
        text = LocalStrings::Instance().GetString("game_nextwave");
        const size_t at = text.find(u"%d");
        // The number replaces the string's "%d", or is appended after a space when the string has
        // none.
        if (at != WString::npos)
            text.replace(at, 2, Number(left));
        else
            text += u" " + Number(left);
    } else {
        text = LocalStrings::Instance().GetString("game_incoming");
    }
    // The hint picture breathes between 0.94 and 1.06 of its size as the frame counter grows.
    const float pulse = 1.0f + 0.06f * std::sin(static_cast<float>(mFrameCounter) * 0.15f);
    // The text stays on the battlefield even when its hint sits at the field's edge.
    float textWidth = 0, textHeight = 0;
    if (render::BMFont* font = mSmallFont.Get())
        render::MeasureText(*font, text, render::TextSettings(), 2, 2, textWidth, textHeight);
    // Capping half at 512 keeps the clamp's range valid on the 1024-wide field. For example, a
    // 200-wide text gives half = 104, so a hint at cx 40 has its text centred at 104.
    const float half = std::min(textWidth * 0.5f + 4.0f, 512.0f);
    for (const IncomingHint::Frame& f : map.Hint().frames) {
        const float cx = f.x + map.Hint().width / 2, cy = f.y + map.Hint().height / 2;
        graphics.SetColor(1, 1, 1, 1);
        DrawPicture(graphics, hint, cx, cy, pulse);
        graphics.SetColor(1.0f, 0.92f, 0.7f, 1.0f);
        DrawTextCentred(graphics, mSmallFont.Get(), text, std::clamp(cx, half, 1024.0f - half),
                        f.y + map.Hint().height + 12, 0.0f);
    }
    graphics.SetColor(1, 1, 1, 1);
}

void BattleView::DrawTexts(render::Graphics& graphics) {
    for (const VardFloatingText& t : mTexts) {
        if (t.kind == 2)
            graphics.SetColor(0.7f, 0.9f, 1.0f, t.Alpha());
        else
            graphics.SetColor(1.0f, 0.86f, 0.3f, t.Alpha());
        DrawTextCentred(graphics, mSmallFont.Get(), t.text, t.x, t.y - t.Rise(), 0.0f);
    }
    graphics.SetColor(1, 1, 1, 1);
}

void BattleView::DrawEffects(render::Graphics& graphics, std::vector<Effect*>& effects) {
    // All the alpha-blended particles first, then all the additive ones: their draws merge.
    for (int blend : {1, 2})
        for (Effect* e : effects)
            e->particle->Draw(graphics, blend);
    graphics.SetBlendMode(render::kBlendAlpha);
}

void BattleView::ClipToField(render::Graphics& graphics, const VardMap& map) {
    // The scissor is the field's rectangle after the map's view offset and scale.
    graphics.SetScissor(math::Rect{map.ViewOffsetX(), map.ViewOffsetY(),
                                   VardMap::kFieldWidth * map.ViewScale(),
                                   VardMap::kFieldHeight * map.ViewScale()});
}

void BattleView::DrawUnderHud(render::Graphics& graphics, VardMap& map) {
    ClipToField(graphics, map);
    graphics.SetColor(1, 1, 1, 1);
    graphics.SetShaderMode(1);
    if (mBackground)
        graphics.DrawImage(mBackground.get());
    // Flyers' shadows lie on the ground, under everything that stands.
    for (const auto& e : map.Enemies()) {
        if (!e->alive || e->shadow.empty())
            continue;
        const VardSpriteCache::Frame* shadow = mSprites->Picture(e->shadow);
        const float h = e->def->sprites ? e->def->sprites->boundsHeight : 48.0f;
        graphics.SetColor(1, 1, 1, e->alpha * e->fadeAlpha);
        // Shadows are drawn 0.45 of the box height below the enemy's position, faded like the
        // enemy.
        DrawPicture(graphics, shadow, e->x, e->y + h * 0.45f);
    }
    BuildList(map);
    DrawList(graphics);
    // Enemies on the upper layer (bridges) pass over what the list drew.
    std::swap(mList, mUpper);
    DrawList(graphics);
    std::swap(mList, mUpper);
    DrawEnemyExtras(graphics, map);
    DrawBullets(graphics, map);
    DrawHints(graphics, map);
    if (const VardEnemy* selected = map.SelectedEnemy(); selected && mMarker) {
        // The marker is placed 6 pixels above the bottom of the selected enemy's box.
        mMarker->MoveTo(
            selected->x,
            selected->y + (selected->def->sprites ? selected->def->sprites->boundsHeight / 2 - 6 : 0.0f));
        mMarker->Draw(graphics);
    }
    DrawTexts(graphics);
    for (auto& p : mPictures)
        p->Draw(graphics);
    graphics.SetColor(1, 1, 1, 1);
    // Only the kept effects are drawn under the HUD; loose ones wait for DrawOverHud.
    std::vector<Effect*> kept;
    for (auto& [handle, effect] : mKept)
        kept.push_back(&effect);
    DrawEffects(graphics, kept);
    DrawDebug(graphics, map);
    graphics.SetScissorOff();
}

void BattleView::DrawOverHud(render::Graphics& graphics, const VardMap& map) {
    ClipToField(graphics, map);
    DrawMenu(graphics, map);
    std::vector<Effect*> loose;
    for (auto& effect : mLoose)
        loose.push_back(&effect);
    DrawEffects(graphics, loose);
    graphics.SetScissorOff();
    graphics.SetColor(1, 1, 1, 1);
}

// ---- the tower menu ---------------------------------------------------------------------------------------

void BattleView::HoverMenu(const VardMap& map, float x, float y) {
    // The first entry within 32 pixels of the point wins, not the nearest one; -1 means no entry
    // is hovered.
    mHoveredKey = -1;
    if (!map.Menu())
        return;
    for (const auto& e : map.Menu()->entries)
        if (std::hypot(e.x - x, e.y - y) <= 32.0f) {
            mHoveredKey = e.key;
            return;
        }
}

void BattleView::DrawMenu(render::Graphics& graphics, const VardMap& map) {
    if (!map.Menu())
        return;
    const VardTowerMenu& menu = *map.Menu();
    // At openness k the entries slide out from the centre. With the centre at 400, an entry at 480
    // and k 0.5, the entry is drawn at 440. Nothing is drawn at 0.
    const float k = std::clamp(menu.openness, 0.0f, 1.0f);
    if (k <= 0.0f)
        return;
    // An index outside the level's spots leaves spot null; the spot's radius multiplier then
    // defaults to 1, and a multiplier of 0 also counts as 1.
    const BuildSpot* spot = menu.spotIndex >= 0 && menu.spotIndex < static_cast<int>(map.Level().spots.size())
                                ? &map.Level().spots[static_cast<size_t>(menu.spotIndex)]
                                : nullptr;
    const float mult = spot && spot->radiusMult != 0.0f ? spot->radiusMult : 1.0f;
    // The range of the tower, and of the entry under the pointer.
    const VardSpriteCache::Frame* range = Picture(u"ui/range");
    auto drawRange = [&](float diameter, float alpha) {
        if (!range || range->width <= 0.0f || diameter <= 0.0f)
            return;
        graphics.SetColor(1, 1, 1, alpha * k);
        // The range picture is scaled so that its width equals the diameter times k.
        DrawPicture(graphics, range, menu.centerX, menu.centerY, diameter / range->width * k);
    };
    if (menu.tower)
        drawRange(menu.tower->Range() * 2.0f, 0.8f);
    const VardTowerMenu::Entry* hovered = mHoveredKey >= 0 ? menu.Find(mHoveredKey) : nullptr;
    // The hovered entry's upgraded range is drawn as well, except for selling (key 0) and for a
    // spot purchase.
    if (hovered && hovered->key != 0 && menu.kind != VardTowerMenu::kBuySpot)
        drawRange(hovered->upgraded.r * mult, 0.6f);

    const VardSpriteCache::Frame* disc = Picture(u"ui/menu_entry");
    const VardSpriteCache::Frame* coin = Picture(u"ui/context_money");
    const VardSpriteCache::Frame* gem = Picture(u"ui/context_gem");
    for (const VardTowerMenu::Entry& e : menu.entries) {
        const float x = menu.centerX + (e.x - menu.centerX) * k;
        const float y = menu.centerY + (e.y - menu.centerY) * k;
        int price = static_cast<int>(std::floor(e.price));
        int gems = 0;
        const VardSpriteCache::Frame* icon = nullptr;
        float iconFit = 52.0f;
        // Buying a spot costs gems from the spot, key 0 sells for the map's refund, a tier step
        // shows the upgrade icon, and any other entry shows the first frame of its upgraded
        // sprites.
        if (menu.kind == VardTowerMenu::kBuySpot) {
            icon = Picture(u"ui/buy_spot");
            gems = spot ? spot->costReal : 0;
        } else if (e.key == 0) {
            icon = Picture(u"ui/sell");
            price = menu.tower ? map.SellRefund(*menu.tower) : 0;
        } else if (menu.kind == VardTowerMenu::kTierStep) {
            icon = Picture(u"ui/upgrade");
        } else {
            // The row's own first picture is its menu icon.
            const std::vector<VardSpriteCache::Frame>* own = mSprites->Group(e.upgraded.sprites, "");
            icon = own ? &own->front() : Picture(u"ui/upgrade");
        }
        const bool sell = e.key == 0 && menu.kind != VardTowerMenu::kBuySpot;
        // Selling is always affordable. Anything else needs both the coins and the gems; what
        // cannot be afforded is drawn at half shade with a reddish price.
        const bool affordable = sell || (price <= map.Coins() && gems <= map.Score().gems);
        const float shade = affordable ? 1.0f : 0.5f;
        const float grow = e.key == mHoveredKey ? 1.1f : 1.0f;
        graphics.SetColor(shade, shade, shade, 1.0f);
        DrawPicture(graphics, disc, x, y, k * grow);
        if (icon && icon->width > 0.0f && icon->height > 0.0f) {
            // Icons are shrunk, never enlarged, to fit 52 pixels: a 104 by 80 icon is drawn at 0.5
            // of its size, times k and the hover growth.
            const float s = std::min(1.0f, iconFit / std::max(icon->width, icon->height)) * k * grow;
            DrawPicture(graphics, icon, x, y, s);
        }
        // Ability marks of the row above the entry.
        if (!sell && menu.kind != VardTowerMenu::kBuySpot) {
            // Up to three marks are spaced 24 pixels apart around the entry: three marks sit at x
            // - 24, x and x + 24.
            float ax = x - 12.0f * static_cast<float>(std::min<size_t>(3, e.upgraded.addons.size()) - 1);
            for (size_t i = 0; i < e.upgraded.addons.size() && i < 3; ++i, ax += 24.0f) {
                std::string tag = e.upgraded.addons[i];
                // Trailing carriage returns and spaces are cut from the tag before it becomes part
                // of a picture name.
                while (!tag.empty() && (tag.back() == '\r' || tag.back() == ' '))
                    tag.pop_back();
                DrawPicture(graphics, Picture((u"ui/addon/" + base::FromUtf8(tag)).c_str()), ax,
                            y - VardTowerMenu::kMarksAbove * k, 0.8f * k);
            }
        }
        // The price under it: coins, and gems for a spot that wants them.
        WString label;
        // The label is "$" and the price, plus "#" and the gems; the '$' and '#' characters are
        // given the coin and gem pictures.
        if (price > 0 || sell)
            label = u"$" + Number(price);
        if (gems > 0)
            label += (label.empty() ? u"#" : u" #") + Number(gems);
        if (!label.empty() && mSmallFont) {
            AttributedString line;
            line.SetFont(mSmallFont);
            line.SetIcon(u'$', coin ? coin->image : nullptr);
            line.SetIcon(u'#', gem ? gem->image : nullptr);
            line.SetText(label);
            render::Transform2D t;
            t.Scale(k, k);
            t.Translate(x, y + VardTowerMenu::kPriceBelow * k);
            if (affordable)
                graphics.SetColor(1, 1, 1, 1);
            else
                graphics.SetColor(1.0f, 0.55f, 0.5f, 1.0f);
            line.Draw(graphics, t);
        }
    }
    graphics.SetColor(1, 1, 1, 1);
}

// ---- debug drawing ----------------------------------------------------------------------------------------

void BattleView::DrawDebug(render::Graphics& graphics, VardMap& map) {
    // Collects one lane per distinct LaneOffset of the wave units' y, with lane 0 when there are
    // none. Each link is drawn as a straight line between its points, then as the sampled path of
    // every lane, in alternating colours.
    if (debugRoutes) {
        std::set<int> lanes;
        for (const auto& wave : map.Level().waves)
            for (const auto& unit : wave->units)
                lanes.insert(LaneOffset(unit->y));
        if (lanes.empty())
            lanes.insert(0);
        for (size_t link = 0; link < map.Level().links.size(); ++link) {
            const VardLink& l = map.Level().links[link];
            const VardPoint* a = map.FindPoint(l.sid);
            const VardPoint* b = map.FindPoint(l.eid);
            if (a && b) {
                graphics.SetColor(1, 1, 1, 0.5f);
                graphics.DrawLine(a->x, a->y, b->x, b->y);
            }
            int n = 0;
            for (int lane : lanes) {
                const std::vector<PathSample>* samples = map.Samples(static_cast<int>(link), lane);
                graphics.SetColor(n % 2 ? 0.3f : 1.0f, 0.9f, n % 2 ? 1.0f : 0.3f, 0.9f);
                ++n;
                for (size_t i = 0; samples && i + 1 < samples->size(); ++i)
                    graphics.DrawLine((*samples)[i].x, (*samples)[i].y, (*samples)[i + 1].x,
                                      (*samples)[i + 1].y);
            }
        }
        for (const VardPoint& p : map.Level().points) {
            // Spawn points are green, goal points red and other points yellow; a point that is
            // both is grey.
            graphics.SetColor(p.IsSpawn() ? 0.2f : 1.0f, p.IsGoal() ? 0.2f : 1.0f, 0.2f, 1.0f);
            graphics.DrawRect(p.x - 4, p.y - 4, 8, 8);
            DrawTextCentred(graphics, mSmallFont.Get(), Number(p.id), p.x, p.y - 14, 0.0f);
        }
    }
    auto circle = [&](float cx, float cy, float r) {
        constexpr int kSegments = 48;
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = static_cast<float>(i) / kSegments * 6.2831853f;
            const float a1 = static_cast<float>(i + 1) / kSegments * 6.2831853f;
            graphics.DrawLine(cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r,
                              cy + std::sin(a1) * r);
        }
    };
    if (debugRanges) {
        for (const auto& t : map.Towers()) {
            // Ranges are drawn as 48-segment circles, reddish when the tower is disabled and
            // yellowish when it is debuffed, with a red line to the current target.
            graphics.SetColor(t->disabled ? 1.0f : 0.3f, t->debuffed ? 0.5f : 1.0f, 0.3f, 0.8f);
            circle(t->x, t->y, t->Range());
            if (const VardEnemy* target = map.Resolve(t->target)) {
                graphics.SetColor(1.0f, 0.3f, 0.3f, 1.0f);
                graphics.DrawLine(t->x, t->y, target->x, target->y);
            }
            DrawTextCentred(graphics, mSmallFont.Get(), Number(t->state), t->x, t->y + 20, 0.0f);
        }
    }
    // Each enemy gets the outline of its box (or of a 48-pixel box), labelled with its state and
    // its health rounded up.
    if (debugEnemies) {
        for (const auto& e : map.Enemies()) {
            const float w = e->def->sprites ? e->def->sprites->boundsWidth : 48.0f;
            const float h = e->def->sprites ? e->def->sprites->boundsHeight : 48.0f;
            graphics.SetColor(1.0f, 0.4f, 1.0f, 0.9f);
            const float x0 = e->x - w / 2, y0 = e->y - h / 2;
            graphics.DrawLine(x0, y0, x0 + w, y0);
            graphics.DrawLine(x0 + w, y0, x0 + w, y0 + h);
            graphics.DrawLine(x0 + w, y0 + h, x0, y0 + h);
            graphics.DrawLine(x0, y0 + h, x0, y0);
            graphics.SetColor(1, 1, 1, 1);
            DrawTextCentred(graphics, mSmallFont.Get(),
                            Number(e->state) + u" " + Number(static_cast<int>(std::ceil(e->health))), e->x,
                            y0 - 10, 0.0f);
        }
    }
    graphics.SetColor(1, 1, 1, 1);
}
