/*
 * Reads Xft.dpi from an X resource database and turns it into a whole-number scale through
 * WholeScale. Both entry points build a database that a unique_ptr frees, and hand it to one
 * reader that falls back to 1.
 */
#include "DisplayScale.h"

#include <xcb/xcb_xrm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace kov::x11 {

namespace {

struct DatabaseFree {
    void operator()(xcb_xrm_database_t* database) const { xcb_xrm_database_free(database); }
};
using Database = std::unique_ptr<xcb_xrm_database_t, DatabaseFree>;

// The scale of the database's Xft.dpi: 1 without one.
int ScaleIn(xcb_xrm_database_t* database, ImageSize client, ImageSize screen)
{
    char* value = nullptr;
    if (database == nullptr || xcb_xrm_resource_get_string(database, "Xft.dpi", nullptr, &value) < 0) {
        return 1;
    }
    // The string the lookup handed back is released with free on every return after this point.
    const std::unique_ptr<char, decltype(&std::free)> owned(value, &std::free);
    const std::string_view text(value);
    double dotsPerInch = 0;
    // Since rest is unused, text after the number is ignored: "96x" reads as 96.
    const auto [rest, failure] = std::from_chars(text.data(), text.data() + text.size(), dotsPerInch);
    // from_chars accepts "inf" and "nan", which this rejects.
    if (failure != std::errc() || !std::isfinite(dotsPerInch)) {
        return 1;
    }
    return WholeScale(dotsPerInch, client, screen);
}

} // namespace

int DisplayScaleOf(std::string_view resources, ImageSize client, ImageSize screen)
{
    // The copy gives the parser the null-terminated string a string_view cannot promise.
    const std::string text(resources);
    // The temporary database lives to the end of the full expression, so the pointer stays valid
    // through ScaleIn; a null database yields 1.
    return ScaleIn(Database(xcb_xrm_database_from_string(text.c_str())).get(), client, screen);
}

int ReadDisplayScale(xcb_connection_t* connection, const xcb_screen_t& screen, ImageSize client)
{
    // The RESOURCE_MANAGER property of the root window only: no resource files are read.
    return ScaleIn(
        Database(xcb_xrm_database_from_resource_manager(connection, const_cast<xcb_screen_t*>(&screen))).get(), client,
        {screen.width_in_pixels, screen.height_in_pixels});
}

} // namespace kov::x11
