// The 18-slot sequence: which parts each slot shows, in what order they
// leave, and how the camera moves.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "assembly.h"
#include "camera.h"
#include "storyboard.h"

namespace kov::framegen {
namespace {

class StoryboardTest : public testing::Test {
protected:
    Assembly assembly;
    Slot slot(int i) const { return storyboardSlot(assembly, i); }
};

TEST_F(StoryboardTest, OpensWithTheWholeAssemblyInCutawayAndNowhereElse)
{
    for (int i = 0; i < kSlotCount; ++i) {
        SCOPED_TRACE(i);
        const Slot s = slot(i);
        EXPECT_EQ(s.cutaway, i <= 2);
        if (i <= 2) {
            ASSERT_EQ(s.parts.size(), static_cast<std::size_t>(kPartCount));
            for (const Part& part : assembly.parts())
                EXPECT_TRUE(s.atHome(assembly, part.id)) << partName(part.id);
        }
    }
}

TEST_F(StoryboardTest, PartsLeaveInOrderAndNeverComeBack)
{
    // First slot without the part; the parts of the last picture never leave.
    const std::map<PartId, int> leaves{
        {PartId::LatchA, 4},          {PartId::LatchB, 5},        {PartId::LatchC, 6},
        {PartId::CrossPin, 7},        {PartId::OuterBody, 8},     {PartId::ThreadedRing, 10},
        {PartId::SlottedSleeve, 13},  {PartId::InnerHousing, 14}, {PartId::PivotA, kSlotCount},
        {PartId::PivotB, kSlotCount}, {PartId::Link, kSlotCount}};
    ASSERT_EQ(leaves.size(), static_cast<std::size_t>(kPartCount));
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot s = slot(i);
        for (const auto& [id, gone] : leaves) {
            EXPECT_EQ(s.shows(id), i < gone) << partName(id) << " in slot " << i;
        }
    }
}

TEST_F(StoryboardTest, EachPartThatIsTakenOffIsSeenOnItsWayOut)
{
    // In the slot before a part disappears it is drawn away from its place,
    // so a viewer sees which part goes. The housing simply stays behind as
    // the view moves on to the levers.
    for (const PartId id : {PartId::LatchA, PartId::LatchB, PartId::LatchC, PartId::CrossPin, PartId::OuterBody,
                            PartId::ThreadedRing, PartId::SlottedSleeve}) {
        int last = -1;
        for (int i = 0; i < kSlotCount; ++i) {
            if (slot(i).shows(id))
                last = i;
        }
        ASSERT_GT(last, 2) << partName(id);
        EXPECT_FALSE(slot(last).atHome(assembly, id)) << partName(id) << " in slot " << last;
    }
}

TEST_F(StoryboardTest, EndsOnTheHousingWithItsMechanismThenTheMechanismAlone)
{
    const std::vector<PartId> withHousing{PartId::InnerHousing, PartId::PivotA, PartId::PivotB, PartId::Link};
    const Slot s13 = slot(13);
    ASSERT_EQ(s13.parts.size(), withHousing.size());
    for (const PartId id : withHousing)
        EXPECT_TRUE(s13.atHome(assembly, id)) << partName(id);
    for (int i = 14; i < kSlotCount; ++i) {
        const Slot s = slot(i);
        EXPECT_EQ(s.parts.size(), 3u);
        for (const PartId id : {PartId::PivotA, PartId::PivotB, PartId::Link})
            EXPECT_TRUE(s.shows(id));
    }
}

TEST_F(StoryboardTest, CameraTurnsAFewDegreesPerSlotAndLooksDownAtTheAssembly)
{
    for (int i = 0; i < kSlotCount; ++i) {
        const CameraRig rig = slot(i).camera;
        EXPECT_GE(rig.elevationDeg, 15.0);
        EXPECT_LE(rig.elevationDeg, 45.0);
        if (i > 0) {
            const double turn = std::abs(rig.azimuthDeg - slot(i - 1).camera.azimuthDeg);
            EXPECT_GE(turn, 2.0) << "slot " << i;
            EXPECT_LE(turn, 6.0) << "slot " << i;
        }
    }
    // Moves in for the small parts at the end.
    EXPECT_LT(slot(14).camera.distance, slot(0).camera.distance * 0.5);
}

TEST_F(StoryboardTest, RejectsSlotsOutsideTheSequence)
{
    EXPECT_THROW(slot(-1), std::out_of_range);
    EXPECT_THROW(slot(kSlotCount), std::out_of_range);
    EXPECT_THROW(slotDescription(-1), std::out_of_range);
    EXPECT_THROW(slotDescription(kSlotCount), std::out_of_range);
}

// Each slot is told in one sentence of its own, short enough for a screen reader to say while
// the frame is held; the program builds in the committed file, so it must be what framegen
// writes from the storyboard, line N for slot N-1.
TEST(Descriptions, EachSlotHasAShortSentenceOfItsOwnAndTheCommittedFileIsWhatFramegenWrites)
{
    std::set<std::string_view> distinct;
    std::string expected;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string_view sentence = slotDescription(i);
        EXPECT_FALSE(sentence.empty()) << "slot " << i;
        EXPECT_LT(sentence.size(), 100u) << "slot " << i << ": " << sentence;
        EXPECT_EQ(sentence.find_first_of("\n\r"), std::string_view::npos) << "slot " << i;
        distinct.insert(sentence);
        expected.append(sentence).append("\n");
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kSlotCount));
    EXPECT_EQ(descriptionsText(), expected);

    std::ifstream committed(std::filesystem::path(KOV_FRAMES_DIR) / "descriptions.txt", std::ios::binary);
    ASSERT_TRUE(committed) << "no assets/frames/descriptions.txt: run framegen --descriptions";
    const std::string text{std::istreambuf_iterator<char>(committed), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, expected) << "assets/frames/descriptions.txt is not the storyboard's: run framegen --descriptions";
}

TEST(Camera, ProjectsPointsOnAPixelRayBackToThatPixel)
{
    const Camera camera({-40.0, 27.0, {0.1, -0.2, 0.3}, 5.0}, 512, 384);
    for (const Vec2 pixel : {Vec2{0.0, 0.0}, Vec2{256.0, 192.0}, Vec2{511.5, 10.25}, Vec2{37.0, 383.0}}) {
        const Ray ray = camera.ray(pixel.x, pixel.y);
        for (const double t : {0.5, 5.0, 40.0}) {
            const auto back = camera.project(ray.origin + ray.dir * t);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, pixel.x, 1e-9);
            EXPECT_NEAR(back->y, pixel.y, 1e-9);
        }
    }
    EXPECT_FALSE(camera.project(camera.eye() - camera.forward()).has_value());
}

TEST(Camera, LooksAtItsTargetFromItsBearingAndElevation)
{
    const Camera camera({90.0, 30.0, {0.0, 0.0, 1.0}, 4.0}, 512, 384);
    // Bearing 90 puts the eye on +y; elevation 30 lifts it by distance / 2.
    EXPECT_NEAR(camera.eye().x, 0.0, 1e-12);
    EXPECT_NEAR(camera.eye().y, 4.0 * std::cos(radians(30.0)), 1e-12);
    EXPECT_NEAR(camera.eye().z, 1.0 + 2.0, 1e-12);
    const auto centre = camera.project({0.0, 0.0, 1.0});
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 256.0, 1e-9);
    EXPECT_NEAR(centre->y, 192.0, 1e-9);
    // Up in the world is up in the picture.
    EXPECT_LT(camera.project({0.0, 0.0, 1.5})->y, 192.0);
}

} // namespace
} // namespace kov::framegen
