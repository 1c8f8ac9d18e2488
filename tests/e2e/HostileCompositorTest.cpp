// The misbehaving compositor of the fault tests (HostileCompositor.cpp) kept honest: in its
// normal mode it is a compositor the program shows its window on and leaves cleanly, so that what
// the program does in the other modes is down to the fault each one brings.

#include "Process.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kov::test {
namespace {

// The compositor in one of its modes, its socket in a runtime folder of its own.
class HostileCompositor {
public:
    explicit HostileCompositor(const std::string& mode)
    {
        std::string dir = (std::filesystem::temp_directory_path() / "kov-hostile-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) {
            throw std::runtime_error("cannot make a runtime directory");
        }
        dir_ = dir;
        int out = -1;
        process_ = std::make_unique<Process>(
            std::vector<std::string>{HOSTILE_COMPOSITOR_BINARY, Socket, mode},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + dir_, "WAYLAND_DISPLAY=", "DISPLAY="}, &out);
        output_ = std::make_unique<OutputLines>(out);
        if (output_->Next(20s) != "ready") {
            throw std::runtime_error("the compositor did not start");
        }
    }
    ~HostileCompositor()
    {
        process_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    HostileCompositor(const HostileCompositor&) = delete;
    HostileCompositor& operator=(const HostileCompositor&) = delete;

    std::vector<std::string> Environment() const
    {
        return {"XDG_RUNTIME_DIR=" + dir_, std::string("WAYLAND_DISPLAY=") + Socket,
                "DISPLAY=", WaylandLeakCheckOptions()};
    }
    // The compositor's next line of output ("committed" at the first buffer committed to a
    // window), or nullopt if none came within the timeout.
    std::optional<std::string> NextLine(std::chrono::milliseconds timeout) { return output_->Next(timeout); }
    // Ends the compositor with SIGTERM: its status, or nullopt if it did not end.
    std::optional<int> Terminate()
    {
        process_->Signal(SIGTERM);
        return process_->WaitFor(10s);
    }

private:
    static constexpr const char* Socket = "kov-hostile";

    std::string dir_;
    std::unique_ptr<Process> process_;
    std::unique_ptr<OutputLines> output_;
};

// Whether the process blocks or catches the signal (its SigBlk and SigCgt lines in
// /proc/PID/status): before then, the signal ends it by its default action.
bool TakesChargeOf(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::uint64_t bit = std::uint64_t{1} << (signal - 1);
    for (std::string line; std::getline(status, line);) {
        if ((line.starts_with("SigBlk:") || line.starts_with("SigCgt:")) &&
            (std::strtoull(line.c_str() + 7, nullptr, 16) & bit) != 0) {
            return true;
        }
    }
    return false;
}

TEST(HostileCompositor, InNormalModeTheProgramShowsItsWindowAndEndsCleanlyOnTerminate)
{
    HostileCompositor compositor("normal");
    int out = -1;
    Process kov({KOV_BINARY}, compositor.Environment(), &out, true);
    OutputLines said(out);

    ASSERT_EQ(compositor.NextLine(30s), std::optional<std::string>("committed")) << "no buffer was committed";
    // The program commits its first picture just before it takes charge of the signal.
    ASSERT_TRUE(WaitUntil([&] { return TakesChargeOf(kov.Pid(), SIGTERM); }, 20s)) << "SIGTERM is left to its default";
    kov.Signal(SIGTERM);
    const std::optional<int> status = kov.WaitFor(15s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
    std::vector<std::string> lines;
    while (const auto line = said.Next(5s)) {
        lines.push_back(*line);
    }
    EXPECT_EQ(lines, std::vector<std::string>{});
    // The compositor outlives its client and ends cleanly (a crash when the client left would
    // show as its status).
    EXPECT_EQ(compositor.Terminate(), std::optional<int>(0));
}

} // namespace
} // namespace kov::test
