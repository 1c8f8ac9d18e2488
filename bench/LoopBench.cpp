// One playback iteration at k = 0 on the real window: the frame is put on show, the pace makes
// its single pass, and the pump finds nothing pending. On the session's display: X11 with the
// pictures as pixmaps in the server ($DISPLAY; bench/run starts an Xvfb when there is none), or
// Wayland where WAYLAND_DISPLAY is set.

#include "Registrations.h"

#include "BusyPasses.h"
#include "FormHost.h"
#include "FramePictures.h"
#include "Layout.h"
#include "NativeWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <thread>
#include <vector>

namespace kov::bench {

namespace {

using namespace std::chrono_literals;

// A form that does nothing with the input it gets.
class IdleForm final : public FormEvents {
public:
    void Form_Activate() override {}
    void Picture1_Click() override {}
    void Picture1_DblClick() override {}
    void Picture1_KeyPress(const std::int16_t&) override {}
    void Picture1_MouseMove(const std::int16_t&, const std::int16_t&, const float&, const float&) override {}
    const MotionState& Motion() const override { return motion_; }

private:
    MotionState motion_;
};

// Lets the window manager map and expose the window before the clock starts.
void Settle(FormHost& host)
{
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) {
        host.PumpEvents();
        std::this_thread::sleep_for(5ms);
    }
}

void MeasureIterations(benchmark::State& state)
{
    const std::unique_ptr<PlatformWindow> window = OpenNativeWindow(KovLayout);
    const FramePictures pictures(*window, KovLayout);
    std::vector<PictureRef> frames;
    for (const HolderLayout& holder : KovLayout.holders) {
        frames.push_back(pictures.Holder(holder.name));
    }
    window->Show();
    FormHost host(KovLayout, *window, pictures, nullptr);
    IdleForm form;
    host.Attach(form);
    Settle(host);

    MicrosecondPasses passes;
    const std::uint64_t passesAtZero = PassCount(0.0f);
    std::size_t slot = 0;
    for (auto _ : state) {
        host.PutPicture(frames[slot]);
        passes.Run(passesAtZero);
        host.PumpEvents();
        slot = (slot + 1) % frames.size();
    }
    state.counters["iterations/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

void LoopIteration(benchmark::State& state)
{
    try {
        MeasureIterations(state);
    } catch (const ProgramEnded&) {
        state.SkipWithError("the window was closed during the run");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

void RegisterLoopBenchmarks()
{
    benchmark::RegisterBenchmark("LoopIteration/k:0", LoopIteration)
        ->MinTime(2.0)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
}

} // namespace kov::bench
