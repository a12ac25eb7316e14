#pragma once

#include <cmath>
#include <cstdint>

namespace math {

struct Point4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Point4&) const = default;
};

// 4x4 matrix, row-vector convention: a position is the row (x, y, z, 1) times the matrix.
struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4 Identity() { return Matrix4{}; }
    static Matrix4 Translation(float x, float y, float z = 0) {
        Matrix4 r;
        r.m[3][0] = x;
        r.m[3][1] = y;
        r.m[3][2] = z;
        return r;
    }
    static Matrix4 Scaling(float x, float y, float z = 1) {
        Matrix4 r;
        r.m[0][0] = x;
        r.m[1][1] = y;
        r.m[2][2] = z;
        return r;
    }
    // Rotation about z by an angle in radians (x towards y).
    static Matrix4 RotationZ(float radians) {
        Matrix4 r;
        float c = std::cos(radians), s = std::sin(radians);
        r.m[0][0] = c;
        r.m[0][1] = s;
        r.m[1][0] = -s;
        r.m[1][1] = c;
        return r;
    }
    // this × b: first this, then b.
    Matrix4 operator*(const Matrix4& b) const {
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += m[i][k] * b.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }
    // The row (x, y, z, 1) times the matrix, divided by nothing (affine use).
    void TransformPoint(float& x, float& y, float& z) const {
        float nx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        float ny = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        float nz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
        x = nx;
        y = ny;
        z = nz;
    }
    bool operator==(const Matrix4&) const = default;
};

// A rectangle by corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const IntRect&) const = default;
};

// An axis-aligned box by its min and max corners; the empty box has min > max.
struct Box2 {
    float minX = 3.4028235e38f, minY = 3.4028235e38f;
    float maxX = -3.4028235e38f, maxY = -3.4028235e38f;

    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    void Add(float x, float y) {
        if (x < minX)
            minX = x;
        if (y < minY)
            minY = y;
        if (x > maxX)
            maxX = x;
        if (y > maxY)
            maxY = y;
    }
    bool Contains(float x, float y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

// Packs four 0..1 channels into an ARGB word: each channel is int(c × 255) reduced to its low 8 bits.
inline uint32_t PackArgb(float r, float g, float b, float a) {
    auto ch = [](float c) { return static_cast<uint32_t>(static_cast<int>(c * 255.0f)) & 0xFFu; };
    return (ch(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

}  // namespace math
