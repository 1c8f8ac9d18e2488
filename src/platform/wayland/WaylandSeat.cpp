/*
 * Turns the seat's pointer, touch and keyboard events into the program's input events on
 * InputQueue. On the main surface, pointer motion, the left button and fingers become pointer
 * events in window pixels taken from the origin given to SetOrigin. Pointer and touch on the
 * title-bar surface go to TitleBarInput in that surface's own coordinates. Capabilities events
 * create and drop the three device proxies, each with its listener. The keymap's file is kept
 * unread until keys are first needed, and modifiers that arrive meanwhile are held for it.
 * KeyRepeat counts repeats, handed out on presses, releases and QueueRepeats.
 */
#include "WaylandSeat.h"

#include "Report.h"
#include "UniqueFd.h"

#include <cmath>
#include <cstring>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace kov::wayland {

namespace {

// Surface coordinates are fixed-point in the window's own units; a position inside pixel n
// (n <= x < n + 1) is pixel n, on both sides of 0 (a grab can carry the pointer outside).
int Pixel(wl_fixed_t coordinate)
{
    // Floor rather than truncation: 3.75 gives 3 and -0.5 gives -1, where a cast alone would give
    // 0 and put a position left of the surface on its first column.
    return static_cast<int>(std::floor(wl_fixed_to_double(coordinate)));
}

// The bits of the buttons mask carried by PointerMovedEvent; any other button gives 0 and so
// leaves the mask as it was.
std::int16_t ButtonBit(std::uint32_t button)
{
    switch (button) {
    case BTN_LEFT: return 1;
    case BTN_RIGHT: return 2;
    case BTN_MIDDLE: return 4;
    default: return 0;
    }
}

} // namespace

// xkb_ may be null, and Keymap then refuses every keymap, so keys type nothing.
Seat::Seat(InputQueue& queue) : queue_(queue), xkb_(NewQuietXkbContext()), touchPointer_(queue)
{
}

void Seat::Add(wl_seat* seat, std::uint32_t name)
{
    if (seat_) {
        Destroy(seat); // a second seat: the first one drives the window
        return;
    }
    // Ownership is taken before the listener is added; the capabilities event then arrives on a
    // later dispatch.
    seat_ = WlSeat(seat);
    seatName_ = name;
    wl_seat_add_listener(seat, &SeatListener, this);
}

void Seat::Remove(std::uint32_t name)
{
    if (seat_ && name == seatName_) {
        // Dropping every capability first clears the device state and tells the title bar, as a
        // withdrawal would, before the seat the devices came from goes.
        SetCapabilities(0);
        seat_.reset();
    }
}

void Seat::Track(wl_surface* surface, CursorSetter setCursor)
{
    surface_ = surface;
    // Called with the pointer and the enter serial each time the pointer enters either tracked
    // surface.
    setCursor_ = std::move(setCursor);
}

void Seat::TrackTitleBar(wl_surface* surface, TitleBarInput* input)
{
    titleBarSurface_ = surface;
    titleBar_ = input;
    // Clears what belonged to an earlier title-bar surface, so none of its state reaches the new
    // input.
    pointerOnTitleBar_ = false;
    titleBarFinger_.reset();
}

void Seat::SetOrigin(int x, int y)
{
    // Subtracted from every main-surface coordinate: with origin (10, 20), a pointer at (15.5, 25)
    // is pixel (5, 5).
    originX_ = x;
    originY_ = y;
}

int Seat::LocalX(wl_fixed_t x) const
{
    return Pixel(x) - originX_;
}

int Seat::LocalY(wl_fixed_t y) const
{
    return Pixel(y) - originY_;
}

void Seat::Capabilities(void* data, wl_seat*, std::uint32_t capabilities) noexcept
{
    static_cast<Seat*>(data)->SetCapabilities(capabilities);
}

