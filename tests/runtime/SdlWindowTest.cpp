// The real window on SDL's dummy video driver: layout, pixels on show, edge, repaint, and
// events through the pump.

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"
#include "Layout.h"
#include "RecordingForm.h"
#include "SdlPicture.h"
#include "SdlRuntime.h"
#include "SdlWindow.h"
#include "SurfaceCanvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kov::test {
namespace {

// Reads the raw 32-bit value at (x, y). Each row starts y * pitch bytes in, because pitch can be
// more than width * 4, and each pixel is taken as four bytes. memcpy reads the value without
// relying on the pointer's alignment.
Uint32 PixelAt(SDL_Surface* surface, int x, int y)
{
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    return pixel;
}

// Splits the raw value into red, green and blue through the surface's own format, so comparisons
// hold whatever channel order the surface uses.
SDL_Color ColorAt(SDL_Surface* surface, int x, int y)
{
    SDL_Color color{};
    SDL_GetRGB(PixelAt(surface, x, y), surface->format, &color.r, &color.g, &color.b);
    return color;
}

// Ranges from 0 to 765; the tests use it only to order lines from dark to light.
int Brightness(SDL_Color color)
{
    return color.r + color.g + color.b;
}

// Decodes the embedded frame numbered `file` straight into the pixel layout of `format`. Given the
// window surface's format, its raw pixels compare one to one with the surface's.
std::shared_ptr<const SdlPicture> EmbeddedPicture(int file, Uint32 format)
{
    JpegDecoder decoder;
    return std::make_shared<const SdlPicture>(decoder.Decode(EmbeddedFrame(file), *PixelLayoutOf(format)), format);
}

// Members are built in declaration order: the SdlVideo member before the window, and the window
// before `surface` asks for its surface. The constructor body runs after all of them, so the
// canvas is given a window that already exists.
class SdlWindowTest : public ::testing::Test {
protected:
    SdlWindowTest() { window.UseCanvas(std::make_unique<SurfaceCanvas>(window.Handle())); }

    SdlVideo video;
    SdlWindow window{KovLayout};
    SDL_Surface* surface = SDL_GetWindowSurface(window.Handle());
};

TEST_F(SdlWindowTest, HasTheCaptionAndAFixedClientArea)
{
    EXPECT_STREQ(SDL_GetWindowTitle(window.Handle()),
                 "KOV Assembly and Details             Use: SpaceBar + - / * mouse , .        ESC to Quit");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.Handle(), &width, &height);
    // 516 by 386 is the 512 by 384 picture plus a two-pixel edge on every side: 512 + 2 + 2 and
    // 384 + 2 + 2.
    EXPECT_EQ(width, 516);
    EXPECT_EQ(height, 386);
    EXPECT_EQ(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_RESIZABLE, 0u);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 516);
    EXPECT_EQ(surface->h, 386);
}

