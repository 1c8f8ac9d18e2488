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

// A real number as KDE writes one ("0", "0.5", "1.0"), nothing before or after it. strtod reads
// it in the C locale, which the program never leaves.
std::optional<double> RealNumber(const char* text)
{
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        return std::nullopt;
    }
    return number;
}

// The values of [KDE] that KOV follows, as one file has them; for a key given twice the last one
// counts, as in KDE's own reader.
struct KdeValues {
    std::optional<long> doubleClickInterval;
    std::optional<double> animationDurationFactor;
};

KdeValues ValuesIn(const std::string& file)
{
    KdeValues values;
    const auto take = [](void* found, const char* section, const char* name, const char* value) {
        auto& values = *static_cast<KdeValues*>(found);
        if (std::strcmp(section, "KDE") == 0 && std::strcmp(name, "DoubleClickInterval") == 0) {
            values.doubleClickInterval = WholeNumber(value);
        }
        if (std::strcmp(section, "KDE") == 0 && std::strcmp(name, "AnimationDurationFactor") == 0) {
            values.animationDurationFactor = RealNumber(value);
        }
        return 1; // go on to the end of the file
    };
    // A file that is missing or cannot be read sets nothing; a malformed line is passed over.
    if (ini_parse(file.c_str(), take, &values) < 0) {
        return {};
    }
    return values;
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

UserSettings KdeUserSettings(const std::vector<std::string>& files)
{
    UserSettings settings;
    bool timeFound = false;
    bool factorFound = false;
    for (const std::string& file : files) {
        const KdeValues values = ValuesIn(file);
        const std::optional<long> milliseconds = values.doubleClickInterval;
        if (!timeFound && milliseconds && *milliseconds > 0 && *milliseconds <= DoubleClickLimits::LongestSettingMs) {
            settings.doubleClick.milliseconds = static_cast<std::uint32_t>(*milliseconds);
            timeFound = true;
        }
        // A factor scales every animation's length: 0 is none at all, and below 0 means nothing.
        const std::optional<double> factor = values.animationDurationFactor;
        if (!factorFound && factor && *factor >= 0.0) {
            settings.lessMotion = *factor == 0.0;
            factorFound = true;
        }
    }
    return settings;
}

UserSettings ReadKdeUserSettings()
{
    if (!IsKdeDesktop(Variable("XDG_CURRENT_DESKTOP"))) {
        return {};
    }
    return KdeUserSettings(KdeGlobalsFiles(Variable("XDG_CONFIG_HOME"), Variable("HOME"), Variable("XDG_CONFIG_DIRS")));
}

} // namespace kov::wayland
