#include "DisplayScale.h"

#include "XcbConnection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kov::x11 {

namespace {

constexpr int BaseDotsPerInch = 96;
// Read at most this many bytes of the resources (in 32-bit units): far more than they hold.
constexpr std::uint32_t ResourceUnits = 64 * 1024;

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

int DisplayScaleOf(std::string_view resources)
{
    // One resource a line, "name: value"; the last Xft.dpi counts, as in the resource database.
    int scale = 1;
    while (!resources.empty()) {
        const auto end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        const std::string_view value = Trimmed(line.substr(colon + 1));
        double dotsPerInch = 0;
        const auto [rest, failure] = std::from_chars(value.data(), value.data() + value.size(), dotsPerInch);
        if (failure != std::errc() || !std::isfinite(dotsPerInch)) {
            scale = 1;
            continue;
        }
        scale = std::clamp(static_cast<int>(std::min(dotsPerInch, 1e6) / BaseDotsPerInch), 1, MaximumScale);
    }
    return scale;
}

int ReadDisplayScale(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen.root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, ResourceUnits),
        nullptr));
    if (!reply || reply->format != 8) {
        return 1;
    }
    return DisplayScaleOf(std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))));
}

} // namespace kov::x11
