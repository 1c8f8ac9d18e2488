// The queue of input that waits for the pump, which the Wayland, Windows and web back ends
// share: events handed on in order, each out of the queue before its handler runs, so that a
// handler that throws leaves the later ones for the next delivery; whether a close request
// still waits; and a failure kept while recording, thrown by the next delivery before any event.

#include "InputQueue.h"
#include "RecordingInput.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace kov::test {
namespace {

// A recording whose work throws, as one with no memory left would.
struct FailedRecording {
    const char* message;
};
using Recorded = std::variant<InputEvent, FailedRecording>;

// One delivery: the calls it makes, what it throws (nothing when empty), and whether a close
// request waits after it.
struct Delivery {
    std::vector<std::string> calls;
    std::string throws;
    bool closeWaits;
};

struct QueueCase {
    const char* what;
    std::vector<Recorded> recorded;
    std::string throwAt; // the handler call that throws, if any
    bool closeWaitsBefore;
    Delivery first;
    Delivery second;
};

void PrintTo(const QueueCase& c, std::ostream* out)
{
    *out << c.what;
}

Delivery Deliver(InputQueue& queue, RecordingInput& input)
{
    input.calls.clear();
    Delivery delivery;
    try {
        queue.Deliver(input);
    } catch (const std::runtime_error& e) {
        delivery.throws = e.what();
    }
    delivery.calls = input.calls;
    delivery.closeWaits = queue.HoldsClose();
    return delivery;
}

class Queue : public ::testing::TestWithParam<QueueCase> {};

TEST_P(Queue, DeliversInOrderAndKeepsWhatAThrowLeft)
{
    const QueueCase& c = GetParam();
    InputQueue queue;
    for (const Recorded& recorded : c.recorded) {
        if (const auto* event = std::get_if<InputEvent>(&recorded)) {
            queue.Push(*event);
        } else {
            queue.Guard([&] { throw std::runtime_error(std::get<FailedRecording>(recorded).message); });
        }
    }
    EXPECT_EQ(queue.HoldsClose(), c.closeWaitsBefore);
    RecordingInput input;
    input.throwAt = c.throwAt;
    for (const auto& [delivery, expected] : {std::pair{1, c.first}, std::pair{2, c.second}}) {
        const Delivery made = Deliver(queue, input);
        EXPECT_EQ(made.calls, expected.calls) << "delivery " << delivery;
        EXPECT_EQ(made.throws, expected.throws) << "delivery " << delivery;
        EXPECT_EQ(made.closeWaits, expected.closeWaits) << "delivery " << delivery;
    }
}

constexpr const char* HandlerFailure = RecordingInput::HandlerFailure;

INSTANTIATE_TEST_SUITE_P(
    Events, Queue,
    ::testing::Values(
        QueueCase{"every kind, in the order recorded",
                  {KeyTypedEvent{U'+'}, PointerMovedEvent{5, 6, 1, 2}, ButtonDownEvent{1000, 5, 6},
                   ButtonUpEvent{-1, 400}, CloseEvent{}, KeyTypedEvent{0x1f600}},
                  "",
                  true,
                  {{"key 43", "move 5 6 1 2", "down 1000 5 6", "up -1 400", "close", "key 128512"}, "", false},
                  {{}, "", false}},
        QueueCase{"a handler that throws leaves the later events for the next delivery",
                  {KeyTypedEvent{U'+'}, KeyTypedEvent{U'-'}, KeyTypedEvent{U'*'}},
                  "key 45",
                  false,
                  {{"key 43", "key 45"}, HandlerFailure, false},
                  {{"key 42"}, "", false}},
        QueueCase{"a close still waits when a handler threw before it was reached",
                  {KeyTypedEvent{U'+'}, CloseEvent{}},
                  "key 43",
                  true,
                  {{"key 43"}, HandlerFailure, true},
                  {{"close"}, "", false}},
        QueueCase{"a close delivered waits no more, though its handler threw",
                  {CloseEvent{}, KeyTypedEvent{U'+'}},
                  "close",
                  true,
                  {{"close"}, HandlerFailure, false},
                  {{"key 43"}, "", false}},
        QueueCase{"of two closes, the one not delivered still waits",
                  {CloseEvent{}, CloseEvent{}},
                  "close",
                  true,
                  {{"close"}, HandlerFailure, true},
                  {{"close"}, "", false}},
        QueueCase{"a failed recording is thrown first, the first of two, and the events wait",
                  {KeyTypedEvent{U'+'}, FailedRecording{"first"}, CloseEvent{}, FailedRecording{"second"}},
                  "",
                  true,
                  {{}, "first", true},
                  {{"key 43", "close"}, "", false}}));

} // namespace
} // namespace kov::test
