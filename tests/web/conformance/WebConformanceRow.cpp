// The conformance table's row for the web back end: the program's windows on the site's own
// page, in the Worker that the page starts. The display is the page's canvas, read back by the
// page (nothing while the canvas is off the page); input is a user's, made by the web tests'
// driver where the page asks for it. Each ask waits, as the pump does, in the Worker's event
// loop (ConformanceAsks.js).

#include "ConformanceRow.h"
#include "Layout.h"
#include "NativeWindow.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
// Writes what the page's canvas shows into rgba, as R, G, B, A bytes of width x height pixels;
// all black while the canvas is off the page.
void kov_test_display(std::uint8_t* rgba, int width, int height);
// The characters typed, and a click of the left button at canvas pixel (x, y), by the driver;
// each returns once the page has taken that input.
void kov_test_type(const char* characters);
void kov_test_click(int x, int y);
// The tests' outcome, for the driver.
void kov_test_finished(int status);
}

namespace kov::test {
namespace {

class WebRow final : public ConformanceRow {
public:
    std::unique_ptr<PlatformWindow> Open() override { return OpenNativeWindow(KovLayout); }

    std::optional<Screenshot> Display() override
    {
        const int width = KovLayout.clientWidth;
        const int height = KovLayout.clientHeight;
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::vector<std::uint8_t> rgba(pixels * 4);
        kov_test_display(rgba.data(), width, height);
        Screenshot shot{width, height, std::vector<unsigned char>(pixels * 3)};
        for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
            for (std::size_t channel = 0; channel < 3; ++channel) {
                shot.rgb[pixel * 3 + channel] = rgba[pixel * 4 + channel];
            }
        }
        return shot;
    }

    void Type(std::string_view characters) override { kov_test_type(std::string(characters).c_str()); }

    void Click(int x, int y) override { kov_test_click(x, y); }
};

RowMaker Row()
{
    return {"Web", [] { return std::make_unique<WebRow>(); }};
}

INSTANTIATE_TEST_SUITE_P(OnThePage, BackEndConformance, ::testing::Values(Row()), RowName);
INSTANTIATE_TEST_SUITE_P(OnThePage, BackEndInputConformance, ::testing::Values(Row()), RowName);

} // namespace
} // namespace kov::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    kov_test_finished(status);
    return status;
}
