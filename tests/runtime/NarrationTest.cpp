// What screen readers are told: the window's own logic on the form host over the window in
// memory, its user scripted frame by frame, and what the window was given to say; then the rule
// that spaces the announcements, on the rule alone with a clock of the test's own.

#include "BusyPasses.h"
#include "FormHost.h"
#include "FramePictures.h"
#include "KovWindow.h"
#include "Layout.h"
#include "Narration.h"
#include "ScriptedWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kov::test {
namespace {

using namespace std::chrono_literals;
using Event = ScriptedWindow::Event;

// The sentence of each slot, as the committed file has it (line N for slot N - 1).
std::string Sentence(int slot)
{
    std::ifstream file(KOV_FRAMES_DIR + std::string("/descriptions.txt"));
    std::string line;
    for (int at = 0; at <= slot && std::getline(file, line); ++at) {
    }
    return line;
}

// What a held frame is told as: frames count from 1.
std::string Held(int slot)
{
    return "Frame " + std::to_string(slot + 1) + " of 18: " + Sentence(slot);
}

std::string ScrubHeld(int slot)
{
    return Held(slot) + " (scrub mode: moving the pointer steps)";
}

const std::string Forward = "Playing forward";
const std::string Backward = "Playing backward";
const std::string ScrubRun = "Scrub mode: moving the pointer steps";
const std::string LessMotionHeld = "Held: the system asks for less motion; + plays. " + Held(0);

Event Key(char32_t character)
{
    return [character](PlatformInput& input) { input.KeyTyped(character); };
}

// A click at the picture's middle; the time keeps clicks seconds apart from being a double-click.
Event Click(std::uint32_t timeMs)
{
    return [timeMs](PlatformInput& input) {
        input.LeftButtonDown(timeMs, 258, 150);
        input.LeftButtonUp(258, 150);
    };
}

// The pointer at one place: in scrub mode each such move is a step forward (level counts as
// down); in keyboard mode it sets the pace only.
Event Move()
{
    return [](PlatformInput& input) { input.PointerMoved(258, 150, 0, 0); };
}

// The real window's logic run for a number of the loop's frames, with input delivered by the
// pump that follows the loop's put number p (counting from 1: put p shows slot p during the
// start-up run). Time is the test's own: a busy wait takes as many microseconds as it has
// passes, as the real one does, so a frame at the start pace lasts a second and one in scrub
// mode 10 ms.
class NarratedRun final : public BusyPasses {
public:
    NarratedRun(std::map<int, std::vector<Event>> script, bool lessMotion) : script_(std::move(script))
    {
        window.lessMotion = lessMotion;
    }

    // Plays that many frames of the loop, then Esc ends the program.
    void Play(int puts)
    {
        puts_ = puts;
        FramePictures pictures(window, KovLayout);
        FormHost host(KovLayout, window, pictures, nullptr, [this] { return now_; });
        KovWindow form(host, *this);
        host.Attach(form);
        EXPECT_THROW(form.Form_Activate(), ProgramEnded);
    }

    void Run(std::uint64_t passes) override
    {
        now_ += std::chrono::microseconds(passes);
        ++runs_;
        for (Event& event : script_[runs_]) {
            window.Queue(std::move(event));
        }
        if (runs_ == puts_) {
            window.Queue(Key(U'\x1b'));
        }
    }

