/*
 * Starts child programs and inspects them from the test. Process spawns a program with
 * posix_spawnp and an environment built from the test's own. Its stdin is /dev/null, and its
 * stdout (and optionally stderr) goes either to a pipe handed back to the caller or to /dev/null.
 * Process keeps the exit status once waitpid has reaped the child. OutputLines splits that pipe
 * into lines under deadlines, and OutputOf collects a short command's whole output. The rest are
 * helpers for temporary folders, PATH traps, /proc lookups and PATH searches.
 */
#include "Process.h"

#include "NativeWindow.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kov::test {

namespace {

// The test's environment with the changes made, and without any display variable that the
// changes do not set: a display in the developer's own session never takes a test's program.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        merged.emplace_back(*entry);
    }
    // Display variables are dropped before the changes are applied, so a change can still set one
    // of them again.
    for (const char* variable : DisplayVariables()) {
        const std::string name = std::string(variable) + "=";
        std::erase_if(merged, [&](const std::string& entry) { return entry.starts_with(name); });
    }
    for (const std::string& change : changes) {
        // The name keeps its '=': "DISPLAY=:5" replaces any DISPLAY entry, while
        // "SDL_VIDEODRIVER=" only removes the variable, because nothing follows the name.
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(merged, [&](const std::string& entry) { return entry.starts_with(name); });
        if (change.size() > name.size()) {
            merged.push_back(change);
        }
    }
    return merged;
}

// The pointers point into the strings' own buffers, so the strings must outlive the spawn and stay
// unchanged. The trailing null ends the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int* stdoutPipe,
                 bool withStderr)
{
    // These are copies because Pointers needs mutable strings that live until posix_spawnp
    // returns.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = MergedEnvironment(environment);
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> envPointers = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With stdin on /dev/null, the child can never read the test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    int pipeFds[2] = {-1, -1};
    if (stdoutPipe != nullptr) {
        // With O_CLOEXEC, only the dup2 copies reach the child; the copies made by dup2 do not
        // carry the flag.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        if (withStderr) {
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        }
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // A nonzero rc is the error number itself; errno is not set.
    const int rc = posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutPipe != nullptr) {
        // The parent's write end must close, or reads would never see end of file after the child
        // exits.
        close(pipeFds[1]);
        *stdoutPipe = pipeFds[0];
    }
    if (rc != 0) {
        if (stdoutPipe != nullptr) {
            close(pipeFds[0]);
        }
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    }
}

Process::~Process()
{
    // Killing and then reaping leaves neither a stray program nor a zombie behind the test.
    if (Running()) {
        Signal(SIGKILL);
        WaitFor(5s);
    }
}

bool Process::Running()
{
    if (status_) {
        return false;
    }
    int status = 0;
    // Once the child is reaped its pid cannot be waited on again, which is why status_ short-cuts
    // any later call.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A normal exit stores its code, and a signal death stores the negative signal number:
        // SIGKILL gives -9.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> Process::WaitFor(std::chrono::milliseconds timeout)
{
    // status_ is still empty if the child outlives the timeout.
    WaitUntil([this] { return !Running(); }, timeout, 10ms);
    return status_;
}

void Process::Signal(int signal) const
{
    kill(pid_, signal);
}

void Process::SignalGroup(int signal) const
{
    // A negative pid sends the signal to the process group whose id is pid_.
    kill(-pid_, signal);
}

OutputLines::~OutputLines()
{
    close(fd_);
}

std::vector<std::string> OutputLines::Until(const std::string& last, std::chrono::milliseconds timeout)
{
    // One deadline for all the lines: a program that keeps talking without ever saying `last`
    // does not keep the test waiting.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The time left is clamped at zero, so Next still returns lines already buffered after the
    // deadline and then stops at once.
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    std::vector<std::string> seen;
    while (auto line = Next(left())) {
        seen.push_back(*line);
        // The line equal to `last` is included in the result.
        if (*line == last) {
            break;
        }
    }
    return seen;
}

std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& word)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.starts_with(word)) {
            kept.push_back(line);
        }
    }
    return kept;
}

std::vector<std::string> Clicks(const std::vector<std::string>& lines)
{
    std::vector<std::string> clicks;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(clicks),
                 [](const std::string& line) { return line.ends_with("click"); });
    return clicks;
}

std::optional<std::string> OutputLines::Next(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Lines that arrived in one read come out one per call, before the pipe is polled again.
        const auto newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        pollfd readable{fd_, POLLIN, 0};
        // A poll timeout or error ends the wait. Text after the last newline stays buffered and is
        // not returned.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        // n == 0 is end of file: the writer has closed the pipe.
        if (n <= 0) {
            return std::nullopt;
        }
        buffered_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> OutputOf(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                    std::chrono::milliseconds timeout)
{
    int out = -1;
    Process process(argv, environment, &out);
    std::string output;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        pollfd readable{out, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out);
    // A status only exists if the child ended within a second of the reading stopping. Otherwise
    // the Process destructor kills it.
    const std::optional<int> status = process.WaitFor(1s);
    // Output is thrown away unless the program ended with status 0.
    if (!status || *status != 0) {
        return std::nullopt;
    }
    return output;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
    : path_((std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string())
{
    // mkdtemp overwrites the XXXXXX in place, which is why it gets the string's own buffer.
    if (mkdtemp(path_.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder " + path_);
    }
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
}

ProgramTrap::ProgramTrap(const std::string& name) : folder_("kov-trap")
{
    const std::filesystem::path program = std::filesystem::path(folder_.Path()) / name;
    // The script makes an empty file "ran" in its own folder and exits 1. Ran checks for that
    // file.
    std::ofstream(program) << "#!/bin/sh\n: > \"$(dirname \"$0\")/ran\"\nexit 1\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

std::string ProgramTrap::PathEntry() const
{
    const char* path = std::getenv("PATH");
    // The trap folder comes first so that its program shadows any real one with the same name. The
    // fallback covers an unset PATH.
    return "PATH=" + folder_.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

bool ProgramTrap::Ran() const
{
    return std::filesystem::exists(std::filesystem::path(folder_.Path()) / "ran");
}

bool HasDescriptorTo(pid_t pid, const std::string& start)
{
    std::error_code unreadable;
    // If the process is gone or its folder cannot be read, the loop sees no entries and the
    // function returns false.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", unreadable)) {
        std::error_code gone;
        // A link that cannot be read yields an empty path, which matches no non-empty start.
        if (std::filesystem::read_symlink(fd.path(), gone).string().starts_with(start)) {
            return true;
        }
    }
    return false;
}

bool WatchesSignals(pid_t pid)
{
    return HasDescriptorTo(pid, "anon_inode:[signalfd]");
}

int MappingsNamed(const std::string& name, pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) {
        // Every line mentioning the name counts, so a library mapped in several segments counts
        // once per segment.
        count += line.find(name) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::optional<std::filesystem::path> OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool MayDoWithoutWhatIsMissing()
{
    const char* installed = std::getenv("KOV_TEST_EVERYTHING_INSTALLED");
    // Anything but exactly "1", including an unset variable, lets tests go without a missing tool.
    return installed == nullptr || std::string_view(installed) != "1";
}

} // namespace kov::test
