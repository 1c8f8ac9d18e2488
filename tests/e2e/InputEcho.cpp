// A test program: the real runtime with a form that prints every handler call it receives, one
// line each, pumping events every given number of milliseconds (and saying so after each pump).
// Esc ends it.

#include "Layout.h"
#include "FormHost.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

class EchoForm final : public kov::FormEvents {
public:
    EchoForm(kov::FormRuntime& runtime, int pumpMilliseconds) : runtime_(runtime), pumpMilliseconds_(pumpMilliseconds)
    {
    }

    void Form_Activate() override
    {
        runtime_.PutPicture(runtime_.HolderPicture("Image1"));
        Print("ready");
        for (;;) {
            runtime_.PumpEvents();
            Print("pumped");
            std::this_thread::sleep_for(std::chrono::milliseconds(pumpMilliseconds_));
        }
    }
    void Picture1_Click() override { Print("click"); }
    void Picture1_DblClick() override { Print("dblclick"); }
    void Picture1_KeyPress(const std::int16_t& CharCode) override
    {
        Print("key " + std::to_string(CharCode));
        if (CharCode == kov::EscapeCharCode) {
            runtime_.Quit();
            runtime_.EndProgram();
        }
    }
    void Picture1_MouseMove(const std::int16_t& Button, const std::int16_t&, const float& X, const float& Y) override
    {
        char line[96];
        std::snprintf(line, sizeof line, "move %d %.5f %.5f", Button, static_cast<double>(X), static_cast<double>(Y));
        Print(line);
    }
    // It plays nothing: its motion state stays as it starts.
    const kov::MotionState& Motion() const override { return motion_; }

private:
    static void Print(const std::string& line)
    {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    kov::FormRuntime& runtime_;
    int pumpMilliseconds_;
    kov::MotionState motion_;
};

} // namespace

int main(int argc, char** argv)
{
    const int pumpMilliseconds = argc > 1 ? std::stoi(argv[1]) : 10;
    return kov::RunForm(kov::KovLayout, [pumpMilliseconds](kov::FormRuntime& runtime) {
        return std::make_unique<EchoForm>(runtime, pumpMilliseconds);
    });
}
