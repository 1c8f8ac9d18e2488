#include "x11/OpenWindow.h"

#include "DisplayScale.h"
#include "MessageImage.h"
#include "OwnPicture.h"
#include "ScreenFormat.h"
#include "ServerWatch.h"
#include "WindowLook.h"
#include "WindowProperties.h"
#include "X11Keyboard.h"
#include "X11Pictures.h"
#include "XSettings.h"
#include "XcbConnection.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kov::x11 {

namespace {

// Every this many puts the window waits for the server, so that the screen is never more than
// a few frames behind the program however fast it puts them.
constexpr int PutsPerWait = 4;
// How long showing the window waits for the window manager to put it on the screen.
constexpr std::chrono::milliseconds ExposureWait{500};
static_assert(ExposureWait <= ShowWait);

constexpr std::uint32_t WindowEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS |
                                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                       XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The buttons held, from an event's state: 1 left, 2 right, 4 middle.
std::int16_t ButtonsOf(std::uint16_t state)
{
    int buttons = 0;
    buttons |= (state & XCB_KEY_BUT_MASK_BUTTON_1) != 0 ? 1 : 0;
    buttons |= (state & XCB_KEY_BUT_MASK_BUTTON_3) != 0 ? 2 : 0;
    buttons |= (state & XCB_KEY_BUT_MASK_BUTTON_2) != 0 ? 4 : 0;
    return static_cast<std::int16_t>(buttons);
}

// The modifier keys held, from an event's state: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ModifiersOf(std::uint16_t state)
{
    int modifiers = 0;
    modifiers |= (state & XCB_KEY_BUT_MASK_SHIFT) != 0 ? 1 : 0;
    modifiers |= (state & XCB_KEY_BUT_MASK_CONTROL) != 0 ? 2 : 0;
    modifiers |= (state & XCB_KEY_BUT_MASK_MOD_1) != 0 ? 4 : 0;
    return static_cast<std::int16_t>(modifiers);
}

class X11Window final : public PlatformWindow {
public:
    X11Window(const WindowLayout& layout, std::shared_ptr<const XcbConnection> connection);
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override
    {
        return pictures_.Make(jpeg, decoder);
    }
    void Show() override;
    void Put(const PictureRef& picture) override;
    void Pump(PlatformInput& input) override;
    bool ReadInput() noexcept override;
    void Hide() override;
    void ShowError(const std::string& message) override;
    bool AwaitInput(std::chrono::milliseconds limit) override;
    DoubleClickLimits DoubleClick() const override { return userSettings_.doubleClick; }
    bool LessMotion() const override { return userSettings_.lessMotion; }

private:
    xcb_connection_t* Xcb() const { return connection_->Get(); }
    // Handles one event; sets `exposed` at the end of a run of exposures.
    void Handle(const xcb_generic_event_t& event, PlatformInput& input, bool& exposed);
    void HandleMessage(const xcb_client_message_event_t& message, PlatformInput& input);
    // Whether the event is the window manager's request to close the window.
    bool IsCloseRequest(const xcb_generic_event_t& event) const;
    // Keeps an event for the next pump, noting a close request.
    void Keep(XcbReply<xcb_generic_event_t> event);
    void AnswerPing(const xcb_client_message_event_t& ping);
    void WaitUntilExposed();
    // Reads the keyboard's map. xkbcommon waits for its replies as long as it takes, so every
    // read of it is bounded (WithinAnswerWait).
    void ReadKeyboard();
    void TakeFocus(const xcb_map_notify_event_t& mapped);
    void Repaint();
    void DrawEdge();
    // The message as a picture for the inner area; none when the server cannot keep it.
    PictureRef MessagePicture(const std::string& message) const;
    void CopyShown();
    // The part of the picture's inner area inside the window, in window pixels.
    Rect VisibleInnerArea() const;

