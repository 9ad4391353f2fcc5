/*
 * Keeps an SDL window, its input and real time in step with the emulated machine. Each sync takes
 * the waiting events, draws the rows that changed, then sleeps until the real moment matching the
 * emulated clock, still taking events meanwhile. Event handling doesn't draw: it drops the surface
 * pointer or sets the repaint flag, and the next present acts on them. A closed window or a signal
 * is likewise only noted, until checkending turns it into a thrown ProgramEnd.
 */
#include "platform/hosts/window.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/hosts/screenshot.h"
#include "platform/hosts/signals.h"
#include "platform/machine.h"

namespace platform {
namespace {
constexpr const char* title = "af-zirud";
// Longer behind than this (a suspended machine, a dragged window) and the
// host takes up time from now instead of rushing through the frames it missed.
constexpr auto stalllimit = std::chrono::milliseconds(100);
// The longest the host sleeps without looking at its window and signals.
constexpr int longestwaitms = 50;

// SDL can start its video subsystem successfully on a driver that shows nothing, so the driver's
// name decides as well.
bool isnodisplay(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// Sleeps until an absolute time on the monotonic clock; a signal cuts it short.
void sleepuntil(WindowHost::steadyclock::time_point when) {
  // The steady clock's count serves directly as CLOCK_MONOTONIC time on Linux. It is split for
  // timespec: 2,500,000,000 ns becomes 2 s and 500,000,000 ns.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec deadline{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
}
}  // namespace

WindowHost::~WindowHost() { closedisplay(); }

bool WindowHost::opendisplay(std::string& why) {
  // Hints go before the start of video, which is when SDL reads them; the first keeps SDL from
  // turning SIGINT and SIGTERM into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (isnodisplay(driver)) {
    why = std::string("no display found (SDL video driver '") + (driver ? driver : "none") + "')";
    // Each failure from here on undoes the start of video itself, because closedisplay returns at
    // once while there is no window.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_Rect usable{0, 0, vga::width, vga::height};
  // The result is not checked: where SDL can't tell the bounds, the size of one unscaled screen
  // set above stands.
  SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = fitscreen(usable.w, usable.h).scale;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, vga::width * scale,
                             vga::height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, vga::width, vga::height);
  repaint_ = true;
  surface_ = nullptr;
  // Makes the next pace start from the present moment, so the time spent without a window doesn't
  // count as lag.
  based_ = false;
  return true;
}

void WindowHost::closedisplay() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  // The surface belongs to the window and went with it, so it is only forgotten; the staging
  // surface is this host's own and has to be freed.
  surface_ = nullptr;
  shown_ = nullptr;
  SDL_FreeSurface(staging_);
  staging_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowHost::checkending() const {
  // A signal takes precedence over a closed window, and its number shows in the status: SIGTERM,
  // 15, ends with signalbase + 15.
  if (const int signal = signals::pending()) throw ProgramEnd{status::signalbase + signal};
  if (closed_) throw ProgramEnd{status::interrupted};
}

void WindowHost::handle(const SDL_Event& event, Keyboard& keyboard) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          // SDL invalidates a window's surface when the size changes, so present must fetch a new
          // one before it draws again.
          surface_ = nullptr;
          repaint_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      // Print Screen saves what the window shows and is no keystroke.
      if (event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
        if (shown_ != nullptr) screenshot::printscreen(shown_, vga::width, vga::height);
        break;
      }
      const keymap::Press press = keymap::keydown(event.key.keysym);
      suppresstext_ = press.action != keymap::Action::text;
      switch (press.action) {
        case keymap::Action::keystroke: keyboard.press(press.key); break;
        // The character comes later, in a text event that carries no scan code, so the key's code
        // is kept until then.
        case keymap::Action::text: textscan_ = press.key.scan; break;
        case keymap::Action::brk: keyboard.pressbreak(); break;
        case keymap::Action::fullscreen: {
          const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          surface_ = nullptr;
          repaint_ = true;
          break;
        }
        case keymap::Action::none: break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      // The text of a key already taken as a keystroke (Alt+letter) is not a
      // second one.
      if (!suppresstext_) keyboard.press({keymap::textbyte(event.text.text), textscan_});
      suppresstext_ = false;
      break;
    default: break;
  }
}

