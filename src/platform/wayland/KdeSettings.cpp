#include "KdeSettings.h"

#include <ini.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace kov::wayland {

namespace {

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The parts of a colon-separated list, empty ones left out.
std::vector<std::string_view> ListOf(std::string_view list)
{
    std::vector<std::string_view> parts;
    while (!list.empty()) {
        const auto colon = list.find(':');
        if (colon != 0) {
            parts.push_back(list.substr(0, colon));
        }
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return parts;
}

// A whole decimal number, nothing before or after it.
std::optional<long> WholeNumber(std::string_view text)
{
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// The value of DoubleClickInterval in [KDE] as one file has it; the last one counts, as in KDE's
// own reader.
std::optional<long> DoubleClickIntervalIn(const std::string& file)
{
    std::optional<long> milliseconds;
    const auto take = [](void* found, const char* section, const char* name, const char* value) {
        if (std::strcmp(section, "KDE") == 0 && std::strcmp(name, "DoubleClickInterval") == 0) {
            *static_cast<std::optional<long>*>(found) = WholeNumber(value);
        }
        return 1; // go on to the end of the file
    };
    // A file that is missing or cannot be read sets nothing; a malformed line is passed over.
    if (ini_parse(file.c_str(), take, &milliseconds) < 0) {
        return std::nullopt;
    }
    return milliseconds;
}

} // namespace

bool IsKdeDesktop(std::string_view currentDesktop)
{
    for (const std::string_view desktop : ListOf(currentDesktop)) {
        if (desktop == "KDE") {
            return true;
        }
    }
    return false;
}

std::vector<std::string> KdeGlobalsFiles(std::string_view configHome, std::string_view home,
                                         std::string_view configDirs)
{
    std::vector<std::string> files;
    // Only absolute folders count, as the base directory rules say.
    if (!configHome.empty() && configHome.front() == '/') {
        files.push_back(std::string(configHome) + "/kdeglobals");
    } else if (!home.empty() && home.front() == '/') {
        files.push_back(std::string(home) + "/.config/kdeglobals");
    }
    std::vector<std::string_view> systemFolders = ListOf(configDirs);
    if (systemFolders.empty()) {
        systemFolders.emplace_back("/etc/xdg");
    }
    for (const std::string_view folder : systemFolders) {
        if (folder.front() == '/') {
            files.push_back(std::string(folder) + "/kdeglobals");
        }
    }
    return files;
}

DoubleClickLimits KdeDoubleClickLimits(const std::vector<std::string>& files)
{
    DoubleClickLimits limits;
    for (const std::string& file : files) {
        const std::optional<long> milliseconds = DoubleClickIntervalIn(file);
        if (milliseconds && *milliseconds > 0 && *milliseconds <= DoubleClickLimits::LongestSettingMs) {
            limits.milliseconds = static_cast<std::uint32_t>(*milliseconds);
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

} // namespace kov::wayland