TEST_F(SdlWindowTest, PutShowsThePictureUnscaledOnTheInnerAreaAndFillsItExactly)
{
    const auto picture = EmbeddedPicture(5, surface->format->format);
    window.Put(picture);
    SDL_Surface* frame = picture->Surface();
    ASSERT_EQ(frame->w, 512);
    ASSERT_EQ(frame->h, 384);
    int mismatches = 0;
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 512; ++x) {
            // The picture sits two pixels in from each edge, so (x, y) of the frame is (x + 2, y +
            // 2) of the window; each unequal pixel adds 1.
            mismatches += PixelAt(surface, x + 2, y + 2) != PixelAt(frame, x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(SdlWindowTest, EdgeIsASunkenPanelTwoPixelsWide)
{
    window.Put(EmbeddedPicture(1, surface->format->format));
    // Columns 0 and 1 are the left edge's outer and inner lines, and 515 and 514 the right edge's.
    // Row 385 is the last row, so the sides are checked down to the bottom.
    for (const int y : {10, 200, 385}) {
        const int outerLeft = Brightness(ColorAt(surface, 0, y));
        const int innerLeft = Brightness(ColorAt(surface, 1, y));
        const int innerRight = Brightness(ColorAt(surface, 514, y));
        const int outerRight = Brightness(ColorAt(surface, 515, y));
        EXPECT_LT(outerLeft, innerRight) << "row " << y;
        EXPECT_LT(innerLeft, outerLeft) << "row " << y; // the darkest line is the inner one
        EXPECT_GT(outerRight, innerRight) << "row " << y; // the lightest line is the outer one
    }
    // Rows 0 and 1 must match the left edge's outer and inner lines, so the top edge is drawn as
    // the left one is. Column 513 is the last one before the right edge's inner line.
    for (const int x : {10, 300, 513}) {
        EXPECT_EQ(Brightness(ColorAt(surface, x, 0)), Brightness(ColorAt(surface, 0, 100))) << "column " << x;
        EXPECT_EQ(Brightness(ColorAt(surface, x, 1)), Brightness(ColorAt(surface, 1, 100))) << "column " << x;
    }
}

TEST_F(SdlWindowTest, RepaintRestoresTheEdgeAndTheFrameOnShow)
{
    const auto picture = EmbeddedPicture(9, surface->format->format);
    window.Put(picture);
    const Uint32 edge = PixelAt(surface, 0, 50);
    const Uint32 inside = PixelAt(surface, 200, 200);
    // Magenta over the whole surface leaves nothing of the old drawing, so Repaint must redraw
    // both edge and picture from what the window holds.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    window.Repaint();
    EXPECT_EQ(PixelAt(surface, 0, 50), edge);
    EXPECT_EQ(PixelAt(surface, 200, 200), inside);
}

// The pump delivers every pending event, in order, to the form's handlers.
class SdlPumpTest : public SdlWindowTest {
protected:
    // The runtime gets one holder, "Image1", carrying frame 1. Flushing after Attach drops events
    // already queued, so each pump sees only what the test pushes.
    SdlPumpTest() : runtime(KovLayout, window, {{"Image1", EmbeddedPicture(1, surface->format->format)}})
    {
        runtime.Attach(form);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void Push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 once the event is queued; a failure here ends only this helper,
        // and the test goes on.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // At most size - 1 bytes are copied, and the event was zeroed, so the text always ends in
        // a zero byte.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        Push(event);
    }
    void KeyDown(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        Push(event);
    }
    void Button(Uint32 type, int x, int y, Uint8 clicks)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        event.button.clicks = clicks;
        Push(event);
    }
    void Motion(int x, int y, Uint32 buttons)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = buttons;
        Push(event);
    }

    RecordingForm form;
    SdlRuntime runtime;
};

TEST_F(SdlPumpTest, KeysBecomeOneKeyPressPerTypedCharacter)
{
    KeyDown(SDLK_SPACE); // Space raises a key event and a text event: delivered once, from the text
    Text(" ");
    KeyDown(SDLK_PLUS);
    Text("+");
    KeyDown(SDLK_a);
    Text("a\xC3\xA9"); // two characters in one text event
    // Return, Backspace, Tab and Escape raise no text event, so they are delivered from the key
    // event as 13, 8, 9 and 27.
    KeyDown(SDLK_RETURN);
    KeyDown(SDLK_BACKSPACE);
    KeyDown(SDLK_TAB);
    Text("\xF0\x9F\x99\x82"); // beyond 16 bits: its two UTF-16 halves
    KeyDown(SDLK_ESCAPE);
    runtime.PumpEvents();
    // UTF-16 surrogate halves lie at 0xD800 and above, so read as signed 16-bit values they come
    // out negative, as the two expected values do.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"key 32", "key 43", "key 97", "key 233", "key 13", "key 8",
                                                    "key 9", "key -10179", "key -8638", "key 27"}));
}

