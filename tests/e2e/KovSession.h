#pragma once
// The real kov on a private X display with a window manager, found and watched on screen.

#include "FrameMatcher.h"
#include "WindowLayout.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kov::test {

class KovSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() { matcher_ = new FrameMatcher(); }
    static void TearDownTestSuite()
    {
        delete matcher_;
        matcher_ = nullptr;
    }

    void SetUp() override
    {
        kov = x.Start(Command(), nullptr, false, Environment());
        const auto found = x.FindWindow(kov->Pid(), StartTimeout());
        ASSERT_TRUE(found) << "the window did not appear";
        window = *found;
        // Frame 0 stays on show while the other frames load; the loop's first frame is frame 1.
        // Input before that is overwritten by the loop's start (the pace, a request), so the
        // tests begin once the loop runs.
        ASSERT_GE(WaitForFrame([](int frame) { return frame != 0; }, StartTimeout()), 1)
            << "the frames did not finish loading";
    }

    // How the program is started (with these environment entries more), and how long its window
    // may take to appear.
    virtual std::vector<std::string> Command() const { return {KOV_BINARY}; }
    virtual std::vector<std::string> Environment() const { return {}; }
    virtual std::chrono::milliseconds StartTimeout() const { return 20s; }

    // The frame on show now, or -1 if the window shows none of them.
    int FrameOnShow() const
    {
        const auto shot = x.Capture(window);
        return shot ? matcher_->Identify(*shot) : -1;
    }

    // Waits until the window shows a frame for which the condition holds; returns it, or -1.
    template <typename Condition>
    int WaitForFrame(Condition condition, std::chrono::milliseconds timeout = 20s) const
    {
        int frame = -1;
        WaitUntil([&] { return (frame = FrameOnShow()) >= 0 && condition(frame); }, timeout, 20ms);
        return frame >= 0 && condition(frame) ? frame : -1;
    }

    // The distinct frames shown, in order, until `count` of them have been seen.
    std::vector<int> DistinctFrames(std::size_t count, std::chrono::milliseconds timeout = 30s) const
    {
        std::vector<int> seen;
        WaitUntil(
            [&] {
                const int frame = FrameOnShow();
                if (frame >= 0 && (seen.empty() || seen.back() != frame)) {
                    seen.push_back(frame);
                }
                return seen.size() >= count;
            },
            timeout, 20ms);
        return seen;
    }

    // Types keys with real input (to the focused window, as a keyboard does).
    bool Type(const std::vector<std::string>& keys) const
    {
        std::vector<std::string> arguments{"key", "--delay", "30"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        return x.Xdotool(arguments);
    }
    // Moves the pointer to a client pixel of the window, with real input.
    bool PointAt(int clientX, int clientY) const
    {
        return x.Xdotool({"mousemove", "--window", window, std::to_string(clientX), std::to_string(clientY)});
    }
    // Moves the pointer over the window and waits until the program has read the move (the
    // frame changes after the pump that reads it), so that the pace it sets is in force.
    bool SetPace(int clientX, int clientY) const { return PointAt(clientX, clientY) && WaitForChange() >= 0; }
    bool ClickLeft(int times = 1) const
    {
        return x.Xdotool({"click", "--repeat", std::to_string(times), "--delay", "60", "1"});
    }

    // Waits for the frame on show to change and returns the new one (-1 if it did not change):
    // right after a change a whole delay lies ahead, so a key typed now is read in its pump.
    int WaitForChange(std::chrono::milliseconds timeout = 20s) const
    {
        const int before = WaitForFrame([](int) { return true; }, timeout);
        return WaitForFrame([before](int frame) { return frame != before; }, timeout);
    }

    // How many frames a second a forward run shows, measured over `span`. The window is read back
    // many times a second; between two looks at most FarthestLooks apart the run has moved on by
    // the difference of their frames, modulo 18 (fewer than 18 frames at the paces measured here).
    // Looks further apart than that, which a busy machine makes now and then, are left out with
    // the time between them. nullopt if less than half the span could be measured.
    std::optional<double> ForwardFramesPerSecond(std::chrono::milliseconds span) const
    {
        using Clock = std::chrono::steady_clock;
        constexpr auto FarthestLooks = std::chrono::milliseconds(40);
        // A look's time is the middle of the read-back.
        const auto look = [&]() -> std::pair<int, Clock::time_point> {
            const auto before = Clock::now();
            const auto shot = x.ReadBack(window);
            const auto after = Clock::now();
            return {shot ? matcher_->Identify(*shot) : -1, before + (after - before) / 2};
        };
        long frames = 0;
        Clock::duration measured{};
        auto previous = look();
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            const auto next = look();
            if (previous.first >= 0 && next.first >= 0 && next.second - previous.second <= FarthestLooks) {
                frames += (next.first - previous.first + FrameCount) % FrameCount;
                measured += next.second - previous.second;
            }
            previous = next;
        }
        if (measured < span / 2) {
            return std::nullopt;
        }
        return static_cast<double>(frames) / std::chrono::duration<double>(measured).count();
    }

    // True if the frame stays the same over a number of consecutive screenshots, taken over at
    // least HoldSpan: at the paces the tests set a run shows dozens of frames in that time. The
    // span keeps a display that is slow to show changes (wine on a loaded machine) from passing
    // for a hold: a few screenshots alone may come while it shows nothing new.
    bool Holds(int screenshots = 8) const
    {
        constexpr std::chrono::milliseconds HoldSpan{150};
        const auto end = std::chrono::steady_clock::now() + HoldSpan;
        const int first = FrameOnShow();
        for (int i = 1; i < screenshots || std::chrono::steady_clock::now() < end; ++i) {
            if (FrameOnShow() != first) {
                return false;
            }
        }
        return first >= 0;
    }

    XSession x;
    std::unique_ptr<Process> kov;
    std::string window;
    static inline FrameMatcher* matcher_ = nullptr;
};

} // namespace kov::test
