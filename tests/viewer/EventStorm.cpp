/*
 * Drives a KovWindow with a stream of clicks, mouse moves and key presses drawn from an
 * EventSource, and checks every frame it shows against ShadowModel, which keeps the window's
 * animation rules on its own. Form_Activate starts the run, and the window's calls come back into
 * StormRuntime. PumpEvents delivers up to four events each time and checks the busy wait's length,
 * and PutPicture moves the model one iteration and compares frames. The first FrameCount - 1 pumps
 * are loading, when only frame 0 may show; the model's loop starts at the first put after them. A
 * normal end throws ProgramEnded, which RunStorm catches, while any difference throws
 * ModelMismatch to the caller.
 */
#include "EventStorm.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kov::test {

namespace {

enum class Motion { StartUp, Forward, Reverse, Hold };

// The frame step of the first iteration after a request, and the state of motion it leaves.
struct Transition {
    int delta;
    Motion reached;
};

// The first iteration after a request, from each state of motion.
Transition AfterRequest(Motion from, int request)
{
    // Requests 2 and -2 hold. From Forward or Reverse they hold at once with no step; from StartUp
    // or Hold they take one step first. From StartUp, request 2 gives +1 and Hold, while from
    // Forward it gives 0.
    const bool keyRun = from == Motion::Forward || from == Motion::Reverse;
    // Requests -1 and 3 jump two frames and set the direction from any state. Key and Move set
    // only these four values.
    switch (request) {
    case -1: return {-2, Motion::Reverse};
    case 3: return {2, Motion::Forward};
    case -2: return {keyRun ? 0 : -1, Motion::Hold};
    case 2: return {keyRun ? 0 : 1, Motion::Hold};
    default: throw ModelMismatch("no request " + std::to_string(request));
    }
}

int StepOf(Motion motion)
{
    // The step with no request pending: StartUp steps forward like Forward.
    switch (motion) {
    case Motion::StartUp:
    case Motion::Forward: return 1;
    case Motion::Reverse: return -1;
    case Motion::Hold: return 0;
    }
    return 0;
}

// The busy passes a pace makes: counting up from 0 for as long as the count does not exceed k,
// the whole part of k + 1 for k of 0 or more, none for a negative k.
std::uint64_t PassesFor(float k)
{
    if (k < 0.0f) {
        return 0;
    }
    // k = 2.5 counts 0, 1 and 2, so floor(2.5) + 1 = 3 passes; k = 0 makes one pass.
    return static_cast<std::uint64_t>(std::floor(static_cast<double>(k))) + 1;
}

// What the window should do, from the tables alone.
struct ShadowModel {
    Motion motion = Motion::Hold; // all zero before the loop starts
    // A pending request, applied and cleared by the next Iterate.
    std::optional<int> request;
    bool mouseMode = false;
    // The motion and request saved on entering mouse mode and put back on leaving it.
    Motion savedMotion = Motion::Hold;
    std::optional<int> savedRequest;
    // The last y seen in mouse mode, against which the next move's direction is judged.
    float yyy = 0;
    // The pace. After each delivered event, it must equal the window's Motion().k.
    float k = 0;
    int frame = 0;

