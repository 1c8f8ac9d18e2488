// The loading sequence, the playback loop's rules and the pacing, against the scripted runtime.

#include "KovWindow.h"
#include "ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kov::test {
namespace {

TEST(LoadingSequence, PutsFrameZeroFirstThenFillsEachSlotFollowedByOnePump)
{
    ScriptedWindow run(1);
    run.Play();

    std::vector<std::string> expected{"holder Image1", "put 0"};
    for (int slot = 1; slot < FrameCount; ++slot) {
        expected.push_back("holder Image" + std::to_string(slot + 1));
        expected.push_back("pump");
    }
    expected.push_back("put 1"); // the loop's first iteration shows slot 1 at once
    expected.push_back("pump");
    EXPECT_EQ(run.runtime.calls, expected);
    EXPECT_EQ(run.runtime.loadingPumps, 17);
}

TEST(LoadingSequence, EachSlotHoldsThePictureOfTheHolderNamedAfterIt)
{
    // Forward from the start shows every slot once; slot s must be holder Image(s+1)'s picture.
    const std::vector<int> frames = FramesShown({}, 19);
    const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 1};
    EXPECT_EQ(frames, expected);
}

TEST(LoadingSequence, RequestsTypedWhileLoadingAreLostAndTheLoopStartsAtTheStartPace)
{
    ScriptedWindow run(3);
    run.runtime.DuringLoading(5, {Key('-')});
    run.runtime.DuringLoading(17, {Key('/'), Move(10.0f, 10.0f)});
    run.Play();

    EXPECT_EQ(run.runtime.loopFrames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(run.passes.runs.front(), 1000001u);
}

TEST(LoadingSequence, EscapeWhileLoadingEndsTheProgramWithTheQuitCallFirst)
{
    ScriptedWindow run(5);
    run.runtime.DuringLoading(3, {KeyCode(27), Key('+')});
    EXPECT_TRUE(run.Play());

    const auto& calls = run.runtime.calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ((std::vector<std::string>(calls.end() - 2, calls.end())), (std::vector<std::string>{"quit", "end"}));
    EXPECT_TRUE(run.runtime.loopFrames.empty());
    EXPECT_EQ(run.runtime.loadingPumps, 3);
}

TEST(LoadingSequence, ClickWhileLoadingStartsInMouseModeAndLeavingItHolds)
{
    ScriptedWindow run(6);
    run.runtime.DuringLoading(4, {Click()});
    run.runtime.AfterPut(3, {Click()});
    run.Play();

    // The snapshot taken during loading holds n = 0: restoring it after the loop started holds.
    EXPECT_EQ(run.runtime.loopFrames, (std::vector<int>{1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(run.window.Motion().nm, 0);
}

// Where the user has asked for less motion the loop starts at rest, holding frame 0 at the start
// pace, and every key does what it does in a hold: "*" and "/" step, "+" and "-" start a run
// with its jump of two, and scrub mode's first move steps.
TEST(LessMotionStart, HoldsFrameZeroAndEachKeyDoesWhatItDoesInAHold)
{
    struct Case {
        const char* what;
        std::map<int, std::vector<Input>> script; // input after the loop's put number p
        std::vector<int> frames;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {0, 0, 0, 0}},
        {"* steps forward", {{2, {Key('*')}}}, {0, 0, 1, 1}},
        {"/ steps back", {{2, {Key('/')}}}, {0, 0, 17, 17}},
        {"+ runs forward", {{2, {Key('+')}}}, {0, 0, 2, 3}},
        {"- runs backward", {{2, {Key('-')}}}, {0, 0, 16, 15}},
        {"a click, then a move", {{1, {Click()}}, {2, {Move(5.0f, 5.0f)}}}, {0, 0, 1, 1}},
    };
    for (const Case& row : cases) {
        ScriptedWindow run(4);
        run.runtime.lessMotion = true;
        for (const auto& [put, events] : row.script) {
            run.runtime.AfterPut(put, events);
        }
        run.Play();
        EXPECT_EQ(run.runtime.loopFrames, row.frames) << row.what;
        ASSERT_FALSE(run.passes.runs.empty()) << row.what;
        EXPECT_EQ(run.passes.runs.front(), 1000001u) << row.what;
    }
}

TEST(PlaybackLoop, WorkedSequenceOfKeyRequests)
{
    const std::vector<int> frames = FramesShown(
        {{2, {Key('+')}}, {5, {Key('*')}}, {7, {Key('*')}}, {8, {Key('-')}}, {11, {Key('/')}}, {13, {Key('/')}}}, 16);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 4, 5, 6, 6, 6, 7, 5, 4, 3, 3, 3, 2, 2, 2}));
}

