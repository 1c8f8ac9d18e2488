#include "PageLink.h"

// The functions of PageLink.js, linked in as JavaScript library functions.
extern "C" {
int kov_page_scale();
void kov_send_picture(int id, const std::uint8_t* rgba, int width, int height);
void kov_send_window(const std::uint8_t* rgba, int width, int height);
void kov_send_put(int id);
void kov_send_hide();
void kov_send_error(const char* message, const std::uint8_t* rgba, int width, int height);
void kov_send_ended();
void kov_yield_to_page();
void kov_await_input(int limitMs);
// Writes the oldest event's kind and up to four values into fields and returns 1, or returns 0.
int kov_take_event(std::int32_t* fields);
}

namespace kov::web {

int PageLink::Scale() const
{
    return kov_page_scale();
}

void PageLink::SendPicture(int id, const std::uint8_t* rgba, int width, int height)
{
    kov_send_picture(id, rgba, width, height);
}

void PageLink::SendWindow(const std::uint8_t* rgba, int width, int height)
{
    kov_send_window(rgba, width, height);
}

void PageLink::SendPut(int id)
{
    kov_send_put(id);
}

void PageLink::SendHide()
{
    kov_send_hide();
}

void PageLink::SendError(const std::string& message, const std::uint8_t* rgba, int width, int height)
{
    kov_send_error(message.c_str(), rgba, width, height);
}

void PageLink::SendEnded()
{
    kov_send_ended();
}

void PageLink::YieldToPage()
{
    kov_yield_to_page();
}

void PageLink::AwaitInput(std::chrono::milliseconds limit)
{
    kov_await_input(static_cast<int>(limit.count()));
}

std::optional<PageEvent> PageLink::TakeEvent()
{
    std::int32_t fields[5] = {};
    if (kov_take_event(fields) == 0) {
        return std::nullopt;
    }
    PageEvent event{};
    event.kind = static_cast<PageEvent::Kind>(fields[0]);
    switch (event.kind) {
    case PageEvent::Kind::Key:
        event.character = static_cast<char32_t>(fields[1]);
        break;
    case PageEvent::Kind::ButtonDown:
        event.timeMs = static_cast<std::uint32_t>(fields[1]);
        event.x = fields[2];
        event.y = fields[3];
        break;
    case PageEvent::Kind::ButtonUp:
        event.x = fields[1];
        event.y = fields[2];
        break;
    case PageEvent::Kind::Move:
        event.x = fields[1];
        event.y = fields[2];
        event.buttons = static_cast<std::int16_t>(fields[3]);
        event.modifiers = static_cast<std::int16_t>(fields[4]);
        break;
    }
    return event;
}

} // namespace kov::web