    // Any other key leaves the pending request as it is, and a key in mouse mode still sets one.
    void Key(char c)
    {
        switch (c) {
        case '-': request = -1; break;
        case '+':
        case ',': request = 3; break;
        case '/': request = -2; break;
        case '*':
        case ' ':
        case '.': request = 2; break;
        default: break;
        }
    }
    // Leaving mouse mode puts back the saved state, which drops any request the mouse moves made.
    void Click()
    {
        if (!mouseMode) {
            savedMotion = motion;
            savedRequest = request;
        } else {
            motion = savedMotion;
            request = savedRequest;
        }
        mouseMode = !mouseMode;
    }
    // False if the move must raise the floating-point error (and change nothing).
    bool Move(float x, float y)
    {
        if (!mouseMode) {
            // X x 120 x Y, multiplied in that order, each product rounded to single precision;
            // an overflow or an invalid operation stores nothing.
            const float timesFactor = x * 120.0f;
            const float pace = timesFactor * y;
            // Both products are checked: with x at max / 4, the first product is already infinite.
            if (!std::isfinite(timesFactor) || !std::isfinite(pace)) {
                return false;
            }
            k = pace;
            return true;
        }
        k = 10000;
        // A y equal to the last one counts as 2. After yyy = 3, y = 5 requests 2 and y = 1
        // requests -2.
        request = y >= yyy ? 2 : -2;
        yyy = y;
        return true;
    }
    // Any request made during loading is dropped here, and the saved mouse-mode state is left
    // alone.
    void StartLoop()
    {
        motion = Motion::StartUp;
        request.reset();
        k = 1000000;
    }
    int Iterate()
    {
        int delta = StepOf(motion);
        if (request) {
            const Transition t = AfterRequest(motion, *request);
            motion = t.reached;
            request.reset();
            delta = t.delta;
        }
        // The double modulo keeps a backward step in range. Frame 0 with delta -2 gives (-2 %
        // FrameCount + FrameCount) % FrameCount = FrameCount - 2.
        frame = ((frame + delta) % FrameCount + FrameCount) % FrameCount;
        return frame;
    }
};

// RunStorm does not catch ModelMismatch, so it passes out to RunStorm's caller.
void Expect(bool condition, const std::string& what)
{
    if (!condition) {
        throw ModelMismatch(what);
    }
}

// A runtime that delivers input from the source in every pump call and checks each put against
// the model.
class StormRuntime final : public FormRuntime {
public:
    explicit StormRuntime(EventSource& source) : source_(source) {}

    // Must come before Form_Activate, since PutPicture and PumpEvents use window_ without checking
    // it.
    void Attach(KovWindow& window) { window_ = &window; }

    PictureRef HolderPicture(std::string_view holderName) override
    {
        // The slot is the number after the holder name's first five characters, minus 1, so a 3
        // there gives slot 2; std::stoi throws if it reads no number.
        return std::make_shared<TestPicture>(std::stoi(std::string(holderName.substr(5))) - 1);
    }

    void PutPicture(const PictureRef& picture) override
    {
        // The reference dynamic_cast throws std::bad_cast for a picture that is not a TestPicture.
        const int shown = dynamic_cast<const TestPicture&>(*picture).slot;
        const MotionState& s = window_->Motion();
        // During loading, each put must show frame 0 and leaves the model unmoved.
        if (loadingPumps_ < FrameCount - 1) {
            Expect(shown == 0, "frame 0 first");
            return;
        }
        if (!loopStarted_) {
            model_.StartLoop();
            loopStarted_ = true;
        }
        ++result.iterations;
        // After loading, each put is one loop iteration, checked against the model's frame.
        const int expected = model_.Iterate();
        const std::string at = " at iteration " + std::to_string(result.iterations);
        Expect(shown == expected,
               "showed frame " + std::to_string(shown) + " instead of " + std::to_string(expected) + at);
        Expect(s.l >= 0 && s.l < FrameCount, "l out of range" + at);
        Expect(!(s.m == 1 && s.mm == 1), "both run flags set" + at);
        Expect(s.n == 0 || s.n == 1, "n = " + std::to_string(s.n) + " after the requests" + at);
    }

    void PumpEvents() override
    {
        if (loadingPumps_ < FrameCount - 1) {
            ++loadingPumps_;
        } else {
            // The busy wait just before this call ran with the model's pace.
            Expect(passes.runs.back() == PassesFor(model_.k), "busy wait of the wrong length");
        }
        if (source_.Exhausted()) {
            // Out of events: key code 27 or a double-click is chosen, and either must reach
            // EndProgram, whose throw never returns here.
            if (source_.Pick(2) == 0) {
                window_->Picture1_KeyPress(std::int16_t{27});
            } else {
                window_->Picture1_DblClick();
            }
            throw ModelMismatch("the program did not end");
        }
        // From zero to four events each pump, stopping early once the source runs out.
        const int count = source_.Pick(5);
        for (int i = 0; i < count && !source_.Exhausted(); ++i) {
            Deliver();
        }
    }

    void Quit() override { quitCalled_ = true; }
    [[noreturn]] void EndProgram() override
    {
        Expect(quitCalled_, "ended without the quit call");
        // Thrown so that none of the window's code after EndProgram runs; RunStorm catches it.
        throw ProgramEnded{};
    }

