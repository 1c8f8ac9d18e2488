/*
 * Reports whether SIGTERM or SIGINT is pending for the thread without consuming it, and false if
 * sigpending fails.
 */
#include "TerminationPending.h"

#include <csignal>

namespace kov {

bool TerminationPending()
{
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) {
        return false;
    }
    return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1;
}

} // namespace kov
