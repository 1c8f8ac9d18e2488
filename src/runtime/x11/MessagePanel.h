#pragma once
// A message drawn in the window: dark text in the server's "fixed" font on a light panel over
// the picture's area, broken into lines that fit.

#include "ScreenFormat.h"
#include "WindowLook.h"
#include "XcbConnection.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kov {

// The text in lines of at most `columns` characters, broken at spaces where it can be and
// within a word only where a word is longer than a line; line breaks in the text are kept.
std::vector<std::string> WrapText(const std::string& text, std::size_t columns);

class MessagePanel {
public:
    // area: the part of the window the panel covers.
    MessagePanel(xcb_connection_t* connection, xcb_window_t window, const ScreenFormat& format, Rect area,
                 const std::string& message);

    void Draw() const;

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
    Rect area_;
    XcbFont font_;
    XcbGc panel_;
    XcbGc text_;
    int ascent_ = 0;
    int lineHeight_ = 0;
    std::vector<std::string> lines_;
};

} // namespace kov
