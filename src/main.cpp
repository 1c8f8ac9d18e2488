// KOV: plays the 18 pictures of an assembly taken apart as an endless flip-book.

#include "KovWindow.h"
#include "SdlRuntime.h"

int main()
{
    kov::MicrosecondPasses passes;
    return kov::RunForm(kov::KovLayout, [&passes](kov::FormRuntime& runtime) {
        return std::make_unique<kov::KovWindow>(runtime, passes);
    });
}