void Seat::SetCapabilities(std::uint32_t capabilities)
{
    // Each capability is handled on its own; a bit that is set while its proxy is held changes
    // nothing, so repeated events are harmless.
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasPointer && !pointer_) {
        pointer_ = WlPointer(wl_seat_get_pointer(seat_.get()));
        wl_pointer_add_listener(pointer_.get(), &PointerListener, this);
    } else if (!hasPointer && pointer_) {
        pointer_.reset();
        pointerInside_ = false;
        // std::exchange clears the flag and yields whether the title bar still has to be told.
        if (std::exchange(pointerOnTitleBar_, false)) {
            titleBar_->PointerLeft();
        }
        buttons_ = 0;
    }
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasKeyboard && !keyboard_) {
        keyboard_ = WlKeyboard(wl_seat_get_keyboard(seat_.get()));
        wl_keyboard_add_listener(keyboard_.get(), &KeyboardListener, this);
    } else if (!hasKeyboard && keyboard_) {
        keyboard_.reset();
        keymap_.reset();
        // A pending unread keymap goes too, so nothing is compiled for a keyboard that is gone.
        unreadKeymap_ = UniqueFd();
        repeat_.Stop();
    }
    const bool hasTouch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (hasTouch && !touch_) {
        touch_ = WlTouch(wl_seat_get_touch(seat_.get()));
        wl_touch_add_listener(touch_.get(), &TouchListener, this);
    } else if (!hasTouch && touch_) {
        touch_.reset();
        touchPointer_.Cancel();
        if (std::exchange(titleBarFinger_, std::nullopt)) {
            // false: the touch ended without a lift.
            titleBar_->TouchUp(false);
        }
    }
}

std::int16_t Seat::ModifierKeys()
{
    const Keyboard* keys = Keys();
    // Keys may compile a pending keymap first; with none, no modifiers are reported.
    return keys != nullptr ? keys->Modifiers() : std::int16_t{0};
}

void Seat::QueueMove()
{
    queue_.Push(PointerMovedEvent{x_, y_, buttons_, ModifierKeys()});
}

void Seat::Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                 wl_fixed_t y) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    // Both flags are set afresh on each enter, so entering one surface clears whatever was true of
    // the other.
    self.pointerInside_ = surface != nullptr && surface == self.surface_;
    self.pointerOnTitleBar_ = surface != nullptr && surface == self.titleBarSurface_;
    if (self.pointerOnTitleBar_) {
        self.enterSerial_ = serial;
        self.RefreshCursor();
        self.titleBar_->PointerAt(Pixel(x), Pixel(y));
    }
    if (!self.pointerInside_) {
        return;
    }
    self.x_ = self.LocalX(x);
    self.y_ = self.LocalY(y);
    // Buttons pressed outside the window are unknown here, so the mask starts empty.
    self.buttons_ = 0;
    // The serial is kept because the cursor can only be set with the serial of the latest enter.
    self.enterSerial_ = serial;
    self.RefreshCursor();
    self.QueueMove();
}

void Seat::RefreshCursor() noexcept
{
    if ((pointerInside_ || pointerOnTitleBar_) && setCursor_) {
        // Both tests matter: a pointer outside the tracked surfaces keeps the image the compositor
        // gives it.
        setCursor_(pointer_.get(), enterSerial_);
    }
}

void Seat::Leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    // The surface left is not checked: one pointer is on at most one surface, so both flags are
    // cleared.
    self.pointerInside_ = false;
    self.buttons_ = 0;
    if (std::exchange(self.pointerOnTitleBar_, false)) {
        self.titleBar_->PointerLeft();
    }
}

void Seat::Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    if (self.pointerOnTitleBar_) {
        // Title-bar positions go in that surface's own units, without the origin.
        self.titleBar_->PointerAt(Pixel(x), Pixel(y));
        return;
    }
    const int pixelX = self.LocalX(x);
    const int pixelY = self.LocalY(y);
    // Moves within a pixel (on a scaled output the pointer moves in fractions of one) and the
    // motion that repeats where the pointer entered are no moves in the window's pixels.
    if (!self.pointerInside_ || (pixelX == self.x_ && pixelY == self.y_)) {
        return;
    }
    self.x_ = pixelX;
    self.y_ = pixelY;
    self.QueueMove();
}