    std::shared_ptr<const XcbConnection> connection_;
    ScreenFormat format_;
    // Read at the first pump: nothing needs it before.
    std::optional<X11Keyboard> keyboard_;
    WindowAtoms atoms_;
    // Window pixels a client-area pixel takes on each side.
    int scale_;
    UserSettings userSettings_;
    X11PictureMaker pictures_;
    SurfaceLayout picture1_;
    // The window's size in its own pixels: the client area's at the display's scale.
    int windowWidth_;
    int windowHeight_;
    XcbWindow window_;
    XcbGc gc_;
    PictureRef shown_;
    // The pictures put since the server last caught up, kept until it has copied from them.
    std::vector<PictureRef> inFlight_;
    int puts_ = 0;
    bool mapped_ = false;
    bool focusSettled_ = false;
    // The keyboard could not be read: keys are not read any more (an error is on show).
    bool withoutKeyboard_ = false;
    // Events read before the pump that handles them: while waiting to be shown, for a wait for
    // input, or during the busy wait.
    std::deque<XcbReply<xcb_generic_event_t>> queued_;
    // A close request is among the events kept.
    bool closeKept_ = false;
};

X11Window::X11Window(const WindowLayout& layout, std::shared_ptr<const XcbConnection> connection)
    : connection_(std::move(connection)),
      format_(ScreenFormat::Of(*xcb_get_setup(Xcb()), connection_->Screen())),
      atoms_(Xcb()),
      scale_(ReadDisplayScale(Xcb(), connection_->Screen(), {layout.clientWidth, layout.clientHeight})),
      userSettings_(ReadUserSettings(Xcb(), connection_->ScreenNumber(), scale_)),
      pictures_(connection_, format_, scale_),
      picture1_(layout.picture1),
      windowWidth_(layout.clientWidth * scale_),
      windowHeight_(layout.clientHeight * scale_)
{
    const xcb_screen_t& screen = connection_->Screen();
    const xcb_window_t window = xcb_generate_id(Xcb());
    // Black where nothing is drawn yet: the server clears exposed parts to it.
    const std::array<std::uint32_t, 2> windowValues{format_.Pixel(Black), WindowEvents};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        Xcb(), XCB_COPY_FROM_PARENT, window, screen.root, 0, 0, static_cast<std::uint16_t>(windowWidth_),
        static_cast<std::uint16_t>(windowHeight_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, windowValues.data());
    window_ = XcbWindow(Xcb(), window);
    SetWindowProperties(Xcb(), window, atoms_, layout.caption, windowWidth_, windowHeight_);

    // Copies from pixmaps never miss source pixels: no GraphicsExpose or NoExpose events.
    const std::array<std::uint32_t, 1> gcValues{0};
    gc_ = XcbGc(Xcb(), xcb_generate_id(Xcb()));
    const xcb_void_cookie_t gcMade = xcb_create_gc_checked(Xcb(), gc_.Id(), window, XCB_GC_GRAPHICS_EXPOSURES,
                                                           gcValues.data());
    // One round trip answers both: without either the window would show nothing.
    const XcbReply<xcb_generic_error_t> windowError(xcb_request_check(Xcb(), created));
    const XcbReply<xcb_generic_error_t> gcError(xcb_request_check(Xcb(), gcMade));
    if (connection_->Broken()) {
        throw DisplayLost(connection_->LostReason());
    }
    if (windowError) {
        throw RuntimeError("cannot create the window on the X server");
    }
    if (gcError) {
        throw RuntimeError("cannot create the window's graphics context on the X server (X error " +
                           std::to_string(gcError->error_code) + ")");
    }
}

X11Window::~X11Window()
{
    // The server is done with every copy before the pictures may go (a server that does not
    // answer soon is not waited for: it copies nothing more); the window, its graphics contexts
    // and fonts go with their owners, the rest with the connection.
    constexpr std::chrono::seconds FinalWait{1};
    connection_->Sync(FinalWait, XcbConnection::Interruption::None);
    inFlight_.clear();
}

void X11Window::Show()
{
    mapped_ = true;
    xcb_map_window(Xcb(), window_.Id());
    xcb_flush(Xcb());
    WaitUntilExposed();
}

// The window manager takes a while to put a new window on the screen, and whatever is drawn
// before that is lost. Waiting here for the first exposure lets the first picture land on a
// visible window, instead of waiting for the repaint of a later pump. Other events are kept
// for that pump, in their order.
void X11Window::WaitUntilExposed()
{
    const auto deadline = std::chrono::steady_clock::now() + ExposureWait;
    pollfd readable{xcb_get_file_descriptor(Xcb()), POLLIN, 0};
    for (;;) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(Xcb())}) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                TakeFocus(reinterpret_cast<const xcb_map_notify_event_t&>(*event));
            } else if (type == XCB_EXPOSE) {
                if (reinterpret_cast<const xcb_expose_event_t&>(*event).count == 0) {
                    Repaint();
                    return;
                }
            } else {
                Keep(std::move(event));
            }
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (connection_->Broken() || left.count() <= 0) {
            return; // the next pump reports a lost connection, and repaints when exposed
        }
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}

