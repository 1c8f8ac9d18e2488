#include "windows/OpenWindow.h"

#include "AppId.h"
#include "DibPicture.h"
#include "InputQueue.h"
#include "MessageImage.h"
#include "OwnPicture.h"
#include "TerminationRequest.h"
#include "WholeScale.h"
#include "WindowLook.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace kov::windows {

namespace {

// A fixed single border with a title bar, a system menu and a minimise box: no maximise box and
// no sizing border, as the window has one size.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD WindowExStyle = 0;
// The resource number of the program's icon (the .rc file's).
constexpr WORD IconResource = 1;
// The work area (the monitor less the taskbar) of the monitor the window is on, or of the
// primary monitor before there is a window; in physical pixels, as the program is aware of each
// monitor's DPI.
ImageSize WorkAreaOf(HWND window)
{
    const HMONITOR monitor = window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                               : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || GetMonitorInfoW(monitor, &info) == 0) {
        return {};
    }
    return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

// An input method types the keys' full-width forms (U+FF01 to U+FF5E, and U+3000 for Space):
// they are the ASCII characters 0x21 to 0x7E and Space, which the keys stand for.
char32_t HalfWidth(char32_t character)
{
    constexpr char32_t FullWidthFirst = 0xff01;
    constexpr char32_t FullWidthLast = 0xff5e;
    constexpr char32_t FullWidthOffset = 0xff01 - 0x21;
    constexpr char32_t IdeographicSpace = 0x3000;
    if (character >= FullWidthFirst && character <= FullWidthLast) {
        return character - FullWidthOffset;
    }
    return character == IdeographicSpace ? U' ' : character;
}

// The program's icons at one DPI, given to the window's title bar and taskbar button; the ones
// given before go when these are given.
class WindowIcons {
public:
    WindowIcons() = default;
    WindowIcons(HWND window, UINT dpi)
    {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        const auto load = [instance, dpi](int width, int height) {
            return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                                 GetSystemMetricsForDpi(width, dpi),
                                                 GetSystemMetricsForDpi(height, dpi), 0));
        };
        big_ = load(SM_CXICON, SM_CYICON);
        small_ = load(SM_CXSMICON, SM_CYSMICON);
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_));
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_));
    }
    ~WindowIcons() { Release(); }
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;
    WindowIcons& operator=(WindowIcons&& other) noexcept
    {
        Release();
        big_ = std::exchange(other.big_, nullptr);
        small_ = std::exchange(other.small_, nullptr);
        return *this;
    }

private:
    void Release()
    {
        for (HICON icon : {big_, small_}) {
            if (icon != nullptr) {
                DestroyIcon(icon);
            }
        }
    }

    HICON big_ = nullptr;
    HICON small_ = nullptr;
};