    ScriptedWindow window{KovLayout};

private:
    std::map<int, std::vector<Event>> script_;
    Narration::Clock::time_point now_{};
    int runs_ = 0;
    int puts_ = 0;
};

struct Told {
    const char* what;
    bool lessMotion;                          // the desktop asks for less motion
    std::map<int, std::vector<Event>> script; // input after the loop's put number p
    int puts;
    std::vector<std::string> descriptions; // every description given, the start's first
    std::vector<std::string> announcements;
};

// Each key, click and scrub move, from the start-up run or a less-motion start: what the
// picture's description becomes and what is announced. Every change the user made is announced; nothing while a run
// plays by itself, or when a key changes nothing that is told ("+" during the start-up run, which plays forward
// already). At the start pace the checks are a second apart, so the gap between announcements holds nothing back until
// scrub mode's 10-ms frames.
TEST(Narration, EachKeyClickAndScrubMoveIsToldAsTheFrameHeldOrTheRunInForce)
{
    const std::vector<Told> table{
        {"the start-up run by itself", false, {}, 6, {Forward}, {}},
        {"* steps the start-up run one frame and holds", false, {{3, {Key('*')}}}, 6, {Forward, Held(4)}, {Held(4)}},
        {"/ steps it back", false, {{3, {Key('/')}}}, 6, {Forward, Held(2)}, {Held(2)}},
        {"space and . step again in a hold",
         false,
         {{3, {Key(' ')}}, {5, {Key('.')}}},
         7,
         {Forward, Held(4), Held(5)},
         {Held(4), Held(5)}},
        {"+ in a hold plays forward",
         false,
         {{2, {Key('*')}}, {4, {Key('+')}}},
         6,
         {Forward, Held(3), Forward},
         {Held(3), Forward}},
        {"- plays backward", false, {{2, {Key('-')}}}, 5, {Forward, Backward}, {Backward}},
        {", in the start-up run changes nothing told; * then holds the frame shown",
         false,
         {{2, {Key(',')}}, {4, {Key('*')}}},
         6,
         {Forward, Held(5)},
         {Held(5)}},
        {"a key outside the table says nothing", false, {{2, {Key('a'), Key('7')}}}, 5, {Forward}, {}},
        {"pointer moves in keyboard mode set the pace only", false, {{2, {Move()}}, {3, {Move()}}}, 6, {Forward}, {}},
        // The click leaves the run going in scrub mode; the first move holds it a frame on; the
        // click out puts the start-up run back, told 0.5 s after the step, since scrub mode's
        // pace (10 ms a frame) stays until the next move.
        {"a click, a scrub move and a click out",
         false,
         {{2, {Click(2000)}}, {4, {Move()}}, {7, {Click(9000)}}},
         70,
         {Forward, ScrubRun, ScrubHeld(5), Forward},
         {ScrubRun, ScrubHeld(5), Forward}},
        // Thirty moves, a frame each, 10 ms apart: the first step is told at once, and the frame
        // where the pointer settles once 0.5 s have passed; the frames between are not.
        {"a fast pointer in scrub mode",
         false,
         [] {
             std::map<int, std::vector<Event>> script{{2, {Click(2000)}}};
             for (int put = 4; put <= 33; ++put) {
                 script[put] = {Move()};
             }
             return script;
         }(),
         70,
         [] {
             std::vector<std::string> descriptions{Forward, ScrubRun};
             for (int slot = 5; slot <= 34; ++slot) {
                 descriptions.push_back(ScrubHeld(slot % 18));
             }
             return descriptions;
         }(),
         {ScrubRun, ScrubHeld(5), ScrubHeld(16)}},
        // Held on frame 0 from the start, told as such until the first change, and every key
        // then does what it does in a hold.
        {"a less-motion start by itself", true, {}, 4, {LessMotionHeld}, {}},
        {"* steps a less-motion start", true, {{2, {Key('*')}}}, 4, {LessMotionHeld, Held(1)}, {Held(1)}},
        {"+ plays it", true, {{2, {Key('+')}}}, 4, {LessMotionHeld, Forward}, {Forward}},
        {"a click enters scrub mode on its frame",
         true,
         {{2, {Click(2000)}}},
         4,
         {LessMotionHeld, ScrubHeld(0)},
         {ScrubHeld(0)}},
    };
    for (const Told& row : table) {
        NarratedRun run(row.script, row.lessMotion);
        run.Play(row.puts);
        const MemoryWindow& window = run.window.Canvas();
        EXPECT_EQ(window.PictureName(), "KOV: an assembly taken apart, 18 pictures, looping") << row.what;
        EXPECT_EQ(window.Descriptions(), row.descriptions) << row.what;
        EXPECT_EQ(window.Announcements(), row.announcements) << row.what;
    }
}

// The rule alone, its clock the test's: at most one announcement every 0.5 s, the latest change
// wins, and one held back goes out at the first check once the 0.5 s are up; a change that came
// by itself is told in the description but not announced, and voids one held back.
TEST(Narration, AnnouncementsAreHalfASecondApartAndTheLatestWins)
{
    Narration::Clock::time_point now{};
    Narration narration(false, [&now] { return now; });
    const auto held = [](int slot) {
        MotionState state;
        state.l = static_cast<std::int16_t>(slot);
        return state;
    };
    struct Check {
        std::chrono::milliseconds at;
        int slot;
        bool userActed;
        std::optional<std::string> description;
        std::optional<std::string> announcement;
    };
    const std::vector<Check> checks{
        {0ms, 3, true, Held(3), Held(3)},          {100ms, 4, true, Held(4), std::nullopt},
        {200ms, 5, true, Held(5), std::nullopt},   {499ms, 5, false, std::nullopt, std::nullopt},
        {500ms, 5, false, std::nullopt, Held(5)},  {600ms, 6, false, Held(6), std::nullopt},
        {2000ms, 7, true, Held(7), Held(7)},       {2100ms, 8, true, Held(8), std::nullopt},
        {2200ms, 9, false, Held(9), std::nullopt}, {3000ms, 9, true, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(narration.Description(), Forward);
    for (const Check& check : checks) {
        now = Narration::Clock::time_point(check.at);
        const Narration::Said said = narration.Check(held(check.slot), check.userActed);
        EXPECT_EQ(said.description, check.description) << check.at.count() << " ms";
        EXPECT_EQ(said.announcement, check.announcement) << check.at.count() << " ms";
    }
}

// A request still in the state (the frames were loading when a key came) is the loop's to act
// on: nothing is told of it.
TEST(Narration, ARequestNotYetActedOnTellsNothing)
{
    Narration narration(false, [] { return Narration::Clock::time_point{}; });
    for (const std::int16_t request : {-1, 3, -2, 2}) {
        MotionState state;
        state.n = request;
        const Narration::Said said = narration.Check(state, true);
        EXPECT_FALSE(said.description) << request;
        EXPECT_FALSE(said.announcement) << request;
    }
}

} // namespace
} // namespace kov::test
