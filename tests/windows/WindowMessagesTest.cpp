// The Windows window's answers to messages that a real Windows machine sends in ways wine does
// not show on its own: one table of messages, each sent to a window opened in this process, and
// the effect each must have on what the next pump reports and on the window's size. (Alt pressed
// alone is left out: wine's own handling of SC_KEYMENU enters no menu mode here, so a case could
// not tell the window's answer from wine's.)

#include "AppId.h"
#include "Layout.h"
#include "NativeWindow.h"
#include "WindowLook.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kov::test {
namespace {

// What the pump reports, as text.
class RecordingInput final : public PlatformInput {
public:
    std::vector<std::string> calls;

    void KeyTyped(char32_t character) override { calls.push_back("key " + std::to_string(character)); }
    void LeftButtonDown(std::uint32_t, int x, int y) override
    {
        calls.push_back("down " + std::to_string(x) + " " + std::to_string(y));
    }
    void LeftButtonUp(int x, int y) override { calls.push_back("up " + std::to_string(x) + " " + std::to_string(y)); }
    void PointerMoved(int x, int y, std::int16_t, std::int16_t) override
    {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void CloseRequested() override { calls.push_back("close"); }
};

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// The window's outer size for a client area of scale x the layout's at the DPI.
SIZE OuterSize(HWND window, int scale, UINT dpi)
{
    RECT outer{0, 0, KovLayout.clientWidth * scale, KovLayout.clientHeight * scale};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// The scale at 192 DPI: 2, the nearest whole one, where the window at twice its size fits the
// work area, else 1.
int ScaleAt192Dpi()
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const bool fits = KovLayout.clientWidth * 2 <= work.right - work.left &&
                      KovLayout.clientHeight * 2 <= work.bottom - work.top;
    return fits ? 2 : 1;
}

void SendCharacters(HWND window, std::initializer_list<wchar_t> units)
{
    for (const wchar_t unit : units) {
        SendMessageW(window, WM_CHAR, unit, 1);
    }
}

struct MessageCase {
    const char* name;
    // Sends the messages; returns what went wrong in the sending itself, if anything.
    std::function<std::optional<std::string>(HWND)> send;
    // What the next pump reports.
    std::vector<std::string> reported;
    // The client area's size afterwards: the layout's at this scale; not looked at after a DPI
    // change sent by hand, which leaves the frame at the DPI the window really has.
    std::optional<int> scale = 1;
    bool maximised = false;
};

void PrintTo(const MessageCase& messageCase, std::ostream* out)
{
    *out << messageCase.name;
}

const MessageCase MessageCases[] = {
    {"ShowWindowMaximiseLeavesTheClientAreaFixed",
     [](HWND window) -> std::optional<std::string> {
         ShowWindow(window, SW_MAXIMIZE);
         return std::nullopt;
     },
     {},
     1,
     true},
    {"SystemMenuMaximiseIsIgnored",
     [](HWND window) -> std::optional<std::string> {
         SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
         return IsZoomed(window) != 0 ? std::optional<std::string>("the window is maximised") : std::nullopt;
     },
     {}},
    {"TheSamePointerMoveTwiceIsOneMove",
     [](HWND window) -> std::optional<std::string> {
         for (const LPARAM position : {MAKELPARAM(100, 50), MAKELPARAM(100, 50), MAKELPARAM(100, 51),
                                       MAKELPARAM(100, 51), MAKELPARAM(100, 50)}) {
             SendMessageW(window, WM_MOUSEMOVE, 0, position);
         }
         return std::nullopt;
     },
     {"move 100 50", "move 100 51", "move 100 50"}},
    {"FullWidthCharactersAreTheirAsciiKeys",
     [](HWND window) -> std::optional<std::string> {
         // + - , . / * and the ideographic space, the range's ends, and the first beyond it.
         SendCharacters(window, {0xff0b, 0xff0d, 0xff0c, 0xff0e, 0xff0f, 0xff0a, 0x3000, 0xff01, 0xff5e, 0xff5f});
         return std::nullopt;
     },
     {"key 43", "key 45", "key 44", "key 46", "key 47", "key 42", "key 32", "key 33", "key 126", "key 65375"}},
    {"ADpiChangeTakesTheSizeItAskedForAndTheWholeSuggestedRectangle",
     [](HWND window) -> std::optional<std::string> {
         SIZE asked{};
         if (SendMessageW(window, WM_GETDPISCALEDSIZE, 192, reinterpret_cast<LPARAM>(&asked)) == FALSE) {
             return "WM_GETDPISCALEDSIZE left to the system";
         }
         const SIZE expected = OuterSize(window, ScaleAt192Dpi(), 192);
         if (asked.cx != expected.cx || asked.cy != expected.cy) {
             return "asked for " + std::to_string(asked.cx) + "x" + std::to_string(asked.cy) + ", not " +
                    std::to_string(expected.cx) + "x" + std::to_string(expected.cy);
         }
         RECT suggested{37, 41, 37 + asked.cx, 41 + asked.cy};
         SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
         RECT placed{};
         GetWindowRect(window, &placed);
         if (!EqualRect(&placed, &suggested)) {
             return "placed at " + std::to_string(placed.left) + "," + std::to_string(placed.top) + " " +
                    std::to_string(placed.right - placed.left) + "x" + std::to_string(placed.bottom - placed.top);
         }
         return std::nullopt;
     },
     {},
     std::nullopt},
};

class WindowMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WindowMessages, HaveTheirEffect)
{
    const MessageCase& c = GetParam();
    const std::unique_ptr<PlatformWindow> opened = OpenNativeWindow(KovLayout);
    opened->Show();
    const std::wstring className(AppId, AppId + sizeof AppId - 1);
    HWND window = FindWindowW(className.c_str(), nullptr);
    ASSERT_NE(window, nullptr);
    // Placed away from the pointer, which stays in the screen's corner: only the case moves it.
    SetCursorPos(0, 0);
    SetWindowPos(window, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RecordingInput before;
    opened->Pump(before);

    const std::optional<std::string> failure = c.send(window);
    EXPECT_EQ(failure, std::nullopt);
    RecordingInput input;
    opened->Pump(input);
    EXPECT_EQ(input.calls, c.reported);
    if (c.scale) {
        const SIZE client = ClientSize(window);
        EXPECT_EQ(client.cx, KovLayout.clientWidth * *c.scale);
        EXPECT_EQ(client.cy, KovLayout.clientHeight * *c.scale);
    }
    if (c.maximised) {
        // Maximised or not, the outer size is the window's own.
        RECT outer{};
        GetWindowRect(window, &outer);
        const SIZE own = OuterSize(window, 1, GetDpiForWindow(window));
        EXPECT_EQ(outer.right - outer.left, own.cx);
        EXPECT_EQ(outer.bottom - outer.top, own.cy);
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowMessages, ::testing::ValuesIn(MessageCases),
                         [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

} // namespace
} // namespace kov::test
