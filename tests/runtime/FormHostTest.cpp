// The form host on the window in memory, with a scripted user: the pump's translation of input
// into the handlers, repaints, and how a run ends (an error on show until it is dismissed).

#include "EmbeddedFrames.h"
#include "ErrorDismissal.h"
#include "FormHost.h"
#include "FramePictures.h"
#include "Layout.h"
#include "MessageImage.h"
#include "RecordingForm.h"
#include "Screenshot.h"
#include "ScriptedWindow.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

Rgb DecodedAt(const DecodedImage& image, int x, int y)
{
    const std::uint8_t* pixel = image.pixels.get() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {pixel[2], pixel[1], pixel[0]};
}

class FormHostTest : public ::testing::Test {
protected:
    FormHostTest() { window.Show(); }

    PictureRef Picture(int file)
    {
        JpegDecoder decoder;
        return window.MakePicture(EmbeddedFrame(file), decoder);
    }
    // Mismatching pixels between the inner area and the decoded file.
    int MismatchesWith(int file) const
    {
        JpegDecoder decoder;
        const DecodedImage expected = decoder.Decode(EmbeddedFrame(file), PixelLayout::BGRX);
        int mismatches = 0;
        for (int y = 0; y < 384; ++y) {
            for (int x = 0; x < 512; ++x) {
                mismatches += !(window.Canvas().ColourAt(x + 2, y + 2) == DecodedAt(expected, x, y));
            }
        }
        return mismatches;
    }

    ScriptedWindow window{KovLayout};
};

// The pump delivers every pending event, in order, to the form's handlers.
class PumpTest : public FormHostTest {
protected:
    PumpTest() : pictures(window, KovLayout), host(KovLayout, window, pictures, nullptr) { host.Attach(form); }

    FramePictures pictures;
    FormHost host;
    RecordingForm form;
};

TEST_F(PumpTest, CoveredWindowIsRepaintedWithTheFrameOnShowAndItsEdge)
{
    host.PutPicture(host.HolderPicture("Image9"));
    const Rgb edge = window.Canvas().ColourAt(0, 50);
    window.Canvas().Cover();
    host.PumpEvents();
    EXPECT_EQ(window.Canvas().ColourAt(0, 50), edge);
    EXPECT_EQ(MismatchesWith(9), 0);
}

TEST_F(PumpTest, KeysArriveOnePerCodeUnitInOrder)
{
    // U+1F642 beyond 16 bits arrives as its two surrogates.
    for (const char32_t character : {U' ', U'+', U'\x1b', U'\U0001F642'}) {
        window.Queue([character](PlatformInput& input) { input.KeyTyped(character); });
    }
    host.PumpEvents();
    EXPECT_EQ(form.calls, (std::vector<std::string>{"key 32", "key 43", "key 27", "key -10179", "key -8638"}));
}

TEST_F(PumpTest, ClicksDoubleClicksAndMovesInTheSurfaceScale)
{
    const auto move = [this](int x, int y, std::int16_t buttons) {
        window.Queue([=](PlatformInput& input) { input.PointerMoved(x, y, buttons, 1); });
    };
    const auto press = [this](std::uint32_t time, int x, int y) {
        window.Queue([=](PlatformInput& input) { input.LeftButtonDown(time, x, y); });
    };
    const auto release = [this](int x, int y) {
        window.Queue([=](PlatformInput& input) { input.LeftButtonUp(x, y); });
    };
    move(2, 2, 0);
    move(2 + 511, 2 + 383, 1);
    move(-8, 400, 1); // outside while a button is held: passed on as it comes
    press(1000, 10, 10);
    release(10, 10);
    press(1100, 11, 10); // 100 ms later and a pixel away: a double-click
    release(11, 10);
    press(1200, 300, 10); // far from the last press: a click, however soon
    release(300, 10);
    press(5000, 300, 10);
    release(600, 10); // released off the picture: no click
    host.PumpEvents();
    EXPECT_EQ(form.calls, (std::vector<std::string>{"move 0 1 0.000000 0.000000", "move 1 1 14.853730 14.960938",
                                                    "move 1 1 -0.290680 15.546875", "click", "dblclick", "click"}));
}

TEST_F(PumpTest, CloseRequestHidesTheWindowEndsTheProgramAndNoFurtherEventIsDelivered)
{
    window.Queue([](PlatformInput& input) { input.KeyTyped('+'); });
    window.Queue([](PlatformInput& input) { input.CloseRequested(); });
    window.Queue([](PlatformInput& input) { input.KeyTyped('-'); });
    EXPECT_THROW(host.PumpEvents(), ProgramEnded);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"key 43"}));
    EXPECT_FALSE(window.Canvas().Visible());
}

