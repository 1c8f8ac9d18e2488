// Decoding all 18 embedded frames, warm: on this thread with one decoder, and the way the
// program does it at start-up, with FramePictures' two workers (into memory, as the window in
// memory keeps its pictures; without the delay before the pictures after the first).

#include "Registrations.h"

#include "EmbeddedFrames.h"
#include "MemoryWindow.h"
#include "FramePictures.h"
#include "JpegDecoder.h"
#include "Layout.h"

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
        for (int file = 1; file <= FrameCount; ++file) {
            images.push_back(decoder.Decode(EmbeddedFrame(file), ScreenLayout));
        }
        benchmark::DoNotOptimize(images.data());
    }
}

void DecodeTwoWorkers(benchmark::State& state)
{
    MemoryWindow window(KovLayout);
    for (auto _ : state) {
        const FramePictures pictures(window, KovLayout, std::chrono::milliseconds{0});
        std::vector<PictureRef> images;
        for (const HolderLayout& holder : KovLayout.holders) {
            images.push_back(pictures.Holder(holder.name));
        }
        benchmark::DoNotOptimize(images.data());
    }
}

} // namespace

void RegisterDecodeBenchmarks()
{
    for (auto* decode : {benchmark::RegisterBenchmark("Decode18/OneThread", DecodeOneThread),
                         benchmark::RegisterBenchmark("Decode18/FramePictures2Workers", DecodeTwoWorkers)}) {
        decode->MinWarmUpTime(0.2)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
}

} // namespace kov::bench
