#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"

namespace render {
class Image;
class Render;
}  // namespace render
class VardResources;
class VardSpriteSet;

using base::WString;

// The battle's pictures, made once with the renderer: every frame of the battle's sprite sets, the small
// animated pictures ("vard/mob_dot", ...), the spot pictures and the marks of "vard/ui". They are copied
// onto a few shared pages, so that the battlefield draws with few texture switches. A name that no layout
// holds is logged once and draws nothing.
class VardSpriteCache {
public:
    // A picture and where it goes: for set frames its place in the set's box, for animated pictures and
    // marks its offset from the point it marks (their boxes are centred on that point).
    struct Frame {
        const render::Image* image = nullptr;  // null: nothing to draw (the frame has no picture)
        float x = 0, y = 0, width = 0, height = 0;
    };

    // The small animated pictures of the battle, read at load.
    static const std::vector<WString>& AnimationNames();
    // The single pictures of the battle, read at load: "ui/..." from "vard/ui", "spots/..." from
    // "vard/spots", any other name is an image file of the data root.
    static const std::vector<WString>& PictureNames();
    // Side of the shared pages (smaller when the device cannot make textures that large).
    static constexpr int kPageSize = 4096;

    explicit VardSpriteCache(render::Render* renderer);
    ~VardSpriteCache();
    VardSpriteCache(const VardSpriteCache&) = delete;
    VardSpriteCache& operator=(const VardSpriteCache&) = delete;

    // Makes every picture of the sets (their layouts are opened again) and the animated pictures and marks,
    // then packs them. Without a renderer nothing is made, and every query answers nothing.
    void Load(const VardResources& sets);
    bool Loaded() const { return mLoaded; }

    // The frames of a set's group in the set's order; null when the set is null or has no such group.
    const std::vector<Frame>* Group(const VardSpriteSet* set, const std::string& group) const;
    // Frame `index` of a group, or null.
    const Frame* FrameOf(const VardSpriteSet* set, const std::string& group, int index) const;
    // The frames of an animated picture (a layout folder whose entries are its frames); null, logged once,
    // when there is no such layout.
    const std::vector<Frame>* Animation(const WString& name);
    // A single picture by name (see PictureNames); null, logged once, when it is missing.
    const Frame* Picture(const WString& name);

    // Shared pages made and the device textures that the cached pictures use.
    int PageCount() const { return static_cast<int>(mPages.size()); }
    int TextureCount() const;

    // Logs a missing name once; answers whether it was new.
    bool ReportMissing(const std::string& what);

private:
    void LoadSets(const VardResources& sets);
    std::vector<Frame> LoadAnimation(const WString& name);
    bool LoadPicture(const WString& name, Frame& out);
    // Copies every cached picture onto shared pages and points the frames at them.
    void Pack();

    render::Render* mRender;
    bool mLoaded = false;
    std::vector<std::shared_ptr<render::Image>> mImages;  // what the frames point at
    std::vector<std::shared_ptr<void>> mPages;
    std::map<const VardSpriteSet*, std::map<std::string, std::vector<Frame>>> mSets;
    std::map<WString, std::vector<Frame>> mAnimations;
    std::map<WString, Frame> mPictures;
    std::set<std::string> mReported;
};
