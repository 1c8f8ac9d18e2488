// The key table and the double-click, against the scripted runtime.

#include "ScriptedRuntime.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

// One row per character code; request and framesInAHold are both compared against the window, so a
// wrong row fails the test rather than passing silently.
struct KeyCase {
    std::int16_t code;
    std::int16_t request;           // what the key posts in n, or 0 for none
    std::vector<int> framesInAHold; // the three frames after the key, typed in a hold on frame 1
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << "character code " << c.code;
}

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, PostsItsRequestAndTheLoopActsOnIt)
{
    const KeyCase& key = GetParam();
    ScriptedWindow run(6);
    // After put 2 the frames are 1, 2; the step back makes put 3 show 1, so the key acts on a hold
    // on frame 1.
    run.runtime.AfterPut(2, {Key('/')}); // start-up run on 2: one step back to 1, hold
    run.runtime.AfterPut(3, {KeyCode(key.code)});
    run.Play();
    const std::vector<int>& frames = run.runtime.loopFrames;
    // Skipping the first three frames (1, 2, 1) leaves puts 4 to 6, the frames the key produced.
    // For example, '-' jumps two back from 1, wrapping to 17, then runs 16, 15.
    EXPECT_EQ((std::vector<int>(frames.begin() + 3, frames.end())), key.framesInAHold) << "key " << key.code;
}

TEST_P(KeyTable, WritesOnlyTheCommandAndNeverLooksAtTheMode)
{
    const KeyCase& key = GetParam();
    for (const std::int16_t mode : {0, 1}) {
        ScriptedRuntime runtime(0);
        CountingPasses passes;
        KovWindow window(runtime, passes);
        // A click enters mouse mode, so the same key is also tried with the mode flag set.
        if (mode == 1) {
            window.Picture1_Click();
        }
        // The whole state is taken before the key, so any field other than n that the key touched
        // would make the comparison fail.
        MotionState expected = window.Motion();
        window.Picture1_KeyPress(key.code);
        if (key.request != 0) {
            expected.n = key.request;
        }
        EXPECT_EQ(window.Motion(), expected) << "key " << key.code << " in mode " << mode;
    }
}

// Requests read 3 run forward, -1 run back, 2 step forward, -2 step back, each from the hold on 1.
// The last row puts '+' in the low byte only, so its frames show that the key is matched on its
// whole 16-bit code.
INSTANTIATE_TEST_SUITE_P(EveryKeyOfTheTable, KeyTable,
                         ::testing::Values(KeyCase{'-', -1, {17, 16, 15}}, KeyCase{'+', 3, {3, 4, 5}},
                                           KeyCase{',', 3, {3, 4, 5}}, KeyCase{'/', -2, {0, 0, 0}},
                                           KeyCase{'*', 2, {2, 2, 2}}, KeyCase{' ', 2, {2, 2, 2}},
                                           KeyCase{'.', 2, {2, 2, 2}},
                                           // Characters that change nothing: letters, digits, look-alikes, controls.
                                           KeyCase{'a', 0, {1, 1, 1}}, KeyCase{'=', 0, {1, 1, 1}},
                                           KeyCase{'5', 0, {1, 1, 1}}, KeyCase{13, 0, {1, 1, 1}},
                                           KeyCase{8, 0, {1, 1, 1}}, KeyCase{9, 0, {1, 1, 1}},
                                           KeyCase{0x2212, 0, {1, 1, 1}} /* minus sign */, KeyCase{-1, 0, {1, 1, 1}},
                                           KeyCase{0x2B + 0x100, 0, {1, 1, 1}} /* '+' in the low byte only */));

TEST(KeyPress, EscapeMakesTheQuitCallThenEndsAndAPendingRequestNeverActs)
{
    ScriptedWindow run(10);
    // All three keys arrive in one pump call. '+' posts 3, then Esc ends the loop before '-' is
    // handled, so no put follows put 2.
    run.runtime.AfterPut(2, {Key('+'), KeyCode(27), Key('-')});
    EXPECT_TRUE(run.Play());
    EXPECT_EQ(run.runtime.loopFrames, (std::vector<int>{1, 2}));
    const auto& calls = run.runtime.calls;
    EXPECT_EQ((std::vector<std::string>(calls.end() - 3, calls.end())),
              (std::vector<std::string>{"pump", "quit", "end"}));
    EXPECT_EQ(run.window.Motion().n, 3); // the "-" after Esc never ran
}

TEST(DoubleClick, EndsTheProgramInBothModes)
{
    for (const bool mouseMode : {false, true}) {
        ScriptedWindow run(10);
        if (mouseMode) {
            run.runtime.AfterPut(1, {Click()});
        }
        // The '+' after the double-click in the same call is never acted on, so exactly three
        // frames are shown.
        run.runtime.AfterPut(3, {DoubleClick(), Key('+')});
        EXPECT_TRUE(run.Play()) << "mouse mode " << mouseMode;
        EXPECT_EQ(run.runtime.loopFrames.size(), 3u);
        EXPECT_EQ(run.runtime.calls.back(), "end");
        EXPECT_EQ(*(run.runtime.calls.end() - 2), "quit");
    }
}

} // namespace
} // namespace kov::test
