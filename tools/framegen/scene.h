#pragma once
// The parts of one slot placed in the world, with the distance queries and
// ray casts the renderer needs.

#include <optional>
#include <vector>

#include "aabb.h"
#include "assembly.h"
#include "cutaway.h"
#include "storyboard.h"

namespace kov::framegen {

struct Hit {
    PartId part;
    double t; // distance along the ray
    Vec3 position;
    bool cutFace; // on a face made by the cutaway
};

class Scene {
public:
    Scene(const Assembly& assembly, const Slot& slot);

    // Distance bound from p to the nearest solid.
    double distance(Vec3 p) const;
    // Nearest hit along origin + t * dir (dir of unit length).
    std::optional<Hit> trace(Vec3 origin, Vec3 dir) const;
    // Outward unit normal of the hit's surface.
    Vec3 normal(const Hit& hit) const;
    // Box round everything in the scene, in world space.
    const Aabb& bounds() const { return bounds_; }

private:
    struct Placed {
        const Part* part;
        Pose pose;
        Mat3 toLocal;
        Aabb bounds; // of the part, in its own frame
        bool cut;
    };

    double partDistance(const Placed& placed, Vec3 p) const;
    const Placed& nearest(Vec3 p) const;

    std::vector<Placed> placed_;
    std::optional<CutawayWedge> wedge_;
    Aabb bounds_{};
};

} // namespace kov::framegen
