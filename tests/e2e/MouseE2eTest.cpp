// The pointer's pace and scrub mode on the real program, with real X input.

#include "ProgramSession.h"

namespace kov::test {
namespace {

class MouseE2e : public ProgramSession {
protected:
    // How often the frame changed between consecutive screenshots.
    int ChangesOver(int screenshots) const
    {
        int changes = 0;
        int previous = -1;
        for (int i = 0; i < screenshots; ++i) {
            const int frame = FrameOnShow();
            changes += i > 0 && frame != previous;
            previous = frame;
        }
        return changes;
    }
};

constexpr int Forward(int frame, int steps = 1)
{
    return (frame + steps) % 18;
}

TEST_P(MouseE2e, PointerAtTheTopLeftMakesTheRunAsFastAsItGets)
{
    ASSERT_TRUE(SetPace(2, 2)); // pace 0: one busy pass a frame
    // At that pace thousands of frames pass between two screenshots: the frame differs almost
    // every time (the same frame twice has a chance of 1 in 18). At the start pace of a frame a
    // second, 20 screenshots would see a dozen changes only if each took over half a second.
    EXPECT_GE(ChangesOver(20), 12);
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
    for (const Move move : {Move{200, 120, Forward(held)}, Move{200, 130, Forward(held, 2)},
                            Move{200, 125, Forward(held, 1)}, Move{260, 125, Forward(held, 2)},
                            Move{260, 60, Forward(held, 1)}}) {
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

TEST_P(MouseE2e, SecondClickResumesAForwardRun)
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
    // Running again, at the scrub pace of 10 ms a frame: several frames between two screenshots.
    EXPECT_GE(ChangesOver(20), 12);
}

INSTANTIATE_TEST_SUITE_P(, MouseE2e, ::testing::ValuesIn(Programs()), ProgramName);

} // namespace
} // namespace kov::test