std::wstring Wide(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The buttons held, from a mouse message's flags: 1 left, 2 right, 4 middle.
std::int16_t ButtonsOf(WPARAM flags)
{
    int buttons = 0;
    buttons |= (flags & MK_LBUTTON) != 0 ? 1 : 0;
    buttons |= (flags & MK_RBUTTON) != 0 ? 2 : 0;
    buttons |= (flags & MK_MBUTTON) != 0 ? 4 : 0;
    return static_cast<std::int16_t>(buttons);
}

// The modifier keys held: 1 Shift, 2 Ctrl, 4 Alt (which a mouse message's flags leave out).
std::int16_t ModifiersOf(WPARAM flags)
{
    int modifiers = 0;
    modifiers |= (flags & MK_SHIFT) != 0 ? 1 : 0;
    modifiers |= (flags & MK_CONTROL) != 0 ? 2 : 0;
    modifiers |= GetKeyState(VK_MENU) < 0 ? 4 : 0;
    return static_cast<std::int16_t>(modifiers);
}

// A client-area pixel, as pointer input reports it.
struct ClientPixel {
    int x;
    int y;
};

class Win32Window final : public PlatformWindow {
public:
    explicit Win32Window(const WindowLayout& layout);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    PictureRef MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder) override
    {
        return DibPicture::Decode(this, jpeg, decoder);
    }
    void Show() override;
    void Put(const PictureRef& picture) override;
    void Pump(PlatformInput& input) override;
    bool ReadInput() noexcept override;
    void Hide() override;
    void ShowError(const std::string& message) override;
    bool AwaitInput(std::chrono::milliseconds limit) override;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void RecordCharacter(wchar_t unit) noexcept;
    // The client-area pixel of a mouse message's position: outside the client area too (left of
    // it negative) while the mouse is captured.
    ClientPixel PixelAt(LPARAM position) const;
    // Dispatches the waiting messages to the window procedure, at most `most` of them.
    void DispatchWaiting(int most) noexcept;
    // Window pixels a client-area pixel takes at this DPI, on the monitor the window is on.
    int ScaleAt(UINT dpi) const;
    // The window's outer size for the client area at this DPI, at its scale there or at a given one.
    SIZE OuterSize(UINT dpi) const { return OuterSize(dpi, ScaleAt(dpi)); }
    SIZE OuterSize(UINT dpi, int scale) const;
    // Takes the scale of the DPI and the whole rectangle Windows suggests for it.
    void Rescale(UINT dpi, const RECT& suggested);
    void KeepFixedSize(MINMAXINFO& limits) const;
    // What the system's own handling of a system command would do, but for what the window does
    // its own way; returns whether it handled the command.
    bool HandleSystemCommand(WPARAM command, LPARAM lParam);
    DoubleClickLimits DoubleClick() const override;
    bool LessMotion() const override;
    void PaintAll(HDC dc) const;
    void PaintShown(HDC dc) const;

    SurfaceLayout picture1_;
    int clientWidth_;
    int clientHeight_;
    int scale_ = 1;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI; // the DPI the window has its size for
    HWND window_ = nullptr;
    PictureRef shown_;
    bool visible_ = false;
    // The first half of a character outside the Basic Multilingual Plane, until its second comes.
    wchar_t highSurrogate_ = 0;
    // Where the last pointer move was: Windows sends moves where nothing moved when windows
    // nearby change, and those are not passed on.
    std::optional<LPARAM> lastMove_;
    WindowIcons icons_;
    // Input as the window procedure records it, for the next pump.
    InputQueue queue_;
};

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // CS_DBLCLKS: the second press of a double-click comes as WM_LBUTTONDBLCLK.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IconResource), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = name;
    // A second window in the same process finds the class registered already.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw RuntimeError("cannot register the window's class (error " + std::to_string(GetLastError()) + ")");
    }
}

Win32Window::Win32Window(const WindowLayout& layout)
    : picture1_(layout.picture1), clientWidth_(layout.clientWidth), clientHeight_(layout.clientHeight)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::wstring className = Wide(AppId);
    RegisterWindowClass(instance, className.c_str(), &Procedure);
    // Sized for the primary monitor's DPI; a window that opens on another one is told at once
    // (WM_DPICHANGED) and takes its size there.
    const UINT dpi = GetDpiForSystem();
    const SIZE outer = OuterSize(dpi);
    scale_ = ScaleAt(dpi);
    dpi_ = dpi;
    window_ = CreateWindowExW(WindowExStyle, className.c_str(), Wide(layout.caption).c_str(), WindowStyle,
                              CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        throw RuntimeError("cannot create the window (error " + std::to_string(GetLastError()) + ")");
    }
    const UINT windowDpi = GetDpiForWindow(window_);
    if (windowDpi != dpi) {
        RECT placed{};
        GetWindowRect(window_, &placed);
        const SIZE size = OuterSize(windowDpi);
        placed.right = placed.left + size.cx;
        placed.bottom = placed.top + size.cy;
        Rescale(windowDpi, placed);
    } else {
        icons_ = WindowIcons(window_, dpi);
    }
}

