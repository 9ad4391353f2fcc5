#include "platform/hosts/sdl/sdlhost.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/printable.h"
#include "platform/hosts/stage/palette.h"
#include "platform/hosts/sdl/sdlsignals.h"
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

bool isset(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool displaynamed() { return isset("DISPLAY") || isset("WAYLAND_DISPLAY"); }

// Wayland's client library finds the compositor's socket in the session's
// runtime folder (XDG_RUNTIME_DIR), unless WAYLAND_DISPLAY is a whole path or
// WAYLAND_SOCKET hands over a connection. Without any of them no compositor
// can be reached, and each try writes "error: XDG_RUNTIME_DIR is invalid or
// not set in the environment." to standard error, once for every start of
// SDL's video: that is lines of noise before the show's own one. There SDL
// is given its other drivers to try, in its own order; a driver the user
// names in SDL_VIDEODRIVER still wins over this.
void leaveoutunreachablewayland() {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  if (isset("XDG_RUNTIME_DIR") || isset("WAYLAND_SOCKET") || (named != nullptr && named[0] == '/')) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (std::strcmp(driver, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// What someone who sees no window can do: the show needs a desktop's display.
std::string whattodo() {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0')
    return "no X server answers at DISPLAY=" + io::printable(display) +
           "; start af-zirud from a desktop session, or set DISPLAY to a display that runs";
  return "start af-zirud from a desktop session, or set DISPLAY to the X display to show it on";
}

// An X server that is busy accepting other clients may reset a new connection
// or refuse it with EAGAIN (seen with Xvfb in about 2% of connections while
// other programs connect at the same moment); Xlib does not try again, and
// SDL then falls back to its invisible offscreen driver. With a display
// named, the connection is tried again a few times before that counts as no
// display: 10, 20, 40, 80 and 160 ms apart, about a third of a second in all.
constexpr int connectattempts = 6;
constexpr Uint32 firstretryms = 10;

// A window manager that follows the freedesktop.org window manager hints
// names a window of its own on the root window, and takes full-screen
// requests; elsewhere than on X11 the compositor always does.
bool windowmanaged(Display* display) {
  if (display == nullptr) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &items, &after, &data) == Success &&
                     type == XA_WINDOW && items == 1;
  if (data != nullptr) XFree(data);
  return named;
}

timespec totimespec(nanoseconds ns) {
  return {static_cast<time_t>(ns / second), static_cast<long>(ns % second)};
}

nanoseconds until(SdlHost::steadyclock::time_point when) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when - SdlHost::steadyclock::now()).count();
}
}  // namespace

SdlHost::~SdlHost() { closewindow(); }

bool SdlHost::openwindow(std::string& why) {
  auto fail = [&](std::string reason) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return io::failwith(why, std::move(reason));
  };
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  leaveoutunreachablewayland();
  const char* driver = nullptr;
  for (int attempt = 1;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError() + std::string("; ") + whattodo());
    driver = SDL_GetCurrentVideoDriver();
    if (!isnodisplay(driver) || !displaynamed() || attempt == connectattempts) break;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    stage().checksignal();
    SDL_Delay(firstretryms << (attempt - 1));
  }
  if (isnodisplay(driver))
    return fail(std::string("no display found (SDL video driver '") + (driver ? driver : "none") + "'); " + whattodo());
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

void SdlHost::closewindow() {
  if (window_ == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  fullscreen_ = {};
  surface_ = nullptr;
  SDL_FreeSurface(staging_);
  staging_ = nullptr;
  xfd_ = -1;
  xdisplay_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlHost::pendingsignal() const { return signals::pending(); }

void SdlHost::handle(const SDL_Event& event, Keyboard& keyboard) {
  switch (event.type) {
    case SDL_QUIT: stage().closerequested(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: stage().closerequested(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          surface_ = nullptr;
          stage().repaint();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: stage().repaint(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      if (sdlinput::isprintscreen(event.key.keysym)) {
        std::vector<std::uint8_t> scratch;
        sdlinput::printscreen(stage().shownscreen(scratch));
        break;
      }
      const keymap::Press press = keys_.down(event.key.keysym, keyboard);
      if (press.action == keymap::Action::fullscreen) {
        fullscreen_.toggle(window_, windowmanaged(xdisplay_));
        surface_ = nullptr;
        stage().repaint();
      }
      if (keymap::dismisses(press, event.key.repeat != 0)) stage().keypressed();
      break;
    }
    case SDL_TEXTINPUT: keys_.text(event.text.text, keyboard); break;
    default: break;
  }
}

// True when the window has events to take, waiting up to `timeout` for them;
// a signal cuts the wait short.
bool SdlHost::eventswaiting(nanoseconds timeout) {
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

void SdlHost::takeevents(Keyboard& keyboard) {
  SDL_PumpEvents();
  lastpump_ = steadyclock::now();
  // SDL_PollEvent would pump (and read the connection) again for every event.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event, keyboard);
}

// Sleeps until `deadline`, taking events as they come; returns sooner when the
// window must be drawn again or the run is to end.
void SdlHost::waituntil(steadyclock::time_point deadline, Keyboard& keyboard) {
  nanoseconds left = until(deadline);
  do {
    if (eventswaiting(left)) takeevents(keyboard);
    if (stage().woken()) return;
    left = until(deadline);
  } while (left > 0);
}

// The window's surface, or a 32-bit stand-in blitted onto it. Neither is ever
// RLE-encoded, so neither needs a lock for its pixels.
std::optional<WindowStage::Canvas> SdlHost::canvas() {
  if (window_ == nullptr) return std::nullopt;
  if (surface_ == nullptr) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return std::nullopt;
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
    stage().repaint();
  }
  SDL_Surface* target = staging_ ? staging_ : surface_;
  return WindowStage::Canvas{{static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, target->w, target->h},
                             view_, colours_};
}

void SdlHost::show(Rect box) {
  SDL_Rect rect{box.x, box.y, box.w, box.h};
  if (staging_) SDL_BlitSurface(staging_, &rect, surface_, &rect);  // converts to the window's format
  SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

void SdlHost::takeinput(Keyboard& keyboard) {
  if (eventswaiting(0)) takeevents(keyboard);
}

}  // namespace platform
