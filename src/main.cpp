// KOV: plays the 18 pictures of an assembly taken apart as an endless flip-book.

#include "CommandLine.h"
#include "FormHost.h"
#include "KovWindow.h"
#include "ProcessSetup.h"
#include "WaitCheck.h"

#include <cstdio>

int main(int argc, char** argv)
{
    kov::LoadSystemLibrariesOnly();
    kov::PrepareStandardStreams();
    if (const auto status = kov::AnswerCommandLine({argv, static_cast<std::size_t>(argc)}, stdout, stderr)) {
        return *status;
    }
    kov::TerminationSignals signals;
    // The busy wait reads the display's input ahead and stops for a termination signal.
    kov::WaitCheck check(&signals);
    kov::MicrosecondPasses passes([&check] { return check.EndRequested(); });
    return kov::RunForm(
        kov::KovLayout,
        [&passes](kov::FormRuntime& runtime) { return std::make_unique<kov::KovWindow>(runtime, passes); }, check);
}
