/*
 * Builds the battle's render images once and keeps them in three tables: the frames of each sprite
 * set by set and group, the animated pictures as frame lists, and the single pictures by name.
 * Load fills all three tables, then Pack copies every image that fits onto a few shared pages and
 * repoints every frame at the copy. Every image made is owned by mImages, and frames hold only raw
 * pointers into it. After Load, Animation and Picture also load names that were not read at load;
 * those images are never packed. Names that fail are logged once through mReported.
 */
#include "Vard/Screens/Field/VardSpriteCache.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Vard/Battle/VardResources.h"

namespace {

// Padding goes before each picture and after it on its shelf, so neighbours stay kPadding apart
// and no picture touches the page's first row or column.
constexpr int kPadding = 2;  // transparent pixels between packed pictures

// Callers take a null result as a missing layout and either report the name or skip the set.
std::unique_ptr<layer::ImageContainer> OpenQuietly(const WString& path) {
    return layer::OpenLayout(path);
}

}  // namespace

const std::vector<WString>& VardSpriteCache::AnimationNames() {
    static const std::vector<WString> names = {u"vard/mob_dot",      u"vard/mob_heal",   u"vard/disabletower",
                                               u"vard/tower_debuff", u"vard/enemy_spot", u"vard/spell_cast",
                                               u"vard/fire"};
    return names;
}

const std::vector<WString>& VardSpriteCache::PictureNames() {
    // The lambda runs only on the first call. It adds the ten "ui/addon/..." tags to the 19 fixed
    // names, 29 names in all.
    static const std::vector<WString> names = [] {
        std::vector<WString> n = {u"ui/wave_hint",
                                  u"ui/radius_boost",
                                  u"ui/power_boost",
                                  u"ui/context_money",
                                  u"ui/context_gem",
                                  u"ui/menu_entry",
                                  u"ui/sell",
                                  u"ui/upgrade",
                                  u"ui/locked",
                                  u"ui/buy_spot",
                                  u"ui/range",
                                  u"ui/health_back",
                                  u"ui/health_fill",
                                  u"spots/s",
                                  u"spots/g",
                                  u"spots/p",
                                  u"vard/data/context/small_icons/income",
                                  u"vard/data/ui_parts/shadows/wywern_shadow",
                                  u"vard/data/ui_parts/shadows/dragon_shadow"};
        for (const char16_t* tag : {u"air", u"splash", u"poison", u"hold", u"stun", u"fire", u"teleport",
                                    u"gold", u"boost", u"reveal"})
            n.push_back(WString(u"ui/addon/") + tag);
        return n;
    }();
    return names;
}

VardSpriteCache::VardSpriteCache(render::Render* renderer) : mRender(renderer) {}

VardSpriteCache::~VardSpriteCache() = default;

bool VardSpriteCache::ReportMissing(const std::string& what) {
    // insert reports false for a name already seen, so each name is logged at most once for the
    // cache's lifetime. Picture also checks this set so that it does not try a failed name again.
    if (!mReported.insert(what).second)
        return false;
    TW_LOG_ERROR(u"battle picture '%s' is missing: it is not drawn\n", base::FromUtf8(what));
    return true;
}

void VardSpriteCache::Load(const VardResources& sets) {
    // Load runs at most once. Without a renderer mLoaded stays false, and Animation and Picture
    // then return null for good.
    if (!mRender || mLoaded)
        return;
    mLoaded = true;
    LoadSets(sets);
    for (const WString& name : AnimationNames())
        mAnimations[name] = LoadAnimation(name);
    for (const WString& name : PictureNames()) {
        Frame frame;
        // A failed picture is not stored. Its name is already in mReported, so Picture will not
        // retry it.
        if (LoadPicture(name, frame))
            mPictures[name] = frame;
    }
    // Pack has to come last because it repoints the frames of all three tables.
    Pack();
}

void VardSpriteCache::LoadSets(const VardResources& sets) {
    for (const WString& path : BattleLayoutPaths()) {
        // Every set that names this layout shares one opened container, which is opened only when
        // the first such set is met. If the open fails, the remaining sets of that layout are
        // skipped and Group returns null for them.
        std::unique_ptr<layer::ImageContainer> layout;
        for (const auto& [name, set] : sets.Sets()) {
            if (set.layout != path)
                continue;
            if (!layout && !(layout = OpenQuietly(path)))
                break;
            // The key is the set's address, so Group must be given the same VardSpriteSet object
            // that sets holds.
            auto& groups = mSets[&set];
            for (const auto& [group, frames] : set.groups) {
                std::vector<Frame>& out = groups[group];
                for (const VardSpriteFrame& f : frames) {
                    // For example, set "orc", group "run" and frame "1" give "orc/run/1". An empty
                    // group gives "orc/1".
                    const WString entry =
                        base::FromUtf8(name + "/" + (group.empty() ? "" : group + "/") + f.name);
                    // The frame is kept even when it gets no image. Its image then stays null and
                    // it draws nothing, but the indices still match the set's frame order.
                    Frame frame{nullptr, f.x, f.y, f.width, f.height};
                    std::unique_ptr<render::Image> image;
                    const render::ImageInfo* info = layout->FindEntry(entry);
                    if (info && info->hasImage && mRender->CreateImage(entry, layout.get(), image) == TW_OK) {
                        mImages.push_back(std::move(image));
                        frame.image = mImages.back().get();
                    }
                    out.push_back(frame);
                }
            }
        }
    }
}

