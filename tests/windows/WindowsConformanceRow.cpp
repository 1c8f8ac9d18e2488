// The conformance table's row for the Windows back end, under wine on a private X display: the
// window opened in this process through the table of back ends, the screen read back through
// GDI, and input made with SendInput, as the system's own input reaches a window.

#include "ConformanceRow.h"
#include "Layout.h"
#include "NativeWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kov::test {
namespace {

class WindowsRow final : public ConformanceRow {
public:
    std::unique_ptr<PlatformWindow> Open() override { return OpenNativeWindow(KovLayout); }

    std::optional<Screenshot> Display() override
    {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        const HDC screen = GetDC(nullptr);
        const HDC copy = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        std::optional<Screenshot> shot;
        if (copy != nullptr && bitmap != nullptr) {
            const HGDIOBJ before = SelectObject(copy, bitmap);
            if (BitBlt(copy, 0, 0, width, height, screen, 0, 0, SRCCOPY) != 0) {
                GdiFlush();
                shot = Screenshot{width, height, std::vector<unsigned char>(std::size_t(width) * height * 3)};
                const auto* pixels = static_cast<const std::uint32_t*>(bits);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        shot->Set(x, y, ColourOfXrgb(pixels[std::size_t(y) * width + x]));
                    }
                }
            }
            SelectObject(copy, before);
        }
        DeleteObject(bitmap);
        DeleteDC(copy);
        ReleaseDC(nullptr, screen);
        return shot;
    }

    void Type(std::string_view characters) override
    {
        for (const char character : characters) {
            // Esc as its key; the others as the characters they are, whatever the layout.
            INPUT press{};
            press.type = INPUT_KEYBOARD;
            if (character == '\x1b') {
                press.ki.wVk = VK_ESCAPE;
            } else {
                press.ki.wScan = static_cast<WORD>(character);
                press.ki.dwFlags = KEYEVENTF_UNICODE;
            }
            INPUT release = press;
            release.ki.dwFlags |= KEYEVENTF_KEYUP;
            INPUT both[] = {press, release};
            SendInput(2, both, sizeof(INPUT));
        }
    }

    void Click(int x, int y) override
    {
        SetCursorPos(x, y);
        INPUT click[2]{};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
    }
};

RowMaker Row()
{
    return {"Windows", [] { return std::make_unique<WindowsRow>(); }};
}

INSTANTIATE_TEST_SUITE_P(OnWindows, BackEndConformance, ::testing::Values(Row()), RowName);
INSTANTIATE_TEST_SUITE_P(OnWindows, BackEndInputConformance, ::testing::Values(Row()), RowName);

} // namespace
} // namespace kov::test
