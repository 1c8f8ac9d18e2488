#pragma once
// The one window of a platform back end: X11, Wayland, Win32, the web page, or the window in
// memory. A back end makes and shows its own pictures, draws the window's edge, repaints itself
// and reports input in client-area pixels. What lies above it is shared and lives in the form
// runtime: turning presses into clicks and double-clicks (InputTranslator, ClickCounter), the
// pointer's user scale, the handlers, and how an error waits for the user.
//
// What every back end promises, and the runtime relies on:
//
// Threads. MakePicture runs on the picture workers, several calls at once, each with a decoder
// of its own; it shares nothing with the other members without a lock. Every other member runs
// on the main thread only.
//
// Listeners and the queue. Where a display library calls back into the back end (libwayland's
// listeners, a Win32 window procedure), the callback only records: input goes into the back
// end's InputQueue (InputQueue.h) and a failure into its slot, and nothing is ever thrown
// through the library's C code. Pump is the one place where input reaches PlatformInput, in
// order of arrival: no member but Pump calls it. Each event leaves the queue before it is handed
// on, so a handler that throws (the program ending) takes no later event with it: the next Pump
// goes on from there. A failure that a callback kept is thrown by the next Pump.
//
// Time. Pump handles what is pending and returns; it never waits for the display. Show returns
// within ShowWait: it may wait that long for the window to come on the screen (X11 waits a
// moment for the first exposure, then goes on) or for the display to let it be shown at all
// (Wayland's first configuration, without which it throws DisplayLost). AwaitInput waits at
// most its limit. Any other wait for the display's answer (an X server's reply, say) lasts at
// most AnswerWait, after which the display is taken for lost, and looks in between, at least
// every TerminationCheck, for a termination signal that is waiting to be read: then it throws
// TerminationRequested. ReadInput never waits for the display. On Windows one thing holds
// ReadInput and Pump up: a drag of the title bar, or the system menu, runs the system's own
// modal loop inside message dispatch, and the call returns when the user lets go (the playback
// pauses meanwhile, as in any Win32 program).
//
// Reading ahead. While the program spins in its busy wait, the runtime calls ReadInput about
// once a millisecond: it reads what the display has sent into the window's own queue, reporting
// nothing to PlatformInput, so that a display that sends much (a fast pointer) never has to cut
// the program off for not reading. A back end may run its display library's listeners there, as
// they only record. What it read goes to the next Pump, in order. ReadInput tells whether a
// close request (the window manager's or compositor's, or the window's own close button) is
// among what waits for the next Pump: the runtime then ends the busy wait at once, and the next
// Pump delivers the close, so that a close ends the program at any pace.
//
// Pictures. A picture belongs to the window that made it and is shown only there: Put of any
// other throws RuntimeError (OwnPicture). Put sends the picture to the display at once; when it
// reaches the screen is the display's affair (an X server copies it at once, a Wayland compositor
// takes it with its next frame, and KOV holds a picture back until the compositor has drawn the
// one before). Only the first Put may wait, at most FirstPictureWait, for the display to draw
// its picture: the display has the cores to itself while it puts the window up, and the second
// picture goes up as soon as it is put. The window keeps the picture on show alive until the
// next Put; pictures never change once made.
//
// Scale. A back end may show each client-area pixel as a block of scale x scale display pixels,
// the scale from 1 to MaximumScale whatever the display announces (from a resolution, by the one
// rule of WholeScale.h), with the edge and the picture drawn at it. Pointer positions still come in client-area pixels:
// nothing above the back end knows the scale.
//
// Focus. The window asks for no keyboard focus where a window manager or compositor decides it
// (a Wayland window never can); only where nothing else would give it the keys (an X display
// with no window manager) does the window take the focus itself.
//
// No user, no display. A back end with no one at it (the window in memory) draws as the others
// do, reports no input and says so from AwaitInput. A display that has gone makes Pump and
// AwaitInput throw DisplayLost; the other members then do nothing harmful.

#include "Picture.h"
#include "RuntimeError.h"
#include "JpegDecoder.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kov {

// The longest that Show takes.
inline constexpr std::chrono::seconds ShowWait{20};
// The longest a back end waits for the display to answer; a display that takes longer is lost.
inline constexpr std::chrono::seconds AnswerWait{20};
// The longest the first Put waits for its picture to be drawn.
inline constexpr std::chrono::seconds FirstPictureWait{1};
// How often a wait for the display looks for a termination signal.
inline constexpr std::chrono::milliseconds TerminationCheck{20};
// The largest scale a back end follows; a display that announces more gets this.
inline constexpr int MaximumScale = 4;

// The display went away (the X server or the compositor ended, or the connection broke), or it
// will not show the window at all: nothing can be shown there any more.
class DisplayLost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A wait for the display cut short by a termination signal (SIGTERM, SIGINT): the program is to
// end at once.
class TerminationRequested : public std::runtime_error {
public:
    TerminationRequested() : std::runtime_error("ended by a termination signal") {}
};