TEST(PlaybackLoop, WorkedSequenceWithMouseMode)
{
    const std::vector<int> frames = FramesShown(
        {{1, {Key('+')}}, {2, {Click()}}, {3, {Move(1, 1)}}, {4, {Move(1, 2)}}, {5, {Click()}}}, 7);
    EXPECT_EQ(frames, (std::vector<int>{1, 3, 4, 4, 5, 6, 7}));
}

TEST(PlaybackLoop, WrapsAroundBothWays)
{
    // Forward from 17 shows 0.
    EXPECT_EQ(FramesShown({}, 19).back(), 1);
    EXPECT_EQ(FramesShown({}, FrameCount).back(), 0);
    // Request -1 while frame 1 is shown: 17, 16, 15, ...
    EXPECT_EQ(FramesShown({{1, {Key('-')}}}, 5), (std::vector<int>{1, 17, 16, 15, 14}));
    // A hold on 0 (stepped to from 17), then one step back shows 17.
    const std::vector<int> frames = FramesShown({{17, {Key('*')}}, {18, {Key('/')}}}, 20);
    EXPECT_EQ((std::vector<int>(frames.end() - 4, frames.end())), (std::vector<int>{17, 0, 17, 17}));
}

TEST(PlaybackLoop, OnlyTheLastRequestOfOnePumpCallCounts)
{
    EXPECT_EQ(FramesShown({{1, {Key('+'), Key('-')}}}, 4), (std::vector<int>{1, 17, 16, 15}));
    EXPECT_EQ(FramesShown({{1, {Key('-'), Key('*')}}}, 4), (std::vector<int>{1, 2, 2, 2}));
    // Two step presses within one call step once; in two calls twice.
    EXPECT_EQ(FramesShown({{1, {Key('/')}}, {2, {Key('*'), Key('*')}}}, 4), (std::vector<int>{1, 0, 1, 1}));
    EXPECT_EQ(FramesShown({{1, {Key('/')}}, {2, {Key('*')}}, {3, {Key('*')}}}, 5), (std::vector<int>{1, 0, 1, 2, 2}));
}

TEST(PlaybackLoop, RepeatingTheRequestOfTheRunInForceJumpsTwoAgain)
{
    EXPECT_EQ(FramesShown({{1, {Key('+')}}, {3, {Key('+')}}}, 6), (std::vector<int>{1, 3, 4, 6, 7, 8}));
    EXPECT_EQ(FramesShown({{1, {Key('-')}}, {3, {Key('-')}}}, 6), (std::vector<int>{1, 17, 16, 14, 13, 12}));
}

// The transition table: from each state of motion, each request moves the frame by a fixed
// amount in the first iteration and reaches a fixed state, which then moves as it should.
struct Transition {
    const char* from;
    std::vector<Input> enterState; // delivered after put 3
    char request;                  // delivered after put 6
    int firstDelta;                // change of the frame at put 7
    int laterDelta;                // change per iteration from then on
};

void PrintTo(const Transition& t, std::ostream* out)
{
    *out << t.from << " then '" << t.request << "'";
}

class TransitionTable : public ::testing::TestWithParam<Transition> {};

TEST_P(TransitionTable, FirstIterationMovesAsTheTableSaysThenTheStateReachedGoesOn)
{
    const Transition& t = GetParam();
    std::map<int, std::vector<Input>> script{{6, {Key(t.request)}}};
    if (!t.enterState.empty()) {
        script[3] = t.enterState;
    }
    const std::vector<int> frames = FramesShown(script, 9);
    const auto delta = [&](int put) { return (frames[put - 1] - frames[put - 2] + FrameCount) % FrameCount; };
    EXPECT_EQ(delta(7), (t.firstDelta + FrameCount) % FrameCount) << t.from << " then " << t.request;
    EXPECT_EQ(delta(8), (t.laterDelta + FrameCount) % FrameCount) << t.from << " then " << t.request;
    EXPECT_EQ(delta(9), (t.laterDelta + FrameCount) % FrameCount) << t.from << " then " << t.request;
}

INSTANTIATE_TEST_SUITE_P(
    FromEveryStateOfMotion, TransitionTable,
    ::testing::Values(
        Transition{"start-up run", {}, '-', -2, -1}, Transition{"start-up run", {}, '+', 2, 1},
        Transition{"start-up run", {}, '/', -1, 0}, Transition{"start-up run", {}, '*', 1, 0},
        Transition{"forward run", {Key('+')}, '-', -2, -1}, Transition{"forward run", {Key('+')}, '+', 2, 1},
        Transition{"forward run", {Key('+')}, '/', 0, 0}, Transition{"forward run", {Key('+')}, '*', 0, 0},
        Transition{"reverse run", {Key('-')}, '-', -2, -1}, Transition{"reverse run", {Key('-')}, '+', 2, 1},
        Transition{"reverse run", {Key('-')}, '/', 0, 0}, Transition{"reverse run", {Key('-')}, '*', 0, 0},
        Transition{"hold", {Key('.')}, '-', -2, -1}, Transition{"hold", {Key('.')}, '+', 2, 1},
        Transition{"hold", {Key('.')}, '/', -1, 0}, Transition{"hold", {Key('.')}, '*', 1, 0}));

