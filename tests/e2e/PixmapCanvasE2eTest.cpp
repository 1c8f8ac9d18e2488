// The X11 canvas with its pictures in the X server, in this process on a private X display:
// pictures can be let go of while the copies of them are still on their way to the screen.

// GoogleTest first: Xlib's headers define a macro None that would clash with a name of its own.
#include <gtest/gtest.h>

#include "Layout.h"
#include "PixmapCanvas.h"
#include "SdlWindow.h"
#include "ServerPictures.h"
#include "StartupPictures.h"
#include "XSession.h"

#include <cstdlib>

namespace kov::test {
namespace {

TEST(PixmapCanvasE2e, PicturesCanBeLetGoWhileTheirCopiesAreOnTheirWay)
{
    const XSession x;
    ASSERT_EQ(setenv("DISPLAY", x.Display().c_str(), 1), 0);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    // Whether the server still has copies to make when the pictures go is a matter of timing:
    // the whole run, from start to end, is repeated to give it many chances.
    for (int run = 0; run < 20; ++run) {
        SdlVideo video;
        SdlWindow window(KovLayout);
        std::vector<ServerPictureRef> pictures = ServerPictures().Take();
        ASSERT_EQ(pictures.size(), 18u) << "the X server did not take the pictures as pixmaps";
        auto canvas = PixmapCanvas::For(window.Handle(), *pictures.front());
        ASSERT_TRUE(canvas);
        window.UseCanvas(std::move(canvas));
        window.Show();
        for (std::size_t put = 0; put < 100; ++put) {
            window.Put(pictures[put % pictures.size()]);
        }
        // The pictures go first, then the window and SDL's connection, which reads any error
        // the server reported: a copy from a pixmap already freed ends the process there.
        pictures.clear();
    }
    SUCCEED();
}

} // namespace
} // namespace kov::test
