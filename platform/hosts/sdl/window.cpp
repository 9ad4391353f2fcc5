#include "platform/hosts/sdl/window.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hosts/stage/palette.h"
#include "platform/hosts/sdl/signals.h"
#include "platform/machine.h"

namespace platform {
namespace {
constexpr const char* title = "af-zirud";
// Without an X connection to poll, the longest the host sleeps in SDL's own
// wait before it looks at its signals again.
constexpr int longestwaitms = 50;
// SDL keeps the screen saver off by telling the X server of activity from its
// event pump every 30 s; the host pumps at least this often for it.
constexpr auto pumpinterval = std::chrono::seconds(10);

bool isnodisplay(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool displaynamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

// An X server that is busy accepting other clients may reset a new connection
// or refuse it with EAGAIN (seen with Xvfb in about 2% of connections while
// other programs connect at the same moment); Xlib does not try again, and
// SDL then falls back to its invisible offscreen driver. With a display
// named, the connection is tried again a few times before that counts as no
// display: 10, 20, 40, 80 and 160 ms apart, about a third of a second in all.
constexpr int connectattempts = 6;
constexpr Uint32 firstretryms = 10;

timespec totimespec(nanoseconds ns) {
  return {static_cast<time_t>(ns / second), static_cast<long>(ns % second)};
}

nanoseconds until(WindowHost::steadyclock::time_point when) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when - WindowHost::steadyclock::now()).count();
}
}  // namespace

WindowHost::~WindowHost() { destroywindow(); }

bool WindowHost::opendisplay(std::string& why) {
  pacer_.restart();
  repaint_ = true;
  if (window_ != nullptr) {  // graphics again, in the window the text screen is in
    text_.leave();
    return true;
  }
  // A signal that arrived while the display was being opened (and may be why
  // it failed) ends the run as that signal, not as a graphics error.
  auto fail = [&](std::string reason) {
    checksignal();
    why = std::move(reason);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  };
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  const char* driver = nullptr;
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    driver = SDL_GetCurrentVideoDriver();
    if (!isnodisplay(driver) || !displaynamed() || attempt == connectattempts) break;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    checksignal();
    SDL_Delay(firstretryms << (attempt - 1));
  }
  if (isnodisplay(driver))
    return fail(std::string("no display found (SDL video driver '") + (driver ? driver : "none") + "')");
  SDL_Rect usable{0, 0, vga::width, vga::height};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = fitscreen(usable.w, usable.h).scale;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, vga::width * scale,
                             vga::height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return fail(SDL_GetError());
  SDL_SetWindowMinimumSize(window_, vga::width, vga::height);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    xdisplay_ = info.info.x11.display;
    xfd_ = ConnectionNumber(xdisplay_);
  }
  surface_ = nullptr;
  lastpump_ = steadyclock::now();
  return true;
}

void WindowHost::closedisplay() {
  if (window_ == nullptr) return;
  if (!textinwindow_) return destroywindow();
  // The same window goes over to the text mode: the cursor's and blinking
  // characters' phases count from now.
  text_.set(steadyclock::now());
  repaint_ = true;
}

void WindowHost::destroywindow() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
  shown_ = nullptr;
  SDL_FreeSurface(staging_);
  staging_ = nullptr;
  xfd_ = -1;
  xdisplay_ = nullptr;
  text_.leave();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowHost::checksignal() const {
  if (const int signal = signals::pending()) throw ProgramEnd{status::signalbase + signal};
}

void WindowHost::checkending() const {
  checksignal();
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
      if (windowinput::isprintscreen(event.key.keysym)) {
        windowinput::printscreen(text_, shown_);
        break;
      }
      const keymap::Press press = keys_.down(event.key.keysym, keyboard);
      if (press.action == keymap::Action::fullscreen) {
        windowinput::togglefullscreen(window_);
        surface_ = nullptr;
        repaint_ = true;
      }
      dismissal_.press(press, event.key.repeat != 0, text_.showing());
      break;
    }
    case SDL_TEXTINPUT: keys_.text(event.text.text, keyboard); break;
    default: break;
  }
}

// True when the window has events to take, waiting up to `timeout` for them;
// a signal cuts the wait short.
bool WindowHost::eventswaiting(nanoseconds timeout) {
  const auto now = steadyclock::now();
  if (now - lastpump_ >= pumpinterval) return true;
  if (xfd_ < 0) {
    // No connection to watch: SDL's own wait, in steps short enough for the
    // signals, and a precise sleep for the last millisecond.
    const auto ms = timeout / millisecond;
    if (ms >= 2) return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<nanoseconds>(ms - 1, longestwaitms)));
    if (timeout > 0) {
      const timespec pause = totimespec(timeout);
      clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
    }
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Xlib may already hold events it read while waiting for a reply.
  if (QLength(xdisplay_) > 0) return true;
  pollfd watched[2] = {{xfd_, POLLIN, 0}, {signals::wakefd(), POLLIN, 0}};
  const timespec wait = totimespec(std::max<nanoseconds>(timeout, 0));
  return ppoll(watched, 2, &wait, nullptr) > 0 && watched[0].revents != 0;
}

