// What the program brings into its process: the libraries it links, those mapped once its
// window shows on X11 and on Wayland, one C++ runtime only (its own, linked in), and the size of
// its code. Each is deterministic for a given build and system, so a dependency that brings more
// (a C++ library's wrapper that loads the shared libstdc++ beside the static one, a library
// function that pulls the runtime's locale machinery in) fails here, not in a benchmark later.

#include "KovSession.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace kov::test {
namespace {

using Names = std::set<std::string>;

// The libraries the program asks for itself, each for its reason: the two displays' client
// libraries, the keyboard map, JPEG decoding, KDE's settings file, the C library, and the dynamic
// linker (the thread-local storage of the C++ runtime linked in asks it for its blocks).
const Names LinkedLibraries{
    "libwayland-client.so.0",
    "libwayland-cursor.so.0", // Wayland
    "libxcb.so.1",
    "libxcb-shm.so.0",
    "libxcb-xkb.so.1",
    "libxcb-icccm.so.4", // X11
    "libxcb-ewmh.so.2",
    "libxcb-xrm.so.0",
    "libxkbcommon.so.0",
    "libxkbcommon-x11.so.0", // the keyboard's layout on both
    "libturbojpeg.so.0",     // the pictures
    "libinih.so.1",          // KDE's settings file, with inih's C reader
    "libm.so.6",
    "libc.so.6",
    "ld-linux-x86-64.so.2",
};
// The most libraries the program's process may need, its own and theirs (ldd's lines): each one
// costs start-up time and memory.
constexpr std::size_t MostLibrariesLoaded = 24;
// The program's code and read-only data, the 18 pictures among them (about 1.24 MB when this was
// set), with a margin for ordinary growth; a library that drags much more in goes past it.
constexpr unsigned long MostTextBytes = 1'400'000;

bool IsCxxRuntime(const std::string& library)
{
    return library.starts_with("libstdc++.so") || library.starts_with("libgcc_s.so") ||
           library.starts_with("libc++.so");
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// The NEEDED entries of the program's dynamic section.
Names NeededLibraries()
{
    const auto dynamic = OutputOf({"readelf", "--dynamic", "--wide", KOV_BINARY}, {});
    EXPECT_TRUE(dynamic) << "readelf failed";
    Names needed;
    std::istringstream lines(dynamic.value_or(""));
    for (std::string line; std::getline(lines, line);) {
        const auto open = line.find("(NEEDED)");
        const auto name = line.find('[');
        if (open != std::string::npos && name != std::string::npos) {
            needed.insert(line.substr(name + 1, line.find(']', name) - name - 1));
        }
    }
    return needed;
}

// The libraries the dynamic linker loads for the program (ldd's lines, the vDSO left out): by
// the names they are known by, or by the names of the files they are, as a process maps them.
enum class NamedBy { Soname, File };
Names LoadedLibraries(NamedBy naming)
{
    const auto ldd = OutputOf({"ldd", KOV_BINARY}, {});
    EXPECT_TRUE(ldd) << "ldd failed";
    Names loaded;
    std::istringstream lines(ldd.value_or(""));
    for (std::string line; std::getline(lines, line);) {
        // "\tlibxcb.so.1 => /lib/x86_64-linux-gnu/libxcb.so.1 (0x...)", or the linker's
        // "\t/lib64/ld-linux-x86-64.so.2 (0x...)".
        std::istringstream words(line);
        std::string name, arrow, path;
        words >> name >> arrow >> path;
        if (name.empty() || name.starts_with("linux-vdso")) {
            continue;
        }
        if (arrow != "=>") {
            path = name;
        }
        std::error_code unresolved;
        const std::filesystem::path file = std::filesystem::canonical(path, unresolved);
        loaded.insert(naming == NamedBy::File && !unresolved ? file.filename().string() : FileNameOf(name));
    }
    return loaded;
}

// The shared objects mapped into a process now.
Names MappedLibraries(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    Names mapped;
    for (std::string line; std::getline(maps, line);) {
        const auto path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos) {
            mapped.insert(FileNameOf(line.substr(path)));
        }
    }
    return mapped;
}

std::string Listed(const Names& names)
{
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : " ") + name;
    }
    return list;
}

TEST(Footprint, TheProgramLinksItsOwnLibrariesAndOneCxxRuntimeLinkedIn)
{
    const Names needed = NeededLibraries();
    EXPECT_EQ(needed, LinkedLibraries) << "linked: " << Listed(needed);
    const Names loaded = LoadedLibraries(NamedBy::Soname);
    EXPECT_LE(loaded.size(), MostLibrariesLoaded) << Listed(loaded);
    for (const std::string& library : loaded) {
        EXPECT_FALSE(IsCxxRuntime(library)) << library << " is a second C++ runtime beside the one linked in";
    }
}

TEST(Footprint, TheProgramsCodeStaysWithinItsSize)
{
    const auto size = OutputOf({"size", "--format=berkeley", KOV_BINARY}, {});
    ASSERT_TRUE(size) << "size failed";
    // "   text    data     bss     dec     hex filename", then the figures.
    std::istringstream figures(size->substr(size->find('\n') + 1));
    unsigned long text = 0;
    ASSERT_TRUE(figures >> text) << *size;
    EXPECT_LE(text, MostTextBytes) << "the program's text has grown to " << text << " bytes";
}

// Once the window shows, the process holds what the dynamic linker loaded at the start and
// nothing more: no library is opened later behind the program's back.
void ExpectOnlyTheLinkedLibrariesMapped(const Process& kov)
{
    const Names loaded = LoadedLibraries(NamedBy::File);
    ASSERT_TRUE(WaitUntil([&] { return WatchesSignals(kov.Pid()); }, 20s)) << "the window did not show";
    const Names mapped = MappedLibraries(kov.Pid());
    for (const std::string& library : mapped) {
        EXPECT_FALSE(IsCxxRuntime(library)) << library << " is a second C++ runtime beside the one linked in";
        EXPECT_TRUE(loaded.contains(library)) << library << " was loaded after the start";
    }
    EXPECT_LE(mapped.size(), MostLibrariesLoaded) << Listed(mapped);
}

TEST(Footprint, OnX11TheProcessMapsOnlyTheLibrariesLinked)
{
    const XSession x;
    const auto kov = x.Start({KOV_BINARY});
    ExpectOnlyTheLinkedLibrariesMapped(*kov);
}

TEST(Footprint, OnWaylandTheProcessMapsOnlyTheLibrariesLinked)
{
    const WaylandSession wayland(Compositor::Weston, 1);
    // On KDE's desktop KDE's settings file is read too: still with nothing more.
    for (const char* desktop : {"XDG_CURRENT_DESKTOP=GNOME", "XDG_CURRENT_DESKTOP=KDE"}) {
        SCOPED_TRACE(desktop);
        const auto kov = wayland.Start({KOV_BINARY}, nullptr, false, {desktop});
        ExpectOnlyTheLinkedLibrariesMapped(*kov);
    }
}

} // namespace
} // namespace kov::test
