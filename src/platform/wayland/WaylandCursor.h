#pragma once
// The pointer's image over the window: the desktop's cursor, from the cursor theme and size the
// session names (XCURSOR_THEME, XCURSOR_SIZE), drawn for the output's scale; a plain arrow of
// the program's own where no theme has one. On Wayland the client sets it each time the pointer
// enters; without it the pointer would keep whatever image it last had (a resize arrow from the
// frame's edge) or none at all.

#include "WaylandHandles.h"

#include <cstdint>
#include <future>

namespace kov::wayland {

// The cursor size that XCURSOR_SIZE's text asks for (null: not set), in the window's units:
// 24 where it is not a positive number, and never beyond what a cursor on a screen can be.
int CursorSize(const char* setting);

class Cursor {
public:
    Cursor(wl_compositor* compositor, wl_shm* shm);
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Starts reading the theme for the scale on a thread of its own (once only): the pointer's
    // first entry then finds it read, and the playback does not pause for it. The thread takes
    // the calling thread's signal mask: call it once termination signals are blocked.
    void Preload(int scale) noexcept;
    // Shows the cursor for the pointer that entered with the given serial, drawn for the scale.
    // The theme is read the first time it is needed if it was not preloaded (or is still being
    // read: then that is waited for), and again when the scale changes.
    void Show(wl_pointer* pointer, std::uint32_t serial, int scale) noexcept;

private:
    // Takes the preloaded theme, waiting for it if it is still being read.
    void TakePreloaded() noexcept;
    // Puts the cursor drawn for the scale on the surface, with its hot spot.
    void Draw(int scale) noexcept;
    // The theme's pointer at the scale, its theme loaded for that scale; null where there is none.
    wl_cursor_image* ThemeImage(int scale);
    void DrawArrow(int scale);
    void Commit(wl_buffer* buffer, int scale);

    wl_shm* shm_;
    WlSurface surface_;
    std::future<WlCursorTheme> preloaded_;
    int preloadedScale_ = 0;
    bool preloadStarted_ = false;
    WlCursorTheme theme_;
    int themeScale_ = 0; // the scale the theme was loaded for; 0 before the first load
    WlBuffer arrow_;
    int scale_ = 0; // the scale the surface's image is drawn for; 0 before the first one
    int hotX_ = 0;  // the hot spot, in the window's units
    int hotY_ = 0;
};

} // namespace kov::wayland
