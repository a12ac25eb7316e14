/*
 * Builds each of the three vertex layouts once, on first use, and derives their fixed-function
 * format bits from their element lists. VertexTypes lists them in id order, so an id indexes it.
 */
#include "Tarnwell/Core/Render/VertexType.h"

namespace render {

const VertexElement* VertexType::Find(const std::string& name) const {
    for (const VertexElement& e : elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

namespace {

// Format bits from the element list: 3-float position XYZ, 4-float XYZW, colours, one bit step per
// texture coordinate set.
uint32_t FvfOf(const std::vector<VertexElement>& elements) {
    uint32_t bits = 0;
    int texSets = 0;
    // Example: SVertex2D gives 0x4002 | 0x40 | 0x80 plus one texture set (0x100), so 0x41C2. Any
    // other two-component element would count as a further set.
    for (const VertexElement& e : elements) {
        if (e.name == "pos")
            bits |= e.components == 4 ? kFvfXYZW : kFvfXYZ;
        else if (e.name == "diff")
            bits |= kFvfDiffuse;
        else if (e.name == "specular")
            bits |= kFvfSpecular;
        else if (e.components == 2)
            ++texSets;
    }
    return bits | (static_cast<uint32_t>(texSets) << 8);
}

VertexType Make(int id, int primary, int overflow, int stride, std::vector<VertexElement> elements) {
    VertexType t;
    t.id = id;
    t.primaryCount = primary;
    t.overflowCount = overflow;
    t.stride = stride;
    // The bits are computed before elements is moved from. positionElement 0 relies on "pos"
    // coming first, as it does in each list here.
    t.fvf = FvfOf(elements);
    t.positionElement = 0;
    t.elements = std::move(elements);
    return t;
}

}  // namespace

const VertexType& SVertex2D::Type() {
    static const VertexType t =
        Make(0, 40960, 10240, 32,
             {{"pos", 4, 16, 0}, {"diff", 1, 4, 16}, {"specular", 1, 4, 20}, {"tutv", 2, 8, 24}});
    return t;
}

const VertexType& SVertexGeom::Type() {
    static const VertexType t = Make(1, 5120, 1024, 16, {{"pos", 3, 12, 0}, {"diff", 1, 4, 12}});
    return t;
}

const VertexType& SVertexRT::Type() {
    // A primary count of 0 means this type has no pool.
    static const VertexType t = Make(2, 0, 0, 24, {{"pos", 4, 16, 0}, {"tutv", 2, 8, 16}});
    return t;
}

const std::vector<const VertexType*>& VertexTypes() {
    static const std::vector<const VertexType*> all = {&SVertex2D::Type(), &SVertexGeom::Type(),
                                                       &SVertexRT::Type()};
    return all;
}

}  // namespace render