std::vector<VardSpriteCache::Frame> VardSpriteCache::LoadAnimation(const WString& name) {
    std::vector<Frame> frames;
    std::unique_ptr<layer::ImageContainer> layout = OpenQuietly(name);
    // A layout that has no entries counts as missing, just like one that does not open.
    if (!layout || layout->EntryCount() == 0) {
        ReportMissing(base::ToUtf8(name));
        return frames;
    }
    for (size_t i = 0; i < layout->EntryCount(); ++i) {
        const render::ImageInfo* info = layout->EntryAt(i);
        Frame frame{nullptr, info->rect.x, info->rect.y, info->rect.width, info->rect.height};
        std::unique_ptr<render::Image> image;
        if (info->hasImage && mRender->CreateImage(info->name, layout.get(), image) == TW_OK) {
            mImages.push_back(std::move(image));
            frame.image = mImages.back().get();
        }
        frames.push_back(frame);
    }
    return frames;
}

bool VardSpriteCache::LoadPicture(const WString& name, Frame& out) {
    static const struct {
        const char16_t* prefix;
        const char16_t* layout;
    } kLayouts[] = {{u"ui/", u"vard/ui"}, {u"spots/", u"vard/spots"}};
    std::unique_ptr<layer::ImageContainer> layout;
    // The prefix test is rfind(prefix, 0) == 0. A name with neither prefix leaves layout null, and
    // that null is what CreateImage receives.
    for (const auto& l : kLayouts)
        if (name.rfind(l.prefix, 0) == 0)
            layout = OpenQuietly(l.layout);
    std::unique_ptr<render::Image> image;
    // A TW_OK that comes with no image is also treated as a failure.
    if (mRender->CreateImage(name, layout.get(), image) != TW_OK || !image) {
        ReportMissing(base::ToUtf8(name));
        return false;
    }
    // The picture's box starts at the origin and has the image's own size.
    out = Frame{image.get(), 0, 0, static_cast<float>(image->Width()), static_cast<float>(image->Height())};
    mImages.push_back(std::move(image));
    return true;
}

const std::vector<VardSpriteCache::Frame>* VardSpriteCache::Group(const VardSpriteSet* set,
                                                                  const std::string& group) const {
    auto s = mSets.find(set);
    if (s == mSets.end())
        return nullptr;
    auto g = s->second.find(group);
    // An empty group also answers null, so a caller may use front() without checking.
    return g == s->second.end() || g->second.empty() ? nullptr : &g->second;
}

const VardSpriteCache::Frame* VardSpriteCache::FrameOf(const VardSpriteSet* set, const std::string& group,
                                                       int index) const {
    const std::vector<Frame>* frames = Group(set, group);
    // A negative index or one past the end answers null.
    if (!frames || index < 0 || index >= static_cast<int>(frames->size()))
        return nullptr;
    return &(*frames)[static_cast<size_t>(index)];
}

const std::vector<VardSpriteCache::Frame>* VardSpriteCache::Animation(const WString& name) {
    if (!mLoaded)
        return nullptr;
    auto it = mAnimations.find(name);
    if (it == mAnimations.end())
        it = mAnimations.emplace(name, LoadAnimation(name)).first;
    return it->second.empty() ? nullptr : &it->second;
}

const VardSpriteCache::Frame* VardSpriteCache::Picture(const WString& name) {
    if (!mLoaded)
        return nullptr;
    auto it = mPictures.find(name);
    if (it != mPictures.end())
        return &it->second;
    // A picture that has already failed is not tried again.
    if (mReported.count(base::ToUtf8(name)))
        return nullptr;
    Frame frame;
    if (!LoadPicture(name, frame))
        return nullptr;
    // std::map keeps element addresses stable across inserts, so the pointer returned stays valid.
    return &(mPictures[name] = frame);
}

int VardSpriteCache::TextureCount() const {
    // Packed images share their page's texture, so this count falls after Pack.
    std::set<const void*> textures;
    for (const auto& image : mImages)
        textures.insert(image->GetTexture());
    return static_cast<int>(textures.size());
}

