#pragma once
// The two kinds of display the Linux program runs on, for tests made alike on both.

#include <gtest/gtest.h>

#include <string>

namespace kov::test {

enum class Display { X11, Wayland };

inline std::string DisplayName(const ::testing::TestParamInfo<Display>& info)
{
    return info.param == Display::X11 ? "X11" : "Wayland";
}

} // namespace kov::test
