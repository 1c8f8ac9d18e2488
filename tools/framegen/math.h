/*
 * Plain value types for 2D and 3D vectors and a row-major 3x3 matrix, with free operators that
 * work component by component, plus dot, cross, length, normalize, interpolation, reflection and a
 * Hermite step. Every function takes and returns values and keeps no state. Mat3 defaults to the
 * identity, and a matrix times a vector takes the dot of each row with the vector, so products
 * apply right to left: (a * b) * v equals a * (b * v).
 */
#pragma once
// Small vector and matrix types for the frame renderer.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kov::framegen {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator*(Vec2 a, double s)
{
    return {a.x * s, a.y * s};
}
constexpr double dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline double length(Vec2 a)
{
    return std::sqrt(dot(a, a));
}

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a)
{
    return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator*(Vec3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(double s, Vec3 a)
{
    return a * s;
}
// Component-wise product, not a dot or cross: {1, 2, 3} * {4, 5, 6} gives {4, 10, 18}.
constexpr Vec3 operator*(Vec3 a, Vec3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vec3 operator/(Vec3 a, double s)
{
    return {a.x / s, a.y / s, a.z / s};
}
constexpr Vec3& operator+=(Vec3& a, Vec3 b)
{
    return a = a + b;
}

constexpr double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a)
{
    return std::sqrt(dot(a, a));
}
// A zero-length input divides zero by zero, so callers need a non-zero vector.
inline Vec3 normalize(Vec3 a)
{
    return a / length(a);
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, double t)
{
    return a + (b - a) * t;
}
// Mirrors d in the plane with normal n, which must be unit length for the result to keep d's
// length; d {1, -1, 0} with n {0, 1, 0} has dot -1 and gives {1, 1, 0}.
constexpr Vec3 reflect(Vec3 d, Vec3 n)
{
    return d - n * (2.0 * dot(d, n));
}
constexpr Vec3 maxv(Vec3 a, Vec3 b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
constexpr Vec3 minv(Vec3 a, Vec3 b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
constexpr double maxComponent(Vec3 a)
{
    return std::max({a.x, a.y, a.z});
}

constexpr double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Hermite step between edge0 and edge1, as used for soft light edges.
constexpr double smoothstep(double edge0, double edge1, double x)
{
    // Inputs outside the edges clamp to 0 or 1; with edges 0 and 2, x = 1 gives t = 0.5 and a
    // result of 0.25 * 2 = 0.5.
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Row-major 3x3 matrix, used for rotations only.
struct Mat3 {
    Vec3 row0{1, 0, 0};
    Vec3 row1{0, 1, 0};
    Vec3 row2{0, 0, 1};

    // Axis-angle matrix by Rodrigues' formula; the axis is normalized first, so any non-zero
    // length works, and the turn follows the right-hand rule: axis z with angle pi/2 maps {1, 0,
    // 0} to {0, 1, 0}.
    static Mat3 rotation(Vec3 axis, double angle)
    {
        const Vec3 a = normalize(axis);
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double t = 1.0 - c;
        return {{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
                {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
                {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}};
    }

    // For a rotation the transpose is its inverse, which Pose relies on to map world points back
    // to local ones.
    constexpr Mat3 transposed() const
    {
        return {{row0.x, row1.x, row2.x}, {row0.y, row1.y, row2.y}, {row0.z, row1.z, row2.z}};
    }
};

constexpr Vec3 operator*(const Mat3& m, Vec3 v)
{
    return {dot(m.row0, v), dot(m.row1, v), dot(m.row2, v)};
}

constexpr Mat3 operator*(const Mat3& a, const Mat3& b)
{
    // Transposing b turns its columns into rows, so every entry of the product is a plain
    // row-by-row dot.
    const Mat3 bt = b.transposed();
    return {{dot(a.row0, bt.row0), dot(a.row0, bt.row1), dot(a.row0, bt.row2)},
            {dot(a.row1, bt.row0), dot(a.row1, bt.row1), dot(a.row1, bt.row2)},
            {dot(a.row2, bt.row0), dot(a.row2, bt.row1), dot(a.row2, bt.row2)}};
}

} // namespace kov::framegen
