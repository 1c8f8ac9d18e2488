#pragma once
// The Worker's messages to and from the page that shows the window (PageLink.js on the Worker's
// side). Pixels go to the page as R, G, B, A bytes, rows packed, as a canvas takes them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kov::web {

// One input event that the page posted, as it waits in the Worker's queue.
struct PageEvent {
    // The numbers PageLink.js gives them.
    enum class Kind : std::int32_t { Key = 1, ButtonDown = 2, ButtonUp = 3, Move = 4 };
    Kind kind;
    char32_t character = 0; // Key
    std::uint32_t timeMs = 0; // ButtonDown: the page's clock
    int x = 0;                // ButtonDown, ButtonUp, Move: client-area pixels
    int y = 0;
    std::int16_t buttons = 0;   // Move
    std::int16_t modifiers = 0; // Move
};

class PageLink {
public:
    // Device pixels to a client-area pixel each way, from the page's device pixel ratio.
    int Scale() const;

    // A picture the page keeps under the id, to show it when it is put.
    void SendPicture(int id, const std::uint8_t* rgba, int width, int height);
    // The whole client area, edge and black inside, as the window goes up.
    void SendWindow(const std::uint8_t* rgba, int width, int height);
    // The picture with the id on show, at once.
    void SendPut(int id);
    // The window off the page.
    void SendHide();
    // The error's message drawn for the inner area, and its text.
    void SendError(const std::string& message, const std::uint8_t* rgba, int width, int height);
    // The program has ended: the page may end the Worker.
    void SendEnded();

    // Lets the Worker's event loop run, so that what the page has posted comes in; while the page
    // is hidden, waits there until it is shown again.
    void YieldToPage();
    // Waits in the Worker's event loop until input comes or the limit has passed.
    void AwaitInput(std::chrono::milliseconds limit);
    // The oldest input waiting, taken out of the queue; none when it is empty.
    std::optional<PageEvent> TakeEvent();
};

} // namespace kov::web