TEST_F(SdlPumpTest, ClicksDoubleClicksAndMovesInTheSurfaceScale)
{
    // Positions are taken from the picture's top-left at (2, 2), so (2, 2) becomes 0 0. The first
    // number of each move is 1 while the left button is held.
    Motion(2, 2, 0);
    Motion(2 + 511, 2 + 383, SDL_BUTTON_LMASK);
    Motion(-8, 400, SDL_BUTTON_LMASK); // outside while a button is held: passed on as it comes
    // A press and release on the picture make a click. The next pair, one pixel away with SDL's
    // click count of 2, makes a double click instead of a second click.
    Button(SDL_MOUSEBUTTONDOWN, 10, 10, 1);
    Button(SDL_MOUSEBUTTONUP, 10, 10, 1);
    Button(SDL_MOUSEBUTTONDOWN, 11, 10, 2);
    Button(SDL_MOUSEBUTTONUP, 11, 10, 2);
    Button(SDL_MOUSEBUTTONDOWN, 300, 10, 1); // far from the last press: a click, however soon
    Button(SDL_MOUSEBUTTONUP, 600, 10, 1);   // released off the picture: no click
    runtime.PumpEvents();
    // The third move is 10 columns left of the origin and 398 rows below it, giving -0.290680 and
    // 15.546875. These are 10 and 398 times the per-pixel steps of the second move, whose 511 and
    // 383 give 14.853730 and 14.960938.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"move 0 0 0.000000 0.000000", "move 1 0 14.853730 14.960938",
                                                    "move 1 0 -0.290680 15.546875", "click", "dblclick"}));
}

TEST_F(SdlPumpTest, CloseRequestEndsTheProgramAndNoFurtherEventIsDelivered)
{
    Text("+");
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The window ID names this window as the one asked to close.
    close.window.windowID = SDL_GetWindowID(window.Handle());
    Push(close);
    Text("-");
    EXPECT_THROW(runtime.PumpEvents(), ProgramEnded);
    // "+" is delivered before the close, and the "-" pushed after it never is, since PumpEvents
    // leaves by throwing.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"key 43"}));
}

TEST_F(SdlPumpTest, ExposeRepaintsTheFrameOnShow)
{
    runtime.PutPicture(runtime.HolderPicture("Image1"));
    const Uint32 shown = PixelAt(surface, 256, 190);
    // Blanks the whole surface, so only a repaint brought about by the expose event can restore
    // the pixel inside the picture.
    SDL_FillRect(surface, nullptr, 0);
    SDL_Event expose{};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(expose);
    runtime.PumpEvents();
    EXPECT_EQ(PixelAt(surface, 256, 190), shown);
}

TEST_F(SdlPumpTest, UnknownHoldersAndForeignPicturesAreRuntimeErrors)
{
    EXPECT_THROW(runtime.HolderPicture("Image19"), RuntimeError);
    // A Picture of another kind than the runtime makes, with nothing for it to draw from.
    struct Foreign : Picture {};
    EXPECT_THROW(runtime.PutPicture(std::make_shared<Foreign>()), RuntimeError);
    EXPECT_THROW(runtime.PutPicture(nullptr), RuntimeError);
}

// The whole start: RunForm builds the window with every holder carrying its picture, raises
// Form_Activate, and turns the way the program ended into its exit status.
TEST(RunForm, EndProgramExitsWithZeroAndARuntimeErrorWithOne)
{
    int holdersFound = 0;
    const int ended = RunForm(KovLayout, [&](FormRuntime& runtime) {
        auto form = std::make_unique<RecordingForm>();
        // The handler runs while RunForm is still running, so every runtime call it makes works on
        // the live window. Nothing after EndProgram in the handler matters to the result.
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
    });
    EXPECT_EQ(ended, 0);
    // Each holder in the layout adds one when its picture is not null, so 18 is reached only when
    // all 18 have one.
    EXPECT_EQ(holdersFound, 18);

    const int failed = RunForm(KovLayout, [](FormRuntime& runtime) {
        auto form = std::make_unique<RecordingForm>();
        // "Image0" is not among the holders, so the RuntimeError escapes the handler and RunForm
        // turns it into 1.
        form->onActivate = [&runtime] { runtime.HolderPicture("Image0"); };
        return form;
    });
    EXPECT_EQ(failed, 1);
}

} // namespace
} // namespace kov::test
