/*
 * Draws the window's own title bar on a subsurface of the toplevel and registers it with the seat,
 * so pointer and touch input over it arrive as TitleBarInput calls. Show places the bar and
 * redraws it only when its width, scale or look changed. The input calls each build a new
 * TitleBarState. Update redraws for that state and commits the parent, because the synchronised
 * subsurface only shows with it. Update does nothing until Show has set a scale. Press and Release
 * turn presses into TitleBarActions.
 */
#include "WaylandTitleBar.h"

#include "WaylandGlobals.h"
#include "WaylandSharedPixels.h"

#include <climits>
#include <linux/input-event-codes.h>

namespace kov::wayland {

TitleBar::TitleBar(const Globals& globals, Seat& seat, wl_surface* parent, std::string_view caption,
                   TitleBarActions& actions)
    : globals_(globals),
      seat_(seat),
      parent_(parent),
      caption_(caption),
      actions_(actions),
      surface_(wl_compositor_create_surface(globals.Compositor())),
      subsurface_(wl_subcompositor_get_subsurface(globals.Subcompositor(), surface_.get(), parent))
{
    wl_subsurface_set_position(subsurface_.get(), 0, 0);
    // The destructor clears this again, so the seat never calls a bar that is gone.
    seat_.TrackTitleBar(surface_.get(), this);
}

TitleBar::~TitleBar()
{
    seat_.TrackTitleBar(nullptr, nullptr);
}

void TitleBar::Show(Rect geometry, int scale, bool active)
{
    // This is stored before the check below, so a change of focus alone makes state_ differ from
    // drawn_ and forces a redraw.
    state_.active = active;
    if (geometry.x != x_ || geometry.y != y_) {
        x_ = geometry.x;
        y_ = geometry.y;
        wl_subsurface_set_position(subsurface_.get(), x_, y_);
    }
    const int width = geometry.width;
    // An empty buffer_ forces the first drawing, even when width, scale and state still match
    // their starting values.
    if (width == width_ && scale == scale_ && state_ == drawn_ && buffer_) {
        return;
    }
    width_ = width;
    scale_ = scale;
    // The opaque region is in surface (logical) pixels, so the width is not scaled.
    const WlRegion opaque(wl_compositor_create_region(globals_.Compositor()));
    wl_region_add(opaque.get(), 0, 0, width, TitleBarHeight);
    wl_surface_set_opaque_region(surface_.get(), opaque.get());
    Draw();
}

void TitleBar::Draw()
{
    // The image is in buffer pixels. For example, a bar 300 wide at scale 2 is 600 ×
    // (TitleBarHeight × 2).
    SharedPixels image(width_ * scale_, TitleBarHeight * scale_);
    DrawTitleBar({image.Pixels(), static_cast<std::size_t>(image.Width()) * image.Height()}, width_, scale_, state_,
                 EmbeddedCaptionMask(caption_, scale_));
    WlBuffer buffer = image.MakeBuffer(globals_.Shm());
    if (globals_.ScalesBuffers()) {
        wl_surface_set_buffer_scale(surface_.get(), scale_);
    }
    wl_surface_attach(surface_.get(), buffer.get(), 0, 0);
    // Damage is the whole surface; INT32_MAX covers any size.
    wl_surface_damage(surface_.get(), 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface_.get());
    buffer_ = std::move(buffer);
    // This is set only after drawing succeeded. When Draw throws, drawn_ keeps the old look and
    // the next Show or Update tries again.
    drawn_ = state_;
}

void TitleBar::Update(TitleBarState state) noexcept
{
    state_ = state;
    // scale_ is 0 until the first Show, so there is nothing to draw yet.
    if (state_ == drawn_ || scale_ == 0) {
        return;
    }
    try {
        Draw();
    } catch (const std::exception&) {
        return; // no memory for the new look: the bar keeps the one it has
    }
    // Committing the parent puts the redrawn bar up now. It also commits anything pending on the
    // parent surface.
    wl_surface_commit(parent_);
}

void TitleBar::PointerAt(int x, int y) noexcept
{
    pointerX_ = x;
    pointerY_ = y;
    TitleBarState state = state_;
    // Over the bar but not over a button, hovered becomes None.
    state.hovered = ButtonAt(width_, x, y);
    Update(state);
}

void TitleBar::PointerLeft() noexcept
{
    TitleBarState state = state_;
    // Clearing pressed means a press carried off the bar cannot act when it ends.
    state.hovered = TitleButton::None;
    state.pressed = TitleButton::None;
    Update(state);
}

void TitleBar::ButtonChanged(std::uint32_t button, bool pressed, std::uint32_t serial) noexcept
{
    // The right button matters only when it goes down (the menu). A left release ends a press.
    if (button != BTN_LEFT && button != BTN_RIGHT) {
        return;
    }
    if (pressed) {
        // Button events carry no position, so the last place the pointer was seen stands in.
        Press(pointerX_, pointerY_, button == BTN_RIGHT, serial);
    } else if (button == BTN_LEFT) {
        Release(true);
    }
}

void TitleBar::TouchDown(int x, int y, std::uint32_t serial) noexcept
{
    // PointerAt runs first so that Press sees which button the finger is on.
    PointerAt(x, y);
    Press(x, y, false, serial);
}

void TitleBar::TouchMotion(int x, int y) noexcept
{
    PointerAt(x, y);
}

void TitleBar::TouchUp(bool completed) noexcept
{
    // Release must come first: it compares pressed with hovered, and PointerLeft clears both.
    Release(completed);
    PointerLeft();
}

void TitleBar::Press(int x, int y, bool menu, std::uint32_t serial) noexcept
{
    // A left press on a button only marks it pressed; a right press on a button does nothing.
    if (state_.hovered != TitleButton::None) {
        if (!menu) {
            TitleBarState state = state_;
            state.pressed = state_.hovered;
            Update(state);
        }
        return;
    }
    if (menu) {
        actions_.ShowWindowMenu(serial, x, y);
    } else {
        actions_.MoveWindow(serial);
    }
}

void TitleBar::Release(bool completed) noexcept
{
    // Read before Update clears it.
    const TitleButton pressed = state_.pressed;
    TitleBarState state = state_;
    state.pressed = TitleButton::None;
    Update(state);
    // For example, a press on Close that moves to Minimise before release does nothing. So does a
    // touch the compositor took over.
    if (!completed || pressed == TitleButton::None || pressed != state_.hovered) {
        return;
    }
    if (pressed == TitleButton::Close) {
        actions_.CloseWindow();
    } else {
        // Any pressed button other than Close minimises.
        actions_.MinimiseWindow();
    }
}

} // namespace kov::wayland
