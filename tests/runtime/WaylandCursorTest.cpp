// The size of the desktop's cursor under Wayland, as the session's XCURSOR_SIZE gives it.

#include "WaylandCursor.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

TEST(WaylandCursorSize, IsXcursorSizeWithinReasonAnd24WhereItIsNoSize)
{
    const struct {
        const char* setting;
        int size;
    } cases[] = {
        {nullptr, 24}, {"", 24},  {"48", 48},  {"32", 32},   {"8", 8},    {"4", 8},    {"256", 256},
        {"257", 256},  {"0", 24}, {"-48", 24}, {"48px", 24}, {" 48", 24}, {"big", 24}, {"99999999999", 24},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wayland::CursorSize(c.setting), c.size) << (c.setting != nullptr ? c.setting : "(not set)");
    }
}

} // namespace
} // namespace kov::test
