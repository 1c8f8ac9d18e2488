// What every back end promises (PlatformWindow.h), checked on what its display shows: the
// picture put exactly inside the sunken edge, input only from the pump and in order, an error
// shown and dismissed, hide, and only the window's own pictures put.

#include "ConformanceRow.h"

#include "EmbeddedFrames.h"
#include "ErrorDismissal.h"
#include "FrameMatcher.h"
#include "FramePictures.h"
#include "MessageImage.h"
#include "WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kov::test {

namespace {

// Input that is recorded, with a note of any that came from outside a pump.
class RecordedInput final : public PlatformInput {
public:
    bool insidePump = false;
    std::vector<std::string> calls;
    int outsidePump = 0;

    void KeyTyped(char32_t character) override { Record("key " + std::to_string(character)); }
    void LeftButtonDown(std::uint32_t, int, int) override { Record("down"); }
    void LeftButtonUp(int, int) override { Record("up"); }
    void PointerMoved(int, int, std::int16_t, std::int16_t) override
    {
        outsidePump += insidePump ? 0 : 1; // moves come with the pointer, and are not counted
    }
    void CloseRequested() override { Record("close"); }

private:
    void Record(std::string call)
    {
        outsidePump += insidePump ? 0 : 1;
        calls.push_back(std::move(call));
    }
};

// Input that goes nowhere: what a display sends unasked (the pointer entering, say) is no part
// of these checks.
class NoInput final : public PlatformInput {
public:
    void KeyTyped(char32_t) override {}
    void LeftButtonDown(std::uint32_t, int, int) override {}
    void LeftButtonUp(int, int) override {}
    void PointerMoved(int, int, std::int16_t, std::int16_t) override {}
    void CloseRequested() override {}
};

// The edge's colours as every back end draws them, in the client area.
Screenshot EdgeReference()
{
    const SurfaceLayout picture1;
    Screenshot edge{.width = 516, .height = 386, .rgb = std::vector<unsigned char>(std::size_t{516} * 386 * 3, 0)};
    PaintEdge(picture1, 516, 386, 1, [&edge](Rect line, Rgb colour) {
        for (int y = line.y; y < line.y + line.height; ++y) {
            for (int x = line.x; x < line.x + line.width; ++x) {
                edge.Set(x, y, colour);
            }
        }
    });
    return edge;
}

} // namespace

// A test program whose only row is the window in memory has no row for the input check.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BackEndInputConformance);