void Seat::Button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                  std::uint32_t state) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
    if (self.pointerOnTitleBar_) {
        self.titleBar_->ButtonChanged(button, pressed, serial);
        return;
    }
    if (!self.pointerInside_) {
        return;
    }
    const std::int16_t bit = ButtonBit(button);
    // Right and middle only change the mask that later moves carry; only the left button makes
    // button events.
    self.buttons_ = static_cast<std::int16_t>(pressed ? self.buttons_ | bit : self.buttons_ & ~bit);
    if (button != BTN_LEFT) {
        return;
    }
    if (pressed) {
        self.queue_.Push(ButtonDownEvent{time, self.x_, self.y_});
    } else {
        self.queue_.Push(ButtonUpEvent{self.x_, self.y_});
    }
}

void Seat::TouchDown(void* data, wl_touch*, std::uint32_t serial, std::uint32_t time, wl_surface* surface,
                     std::int32_t id, wl_fixed_t x, wl_fixed_t y) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    // A finger on the title bar is the title bar's; only one on the surface the pointer counts
    // over is the pointer. Its motion and lift come here wherever it goes then.
    if (surface != nullptr && surface == self.titleBarSurface_ && !self.titleBarFinger_) {
        // Only one finger at a time is the title bar's; further fingers on it fall through to the
        // test below and are ignored unless that surface is also the main one.
        self.titleBarFinger_ = id;
        self.titleBar_->TouchDown(Pixel(x), Pixel(y), serial);
    } else if (surface != nullptr && surface == self.surface_) {
        self.touchPointer_.Down(id, time, self.LocalX(x), self.LocalY(y), self.ModifierKeys());
    }
}

void Seat::TouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    // An empty optional never equals an id, so with no title-bar finger every lift goes to
    // touchPointer_.
    if (self.titleBarFinger_ == id) {
        self.titleBarFinger_.reset();
        // true: the finger was lifted, unlike the false sent on a cancel or a lost capability.
        self.titleBar_->TouchUp(true);
        return;
    }
    // Every other id goes to touchPointer_, including fingers that landed on neither surface.
    self.touchPointer_.Up(id);
}

void Seat::TouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x, wl_fixed_t y) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    if (self.titleBarFinger_ == id) {
        self.titleBar_->TouchMotion(Pixel(x), Pixel(y));
        return;
    }
    self.touchPointer_.Motion(id, self.LocalX(x), self.LocalY(y), self.ModifierKeys());
}

void Seat::TouchCancel(void* data, wl_touch*) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    self.touchPointer_.Cancel();
    if (std::exchange(self.titleBarFinger_, std::nullopt)) {
        self.titleBar_->TouchUp(false);
    }
}

// The keyboard goes on with the keymap it had (or none, and types nothing); the program plays on.
void Seat::RefuseKeymap(const char* why) noexcept
{
    Report(stderr, {"the compositor's keymap is ignored: ", why});
}

void Seat::Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    // Owned at once, so the descriptor is closed on every path, refusals included.
    UniqueFd owned(fd);
    // With a format other than XKB v1, no xkb context or an empty keymap, the keyboard types
    // nothing until a usable keymap comes.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !self.xkb_ || size == 0) {
        self.keymap_.reset(); // keys this program cannot read type nothing
        self.unreadKeymap_ = UniqueFd();
        return;
    }
    self.unreadKeymap_ = std::move(owned);
    self.unreadKeymapSize_ = size;
    // Modifiers held for the previous unread keymap do not apply to this one.
    self.unreadModifiers_.reset();
}

Keyboard* Seat::Keys() noexcept
{
    ReadKeymap();
    return keymap_ ? &*keymap_ : nullptr;
}

