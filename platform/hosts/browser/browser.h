// The browser host: the machine's screen on the page's canvas, its keyboard
// from the page's key events, its time paced against the page's clock.
//
// The page has one thread, shared with the browser. Every wait of the show
// (the retrace poll, `delay`, `getch`) becomes a sleep that hands the thread
// back (emscripten_sleep under ASYNCIFY); key events come in between, from the
// page's script, straight into the keyboard buffer.
#pragma once

#include <memory>

#include "platform/files.h"

namespace platform {

// Runs `program` on a machine shown on the page's canvas, `label` being the
// canvas's accessible name; its open of `filename` reads the picture the page
// fetched. When the program has ended the canvas keeps
// showing the text screen, cursor blinking, for as long as the page lives; the
// page then takes no more keys.
void runinbrowser(int (*program)(), const char* filename, const char* label);

namespace browser {
// What the machine's disk answers the program's open of its picture with:
// the page's fetch, read as its bytes arrive.
std::unique_ptr<FileSource> picturesource();

// The show waits for the picture's next bytes: what it painted so far is
// shown, and a frame of real time goes to the browser. False once a key or a
// break has come after the page said that the picture stalls: the show then
// stops waiting and goes on with the key.
bool waitforbytes();
}  // namespace browser

}  // namespace platform
