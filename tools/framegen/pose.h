#pragma once
// Rigid placement of a part: world = rotation * local + translation.

#include "math.h"

namespace kov::framegen {

struct Pose {
    Mat3 rotation{};
    Vec3 translation{};

    static Pose identity() { return {}; }
    static Pose translate(Vec3 offset) { return {Mat3{}, offset}; }
    // Turns by angle (radians) about the line through pivot along axis.
    static Pose rotateAbout(Vec3 axis, double angle, Vec3 pivot = {})
    {
        const Mat3 r = Mat3::rotation(axis, angle);
        return {r, pivot - r * pivot};
    }

    Vec3 toWorld(Vec3 local) const { return rotation * local + translation; }
    Vec3 toLocal(Vec3 world) const { return rotation.transposed() * (world - translation); }
    Vec3 directionToLocal(Vec3 world) const { return rotation.transposed() * world; }
};

// Applies inner first, then outer.
inline Pose then(const Pose& inner, const Pose& outer)
{
    return {outer.rotation * inner.rotation, outer.rotation * inner.translation + outer.translation};
}

} // namespace kov::framegen
