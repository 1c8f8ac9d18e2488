#include "KovWindow.h"

#include <cmath>
#include <string>

namespace kov {

namespace {

constexpr std::int16_t Wrap(int frame)
{
    return static_cast<std::int16_t>(frame % FrameCount);
}

} // namespace

KovWindow::KovWindow(FormRuntime& runtime, BusyPasses& passes) : runtime_(runtime), passes_(passes)
{
}

void KovWindow::Form_Activate()
{
    LoadFrames();
    // Where the user has asked for less motion the loop starts at rest, on frame 0, and every key
    // then does what it does in a hold; elsewhere it starts in the start-up run.
    state_.n = runtime_.LessMotion() ? 0 : 1;
    state_.k = StartPace;
    for (;;) {
        PlayOneFrame();
    }
}

// Frame 0 goes on show first; the other slots follow, one pump call after each, so that the
// window answers (and can be ended) while the table fills.
void KovWindow::LoadFrames()
{
    Frames[0] = runtime_.HolderPicture("Image1");
    runtime_.PutPicture(Frames[0]);
    for (int slot = 1; slot < FrameCount; ++slot) {
        Frames[slot] = runtime_.HolderPicture("Image" + std::to_string(slot + 1));
        runtime_.PumpEvents();
    }
}

// One iteration: the four request tests are separate on purpose (each sees what the one before
// left), then the run in force moves the frame, and the frame is put on show every time.
void KovWindow::PlayOneFrame()
{
    MotionState& s = state_;
    if (s.n == -1) {
        s.l = Wrap(s.l + Back);
        s.mm = 0;
        s.m = 1;
        s.n = 1;
    }
    if (s.n == 3) {
        s.l = Wrap(s.l + 1);
        s.m = 0;
        s.mm = 1;
        s.n = 1;
    }
    if (s.n == -2) {
        s.l = Wrap(s.l + Back + s.m + s.mm);
        s.mm = 0;
        s.m = 0;
        s.n = 0;
    }
    if (s.n == 2) {
        s.l = Wrap(s.l + 1 - s.m - s.mm);
        s.mm = 0;
        s.m = 0;
        s.n = 0;
    }
    if (s.n != 0 && s.m == 0) {
        s.l = Wrap(s.l + s.n);
    }
    if (s.m == 1) {
        s.l = Wrap(s.l + Back);
    }
    if (s.l < 0 || s.l >= FrameCount) {
        throw RuntimeError("Subscript out of range: Frames(" + std::to_string(s.l) + ")");
    }
    runtime_.PutPicture(Frames[static_cast<std::size_t>(s.l)]);
    PaceDelay();
}

void KovWindow::PaceDelay()
{
    passes_.Run(PassCount(state_.k));
    runtime_.PumpEvents();
}

void KovWindow::QuitAndEnd()
{
    runtime_.Quit();
    runtime_.EndProgram();
}

void KovWindow::Picture1_DblClick()
{
    QuitAndEnd();
}

void KovWindow::Picture1_KeyPress(const std::int16_t& CharCode)
{
    if (CharCode == EscapeCharCode) {
        QuitAndEnd();
    }
    // Four separate tests, exact character comparisons; at most one can match.
    if (CharCode == '-') {
        state_.n = -1;
    }
    if (CharCode == '+' || CharCode == ',') {
        state_.n = 3;
    }
    if (CharCode == '/') {
        state_.n = -2;
    }
    if (CharCode == '*' || CharCode == ' ' || CharCode == '.') {
        state_.n = 2;
    }
}

// Switches between keyboard mode and mouse mode. Entering takes a snapshot of the keyboard's
// motion; leaving puts it back, so the run or hold in force resumes from the frame reached.
void KovWindow::Picture1_Click()
{
    MotionState& s = state_;
    if (s.nm == 0) {
        s.n1 = s.n;
        s.mm1 = s.mm;
        s.m1 = s.m;
    }
    s.nm = static_cast<std::int16_t>((s.nm + 1) % 2);
    if (s.nm == 0) {
        s.n = s.n1;
        s.mm = s.mm1;
        s.m = s.m1;
    }
}

void KovWindow::Picture1_MouseMove(const std::int16_t& /*Button*/, const std::int16_t& /*Shift*/, const float& X,
                                   const float& Y)
{
    MotionState& s = state_;
    if (s.nm == 0) {
        // Keyboard mode: the pace grows with the distance from the left and top edges.
        const float pace = X * SpeedFactor * Y;
        if (!std::isfinite(pace)) {
            throw RuntimeError("Floating-point error: overflow or invalid operation in the pace");
        }
        s.k = pace;
    }
    if (s.nm != 0) {
        // Mouse mode: every move steps one frame, forward when moving down or level.
        s.k = MousePace;
        s.n = (Y >= s.yyy) ? std::int16_t{2} : std::int16_t{-2};
        s.yyy = Y;
    }
}

} // namespace kov
