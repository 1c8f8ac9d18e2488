// Clicks and pointer moves: the pace from the position, the snapshot and scrubbing.

#include "ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <limits>

namespace kov::test {
namespace {

// Client pixel (x, y) lies over inner pixel (x - 2, y - 2) of the surface, whose user scale is
// 14.882798 units across 512 columns and 29.84375 units down 764 rows.
TEST(CoordinateScale, ClientPixelsMapToTheSurfaceScale)
{
    struct Case {
        int clientX, clientY;
        float x, y;
    };
    const SurfaceLayout& scale = KovLayout.picture1;
    for (const Case c : {Case{2, 2, 0.0f, 0.0f}, Case{513, 385, 14.85373f, 14.9609375f},
                         Case{3, 3, 0.029068f, 0.0390625f}, Case{2, 386, 0.0f, 15.0f},
                         Case{0, 0, -0.058136f, -0.078125f}, Case{2 + 256, 2 + 764, 7.441399f, 29.84375f}}) {
        EXPECT_NEAR(scale.UserX(c.clientX), c.x, 2e-6f) << c.clientX;
        EXPECT_FLOAT_EQ(scale.UserY(c.clientY), c.y) << c.clientY;
    }
    // Rows are exact steps of 0.0390625 (1 / 25.6) all the way down the visible part.
    for (int row = 0; row < 384; ++row) {
        EXPECT_EQ(scale.UserY(2 + row + 1) - scale.UserY(2 + row), 0.0390625f) << "row " << row;
    }
}

TEST(PointerPace, KeyboardModeSetsThePaceFromThePositionAndNothingElse)
{
    ScriptedRuntime runtime(0);
    CountingPasses passes;
    KovWindow window(runtime, passes);
    window.Picture1_KeyPress(std::int16_t{'+'});

    struct Case {
        float x, y, k;
    };
    const SurfaceLayout& scale = KovLayout.picture1;
    const float right = scale.UserX(2 + 511);
    const float bottom = scale.UserY(2 + 383);
    for (const Case c : {Case{0.0f, 9.0f, 0.0f}, Case{9.0f, 0.0f, 0.0f}, Case{2.0f, 3.0f, 720.0f},
                         Case{right, bottom, right * 120.0f * bottom}, Case{-1.0f, 2.0f, -240.0f}}) {
        MotionState expected = window.Motion();
        expected.k = c.k;
        window.Picture1_MouseMove(0, 0, c.x, c.y);
        EXPECT_EQ(window.Motion(), expected) << c.x << ", " << c.y;
    }
    EXPECT_NEAR(window.Motion().k, -240.0f, 0.0f);
}

TEST(PointerPace, BottomRightVisiblePixelGivesTheLongestPointerPace)
{
    const auto& scale = KovLayout.picture1;
    const float k = scale.UserX(2 + 511) * 120.0f * scale.UserY(2 + 383);
    EXPECT_NEAR(k, 26667.0f, 1.0f);
    EXPECT_LT(k, 26790.0f);
}

TEST(PointerPace, AFloatingPointErrorRaisesAndLeavesThePaceUnchanged)
{
    constexpr float huge = std::numeric_limits<float>::max();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
    };
    for (const Case c : {Case{huge, 2.0f}, Case{huge, -huge}, Case{nan, 1.0f}, Case{inf, 0.0f}, Case{1e30f, 1e10f}}) {
        ScriptedRuntime runtime(0);
        CountingPasses passes;
        KovWindow window(runtime, passes);
        window.Picture1_MouseMove(0, 0, 1.0f, 2.0f);
        EXPECT_THROW(window.Picture1_MouseMove(0, 0, c.x, c.y), RuntimeError) << c.x << " * " << c.y;
        EXPECT_EQ(window.Motion().k, 240.0f);
    }
    // A product that underflows or rounds is no error.
    ScriptedRuntime runtime(0);
    CountingPasses passes;
    KovWindow window(runtime, passes);
    EXPECT_NO_THROW(window.Picture1_MouseMove(0, 0, 1e-30f, 1e-30f));
    EXPECT_EQ(window.Motion().k, 0.0f);
}

TEST(PointerPace, AFloatingPointErrorLeavesTheLoopAsARuntimeError)
{
    ScriptedWindow run(10);
    run.runtime.AfterPut(2, {Move(std::numeric_limits<float>::max(), 4.0f)});
    EXPECT_THROW(run.Play(), RuntimeError);
    EXPECT_EQ(run.runtime.loopFrames.size(), 2u);
}

TEST(ScrubMode, MovesStepForwardWhenDownOrLevelAndBackWhenUpOnePerIteration)
{
    // Start-up run 1, click: 2 (still running), then moves; yyy starts at 0.
    const std::vector<int> frames = FramesShown(
        {{1, {Click()}},
         {2, {Move(5, 3)}},                // first move: forward (3 >= 0), start-up run steps once: 3
         {3, {Move(9, 3)}},                // sideways: forward: 4
         {4, {Move(1, 1)}},                // up: back: 3
         {5, {Move(1, 2), Move(1, 0.5f)}}, // two moves in one call: only the last (up) counts: 2
         {6, {Move(1, 0.7f)}}},            // compared with 0.5, the last of the moves before: down: 3
        8);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 3, 2, 3, 3}));
}

