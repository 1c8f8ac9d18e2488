/*
 * Draws a message panel in an X window. WrapText splits the message at line breaks, and
 * WrapParagraph wraps each paragraph greedily by words. The constructor creates a fill GC and then
 * opens and measures the "fixed" font. Only when the font opens and its metrics come back does it
 * create the text GC and wrap the message to the column count the panel's width allows. Otherwise
 * lines_ stays empty and Draw only fills the panel.
 */
#include "MessagePanel.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kov {

namespace {

constexpr Rgb PanelColour{212, 208, 200};
constexpr Rgb TextColour{0, 0, 0};
constexpr int Margin = 8;
constexpr std::string_view FontName = "fixed";

// Appends one paragraph (no line breaks in it) as lines of at most `columns` characters.
void WrapParagraph(std::string_view paragraph, std::size_t columns, std::vector<std::string>& lines)
{
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // find gives npos after the last space; min turns that into the paragraph's end.
        const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
        std::string_view word = paragraph.substr(at, end - at);
        at = end + 1;
        // Runs of spaces give empty words, so they collapse to one space.
        if (word.empty()) {
            continue;
        }
        // For example, at 10 columns a line holding "hello" cannot take "world" (5 + 1 + 5 = 11),
        // so that line is closed first.
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        // A word longer than a line fills whole lines first.
        while (line.size() + word.size() > columns) {
            // For example, at 4 columns "abcdefghij" on an empty line gives "abcd" and "efgh", and
            // "ij" carries on.
            const std::size_t room = columns - line.size();
            line.append(word.substr(0, room));
            lines.push_back(std::move(line));
            line.clear();
            word.remove_prefix(room);
        }
        line.append(word);
    }
    // The last line is always added, so an empty paragraph keeps a blank line.
    lines.push_back(std::move(line));
}

} // namespace

std::vector<std::string> WrapText(const std::string& text, std::size_t columns)
{
    // At 0 columns, `room` would be 0 and the long-word loop would never end.
    columns = std::max<std::size_t>(columns, 1);
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        // A trailing line break leaves an empty last paragraph, so the result ends with a blank
        // line.
        const std::size_t end = text.find('\n', at);
        WrapParagraph(std::string_view(text).substr(at, end == std::string::npos ? std::string::npos : end - at),
                      columns, lines);
        if (end == std::string::npos) {
            return lines;
        }
        at = end + 1;
    }
}

MessagePanel::MessagePanel(xcb_connection_t* connection, xcb_window_t window, const ScreenFormat& format, Rect area,
                           const std::string& message)
    : connection_(connection), window_(window), area_(area)
{
    // The values follow the mask's bit order: foreground, then graphics exposures off.
    const std::array<std::uint32_t, 2> panelValues{format.Pixel(PanelColour), 0};
    panel_ = XcbGc(connection_, xcb_generate_id(connection_));
    xcb_create_gc(connection_, panel_.Id(), window_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                  panelValues.data());

    const xcb_font_t font = xcb_generate_id(connection_);
    const xcb_void_cookie_t opened =
        xcb_open_font_checked(connection_, font, static_cast<std::uint16_t>(FontName.size()), FontName.data());
    // The checked request waits for the server's answer, so a missing font is found here.
    if (const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, opened)); error) {
        return; // a server without the font: the panel goes without the text
    }
    font_ = XcbFont(connection_, font);
    const XcbReply<xcb_query_font_reply_t> metrics(
        xcb_query_font_reply(connection_, xcb_query_font(connection_, font), nullptr));
    if (!metrics) {
        return;
    }
    // The values follow the mask's bit order. The background is needed because image text fills
    // each character cell behind the glyph.
    const std::array<std::uint32_t, 4> textValues{format.Pixel(TextColour), format.Pixel(PanelColour), font_.Id(), 0};
    text_ = XcbGc(connection_, xcb_generate_id(connection_));
    xcb_create_gc(connection_, text_.Id(), window_,
                  XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT | XCB_GC_GRAPHICS_EXPOSURES, textValues.data());

    ascent_ = metrics->font_ascent;
    lineHeight_ = metrics->font_ascent + metrics->font_descent;
    // The widest glyph sets the column count, so every wrapped line fits; the floor of 1 prevents
    // a division by zero.
    const int characterWidth = std::max<int>(metrics->max_bounds.character_width, 1);
    lines_ = WrapText(message, static_cast<std::size_t>(std::max(area_.width - 2 * Margin, 0) / characterWidth));
}

void MessagePanel::Draw() const
{
    const xcb_rectangle_t panel{static_cast<std::int16_t>(area_.x), static_cast<std::int16_t>(area_.y),
                                static_cast<std::uint16_t>(area_.width), static_cast<std::uint16_t>(area_.height)};
    xcb_poly_fill_rectangle(connection_, window_, panel_.Id(), 1, &panel);
    int baseline = area_.y + Margin + ascent_;
    for (const std::string& line : lines_) {
        // Stops before a line whose descent would run past the panel's bottom.
        if (baseline + lineHeight_ - ascent_ > area_.y + area_.height) {
            break; // no room for more
        }
        // ImageText8 takes at most 255 characters.
        const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(line.size(), 255));
        xcb_image_text_8(connection_, length, window_, text_.Id(), static_cast<std::int16_t>(area_.x + Margin),
                         static_cast<std::int16_t>(baseline), line.c_str());
        baseline += lineHeight_;
    }
}

} // namespace kov
