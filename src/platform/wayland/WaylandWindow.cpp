#include "wayland/OpenWindow.h"

#include "InputQueue.h"
#include "KdeSettings.h"
#include "MessageImage.h"
#include "OwnPicture.h"
#include "WaylandConnection.h"
#include "WaylandCursor.h"
#include "WaylandToplevel.h"
#include "WaylandOutputs.h"
#include "WaylandShmPicture.h"
#include "WaylandGlobals.h"
#include "WaylandSeat.h"
#include "WaylandContentSurface.h"
#include "WaylandTitleBar.h"
#include "WindowLook.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

namespace kov {

namespace wayland {

namespace {

class Window final : public PlatformWindow, public ToplevelEvents, public TitleBarActions {
public:
    explicit Window(const WindowLayout& layout);

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override;
    void Show() override;
    void Put(const PictureRef& picture) override;
    void Pump(PlatformInput& input) override;
    bool ReadInput() noexcept override
    {
        connection_.ReadAhead();
        return queue_.HoldsClose();
    }
    void Hide() override;
    void ShowError(const std::string& message) override;
    bool AwaitInput(std::chrono::milliseconds limit) override;
    DoubleClickLimits DoubleClick() const override { return userSettings_.doubleClick; }
    bool LessMotion() const override { return userSettings_.lessMotion; }

private:
    void Configured(const Configuration& configuration) noexcept override;
    void CloseRequested() noexcept override;
    void MoveWindow(std::uint32_t serial) noexcept override;
    void ShowWindowMenu(std::uint32_t serial, int x, int y) noexcept override;
    void MinimiseWindow() noexcept override;
    void CloseWindow() noexcept override { CloseRequested(); }

    // Puts the window on the screen, once configured, with the picture last put if there is one.
    void Map();
    // Waits, at most FirstPictureWait, while the first picture is committed and not drawn yet.
    void AwaitFirstPictureDrawn();
    // Reads and dispatches events (waiting up to timeoutMs for them), hands on the input, and
    // commits the picture held back if the compositor is ready for it.
    void Dispatch(int timeoutMs);
    // Follows the scale of the outputs the window is on.
    void FollowScale();
    // Takes a configuration's size, with the title bar's rows at the top or without: the client
    // area centred in the rest.
    void TakeSize(ContentSize size, int top);
    // The layers over the client area, where it lies on the content surface.
    void PlaceLayers();
    // The edge on its layer where the content surface is larger than the client area (the
    // window's own title bar above it, or a size the compositor insists on); none where the
    // content surface shows it itself.
    void ShowEdge();

