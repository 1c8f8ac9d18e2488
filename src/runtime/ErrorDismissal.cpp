#include "ErrorDismissal.h"

#include <chrono>

namespace kov {

void ShowErrorUntilDismissed(PlatformWindow& window, const std::string& message)
{
    window.ShowError(message);
    ErrorDismissal dismissal;
    // Each wait is bounded; the user may take as long as they like.
    constexpr std::chrono::seconds EachWait{1};
    while (!dismissal.Dismissed() && window.AwaitInput(EachWait)) {
        window.Pump(dismissal);
    }
}

} // namespace kov