void WindowHost::pump(Keyboard& keyboard, int waitms) {
  SDL_Event event;
  // Waiting ends with the first event, and the loop below drains the rest; with waitms 0 nothing
  // blocks.
  if (waitms > 0 && SDL_WaitEventTimeout(&event, waitms)) handle(event, keyboard);
  while (SDL_PollEvent(&event)) handle(event, keyboard);
  checkending();
}

void WindowHost::present(Vga& vga) {
  if (window_ == nullptr) return;
  if (surface_ == nullptr) {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    SDL_FreeSurface(staging_);
    // Drawing writes 32-bit pixels, so a window surface of another depth gets a staging surface of
    // equal size.
    staging_ = surface_->format->BytesPerPixel == 4
                   ? nullptr
                   : SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (surface_->format->BytesPerPixel != 4 && staging_ == nullptr) return;
    SDL_Surface* target = staging_ ? staging_ : surface_;
    // The placing depends on the target's size and the colours on its pixel format, so both are
    // worked out again with each new surface.
    view_ = fitscreen(target->w, target->h);
    for (int i = 0; i < 16; ++i)
      colours_[i] = SDL_MapRGB(target->format, vga::palette[i].r, vga::palette[i].g, vga::palette[i].b);
    repaint_ = true;
  }
  // Has to come before the changed rows are asked for: with an unchanged screen there would be
  // none, and the repaint would be left undone.
  if (repaint_) vga.markallchanged();
  const Vga::Rows rows = vga.changedrows();
  if (rows.empty()) return;
  const std::uint8_t* indices = shown_ = vga.scanout();
  SDL_Surface* target = staging_ ? staging_ : surface_;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  // SDL gives the pitch in bytes, while the drawing code steps in 32-bit pixels: 2560 bytes are
  // 640 pixels.
  const int pitch = target->pitch / 4;
  int r[4];
  if (repaint_) drawborder(colours_[0], pixels, pitch, target->w, target->h, view_);
  drawrows(indices, rows.first, rows.last, colours_, pixels, pitch, target->w, target->h, view_, r);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect rect{r[0], r[1], r[2], r[3]};
  // The border lies outside the rectangle drawrows reports, so a repaint must send the whole
  // surface.
  if (repaint_) rect = {0, 0, target->w, target->h};
  if (staging_) SDL_BlitSurface(staging_, &rect, surface_, &rect);  // converts to the window's format
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  repaint_ = false;
  if (observer_) observer_(steadyclock::now());
}

// Lets real time catch up with emulated time, looking at the window at least
// every longestwaitms, and ending with a precise sleep to the deadline.
void WindowHost::pace(Machine& machine) {
  const nanoseconds now = machine.clock.now();
  const auto real = steadyclock::now();
  // With real 1000 ms based on emulated 500 ms, emulated 600 ms is due at 1100. Arriving at 1150
  // keeps the base and skips sleeping, so the lag is made up; arriving at 1250 is 150 ms late and
  // sets a new base.
  if (!based_ || real - (basereal_ + std::chrono::nanoseconds(now - basetime_)) > stalllimit) {
    basereal_ = real;
    basetime_ = now;
    based_ = true;
  }
  const auto deadline = basereal_ + std::chrono::nanoseconds(now - basetime_);
  for (;;) {
    // The cast drops fractions: 16.7 ms left counts as 16 and waits at most 15, leaving the rest
    // to the precise sleep; 120 ms left waits 50.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steadyclock::now()).count();
    if (left <= 1) break;
    pump(machine.keyboard, static_cast<int>(std::min<long long>(left - 1, longestwaitms)));
    // Events taken during the wait may have exposed or resized the window, which would otherwise
    // stay undrawn until the next sync.
    if (repaint_) present(machine.vga);
  }
  sleepuntil(deadline);
  // A signal may have cut the sleep short, so it is looked for before the machine goes on.
  checkending();
}

void WindowHost::sync(Machine& machine) {
  // Events come first so that a resize among them is already known when the screen is drawn.
  pump(machine.keyboard, 0);
  present(machine.vga);
  pace(machine);
}

// Takes input and notices an ending without drawing or waiting for real time.
void WindowHost::poll(Machine& machine) { pump(machine.keyboard, 0); }

void WindowHost::waitforkey(Machine& machine) {
  // Time goes on a frame at a time, so the window stays live while it waits.
  machine.clock.advanceto(nextvretrace(machine.clock.now()));
}

}  // namespace platform
