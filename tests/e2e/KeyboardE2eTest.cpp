// Keys and the double-click on the real program, with real X input.

#include "FrameSteps.h"
#include "ProgramSession.h"

namespace kov::test {
namespace {

using KeyboardE2e = ProgramSession;

TEST_P(KeyboardE2e, SlashHoldsTheStartUpRunThenStepKeysStepOneFrameEach)
{
    // The pointer over the top-left corner makes the pace as fast as it gets.
    ASSERT_TRUE(SetPace(2, 2));
    ASSERT_TRUE(Type({"slash"}));
    ASSERT_TRUE(WaitUntil([&] { return Holds(); }, 20s, 0ms)) << "the run did not stop";
    const int held = FrameOnShow();

    struct Step {
        const char* key;
        int frame;
    };
    for (const Step step : {Step{"asterisk", Forward(held)}, Step{"period", Forward(held, 2)},
                            Step{"space", Forward(held, 3)}, Step{"KP_Multiply", Forward(held, 4)},
                            Step{"slash", Forward(held, 3)}, Step{"KP_Divide", Forward(held, 2)}}) {
        ASSERT_TRUE(Type({step.key}));
        EXPECT_EQ(WaitForFrame([&](int frame) { return frame == step.frame; }), step.frame) << step.key;
        EXPECT_TRUE(Holds(4)) << "after " << step.key;
    }
}

TEST_P(KeyboardE2e, PlusAndCommaRunForwardWithAJumpOfTwoAndMinusRunsBack)
{
    // At the start pace (one frame a second) every frame can be seen.
    const int f = WaitForChange();
    ASSERT_GE(f, 0);
    ASSERT_TRUE(Type({"asterisk"}));
    const int held = Forward(f);
    ASSERT_EQ(WaitForFrame([&](int frame) { return frame == held; }), held);

    ASSERT_TRUE(Type({"shift+equal"}));
    EXPECT_EQ(DistinctFrames(3), (std::vector<int>{held, Forward(held, 2), Forward(held, 3)}));

    const int running = WaitForChange();
    ASSERT_TRUE(Type({"minus"}));
    EXPECT_EQ(DistinctFrames(3), (std::vector<int>{running, Back(running, 2), Back(running, 3)}));

    const int reversing = WaitForChange();
    ASSERT_TRUE(Type({"comma"}));
    EXPECT_EQ(DistinctFrames(3), (std::vector<int>{reversing, Forward(reversing, 2), Forward(reversing, 3)}));
}

TEST_P(KeyboardE2e, EscapeEndsWithStatusZero)
{
    ASSERT_GE(WaitForFrame([](int) { return true; }), 0);
    ASSERT_TRUE(Type({"Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST_P(KeyboardE2e, DoubleClickEndsWithStatusZeroInKeyboardMode)
{
    ASSERT_TRUE(PointAt(200, 150));
    ASSERT_TRUE(ClickLeft(2));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST_P(KeyboardE2e, DoubleClickEndsWithStatusZeroInMouseMode)
{
    ASSERT_TRUE(SetPace(200, 150));
    ASSERT_TRUE(ClickLeft());
    // In mouse mode a move steps one frame and holds: proof that the click switched modes.
    ASSERT_TRUE(PointAt(200, 170));
    ASSERT_TRUE(WaitUntil([&] { return Holds(); }, 20s, 0ms));
    const int held = FrameOnShow();
    ASSERT_TRUE(PointAt(200, 190));
    ASSERT_EQ(WaitForFrame([&](int frame) { return frame == Forward(held); }), Forward(held));
    ASSERT_TRUE(kov->Running());
    ASSERT_TRUE(ClickLeft(2));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(, KeyboardE2e, ::testing::ValuesIn(Programs()), ProgramName);

} // namespace
} // namespace kov::test