// The keyboard's map is read at the first pump, after frame 0 is on the screen: reading it
// earlier would keep the display server busy while the window manager puts the window up. Keys
// typed meanwhile wait in the queue, as keycodes.
void X11Window::ReadKeyboard()
{
    if (!keyboard_ && !withoutKeyboard_) {
        WithinAnswerWait(*connection_, [this] { keyboard_.emplace(*connection_); });
    }
}

// Where no window manager runs, nothing gives the window the keyboard: it takes it once it is
// on the screen, so that keys typed before any click reach it. A window manager decides the
// focus by its own rules, and the window leaves it to them.
void X11Window::TakeFocus(const xcb_map_notify_event_t& mapped)
{
    if (focusSettled_ || mapped.window != window_.Id()) {
        return;
    }
    focusSettled_ = true;
    if (!WindowManagerRuns(atoms_, connection_->Screen().root)) {
        xcb_set_input_focus(Xcb(), XCB_INPUT_FOCUS_PARENT, window_.Id(), XCB_CURRENT_TIME);
        xcb_flush(Xcb());
    }
}

void X11Window::Hide()
{
    mapped_ = false;
    xcb_unmap_window(Xcb(), window_.Id());
    xcb_flush(Xcb());
}

void X11Window::Put(const PictureRef& picture)
{
    OwnPicture<X11Picture>(picture, connection_.get());
    shown_ = picture;
    inFlight_.push_back(picture);
    CopyShown();
    if (++puts_ % PutsPerWait == 0) {
        connection_->AwaitAnswers();
        inFlight_.clear();
    } else {
        xcb_flush(Xcb());
    }
}

bool X11Window::ReadInput() noexcept
{
    // A bound keeps the busy wait's check short against a flood; the rest waits in the socket.
    constexpr int MostEvents = 256;
    try {
        for (int read = 0; read < MostEvents; ++read) {
            XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(Xcb())};
            if (!event) {
                break;
            }
            Keep(std::move(event));
        }
    } catch (const std::bad_alloc&) {
        // No memory to keep it in: the event is dropped, the rest waits for the pump.
    }
    return closeKept_;
}

void X11Window::Keep(XcbReply<xcb_generic_event_t> event)
{
    const bool close = IsCloseRequest(*event);
    queued_.push_back(std::move(event));
    closeKept_ = closeKept_ || close;
}

bool X11Window::IsCloseRequest(const xcb_generic_event_t& event) const
{
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    return message.type == atoms_.WmProtocols() && message.format == 32 &&
           message.data.data32[0] == atoms_.WmDeleteWindow();
}

