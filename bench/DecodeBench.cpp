// Decoding all 18 embedded frames, warm: on this thread with one decoder, and the way the
// program does it at start-up, with FrameDecoding's two workers.

#include "Registrations.h"

#include "EmbeddedFrames.h"
#include "FrameDecoding.h"
#include "JpegDecoder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace kov::bench {

namespace {

// The byte order the program decodes into before its window exists.
constexpr PixelLayout ScreenLayout = PixelLayout::BGRX;

// Both cases keep all 18 pictures until the end of the iteration, as the program does.
void DecodeOneThread(benchmark::State& state)
{
    for (auto _ : state) {
        JpegDecoder decoder;
        std::vector<DecodedImage> images;
        for (int file = 1; file <= EmbeddedFrameCount; ++file) {
            images.push_back(decoder.Decode(EmbeddedFrame(file), ScreenLayout));
        }
        benchmark::DoNotOptimize(images.data());
    }
}

void DecodeTwoWorkers(benchmark::State& state)
{
    for (auto _ : state) {
        FrameDecoding decoding(ScreenLayout);
        std::vector<DecodedImage> images = decoding.Take();
        benchmark::DoNotOptimize(images.data());
    }
}

} // namespace

void RegisterDecodeBenchmarks()
{
    for (auto* decode : {benchmark::RegisterBenchmark("Decode18/OneThread", DecodeOneThread),
                         benchmark::RegisterBenchmark("Decode18/FrameDecoding2Workers", DecodeTwoWorkers)}) {
        decode->MinWarmUpTime(0.2)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
}

} // namespace kov::bench
