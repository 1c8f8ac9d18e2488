/*
 * Places a slot's parts in world space and answers distance queries over them, which trace uses
 * for sphere tracing: step along the ray by the scene distance until it drops below a tolerance
 * that grows with t. The constructor stores each part's pose, inverse rotation and local box,
 * marks a part as cut when the slot has a cutaway and the part is sectioned, and builds a world
 * box round all parts that trace clips rays to first. A hit goes to the nearest part, is flagged
 * as a cut face when the wedge is the nearer boundary, and normal later differentiates that part's
 * distance alone.
 */
#include "scene.h"

#include <limits>
#include <stdexcept>

namespace kov::framegen {

namespace {

// A ray that takes this many steps without converging counts as a miss.
constexpr int kMaxSteps = 220;
constexpr double kStepScale = 0.9;     // under-steps to allow for inexact bounds
// At t = 5 a point within 0.001 of a surface counts as a hit.
constexpr double kHitTolerance = 2e-4; // per unit of ray length, well below a pixel
constexpr double kNormalOffset = 4e-4;

Vec3 localPoint(const Mat3& toLocal, const Pose& pose, Vec3 p)
{
    // Uses the stored transposed rotation rather than Pose::toLocal, so no transpose is redone per
    // query.
    return toLocal * (p - pose.translation);
}

} // namespace

Scene::Scene(const Assembly& assembly, const Slot& slot)
{
    if (slot.parts.empty())
        throw std::invalid_argument("a slot needs at least one part");
    if (slot.cutaway)
        wedge_.emplace(kCutawayCentreDeg, kCutawayOpeningDeg);
    bool first = true;
    for (const Placement& placement : slot.parts) {
        const Part& part = assembly.part(placement.id);
        placed_.push_back({&part, placement.pose, placement.pose.rotation.transposed(), part.shape->bounds(),
                           slot.cutaway && part.sectioned});
        // Every corner of the local box is moved to world space and merged, since under rotation
        // any corner can be the extreme one.
        for (const Vec3 corner : part.shape->bounds().corners()) {
            const Vec3 w = placement.pose.toWorld(corner);
            bounds_ = first ? Aabb{w, w} : merge(bounds_, Aabb{w, w});
            first = false;
        }
    }
    bounds_ = bounds_.grown(0.01);
}

double Scene::partDistance(const Placed& placed, Vec3 p) const
{
    const double d = placed.part->shape->distance(localPoint(placed.toLocal, placed.pose, p));
    // Taking the max with the wedge depth removes the wedge's region from a cut part; wedge_ is
    // always set here, since cut needs slot.cutaway.
    return placed.cut ? std::max(d, wedge_->depth(p)) : d;
}

double Scene::distance(Vec3 p) const
{
    double best = std::numeric_limits<double>::max();
    for (const Placed& placed : placed_) {
        // The box distance is a lower bound for the part, so a part whose box
        // is farther than the best so far cannot be nearer.
        const Vec3 local = localPoint(placed.toLocal, placed.pose, p);
        if (placed.bounds.distance(local) >= best)
            continue;
        best = std::min(best, partDistance(placed, p));
    }
    return best;
}

const Scene::Placed& Scene::nearest(Vec3 p) const
{
    // Starting from the front entry always yields a valid reference; the constructor rejects empty
    // slots. No box test here, so every part's exact distance is compared.
    const Placed* best = &placed_.front();
    double bestDistance = std::numeric_limits<double>::max();
    for (const Placed& placed : placed_) {
        const double d = partDistance(placed, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = &placed;
        }
    }
    return *best;
}

std::optional<Hit> Scene::trace(Vec3 origin, Vec3 dir) const
{
    // A ray that misses the world box returns no hit without marching.
    const auto span = bounds_.clip(origin, dir);
    if (!span)
        return std::nullopt;
    double t = span->first;
    for (int step = 0; step < kMaxSteps && t <= span->second; ++step) {
        const Vec3 p = origin + dir * t;
        const double d = distance(p);
        if (d < kHitTolerance * t) {
            const Placed& placed = nearest(p);
            // On a cut part the surface is the larger of shape distance and wedge depth; when the
            // wedge depth is at least as large, the wedge formed the surface, so the point is on a
            // cut face.
            const bool cutFace = placed.cut && wedge_->depth(p) >= placed.part->shape->distance(
                                                                       localPoint(placed.toLocal, placed.pose, p));
            return Hit{placed.part->id, t, p, cutFace};
        }
        // Under-stepping: a distance of 0.1 advances t by 0.09.
        t += d * kStepScale;
    }
    return std::nullopt;
}

Vec3 Scene::normal(const Hit& hit) const
{
    // Gradient by the tetrahedron of four samples, on the hit part alone so a
    // neighbouring part cannot bend it.
    const Placed* placed = &placed_.front();
    // The last matching id wins; with no match the front part is used.
    for (const Placed& candidate : placed_) {
        if (candidate.part->id == hit.part)
            placed = &candidate;
    }
    const double h = kNormalOffset;
    const Vec3 k0{1, -1, -1};
    const Vec3 k1{-1, -1, 1};
    const Vec3 k2{-1, 1, -1};
    const Vec3 k3{1, 1, 1};
    const Vec3 p = hit.position;
    // The four offsets are alternate cube corners; weighting each sample by its corner cancels the
    // centre value and leaves about 4h times the gradient, which normalize then scales away.
    const Vec3 g = k0 * partDistance(*placed, p + k0 * h) + k1 * partDistance(*placed, p + k1 * h) +
                   k2 * partDistance(*placed, p + k2 * h) + k3 * partDistance(*placed, p + k3 * h);
    return normalize(g);
}

} // namespace kov::framegen
