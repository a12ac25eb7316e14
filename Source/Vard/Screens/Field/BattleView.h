#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Vard/Battle/VardEvents.h"
#include "Vard/Screens/Field/VardSprite.h"
#include "Vard/Screens/Field/VardSpriteCache.h"
#include "Vard/Screens/Kit/HUDWindow.h"

namespace render {
class Graphics;
class Image;
class Render;
}  // namespace render
class GameHost;
class VardMap;
class VardEnemy;
class VardTower;
class VardResources;
class VardSpriteSet;

// The battlefield on screen: draws the battle from its state and plays what its events ask for (particle
// effects, small animated pictures, floating texts). The battle itself draws nothing.
class BattleView {
public:
    // Seconds per frame of the small animated pictures.
    static constexpr float kPictureFps = 12.0f;

    // The host draws the battle (null: nothing is loaded or drawn).
    explicit BattleView(GameHost* host);
    ~BattleView();
    BattleView(const BattleView&) = delete;
    BattleView& operator=(const BattleView&) = delete;

    // Makes the battle's pictures with the host's renderer, once (nothing without a renderer).
    void Load(const VardResources& sets);
    // A level was loaded: every effect is dropped, the level layout's static part is drawn once into the
    // background picture and its dynamic frames are kept for the sorted list.
    void LevelLoaded(VardMap& map);
    // One frame: `f` real seconds, `a` battle seconds (f × speed).
    void Update(const VardMap& map, float f, float a);
    // The battlefield up to the HUD, in the battle's draw order. What the battle draws stays on the
    // battlefield: wider screens show nothing of it beside the field (spawning enemies, flyers, effects).
    void DrawUnderHud(render::Graphics& graphics, VardMap& map);
    // Over the HUD: the tower menu, then the one-shot effects (build and sell, impacts, blasts).
    void DrawOverHud(render::Graphics& graphics, const VardMap& map);
    // Every running effect stops emitting (the level ended).
    void StopEffects();

    // --- what the battle shows ---
    int PlayEffect(const WString& name, float x, float y, const EffectParams& params);
    void MoveEffect(int handle, float x, float y);
    void StretchEffect(int handle, float x0, float y0, float x1, float y1);
    void StopEffect(int handle);
    void ShowPicture(const WString& name, float x, float y, EnemyHandle follow);
    void PlayAnimation(const WString& spriteSet, float x, float y, float fps, float alpha);
    void FloatingText(int kind, const WString& text, float x, float y);

    // Clips what is drawn next to the battlefield (until the scissor is turned off).
    static void ClipToField(render::Graphics& graphics, const VardMap& map);

    // The tower menu entry under a battlefield point follows the pointer.
    void HoverMenu(const VardMap& map, float x, float y);
    // Where a tower's picture lies (its set's box standing on the base point); false without a set.
    static bool TowerPictureRect(const VardTower& tower, float& x, float& y, float& w, float& h);

    // The battle's dynamic list of this frame, sorted (for tests and the benchmark).
    const BattleDrawList& SortedList() const { return mList; }
    void BuildList(const VardMap& map);
    size_t EffectCount() const { return mKept.size() + mLoose.size(); }
    size_t PictureCount() const { return mPictures.size(); }
    const std::vector<std::unique_ptr<VardAnimatedSprite>>& Pictures() const { return mPictures; }
    size_t FloatingTextCount() const { return mTexts.size(); }
    const std::vector<VardFloatingText>& FloatingTexts() const { return mTexts; }
    bool HasBackground() const { return mBackground != nullptr; }
    VardSpriteCache& Sprites() { return *mSprites; }

    // Debug drawing, switched by the cheat keys: the level's routes and lanes, the towers' ranges and
    // targets, the enemies' bounds and states.
    bool debugRoutes = false;
    bool debugRanges = false;
    bool debugEnemies = false;

private:
    GameHost* mHost;
    struct Effect {
        std::unique_ptr<VardParticle> particle;
        bool realTime = false;  // build and sell effects run in real time
    };
    void DrawList(render::Graphics& graphics);
    void DrawEnemyExtras(render::Graphics& graphics, const VardMap& map);
    void DrawBullets(render::Graphics& graphics, const VardMap& map);
    void DrawHints(render::Graphics& graphics, const VardMap& map);
    void DrawTexts(render::Graphics& graphics);
    void DrawEffects(render::Graphics& graphics, std::vector<Effect*>& effects);
    void DrawMenu(render::Graphics& graphics, const VardMap& map);
    void DrawDebug(render::Graphics& graphics, VardMap& map);
    void AddEnemy(const VardEnemy& enemy, bool upperPass);
    const VardSpriteCache::Frame* EnemyFrame(const VardEnemy& enemy, bool& mirrored) const;
    const VardSpriteCache::Frame* TowerFrame(const VardTower& tower) const;
    const VardSpriteCache::Frame* Picture(const char16_t* name) { return mSprites->Picture(name); }
    void DrawPicture(render::Graphics& graphics, const VardSpriteCache::Frame* frame, float cx, float cy,
                     float scale = 1.0f);
    void ReportMissingEffect(const WString& name);

    std::unique_ptr<VardSpriteCache> mSprites;
    const VardResources* mSets = nullptr;
    std::unique_ptr<render::Image> mBackground;
    struct LayoutFrame {
        std::unique_ptr<render::Image> image;
        float x, y, key;
    };
    std::vector<LayoutFrame> mDynamicFrames;
    std::map<int, Effect> mKept;
    std::vector<Effect> mLoose;
    int mNextHandle = 1;
    std::vector<std::unique_ptr<VardAnimatedSprite>> mPictures;    // drawn after the list
    std::vector<std::unique_ptr<VardAnimatedSprite>> mAnimations;  // go into the sorted list
    std::unique_ptr<VardAnimatedSprite> mMarker;
    std::vector<VardFloatingText> mTexts;
    std::set<WString> mMissingEffects;
    BattleDrawList mList;
    BattleDrawList mUpper;
    int mHoveredKey = -1;
    unsigned mFrameCounter = 0;
    FontHandle mSmallFont;
    FontHandle mTextFont;
};
