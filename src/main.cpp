// KOV: plays the 18 pictures of an assembly taken apart as an endless flip-book.

#include "CommandLine.h"
#include "FormHost.h"
#include "KovWindow.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (const auto status = kov::AnswerCommandLine({argv, static_cast<std::size_t>(argc)}, stdout, stderr)) {
        return *status;
    }
    kov::TerminationSignals signals;
    kov::MicrosecondPasses passes([&signals] { return signals.Arrived(); });
    return kov::RunForm(
        kov::KovLayout, [&passes](kov::FormRuntime& runtime) { return std::make_unique<kov::KovWindow>(runtime, passes); },
        signals);
}
