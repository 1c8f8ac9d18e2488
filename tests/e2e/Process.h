#pragma once
// Child processes for end-to-end tests: spawn, wait against a deadline, read output.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kov::test {

using namespace std::chrono_literals;

class Process {
public:
    // Starts the program (looked up on PATH) with the given arguments and extra environment
    // entries ("NAME=value"; "NAME=" removes NAME). Standard output goes to /dev/null unless
    // captured into *stdoutPipe; standard error goes there too if withStderr.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
            int* stdoutPipe = nullptr, bool withStderr = false);
    ~Process(); // kills the process if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit status once the process has ended within the timeout; -(signal) if killed.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    bool Running();
    void Signal(int signal) const;
    // Signals every process of the group this one leads (a program started through setsid), the
    // children it left behind too, even once it has ended itself.
    void SignalGroup(int signal) const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end and returns what it wrote to standard output, or nullopt if it failed
// or did not end within the timeout.
std::optional<std::string> OutputOf(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                    std::chrono::milliseconds timeout = 10s);

// Reads a child's output line by line, waiting for each line against a deadline.
class OutputLines {
public:
    explicit OutputLines(int fd) : fd_(fd) {}
    ~OutputLines();
    OutputLines(const OutputLines&) = delete;
    OutputLines& operator=(const OutputLines&) = delete;

    // The next line, or nullopt if none came within the timeout or the output ended.
    std::optional<std::string> Next(std::chrono::milliseconds timeout);
    // Every line up to and including the first one equal to `last`; fewer if the output ends or
    // `last` has not come within the timeout.
    std::vector<std::string> Until(const std::string& last, std::chrono::milliseconds timeout = 20s);

private:
    int fd_;
    std::string buffered_;
};

// A folder of the test's own under the system's temporary folder (private to its owner, as
// mkdtemp makes it), removed with all it holds when it goes. Throws if it cannot be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A stand-in for a helper program that a program under test must not start: an executable of
// that name, alone in a temporary folder that goes first on PATH, which leaves a mark when it
// runs and then fails.
class ProgramTrap {
public:
    explicit ProgramTrap(const std::string& name);
    ProgramTrap(const ProgramTrap&) = delete;
    ProgramTrap& operator=(const ProgramTrap&) = delete;

    // The environment entry that puts the stand-in first on PATH.
    std::string PathEntry() const;
    bool Ran() const;

private:
    TemporaryFolder folder_;
};

// Whether one of the process's descriptors leads to something whose name starts so
// ("socket:", "/dev/null").
bool HasDescriptorTo(pid_t pid, const std::string& start);

// Whether the program reads termination signals itself (it has its signal descriptor): its
// window is on the screen, and SIGTERM now ends it as a close request does, with status 0.
// Before then the signal ends it by its default action.
bool WatchesSignals(pid_t pid);

// How many of the process's memory mappings have the name in their line of /proc/PID/maps (a
// library's file name, "memfd:NAME" for a memory file).
int MappingsNamed(const std::string& name, pid_t pid);

// Only the lines that start with the given word.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& word);
// Only the clicks and double-clicks among an input echo's lines.
std::vector<std::string> Clicks(const std::vector<std::string>& lines);

// Where the program is on PATH, if it is there.
std::optional<std::filesystem::path> OnPath(const std::string& program);

// Whether a test may skip for want of something the machine lacks (a compositor, the test user,
// a cursor theme): only where a developer runs the tests by hand. The test command installs all
// of it and sets KOV_TEST_EVERYTHING_INSTALLED=1; there a test that cannot run fails.
bool MayDoWithoutWhatIsMissing();

// Polls the condition until it holds or the deadline passes.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout, std::chrono::milliseconds interval = 50ms)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        struct timespec pause {
            0, static_cast<long>(std::chrono::nanoseconds(interval).count())
        };
        nanosleep(&pause, nullptr);
    }
}

} // namespace kov::test
