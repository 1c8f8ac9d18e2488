// The shared runtime on the dummy back end: what the window shows (the picture unscaled on the
// inner area, the edge, repaints), the pump's translation of input into the handlers, and how
// a run ends.

#include "DummyWindow.h"
#include "EmbeddedFrames.h"
#include "FormHost.h"
#include "FramePictures.h"
#include "Layout.h"
#include "MessageImage.h"
#include "RecordingForm.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

Rgb DecodedAt(const DecodedImage& image, int x, int y)
{
    const std::uint8_t* pixel = image.pixels.get() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {pixel[2], pixel[1], pixel[0]};
}

int Brightness(Rgb colour)
{
    return colour.r + colour.g + colour.b;
}

class DummyWindowTest : public ::testing::Test {
protected:
    DummyWindowTest() { window.Show(); }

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
                mismatches += !(window.ColourAt(x + 2, y + 2) == DecodedAt(expected, x, y));
            }
        }
        return mismatches;
    }

    DummyWindow window{KovLayout};
};

TEST_F(DummyWindowTest, PutShowsThePictureUnscaledOnTheInnerAreaAndFillsItExactly)
{
    window.Put(Picture(5));
    EXPECT_EQ(MismatchesWith(5), 0);
    window.Put(Picture(6));
    EXPECT_EQ(MismatchesWith(6), 0);
}

TEST_F(DummyWindowTest, PutRefusesAPictureAnotherWindowMadeAndKeepsTheOneShown)
{
    window.Put(Picture(5));
    DummyWindow other(KovLayout);
    JpegDecoder decoder;
    const PictureRef foreign = other.MakePicture(EmbeddedFrame(6), decoder);

    EXPECT_THROW(window.Put(foreign), RuntimeError);
    EXPECT_EQ(MismatchesWith(5), 0);
}

TEST_F(DummyWindowTest, EdgeIsASunkenPanelTwoPixelsWide)
{
    window.Put(Picture(1));
    for (const int y : {10, 200, 385}) {
        const int outerLeft = Brightness(window.ColourAt(0, y));
        const int innerLeft = Brightness(window.ColourAt(1, y));
        const int innerRight = Brightness(window.ColourAt(514, y));
        const int outerRight = Brightness(window.ColourAt(515, y));
        EXPECT_LT(outerLeft, innerRight) << "row " << y;
        EXPECT_LT(innerLeft, outerLeft) << "row " << y;   // the darkest line is the inner one
        EXPECT_GT(outerRight, innerRight) << "row " << y; // the lightest line is the outer one
    }
    for (const int x : {10, 300, 513}) {
        EXPECT_EQ(window.ColourAt(x, 0), window.ColourAt(0, 100)) << "column " << x;
        EXPECT_EQ(window.ColourAt(x, 1), window.ColourAt(1, 100)) << "column " << x;
    }
}

// The pump delivers every pending event, in order, to the form's handlers.
class PumpTest : public DummyWindowTest {
protected:
    PumpTest() : pictures(window, KovLayout), host(KovLayout, window, pictures, nullptr) { host.Attach(form); }

    FramePictures pictures;
    FormHost host;
    RecordingForm form;
};

TEST_F(PumpTest, CoveredWindowIsRepaintedWithTheFrameOnShowAndItsEdge)
{
    host.PutPicture(host.HolderPicture("Image9"));
    const Rgb edge = window.ColourAt(0, 50);
    window.Cover();
    host.PumpEvents();
    EXPECT_EQ(window.ColourAt(0, 50), edge);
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
    EXPECT_EQ(form.calls,
              (std::vector<std::string>{"move 0 1 0.000000 0.000000", "move 1 1 14.853730 14.960938",
                                        "move 1 1 -0.290680 15.546875", "click", "dblclick", "click"}));
}

TEST_F(PumpTest, CloseRequestHidesTheWindowEndsTheProgramAndNoFurtherEventIsDelivered)
{
    window.Queue([](PlatformInput& input) { input.KeyTyped('+'); });
    window.Queue([](PlatformInput& input) { input.CloseRequested(); });
    window.Queue([](PlatformInput& input) { input.KeyTyped('-'); });
    EXPECT_THROW(host.PumpEvents(), ProgramEnded);
    EXPECT_EQ(form.calls, (std::vector<std::string>{"key 43"}));
    EXPECT_FALSE(window.Visible());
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
    DummyWindow window(KovLayout);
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

TEST(RunForm, ARuntimeErrorExitsWithOneAndStaysVisibleInTheWindow)
{
    DummyWindow window(KovLayout);
    testing::internal::CaptureStderr();
    const int status = RunForm(
        KovLayout,
        [](FormRuntime& runtime) {
            auto form = std::make_unique<RecordingForm>();
            form->onActivate = [&runtime] { runtime.HolderPicture("Image0"); };
            return form;
        },
        window);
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
            const Rgb drawn{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                            static_cast<std::uint8_t>(pixel)};
            mismatches += !(window.ColourAt(x + 2, y + 2) == drawn);
            textPixels += drawn == Rgb{240, 240, 240};
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(textPixels, 300);
    EXPECT_EQ(window.ColourAt(0, 100), (Rgb{128, 128, 128}));
}

} // namespace
} // namespace kov::test
