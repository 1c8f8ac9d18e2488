#pragma once
// The holders' pictures, made ready while SDL starts: uploaded to the X server when the window
// will be an X11 window, decoded on the program's side otherwise. Either way they are complete
// before the window's activation handler runs.

#include "FormRuntime.h"
#include "FrameDecoding.h"
#include "Layout.h"
#include "SdlWindow.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kov {

class ServerPictures;

// The hidden holders' pictures by holder name ("Image1" ... "Image18").
using HolderPictures = std::map<std::string, PictureRef, std::less<>>;

// Gives every holder of the layout its picture: pictures[i] is embedded file i + 1.
HolderPictures AssignHolders(const WindowLayout& layout, const std::vector<PictureRef>& pictures);

class StartupPictures {
public:
    // Starts the workers at once, before SDL is started.
    StartupPictures();
    ~StartupPictures();
    StartupPictures(const StartupPictures&) = delete;
    StartupPictures& operator=(const StartupPictures&) = delete;

    // Gives the window the canvas that draws these pictures and returns every holder's picture.
    // Rethrows a worker's error (a damaged picture).
    HolderPictures Finish(const WindowLayout& layout, SdlWindow& window);

private:
    std::unique_ptr<ServerPictures> server_;
    std::optional<FrameDecoding> decoding_;
};

} // namespace kov
