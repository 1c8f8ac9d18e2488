// A touchscreen under Wayland as the pointer with the left button held, without a compositor:
// the touch events as the seat hands them on, the input they queue, and what the input
// translator makes of it (clicks, double-clicks, and none for a cancelled touch).

#include "InputTranslator.h"
#include "Layout.h"
#include "RecordingForm.h"
#include "RecordingInput.h"
#include "WaylandTouchPointer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kov::test {
namespace {

// One touch event: a finger down, moving or up, or the compositor cancelling every touch.
struct Touch {
    // Aggregate initialisation such as {Touch::Up, 3} leaves every later field at zero. Apply
    // reads the position and shift only for Down and Motion, and the time only for Down.
    enum Kind { Down, Motion, Up, Cancel } kind;
    std::int32_t id = 0;
    int x = 0; // the client-area pixel
    int y = 0;
    std::uint32_t timeMs = 0;
    std::int16_t shift = 0;
};

// Replays the events in order. Up passes only the finger's id and Cancel passes nothing, so
// positions written on them are ignored.
void Apply(wayland::TouchPointer& touch, const std::vector<Touch>& events)
{
    for (const Touch& e : events) {
        switch (e.kind) {
        case Touch::Down: touch.Down(e.id, e.timeMs, e.x, e.y, e.shift); break;
        case Touch::Motion: touch.Motion(e.id, e.x, e.y, e.shift); break;
        case Touch::Up: touch.Up(e.id); break;
        case Touch::Cancel: touch.Cancel(); break;
        }
    }
}

// The expected input is the calls RecordingInput records, in the order the queue delivers them.
struct TouchCase {
    const char* what;
    std::vector<Touch> events;
    std::vector<std::string> input;
};

// gtest prints a failing parameter with this, so a failure names its case.
void PrintTo(const TouchCase& c, std::ostream* out)
{
    *out << c.what;
}

class TouchAsPointer : public ::testing::TestWithParam<TouchCase> {};

// The pointer only queues, so nothing reaches the recording until Deliver. The whole sequence runs
// first, and then all its queued calls are compared at once.
TEST_P(TouchAsPointer, QueuesThePointersMovesAndLeftButton)
{
    InputQueue queue;
    wayland::TouchPointer touch(queue);
    Apply(touch, GetParam().events);
    RecordingInput input;
    queue.Deliver(input);
    EXPECT_EQ(input.calls, GetParam().input);
}

// As the cases expect: a Down queues a move with the button up, then the press with its time. A
// move within the same pixel queues nothing, and a move while held carries the button and the
// shift. An Up releases at the last position, and a cancel releases at -1, -1.
INSTANTIATE_TEST_SUITE_P(
    Fingers, TouchAsPointer,
    ::testing::Values(
        TouchCase{"a tap: there, pressed, released there",
                  {{Touch::Down, 3, 10, 20, 1000, 1}, {Touch::Up, 3}},
                  {"move 10 20 0 1", "down 1000 10 20", "up 10 20"}},
        TouchCase{"a drag moves with the button held, not within the same pixel, and outside the window",
                  {{Touch::Down, 0, 10, 20, 5},
                   {Touch::Motion, 0, 10, 20},
                   {Touch::Motion, 0, 30, 40, 0, 4},
                   {Touch::Motion, 0, -1, 400},
                   {Touch::Up, 0}},
                  {"move 10 20 0 0", "down 5 10 20", "move 30 40 1 4", "move -1 400 1 0", "up -1 400"}},
        TouchCase{"other fingers while the first is down do nothing",
                  {{Touch::Down, 0, 10, 20, 5},
                   {Touch::Down, 1, 50, 60, 6},
                   {Touch::Motion, 1, 70, 80},
                   {Touch::Up, 1},
                   {Touch::Motion, 0, 11, 21},
                   {Touch::Up, 0}},
                  {"move 10 20 0 0", "down 5 10 20", "move 11 21 1 0", "up 11 21"}},
        TouchCase{"once the first finger is up, the next one is the pointer",
                  {{Touch::Down, 0, 10, 20, 5}, {Touch::Up, 0}, {Touch::Down, 1, 50, 60, 9}, {Touch::Up, 1}},
                  {"move 10 20 0 0", "down 5 10 20", "up 10 20", "move 50 60 0 0", "down 9 50 60", "up 50 60"}},
        TouchCase{
            "a cancel releases outside the window, and the finger does no more",
            {{Touch::Down, 0, 10, 20, 5}, {Touch::Cancel}, {Touch::Motion, 0, 30, 40}, {Touch::Up, 0}, {Touch::Cancel}},
            {"move 10 20 0 0", "down 5 10 20", "up -1 -1"}},
        TouchCase{"motion and lifts of fingers never down here do nothing",
                  {{Touch::Motion, 2, 30, 40}, {Touch::Up, 2}, {Touch::Cancel}},
                  {}}));

// Only the runtime's quit path would call this, and touches never close the window.
class NoRuntime final : public FormRuntime {
public:
    PictureRef HolderPicture(std::string_view) override { return nullptr; }
    void PutPicture(const PictureRef&) override {}
    void PumpEvents() override {}
    void Quit() override {}
    // Aborting keeps the [[noreturn]] promise and stops the test at once if a touch ever ended the
    // program.
    [[noreturn]] void EndProgram() override { std::abort(); }
};

// The form's clicks for the touches, through the translator every back end hands its input to.
std::vector<std::string> Clicks(const std::vector<Touch>& events)
{
    InputQueue queue;
    wayland::TouchPointer touch(queue);
    Apply(touch, events);
    NoRuntime runtime;
    RecordingForm form;
    // These are the default limits. The cases below take them to make taps 200 ms and one pixel
    // apart a double-click, but not taps 600 ms apart.
    InputTranslator translator(KovLayout, runtime, form, DoubleClickLimits{});
    queue.Deliver(translator);
    std::vector<std::string> clicks;
    // Keeps the calls ending in click, so both click and dblclick count and the form's other calls
    // drop out.
    for (const std::string& call : form.calls) {
        if (call.ends_with("click")) {
            clicks.push_back(call);
        }
    }
    return clicks;
}

TEST(TouchAsPointer, TwoQuickTapsAreADoubleClickAndACancelledTouchNoClick)
{
    // The cancel releases at -1, -1, outside the window, so it makes no click; the later tap is a
    // single click.
    const struct {
        const char* what;
        std::vector<Touch> events;
        std::vector<std::string> clicks;
    } cases[] = {
        {"two taps 200 ms apart",
         {{Touch::Down, 0, 100, 100, 1000}, {Touch::Up, 0}, {Touch::Down, 1, 101, 100, 1200}, {Touch::Up, 1}},
         {"click", "dblclick"}},
        {"two taps 600 ms apart",
         {{Touch::Down, 0, 100, 100, 1000}, {Touch::Up, 0}, {Touch::Down, 1, 100, 100, 1600}, {Touch::Up, 1}},
         {"click", "click"}},
        {"a cancelled touch, then a tap",
         {{Touch::Down, 0, 100, 100, 1000}, {Touch::Cancel}, {Touch::Down, 1, 100, 100, 3000}, {Touch::Up, 1}},
         {"click"}},
    };
    // Clicks builds a fresh queue, pointer and translator each time, so no tap's time carries into
    // the next case.
    for (const auto& c : cases) {
        EXPECT_EQ(Clicks(c.events), c.clicks) << c.what;
    }
}

} // namespace
} // namespace kov::test
