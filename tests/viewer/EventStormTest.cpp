// Long random storms of input against the window's logic, checked iteration by iteration
// against a shadow model written from the transition tables: the state of motion (start-up
// run, forward run, reverse run, hold) plus at most one pending request.

#include "KovWindow.h"
#include "ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace kov::test {
namespace {

enum class Motion { StartUp, Forward, Reverse, Hold };

struct Transition {
    int delta;
    Motion reached;
};

// The first iteration after a request, from each state of motion.
Transition AfterRequest(Motion from, int request)
{
    const bool keyRun = from == Motion::Forward || from == Motion::Reverse;
    switch (request) {
    case -1: return {-2, Motion::Reverse};
    case 3: return {2, Motion::Forward};
    case -2: return {keyRun ? 0 : -1, Motion::Hold};
    case 2: return {keyRun ? 0 : 1, Motion::Hold};
    default: ADD_FAILURE() << "no request " << request; return {0, from};
    }
}

int StepOf(Motion motion)
{
    switch (motion) {
    case Motion::StartUp:
    case Motion::Forward: return 1;
    case Motion::Reverse: return -1;
    case Motion::Hold: return 0;
    }
    return 0;
}

// What the window should do, from the tables alone.
struct ShadowModel {
    Motion motion = Motion::Hold; // all zero before the loop starts
    std::optional<int> request;
    bool mouseMode = false;
    Motion savedMotion = Motion::Hold;
    std::optional<int> savedRequest;
    float yyy = 0;
    float k = 0;
    int frame = 0;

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
            const double exact = static_cast<double>(x) * 120.0 * static_cast<double>(y);
            const float pace = x * 120.0f * y;
            if (!std::isfinite(pace) || std::isnan(exact)) {
                return false;
            }
            k = pace;
            return true;
        }
        k = 10000;
        request = y >= yyy ? 2 : -2;
        yyy = y;
        return true;
    }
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
        frame = ((frame + delta) % 18 + 18) % 18;
        return frame;
    }
};

// A runtime that delivers random input in every pump call and checks each put against the model.
class StormRuntime final : public FormRuntime {
public:
    StormRuntime(std::uint32_t seed, int events) : random_(seed), eventsLeft_(events) {}

    void Attach(KovWindow& window) { window_ = &window; }

    PictureRef HolderPicture(std::string_view holderName) override
    {
        return std::make_shared<TestPicture>(std::stoi(std::string(holderName.substr(5))) - 1);
    }

    void PutPicture(const PictureRef& picture) override
    {
        const int shown = dynamic_cast<const TestPicture&>(*picture).slot;
        const MotionState& s = window_->Motion();
        if (loadingPumps_ < 17) {
            ASSERT_EQ(shown, 0);
            return;
        }
        if (!loopStarted_) {
            model_.StartLoop();
            loopStarted_ = true;
        }
        ++iterations;
        const int expected = model_.Iterate();
        ASSERT_EQ(shown, expected) << "iteration " << iterations;
        ASSERT_TRUE(s.l >= 0 && s.l < FrameCount);
        ASSERT_FALSE(s.m == 1 && s.mm == 1);
        ASSERT_TRUE(s.n == 0 || s.n == 1) << "n = " << s.n;
    }

    void PumpEvents() override
    {
        if (::testing::Test::HasFailure()) {
            throw ProgramEnded{}; // stop at the first difference
        }
        if (loadingPumps_ < 17) {
            ++loadingPumps_;
        } else {
            // The busy wait just before this call ran with the model's pace.
            ASSERT_EQ(passes.runs.back(), PassCount(model_.k));
        }
        if (eventsLeft_ <= 0) {
            std::bernoulli_distribution escape(0.5);
            if (escape(random_)) {
                window_->Picture1_KeyPress(std::int16_t{27});
            } else {
                window_->Picture1_DblClick();
            }
            ADD_FAILURE() << "the program did not end";
            return;
        }
        const int count = std::uniform_int_distribution<int>(0, 4)(random_);
        for (int i = 0; i < count; ++i) {
            Deliver();
        }
    }

    void Quit() override { quitCalled = true; }
    [[noreturn]] void EndProgram() override
    {
        EXPECT_TRUE(quitCalled);
        throw ProgramEnded{};
    }

    CountingPasses passes;
    long iterations = 0;
    long delivered = 0;
    bool quitCalled = false;
    bool raisedFloatingPointError = false;

private:
    float Position()
    {
        const int kind = std::uniform_int_distribution<int>(0, 99'999)(random_);
        if (kind == 0) {
            return std::numeric_limits<float>::max() / 4; // the product overflows: ends the run
        }
        switch (kind % 100) {
        case 0: return -std::uniform_real_distribution<float>(0, 5000)(random_); // off the surface
        case 1: return std::uniform_real_distribution<float>(30, 1e6f)(random_); // far outside
        case 2: return 0.0f;
        default: return std::uniform_real_distribution<float>(0, 15)(random_); // over the picture
        }
    }

    void Deliver()
    {
        --eventsLeft_;
        ++delivered;
        static constexpr char keys[] = {'-', '+', ',', '/', '*', ' ', '.', 'a', 'Z', '0', '=', '\r', '\b', '\t'};
        switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
        case 0: {
            window_->Picture1_Click();
            model_.Click();
            break;
        }
        case 1:
        case 2:
        case 3:
        case 4: {
            const float x = Position();
            const float y = Position();
            const float kBefore = window_->Motion().k;
            if (model_.Move(x, y)) {
                window_->Picture1_MouseMove(0, 0, x, y);
            } else {
                raisedFloatingPointError = true;
                EXPECT_THROW(window_->Picture1_MouseMove(0, 0, x, y), RuntimeError) << x << " * " << y;
                EXPECT_EQ(window_->Motion().k, kBefore);
                throw ProgramEnded{}; // the error ends the run, as the runtime would
            }
            break;
        }
        default: {
            const char key = keys[std::uniform_int_distribution<std::size_t>(0, std::size(keys) - 1)(random_)];
            window_->Picture1_KeyPress(static_cast<std::int16_t>(key));
            model_.Key(key);
            break;
        }
        }
        ASSERT_EQ(window_->Motion().k, model_.k);
    }

    std::mt19937 random_;
    int eventsLeft_;
    KovWindow* window_ = nullptr;
    ShadowModel model_;
    int loadingPumps_ = 0;
    bool loopStarted_ = false;
};

TEST(EventStorm, EveryFrameMatchesTheTransitionTablesThroughAMillionRandomEvents)
{
    long totalEvents = 0;
    long totalIterations = 0;
    int floatingPointErrors = 0;
    for (std::uint32_t seed = 1; totalEvents < 1'000'000; ++seed) {
        StormRuntime runtime(seed, 20'000);
        KovWindow window(runtime, runtime.passes);
        runtime.Attach(window);
        try {
            window.Form_Activate();
        } catch (const ProgramEnded&) {
        }
        ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << seed;
        totalEvents += runtime.delivered;
        totalIterations += runtime.iterations;
        floatingPointErrors += runtime.raisedFloatingPointError;
    }
    EXPECT_GE(totalIterations, 300'000);
    EXPECT_GT(floatingPointErrors, 0); // the overflow path was exercised too
}

} // namespace
} // namespace kov::test
