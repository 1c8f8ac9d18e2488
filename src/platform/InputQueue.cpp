/*
 * Input is delivered here: a Handing visits each event and calls the one PlatformInput member that
 * matches its alternative. Before any event goes out, Deliver throws the failure that a recording
 * kept.
 */
#include "InputQueue.h"

#include <utility>

namespace kov {

namespace {

// Hands one event to the input member it stands for.
struct Handing {
    PlatformInput& input;
    void operator()(const KeyTypedEvent& e) const { input.KeyTyped(e.character); }
    void operator()(const ButtonDownEvent& e) const { input.LeftButtonDown(e.timeMs, e.x, e.y); }
    void operator()(const ButtonUpEvent& e) const { input.LeftButtonUp(e.x, e.y); }
    void operator()(const PointerMovedEvent& e) const { input.PointerMoved(e.x, e.y, e.buttons, e.modifiers); }
    void operator()(const CloseEvent&) const { input.CloseRequested(); }
};

} // namespace

void InputQueue::Deliver(PlatformInput& input)
{
    if (failure_) {
        // exchange clears the kept failure, so the next Deliver does not throw the same one again.
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    while (!events_.empty()) {
        // The event is copied and popped before its handler runs. If the handler throws, the later
        // events stay queued in order.
        const InputEvent event = events_.front();
        events_.pop_front();
        // closes_ tracks only the closes still queued, so HoldsClose turns false once the last one
        // is handed on.
        closes_ -= std::holds_alternative<CloseEvent>(event) ? 1 : 0;
        std::visit(Handing{input}, event);
    }
}

} // namespace kov
