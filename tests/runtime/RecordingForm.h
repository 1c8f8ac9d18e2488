#pragma once
// A form that records the handler calls the runtime raises, as text; its motion state is what
// the test sets.

#include "FormRuntime.h"

#include <functional>
#include <string>
#include <vector>

namespace kov::test {

class RecordingForm final : public FormEvents {
public:
    std::function<void()> onActivate = [] {};
    std::vector<std::string> calls;

    void Form_Activate() override { onActivate(); }
    void Picture1_Click() override { calls.push_back("click"); }
    void Picture1_DblClick() override { calls.push_back("dblclick"); }
    void Picture1_KeyPress(const std::int16_t& CharCode) override
    {
        calls.push_back("key " + std::to_string(CharCode));
    }
    void Picture1_MouseMove(const std::int16_t& Button, const std::int16_t& Shift, const float& X,
                            const float& Y) override
    {
        calls.push_back("move " + std::to_string(Button) + " " + std::to_string(Shift) + " " + std::to_string(X) + " " +
                        std::to_string(Y));
    }
    const MotionState& Motion() const override { return motion; }

    MotionState motion;
};

} // namespace kov::test
