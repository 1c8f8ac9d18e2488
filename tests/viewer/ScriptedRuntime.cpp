/*
 * Drives the real window logic through scripted pump calls without a platform. The input helpers
 * wrap each form event in a closure, and PumpEvents replays the closures scripted for the current
 * moment onto the attached form. The first 17 pumps count loading steps. Later pumps key their
 * input on how many loop puts have been made, and throw ScriptFinished once that count reaches the
 * limit given at construction. Play turns the two escape exceptions into its result.
 */
#include "ScriptedRuntime.h"

#include <memory>

namespace kov::test {

Input Key(char character)
{
    return KeyCode(static_cast<std::int16_t>(character));
}

Input KeyCode(std::int16_t code)
{
    return [code](FormEvents& form) { form.Picture1_KeyPress(code); };
}

Input Click()
{
    return [](FormEvents& form) { form.Picture1_Click(); };
}

Input DoubleClick()
{
    return [](FormEvents& form) { form.Picture1_DblClick(); };
}

Input Move(float x, float y)
{
    return [x, y](FormEvents& form) {
        const std::int16_t button = 0;
        const std::int16_t shift = 0;
        form.Picture1_MouseMove(button, shift, x, y);
    };
}

PictureRef ScriptedRuntime::HolderPicture(std::string_view holderName)
{
    calls.push_back("holder " + std::string(holderName));
    auto found = pictures_.find(holderName);
    if (found == pictures_.end()) {
        // Holder names carry their number after the fifth character, so "Image3" gives slot 2; a
        // name without a number there makes std::stoi throw.
        const int number = std::stoi(std::string(holderName.substr(5)));
        found = pictures_.emplace(std::string(holderName), std::make_shared<TestPicture>(number - 1)).first;
    }
    return found->second;
}

void ScriptedRuntime::PutPicture(const PictureRef& picture)
{
    const auto* ours = dynamic_cast<const TestPicture*>(picture.get());
    if (ours == nullptr) {
        throw RuntimeError("invalid picture");
    }
    calls.push_back("put " + std::to_string(ours->slot));
    // Only puts made after all 17 loading pumps count as loop frames.
    if (loaded_ == 17) {
        loopFrames.push_back(ours->slot);
    }
}

void ScriptedRuntime::PumpEvents()
{
    calls.push_back("pump");
    const std::vector<Input>* events = nullptr;
    if (loaded_ < 17) {
        ++loaded_;
        ++loadingPumps;
        const auto found = loading_.find(loaded_);
        events = found == loading_.end() ? nullptr : &found->second;
    } else {
        // The count of loop puts so far selects the script entry, so events given to AfterPut(2,
        // ...) arrive in the pump after the second put.
        const int put = static_cast<int>(loopFrames.size());
        if (put >= loopPumps_) {
            throw ScriptFinished{};
        }
        const auto found = loop_.find(put);
        events = found == loop_.end() ? nullptr : &found->second;
    }
    if (events != nullptr && form_ != nullptr) {
        for (const Input& event : *events) {
            event(*form_);
        }
    }
}

void ScriptedRuntime::EndProgram()
{
    calls.push_back("end");
    throw ProgramEnded{};
}

bool ScriptedWindow::Play()
{
    try {
        window.Form_Activate();
    } catch (const ScriptFinished&) {
        return false;
    } catch (const ProgramEnded&) {
        return true;
    }
}

std::vector<int> FramesShown(const std::map<int, std::vector<Input>>& script, int puts)
{
    ScriptedWindow run(puts);
    for (const auto& [put, events] : script) {
        run.runtime.AfterPut(put, events);
    }
    run.Play();
    return run.runtime.loopFrames;
}

} // namespace kov::test
