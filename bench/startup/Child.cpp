/*
 * Starts a program with posix_spawnp and tracks its end with waitpid. Reap stores the exit code,
 * or the negated signal number, in status_ once the process is collected, and Ended checks that
 * cache first, so a collected pid is not waited on again. Stop and the destructor send SIGKILL
 * only after Ended says the process still runs, then block in Reap(0) to collect it.
 */
#include "Child.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kov::bench {

using namespace std::chrono_literals;

Child::Child(const std::vector<std::string>& command)
{
    if (command.empty()) {
        throw std::invalid_argument("no command to start");
    }
    // argv points into these copies, so they must outlive posix_spawnp.
    std::vector<std::string> arguments = command; // posix_spawnp takes non-const strings
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // posix_spawnp needs the argument list ended by a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(rc));
    }
}

Child::~Child()
{
    if (!Ended()) {
        kill(pid_, SIGKILL);
        Reap(0);
    }
}

bool Child::Ended()
{
    return status_ || Reap(WNOHANG);
}

bool Child::Reap(int options)
{
    int status = 0;
    if (waitpid(pid_, &status, options) != pid_) {
        return false;
    }
    // For example, exit(3) gives 3 and death by SIGKILL (9) gives -9.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
}

std::optional<long> Child::PeakResidentBytes() const
{
    // If the process is gone the file does not open, the loop never runs and the result is
    // nullopt.
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kib = 0;
            status >> kib;
            // The line reads like "VmHWM: 2048 kB", so 2048 becomes 2097152 bytes.
            return kib * 1024;
        }
        status.ignore(4096, '\n');
    }
    return std::nullopt;
}

int Child::Stop(std::chrono::milliseconds grace)
{
    if (!Ended()) {
        kill(pid_, SIGTERM);
        // The process is polled every 5 ms; a 100 ms grace gives about 20 checks before SIGKILL.
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (!Ended() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
    }
    if (!Ended()) {
        kill(pid_, SIGKILL);
        Reap(0);
    }
    return *status_;
}

} // namespace kov::bench
