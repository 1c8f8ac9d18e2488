#pragma once
// The window's surfaces. The content surface is the toplevel's: it takes the input and holds
// the sunken edge on black. What the window shows goes on two layers of its own, subsurfaces
// of it: the edge over the whole client area, and the pictures over the inner area, each
// picture's wl_buffer attached as it is, so that showing a frame copies nothing. The edge layer
// is empty while the content surface is the client area's size and shows the edge itself: the
// compositor then has one surface fewer to put on the screen, as it maps the window and in
// every frame after.
//
// The picture layer commits on its own (desynchronised), at most once a frame of the output:
// a picture put while the compositor has not yet drawn the one before is held, and the newest
// one held goes up when a frame callback comes. Each commit asks for the callback twice, on the
// picture layer and on the content surface, which commits with it, and the first to come
// counts: compositors differ in which they answer. weston (10) sends none for a subsurface
// added to a window already on show; mutter (43) sends none for a surface that is wholly
// covered, as the content surface is by the layers. A callback that has not come after a
// second counts as lost, so that the window never freezes on one.

#include "Picture.h"
#include "WaylandToplevel.h"
#include "WaylandHandles.h"
#include "WaylandShmPicture.h"
#include "WaylandGlobals.h"
#include "WindowLayout.h"
#include "WindowLook.h"

#include <chrono>
#include <optional>
#include <set>

namespace kov::wayland {

// The edge on black, at the output scale in force.
class EdgeImage {
public:
    EdgeImage(const Globals& globals, const WindowLayout& layout);

    // Draws it for the scale, unless it is drawn for it already.
    void Draw(int scale);
    int Scale() const { return scale_; }
    // A wl_buffer of it for each surface that shows it.
    WlBuffer MakeBuffer() const;

private:
    const Globals& globals_;
    int width_;
    int height_;
    SurfaceLayout picture1_;
    std::optional<SharedPixels> image_;
    int scale_ = 0;
};

// The toplevel's surface: it takes the input and holds the sunken edge on black. At a size
// larger than the client area (with the window's own title bar over its top rows, or one the
// compositor insists on), it is black all over, and the client area lies centred in the rest:
// a black pixel stretched over it where the compositor can stretch surfaces (wp_viewporter),
// so that the memory it takes does not grow with the size.
class ContentSurface {
public:
    explicit ContentSurface(const Globals& globals, const WindowLayout& layout);
    ContentSurface(const ContentSurface&) = delete;
    ContentSurface& operator=(const ContentSurface&) = delete;

    wl_surface* Get() const { return surface_.get(); }
    // The outputs the surface is on, as the compositor says.
    const std::set<wl_output*>& Outputs() const { return outputs_; }

    ContentSize Size() const { return size_; }
    // The rows at the top that the title bar covers.
    int Top() const { return top_; }
    // Where the client area's top-left corner lies on the surface.
    int OriginX() const { return (size_.width - clientSize_.width) / 2; }
    int OriginY() const { return top_ + (size_.height - top_ - clientSize_.height) / 2; }
    // Takes the size (at least the client area's with `top` rows above it) at the next commit.
    void Resize(ContentSize size, int top);
    // Whether the surface is the client area's size, where it shows the edge itself (else it is
    // black all over), from the next commit.
    bool ShowsEdge() const { return size_ == clientSize_; }

    // Attaches the edge, or the black ground at a larger size, when not attached yet at its scale
    // and size: it goes up with the next commit.
    void Attach(const EdgeImage& edge);
    // Attaches as Attach does, and commits.
    void Commit(const EdgeImage& edge);
    // Takes the content off the screen.
    void Detach();

private:
    // Attaches the black ground at the surface's size.
    void AttachGround(int scale);

    static void Enter(void* data, wl_surface*, wl_output* output) noexcept;
    static void Leave(void* data, wl_surface*, wl_output* output) noexcept;
    static constexpr wl_surface_listener Listener{Enter, Leave};

    const Globals& globals_;
    const ContentSize clientSize_;
    ContentSize size_;
    int top_ = 0;
    WlSurface surface_;
    WpViewport viewport_; // where the compositor can stretch surfaces
    WlBuffer buffer_;
    int scale_ = 0;
    ContentSize attachedSize_;
    std::set<wl_output*> outputs_;
};

// A subsurface of the content surface over an area of it (logical pixels), letting the input
// through to it, committing on its own. Its first content shows once the compositor draws it, and
// weston (10) draws after a new subsurface's own commit only when something else is drawn too:
// a commit of the content surface follows every commit of a layer that shows something new, and
// before the window is on the screen, the commit that maps it.
class Layer {
public:
    Layer(const Globals& globals, wl_surface* parent, Rect area);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    wl_surface* Get() const { return surface_.get(); }
    wl_surface* Parent() const { return parent_; }
    // Places the layer with the client area's top-left corner at (x, y) on the parent, from the
    // parent's next commit.
    void Place(int x, int y);
    // Attaches the buffer, drawn for the scale, to go up at the next commit.
    void Attach(wl_buffer* buffer, int scale);
    void Commit();
    // Takes the layer's content off the screen.
    void Detach();

private:
    const Globals& globals_;
    wl_surface* parent_;
    Rect area_;
    WlSurface surface_;
    WlSubsurface subsurface_;
};

// The edge layer.
class EdgeLayer {
public:
    EdgeLayer(const Globals& globals, wl_surface* parent, const WindowLayout& layout);

    // Shows the edge, when it is not shown yet at its scale.
    void Show(const EdgeImage& edge);
    // Shows nothing, when it shows the edge.
    void Hide();
    void Place(int x, int y) { layer_.Place(x, y); }

private:
    Layer layer_;
    WlBuffer buffer_;
    int scale_ = 0;
};

class PictureLayer {
public:
    PictureLayer(const Globals& globals, wl_surface* parent, Rect area);

    using Clock = std::chrono::steady_clock;

    // Shows the picture: at once when the compositor has drawn the last one, else at the
    // next CommitDue after it has.
    void Put(const PictureRef& picture, int scale, Clock::time_point now);
    // Commits the picture held, once the frame callback has come.
    void CommitDue(Clock::time_point now);
    // Whether the compositor has drawn a picture of this layer yet.
    bool Drawn() const { return drawn_; }
    // Whether the layer's first picture is committed and not drawn yet.
    bool FirstOnItsWay() const { return !drawn_ && (layerCallback_ || parentCallback_); }
    void Place(int x, int y) { layer_.Place(x, y); }

private:
    static constexpr std::chrono::seconds LostCallback{1};

    void Commit(Clock::time_point now);
    WlCallback AskForFrame(wl_surface* surface);
    static void FrameDone(void* data, wl_callback*, std::uint32_t) noexcept;
    static constexpr wl_callback_listener FrameListener{FrameDone};

    Layer layer_;
    PictureBuffers buffers_;
    // Set while the compositor has not yet drawn the last commit: the layer's and the content
    // surface's callbacks.
    WlCallback layerCallback_;
    WlCallback parentCallback_;
    Clock::time_point committedAt_;
    PictureRef picture_; // the newest picture put
    int scale_ = 1;
    bool held_ = false; // ... and it is not committed yet
    bool drawn_ = false;
};

} // namespace kov::wayland