    // KovWindow is given these in RunStorm, and they record each busy wait that PumpEvents checks.
    CountingPasses passes;
    StormResult result;

private:
    float Position()
    {
        // One draw in 100 000 overflows. Of the rest, kind % 100 makes one in a hundred each
        // negative, far outside or zero, and the others land over the picture.
        const int kind = source_.Pick(100'000);
        if (kind == 0) {
            return std::numeric_limits<float>::max() / 4; // the product overflows: ends the run
        }
        switch (kind % 100) {
        case 0: return -source_.Real(0, 5000); // off the surface
        case 1: return source_.Real(30, 1e6f); // far outside
        case 2: return 0.0f;
        default: return source_.Real(0, 15); // over the picture
        }
    }

    void Deliver()
    {
        ++result.events;
        // The first seven keys are the ones Key maps; the rest must change nothing.
        static constexpr char keys[] = {'-', '+', ',', '/', '*', ' ', '.', 'a', 'Z', '0', '=', '\r', '\b', '\t'};
        // One draw in ten is a click, four are moves and five are key presses.
        const int kind = source_.Pick(10);
        if (kind == 0) {
            window_->Picture1_Click();
            model_.Click();
        } else if (kind <= 4) {
            const float x = Position();
            const float y = Position();
            // Read before the call, so a raised error can be shown to have left the pace
            // untouched.
            const float kBefore = window_->Motion().k;
            // The model goes first here, so a floating-point error is known to be due before the
            // window runs.
            if (!model_.Move(x, y)) {
                try {
                    window_->Picture1_MouseMove(0, 0, x, y);
                } catch (const RuntimeError&) {
                    Expect(window_->Motion().k == kBefore, "the pace changed on a floating-point error");
                    result.floatingPointError = true;
                    throw ProgramEnded{}; // the error ends the run, as the runtime would
                }
                throw ModelMismatch("no floating-point error for " + std::to_string(x) + " * " + std::to_string(y));
            }
            window_->Picture1_MouseMove(0, 0, x, y);
        } else {
            const char key = keys[static_cast<std::size_t>(source_.Pick(static_cast<int>(std::size(keys))))];
            window_->Picture1_KeyPress(static_cast<std::int16_t>(key));
            model_.Key(key);
        }
        Expect(window_->Motion().k == model_.k, "pace differs from the model");
    }

    EventSource& source_;
    KovWindow* window_ = nullptr;
    ShadowModel model_;
    int loadingPumps_ = 0;
    bool loopStarted_ = false;
    bool quitCalled_ = false;
};

} // namespace

// Each draw spends one of the events left. bound must be positive, and the result lies in [0,
// bound - 1].
int RandomEvents::Pick(int bound)
{
    --left_;
    return std::uniform_int_distribution<int>(0, bound - 1)(random_);
}

// Uniform in [lo, hi), and spending one event.
float RandomEvents::Real(float lo, float hi)
{
    --left_;
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

int ByteEvents::Pick(int bound)
{
    std::uint32_t value = Next();
    // Bounds over 256, such as Pick(100'000), take three values from Next instead of one, the
    // first in the top bits.
    if (bound > 256) {
        value = value << 16 | static_cast<std::uint32_t>(Next()) << 8 | Next();
    }
    return static_cast<int>(value % static_cast<std::uint32_t>(bound));
}

float ByteEvents::Real(float lo, float hi)
{
    // Two values from Next, the first shifted up eight bits, are divided by 65535 to give the
    // fraction of the way from lo to hi.
    const auto fraction = static_cast<float>(static_cast<std::uint32_t>(Next()) << 8 | Next()) / 65535.0f;
    return lo + (hi - lo) * fraction;
}

StormResult RunStorm(EventSource& source)
{
    StormRuntime runtime(source);
    // The window takes runtime.passes, so its busy waits land where PumpEvents checks them.
    KovWindow window(runtime, runtime.passes);
    runtime.Attach(window);
    try {
        // ProgramEnded is the normal end of a run; anything else thrown passes out of RunStorm.
        window.Form_Activate();
    } catch (const ProgramEnded&) {
    }
    return runtime.result;
}

} // namespace kov::test