void VardSpriteCache::Pack() {
    // The page side is kPageSize, lowered to the device's limits when the device reports them. For
    // example, limits of 2048 x 2048 give 2048.
    int size = kPageSize;
    const render::DeviceCaps& caps = mRender->Caps();
    if (caps.maxTextureWidth > 0)
        size = std::min({size, caps.maxTextureWidth, caps.maxTextureHeight});
    // Tallest first onto shelves; pictures larger than a page keep their own texture.
    struct Placed {
        size_t image;
        int page, x, y;
    };
    // Only images that fit on a page together with the padding are packed. The rest keep their own
    // texture.
    std::vector<size_t> order;
    for (size_t i = 0; i < mImages.size(); ++i)
        if (static_cast<int>(mImages[i]->Width()) + kPadding <= size &&
            static_cast<int>(mImages[i]->Height()) + kPadding <= size)
            order.push_back(i);
    // stable_sort keeps the load order among images of equal height.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return mImages[a]->Height() > mImages[b]->Height(); });
    std::vector<Placed> placed;
    // shelf holds the height of the tallest picture on the current row plus the padding. That is
    // the step to the next row.
    int page = 0, x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const int w = static_cast<int>(mImages[i]->Width()), h = static_cast<int>(mImages[i]->Height());
        // When the row is full, a new shelf starts. For example, with size 4096, x 4000 and w 100,
        // 4000 + 100 + 2 > 4096.
        if (x + w + kPadding > size) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // When the page is full, a new page starts at its top left.
        if (y + h + kPadding > size) {
            ++page;
            x = y = shelf = 0;
        }
        // For example, a first picture of 30 x 20 goes to (2, 2). x becomes 32 and shelf becomes
        // 22.
        placed.push_back({i, page, x + kPadding, y + kPadding});
        x += w + kPadding;
        shelf = std::max(shelf, h + kPadding);
    }
    if (placed.empty())
        return;
    // The last page is only as tall as its shelves (in steps of 256 rows): a full page of 4096 x 4096 would
    // take 64 MiB for what often fills a third of it.
    const int lastHeight = std::min(size, (y + shelf + kPadding + 255) / 256 * 256);
    std::vector<std::shared_ptr<render::RenderTargetImage>> pages;
    for (int p = 0; p <= page; ++p) {
        const int height = p == page ? lastHeight : size;
        std::unique_ptr<render::RenderTargetImage> target;
        // If any page cannot be made, Pack returns before any image is replaced, so every picture
        // keeps its own texture.
        if (mRender->CreateRenderTargetImage(size, height, target, true) != TW_OK || !target) {
            TW_LOG_ERROR(u"no texture of %d x %d for the battle's pictures: they keep their own\n", size,
                         height);
            return;
        }
        pages.push_back(std::move(target));
    }
    for (int p = 0; p <= page; ++p) {
        render::Graphics g(*mRender, *pages[static_cast<size_t>(p)]);
        // The page is cleared to transparent, and opaque blending copies each picture's pixels,
        // alpha included, instead of mixing them with the clear colour.
        g.Clear(render::kClearTarget, math::Point4{0, 0, 0, 0});
        g.SetBlendMode(render::kBlendOpaque);
        for (const Placed& at : placed)
            if (at.page == p)
                g.DrawImage(mImages[at.image].get())
                    .Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    // The pictures are drawn from copies of the pages: the pages themselves, render targets, come back empty
    // after the device was reset (a switch between window and full screen, a minimised window).
    std::vector<std::shared_ptr<render::Image>> kept;
    // When the copy succeeds, the render target is released. Otherwise the target itself serves as
    // the page.
    for (auto& target : pages) {
        std::unique_ptr<render::Image> copy;
        if (mRender->CopyTargetImage(*target, copy) == TW_OK) {
            kept.push_back(std::move(copy));
            target.reset();
        } else {
            TW_LOG_ERROR(
                u"a page of the battle's pictures could not be kept: it is lost when the screen mode "
                u"changes\n");
            kept.push_back(target);
        }
    }
    pages.clear();
    // This maps each old image to its packed replacement so that the frames can be repointed.
    std::map<const render::Image*, const render::Image*> moved;
    const float s = static_cast<float>(size);
    for (const Placed& at : placed) {
        std::shared_ptr<render::Image>& image = mImages[at.image];
        const std::shared_ptr<render::Image>& target = kept[static_cast<size_t>(at.page)];
        // The vertical coordinates divide by the page's own height, since the last page may be
        // shorter. For example, y = 100 on a last page of 768 rows gives 0.130.
        const float h = static_cast<float>(at.page == page ? lastHeight : size);
        const math::Rect rect{static_cast<float>(at.x) / s, static_cast<float>(at.y) / h,
                              static_cast<float>(image->Width()) / s,
                              static_cast<float>(image->Height()) / h};
        auto copy = std::make_shared<render::Image>(target, target->GetTexture(), image->Width(),
                                                    image->Height(), &rect);
        moved[image.get()] = copy.get();
        // The frames still hold the old raw pointers, so all three tables must be repointed before
        // anything draws.
        image = std::move(copy);
    }
    // Frames whose image is null or was not packed stay as they are.
    auto repoint = [&](Frame& frame) {
        auto it = moved.find(frame.image);
        if (it != moved.end())
            frame.image = it->second;
    };
    for (auto& [set, groups] : mSets)
        for (auto& [name, frames] : groups)
            for (Frame& frame : frames)
                repoint(frame);
    for (auto& [name, frames] : mAnimations)
        for (Frame& frame : frames)
            repoint(frame);
    for (auto& [name, frame] : mPictures)
        repoint(frame);
    // mPages keeps the pages alive for the cache's lifetime, and PageCount counts them.
    for (auto& p : kept)
        mPages.push_back(p);
}
