// The pointer's pace and scrub mode on the real program, with real X input.

#include "FrameSteps.h"
#include "ProgramSession.h"

namespace kov::test {
namespace {

class MouseE2e : public ProgramSession {
protected:
    // Whether the frame on show changes `changes` times between screenshots taken one after
    // another within `within`.
    bool ChangesWithin(int changes, std::chrono::milliseconds within) const
    {
        int seen = 0;
        int previous = FrameOnShow();
        return WaitUntil(
            [&] {
                const int frame = FrameOnShow();
                seen += frame != previous;
                previous = frame;
                return seen >= changes;
            },
            within, 0ms);
    }
};

TEST_P(MouseE2e, PointerAtTheTopLeftMakesTheRunAsFastAsItGets)
{
    ASSERT_TRUE(SetPace(2, 2)); // pace 0: one busy pass a frame
    // At that pace thousands of frames a second pass: a dozen changes come within moments,
    // however close together the screenshots are. At the start pace of a frame a second, 3 s
    // show three or four.
    EXPECT_TRUE(ChangesWithin(12, 3s));
}

TEST_P(MouseE2e, ClickThenMovesDownStepForwardAndMovesUpStepBack)
{
    ASSERT_TRUE(SetPace(200, 100));
    ASSERT_TRUE(ClickLeft());
    // The first move in scrub mode steps the start-up run once and holds it.
    ASSERT_TRUE(PointAt(200, 110));
    ASSERT_TRUE(WaitUntil([&] { return Holds(); }, 20s, 0ms));
    const int held = FrameOnShow();

    struct Move {
        int x, y, frame;
    };
    for (const Move move :
         {Move{200, 120, Forward(held)}, Move{200, 130, Forward(held, 2)}, Move{200, 125, Forward(held, 1)},
          Move{260, 125, Forward(held, 2)}, Move{260, 60, Forward(held, 1)}}) {
        ASSERT_TRUE(PointAt(move.x, move.y));
        EXPECT_EQ(WaitForFrame([&](int frame) { return frame == move.frame; }), move.frame)
            << "move to " << move.x << ", " << move.y;
        EXPECT_TRUE(Holds(4));
    }
}

TEST_P(MouseE2e, SecondClickRestoresAHoldOnTheFrameReached)
{
    ASSERT_TRUE(SetPace(200, 100));
    ASSERT_TRUE(Type({"asterisk"}));
    ASSERT_TRUE(WaitUntil([&] { return Holds(); }, 20s, 0ms));
    const int held = FrameOnShow();
    ASSERT_TRUE(ClickLeft());
    ASSERT_TRUE(PointAt(200, 120));
    ASSERT_EQ(WaitForFrame([&](int frame) { return frame == Forward(held); }), Forward(held));
    ASSERT_TRUE(PointAt(200, 140));
    ASSERT_EQ(WaitForFrame([&](int frame) { return frame == Forward(held, 2); }), Forward(held, 2));
    ASSERT_TRUE(ClickLeft());
    EXPECT_TRUE(Holds(10));
    EXPECT_EQ(FrameOnShow(), Forward(held, 2));
}

// The pace in frames a second that a forward run must show: scrub mode's 10 ms a frame, and the
// pointer's slowest, over the bottom-right picture pixel (X 14.85373 and Y 14.9609375 in the
// picture's scale: k = X x 120 x Y = 26667 us a frame, 37.5 frames a second). A frame takes a
// little longer than its busy wait, never less: the bounds below the rule's figure leave room for
// a busy machine, those above it only for the measure.
constexpr double ScrubPaceMost = 100.0 * 1.1;
constexpr double ScrubPaceLeast = 55.0;
constexpr double BottomRightPaceMost = 1e6 / (14.85373 * 120.0 * 14.9609375) * 1.1;
constexpr double BottomRightPaceLeast = 20.0;

TEST_P(MouseE2e, PointerAtTheBottomRightSlowsTheRunToAbout37FramesASecond)
{
    ASSERT_TRUE(SetPace(513, 385));
    const auto pace = ForwardFramesPerSecond(3s);
    ASSERT_TRUE(pace) << "the window could not be read back often enough";
    EXPECT_GE(*pace, BottomRightPaceLeast);
    EXPECT_LE(*pace, BottomRightPaceMost);
}

// Leaving scrub mode resumes the forward run at scrub mode's pace, which stays until the next
// pointer move sets the pace from the position again.
TEST_P(MouseE2e, SecondClickResumesAForwardRunAtTheScrubPacesHundredFramesASecondUntilThePointerMoves)
{
    ASSERT_TRUE(SetPace(200, 100));
    ASSERT_TRUE(Type({"plus"}));
    ASSERT_TRUE(ClickLeft());
    // The first move holds the key-started run on the frame shown, the next steps one.
    ASSERT_TRUE(PointAt(200, 110));
    ASSERT_TRUE(WaitUntil([&] { return Holds(); }, 20s, 0ms));
    const int held = FrameOnShow();
    ASSERT_TRUE(PointAt(200, 120));
    ASSERT_EQ(WaitForFrame([&](int frame) { return frame == Forward(held); }), Forward(held));
    ASSERT_TRUE(ClickLeft());
    const auto resumed = ForwardFramesPerSecond(2s);
    ASSERT_TRUE(resumed) << "the window could not be read back often enough";
    EXPECT_GE(*resumed, ScrubPaceLeast) << "after leaving scrub mode";
    EXPECT_LE(*resumed, ScrubPaceMost) << "after leaving scrub mode";
    // A move in keyboard mode sets the pace from the position: the slowest the pointer gives.
    ASSERT_TRUE(PointAt(513, 385));
    ASSERT_TRUE(WaitUntil([&] { return ForwardFramesPerSecond(1s).value_or(0) < ScrubPaceLeast; }, 10s, 0ms))
        << "the move did not set the pace";
    const auto moved = ForwardFramesPerSecond(3s);
    ASSERT_TRUE(moved) << "the window could not be read back often enough";
    EXPECT_GE(*moved, BottomRightPaceLeast) << "after the move";
    EXPECT_LE(*moved, BottomRightPaceMost) << "after the move";
}

// The height of the last scrub move is kept through keyboard mode: the first move of the next
// time in scrub mode goes by it, not by where the pointer went in between.
TEST_P(MouseE2e, TheLastScrubMovesHeightIsComparedWithTheFirstMoveOfTheNextScrub)
{
    ASSERT_TRUE(SetPace(200, 100));
    ASSERT_TRUE(Type({"asterisk"}));
    ASSERT_TRUE(WaitUntil([&] { return Holds(); }, 20s, 0ms));
    const int held = FrameOnShow();
    ASSERT_TRUE(ClickLeft());
    // Further down than the height of 0 that scrub mode starts with: one step forward.
    ASSERT_TRUE(PointAt(200, 300));
    ASSERT_EQ(WaitForFrame([&](int frame) { return frame == Forward(held); }), Forward(held));
    ASSERT_TRUE(ClickLeft());
    // Up, in keyboard mode: the pace only.
    ASSERT_TRUE(PointAt(200, 100));
    ASSERT_TRUE(ClickLeft());
    // Down from where the pointer was, but up from the last scrub move: one step back (a step
    // forward would show the frame after the one on show).
    ASSERT_TRUE(PointAt(200, 200));
    EXPECT_EQ(WaitForFrame([&](int frame) { return frame == held; }), held);
    EXPECT_TRUE(Holds(10));
    EXPECT_EQ(FrameOnShow(), held);
}

INSTANTIATE_TEST_SUITE_P(, MouseE2e, ::testing::ValuesIn(Programs()), ProgramName);

} // namespace
} // namespace kov::test