void WindowHost::takeevents(Keyboard& keyboard) {
  SDL_PumpEvents();
  lastpump_ = steadyclock::now();
  // SDL_PollEvent would pump (and read the connection) again for every event.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event, keyboard);
}

// Sleeps until `deadline`, taking events as they come; returns sooner when the
// window must be drawn again or the run is to end.
void WindowHost::waituntil(steadyclock::time_point deadline, Keyboard& keyboard) {
  nanoseconds left = until(deadline);
  do {
    if (eventswaiting(left)) takeevents(keyboard);
    if (repaint_ || closed_ || dismissal_.dismissed() || signals::pending()) return;
    left = until(deadline);
  } while (left > 0);
}

SDL_Surface* WindowHost::drawingsurface() {
  if (window_ == nullptr) return nullptr;
  if (surface_ == nullptr) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return nullptr;
    SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (surface->format->BytesPerPixel != 4) {
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (staging_ == nullptr) {
        std::fprintf(stderr, "af-zirud: cannot draw the window: %s\n", SDL_GetError());
        throw ProgramEnd{status::graphicserror};
      }
    }
    surface_ = surface;
    SDL_Surface* target = staging_ ? staging_ : surface_;
    view_ = fitscreen(target->w, target->h);
    colours_ = palette::pixels([&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
      return SDL_MapRGB(target->format, r, g, b);
    });
    repaint_ = true;
  }
  return staging_ ? staging_ : surface_;
}

void WindowHost::finishpresent(SDL_Surface* target, SDL_Rect rect, Shown shown) {
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (repaint_) rect = {0, 0, target->w, target->h};
  if (staging_) SDL_BlitSurface(staging_, &rect, surface_, &rect);  // converts to the window's format
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  repaint_ = false;
  if (observer_) observer_(steadyclock::now(), shown);
}

void WindowHost::presentgraphics(Vga& vga) {
  SDL_Surface* target = drawingsurface();
  if (target == nullptr) return;
  if (repaint_) vga.markallchanged();
  const Vga::Rows rows = vga.changedrows();
  if (rows.empty()) return;
  const std::uint8_t* indices = shown_ = vga.scanout();
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  const int pitch = target->pitch / 4;
  const Surface window{pixels, pitch, target->w, target->h};
  if (repaint_) drawborder(colours_[0], window, view_);
  const Rect r = drawrows(indices, {rows.first, rows.last}, colours_, window, view_);
  finishpresent(target, {r.x, r.y, r.w, r.h}, Shown::graphics);
}

void WindowHost::presenttext(const Console& console) {
  SDL_Surface* target = drawingsurface();
  if (target == nullptr) return;
  const textscreen::Screen::Lines lines = text_.update(console, steadyclock::now(), repaint_);
  if (lines.empty()) return;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  auto* pixels = static_cast<std::uint32_t*>(target->pixels);
  const int pitch = target->pitch / 4;
  const Surface window{pixels, pitch, target->w, target->h};
  if (repaint_) drawborder(colours_[0], window, view_);
  const Rect r = textscreen::drawlines(text_.dots(), {lines.first, lines.last}, colours_, window, view_);
  finishpresent(target, {r.x, r.y, r.w, r.h}, Shown::text);
}

void WindowHost::present(Machine& machine) {
  if (text_.showing())
    presenttext(machine.console);
  else
    presentgraphics(machine.vga);
}

// Lets real time catch up with emulated time, drawing the window again
// whenever it asks for it.
void WindowHost::pace(Machine& machine) {
  const auto deadline = pacer_.deadline(machine.clock.now());
  for (;;) {
    waituntil(deadline, machine.keyboard);
    checkending();
    if (!repaint_) break;
    present(machine);
  }
}

void WindowHost::sync(Machine& machine) {
  present(machine);
  pace(machine);
}

void WindowHost::poll(Machine& machine) {
  if (eventswaiting(0)) takeevents(machine.keyboard);
  checkending();
}

void WindowHost::waitforkey(Machine& machine) {
  // Time goes on a frame at a time, so the window stays live while it waits.
  machine.clock.advanceto(nextvretrace(machine.clock.now()));
}

Aftershow WindowHost::aftershow() const {
  if (!text_.showing()) return {};
  return {Aftershow::Until::key};
}

// The window's one way of waiting after a run is for its reader: until a key
// or a close, blinking (a deadline is not something a viewer's window keeps).
void WindowHost::linger(Machine& machine, nanoseconds /*deadline*/, bool /*keyends*/) {
  // What the run wrote is out before the screen waits for its reader.
  terminal_.finish();
  dismissal_.arm();
  while (text_.showing() && !closed_ && !dismissal_.dismissed()) {
    presenttext(machine.console);
    waituntil(text_.nextchange(steadyclock::now()), machine.keyboard);
    checksignal();
  }
}

}  // namespace platform
