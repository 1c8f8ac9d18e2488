// One playback iteration at k = 0 on the real window: the frame is put on show and presented,
// the pace makes its single pass, and the pump finds nothing pending. Measured on both canvases:
// pictures as pixmaps in the X server (what kov uses on X11) and SDL's window surface (every
// other video driver). Needs an X display ($DISPLAY; bench/run starts an Xvfb when there is none).

#include "Registrations.h"

#include "BusyPasses.h"
#include "Layout.h"
#include "SdlRuntime.h"
#include "SdlWindow.h"
#include "StartupPictures.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace kov::bench {

namespace {

using namespace std::chrono_literals;

enum class CanvasKind { ServerPixmaps, WindowSurface };

// Gives the window the canvas asked for and returns the holders' pictures, made as at start-up.
HolderPictures UseCanvas(CanvasKind kind, SdlWindow& window)
{
    if (kind == CanvasKind::ServerPixmaps) {
        auto holders = UseServerPictures(KovLayout, window, ServerPictures().Take());
        if (!holders) {
            throw RuntimeError("the X server does not take the pictures as pixmaps");
        }
        return std::move(*holders);
    }
    FrameDecoding decoding = StartDecoding();
    return UseWindowSurface(KovLayout, window, decoding);
}

// Lets the window manager map and expose the window before the clock starts.
void Settle(SdlRuntime& runtime)
{
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        runtime.PumpEvents();
        SDL_Delay(5);
    }
}

void MeasureIterations(benchmark::State& state, CanvasKind kind)
{
    SdlVideo video;
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "dummy" || driver == "offscreen") {
        state.SkipWithError("SDL has no real display here (SDL_VIDEODRIVER is set to an invisible driver)");
        return;
    }
    SdlWindow window(KovLayout);
    SdlRuntime runtime(KovLayout, window, UseCanvas(kind, window));
    std::vector<PictureRef> frames;
    for (const HolderLayout& holder : KovLayout.holders) {
        frames.push_back(runtime.HolderPicture(holder.name));
    }
    window.Show();
    Settle(runtime);

    MicrosecondPasses passes;
    const std::uint64_t passesAtZero = PassCount(0.0f);
    std::size_t slot = 0;
    for (auto _ : state) {
        runtime.PutPicture(frames[slot]);
        passes.Run(passesAtZero);
        runtime.PumpEvents();
        slot = (slot + 1) % frames.size();
    }
    state.counters["iterations/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.SetLabel(driver);
}

void LoopIteration(benchmark::State& state, CanvasKind kind)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display: set DISPLAY, or use bench/run, which starts an Xvfb");
        return;
    }
    try {
        MeasureIterations(state, kind);
    } catch (const ProgramEnded&) {
        state.SkipWithError("the window was closed during the run");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

void RegisterLoopBenchmarks()
{
    const std::pair<const char*, CanvasKind> canvases[] = {
        {"LoopIteration/k:0/canvas:pixmaps", CanvasKind::ServerPixmaps},
        {"LoopIteration/k:0/canvas:surface", CanvasKind::WindowSurface},
    };
    for (const auto& [name, kind] : canvases) {
        benchmark::RegisterBenchmark(name, LoopIteration, kind)
            ->MinTime(2.0)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace kov::bench