TEST(PlaybackLoop, PutsThePictureEveryIterationAlsoWhileHolding)
{
    ScriptedWindow run(6);
    run.runtime.AfterPut(1, {Key('*')});
    run.Play();
    EXPECT_EQ(run.runtime.loopFrames, (std::vector<int>{1, 2, 2, 2, 2, 2}));
    const auto puts = std::count_if(run.runtime.calls.begin(), run.runtime.calls.end(),
                                    [](const std::string& call) { return call.starts_with("put"); });
    EXPECT_EQ(puts, 1 + 6);
}

TEST(PlaybackLoop, StateInvariantsHoldAfterEveryIteration)
{
    // Every request from every state, many times over: l stays in 0..17, never both run flags.
    const std::vector<char> keys{'+', '-', '/', '*', ',', '.', ' ', 'x', '+', '+', '/', '-', '-', '*', '*'};
    std::map<int, std::vector<Input>> script;
    for (std::size_t i = 0; i < 200; ++i) {
        script[static_cast<int>(i + 1)] = {Key(keys[(i * 7) % keys.size()])};
    }
    ScriptedWindow run(200);
    for (const auto& [put, events] : script) {
        run.runtime.AfterPut(put, events);
    }
    run.Play();
    for (const int frame : run.runtime.loopFrames) {
        EXPECT_GE(frame, 0);
        EXPECT_LT(frame, FrameCount);
    }
    const MotionState& state = run.window.Motion();
    EXPECT_FALSE(state.m == 1 && state.mm == 1);
}

struct PassCase {
    float k;
    std::uint64_t passes;
};

void PrintTo(const PassCase& c, std::ostream* out)
{
    *out << "k = " << c.k;
}

class PaceDelayPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(PaceDelayPasses, WholePartPlusOneForNonNegativeNoneForNegative)
{
    EXPECT_EQ(PassCount(GetParam().k), GetParam().passes) << "k = " << GetParam().k;
}

INSTANTIATE_TEST_SUITE_P(Counts, PaceDelayPasses,
                         ::testing::Values(PassCase{0.0f, 1}, PassCase{2.5f, 3}, PassCase{-1.0f, 0}, PassCase{-0.5f, 0},
                                           PassCase{0.999f, 1}, PassCase{10000.0f, 10001},
                                           PassCase{1000000.0f, 1000001}, PassCase{4.0e9f, 4000000001u}));

// A wait of an hour (a pointer far outside the window) ends at the first check after the end
// is asked for; a wait of 10 ms checks about once a millisecond and runs to its end.
TEST(BusyWait, AsksAboutOnceAMillisecondWhetherToEndAndStopsWhenTold)
{
    int asked = 0;
    MicrosecondPasses endAtTheThirdCheck([&asked] { return ++asked == 3; });
    endAtTheThirdCheck.Run(3'600'000'000u);
    EXPECT_EQ(asked, 3);

    asked = 0;
    MicrosecondPasses neverEnd([&asked] {
        ++asked;
        return false;
    });
    neverEnd.Run(10'240);
    EXPECT_EQ(asked, 10);
}

TEST(PaceDelay, EveryIterationSpinsForThePaceInForceThenPumpsExactlyOnce)
{
    ScriptedWindow run(5);
    // X * 120 * Y: 0 on the left edge, 2.5 for X = 0.5, Y = 1/24 (exact here), negative off the
    // top edge.
    run.runtime.AfterPut(1, {Move(0.0f, 7.0f)});
    run.runtime.AfterPut(2, {Move(0.5f, 0.041666668f)});
    run.runtime.AfterPut(3, {Move(3.0f, -2.0f)});
    run.Play();

    ASSERT_EQ(run.passes.runs.size(), 5u);
    EXPECT_EQ(run.passes.runs[0], 1000001u);
    EXPECT_EQ(run.passes.runs[1], 1u);
    EXPECT_EQ(run.passes.runs[2], 3u);
    EXPECT_EQ(run.passes.runs[3], 0u);
    EXPECT_EQ(run.passes.runs[4], 0u);
    // Puts and pumps alternate once loading is over: one pump after each put.
    const auto& calls = run.runtime.calls;
    const auto firstLoopPut = std::find(calls.begin() + 2, calls.end(), "put 1");
    for (auto call = firstLoopPut; call != calls.end(); call += 2) {
        EXPECT_TRUE(call->starts_with("put"));
        ASSERT_NE(call + 1, calls.end());
        EXPECT_EQ(*(call + 1), "pump");
    }
}

} // namespace
} // namespace kov::test
