/*
 * Finds the user's KDE double-click time: only when XDG_CURRENT_DESKTOP names KDE, it lists the
 * kdeglobals files, the user's configuration folder first and then each system folder, and takes
 * the first whose KDE group holds a usable DoubleClickInterval. The pointer's slop keeps its
 * default.
 */
#include "KdeSettings.h"

#include <INIReader.h>

#include <cstdlib>

namespace kov {

namespace {

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, which every caller takes for not given.
    return value != nullptr ? value : "";
}

// The parts of a colon-separated list, empty ones left out.
std::vector<std::string_view> ListOf(std::string_view list)
{
    std::vector<std::string_view> parts;
    while (!list.empty()) {
        const auto colon = list.find(':');
        // A colon at the front is an empty part and is skipped; for the last part, npos makes
        // substr take the rest.
        if (colon != 0) {
            parts.push_back(list.substr(0, colon));
        }
        // After the last part the whole rest is removed, which ends the loop; "KDE::GNOME" gives
        // KDE and GNOME.
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return parts;
}

} // namespace

bool IsKdeDesktop(std::string_view currentDesktop)
{
    // The variable may name several desktops, such as "ubuntu:KDE"; any one that is exactly KDE is
    // enough.
    for (const std::string_view desktop : ListOf(currentDesktop)) {
        if (desktop == "KDE") {
            return true;
        }
    }
    return false;
}

std::vector<std::filesystem::path> KdeGlobalsFiles(std::string_view configHome, std::string_view home,
                                                   std::string_view configDirs)
{
    std::vector<std::filesystem::path> files;
    // Only absolute folders count, as the base directory rules say.
    if (!configHome.empty() && configHome.front() == '/') {
        files.push_back(std::filesystem::path(configHome) / "kdeglobals");
    } else if (!home.empty() && home.front() == '/') {
        files.push_back(std::filesystem::path(home) / ".config" / "kdeglobals");
    }
    std::vector<std::string_view> systemFolders = ListOf(configDirs);
    // No folder given, or only empty parts, falls back to /etc/xdg.
    if (systemFolders.empty()) {
        systemFolders.emplace_back("/etc/xdg");
    }
    for (const std::string_view folder : systemFolders) {
        // front() always has a character here, as ListOf leaves empty parts out.
        if (folder.front() == '/') {
            files.push_back(std::filesystem::path(folder) / "kdeglobals");
        }
    }
    return files;
}

DoubleClickLimits KdeDoubleClickLimits(const std::vector<std::filesystem::path>& files)
{
    DoubleClickLimits limits;
    // Files are tried in order and the first usable value wins, so the user's file comes before
    // the system's.
    for (const std::filesystem::path& file : files) {
        // A file that is missing or cannot be read sets nothing.
        const long milliseconds = INIReader(file.string()).GetInteger("KDE", "DoubleClickInterval", -1);
        // The -1 of a missing key, zero, negatives and times above 10000 ms are passed over, and
        // the next file is tried.
        if (milliseconds > 0 && milliseconds <= DoubleClickLimits::LongestSettingMs) {
            limits.milliseconds = static_cast<std::uint32_t>(milliseconds);
            break;
        }
    }
    return limits;
}

DoubleClickLimits ReadKdeDoubleClickLimits()
{
    if (!IsKdeDesktop(Variable("XDG_CURRENT_DESKTOP"))) {
        return {};
    }
    return KdeDoubleClickLimits(
        KdeGlobalsFiles(Variable("XDG_CONFIG_HOME"), Variable("HOME"), Variable("XDG_CONFIG_DIRS")));
}

} // namespace kov
