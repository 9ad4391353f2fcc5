// What the browser host asks of the page's script (web/library.js), and what
// the script reads from the host.
#pragma once

#include <cstdint>

namespace platform::browserpage {

// Where the page's fetch of the picture stands (afz_picturestate).
enum State : int { asking = 0, arriving = 1, nofile = 2 };
// Why the picture is missing or ended early (afz_pictureproblem); the script
// names these numbers alike.
enum Problem : int { whole = 0, missing = 1, refused = 2, failed = 3, cut = 4, abandoned = 5 };

}  // namespace platform::browserpage

extern "C" {
// Shows the box at (x, y), w x h pixels, of the 640x480 RGBA screen.
void afz_present(const std::uint8_t* rgba, int x, int y, int w, int h);
// The text screen's words for screen readers; the canvas's accessible name.
void afz_settext(const char* utf8);
void afz_setlabel(const char* utf8);
void afz_togglefullscreen();
// The picture file as its bytes arrive: where the fetch stands, the next
// bytes that came (0 when none came yet, -1 when none will come any more), and
// why the file is missing or ended early, as a Problem and in words ("" when
// it is whole). afz_pictureabandon stops waiting for more. afz_picturewaitsaid
// is the page time (ms) at which the page put up its line that the picture
// stalls and that a key goes on without it, -1 while that line is not up.
int afz_picturestate();
int afz_pictureread(void* to, int size);
int afz_pictureproblem();
void afz_picturenote(char* utf8, int size);
void afz_pictureabandon();
// Hands the thread back to the browser until more of the picture has come
// (or its fetch has ended), or `ms` have passed.
void afz_picturewait(unsigned ms);
double afz_picturewaitsaid();
}
