// Writes the site's layout.js: the client area's layout as the page, its style and the web tests
// take it, from the program's own constants. The client size, where the picture's top-left corner
// goes, the largest scale (the page clamps its device pixel ratio to it, and the program takes
// the page's scale as it is), and the caption that the page's title carries. Built for the
// browser like the rest of the site and run under node at build time; its one argument is the
// file to write.

#include "Layout.h"
#include "PlatformWindow.h"
#include "WindowLook.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// `text` as a JavaScript string literal.
std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "'";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: kov_layout_module FILE\n", stderr);
        return 2;
    }
    const kov::Rect picture = kov::InnerArea(kov::KovLayout.picture1);
    std::ofstream module(argv[1]);
    module << "// The window's client area as the program lays it out (written at build time from its constants).\n"
           << "export const clientWidth = " << kov::KovLayout.clientWidth << ";\n"
           << "export const clientHeight = " << kov::KovLayout.clientHeight << ";\n"
           << "// The picture's top-left corner, inside the sunken edge.\n"
           << "export const pictureLeft = " << picture.x << ";\n"
           << "export const pictureTop = " << picture.y << ";\n"
           << "// The most device pixels to a client-area pixel each way.\n"
           << "export const maximumScale = " << kov::MaximumScale << ";\n"
           << "export const caption = " << Quoted(kov::KovLayout.caption) << ";\n";
    module.close();
    if (!module) {
        std::fprintf(stderr, "kov_layout_module: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
