// The conformance table's rows for the back ends on a display: X11 on a private Xvfb with
// openbox, Wayland on a private weston (nested on its own Xvfb). The window is opened in this
// process, as the program opens it: through the table of back ends, by the display variable.
// The display is read back from the screen or the compositor's output; input is real, from
// xdotool.

#include "ConformanceRow.h"
#include "Layout.h"
#include "NativeWindow.h"
#include "WaylandSession.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kov::test {
namespace {

// The process's environment changed for a while: every display variable blanked, then each
// "NAME=value" entry set (an empty value unsets it); all put back as they were at the end.
class EnvironmentChange {
public:
    explicit EnvironmentChange(const std::vector<std::string>& entries)
    {
        for (const char* variable : DisplayVariables()) {
            Change(variable, std::nullopt);
        }
        for (const std::string& entry : entries) {
            const auto equals = entry.find('=');
            const std::string value = entry.substr(equals + 1);
            Change(entry.substr(0, equals), value.empty() ? std::nullopt : std::optional<std::string>(value));
        }
    }
    ~EnvironmentChange()
    {
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
            Set(saved->first, saved->second);
        }
    }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    void Change(const std::string& name, const std::optional<std::string>& value)
    {
        const char* before = std::getenv(name.c_str());
        saved_.emplace_back(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
        Set(name, value);
    }
    static void Set(const std::string& name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// xdotool's name of the key that types a character.
std::string KeyFor(char character)
{
    switch (character) {
    case '+': return "plus";
    case '-': return "minus";
    case '*': return "asterisk";
    case '\x1b': return "Escape";
    default: return std::string(1, character);
    }
}

// What the two display rows share: the window opened by the table of back ends, and xdotool's
// input on an X server.
class DisplayRow : public ConformanceRow {
public:
    std::unique_ptr<PlatformWindow> Open() override { return OpenNativeWindow(KovLayout); }

    void Type(std::string_view characters) override
    {
        for (const char character : characters) {
            X().Xdotool({"key", KeyFor(character)});
        }
    }

protected:
    virtual const XSession& X() const = 0;
};

class X11Row final : public DisplayRow {
public:
    X11Row() : environment_(x_.Environment()) {}

    std::optional<Screenshot> Display() override { return x_.Capture("root"); }
    void Click(int x, int y) override { x_.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }

private:
    const XSession& X() const override { return x_; }

    XSession x_;
    EnvironmentChange environment_;
};

class WaylandRow final : public DisplayRow {
public:
    WaylandRow() : wayland_(Compositor::Weston, 1), environment_(wayland_.Environment()) {}

    std::optional<Screenshot> Display() override { return wayland_.CaptureOutput(); }
    void Click(int x, int y) override
    {
        wayland_.PointAt(x, y);
        wayland_.Xdotool({"click", "1"});
    }

private:
    const XSession& X() const override { return wayland_.X(); }

    WaylandSession wayland_;
    EnvironmentChange environment_;
};

std::vector<RowMaker> DisplayRows()
{
    return {RowMaker{"X11", [] { return std::make_unique<X11Row>(); }},
            RowMaker{"Wayland", [] { return std::make_unique<WaylandRow>(); }}};
}

INSTANTIATE_TEST_SUITE_P(OnADisplay, BackEndConformance, ::testing::ValuesIn(DisplayRows()), RowName);
INSTANTIATE_TEST_SUITE_P(OnADisplay, BackEndInputConformance, ::testing::ValuesIn(DisplayRows()), RowName);

} // namespace
} // namespace kov::test
