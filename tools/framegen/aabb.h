#pragma once
// Axis-aligned box that bounds a part in its own frame.

#include <array>
#include <optional>
#include <utility>

#include "math.h"

namespace kov::framegen {

struct Aabb {
    Vec3 lo;
    Vec3 hi;

    // Lower bound of the distance from p to anything inside the box (0 inside).
    double distance(Vec3 p) const
    {
        const Vec3 d = maxv(maxv(lo - p, p - hi), Vec3{});
        return length(d);
    }

    std::array<Vec3, 8> corners() const
    {
        return {{{lo.x, lo.y, lo.z},
                 {hi.x, lo.y, lo.z},
                 {lo.x, hi.y, lo.z},
                 {hi.x, hi.y, lo.z},
                 {lo.x, lo.y, hi.z},
                 {hi.x, lo.y, hi.z},
                 {lo.x, hi.y, hi.z},
                 {hi.x, hi.y, hi.z}}};
    }

    Aabb grown(double margin) const { return {lo - Vec3{margin, margin, margin}, hi + Vec3{margin, margin, margin}}; }

    // The stretch [enter, leave] of the ray origin + t * dir inside the box, if any.
    std::optional<std::pair<double, double>> clip(Vec3 origin, Vec3 dir) const
    {
        double enter = 0.0;
        double leave = 1e30;
        const std::array<double, 3> o{origin.x, origin.y, origin.z};
        const std::array<double, 3> d{dir.x, dir.y, dir.z};
        const std::array<double, 3> l{lo.x, lo.y, lo.z};
        const std::array<double, 3> h{hi.x, hi.y, hi.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(d[axis]) < 1e-12) {
                if (o[axis] < l[axis] || o[axis] > h[axis])
                    return std::nullopt;
                continue;
            }
            double t0 = (l[axis] - o[axis]) / d[axis];
            double t1 = (h[axis] - o[axis]) / d[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
        }
        if (enter > leave)
            return std::nullopt;
        return std::pair{enter, leave};
    }
};

// Union of two boxes.
inline Aabb merge(const Aabb& a, const Aabb& b)
{
    return {minv(a.lo, b.lo), maxv(a.hi, b.hi)};
}

} // namespace kov::framegen
