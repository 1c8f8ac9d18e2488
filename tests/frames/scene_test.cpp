// Geometry where the pictures depend on it: the cutaway, the thread, and
// parts that fit without overlapping.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "assembly.h"
#include "layout.h"
#include "scene.h"
#include "shapes.h"
#include "storyboard.h"

namespace kov::framegen {
namespace {

Vec3 bearing(double degrees, double radius, double z)
{
    return {radius * std::cos(radians(degrees)), radius * std::sin(radians(degrees)), z};
}

class CutawayTest : public testing::Test {
protected:
    Assembly assembly;
    Slot cut = storyboardSlot(assembly, 0);
    Slot closed = [this] {
        Slot s = cut;
        s.cutaway = false;
        return s;
    }();
};

TEST_F(CutawayTest, ARayIntoTheWedgeReachesInnerPartsThatTheClosedBodyHides)
{
    const Vec3 origin = bearing(kCutawayCentreDeg, 3.0, -0.2);
    const Vec3 inward = normalize(Vec3{-origin.x, -origin.y, 0.0});

    const auto closedHit = Scene(assembly, closed).trace(origin, inward);
    ASSERT_TRUE(closedHit.has_value());
    EXPECT_EQ(closedHit->part, PartId::OuterBody);
    EXPECT_NEAR(closedHit->t, 3.0 - layout::kBodyOuterR, 1e-2);
    EXPECT_FALSE(closedHit->cutFace);

    const auto cutHit = Scene(assembly, cut).trace(origin, inward);
    ASSERT_TRUE(cutHit.has_value());
    EXPECT_NE(cutHit->part, PartId::OuterBody);
    for (const PartId latch : {PartId::LatchA, PartId::LatchB, PartId::LatchC})
        EXPECT_NE(cutHit->part, latch);
    EXPECT_GT(cutHit->t, 3.0 - layout::kSleeveOuterR);
}

TEST_F(CutawayTest, OutsideTheWedgeTheBodyStaysWhole)
{
    // A third of a turn away from the wedge lies between two latches.
    const Vec3 origin = bearing(kCutawayCentreDeg + 120.0, 3.0, -0.2);
    const auto hit = Scene(assembly, cut).trace(origin, normalize(Vec3{-origin.x, -origin.y, 0.0}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->part, PartId::OuterBody);
    EXPECT_NEAR(hit->t, 3.0 - layout::kBodyOuterR, 1e-2);
    EXPECT_FALSE(hit->cutFace);
}

TEST_F(CutawayTest, TheWedgesSidesAreCutFacesOfTheSectionedParts)
{
    // From inside the wedge, look straight at its first side, at a height
    // where only the body's wall lies there.
    const double side = kCutawayCentreDeg - kCutawayOpeningDeg * 0.5;
    const Vec3 towardSide{std::sin(radians(side)), -std::cos(radians(side)), 0.0};
    const double radius = 1.2;
    const Vec3 origin = bearing(kCutawayCentreDeg, radius, -0.2);
    const auto hit = Scene(assembly, cut).trace(origin, towardSide);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->part, PartId::OuterBody);
    EXPECT_TRUE(hit->cutFace);
    EXPECT_NEAR(hit->t, radius * std::sin(radians(kCutawayOpeningDeg * 0.5)), 1e-2);
    // The face is flat: its normal points back into the wedge.
    EXPECT_NEAR(dot(Scene(assembly, cut).normal(*hit), towardSide), -1.0, 1e-3);
}

TEST(ThreadedRing, ThreadIsAHelixOfTheRingsPitch)
{
    const ThreadedRing ring;
    const double flankRadius = (layout::kThreadRootR + layout::kThreadCrestR) * 0.5;
    const double z0 = 0.52;
    const double span = 4.0 * layout::kThreadPitch;

    // Up a line at one bearing, the flank is crossed twice per pitch.
    int crossings = 0;
    bool inside = ring.distance(bearing(0.0, flankRadius, z0)) < 0.0;
    for (int i = 1; i <= 400; ++i) {
        const bool now = ring.distance(bearing(0.0, flankRadius, z0 + span * i / 400.0)) < 0.0;
        crossings += now != inside ? 1 : 0;
        inside = now;
    }
    EXPECT_EQ(crossings, 8);

    // Along the helix, one pitch up per turn, the thread is met at the same
    // phase all the way round: it is a helix, not a stack of rings.
    for (const double zStart : {z0, z0 + 0.3 * layout::kThreadPitch, z0 + 0.7 * layout::kThreadPitch}) {
        const bool start = ring.distance(bearing(0.0, flankRadius, zStart)) < 0.0;
        for (int step = 1; step < 36; ++step) {
            const double turn = step / 36.0;
            const Vec3 p = bearing(360.0 * turn, flankRadius, zStart + layout::kThreadPitch * turn);
            EXPECT_EQ(ring.distance(p) < 0.0, start) << "z " << zStart << " turn " << turn;
        }
    }
}

TEST(SlottedSleeve, SlotsGoThroughTheWallBetweenSolidWebs)
{
    const SlottedSleeve sleeve;
    const double wall = (layout::kSleeveInnerR + layout::kSleeveOuterR) * 0.5;
    const double z = (layout::kSlotBottom + layout::kSlotTop) * 0.5;
    const double sector = 360.0 / layout::kSleeveSlots;
    for (int k = 0; k < layout::kSleeveSlots; ++k) {
        const double slotBearing = layout::kSlotOffsetDeg + sector * k;
        EXPECT_GT(sleeve.distance(bearing(slotBearing, wall, z)), 0.0) << "slot " << k;
        EXPECT_LT(sleeve.distance(bearing(slotBearing + sector * 0.5, wall, z)), 0.0) << "web " << k;
    }
    // Above the slots the wall is closed.
    EXPECT_LT(sleeve.distance(bearing(layout::kSlotOffsetDeg, wall, layout::kSlotTop + 0.1)), 0.0);
}

TEST(Assembly, PartsInPlaceDoNotOverlap)
{
    // Overlapping solids would fight over the same pixels. Sample the whole
    // assembled coupling and allow each point inside one part at most.
    const Assembly assembly;
    const Slot whole = storyboardSlot(assembly, 0);
    constexpr double kStep = 0.025;
    constexpr double kInside = -2e-3;
    int overlaps = 0;
    int solid = 0;
    for (double z = -0.82; z <= 1.05; z += kStep) {
        for (double y = -1.15; y <= 1.15; y += kStep) {
            for (double x = -1.15; x <= 1.15; x += kStep) {
                int inside = 0;
                for (const Placement& placed : whole.parts) {
                    const Vec3 local = placed.pose.toLocal({x, y, z});
                    if (assembly.part(placed.id).shape->distance(local) < kInside)
                        ++inside;
                }
                solid += inside > 0 ? 1 : 0;
                overlaps += inside > 1 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(solid, 10000); // the sampling reaches the parts
    EXPECT_EQ(overlaps, 0);
}

TEST(Assembly, EachPartLiesWithinItsBoundingBox)
{
    // The renderer skips a part whose box is farther than another surface;
    // a part sticking out of its box would vanish in places.
    const Assembly assembly;
    for (const Part& part : assembly.parts()) {
        const Aabb box = part.shape->bounds();
        const Aabb probe = box.grown(0.05);
        const Vec3 size = probe.hi - probe.lo;
        int outside = 0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                for (int k = 0; k <= 40; ++k) {
                    const Vec3 p = probe.lo + size * Vec3{i / 40.0, j / 40.0, k / 40.0};
                    if (part.shape->distance(p) < 0.0 && box.distance(p) > 0.0)
                        ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << partName(part.id);
    }
}

} // namespace
} // namespace kov::framegen
