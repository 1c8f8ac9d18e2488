// libFuzzer target: the fuzzer's bytes choose a storm of keys, clicks and pointer moves against
// the window's logic, which must match the model of the transition tables at every frame.

#include "EventStorm.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kov::test::ByteEvents source({data, size});
    try {
        kov::test::RunStorm(source);
    } catch (const kov::test::ModelMismatch& mismatch) {
        std::fprintf(stderr, "model mismatch: %s\n", mismatch.what());
        std::abort();
    }
    return 0;
}
