#pragma once

namespace math {

// An axis-aligned box by its min and max corners. The empty box has min = +FLT_MAX and max = -FLT_MAX.
struct Box {
    static constexpr float kBig = 3.4028235e38f;
    float minX = kBig, minY = kBig, minZ = kBig;
    float maxX = -kBig, maxY = -kBig, maxZ = -kBig;

    static Box Of(float x0, float y0, float z0, float x1, float y1, float z1) {
        return {x0, y0, z0, x1, y1, z1};
    }
    bool IsEmpty() const { return minX > maxX || minY > maxY || minZ > maxZ; }
    void Add(float x, float y, float z) {
        if (x < minX)
            minX = x;
        if (y < minY)
            minY = y;
        if (z < minZ)
            minZ = z;
        if (x > maxX)
            maxX = x;
        if (y > maxY)
            maxY = y;
        if (z > maxZ)
            maxZ = z;
    }
    void Add(const Box& b) {
        if (b.IsEmpty())
            return;
        Add(b.minX, b.minY, b.minZ);
        Add(b.maxX, b.maxY, b.maxZ);
    }
    // Half-open in x and y ([min, max)), and min z <= z.
    bool Contains(float x, float y, float z) const {
        return x >= minX && x < maxX && y >= minY && y < maxY && minZ <= z;
    }
    bool operator==(const Box&) const = default;
};

}  // namespace math