void Seat::ReadKeymap() noexcept
{
    // A negative descriptor means nothing is pending. The move below empties it, so each announced
    // keymap is compiled at most once, even when this fails.
    if (unreadKeymap_.Get() < 0) {
        return;
    }
    const UniqueFd file = std::move(unreadKeymap_);
    const std::uint32_t size = unreadKeymapSize_;
    // Only what the file holds is read, whatever size the compositor announces: a page mapped
    // past the end of a file ends the program (SIGBUS) when it is read.
    struct stat status {};
    // A compositor that announces 48000 bytes for a 40000-byte file is refused here rather than
    // mapped.
    if (fstat(file.Get(), &status) != 0 || status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) < size) {
        RefuseKeymap("it is larger than its file");
        return;
    }
    // Read-only and MAP_PRIVATE, as wl_keyboard requires from version 7 on, where the file may be
    // sealed against shared writable mappings.
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Get(), 0);
    if (map == MAP_FAILED) {
        RefuseKeymap("it cannot be mapped");
        return;
    }
    // The text ends with a NUL inside the mapping; strnlen keeps a map without one in bounds.
    const auto* text = static_cast<const char*>(map);
    XkbKeymapPtr keymap(xkb_keymap_new_from_buffer(xkb_.get(), text, strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                   XKB_KEYMAP_COMPILE_NO_FLAGS));
    munmap(map, size);
    if (!keymap) {
        RefuseKeymap("it is not a keymap xkbcommon can read");
        return;
    }
    XkbStatePtr state(xkb_state_new(keymap.get()));
    // On failure the previous keymap, if any, stays in use.
    if (!state) {
        return;
    }
    if (keymap_) {
        // Replacing in place keeps the same Keyboard object, so a pointer already got from Keys
        // stays valid.
        keymap_->Replace(std::move(keymap), std::move(state));
    } else {
        keymap_.emplace(std::move(keymap), std::move(state));
    }
    if (const std::optional<ModifierState> held = std::exchange(unreadModifiers_, std::nullopt)) {
        keymap_->UpdateModifiers(held->depressed, held->latched, held->locked, 0, 0, held->group);
    }
}

void Seat::KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) noexcept
{
    // Only the repeat stops; the keymap and modifiers are kept for the next focus.
    static_cast<Seat*>(data)->repeat_.Stop();
}

// Callers make sure a keymap exists (Key and QueueRepeats test Keys first). A count of 0 pushes
// nothing, and a key with no character pushes nothing at all.
void Seat::QueueTyped(std::uint32_t key, int times)
{
    queue_.Guard([&] {
        const std::optional<char32_t> character = Keys()->Typed(key + 8);
        for (int time = 0; character && time < times; ++time) {
            queue_.Push(KeyTypedEvent{*character});
        }
    });
}

void Seat::Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key,
               std::uint32_t state) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    Keyboard* keys = self.Keys();
    if (keys == nullptr) {
        return;
    }
    // xkb numbers keys as X11 does: the evdev code + 8.
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        // Only keys the keymap marks as repeating enter KeyRepeat; a non-repeating press leaves
        // the held key repeating.
        if (keys->Repeats(key + 8)) {
            const KeyRepeat::Repeats before = self.repeat_.Press(key, time, KeyRepeat::Clock::now());
            // The previous key's owed repeats are queued before the new key's character, keeping
            // typing order. With rate 25 and delay 600, a key held 1000 ms owes 1 + 400 × 25 /
            // 1000 = 11 repeats, less those already given.
            self.QueueTyped(before.key, before.count);
        }
        self.QueueTyped(key, 1);
    } else {
        const KeyRepeat::Repeats due = self.repeat_.Release(key, time);
        // Releasing a key other than the held one returns a count of 0 and queues nothing.
        self.QueueTyped(due.key, due.count);
    }
}

void Seat::Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                     std::uint32_t locked, std::uint32_t group) noexcept
{
    auto& self = *static_cast<Seat*>(data);
    // They come as the keyboard enters, with the window just up: kept for the keymap, which is
    // read when the keys are needed.
    if (self.unreadKeymap_.Get() >= 0) {
        self.unreadModifiers_ = ModifierState{depressed, latched, locked, group};
    } else if (self.keymap_) {
        self.keymap_->UpdateModifiers(depressed, latched, locked, 0, 0, group);
    }
}

void Seat::RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) noexcept
{
    // A rate of 0 turns repeat off and drops the held key.
    static_cast<Seat*>(data)->repeat_.SetRate(rate, delay);
}

void Seat::QueueRepeats(KeyRepeat::Clock::time_point now)
{
    // Due counts the repeats as given before the keymap is checked, so with no keymap they are
    // dropped, not saved for later.
    const KeyRepeat::Repeats due = repeat_.Due(now);
    if (due.count > 0 && Keys() != nullptr) {
        QueueTyped(due.key, due.count);
    }
}

} // namespace kov::wayland
