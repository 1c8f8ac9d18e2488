#pragma once
// The seat's keyboard, pointer and touchscreen, as the compositor offers them (they may come and
// go, or never be there), turned into queued input: typed characters with their repeats, the
// left button, and pointer moves over the window's own surface (a finger on it is the pointer
// with the left button held). The pointer and fingers over the window's own title bar go to it.

#include "InputQueue.h"
#include "Keyboard.h"
#include "UniqueFd.h"
#include "WaylandHandles.h"
#include "WaylandKeyRepeat.h"
#include "WaylandTouchPointer.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kov::wayland {

// What the pointer and a finger do over the window's own title bar, in its pixels.
class TitleBarInput {
public:
    virtual ~TitleBarInput() = default;
    // The pointer entered the bar or moved over it.
    virtual void PointerAt(int x, int y) noexcept = 0;
    virtual void PointerLeft() noexcept = 0;
    // A button (evdev code) went down or up over the bar; serial: the compositor's for the event.
    virtual void ButtonChanged(std::uint32_t button, bool pressed, std::uint32_t serial) noexcept = 0;
    // The first finger on the bar went down, moved, and went up (or the compositor took it over:
    // not completed).
    virtual void TouchDown(int x, int y, std::uint32_t serial) noexcept = 0;
    virtual void TouchMotion(int x, int y) noexcept = 0;
    virtual void TouchUp(bool completed) noexcept = 0;
};

class Seat {
public:
    // What the pointer entering the window's surface calls, to give it its image.
    using CursorSetter = std::function<void(wl_pointer* pointer, std::uint32_t serial)>;

    explicit Seat(InputQueue& queue);
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // The registry's wl_seat global `name` appeared or went away; the first seat is the one used.
    void Add(wl_seat* seat, std::uint32_t name);
    void Remove(std::uint32_t name);

    // Pointer and touch input counts over this surface only, and over the title bar's.
    void Track(wl_surface* surface, CursorSetter setCursor);
    // The title bar's surface and what takes its input; null for none.
    void TrackTitleBar(wl_surface* surface, TitleBarInput* input);
    // The seat, null while there is none: for the requests that name the input they follow.
    wl_seat* Get() const { return seat_.get(); }
    // Shows the pointer's image again while the pointer is over the surface (the window's
    // scale changed under it).
    void RefreshCursor() noexcept;
    // Positions count from this point of the tracked surface (where the client area lies on it).
    void SetOrigin(int x, int y);
    // Queues the key repeats due by now.
    void QueueRepeats(KeyRepeat::Clock::time_point now);
    // Reads the keymap the compositor sent, if that is not done yet. It comes as the window is
    // made, and reading it takes milliseconds, so it waits until the window is up (or the keys
    // are needed first).
    void ReadKeymap() noexcept;

private:
    void SetCapabilities(std::uint32_t capabilities);
    void QueueTyped(std::uint32_t key, int times);
    void QueueMove();
    std::int16_t ModifierKeys();
    // The keyboard with the compositor's keymap read; null where there is none this program
    // can read.
    Keyboard* Keys() noexcept;
    // A surface position as client-area pixels.
    int LocalX(wl_fixed_t x) const;
    int LocalY(wl_fixed_t y) const;

    static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities) noexcept;
    static void Name(void*, wl_seat*, const char*) noexcept {}
    static constexpr wl_seat_listener SeatListener{Capabilities, Name};

    static void Enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y) noexcept;
    static void Leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) noexcept;
    static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) noexcept;
    static void Button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                       std::uint32_t state) noexcept;
    static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) noexcept {}
    static void Frame(void*, wl_pointer*) noexcept {}
    static void AxisSource(void*, wl_pointer*, std::uint32_t) noexcept {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) noexcept {}
    static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) noexcept {}
    static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) noexcept {}
    static constexpr wl_pointer_listener PointerListener{Enter, Leave,      Motion,   Button,       Axis,
                                                         Frame, AxisSource, AxisStop, AxisDiscrete, AxisValue120};

    static void TouchDown(void* data, wl_touch*, std::uint32_t serial, std::uint32_t time, wl_surface* surface,
                          std::int32_t id, wl_fixed_t x, wl_fixed_t y) noexcept;
    static void TouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) noexcept;
    static void TouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x, wl_fixed_t y) noexcept;
    static void TouchFrame(void*, wl_touch*) noexcept {}
    static void TouchCancel(void* data, wl_touch*) noexcept;
    static void TouchShape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) noexcept {}
    static void TouchOrientation(void*, wl_touch*, std::int32_t, wl_fixed_t) noexcept {}
    static constexpr wl_touch_listener TouchListener{TouchDown,   TouchUp,    TouchMotion,     TouchFrame,
                                                     TouchCancel, TouchShape, TouchOrientation};

    static void Keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) noexcept;
    static void RefuseKeymap(const char* why) noexcept;
    static void KeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) noexcept {}
    static void KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) noexcept;
    static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key,
                    std::uint32_t state) noexcept;
    static void Modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                          std::uint32_t locked, std::uint32_t group) noexcept;
    static void RepeatInfo(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) noexcept;
    static constexpr wl_keyboard_listener KeyboardListener{Keymap, KeyboardEnter, KeyboardLeave,
                                                           Key,    Modifiers,     RepeatInfo};

    InputQueue& queue_;
    XkbContextPtr xkb_;
    WlSeat seat_;
    std::uint32_t seatName_ = 0;
    WlPointer pointer_;
    WlKeyboard keyboard_;
    WlTouch touch_;
    std::optional<Keyboard> keymap_;
    UniqueFd unreadKeymap_; // the keymap's file, until it is read
    std::uint32_t unreadKeymapSize_ = 0;
    // The modifier state that came for the unread keymap, in its terms.
    struct ModifierState {
        std::uint32_t depressed = 0;
        std::uint32_t latched = 0;
        std::uint32_t locked = 0;
        std::uint32_t group = 0;
    };
    std::optional<ModifierState> unreadModifiers_;
    KeyRepeat repeat_;
    TouchPointer touchPointer_;

    wl_surface* surface_ = nullptr;
    CursorSetter setCursor_;
    wl_surface* titleBarSurface_ = nullptr;
    TitleBarInput* titleBar_ = nullptr;
    bool pointerOnTitleBar_ = false;
    std::optional<std::int32_t> titleBarFinger_; // the finger down on the title bar
    bool pointerInside_ = false;
    std::uint32_t enterSerial_ = 0; // the serial of the pointer's last entry
    int originX_ = 0;
    int originY_ = 0;
    int x_ = 0;
    int y_ = 0;
    std::int16_t buttons_ = 0;
};

} // namespace kov::wayland
