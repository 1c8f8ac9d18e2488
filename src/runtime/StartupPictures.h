#pragma once
// The holders' pictures, made ready while SDL starts: uploaded to the X server when the window
// will be an X11 window, decoded on the program's side otherwise. Either way they are complete
// before the window's activation handler runs.

#include "FormRuntime.h"
#include "FrameDecoding.h"
#include "Layout.h"
#include "SdlWindow.h"
#include "ServerPictures.h"

#include <map>
#include <optional>
#include <string>

namespace kov {

// The hidden holders' pictures by holder name ("Image1" ... "Image18").
using HolderPictures = std::map<std::string, PictureRef, std::less<>>;

// Gives every holder of the layout its picture: pictures[i] is embedded file i + 1.
HolderPictures AssignHolders(const WindowLayout& layout, const std::vector<PictureRef>& pictures);

// Starts decoding the pictures for the window surface, into the layout the screen almost always
// takes.
FrameDecoding StartDecoding();
// Makes the window draw through the X server with the pictures already there, and returns the
// holders' pictures; nullopt, and the window untouched, when the window cannot take them.
std::optional<HolderPictures> UseServerPictures(const WindowLayout& layout, SdlWindow& window,
                                                const std::vector<ServerPictureRef>& uploaded);
// Makes the window draw through SDL's window surface, with the pictures of StartDecoding().
HolderPictures UseWindowSurface(const WindowLayout& layout, SdlWindow& window, FrameDecoding& decoding);

class StartupPictures {
public:
    // Starts the workers at once, before SDL is started.
    StartupPictures();

    // Gives the window the canvas that draws these pictures and returns every holder's picture.
    // Rethrows a worker's error (a damaged picture).
    HolderPictures Finish(const WindowLayout& layout, SdlWindow& window);

private:
    std::optional<ServerPictures> server_;
    std::optional<FrameDecoding> decoding_;
};

} // namespace kov
