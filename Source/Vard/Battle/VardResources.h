#pragma once

#include <map>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/WString.h"

class VardUnitDefStore;
namespace layer {
class ImageContainer;
}

// One frame of a sprite set: its rectangle in layout units and its layer name.
struct VardSpriteFrame {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::string name;
};

// The frames of one unit, tower, ammunition or spell row, by group ("walk", "death", "blast", the
// folder's own layers under "", ...). The battle only needs frame counts, anchors and bounds.
class VardSpriteSet {
public:
    std::map<std::string, std::vector<VardSpriteFrame>> groups;
    float boundsWidth = 0.0f;   // largest right edge
    float boundsHeight = 0.0f;  // largest bottom edge
    base::WString layout;       // the layout it was read from (empty when not known)

    int FrameCount(const std::string& group) const;
    const std::vector<VardSpriteFrame>* Group(const std::string& group) const;
    // The first frame of a group (anchors: "base_point"), or null.
    const VardSpriteFrame* First(const std::string& group) const;
    // Length in seconds of a group played at `fps`; 0 when the group is missing or fps is not positive.
    float Length(const std::string& group, float fps) const;
    void ComputeBounds();
};

// The groups a sprite set reads, in order.
const std::vector<std::string>& SpriteGroupNames();

// The layouts the battle reads its sprite sets from, in lookup order.
const std::vector<base::WString>& BattleLayoutPaths();

// The battle's sprite sets by "psd" name.
class VardResources {
public:
    void Clear() { mSets.clear(); }
    void Add(const std::string& name, VardSpriteSet set) { mSets[name] = std::move(set); }
    const VardSpriteSet* Find(const std::string& name) const;
    size_t Size() const { return mSets.size(); }
    const std::map<std::string, VardSpriteSet>& Sets() const { return mSets; }

    // Reads every sprite set of a layout: each top-level folder is one set named by the folder, each of
    // its sub-folders that the battle knows one group, in the layout's reading order. A set that an
    // earlier layout already gave keeps that reading. Returns the number of sets added; each remembers
    // `path` as its layout.
    int AddLayout(const layer::ImageContainer& layout, const base::WString& path = base::WString());
    // Opens the battle layouts through the file manager (disk or pack) and reads their sets; a layout
    // that cannot be opened is logged and skipped. Returns the number of layouts read.
    int Load();

    // Points every row (and child row) of the store at its sprite set. Each name without a set is logged
    // once per resource table; those rows keep none and play no animations.
    void Attach(VardUnitDefStore& store) const;

private:
    std::map<std::string, VardSpriteSet> mSets;
    mutable std::vector<std::string> mReported;
};
