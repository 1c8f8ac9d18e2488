/*
 * Puts the window's image on the toplevel's surface and on two subsurface layers. EdgeImage draws
 * the sunken edge once for each scale and hands out wl_buffers of it, which ContentSurface and
 * EdgeLayer attach only when the scale or size has changed since their last attach. ContentSurface
 * shows the edge itself at the client area's size, and a black ground at any larger size.
 * PictureLayer limits its commits to one per drawn frame, holding the newest picture until a frame
 * callback comes or a second has passed.
 */
#include "WaylandContentSurface.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <climits>
#include <vector>

namespace kov::wayland {

namespace {

// Where the compositor cannot scale buffers, the surface's buffer scale is never set.
void SetBufferScale(const Globals& globals, wl_surface* surface, int scale)
{
    if (globals.ScalesBuffers()) {
        wl_surface_set_buffer_scale(surface, scale);
    }
}

void Attach(const Globals& globals, wl_surface* surface, wl_buffer* buffer, int scale)
{
    SetBufferScale(globals, surface, scale);
    wl_surface_attach(surface, buffer, 0, 0);
    // Damage in buffer coordinates where the surface's version has it, else in surface
    // coordinates; INT32_MAX on both axes covers the whole surface at any size.
    if (wl_surface_get_version(surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(surface, 0, 0, INT32_MAX, INT32_MAX);
    } else {
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    }
}

// Tells the compositor that nothing shows through the area, so that it need not draw below.
void SetOpaque(const Globals& globals, wl_surface* surface, int width, int height)
{
    // Under the Wayland protocol, the surface keeps the region's state once it is set, so the
    // region may be destroyed when this scope ends.
    const WlRegion region(wl_compositor_create_region(globals.Compositor()));
    wl_region_add(region.get(), 0, 0, width, height);
    wl_surface_set_opaque_region(surface, region.get());
}

} // namespace

EdgeImage::EdgeImage(const Globals& globals, const WindowLayout& layout)
    : globals_(globals), width_(layout.clientWidth), height_(layout.clientHeight), picture1_(layout.picture1)
{
}

void EdgeImage::Draw(int scale)
{
    // Redrawing only on a new scale keeps the buffers already made from the image valid for that
    // scale.
    if (scale == scale_) {
        return;
    }
    // Black to begin with; only the edge is written, and nothing is mapped here.
    SharedPixels image(width_ * scale, height_ * scale, SharedPixels::Access::Written);
    std::vector<FilledRect> lines;
    // PaintEdge hands over each line as a rectangle; they are gathered and filled in one call.
    PaintEdge(picture1_, width_, height_, scale, [&lines](Rect line, Rgb colour) {
        lines.push_back({line.x, line.y, line.width, line.height, Xrgb(colour)});
    });
    image.Fill(lines);
    image_.reset();
    image_.emplace(std::move(image));
    scale_ = scale;
}

WlBuffer EdgeImage::MakeBuffer() const
{
    // Draw must have run first: with no image drawn, this dereferences an empty optional.
    return image_->MakeBuffer(globals_.Shm());
}

ContentSurface::ContentSurface(const Globals& globals, const WindowLayout& layout)
    : globals_(globals),
      clientSize_{layout.clientWidth, layout.clientHeight},
      size_(clientSize_),
      surface_(wl_compositor_create_surface(globals.Compositor()))
{
    if (globals.Viewporter() != nullptr) {
        viewport_.reset(wp_viewporter_get_viewport(globals.Viewporter(), surface_.get()));
    }
    wl_surface_add_listener(surface_.get(), &Listener, this);
    SetOpaque(globals_, surface_.get(), size_.width, size_.height);
}

void ContentSurface::Resize(ContentSize size, int top)
{
    top_ = top;
    // The size is never below the client area plus the title-bar rows: with a 640x480 client area
    // and top 24, a request for 600x400 becomes 640x504.
    size_ = {std::max(size.width, clientSize_.width), std::max(size.height, clientSize_.height + top)};
    // Without wp_viewporter the black ground is one shared-memory buffer, whose size in bytes is a
    // 32-bit number at every scale: a larger size is cut down (from below) to the largest that fits.
    constexpr std::int64_t LargestArea = std::numeric_limits<std::int32_t>::max() / (4 * MaximumScale * MaximumScale);
    // At width w the height is cut to LargestArea / w, but never below the client area plus `top`,
    // which wins where the two disagree.
    if (!viewport_ && std::int64_t{size_.width} * size_.height > LargestArea) {
        size_.height = std::max(clientSize_.height + top, static_cast<int>(LargestArea / size_.width));
    }
    SetOpaque(globals_, surface_.get(), size_.width, size_.height);
}

void ContentSurface::Enter(void* data, wl_surface*, wl_output* output) noexcept
{
    // A null output is not recorded; Leave's erase of an output not in the set does nothing.
    if (output != nullptr) {
        static_cast<ContentSurface*>(data)->outputs_.insert(output);
    }
}

void ContentSurface::Leave(void* data, wl_surface*, wl_output* output) noexcept
{
    static_cast<ContentSurface*>(data)->outputs_.erase(output);
}

void ContentSurface::Commit(const EdgeImage& edge)
{
    Attach(edge);
    wl_surface_commit(surface_.get());
}

void ContentSurface::Attach(const EdgeImage& edge)
{
    // Detach zeroes scale_ and attachedSize_, so the first Attach after it always attaches again.
    if (scale_ != edge.Scale() || attachedSize_ != size_) {
        const int scale = edge.Scale();
        if (size_ == clientSize_) {
            if (viewport_) {
                // A destination of -1 x -1 unsets the viewport's stretch, so the surface takes the
                // edge buffer's own size again.
                wp_viewport_set_destination(viewport_.get(), -1, -1);
            }
            buffer_ = edge.MakeBuffer();
            wayland::Attach(globals_, surface_.get(), buffer_.get(), scale);
        } else {
            AttachGround(scale);
        }
        scale_ = scale;
        attachedSize_ = size_;
    }
}

// The layers show the edge and the picture above the ground.
void ContentSurface::AttachGround(int scale)
{
    if (!viewport_) {
        // Black, and never written.
        const SharedPixels ground(size_.width * scale, size_.height * scale, SharedPixels::Access::Written);
        buffer_ = ground.MakeBuffer(globals_.Shm());
        wayland::Attach(globals_, surface_.get(), buffer_.get(), scale);
        return;
    }
    // The single pixel is stretched by the viewport to size_, so the buffer is attached at scale 1
    // whatever the output's scale.
    if (globals_.SinglePixelBuffers() != nullptr) {
        // Opaque black: the colour's channels run over the whole 32-bit range.
        buffer_.reset(wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(globals_.SinglePixelBuffers(), 0, 0, 0,
                                                                               UINT32_MAX));
    } else {
        // Without single-pixel buffers, a 1x1 shared-memory pixel, black as SharedPixels starts,
        // is stretched instead.
        const SharedPixels pixel(1, 1, SharedPixels::Access::Written);
        buffer_ = pixel.MakeBuffer(globals_.Shm());
    }
    wayland::Attach(globals_, surface_.get(), buffer_.get(), 1);
    wp_viewport_set_destination(viewport_.get(), size_.width, size_.height);
}

void ContentSurface::Detach()
{
    wl_surface_attach(surface_.get(), nullptr, 0, 0);
    wl_surface_commit(surface_.get());
    buffer_.reset();
    scale_ = 0;
    attachedSize_ = {};
}

Layer::Layer(const Globals& globals, wl_surface* parent, Rect area)
    : globals_(globals),
      parent_(parent),
      area_(area),
      surface_(wl_compositor_create_surface(globals.Compositor())),
      subsurface_(wl_subcompositor_get_subsurface(globals.Subcompositor(), surface_.get(), parent))
{
    // Position (0, 0) puts the layer's area at its own offset on the parent.
    Place(0, 0);
    // Desynchronised, a commit of the layer goes up without waiting for the parent's commit.
    wl_subsurface_set_desync(subsurface_.get());
    // The pointer goes through to the content surface: the seat then has one surface to watch,
    // and positions come in client-area pixels as they are.
    const WlRegion none(wl_compositor_create_region(globals.Compositor()));
    // An empty input region lets all pointer input fall through to the content surface.
    wl_surface_set_input_region(surface_.get(), none.get());
    SetOpaque(globals, surface_.get(), area.width, area.height);
}

void Layer::Place(int x, int y)
{
    wl_subsurface_set_position(subsurface_.get(), x + area_.x, y + area_.y);
}

void Layer::Attach(wl_buffer* buffer, int scale)
{
    wayland::Attach(globals_, surface_.get(), buffer, scale);
}

void Layer::Commit()
{
    wl_surface_commit(surface_.get());
}

void Layer::Detach()
{
    wl_surface_attach(surface_.get(), nullptr, 0, 0);
    wl_surface_commit(surface_.get());
}

EdgeLayer::EdgeLayer(const Globals& globals, wl_surface* parent, const WindowLayout& layout)
    : layer_(globals, parent, Rect{0, 0, layout.clientWidth, layout.clientHeight})
{
}

void EdgeLayer::Show(const EdgeImage& edge)
{
    // Hide resets scale_ to 0, so the next Show attaches and commits again.
    if (scale_ != edge.Scale()) {
        buffer_ = edge.MakeBuffer();
        scale_ = edge.Scale();
        layer_.Attach(buffer_.get(), scale_);
        layer_.Commit();
    }
}

void EdgeLayer::Hide()
{
    if (scale_ != 0) {
        layer_.Detach();
        buffer_.reset();
        scale_ = 0;
    }
}

PictureLayer::PictureLayer(const Globals& globals, wl_surface* parent, Rect area)
    : layer_(globals, parent, area), buffers_(globals.Shm(), area.width, area.height)
{
}

void PictureLayer::Put(const PictureRef& picture, int scale, Clock::time_point now)
{
    // held_ stays set until Commit clears it: a new picture or scale marks it, and putting the
    // same picture again leaves it as it was.
    held_ = held_ || picture != picture_ || scale != scale_;
    picture_ = picture;
    scale_ = scale;
    CommitDue(now);
}

void PictureLayer::CommitDue(Clock::time_point now)
{
    // FrameDone resets both callbacks, so with either gone, the last commit has been drawn. With
    // both still pending after LostCallback (a commit at t, none by t + 1 s), the picture is
    // committed anyway.
    const bool drawn = !layerCallback_ || !parentCallback_;
    if (held_ && picture_ && (drawn || now - committedAt_ >= LostCallback)) {
        Commit(now);
    }
}

void PictureLayer::Commit(Clock::time_point now)
{
    // Each frame request comes before its surface's commit so that it belongs to that commit. The
    // parent's commit after the layer's makes weston draw the new subsurface content.
    layer_.Attach(buffers_.For(picture_, scale_), scale_);
    layerCallback_ = AskForFrame(layer_.Get());
    layer_.Commit();
    parentCallback_ = AskForFrame(layer_.Parent());
    wl_surface_commit(layer_.Parent());
    committedAt_ = now;
    held_ = false;
}

WlCallback PictureLayer::AskForFrame(wl_surface* surface)
{
    WlCallback callback(wl_surface_frame(surface));
    wl_callback_add_listener(callback.get(), &FrameListener, this);
    return callback;
}

// Either callback tells that the last commit has been drawn; the other is no longer waited for.
void PictureLayer::FrameDone(void* data, wl_callback*, std::uint32_t) noexcept
{
    // Whichever callback comes first ends the wait for both; drawn_ then stays true for good.
    auto& self = *static_cast<PictureLayer*>(data);
    self.layerCallback_.reset();
    self.parentCallback_.reset();
    self.drawn_ = true;
}

} // namespace kov::wayland
