#include "shapes.h"

#include <cmath>
#include <numbers>

#include "layout.h"
#include "sdf.h"

namespace kov::framegen {

using namespace layout;
using namespace sdf;

namespace {

constexpr double kEdge = 0.012; // edge rounding that catches the light

// Radius of a thread at helix phase u in [0, 1): flat crest, flanks, flat root.
double threadRadius(double u)
{
    const double fromCrest = std::abs(u - 0.5) * 2.0; // 0 on the crest's middle, 1 in the root's
    const double flank = std::clamp((fromCrest - 0.15) / 0.7, 0.0, 1.0);
    return kThreadCrestR - (kThreadCrestR - kThreadRootR) * flank;
}

// Scales the radial distance of the thread surface by the flank slope, so the
// bound stays below the true distance.
constexpr double kThreadSlope = 2.0 * (kThreadCrestR - kThreadRootR) / (0.7 * kThreadPitch);
const double kThreadScale = 1.0 / std::sqrt(1.0 + kThreadSlope * kThreadSlope);

// The pin runs along x: swapping x and y lets it use the y-axis cylinder.
Vec3 alongX(Vec3 p)
{
    return {p.y, p.x, p.z};
}

double pinHole(Vec3 p)
{
    return cylinderY(alongX(p), 0.0, kPinZ, kPinHoleR, -2.0, 2.0);
}

} // namespace

OuterBody::OuterBody() : sectors_(static_cast<int>(kLatchAnglesDeg.size()), radians(kLatchAnglesDeg[0]))
{
}

double OuterBody::distance(Vec3 p) const
{
    const Vec2 q = revolve(p);
    double d = rectSpan(q, kBodyBoreR, kBodyOuterR, kBodyBottom, kBodyStepZ, kEdge);
    d = unite(d, rectSpan(q, kBodyUpperBoreR, kBodyOuterR, kBodyStepZ - 0.1, kBodyTop, kEdge));
    d = unite(d, rectSpan(q, 0.90, kFlangeR, kBodyBottom, kFlangeTop, 0.016));
    d = unite(d, rectSpan(q, 0.26, 0.95, kBodyBottom, kBodyFloorTop, kEdge));
    // Decorative groove round the outside.
    d = subtract(d, length(Vec2{q.x - kBodyOuterR, q.y - 0.62}) - 0.016);

    const Vec3 s = sectors_.fold(p);
    const double pocketTop = kBodyTop + 0.05;
    d = subtract(d, box(s, {kPocketInnerX + 0.15, 0.0, (kPocketBottom + pocketTop) * 0.5},
                        {0.15, kPocketHalfWidth, (pocketTop - kPocketBottom) * 0.5}, 0.01));
    d = subtract(d, pinHole(p));
    // Flat spot face under the pin's head.
    d = subtract(d, box(p, {kSpotFaceX + 0.2, 0.0, kPinZ}, {0.2, 0.16, 0.16}, 0.004));
    return d;
}

Aabb OuterBody::bounds() const
{
    return {{-kFlangeR, -kFlangeR, kBodyBottom}, {kFlangeR, kFlangeR, kBodyTop}};
}

double Latch::distance(Vec3 p) const
{
    double d = box(p, {(kLatchInnerX + kLatchOuterX) * 0.5, 0.0, (kLatchBottom + kLatchTop) * 0.5},
                   {(kLatchOuterX - kLatchInnerX) * 0.5, kLatchHalfWidth, (kLatchTop - kLatchBottom) * 0.5}, kEdge);
    // Hook over the ring's collar.
    const double hookBottom = kCollarTop + 0.006;
    d = unite(d, box(p, {(0.85 + kLatchOuterX) * 0.5, 0.0, (hookBottom + kLatchTop) * 0.5},
                     {(kLatchOuterX - 0.85) * 0.5, kLatchHalfWidth, (kLatchTop - hookBottom) * 0.5}, kEdge));
    // Knuckle round the pivot at the bottom.
    d = unite(d, cylinderY(p, kLatchPivotX, kLatchPivotZ, 0.06, -kLatchHalfWidth, kLatchHalfWidth, 0.01));
    // Grip grooves across the outer face.
    for (const double z : {0.52, 0.60, 0.68}) {
        d = subtract(d, length(Vec2{p.x - kLatchOuterX, p.z - z}) - 0.018);
    }
    return d;
}

Aabb Latch::bounds() const
{
    return {{0.84, -kLatchHalfWidth - 0.01, kLatchBottom - 0.06},
            {kLatchOuterX + 0.01, kLatchHalfWidth + 0.01, kLatchTop + 0.01}};
}

double CrossPin::distance(Vec3 p) const
{
    const Vec3 q = alongX(p);
    const double shaft = cylinderY(q, 0.0, kPinZ, kPinR, kPinEndX, kSpotFaceX + 0.02, 0.014);
    const double head = cylinderY(q, 0.0, kPinZ, kPinHeadR, kSpotFaceX + 0.002, kSpotFaceX + 0.07, 0.014);
    return unite(shaft, head);
}

Aabb CrossPin::bounds() const
{
    return {{kPinEndX - 0.01, -kPinHeadR, kPinZ - kPinHeadR}, {kSpotFaceX + 0.08, kPinHeadR, kPinZ + kPinHeadR}};
}

// Six spanner slots, set between the latch hooks.
ThreadedRing::ThreadedRing() : sectors_(6, radians(kLatchAnglesDeg[0] + 30.0))
{
}

double ThreadedRing::distance(Vec3 p) const
{
    const Vec2 q = revolve(p);
    // Helix phase: constant along the thread, so one turn rises by one pitch.
    const double turns = q.y / kThreadPitch - std::atan2(p.y, p.x) / (2.0 * std::numbers::pi);
    const double u = turns - std::floor(turns);
    double thread = (q.x - threadRadius(u)) * kThreadScale;
    thread = intersect(thread, kRingInnerR - q.x);
    thread = intersect(thread, kThreadBottom - q.y);
    thread = intersect(thread, q.y - (kCollarBottom + 0.01));
    // Lead-in chamfer at the bottom of the thread.
    thread = intersect(thread, (q.x - (kThreadRootR + (q.y - kThreadBottom))) * std::numbers::sqrt2 * 0.5);

    double d = unite(thread, rectSpan(q, kCollarInnerR, kCollarOuterR, kCollarBottom, kCollarTop, kEdge));
    // Spanner slots in the collar, between the latch hooks.
    const Vec3 s = sectors_.fold(p);
    d = subtract(d, box(s, {kCollarOuterR, 0.0, kCollarTop}, {0.13, 0.055, 0.065}, 0.008));
    return d;
}

Aabb ThreadedRing::bounds() const
{
    return {{-kCollarOuterR, -kCollarOuterR, kThreadBottom}, {kCollarOuterR, kCollarOuterR, kCollarTop}};
}

SlottedSleeve::SlottedSleeve() : sectors_(kSleeveSlots, radians(kSlotOffsetDeg))
{
}

double SlottedSleeve::distance(Vec3 p) const
{
    double d = rectSpan(revolve(p), kSleeveInnerR, kSleeveOuterR, kSleeveBottom, kSleeveTop, 0.01);
    const Vec3 s = sectors_.fold(p);
    const double slot = capsule({s.y, s.z}, {0.0, kSlotBottom}, {0.0, kSlotTop}, kSlotHalfWidth);
    d = subtract(d, intersect(slot, std::abs(s.x - 0.66) - 0.2));
    d = subtract(d, pinHole(p));
    return d;
}

Aabb SlottedSleeve::bounds() const
{
    return {{-kSleeveOuterR, -kSleeveOuterR, kSleeveBottom}, {kSleeveOuterR, kSleeveOuterR, kSleeveTop}};
}

double InnerHousing::distance(Vec3 p) const
{
    double d = cylinderZ(p, kHousingR, kHousingBottom, kHousingTop, 0.02);
    const double recessFront = -1.0;
    d = subtract(d, box(p, {0.0, (recessFront + kRecessBackY) * 0.5, (kRecessFloor + kRecessRoof) * 0.5},
                        {kRecessHalfX, (kRecessBackY - recessFront) * 0.5, (kRecessRoof - kRecessFloor) * 0.5}, 0.03));
    // Blind bore from the top, with a chamfered mouth.
    d = subtract(d, cylinderZ(p, 0.16, 0.55, 1.0));
    d = subtract(d, (revolve(p).x - 0.16 - (p.z - kHousingTop + 0.03)) * std::numbers::sqrt2 * 0.5);
    d = subtract(d, pinHole(p));
    for (const double x : {-kPivotX, kPivotX}) {
        d = subtract(d, cylinderY(p, x, kPivotZ, kPivotHoleR, 0.0, 1.0));
    }
    return d;
}

Aabb InnerHousing::bounds() const
{
    return {{-kHousingR, -kHousingR, kHousingBottom}, {kHousingR, kHousingR, kHousingTop}};
}

double PivotMember::distance(Vec3 world) const
{
    const Vec3 p{world.x * mirror_, world.y, world.z};
    const Vec2 xz{p.x, p.z};
    const Vec2 hub{-kPivotX, kPivotZ};
    const Vec2 end{-kLinkEndX, kLinkEndZ};
    // The outline in the x-z plane, made into a plate.
    double outline = length(xz - hub) - 0.1;
    outline = unite(outline, capsule(xz, hub, end, 0.062));
    outline = unite(outline, capsule(xz, hub, {-0.13, kPivotZ + 0.05}, 0.04));
    outline = unite(outline, length(xz - end) - 0.072);
    double d = extrude(outline, p.y, kLeverHalfY, 0.01);
    // Stub into the housing's back wall, with its end showing at the front.
    d = unite(d, cylinderY(p, hub.x, hub.y, kStubR, -kLeverHalfY - 0.02, kStubBackY, 0.008));
    d = subtract(d, cylinderY(p, end.x, end.y, 0.03, -1.0, 1.0));
    return d;
}

Aabb PivotMember::bounds() const
{
    const Aabb left{{-kPivotX - 0.11, -kLeverHalfY - 0.03, kLinkEndZ - 0.08},
                    {-0.06, kStubBackY + 0.01, kPivotZ + 0.11}};
    if (mirror_ > 0.0)
        return left;
    return {{-left.hi.x, left.lo.y, left.lo.z}, {-left.lo.x, left.hi.y, left.hi.z}};
}

double Link::distance(Vec3 p) const
{
    const Vec2 xz{std::abs(p.x), p.z - kLinkEndZ};
    const double eye = length(xz - Vec2{kLinkEndX, 0.0}) - 0.06;
    const double waist = rectSpan(xz, -1.0, kLinkEndX, -0.038, 0.038);
    const double plateMid = kLeverHalfY + 0.026;
    const double plate = extrude(unite(eye, waist), std::abs(p.y) - plateMid, 0.019, 0.006);
    const Vec3 pin{std::abs(p.x), p.y, p.z};
    const double pinHalf = plateMid + 0.03;
    double d = unite(plate, cylinderY(pin, kLinkEndX, kLinkEndZ, 0.028, -pinHalf, pinHalf, 0.006));
    d = unite(d, extrude(length(Vec2{xz.x - kLinkEndX, xz.y}) - 0.04, std::abs(p.y) - pinHalf + 0.008, 0.008, 0.004));
    return d;
}

Aabb Link::bounds() const
{
    const double halfY = kLeverHalfY + 0.06;
    return {{-kLinkEndX - 0.07, -halfY, kLinkEndZ - 0.07}, {kLinkEndX + 0.07, halfY, kLinkEndZ + 0.07}};
}

} // namespace kov::framegen