void X11Window::Pump(PlatformInput& input)
{
    ReadKeyboard();
    bool exposed = false;
    // Events read already (while the window waited to be shown, or for input, or during the busy
    // wait) go first; an input handler may end the program, so each leaves the queue before it
    // is handled.
    closeKept_ = false;
    while (!queued_.empty()) {
        const XcbReply<xcb_generic_event_t> event = std::move(queued_.front());
        queued_.pop_front();
        Handle(*event, input, exposed);
    }
    while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(Xcb())}) {
        Handle(*event, input, exposed);
    }
    if (exposed) {
        Repaint();
    }
    if (connection_->Broken()) {
        throw DisplayLost(connection_->LostReason());
    }
}

void X11Window::ShowError(const std::string& message)
{
    try {
        ReadKeyboard();
    } catch (const RuntimeError&) {
        // No keyboard to read (the error may be just that): closing the window dismisses it.
        withoutKeyboard_ = true;
    }
    // The message takes the picture's place, and every repaint copies it as it would a picture.
    shown_ = MessagePicture(message);
    if (!mapped_) {
        Show();
    }
    if (!shown_) {
        // Without the message the inner area shows black, not the last picture.
        xcb_clear_area(Xcb(), 0, window_.Id(), 0, 0, 0, 0);
    }
    Repaint();
}

bool X11Window::AwaitInput(std::chrono::milliseconds limit)
{
    if (!queued_.empty()) {
        return true;
    }
    // An event that XCB read already (with a reply, say) waits in its queue, not in the socket.
    if (XcbReply<xcb_generic_event_t> event{xcb_poll_for_queued_event(Xcb())}) {
        Keep(std::move(event));
        return true;
    }
    xcb_flush(Xcb());
    pollfd readable{xcb_get_file_descriptor(Xcb()), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(limit.count()));
    if (connection_->Broken()) {
        throw DisplayLost(connection_->LostReason());
    }
    return true;
}

void X11Window::Handle(const xcb_generic_event_t& event, PlatformInput& input, bool& exposed)
{
    switch (event.response_type & 0x7f) {
    case 0:
        // An error of a request whose outcome does not matter (the focus asked for a window
        // that the window manager has not mapped after all, say).
        break;
    case XCB_EXPOSE: exposed = exposed || reinterpret_cast<const xcb_expose_event_t&>(event).count == 0; break;
    case XCB_KEY_PRESS:
        if (keyboard_) {
            const xcb_keycode_t key = reinterpret_cast<const xcb_key_press_event_t&>(event).detail;
            if (const std::optional<char32_t> character = keyboard_->Current().Typed(key)) {
                input.KeyTyped(*character);
            }
        }
        break;
    case XCB_BUTTON_PRESS: {
        const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
        if (press.detail == 1) {
            input.LeftButtonDown(press.time, Unscaled(press.event_x, scale_), Unscaled(press.event_y, scale_));
        }
        break;
    }
    case XCB_BUTTON_RELEASE: {
        const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
        if (release.detail == 1) {
            input.LeftButtonUp(Unscaled(release.event_x, scale_), Unscaled(release.event_y, scale_));
        }
        break;
    }
    case XCB_MOTION_NOTIFY: {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        input.PointerMoved(Unscaled(motion.event_x, scale_), Unscaled(motion.event_y, scale_), ButtonsOf(motion.state),
                           ModifiersOf(motion.state));
        break;
    }
    case XCB_MAP_NOTIFY: TakeFocus(reinterpret_cast<const xcb_map_notify_event_t&>(event)); break;
    case XCB_DESTROY_NOTIFY:
        // Another client destroyed the window: nothing is left to show anything in.
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_.Id()) {
            throw DisplayLost("the window was destroyed by another X client");
        }
        break;
    case XCB_CLIENT_MESSAGE: HandleMessage(reinterpret_cast<const xcb_client_message_event_t&>(event), input); break;
    default:
        if (keyboard_ && keyboard_->Handle(event)) {
            WithinAnswerWait(*connection_, [this] { keyboard_->Reload(); });
        }
        break;
    }
}

