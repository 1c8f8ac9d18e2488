#pragma once
// A scripted stand-in for the form runtime: records what the window puts on show and delivers
// scripted input inside chosen pump calls, so the window's logic runs without a platform.

#include "BusyPasses.h"
#include "FormRuntime.h"
#include "KovWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kov::test {

// A holder's picture: remembers which frame file it stands for.
struct TestPicture final : Picture {
    explicit TestPicture(int slot) : slot(slot) {}
    int slot;
};

// Thrown when the script has run out of pump calls, to leave the endless loop.
struct ScriptFinished {};

using Input = std::function<void(FormEvents&)>;

// Input helpers, each one event as the runtime would raise it.
Input Key(char character);
Input KeyCode(std::int16_t code);
Input Click();
Input DoubleClick();
Input Move(float x, float y);

class ScriptedRuntime final : public FormRuntime {
public:
    explicit ScriptedRuntime(int loopPumps) : loopPumps_(loopPumps) {}

    void Attach(FormEvents& form) { form_ = &form; }

    // Input delivered by the pump call that follows the load of slot s (1 to 17).
    void DuringLoading(int slot, std::vector<Input> events) { loading_[slot] = std::move(events); }
    // Input delivered by the pump call that follows the loop's put number `put` (1 = first).
    void AfterPut(int put, std::vector<Input> events) { loop_[put] = std::move(events); }

    PictureRef HolderPicture(std::string_view holderName) override;
    void PutPicture(const PictureRef& picture) override;
    void PumpEvents() override;
    void Quit() override { calls.push_back("quit"); }
    [[noreturn]] void EndProgram() override;
    bool LessMotion() const override { return lessMotion; }

    // Whether the user has asked for less motion, as the script says.
    bool lessMotion = false;

    // Observations.
    std::vector<std::string> calls; // "holder ImageN", "put N", "pump", "quit", "end" in order
    std::vector<int> loopFrames;    // slot of every put made by the loop (after loading)
    int loadingPumps = 0;

private:
    std::map<std::string, PictureRef, std::less<>> pictures_;
    std::map<int, std::vector<Input>> loading_;
    std::map<int, std::vector<Input>> loop_;
    FormEvents* form_ = nullptr;
    int loopPumps_;
    int loaded_ = 0;
};

// Counts busy passes instead of spinning.
class CountingPasses final : public BusyPasses {
public:
    void Run(std::uint64_t passes) override { runs.push_back(passes); }
    std::vector<std::uint64_t> runs;
};

// A window of the real logic under the scripted runtime, run for a number of loop iterations.
struct ScriptedWindow {
    explicit ScriptedWindow(int loopPuts) : runtime(loopPuts), window(runtime, passes) { runtime.Attach(window); }
    // Runs until the script ends; returns true if the program ended by EndProgram instead.
    bool Play();

    ScriptedRuntime runtime;
    CountingPasses passes;
    KovWindow window;
};

// The frames a run shows, for a script of input after chosen puts, over `puts` loop iterations.
std::vector<int> FramesShown(const std::map<int, std::vector<Input>>& script, int puts);

} // namespace kov::test
