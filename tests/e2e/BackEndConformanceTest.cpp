// What every back end promises (PlatformWindow.h), checked the same way on each: the dummy in
// memory, X11 on a private Xvfb, Wayland on a private weston. The window is opened in this
// process, as the program opens it: through the table of back ends, by the display variable.

#include "MemoryWindow.h"
#include "EmbeddedFrames.h"
#include "JpegDecoder.h"
#include "Layout.h"
#include "NativeWindow.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kov::test {
namespace {

enum class BackEnd { Dummy, X11, Wayland };

std::string BackEndName(const ::testing::TestParamInfo<BackEnd>& info)
{
    switch (info.param) {
    case BackEnd::Dummy:
        return "Dummy";
    case BackEnd::X11:
        return "X11";
    case BackEnd::Wayland:
        return "Wayland";
    }
    return "Unknown";
}

// The process's environment changed for a while: each "NAME=value" entry set (an empty value
// unsets it), and all put back as they were at the end.
class EnvironmentChange {
public:
    explicit EnvironmentChange(const std::vector<std::string>& entries)
    {
        for (const std::string& entry : entries) {
            const auto equals = entry.find('=');
            const std::string name = entry.substr(0, equals);
            const std::string value = entry.substr(equals + 1);
            const char* before = std::getenv(name.c_str());
            saved_.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
            Set(name, value.empty() ? std::nullopt : std::optional<std::string>(value));
        }
    }
    ~EnvironmentChange()
    {
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
            Set(saved->first, saved->second);
        }
    }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    static void Set(const std::string& name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Input that goes nowhere: no one types or points during these tests, and what a display sends
// unasked (the pointer entering, say) is no part of the contract.
class NoInput final : public PlatformInput {
public:
    void KeyTyped(char32_t) override {}
    void LeftButtonDown(std::uint32_t, int, int) override {}
    void LeftButtonUp(int, int) override {}
    void PointerMoved(int, int, std::int16_t, std::int16_t) override {}
    void CloseRequested() override {}
};

class BackEndConformance : public ::testing::TestWithParam<BackEnd> {
protected:
    void SetUp() override
    {
        switch (GetParam()) {
        case BackEnd::Dummy:
            break;
        case BackEnd::X11:
            x_.emplace();
            environment_.emplace(x_->Environment());
            break;
        case BackEnd::Wayland:
            wayland_.emplace(Compositor::Weston, 1);
            environment_.emplace(wayland_->Environment());
            break;
        }
    }

    std::unique_ptr<PlatformWindow> Open() const
    {
        if (GetParam() == BackEnd::Dummy) {
            return std::make_unique<MemoryWindow>(KovLayout);
        }
        return OpenNativeWindow(KovLayout);
    }

    // The display of the back end, and the environment that names it to the table of back ends.
    std::optional<XSession> x_;
    std::optional<WaylandSession> wayland_;
    std::optional<EnvironmentChange> environment_;
};

INSTANTIATE_TEST_SUITE_P(EveryBackEnd, BackEndConformance,
                         ::testing::Values(BackEnd::Dummy, BackEnd::X11, BackEnd::Wayland), BackEndName);

TEST_P(BackEndConformance, MakesPicturesOnSeveralThreadsAtOnceAndRefusesADamagedOne)
{
    const auto window = Open();
    // The frames split between two workers, each with a decoder of its own, as the program has it.
    std::vector<PictureRef> made(FrameCount);
    const auto makeEvery = [&](int first) {
        JpegDecoder decoder;
        for (int file = first; file <= FrameCount; file += 2) {
            made[file - 1] = window->MakePicture(EmbeddedFrame(file), decoder);
        }
    };
    std::thread odd(makeEvery, 1);
    std::thread even(makeEvery, 2);
    odd.join();
    even.join();
    for (int file = 1; file <= FrameCount; ++file) {
        EXPECT_NE(made[file - 1], nullptr) << "picture " << file;
    }

    const std::string notAPicture = "a picture's name, not a picture";
    JpegDecoder decoder;
    EXPECT_THROW(window->MakePicture({reinterpret_cast<const unsigned char*>(notAPicture.data()), notAPicture.size()},
                                     decoder),
                 JpegError);
}

TEST_P(BackEndConformance, PutsOnlyItsOwnPicturesAndGoesOnShowingAfterAForeignOne)
{
    const auto window = Open();
    const auto other = Open();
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
    window->Pump(input);
    window->Hide();
}

} // namespace
} // namespace kov::test
