#pragma once
// The real kov on a private X display with a window manager, found and watched on screen.

#include "FrameMatcher.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
        kov = x.Start({KOV_BINARY});
        const auto found = x.FindWindow(kov->Pid(), 20s);
        ASSERT_TRUE(found) << "the window did not appear";
        window = *found;
    }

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

    bool Type(const std::string& key) const { return x.Run({"xdotool", "key", "--window", window, key}).has_value(); }

    XSession x;
    std::unique_ptr<Process> kov;
    std::string window;
    static inline FrameMatcher* matcher_ = nullptr;
};

} // namespace kov::test