TEST_P(BackEndConformance, MakesPicturesOnTheProgramsThreadsAtOnceAndRefusesADamagedOne)
{
    const auto window = row_->Open();
    // The frames split between the program's picture workers, each with a decoder of its own, as
    // the program has it; where it has none, all of them on its one thread.
    const int workerThreads = FramePictures::WorkerThreads();
    const int makers = std::max(1, workerThreads);
    std::vector<PictureRef> made(FrameCount);
    const auto makeEvery = [&](int first) {
        JpegDecoder decoder;
        for (int file = first; file <= FrameCount; file += makers) {
            made[file - 1] = window->MakePicture(EmbeddedFrame(file), decoder);
        }
    };
    if (workerThreads == 0) {
        makeEvery(1);
    } else {
        std::vector<std::thread> workers;
        for (int first = 1; first <= workerThreads; ++first) {
            workers.emplace_back(makeEvery, first);
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
    }
    for (int file = 1; file <= FrameCount; ++file) {
        EXPECT_NE(made[file - 1], nullptr) << "picture " << file;
    }

    const std::string notAPicture = "a picture's name, not a picture";
    JpegDecoder decoder;
    EXPECT_THROW(
        window->MakePicture({reinterpret_cast<const unsigned char*>(notAPicture.data()), notAPicture.size()}, decoder),
        JpegError);
}

TEST_P(BackEndConformance, ShowsEachPutPictureExactlyInsideTheSunkenEdgeAndHides)
{
    const auto window = row_->Open();
    NoInput input;
    const auto where = ShowWithFrame(*window, input, 5);
    ASSERT_TRUE(where) << "frame 5 never on the display";

    // The edge around it, two pixels on every side, as the reference draws it. A display may
    // paint the edge a moment after the picture (Windows paints it when the window's paint
    // message is pumped): it is looked at until it is whole, for a while.
    const Screenshot edge = EdgeReference();
    int edgeMismatches = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        if (edgeMismatches > 0) {
            window->Pump(input);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const Screenshot shot = *row_->Display();
        edgeMismatches = 0;
        // The surface goes on below the client area: its bottom edge is not on show.
        for (int y = 0; y < 386; ++y) {
            for (int x = 0; x < 516; ++x) {
                if (x < 2 || y < 2 || x >= 514) {
                    edgeMismatches += !(shot.At(where->left - 2 + x, where->top - 2 + y) == edge.At(x, y));
                }
            }
        }
    } while (edgeMismatches > 0 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(edgeMismatches, 0);

    // The next picture takes its place, at the same place.
    JpegDecoder decoder;
    window->Put(window->MakePicture(EmbeddedFrame(6), decoder));
    const auto next = PumpUntilShown(*window, input, 6);
    ASSERT_TRUE(next) << "frame 6 never on the display";
    EXPECT_EQ(next->left, where->left);
    EXPECT_EQ(next->top, where->top);

    // Hidden, the window leaves the display.
    window->Hide();
    const bool gone = PumpUntil(*window, input, [&] {
        const auto now = row_->Display();
        return now && !matcher_.Locate(*now, 1);
    });
    EXPECT_TRUE(gone) << "the window is still on the display after Hide";
}

TEST_P(BackEndInputConformance, DeliversInputOnlyFromThePumpInTheOrderItCame)
{
    const auto window = row_->Open();
    RecordedInput input;
    input.insidePump = true;
    const auto where = ShowWithFrame(*window, input, 3);
    ASSERT_TRUE(where) << "frame 3 never on the display";
    input.calls.clear();

    input.insidePump = false;
    row_->Type("+-");
    row_->Click(where->left + 100, where->top + 100);
    row_->Type("*");
    const std::vector<std::string> expected{"key 43", "key 45", "down", "up", "key 42"};
    const auto until = Clock::now() + Deadline;
    while (input.calls.size() < expected.size() && Clock::now() < until) {
        window->AwaitInput(std::chrono::milliseconds(20));
        input.insidePump = true;
        window->Pump(input);
        input.insidePump = false;
    }
    EXPECT_EQ(input.calls, expected);
    EXPECT_EQ(input.outsidePump, 0);
}

TEST_P(BackEndConformance, ShowsAnErrorInPlaceOfThePictureUntilEscDismissesIt)
{
    const auto window = row_->Open();
    NoInput input;
    const auto where = ShowWithFrame(*window, input, 2);
    ASSERT_TRUE(where) << "frame 2 never on the display";

    const std::string message = "picture 7 of 18 cannot be shown: not a JPEG file";
    std::vector<std::uint32_t> expected(std::size_t{InnerWidth} * InnerHeight);
    DrawMessage(message, {expected.data(), InnerWidth, InnerHeight}, 1);
    window->ShowError(message);
    const auto mismatches = [&](const Screenshot& shot) {
        int count = 0;
        for (int y = 0; y < InnerHeight; ++y) {
            for (int x = 0; x < InnerWidth; ++x) {
                const std::uint32_t pixel = expected[static_cast<std::size_t>(y) * InnerWidth + x];
                const Rgb drawn = ColourOfXrgb(pixel);
                count += !(shot.At(where->left + x, where->top + y) == drawn);
            }
        }
        return count;
    };
    const bool shown = PumpUntil(*window, input, [&] {
        const auto shot = row_->Display();
        return shot && mismatches(*shot) == 0;
    });
    EXPECT_TRUE(shown) << "the message is not on the display in place of the picture";

    // The user's Esc comes through AwaitInput and Pump, as the runtime waits for it.
    row_->Type("\x1b");
    ErrorDismissal dismissal;
    const auto until = Clock::now() + Deadline;
    while (!dismissal.Dismissed() && Clock::now() < until) {
        window->AwaitInput(std::chrono::milliseconds(100));
        window->Pump(dismissal);
    }
    EXPECT_TRUE(dismissal.Dismissed());
}

TEST_P(BackEndConformance, PutsOnlyItsOwnPicturesAndGoesOnShowingAfterAForeignOne)
{
    // The window on show is opened last: a row's display is the last window's where it has to
    // choose (the canvas of the window in memory).
    const auto other = row_->Open();
    const auto window = row_->Open();
    JpegDecoder decoder;
    const PictureRef own = window->MakePicture(EmbeddedFrame(1), decoder);
    const PictureRef foreign = other->MakePicture(EmbeddedFrame(2), decoder);

    window->Show();
    NoInput input;
    window->Put(own);
    window->Pump(input);
    try {
        window->Put(foreign);
        ADD_FAILURE() << "a picture of another window was put";
    } catch (const RuntimeError& refused) {
        EXPECT_STREQ(refused.what(), "a picture that this window did not make");
    }
    // The window is as it was: its own pictures still go on show, and it still pumps.
    window->Put(window->MakePicture(EmbeddedFrame(3), decoder));
    EXPECT_TRUE(PumpUntilShown(*window, input, 3)) << "frame 3 never on the display";
}

} // namespace kov::test
