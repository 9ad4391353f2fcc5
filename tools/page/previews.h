// The page's pictures for what shows a link to it: the preview a shared link
// shows (and the page without its script), and the icon a phone puts on its
// home screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::page {

// The size that link previews (Open Graph, summary_large_image cards) show
// without cropping: about 1.91:1.
inline constexpr int previewwidth = 1200, previewheight = 630;
// The home-screen icon's size on the largest phones (apple-touch-icon).
inline constexpr int iconsize = 180;
// The icons an installed web app is drawn from: Chrome's home screen and
// launcher take 192x192, its splash screen 512x512.
inline constexpr int appiconsize = 192, splashiconsize = 512;

// The 640x480 screen's colour indices, scaled by the largest whole number
// that fits the preview (1 for 640x480 in 1200x630) and centred on black, as
// a PNG.
bool linkpreview(const std::vector<std::uint8_t>& screen, std::string& png, std::string& why);

// The page's icon (favicon.svg's drawing: a blue screen over a black stand
// with the dedication's white line) as a `size` x `size` PNG.
bool touchicon(int size, std::string& png, std::string& why);

}  // namespace tools::page
