// The pictures as a whole, at low resolution: framing, black ground, every
// step visible, anti-aliasing, and results independent of thread count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assembly.h"
#include "image.h"
#include "renderer.h"
#include "section.h"
#include "storyboard.h"

namespace kov::framegen {
namespace {

double meanAbsoluteDifference(const Image& a, const Image& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.bytes().size(); ++i)
        sum += std::abs(a.bytes()[i] - b.bytes()[i]);
    return sum / static_cast<double>(a.bytes().size());
}

Image renderSlot(const Assembly& assembly, int slot, int width, int height, int edgeGrid, int threads = 1)
{
    const Renderer renderer(assembly, {width, height, edgeGrid, threads});
    return renderer.render(storyboardSlot(assembly, slot));
}

TEST(Framing, EverySlotShowsAllItsPartsWellInsideThePicture)
{
    const Assembly assembly;
    constexpr int kWidth = 128;
    constexpr int kHeight = 96;
    for (int i = 0; i < kSlotCount; ++i) {
        SCOPED_TRACE(i);
        const PartMap map = tracePartMap(assembly, storyboardSlot(assembly, i), kWidth, kHeight);
        int left = kWidth, right = -1, top = kHeight, bottom = -1, covered = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!map.at(x, y))
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++covered;
            }
        }
        // Nothing runs off the edge...
        EXPECT_GT(left, 0);
        EXPECT_GT(top, 0);
        EXPECT_LT(right, kWidth - 1);
        EXPECT_LT(bottom, kHeight - 1);
        // ...and the parts fill a good share of the picture.
        const double spread = std::max((right - left + 1.0) / kWidth, (bottom - top + 1.0) / kHeight);
        EXPECT_GE(spread, 0.6);
        EXPECT_GE(covered, kWidth * kHeight / 8);
    }
}

class SequenceTest : public testing::Test {
protected:
    // One quick rendering of the whole sequence, shared by the tests below.
    static void SetUpTestSuite()
    {
        const Assembly assembly;
        for (int i = 0; i < kSlotCount; ++i)
            frames_.push_back(renderSlot(assembly, i, 64, 48, 1));
    }
    static void TearDownTestSuite() { frames_.clear(); }
    static inline std::vector<Image> frames_;
};

TEST_F(SequenceTest, EveryStepChangesThePictureIncludingTheLoopBack)
{
    for (int i = 0; i < kSlotCount; ++i) {
        const int next = (i + 1) % kSlotCount;
        EXPECT_GT(meanAbsoluteDifference(frames_[static_cast<std::size_t>(i)], frames_[static_cast<std::size_t>(next)]),
                  2.0)
            << "slot " << i << " to " << next;
    }
}

TEST_F(SequenceTest, TheGroundIsBlackAtTheCorners)
{
    for (const Image& frame : frames_) {
        for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}}) {
            EXPECT_EQ(frame.at(x, y), (Rgb{0, 0, 0}));
        }
    }
}

TEST_F(SequenceTest, PartsAreShadedNotFlat)
{
    // A lit, curved, metallic surface spans a wide range of brightness.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        int darkest = 255, brightest = 0;
        const Image& f = frames_[i];
        for (std::size_t k = 0; k < f.bytes().size(); k += 3) {
            const int sum = f.bytes()[k] + f.bytes()[k + 1] + f.bytes()[k + 2];
            if (sum == 0)
                continue; // ground
            darkest = std::min(darkest, sum / 3);
            brightest = std::max(brightest, sum / 3);
        }
        EXPECT_GT(brightest - darkest, 120) << "slot " << i;
    }
}

TEST(Antialiasing, EdgeSupersamplingComesCloseToAFullySupersampledPicture)
{
    // Reference: four times the resolution, one ray per pixel, box-filtered
    // down. Edge supersampling should all but match it, where one ray per
    // pixel is off all along the outlines.
    const Assembly assembly;
    constexpr int kWidth = 96;
    constexpr int kHeight = 72;
    const Image reference = renderSlot(assembly, 14, kWidth * 4, kHeight * 4, 1).shrunk(kWidth, kHeight);
    const double aliased = meanAbsoluteDifference(renderSlot(assembly, 14, kWidth, kHeight, 1), reference);
    const double smoothed = meanAbsoluteDifference(renderSlot(assembly, 14, kWidth, kHeight, 4), reference);
    EXPECT_LT(smoothed, aliased * 0.2) << "one ray: " << aliased << ", edge grid: " << smoothed;
}

TEST(Renderer, PictureDoesNotDependOnTheNumberOfThreads)
{
    const Assembly assembly;
    const Image one = renderSlot(assembly, 0, 96, 72, 2, 1);
    const Image three = renderSlot(assembly, 0, 96, 72, 2, 3);
    EXPECT_EQ(one.bytes(), three.bytes());
}

TEST(Renderer, RejectsImpossibleSettings)
{
    const Assembly assembly;
    EXPECT_THROW(Renderer(assembly, {0, 10, 1, 1}), std::invalid_argument);
    EXPECT_THROW(Renderer(assembly, {10, 10, 0, 1}), std::invalid_argument);
}

TEST(SectionHatch, AveragesTheLinesOverTheFootprint)
{
    const Vec3 p{0.3, 0.2, 0.1};
    // Far smaller than a line: either on a line or between lines.
    for (double z = 0.0; z < 0.1; z += 0.0037) {
        const double h = sectionHatch({0.3, 0.2, z}, false, 1e-6);
        EXPECT_TRUE(std::abs(h - 1.0) < 1e-6 || h < 0.7) << h;
    }
    // Many lines wide: the average shade, the same everywhere and both ways.
    const double wide = sectionHatch(p, false, 3.0);
    EXPECT_NEAR(sectionHatch({0.1, 0.4, -0.2}, true, 3.0), wide, 0.01);
    EXPECT_GT(wide, 0.7);
    EXPECT_LT(wide, 0.95);
    // Mirroring turns the lines: walking outward and down at 45 degrees
    // follows a line of one hatch and crosses the lines of the other.
    const Vec3 start{0.5, 0.5, 0.01};
    int plainChanges = 0;
    int mirroredChanges = 0;
    for (double s = 0.0; s < 0.2; s += 0.004) {
        const Vec3 q = start + Vec3{s / std::sqrt(2.0), s / std::sqrt(2.0), -s};
        plainChanges += std::abs(sectionHatch(q, false, 1e-6) - sectionHatch(start, false, 1e-6)) > 0.1 ? 1 : 0;
        mirroredChanges += std::abs(sectionHatch(q, true, 1e-6) - sectionHatch(start, true, 1e-6)) > 0.1 ? 1 : 0;
    }
    EXPECT_EQ(plainChanges, 0);
    EXPECT_GT(mirroredChanges, 5);
}

} // namespace
} // namespace kov::framegen
