#pragma once
// The title bar the window draws itself where the compositor leaves the decorations to it: a
// subsurface over the top rows of the window geometry (the part of the toplevel's surface that
// the compositor shows as the window: all of it, or a centred cut of it in a narrower tile),
// its width, drawn as TitleBarLook.h says. It shows
// the pointer over its buttons and their presses; a click on a button minimises or closes the
// window, a press elsewhere starts moving the window and a right click opens the compositor's
// window menu. A finger does what the pointer does.
//
// The subsurface is synchronised with the content surface: what the bar shows goes up with the
// content's next commit, so that the window's first commit holds the bar too.

#include "TitleBarLook.h"
#include "WaylandHandles.h"
#include "WaylandSeat.h"
#include "WindowLook.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kov::wayland {

class Globals;

// What the title bar asks the window to do, with the serial of the input that asked.
class TitleBarActions {
public:
    virtual ~TitleBarActions() = default;
    virtual void MoveWindow(std::uint32_t serial) noexcept = 0;
    // (x, y): where to open the menu, on the toplevel's surface.
    virtual void ShowWindowMenu(std::uint32_t serial, int x, int y) noexcept = 0;
    virtual void MinimiseWindow() noexcept = 0;
    virtual void CloseWindow() noexcept = 0;
};

class TitleBar final : public TitleBarInput {
public:
    // A bar over the top of `parent` (the toplevel's surface), taking the seat's input over it while it exists.
    TitleBar(const Globals& globals, Seat& seat, wl_surface* parent, std::string_view caption,
             TitleBarActions& actions);
    ~TitleBar() override;
    TitleBar(const TitleBar&) = delete;
    TitleBar& operator=(const TitleBar&) = delete;

    // Shows the bar across the top of the window geometry (logical pixels on the toplevel's
    // surface), drawn for the scale, active or not, from the content's next commit. Throws
    // RuntimeError without the memory for it.
    void Show(Rect geometry, int scale, bool active);

    void PointerAt(int x, int y) noexcept override;
    void PointerLeft() noexcept override;
    void ButtonChanged(std::uint32_t button, bool pressed, std::uint32_t serial) noexcept override;
    void TouchDown(int x, int y, std::uint32_t serial) noexcept override;
    void TouchMotion(int x, int y) noexcept override;
    void TouchUp(bool completed) noexcept override;

private:
    // A press at (x, y) on the bar: a button's, or the start of a move or the menu.
    void Press(int x, int y, bool menu, std::uint32_t serial) noexcept;
    // The press ends; completed over the button pressed, that button acts.
    void Release(bool completed) noexcept;
    // Draws the bar anew where its look changed, and puts it up at once.
    void Update(TitleBarState state) noexcept;
    void Draw();

    const Globals& globals_;
    Seat& seat_;
    wl_surface* parent_;
    std::string caption_;
    TitleBarActions& actions_;
    WlSurface surface_;
    WlSubsurface subsurface_;
    WlBuffer buffer_;
    int width_ = 0;
    int x_ = 0; // where the bar lies on the toplevel's surface
    int y_ = 0;
    int scale_ = 0;
    TitleBarState state_;
    TitleBarState drawn_;
    int pointerX_ = 0; // where the pointer (or finger) last was on the bar
    int pointerY_ = 0;
};

} // namespace kov::wayland
