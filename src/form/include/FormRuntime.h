#pragma once
// The narrow seam between the window's logic and the platform that hosts it.
// The viewer only ever talks to these two interfaces; the form host in
// src/runtime implements FormRuntime, and the tests use a scripted stand-in.

#include "MotionState.h"
#include "Picture.h"
#include "RuntimeError.h"

#include <cstdint>
#include <string_view>

namespace kov {

// Thrown by EndProgram: unwinds every handler and the loop back to the
// runtime's entry, which then closes the window and exits with status 0.
class ProgramEnded {};

// The character code of the Esc key, as Picture1_KeyPress gets it.
inline constexpr std::int16_t EscapeCharCode = 27;

// Services that the window takes from its runtime.
class FormRuntime {
public:
    virtual ~FormRuntime() = default;

    // The picture a hidden holder carries ("Image1" ... "Image18"), shared, never decoded again.
    virtual PictureRef HolderPicture(std::string_view holderName) = 0;
    // Shows the picture unscaled on Picture1's inner top-left corner, in place of the previous one.
    virtual void PutPicture(const PictureRef& picture) = 0;
    // Dispatches the window events pending now, in order of arrival, then returns.
    virtual void PumpEvents() = 0;
    // The window's parameterless quit call, made just before EndProgram.
    virtual void Quit() = 0;
    // Ends the program at once; control never comes back.
    [[noreturn]] virtual void EndProgram() = 0;
    // Whether the user has asked the system for less motion: the window then starts its loop at
    // rest, holding frame 0, instead of in the start-up run. Asked once, as the loop starts.
    virtual bool LessMotion() const { return false; }
};

// Handlers of the window and its surface, raised by the runtime.
class FormEvents {
public:
    virtual ~FormEvents() = default;

    virtual void Form_Activate() = 0;
    virtual void Picture1_Click() = 0;
    virtual void Picture1_DblClick() = 0;
    virtual void Picture1_KeyPress(const std::int16_t& CharCode) = 0;
    virtual void Picture1_MouseMove(const std::int16_t& Button, const std::int16_t& Shift, const float& X,
                                    const float& Y) = 0;

    // The window's motion state, read only. The runtime reads it between pumps, never while a
    // handler runs, to say what is on show (the frame held, or the run in force).
    virtual const MotionState& Motion() const = 0;
};

} // namespace kov