TEST(ScrubMode, MovesSetTheMousePaceAndFollowYEvenWithinOnePumpCall)
{
    ScriptedWindow run(4);
    run.runtime.AfterPut(1, {Click(), Move(3, 4), Move(3, 6), Move(3, 5)});
    run.Play();
    EXPECT_EQ(run.passes.runs[1], 10001u);
    EXPECT_EQ(run.window.Motion().yyy, 5.0f);
}

TEST(ScrubMode, KeysStillWorkAndTheNextMoveReplacesTheirRequest)
{
    // A key-started run in mouse mode runs until the next move holds it.
    EXPECT_EQ(FramesShown({{1, {Click()}}, {2, {Key('+')}}, {4, {Move(0, 1)}}}, 6),
              (std::vector<int>{1, 2, 4, 5, 5, 5}));
    // A key's request not yet acted on is replaced by a move's step.
    EXPECT_EQ(FramesShown({{1, {Click()}}, {2, {Key('-'), Move(0, 1)}}}, 4), (std::vector<int>{1, 2, 3, 3}));
}

// Leaving mouse mode puts back the motion saved on entering it, from the frame reached.
struct RestoreCase {
    const char* state;
    std::vector<Input> enterState; // after put 1
    std::vector<int> afterLeaving; // the three frames after the second click
};

void PrintTo(const RestoreCase& c, std::ostream* out)
{
    *out << c.state;
}

class SnapshotRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(SnapshotRestore, ResumesTheRunOrHoldInForceFromTheFrameReached)
{
    const RestoreCase& c = GetParam();
    std::map<int, std::vector<Input>> script{{1, c.enterState}};
    // Enter mouse mode after put 3, scrub with two moves to a held frame, leave after put 6.
    script[3] = {Click()};
    script[4] = {Move(0, 20)};
    script[5] = {Move(0, 21)};
    script[6] = {Click()};
    const std::vector<int> frames = FramesShown(script, 9);
    EXPECT_EQ((std::vector<int>(frames.begin() + 6, frames.end())), c.afterLeaving) << c.state;
}

INSTANTIATE_TEST_SUITE_P(FromEveryState, SnapshotRestore,
                         ::testing::Values(
                             // start-up run 1,2,3, click: 4, move: 5 (step), move: 6; leave: start-up run again.
                             RestoreCase{"start-up run", {}, {7, 8, 9}},
                             // forward run 1,3,4, click: 5, move: 5 (hold), move: 6; leave: forward run, no jump.
                             RestoreCase{"forward run", {Key('+')}, {7, 8, 9}},
                             // reverse run 1,17,16, click: 15, move: 15, move: 16; leave: reverse run from 16.
                             RestoreCase{"reverse run", {Key('-')}, {15, 14, 13}},
                             // hold 1,2,2, click: 2, move: 3, move: 4; leave: hold on 4.
                             RestoreCase{"hold", {Key('*')}, {4, 4, 4}}));

TEST(SnapshotRestore, ARequestPendingWhenMouseModeWasEnteredActsAgainAfterLeaving)
{
    // "+" and the click in one call: 3 is saved; it acts (1 -> 3), a move holds on 3,
    // the second click puts the request back: it acts again, jumping two frames.
    EXPECT_EQ(FramesShown({{1, {Key('+'), Click()}}, {2, {Move(0, 1)}}, {3, {Click()}}}, 6),
              (std::vector<int>{1, 3, 3, 5, 6, 7}));
}

TEST(SnapshotRestore, TwoClicksWithoutAMoveChangeNothingButThePendingRequest)
{
    ScriptedRuntime runtime(0);
    CountingPasses passes;
    KovWindow window(runtime, passes);
    window.Picture1_KeyPress(std::int16_t{'-'});
    window.Picture1_MouseMove(0, 0, 2.0f, 2.0f);
    const MotionState before = window.Motion();
    window.Picture1_Click();
    window.Picture1_KeyPress(std::int16_t{'+'});
    window.Picture1_Click();
    MotionState expected = before;
    expected.n1 = before.n;
    expected.mm1 = before.mm;
    expected.m1 = before.m;
    EXPECT_EQ(window.Motion(), expected);
}

} // namespace
} // namespace kov::test
