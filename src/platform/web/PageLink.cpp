/*
 * Wraps the JavaScript library functions declared below, one call each, passing pointers into the
 * module's memory together with their sizes. TakeEvents drains the page's queued input into an
 * InputQueue.
 */
#include "PageLink.h"

// The functions of PageLink.js, linked in as JavaScript library functions.
extern "C" {
int kov_page_scale();
int kov_page_less_motion();
void kov_send_picture(int id, const std::uint8_t* rgba, int width, int height);
void kov_send_window(const std::uint8_t* rgba, int width, int height);
void kov_send_put(int id);
void kov_send_hide();
void kov_send_error(const char* message, const std::uint8_t* rgba, int width, int height);
void kov_send_ended();
// Sends {type, text} with the text's `size` bytes of UTF-8.
void kov_send_text(const char* type, const char* text, int size);
void kov_yield_to_page();
void kov_await_input(int limitMs);
// Writes the oldest event's kind and up to four values into fields and returns 1, or returns 0.
int kov_take_event(std::int32_t* fields);
}

namespace kov::web {

namespace {

// The kinds of input, as PageLink.js numbers them.
enum class PageEventKind : std::int32_t { Key = 1, ButtonDown = 2, ButtonUp = 3, Move = 4 };

} // namespace

int PageLink::Scale() const
{
    return kov_page_scale();
}

bool PageLink::LessMotion() const
{
    return kov_page_less_motion() != 0;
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
    // c_str gives the library function a NUL-terminated message.
    kov_send_error(message.c_str(), rgba, width, height);
}

void PageLink::SendEnded()
{
    kov_send_ended();
}

void PageLink::SendPictureName(std::string_view name)
{
    // A string_view need not end in NUL, so its byte count goes with it.
    kov_send_text("pictureName", name.data(), static_cast<int>(name.size()));
}

void PageLink::SendDescription(std::string_view description)
{
    kov_send_text("description", description.data(), static_cast<int>(description.size()));
}

void PageLink::SendAnnouncement(std::string_view announcement)
{
    kov_send_text("announcement", announcement.data(), static_cast<int>(announcement.size()));
}

void PageLink::YieldToPage()
{
    kov_yield_to_page();
}

void PageLink::AwaitInput(std::chrono::milliseconds limit)
{
    kov_await_input(static_cast<int>(limit.count()));
}

void PageLink::TakeEvents(InputQueue& queue)
{
    // One slot for the kind and up to four values; zero-initialised, so a kind that writes fewer
    // values leaves zeros behind it.
    std::int32_t fields[5] = {};
    // Repeats until the page's queue is empty, keeping the order in which events came.
    while (kov_take_event(fields) != 0) {
        // A kind outside the four matches no case and is dropped.
        switch (static_cast<PageEventKind>(fields[0])) {
        case PageEventKind::Key: queue.Push(KeyTypedEvent{static_cast<char32_t>(fields[1])}); break;
        case PageEventKind::ButtonDown:
            // Values: the time at the page's clock, then x and y in client-area pixels.
            queue.Push(ButtonDownEvent{static_cast<std::uint32_t>(fields[1]), fields[2], fields[3]});
            break;
        case PageEventKind::ButtonUp: queue.Push(ButtonUpEvent{fields[1], fields[2]}); break;
        case PageEventKind::Move:
            // The last two values are narrowed to std::int16_t, the type of the event's last two
            // fields.
            queue.Push(PointerMovedEvent{fields[1], fields[2], static_cast<std::int16_t>(fields[3]),
                                         static_cast<std::int16_t>(fields[4])});
            break;
        }
    }
}

} // namespace kov::web