TEST_F(PumpTest, UnknownHoldersAndForeignPicturesAreRuntimeErrors)
{
    EXPECT_THROW(host.HolderPicture("Image19"), RuntimeError);
    EXPECT_THROW(host.HolderPicture("Image0"), RuntimeError);
    struct Foreign : Picture {};
    EXPECT_THROW(host.PutPicture(std::make_shared<Foreign>()), RuntimeError);
    EXPECT_THROW(host.PutPicture(nullptr), RuntimeError);
}

// The whole run: RunForm shows the window with every holder carrying its picture, raises
// Form_Activate, and turns the way the program ended into its exit status.
TEST(RunForm, EndProgramExitsWithZero)
{
    MemoryWindow window(KovLayout);
    int holdersFound = 0;
    const int status = RunForm(
        KovLayout,
        [&](FormRuntime& runtime) {
            auto form = std::make_unique<RecordingForm>();
            form->onActivate = [&runtime, &holdersFound] {
                for (const HolderLayout& holder : KovLayout.holders) {
                    holdersFound += runtime.HolderPicture(holder.name) != nullptr;
                }
                runtime.PutPicture(runtime.HolderPicture("Image1"));
                runtime.PumpEvents();
                runtime.Quit();
                runtime.EndProgram();
            };
            return form;
        },
        window);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(holdersFound, FrameCount);
    EXPECT_EQ(window.ErrorShown(), "");
}

// A form that ends in a runtime error as soon as it is activated.
std::unique_ptr<FormEvents> FormAskingForAMissingHolder(FormRuntime& runtime)
{
    auto form = std::make_unique<RecordingForm>();
    form->onActivate = [&runtime] { runtime.HolderPicture("Image0"); };
    return form;
}

TEST(RunForm, ARuntimeErrorExitsWithOneAndStaysVisibleInTheWindow)
{
    MemoryWindow window(KovLayout);
    testing::internal::CaptureStderr();
    const int status = RunForm(KovLayout, FormAskingForAMissingHolder, window);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kov: no picture holder named Image0\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(window.ErrorShown(), "no picture holder named Image0");
    EXPECT_TRUE(window.Visible());
    // In place of the picture, inside the edge: the message as every back end draws it.
    std::vector<std::uint32_t> message(std::size_t{512} * 384);
    DrawMessage("no picture holder named Image0", {message.data(), 512, 384}, 1);
    int mismatches = 0;
    int textPixels = 0;
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 512; ++x) {
            const std::uint32_t pixel = message[static_cast<std::size_t>(y) * 512 + x];
            const Rgb drawn = ColourOfXrgb(pixel);
            mismatches += !(window.ColourAt(x + 2, y + 2) == drawn);
            textPixels += drawn == Rgb{240, 240, 240};
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(textPixels, 300);
    EXPECT_EQ(window.ColourAt(0, 100), (Rgb{128, 128, 128}));
}

// The error stays until the user dismisses it with Esc or a close request; other input is
// ignored, and what comes after the dismissal is left alone.
TEST(RunForm, TheErrorWaitsForEscOrACloseRequest)
{
    using Input = std::function<void(PlatformInput&)>;
    const Input plus = [](PlatformInput& input) { input.KeyTyped('+'); };
    const Input esc = [](PlatformInput& input) { input.KeyTyped(U'\x1b'); };
    const Input click = [](PlatformInput& input) {
        input.LeftButtonDown(1000, 10, 10);
        input.LeftButtonUp(10, 10);
    };
    const Input close = [](PlatformInput& input) { input.CloseRequested(); };
    struct Case {
        const char* what;
        std::vector<Input> script;
        std::size_t leftOver;
    };
    const Case cases[] = {
        {"Esc dismisses it; the key after it is left", {plus, click, esc, plus}, 1},
        {"a close request dismisses it", {plus, close, plus, plus}, 2},
        {"a user who goes away leaves it be", {plus, click}, 0},
    };
    for (const Case& c : cases) {
        ScriptedWindow window(KovLayout);
        for (const Input& input : c.script) {
            window.QueueAfterAPause(input);
        }
        testing::internal::CaptureStderr();
        const int status = RunForm(KovLayout, FormAskingForAMissingHolder, window);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(window.Canvas().ErrorShown(), "no picture holder named Image0") << c.what;
        EXPECT_EQ(window.Pending(), c.leftOver) << c.what;
    }
}

} // namespace
} // namespace kov::test
