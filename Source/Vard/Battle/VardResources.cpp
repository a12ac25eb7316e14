#include "Vard/Battle/VardResources.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Vard/Data/UnitDef.h"

int VardSpriteSet::FrameCount(const std::string& group) const {
    auto it = groups.find(group);
    return it == groups.end() ? 0 : static_cast<int>(it->second.size());
}

const std::vector<VardSpriteFrame>* VardSpriteSet::Group(const std::string& group) const {
    auto it = groups.find(group);
    return it == groups.end() ? nullptr : &it->second;
}

float VardSpriteSet::Length(const std::string& group, float fps) const {
    if (fps <= 0.0f)
        return 0.0f;
    return FrameCount(group) / fps;
}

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

const VardSpriteSet* VardResources::Find(const std::string& name) const {
    auto it = mSets.find(name);
    return it == mSets.end() ? nullptr : &it->second;
}

void VardResources::Attach(VardUnitDefStore& store) const {
    int missing = 0;
    auto attach = [&](VardUnitDef& def) {
        def.sprites = Find(def.psd);
        if (!def.sprites && !def.psd.empty())
            ++missing;
    };
    for (auto& row : store.Rows()) {
        attach(row);
        for (auto& child : row.children)
            attach(child);
    }
    if (missing > 0 && !mSets.empty()) {
        TW_LOG_ERROR(u"%d rows name a sprite set that the battle layouts do not hold\n", missing);
    }
}
