#include "TerminationSignals.h"

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kov {

namespace {

sigset_t Terminating()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

TerminationSignals::TerminationSignals()
{
    const sigset_t set = Terminating();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

TerminationSignals::~TerminationSignals()
{
    if (fd_ >= 0) {
        close(fd_);
    }
    const sigset_t set = Terminating();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationSignals::Arrived()
{
    signalfd_siginfo info{};
    while (fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        arrived_ = true;
    }
    return arrived_;
}

} // namespace kov
