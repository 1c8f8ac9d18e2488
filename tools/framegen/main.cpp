// framegen: renders the 18 pictures of the coupling being taken apart.
//
//   framegen FRAMES_DIR DOCS_DIR [--threads N]
//   framegen --descriptions FRAMES_DIR
//   framegen --icons ICON_ROOT [--threads N]
//   framegen --windows-icons ICON_ROOT [--threads N]
//   framegen --web-icons DIR [--threads N]
//
// Writes FRAMES_DIR/01.jpg ... 18.jpg (file N shows slot N-1), the sentences
// that say what they show (FRAMES_DIR/descriptions.txt, line N for file N) and
// the contact sheet DOCS_DIR/frames.png; or, with --descriptions, the
// sentences alone (they take no rendering); or, with --icons, the application icon
// as ICON_ROOT/<N>x<N>/apps/org.kov.KOV.png for each icon size; or, with
// --windows-icons, the same for the sizes that only the Windows program's icon has; or, with
// --web-icons, the site's icons DIR/icon-<N>.png in the web app's sizes.

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "assembly.h"
#include "contact_sheet.h"
#include "icon.h"
#include "jpeg_writer.h"
#include "png_writer.h"
#include "renderer.h"
#include "storyboard.h"

namespace {

using namespace kov::framegen;

// Each picture gets the best JPEG quality that fits its share of the byte
// budget: about 0.5 MB for all 18.
constexpr std::size_t kFrameBudget = std::size_t{30} * 1024;
constexpr int kLowestQuality = 80;
constexpr int kHighestQuality = 96;

struct Options {
    std::filesystem::path framesDir;
    std::filesystem::path docsDir;
    std::filesystem::path iconRoot; // set: write the icons only
    std::span<const int> iconSizes = kIconSizes;
    std::filesystem::path webIconDir; // set: write the site's icons only
    bool descriptionsOnly = false;
    int threads = 1;
};

Options parse(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc) {
            options.threads = std::stoi(argv[++i]);
            if (options.threads < 1)
                throw std::invalid_argument("--threads needs a count of 1 or more");
        } else if (arg == "--icons" && i + 1 < argc) {
            options.iconRoot = argv[++i];
        } else if (arg == "--windows-icons" && i + 1 < argc) {
            options.iconRoot = argv[++i];
            options.iconSizes = kWindowsOnlyIconSizes;
        } else if (arg == "--web-icons" && i + 1 < argc) {
            options.webIconDir = argv[++i];
        } else if (arg == "--descriptions" && i + 1 < argc) {
            options.descriptionsOnly = true;
            options.framesDir = argv[++i];
        } else if (arg.starts_with("-")) {
            throw std::invalid_argument("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (!options.iconRoot.empty() || !options.webIconDir.empty() || options.descriptionsOnly) {
        if (!positional.empty()) {
            throw std::invalid_argument("--descriptions, --icons and --web-icons take no other directories");
        }
        return options;
    }
    if (positional.size() != 2)
        throw std::invalid_argument("expected FRAMES_DIR and DOCS_DIR");
    options.framesDir = positional[0];
    options.docsDir = positional[1];
    return options;
}

std::string frameName(int slot)
{
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "%02d.jpg", slot + 1);
    return name.data();
}

void writeIcons(const Options& options)
{
    const Assembly assembly;
    for (const int size : options.iconSizes) {
        const auto began = std::chrono::steady_clock::now();
        const std::filesystem::path path = iconPath(options.iconRoot, size);
        std::filesystem::create_directories(path.parent_path());
        writePng(path, renderIcon(assembly, size, options.threads));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        std::cout << path.string() << "  " << std::filesystem::file_size(path) << " bytes  " << took.count() << " s\n";
    }
}

void writeWebIcons(const Options& options)
{
    const Assembly assembly;
    std::filesystem::create_directories(options.webIconDir);
    for (const int size : kWebIconSizes) {
        const std::filesystem::path path = options.webIconDir / ("icon-" + std::to_string(size) + ".png");
        writePng(path, renderIcon(assembly, size, options.threads));
        std::cout << path.string() << "  " << std::filesystem::file_size(path) << " bytes\n";
    }
}

void writeDescriptions(const std::filesystem::path& framesDir)
{
    const std::string text = descriptionsText();
    const std::filesystem::path path = framesDir / "descriptions.txt";
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    std::cout << path.string() << "  " << kSlotCount << " sentences\n";
}

void run(const Options& options)
{
    if (!options.iconRoot.empty()) {
        writeIcons(options);
        return;
    }
    if (!options.webIconDir.empty()) {
        writeWebIcons(options);
        return;
    }
    std::filesystem::create_directories(options.framesDir);
    writeDescriptions(options.framesDir);
    if (options.descriptionsOnly)
        return;
    std::filesystem::create_directories(options.docsDir);
    const Assembly assembly;
    RenderSettings settings;
    settings.threads = options.threads;
    const Renderer renderer(assembly, settings);

    std::vector<Image> frames;
    std::size_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto began = std::chrono::steady_clock::now();
        Image picture = renderer.render(storyboardSlot(assembly, slot));
        const BudgetedJpeg jpeg = encodeWithinBudget(picture, kFrameBudget, kLowestQuality, kHighestQuality);
        writeFile(options.framesDir / frameName(slot), jpeg.bytes);
        total += jpeg.bytes.size();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        std::cout << frameName(slot) << "  slot " << slot << "  quality " << jpeg.quality << "  " << jpeg.bytes.size()
                  << " bytes  " << took.count() << " s\n";
        frames.push_back(std::move(picture));
    }
    writePng(options.docsDir / "frames.png", ContactSheet::compose(frames));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "total " << total << " bytes in " << took.count() << " s\n";
}

} // namespace

int main(int argc, char** argv)
{
    try {
        run(parse(argc, argv));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "framegen: " << error.what() << '\n';
        std::cerr << "usage: framegen FRAMES_DIR DOCS_DIR [--threads N]\n"
                     "       framegen --descriptions FRAMES_DIR\n"
                     "       framegen --icons ICON_ROOT [--threads N]\n"
                     "       framegen --windows-icons ICON_ROOT [--threads N]\n"
                     "       framegen --web-icons DIR [--threads N]\n";
        return 1;
    }
}