void X11Window::HandleMessage(const xcb_client_message_event_t& message, PlatformInput& input)
{
    if (message.type != atoms_.WmProtocols() || message.format != 32) {
        return;
    }
    const xcb_atom_t protocol = message.data.data32[0];
    if (protocol == atoms_.WmDeleteWindow()) {
        input.CloseRequested();
    } else if (protocol == atoms_.NetWmPing()) {
        AnswerPing(message);
    }
}

// The window manager asks whether the program still answers: the same message goes back to
// the root window.
void X11Window::AnswerPing(const xcb_client_message_event_t& ping)
{
    const xcb_window_t root = connection_->Screen().root;
    xcb_client_message_event_t pong = ping;
    pong.response_type = XCB_CLIENT_MESSAGE;
    pong.window = root;
    xcb_send_event(Xcb(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&pong));
    xcb_flush(Xcb());
}

void X11Window::Repaint()
{
    DrawEdge();
    CopyShown();
    xcb_flush(Xcb());
}

void X11Window::DrawEdge()
{
    PaintEdge(picture1_, windowWidth_ / scale_, windowHeight_ / scale_, scale_, [this](Rect line, Rgb colour) {
        const std::array<std::uint32_t, 1> foreground{format_.Pixel(colour)};
        xcb_change_gc(Xcb(), gc_.Id(), XCB_GC_FOREGROUND, foreground.data());
        const xcb_rectangle_t rectangle{static_cast<std::int16_t>(line.x), static_cast<std::int16_t>(line.y),
                                        static_cast<std::uint16_t>(line.width),
                                        static_cast<std::uint16_t>(line.height)};
        xcb_poly_fill_rectangle(Xcb(), window_.Id(), gc_.Id(), 1, &rectangle);
    });
}

// Drawn in the program's memory, in the look the message has on every display, and sent to the
// server as a picture of the inner area.
PictureRef X11Window::MessagePicture(const std::string& message) const
{
    const Rect area = VisibleInnerArea();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    DrawMessage(message, {pixels.data(), area.width, area.height}, scale_);
    try {
        return pictures_.FromPixels(reinterpret_cast<const std::uint8_t*>(pixels.data()), {area.width, area.height});
    } catch (const std::runtime_error&) {
        // The server cannot keep even this (the error to show may be just that), or has gone.
        return nullptr;
    }
}

// The picture on show (at the display's scale already) on the inner area's top-left corner,
// cut to what of the inner area lies in the window.
void X11Window::CopyShown()
{
    const auto* picture = dynamic_cast<const X11Picture*>(shown_.get());
    if (picture == nullptr) {
        return;
    }
    const Rect inner = Scaled(InnerArea(picture1_), scale_);
    const Rect visible = VisibleInnerArea();
    const int sourceX = visible.x - inner.x;
    const int sourceY = visible.y - inner.y;
    const int width = std::min(picture->Size().width - sourceX, visible.width);
    const int height = std::min(picture->Size().height - sourceY, visible.height);
    if (width <= 0 || height <= 0) {
        return;
    }
    xcb_copy_area(Xcb(), picture->Pixmap(), window_.Id(), gc_.Id(), static_cast<std::int16_t>(sourceX),
                  static_cast<std::int16_t>(sourceY), static_cast<std::int16_t>(visible.x),
                  static_cast<std::int16_t>(visible.y), static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(height));
}

Rect X11Window::VisibleInnerArea() const
{
    return ClipToClient(Scaled(InnerArea(picture1_), scale_), windowWidth_, windowHeight_);
}

} // namespace

std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout)
{
    // Opening asks the server many things, each waiting for its answer: together, AnswerWait at most.
    auto connection = std::make_shared<const XcbConnection>();
    return WithinAnswerWait(*connection, [&]() -> std::unique_ptr<PlatformWindow> {
        return std::make_unique<X11Window>(layout, connection);
    });
}

} // namespace kov::x11
