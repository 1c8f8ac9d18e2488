#pragma once
// Signed distance functions of the primitives the parts are built from.
// Negative inside, positive outside; combinations give bounds rather than
// exact distances, which sphere tracing tolerates.

#include <array>
#include <cmath>
#include <numbers>

#include "math.h"

namespace kov::framegen::sdf {

// Rectangle centred at c with half sizes h, corners rounded by radius r.
inline double roundedRect(Vec2 p, Vec2 c, Vec2 h, double r)
{
    const Vec2 q{std::abs(p.x - c.x) - h.x + r, std::abs(p.y - c.y) - h.y + r};
    const Vec2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0) - r;
}

// Rectangle spanning [x0, x1] x [y0, y1], rounded by r.
inline double rectSpan(Vec2 p, double x0, double x1, double y0, double y1, double r = 0.0)
{
    return roundedRect(p, {(x0 + x1) * 0.5, (y0 + y1) * 0.5}, {(x1 - x0) * 0.5, (y1 - y0) * 0.5}, r);
}

inline double box(Vec3 p, Vec3 centre, Vec3 half, double r = 0.0)
{
    const Vec3 q{std::abs(p.x - centre.x) - half.x + r, std::abs(p.y - centre.y) - half.y + r,
                 std::abs(p.z - centre.z) - half.z + r};
    return length(maxv(q, Vec3{})) + std::min(maxComponent(q), 0.0) - r;
}

// Distance from p to the segment a-b, less radius: a 2D stadium.
inline double capsule(Vec2 p, Vec2 a, Vec2 b, double radius)
{
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const double h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - radius;
}

// Turns a 2D section d2 into a slab of half thickness h along the third axis w.
inline double extrude(double d2, double w, double h, double r = 0.0)
{
    const Vec2 q{d2 + r, std::abs(w) - h + r};
    return std::min(std::max(q.x, q.y), 0.0) + length(Vec2{std::max(q.x, 0.0), std::max(q.y, 0.0)}) - r;
}

// Solid of revolution about z: the section in the (radius, z) plane.
inline Vec2 revolve(Vec3 p)
{
    return {std::sqrt(p.x * p.x + p.y * p.y), p.z};
}

// Cylinder about the axis through (c.x, c.y) along z, between z0 and z1.
inline double cylinderZ(Vec3 p, double radius, double z0, double z1, double r = 0.0)
{
    return rectSpan(revolve(p), -radius, radius, z0, z1, r);
}

// Cylinder along y, centred on x = cx, z = cz, between y0 and y1.
inline double cylinderY(Vec3 p, double cx, double cz, double radius, double y0, double y1, double r = 0.0)
{
    const double radial = std::sqrt((p.x - cx) * (p.x - cx) + (p.z - cz) * (p.z - cz));
    return rectSpan({radial, p.y}, -radius, radius, y0, y1, r);
}

// Folds points into one of n equal sectors about z, for features repeated
// round the axis: the sector centred on bearing `offset` maps onto itself and
// every other sector is turned onto it.
class SectorFold {
public:
    static constexpr int kMaxSectors = 8;

    SectorFold(int n, double offset) : n_(n)
    {
        for (int k = 0; k < n; ++k) {
            const double bearing = offset + 2.0 * std::numbers::pi * k / n;
            cos_[static_cast<std::size_t>(k)] = std::cos(bearing);
            sin_[static_cast<std::size_t>(k)] = std::sin(bearing);
        }
    }

    // p expressed in the frame of its nearest sector, whose centre line is +x.
    Vec3 fold(Vec3 p) const
    {
        std::size_t best = 0;
        double bestDot = -1e300;
        for (std::size_t k = 0; k < static_cast<std::size_t>(n_); ++k) {
            const double d = p.x * cos_[k] + p.y * sin_[k];
            if (d > bestDot) {
                bestDot = d;
                best = k;
            }
        }
        return {bestDot, -p.x * sin_[best] + p.y * cos_[best], p.z};
    }

private:
    int n_;
    std::array<double, kMaxSectors> cos_{};
    std::array<double, kMaxSectors> sin_{};
};

inline double unite(double a, double b)
{
    return std::min(a, b);
}
inline double subtract(double a, double b)
{
    return std::max(a, -b);
}
inline double intersect(double a, double b)
{
    return std::max(a, b);
}

} // namespace kov::framegen::sdf
