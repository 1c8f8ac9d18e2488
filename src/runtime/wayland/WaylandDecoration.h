#pragma once
// The window's frame through libdecor: the xdg toplevel with its title and app id, and a title
// bar with a close button drawn by libdecor's plugin where the compositor leaves decorations
// to its clients (server-side ones where it offers them). The window has one size only: it
// can be moved, minimised and closed, not resized, maximised or made full screen.

#include "Layout.h"
#include "WaylandHandles.h"

#include <string>

namespace kov::wayland {

// libdecor itself, for the connection.
class Decorations {
public:
    explicit Decorations(wl_display* display);
    Decorations(const Decorations&) = delete;
    Decorations& operator=(const Decorations&) = delete;

    libdecor* Get() const { return context_.get(); }
    // Lets the plugin handle what it has read (it may read on its own queue). Never blocks.
    void Dispatch();

private:
    static void Error(libdecor*, libdecor_error, const char* message) noexcept;

    libdecor_interface interface_{};
    DecorContext context_;
};

// What the frame tells the window.
class FrameEvents {
public:
    virtual ~FrameEvents() = default;
    // A configuration came and the frame took it: the window commits its content.
    virtual void Configured() noexcept = 0;
    // The user asked to close the window (its close button, or the compositor's own way).
    virtual void CloseRequested() noexcept = 0;
    // The frame changed its synchronised subsurfaces: the content surface must commit.
    virtual void CommitRequested() noexcept = 0;
};

// A frame around the content surface, mapped from the start.
class DecoratedFrame {
public:
    // Throws RuntimeError when libdecor cannot make one (the compositor lacks xdg-shell).
    DecoratedFrame(const Decorations& decorations, wl_surface* content, const WindowLayout& layout,
                   FrameEvents& events);
    DecoratedFrame(const DecoratedFrame&) = delete;
    DecoratedFrame& operator=(const DecoratedFrame&) = delete;

private:
    static void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) noexcept;
    static void Close(libdecor_frame*, void* data) noexcept;
    static void CommitContent(libdecor_frame*, void* data) noexcept;
    static void DismissPopup(libdecor_frame*, const char*, void*) noexcept {}

    FrameEvents& events_;
    int width_;
    int height_;
    std::string title_;
    libdecor_frame_interface interface_{};
    DecorFrame frame_;
};

} // namespace kov::wayland