Win32Window::~Win32Window()
{
    // The messages of its destruction go to the system's own handling.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

int Win32Window::ScaleAt(UINT dpi) const
{
    return WholeScale(static_cast<double>(dpi), {clientWidth_, clientHeight_}, WorkAreaOf(window_));
}

SIZE Win32Window::OuterSize(UINT dpi, int scale) const
{
    RECT outer{0, 0, clientWidth_ * scale, clientHeight_ * scale};
    AdjustWindowRectExForDpi(&outer, WindowStyle, FALSE, WindowExStyle, dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void Win32Window::Rescale(UINT dpi, const RECT& suggested)
{
    scale_ = ScaleAt(dpi);
    dpi_ = dpi;
    // The rectangle is the size that WM_GETDPISCALEDSIZE gave, placed by Windows so that a window
    // dragged to another monitor stays under the pointer: taken whole, it does not bounce.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    icons_ = WindowIcons(window_, dpi);
    InvalidateRect(window_, nullptr, FALSE);
}

// The window has one size: a maximise (the system menu's, a shortcut set to start it
// maximised) leaves it as it is.
void Win32Window::KeepFixedSize(MINMAXINFO& limits) const
{
    const SIZE outer = OuterSize(dpi_, scale_);
    limits.ptMaxSize = {outer.cx, outer.cy};
    limits.ptMinTrackSize = {outer.cx, outer.cy};
    limits.ptMaxTrackSize = {outer.cx, outer.cy};
}

bool Win32Window::HandleSystemCommand(WPARAM command, LPARAM lParam)
{
    switch (command & 0xfff0) {
    case SC_MAXIMIZE: return true;
    case SC_KEYMENU:
        // Alt or F10 pressed alone would enter menu mode (and so would Alt with a letter): the
        // playback would freeze and the next keys go to the menu. Only Alt+Space opens the
        // system menu.
        return lParam != ' ';
    default: return false;
    }
}

DoubleClickLimits Win32Window::DoubleClick() const
{
    // The user's settings: the time, and a rectangle centred on the first press.
    return {static_cast<std::uint32_t>(GetDoubleClickTime()), Unscaled(GetSystemMetrics(SM_CXDOUBLECLK) / 2, scale_),
            Unscaled(GetSystemMetrics(SM_CYDOUBLECLK) / 2, scale_)};
}

bool Win32Window::LessMotion() const
{
    // "Show animations in Windows" turned off (Settings, Accessibility, Visual effects). A
    // system that cannot say asks for nothing.
    BOOL animations = TRUE;
    return SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0) != FALSE && animations == FALSE;
}

void Win32Window::Show()
{
    visible_ = true;
    // The first show takes the way the program was started (a shortcut's "Maximized", start
    // /max); the window has one size, and is shown restored instead of maximised.
    ShowWindow(window_, SW_SHOWNORMAL);
    if (IsZoomed(window_) != 0) {
        ShowWindow(window_, SW_RESTORE);
    }
    // Painted now, not at a later pump: the first picture follows at once.
    UpdateWindow(window_);
}

void Win32Window::Hide()
{
    visible_ = false;
    ShowWindow(window_, SW_HIDE);
}

void Win32Window::Put(const PictureRef& picture)
{
    OwnPicture<DibPicture>(picture, static_cast<const void*>(this));
    shown_ = picture;
    if (!visible_) {
        return;
    }
    // Drawn at once, so that it is on the screen before the busy wait that follows begins.
    if (HDC dc = GetDC(window_)) {
        PaintShown(dc);
        ReleaseDC(window_, dc);
    }
    GdiFlush();
}

void Win32Window::ShowError(const std::string& message)
{
    // The message takes the picture's place, and every repaint draws it as it would a picture.
    const Rect area = ClipToClient(InnerArea(picture1_), clientWidth_, clientHeight_);
    auto picture = std::make_shared<DibPicture>(static_cast<const void*>(this), ImageSize{area.width, area.height});
    std::memset(picture->Pixels(), 0, picture->Size().Bytes());
    DrawMessage(message, {reinterpret_cast<std::uint32_t*>(picture->Pixels()), area.width, area.height}, 1);
    shown_ = std::move(picture);
    if (!visible_) {
        Show();
    }
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

void Win32Window::DispatchWaiting(int most) noexcept
{
    MSG message{};
    for (int read = 0; read < most && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0; ++read) {
        // WM_QUIT is for a message loop that ends with it; the program has its own end.
        if (message.message == WM_QUIT) {
            continue;
        }
        // Key presses become WM_CHAR, characters of the keyboard layout in force.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool Win32Window::ReadInput() noexcept
{
    // A bound keeps the busy wait's check short against a flood; the rest waits in the queue.
    constexpr int MostMessages = 256;
    DispatchWaiting(MostMessages);
    return queue_.HoldsClose();
}

void Win32Window::Pump(PlatformInput& input)
{
    // Enough for any burst a user makes; more waits for the next pump, in order.
    constexpr int MostMessages = 4096;
    DispatchWaiting(MostMessages);
    queue_.Deliver(input);
}

bool Win32Window::AwaitInput(std::chrono::milliseconds limit)
{
    if (!queue_.Empty()) {
        return true;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max<std::int64_t>(limit.count(), 0)), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    return true;
}

void Win32Window::RecordCharacter(wchar_t unit) noexcept
{
    if (IS_HIGH_SURROGATE(unit)) {
        highSurrogate_ = unit;
        return;
    }
    char32_t character = unit;
    if (IS_LOW_SURROGATE(unit)) {
        if (highSurrogate_ == 0) {
            return;
        }
        character = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xd800) << 10) + (unit - 0xdc00);
    }
    highSurrogate_ = 0;
    queue_.Push(KeyTypedEvent{HalfWidth(character)});
}

ClientPixel Win32Window::PixelAt(LPARAM position) const
{
    return {Unscaled(GET_X_LPARAM(position), scale_), Unscaled(GET_Y_LPARAM(position), scale_)};
}

// The window object comes with the window's creation, and is kept in the window's user data.
LRESULT CALLBACK Win32Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* created = static_cast<Win32Window*>(creation->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

// Runs inside the system's dispatch: it only records input and paints, and never throws.
LRESULT Win32Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (HDC dc = BeginPaint(window_, &paint)) {
            PaintAll(dc);
            EndPaint(window_, &paint);
        }
        return 0;
    }
    case WM_ERASEBKGND: return 1; // the paint covers every pixel
    case WM_CHAR: RecordCharacter(static_cast<wchar_t>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The second press of a double-click is a press like the first: the runtime counts them.
        SetCapture(window_);
        const ClientPixel at = PixelAt(lParam);
        queue_.Push(ButtonDownEvent{static_cast<std::uint32_t>(GetMessageTime()), at.x, at.y});
        return 0;
    }
    case WM_LBUTTONUP: {
        ReleaseCapture();
        const ClientPixel at = PixelAt(lParam);
        queue_.Push(ButtonUpEvent{at.x, at.y});
        return 0;
    }
    case WM_MOUSEMOVE:
        if (lastMove_ != lParam) {
            lastMove_ = lParam;
            const ClientPixel at = PixelAt(lParam);
            queue_.Push(PointerMovedEvent{at.x, at.y, ButtonsOf(wParam), ModifiersOf(wParam)});
        }
        return 0;
    case WM_CLOSE:
        // The title bar's button, Alt+F4, the system menu or another program: the program ends
        // as it does on a close request, from the next pump (which follows at once when this
        // came during the busy wait).
        queue_.Push(CloseEvent{});
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        // The session ends: the process ends as soon as this returns, so the program is asked
        // to end now, as on a termination signal, and at the latest at the next pump.
        if (wParam != 0) {
            RequestTermination();
            queue_.Push(CloseEvent{});
        }
        return 0;
    case WM_GETDPISCALEDSIZE: {
        // The window's own size at the new DPI, so that the rectangle of WM_DPICHANGED has it.
        const SIZE outer = OuterSize(static_cast<UINT>(wParam));
        *reinterpret_cast<SIZE*>(lParam) = outer;
        return TRUE;
    }
    case WM_DPICHANGED: Rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_GETMINMAXINFO: KeepFixedSize(*reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_SYSCOMMAND:
        return HandleSystemCommand(wParam, lParam) ? 0 : DefWindowProcW(window_, message, wParam, lParam);
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void Win32Window::PaintAll(HDC dc) const
{
    const auto fill = [dc](Rect r, Rgb colour) {
        const RECT area{r.x, r.y, r.x + r.width, r.y + r.height};
        SetDCBrushColor(dc, RGB(colour.r, colour.g, colour.b));
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    };
    // Black wherever the client area is larger than the window's own (it never should be).
    RECT client{};
    GetClientRect(window_, &client);
    fill({0, 0, std::max<int>(client.right, clientWidth_ * scale_),
          std::max<int>(client.bottom, clientHeight_ * scale_)},
         Black);
    PaintEdge(picture1_, clientWidth_, clientHeight_, scale_, fill);
    PaintShown(dc);
}

void Win32Window::PaintShown(HDC dc) const
{
    if (!shown_) {
        return;
    }
    const auto& picture = static_cast<const DibPicture&>(*shown_);
    HDC source = CreateCompatibleDC(dc);
    if (source == nullptr) {
        return;
    }
    HGDIOBJ before = SelectObject(source, picture.Bitmap());
    const Rect inner = InnerArea(picture1_);
    const ImageSize size = picture.Size();
    const int width = std::min(size.width, inner.width);
    const int height = std::min(size.height, inner.height);
    const Rect target = Scaled({inner.x, inner.y, width, height}, scale_);
    // Nearest neighbour: each picture pixel a sharp block of scale x scale.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, target.x, target.y, target.width, target.height, source, 0, 0, width, height, SRCCOPY);
    SelectObject(source, before);
    DeleteDC(source);
}

} // namespace

std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout)
{
    return std::make_unique<Win32Window>(layout);
}

} // namespace kov::windows