    WindowLayout layout_;
    // Wayland has no setting of its own for them: the desktop's, where they can be read.
    UserSettings userSettings_ = ReadKdeUserSettings();
    Rect pictureArea_;
    Connection connection_;
    InputQueue queue_;
    Outputs outputs_;
    Seat seat_;
    Globals globals_;
    // Pictures are made for this scale on the workers, before the window knows its output.
    const int firstScale_;
    int scale_;
    EdgeImage edge_;
    ContentSurface content_;
    Cursor cursor_;
    // The layers exist while the toplevel does, made when it is first configured.
    std::optional<EdgeLayer> edgeLayer_;
    std::optional<PictureLayer> pictures_;
    PictureRef shown_; // the picture last put
    std::unique_ptr<Toplevel> toplevel_;
    // The window's own title bar, while the compositor leaves the decorations to it.
    std::optional<TitleBar> titleBar_;
    // The window geometry of the last configuration, which the title bar spans.
    Rect geometry_;
    bool active_ = false;
    bool configured_ = false;
    // The content surface has had its first buffer: the window is on the screen.
    bool mapped_ = false;
    bool firstPictureAwaited_ = false; // once only: a compositor may never draw the window
    // A picture other than the first has been put: the playback has begun.
    bool playing_ = false;
    // What went wrong in a listener, which must not throw: thrown again by the next dispatch.
    std::exception_ptr listenerFailure_;
};

Window::Window(const WindowLayout& layout)
    : layout_(layout),
      pictureArea_(ClipToClient(InnerArea(layout.picture1), layout.clientWidth, layout.clientHeight)),
      seat_(queue_),
      globals_(connection_, outputs_, seat_),
      firstScale_(globals_.ScalesBuffers() ? outputs_.LargestScale() : 1),
      scale_(firstScale_),
      edge_(globals_, layout),
      content_(globals_, layout),
      cursor_(globals_.Compositor(), globals_.Shm())
{
    edge_.Draw(scale_);
    seat_.Track(content_.Get(),
                [this](wl_pointer* pointer, std::uint32_t serial) { cursor_.Show(pointer, serial, scale_); });
    // Asked for now, the first configuration comes while the first picture is decoded; the
    // window maps only once it has its content (Map).
    toplevel_ = std::make_unique<Toplevel>(globals_, content_.Get(), layout_, *this);
    connection_.Flush();
}

PictureRef Window::MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder)
{
    return DecodePicture(this, jpeg, decoder, firstScale_);
}

void Window::Show()
{
    if (configured_) {
        return;
    }
    if (!toplevel_) {
        toplevel_ = std::make_unique<Toplevel>(globals_, content_.Get(), layout_, *this);
    }
    // Configured when this returns; it goes on the screen with the picture that is put next, or
    // at the next pump with its edge on black (Map). A compositor that never configures it is
    // one that does not show it.
    if (!DispatchUntil(
            ShowWait, [this] { return configured_; }, StopForTermination,
            [this](int timeoutMs) { Dispatch(timeoutMs); })) {
        // Nothing can be shown in a window that is never on the screen, the error neither.
        throw DisplayLost("the Wayland compositor does not show the window");
    }
    if (shown_) {
        Map();
    }
    connection_.Flush();
}

void Window::Configured(const Configuration& configuration) noexcept
{
    try {
        TakeSize(configuration.size, configuration.ownTitleBar ? TitleBarHeight : 0);
        active_ = configuration.active;
        if (!configuration.ownTitleBar) {
            titleBar_.reset();
        } else {
            if (!titleBar_) {
                titleBar_.emplace(globals_, seat_, content_.Get(), layout_.caption, *this);
            }
            titleBar_->Show(configuration.geometry, scale_, active_);
        }
        geometry_ = configuration.geometry;
        configured_ = true;
        // Each layer takes its place with the content's next commit.
        if (!pictures_) {
            edgeLayer_.emplace(globals_, content_.Get(), layout_);
            pictures_.emplace(globals_, content_.Get(), pictureArea_);
            PlaceLayers();
        }
        // On the screen, the window takes the configuration at once; before, Map puts it up so.
        if (mapped_) {
            ShowEdge();
            content_.Commit(edge_);
        }
    } catch (...) {
        listenerFailure_ = std::current_exception();
    }
}

void Window::TakeSize(ContentSize size, int top)
{
    if (size == content_.Size() && top == content_.Top()) {
        return;
    }
    content_.Resize(size, top);
    seat_.SetOrigin(content_.OriginX(), content_.OriginY());
    PlaceLayers();
}

void Window::PlaceLayers()
{
    if (edgeLayer_) {
        edgeLayer_->Place(content_.OriginX(), content_.OriginY());
    }
    if (pictures_) {
        pictures_->Place(content_.OriginX(), content_.OriginY());
    }
}

void Window::ShowEdge()
{
    if (content_.ShowsEdge()) {
        edgeLayer_->Hide();
    } else {
        edgeLayer_->Show(edge_);
    }
}

void Window::CloseRequested() noexcept
{
    queue_.Push(CloseEvent{});
}

void Window::MoveWindow(std::uint32_t serial) noexcept
{
    if (toplevel_ && seat_.Get() != nullptr) {
        toplevel_->Move(seat_.Get(), serial);
    }
}

void Window::ShowWindowMenu(std::uint32_t serial, int x, int y) noexcept
{
    if (toplevel_ && seat_.Get() != nullptr) {
        toplevel_->ShowMenu(seat_.Get(), serial, x, y);
    }
}

void Window::MinimiseWindow() noexcept
{
    if (toplevel_) {
        toplevel_->Minimise();
    }
}

void Window::Put(const PictureRef& picture)
{
    OwnPicture<ShmPicture>(picture, this);
    playing_ = playing_ || (shown_ && picture != shown_);
    shown_ = picture;
    if (!pictures_) {
        return;
    }
    // A frame callback that came since the last pump lets the picture go up now, not after the
    // wait that follows; and what goes up is sent at once, so that it is on show during that
    // wait, not after it.
    Dispatch(0);
    if (mapped_) {
        pictures_->Put(picture, scale_, PictureLayer::Clock::now());
    } else {
        Map();
    }
    connection_.Flush();
    AwaitFirstPictureDrawn();
}

// The commit that maps the content surface holds the picture and the edge: the content surface's
// buffer is attached first, the layers commit their content, and the content surface's first
// commit follows (the picture layer's own commit makes it), all in the same write. A compositor
// may draw the window as soon as it has read the commit that maps it, and read the rest only
// after it has put the window up (KWin draws its decoration first): a picture that came after
// that commit went up a frame of the output later, after the window had shown its edge on black.
void Window::Map()
{
    if (mapped_ || !configured_) {
        return;
    }
    content_.Attach(edge_);
    ShowEdge();
    if (shown_) {
        pictures_->Put(shown_, scale_, PictureLayer::Clock::now());
    }
    content_.Commit(edge_);
    mapped_ = true;
}

void Window::AwaitFirstPictureDrawn()
{
    // The compositor puts the window up with the first picture: the cores are left to it, not
    // taken by the work that follows (the other pictures, the busy wait), and the next picture
    // then goes up as soon as it is put.
    if (firstPictureAwaited_ || !pictures_ || !pictures_->FirstOnItsWay()) {
        return;
    }
    firstPictureAwaited_ = true;
    // A close request ends the wait: the next pump delivers it.
    DispatchUntil(
        FirstPictureWait, [this] { return !pictures_ || !pictures_->FirstOnItsWay(); },
        [this] { return StopForTermination() || queue_.HoldsClose(); }, [this](int timeoutMs) { Dispatch(timeoutMs); });
}

void Window::Dispatch(int timeoutMs)
{
    connection_.Dispatch(timeoutMs);
    connection_.CheckAlive();
    if (listenerFailure_) {
        std::rethrow_exception(std::exchange(listenerFailure_, nullptr));
    }
    FollowScale();
}

void Window::FollowScale()
{
    if (!globals_.ScalesBuffers() || content_.Outputs().empty()) {
        return;
    }
    const int scale = outputs_.ScaleOf(content_.Outputs());
    if (scale == scale_) {
        return;
    }
    scale_ = scale;
    seat_.RefreshCursor();
    edge_.Draw(scale_);
    if (titleBar_) {
        titleBar_->Show(geometry_, scale_, active_);
    }
    if (!mapped_) {
        return; // Map puts the window up at this scale
    }
    ShowEdge();
    content_.Commit(edge_);
    if (shown_) {
        pictures_->Put(shown_, scale_, PictureLayer::Clock::now());
    }
}

void Window::Pump(PlatformInput& input)
{
    Dispatch(0);
    // Shown and pumped with no picture put: the window goes up with its edge on black.
    Map();
    // Once the playback has begun, the first picture drawn and the others made, the cursor
    // theme is read on a thread of its own and the keymap here: not while the compositor puts
    // the window up, when the cores are left to it. Its frame callback may come before the
    // frame is on the screen (a nested KWin's comes before the frame is in its output window).
    // A pointer or a key that comes first has them read at once. From the first pump on
    // termination signals are blocked on this thread (they are read through a descriptor): the
    // thread that reads the theme then never takes them.
    if (playing_ && pictures_ && pictures_->Drawn()) {
        cursor_.Preload(scale_);
        seat_.ReadKeymap();
    }
    const auto now = std::chrono::steady_clock::now();
    seat_.QueueRepeats(now);
    if (pictures_) {
        pictures_->CommitDue(now);
    }
    connection_.Flush();
    queue_.Deliver(input);
}

void Window::Hide()
{
    titleBar_.reset();
    toplevel_.reset();
    configured_ = false;
    mapped_ = false;
    pictures_.reset();
    edgeLayer_.reset();
    content_.Detach();
    try {
        connection_.Flush();
    } catch (const DisplayLost&) {
        // Gone with the compositor already.
    }
}

void Window::ShowError(const std::string& message)
{
    Show();
    SharedPixels image(pictureArea_.width, pictureArea_.height);
    DrawMessage(message, {image.Pixels(), image.Width(), image.Height()}, 1);
    Put(wayland::MakePicture(this, std::move(image), scale_));
}

bool Window::AwaitInput(std::chrono::milliseconds limit)
{
    // What comes is dispatched into the queue, which the next pump delivers. A window shown
    // and not yet on the screen goes up first, as nothing comes from it before.
    Map();
    Dispatch(static_cast<int>(limit.count()));
    return true;
}

} // namespace

std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout)
{
    return std::make_unique<Window>(layout);
}

} // namespace wayland
} // namespace kov
