/*
 * Reads frame rectangles from image layouts into sprite sets, one set per top-level folder, with
 * frames sorted into groups by sub-folder, and then links unit definitions to those sets. Load
 * opens each path of BattleLayoutPaths in order and passes each opened layout to AddLayout.
 * AddLayout skips any set name already stored, so the first layout that holds a set wins. Attach
 * is meant to run after loading: it sets each row's and child row's sprites by its psd name and
 * logs each unknown name only once, tracked in mReported.
 */
#include "Vard/Battle/VardResources.h"

#include <algorithm>
#include <set>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Vard/Data/UnitDef.h"

int VardSpriteSet::FrameCount(const std::string& group) const {
    auto it = groups.find(group);
    return it == groups.end() ? 0 : static_cast<int>(it->second.size());
}

const std::vector<VardSpriteFrame>* VardSpriteSet::Group(const std::string& group) const {
    auto it = groups.find(group);
    return it == groups.end() ? nullptr : &it->second;
}

const VardSpriteFrame* VardSpriteSet::First(const std::string& group) const {
    const auto* frames = Group(group);
    return frames && !frames->empty() ? &frames->front() : nullptr;
}

// FrameCount gives 0 for a missing group, so that case also yields 0. Example: 12 frames at 24 fps
// last 0.5 seconds.
float VardSpriteSet::Length(const std::string& group, float fps) const {
    if (fps <= 0.0f)
        return 0.0f;
    return FrameCount(group) / fps;
}

// These are the largest right and bottom edges over every frame of every group, measured from the
// layout origin, not from the set's own corner. A set with no frames keeps 0 by 0.
void VardSpriteSet::ComputeBounds() {
    boundsWidth = boundsHeight = 0.0f;
    for (const auto& [name, frames] : groups) {
        for (const auto& f : frames) {
            boundsWidth = std::max(boundsWidth, f.x + f.width);
            boundsHeight = std::max(boundsHeight, f.y + f.height);
        }
    }
}

const std::vector<std::string>& SpriteGroupNames() {
    // Built once, on the first call. The order is "rotate", then "f_00" to "f_09" (zero-padded
    // below 10) and "f_10" to "f_15", then the fixed names, which include the empty group for a
    // folder's own layers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"rotate"};
        for (int i = 0; i < 16; ++i)
            n.push_back((i < 10 ? "f_0" : "f_") + std::to_string(i));
        for (const char* g : {"blast", "idle", "shot", "pivot", "fire", "s_point", "", "base_point", "walk",
                              "death", "special"}) {
            n.push_back(g);
        }
        return n;
    }();
    return names;
}

const std::vector<base::WString>& BattleLayoutPaths() {
    static const std::vector<base::WString> paths = {
        u"vard/units/t1units", u"vard/units/t2units", u"vard/units/t3units",  u"vard/towers/artillery",
        u"vard/towers/dart",   u"vard/towers/cannon", u"vard/towers/support", u"vard/data/ui_parts"};
    return paths;
}

const VardSpriteSet* VardResources::Find(const std::string& name) const {
    auto it = mSets.find(name);
    return it == mSets.end() ? nullptr : &it->second;
}

int VardResources::AddLayout(const layer::ImageContainer& layout, const base::WString& path) {
    static const std::set<std::string> known(SpriteGroupNames().begin(), SpriteGroupNames().end());
    // Entries "<set>/<layer>" belong to the group "" of the set, "<set>/<group>/<layer>" to the group;
    // deeper entries and entries outside any folder are not frames.
    std::map<std::string, VardSpriteSet> found;
    for (size_t i = 0; i < layout.EntryCount(); ++i) {
        const render::ImageInfo* info = layout.EntryAt(i);
        const std::string name = base::ToUtf8(info->name);
        // Example: "tower/walk/3" gives set "tower", group "walk" and frame "3". "tower/base"
        // gives group "" and frame "base". "x" and "/x" have no usable folder, "a/b/c/d" is too
        // deep, and an unknown sub-folder name is dropped.
        const size_t first = name.find('/');
        if (first == std::string::npos || first == 0)
            continue;
        const std::string setName = name.substr(0, first);
        // Only sets stored by earlier calls are checked here. Frames of a new set keep collecting
        // in `found` throughout this layout.
        if (mSets.count(setName))
            continue;
        const size_t second = name.find('/', first + 1);
        std::string group;
        if (second != std::string::npos) {
            if (name.find('/', second + 1) != std::string::npos)
                continue;
            group = name.substr(first + 1, second - first - 1);
            if (!known.count(group))
                continue;
        }
        VardSpriteFrame frame;
        frame.x = info->rect.x;
        frame.y = info->rect.y;
        frame.width = info->rect.width;
        frame.height = info->rect.height;
        frame.name = name.substr((second == std::string::npos ? first : second) + 1);
        found[setName].groups[group].push_back(std::move(frame));
    }
    // Sets are stored only after the scan. Storing them during the scan would make the check above
    // skip every later frame of a set after its first.
    for (auto& [name, set] : found) {
        set.ComputeBounds();
        set.layout = path;
        mSets.emplace(name, std::move(set));
    }
    // Counts only the new sets, since already known ones were skipped.
    return static_cast<int>(found.size());
}

int VardResources::Load() {
    int read = 0;
    for (const base::WString& path : BattleLayoutPaths()) {
        auto layout = layer::OpenLayout(path);
        // A layout that cannot be opened and one with no entries are handled alike: both are
        // logged, skipped and left out of the count.
        if (!layout || layout->EntryCount() == 0) {
            TW_LOG_ERROR(u"battle layout '%s' is missing or empty: its units play without animations\n",
                         path);
            continue;
        }
        AddLayout(*layout, path);
        ++read;
    }
    return read;
}

void VardResources::Attach(VardUnitDefStore& store) const {
    auto attach = [&](VardUnitDef& def) {
        def.sprites = Find(def.psd);
        // A row with an empty psd name gets no set and is not logged.
        if (def.sprites || def.psd.empty())
            return;
        // mReported outlives Clear, which only empties mSets, so a name is logged once for the
        // life of this object across every Attach call.
        if (std::find(mReported.begin(), mReported.end(), def.psd) != mReported.end())
            return;
        mReported.push_back(def.psd);
        TW_LOG_ERROR(
            u"row %d names the sprite set '%s', which no battle layout holds: it plays without "
            u"animations\n",
            def.id, def.psd);
    };
    for (auto& row : store.Rows()) {
        attach(row);
        for (auto& child : row.children)
            attach(child);
    }
}