// No display to open a window on (nothing set, or nothing answering there).
class NoDisplay : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How close in time and place two presses of the left button must be to make a double-click:
// the user's own setting where the desktop has one, else these.
struct DoubleClickLimits {
    // A desktop's time longer than this is taken for a mistake, not for a user's choice.
    static constexpr int LongestSettingMs = 10000;

    std::uint32_t milliseconds = 500;
    int slopX = 4; // client-area pixels the pointer may move between the presses, either way
    int slopY = 4;
};

// What a back end on a desktop follows of the user's settings there, read when the window opens.
struct UserSettings {
    DoubleClickLimits doubleClick;
    bool lessMotion = false; // animations turned off: the playback starts held
};

// Input as a back end reports it; positions are client-area pixels (0, 0 at the top-left).
class PlatformInput {
public:
    virtual ~PlatformInput() = default;

    // A typed character, as a Unicode code point: 27 Esc, 13 Enter, 8 Backspace, 9 Tab, else the
    // character the keyboard layout gives.
    virtual void KeyTyped(char32_t character) = 0;
    // The left button went down or up. timeMs is when the press happened on the platform's own
    // clock (milliseconds, wrapping at 32 bits), not when it was read.
    virtual void LeftButtonDown(std::uint32_t timeMs, int x, int y) = 0;
    virtual void LeftButtonUp(int x, int y) = 0;
    // The pointer moved. buttons: 1 left, 2 right, 4 middle; modifiers: 1 Shift, 2 Ctrl, 4 Alt.
    virtual void PointerMoved(int x, int y, std::int16_t buttons, std::int16_t modifiers) = 0;
    // The window manager or compositor asks the window to close (its title bar's close button,
    // Alt+F4, another program), or the window's own close button was clicked.
    virtual void CloseRequested() = 0;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // Decodes one embedded JPEG picture into a picture this window can show. Called on worker
    // threads, several at once, each with its own decoder; throws JpegError for a damaged picture.
    virtual PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) = 0;
    // Puts the window on the screen with its edge and a black inner area.
    virtual void Show() = 0;
    // Shows a picture of MakePicture's unscaled on Picture1's inner top-left corner, in place of
    // the one before, and sends it to the display. Throws RuntimeError for a picture that this
    // window did not make.
    virtual void Put(const PictureRef& picture) = 0;
    // Handles the events pending now, in order of arrival: repaints itself, reports input.
    // Throws DisplayLost when the display has gone.
    virtual void Pump(PlatformInput& input) = 0;
    // Reads what the display has sent into the window's own queue for the next Pump, without
    // waiting or reporting anything; never throws (the next Pump reports a failure). Returns
    // whether a close request waits in that queue.
    virtual bool ReadInput() noexcept = 0;
    // The window's quit call: takes the window off the screen.
    virtual void Hide() = 0;
    // Shows the message in the window in place of the picture, putting the window on the screen
    // first if it is not there; it stays until the window ends.
    virtual void ShowError(const std::string& message) = 0;
    // Waits until input may be pending for the next Pump, or until limit has passed; reports
    // nothing itself. Returns false when no input can ever come (a back end with no user); throws
    // DisplayLost when the display has gone.
    virtual bool AwaitInput(std::chrono::milliseconds limit) = 0;
    // The double-click's limits as the desktop sets them for the user (read when the window
    // opens); the defaults where it says nothing.
    virtual DoubleClickLimits DoubleClick() const { return {}; }
    // Whether the user has asked the desktop for less motion (read when the window opens; GNOME's
    // animations off, KDE's animation speed set to instant, Windows' animations off, the
    // browser's prefers-reduced-motion): the playback then starts held. A setting changed while
    // the window is open is not followed; a back end that reads it later (a settings portal
    // over D-Bus, a media query's change) would tell the runtime through a hook of its own.
    virtual bool LessMotion() const { return false; }

    // What screen readers are told. The words are the runtime's (Narration.h), the same on every
    // platform; a back end only carries them to its platform's accessibility interface, as an
    // element of role image (the picture) inside the window, whose own name stays the caption.
    // The runtime calls these on the main thread between pumps, never from a handler: the
    // picture's name once, before the first pump; its description then, and again each time
    // what is on show changes (the frame held, the run in force, scrub mode), never once per
    // frame of a run; an announcement after a change the user caused, at most one every
    // Narration::AnnouncementGap, to be spoken politely (after what is being said). Each returns
    // at once and never throws: a bridge that fails stops, and the playback goes on. A back end
    // that has no accessibility bridge keeps these no-ops.
    //
    // The picture's name: what KOV is. It never changes.
    virtual void NamePicture(std::string_view /*name*/) {}
    // The picture's description: what is on show now.
    virtual void DescribePicture(std::string_view /*description*/) {}
    // Something to say once, politely.
    virtual void Announce(std::string_view /*announcement*/) {}
};

} // namespace kov
