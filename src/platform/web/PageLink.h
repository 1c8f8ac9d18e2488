#pragma once
// The Worker's messages to and from the page that shows the window (PageLink.js on the Worker's
// side). Pixels go to the page as R, G, B, A bytes, rows packed, as a canvas takes them.

#include "InputQueue.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kov::web {

class PageLink {
public:
    // Device pixels to a client-area pixel each way, from the page's device pixel ratio, from 1 to
    // MaximumScale: the page clamps it, as it sizes its canvas by it.
    int Scale() const;
    // Whether the browser asks for less motion (prefers-reduced-motion: reduce), as the page
    // found it when it started the program. A change while the page is open is not followed yet:
    // the page would post it as input does, for a hook of the runtime's to hold the playback.
    bool LessMotion() const;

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
    // What screen readers are told (PlatformWindow::NamePicture, DescribePicture, Announce): the
    // page puts the picture's name on the canvas, its description in the text the canvas is
    // described by, and an announcement in its polite live region.
    void SendPictureName(std::string_view name);
    void SendDescription(std::string_view description);
    void SendAnnouncement(std::string_view announcement);

    // Lets the Worker's event loop run, so that what the page has posted comes in; while the page
    // is hidden, waits there until it is shown again.
    void YieldToPage();
    // Waits in the Worker's event loop until input comes or the limit has passed.
    void AwaitInput(std::chrono::milliseconds limit);
    // Moves the input waiting in the Worker's queue, in order, into the queue for the pump: keys,
    // presses at the page's clock, and positions in client-area pixels.
    void TakeEvents(InputQueue& queue);
};

} // namespace kov::web
