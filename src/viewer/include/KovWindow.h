#pragma once
// The window KOV: the frame table, the playback loop and the handlers that steer it.
// Handlers only write the motion state; the loop acts on it at its next iteration.

#include "BusyPasses.h"
#include "FormRuntime.h"
#include "Layout.h"
#include "MotionState.h"

#include <array>
#include <cstdint>

namespace kov {

class KovWindow final : public FormEvents {
public:
    KovWindow(FormRuntime& runtime, BusyPasses& passes);

    // Fills Frames, puts frame 0 on show and runs the playback loop; never returns normally
    // (the program ends from inside a handler, or a runtime error leaves it).
    [[noreturn]] void Form_Activate() override;

    void Picture1_Click() override;
    void Picture1_DblClick() override;
    void Picture1_KeyPress(const std::int16_t& CharCode) override;
    void Picture1_MouseMove(const std::int16_t& Button, const std::int16_t& Shift, const float& X,
                            const float& Y) override;

    const MotionState& Motion() const override { return state_; }

private:
    static constexpr float StartPace = 1000000.0f;
    static constexpr float MousePace = 10000.0f;
    static constexpr float SpeedFactor = 120.0f;
    static constexpr std::int16_t Back = FrameCount - 1; // adding it is one step back

    void LoadFrames();
    void PlayOneFrame();
    void PaceDelay();
    void QuitAndEnd();

    FormRuntime& runtime_;
    BusyPasses& passes_;
    std::array<PictureRef, FrameCount> Frames{};
    MotionState state_;
};

} // namespace kov
