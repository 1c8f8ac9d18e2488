#pragma once
// One row of the back ends' conformance table: how to open a window of a back end, what its
// display shows, and a user's input there. The table's checks (BackEndConformanceTest.cpp) are
// the same for every row; each test program adds the rows of the back ends it has.

#include "EmbeddedFrames.h"
#include "FrameMatcher.h"
#include "JpegDecoder.h"
#include "PlatformWindow.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <chrono>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace kov::test {

class ConformanceRow {
public:
    virtual ~ConformanceRow() = default;

    // A window of this back end on the row's display, not yet shown.
    virtual std::unique_ptr<PlatformWindow> Open() = 0;
    // Everything the display shows now (the screen, the compositor's output, the canvas), one
    // screenshot pixel a client-area pixel.
    virtual std::optional<Screenshot> Display() = 0;
    // A user's input where the display shows it: characters typed on the keyboard, and a click
    // of the left button at a pixel of Display().
    virtual void Type(std::string_view characters) = 0;
    virtual void Click(int x, int y) = 0;
};

// A row as the table's parameter: its name in the tests' names, and how to make it.
struct RowMaker {
    std::string name;
    std::function<std::unique_ptr<ConformanceRow>()> make;
};

inline std::string RowName(const ::testing::TestParamInfo<RowMaker>& info)
{
    return info.param.name;
}

inline void PrintTo(const RowMaker& row, std::ostream* out)
{
    *out << row.name;
}

// The table: each check a test of its own for every row.
class BackEndConformance : public ::testing::TestWithParam<RowMaker> {
protected:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds Deadline{20};
    static constexpr int InnerWidth = 512;
    static constexpr int InnerHeight = 384;

    void SetUp() override { row_ = GetParam().make(); }

    // Waits for input and pumps it until the condition holds, at most Deadline long.
    template <typename Condition>
    static bool PumpUntil(PlatformWindow& window, PlatformInput& input, Condition condition)
    {
        const auto until = Clock::now() + Deadline;
        for (;;) {
            window.Pump(input);
            if (condition()) {
                return true;
            }
            if (Clock::now() > until) {
                return false;
            }
            window.AwaitInput(std::chrono::milliseconds(20));
        }
    }

    // Pumps the window until the display shows the frame file whole, and returns where.
    std::optional<FrameMatcher::Placement> PumpUntilShown(PlatformWindow& window, PlatformInput& input, int file)
    {
        std::optional<FrameMatcher::Placement> where;
        PumpUntil(window, input, [&] {
            const auto shot = row_->Display();
            where = shot ? matcher_.Locate(*shot, 1) : std::nullopt;
            return where && where->slot == file - 1;
        });
        return where && where->slot == file - 1 ? where : std::nullopt;
    }

    // Shows the window with the frame file put on it, and pumps until the display shows it.
    std::optional<FrameMatcher::Placement> ShowWithFrame(PlatformWindow& window, PlatformInput& input, int file)
    {
        JpegDecoder decoder;
        window.Show();
        window.Put(window.MakePicture(EmbeddedFrame(file), decoder));
        return PumpUntilShown(window, input, file);
    }

    std::unique_ptr<ConformanceRow> row_;
    FrameMatcher matcher_;
};

// The table's input check, for the rows whose back end has a user at its display. The window in
// memory has none: what its row types is the test's own queue, which proves nothing of the back
// end, so that row takes no part here (its file checks that no input ever comes from it).
class BackEndInputConformance : public BackEndConformance {};

} // namespace kov::test
