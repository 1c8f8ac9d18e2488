// The conformance table's row for the window in memory, with a scripted user: the display is
// its canvas, and input is queued for the next pump as a display would have it.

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

INSTANTIATE_TEST_SUITE_P(InMemory, BackEndConformance,
                         ::testing::Values(RowMaker{"Memory", [] { return std::make_unique<MemoryRow>(); }}), RowName);

} // namespace
} // namespace kov::test
