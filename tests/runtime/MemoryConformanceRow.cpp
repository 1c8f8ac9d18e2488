// The conformance table's row for the window in memory, with a scripted user: the display is
// its canvas, and input is queued for the next pump as a display would have it. That queue is
// the test's own, so the table's input check is not made on this row; in its place, the window
// in memory itself is checked to have no user: nothing ever comes from it.

#include "ConformanceRow.h"
#include "Layout.h"
#include "ScriptedWindow.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

class MemoryRow final : public ConformanceRow {
public:
    std::unique_ptr<PlatformWindow> Open() override
    {
        auto window = std::make_unique<ScriptedWindow>(KovLayout);
        last_ = window.get();
        return window;
    }

    std::optional<Screenshot> Display() override
    {
        const MemoryWindow& canvas = last_->Canvas();
        Screenshot shot{.width = canvas.Width(), .height = canvas.Height(), .rgb = {}};
        shot.rgb.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 3, 0);
        if (!canvas.Visible()) {
            return shot; // a hidden window shows nothing
        }
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                shot.Set(x, y, canvas.ColourAt(x, y));
            }
        }
        return shot;
    }

    void Type(std::string_view characters) override
    {
        for (const char character : characters) {
            last_->Queue([character](PlatformInput& input) { input.KeyTyped(static_cast<char32_t>(character)); });
        }
    }

    void Click(int x, int y) override
    {
        last_->Queue([x, y](PlatformInput& input) {
            input.LeftButtonDown(0, x, y);
            input.LeftButtonUp(x, y);
        });
    }

private:
    ScriptedWindow* last_ = nullptr; // the window last opened, which the checks look at
};

// Every input call, recorded.
class AnyInput final : public PlatformInput {
public:
    int calls = 0;
    void KeyTyped(char32_t) override { ++calls; }
    void LeftButtonDown(std::uint32_t, int, int) override { ++calls; }
    void LeftButtonUp(int, int) override { ++calls; }
    void PointerMoved(int, int, std::int16_t, std::int16_t) override { ++calls; }
    void CloseRequested() override { ++calls; }
};

TEST(MemoryWindow, HasNoUserSoNoInputEverComesFromItsPumpOrItsWait)
{
    MemoryWindow window(KovLayout);
    JpegDecoder decoder;
    window.Show();
    window.Put(window.MakePicture(EmbeddedFrame(1), decoder));
    AnyInput input;
    for (int pump = 0; pump < 3; ++pump) {
        EXPECT_FALSE(window.AwaitInput(std::chrono::milliseconds(10))) << "wait " << pump;
        window.ReadInput();
        window.Pump(input);
        // Covered and uncovered: the repaint is all that pump does.
        window.Cover();
        window.Pump(input);
    }
    EXPECT_EQ(input.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(InMemory, BackEndConformance,
                         ::testing::Values(RowMaker{"Memory", [] { return std::make_unique<MemoryRow>(); }}), RowName);

} // namespace
} // namespace kov::test
