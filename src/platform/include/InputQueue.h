#pragma once
// Input as a back end records it, held until the pump hands it on. The back ends record where
// nothing may be thrown (inside libwayland's listeners, a window procedure that the system
// calls, the page's messages) and the handlers the input goes to may end the program by
// throwing: so recording only queues, and the pump delivers.

#include "PlatformWindow.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <variant>

namespace kov {

struct KeyTypedEvent {
    char32_t character;
};
struct ButtonDownEvent {
    std::uint32_t timeMs;
    int x;
    int y;
};
struct ButtonUpEvent {
    int x;
    int y;
};
struct PointerMovedEvent {
    int x;
    int y;
    std::int16_t buttons;
    std::int16_t modifiers;
};
struct CloseEvent {};

using InputEvent = std::variant<KeyTypedEvent, ButtonDownEvent, ButtonUpEvent, PointerMovedEvent, CloseEvent>;

class InputQueue {
public:
    // Queues the event; without the memory for it, the failure is kept for Deliver to throw.
    void Push(const InputEvent& event) noexcept
    {
        Guard([&] {
            events_.push_back(event);
            closes_ += std::holds_alternative<CloseEvent>(event) ? 1 : 0;
        });
    }
    // Whether a close request waits for the next delivery.
    bool HoldsClose() const { return closes_ > 0; }
    // Whether any event waits for the next delivery.
    bool Empty() const { return events_.empty(); }
    // Hands the events to the input in order of arrival. Each leaves the queue before its
    // handler runs: when a handler throws, the events after it wait for the next delivery.
    // First throws what a recording threw (the first of them), if one did.
    void Deliver(PlatformInput& input);

    // Runs a recording's work; what it throws (no memory left, say) is kept for Deliver to throw
    // again, out of reach of the C code that called the recording.
    template <typename Work>
    void Guard(Work&& work) noexcept
    {
        try {
            work();
        } catch (...) {
            if (!failure_) {
                failure_ = std::current_exception();
            }
        }
    }

private:
    std::deque<InputEvent> events_;
    int closes_ = 0; // the close requests among the events
    std::exception_ptr failure_;
};

} // namespace kov
