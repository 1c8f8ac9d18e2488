#pragma once
// The two kinds of display the Linux program runs on, for tests made alike on both.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kov::test {

enum class Display { X11, Wayland };

inline std::string NameOf(Display display)
{
    return display == Display::X11 ? "X11" : "Wayland";
}

inline std::string DisplayName(const ::testing::TestParamInfo<Display>& info)
{
    return NameOf(info.param);
}

inline void PrintTo(Display display, std::ostream* out)
{
    *out << NameOf(display);
}

} // namespace kov::test
