// What makes the machine model visible and live: a window, a terminal, or a
// test harness. The model calls its host at a few points only; the host
// answers with keystrokes in the keyboard buffer and, to end the program at
// once, a ProgramEnd.
#pragma once

#include <string>

#include "platform/clock.h"

namespace platform {

class Machine;
class ConsoleSink;

// Ends the run at once with this exit status. Thrown by the platform (a
// closed window, a signal, a break, a graphics error) and caught only by the
// entry that started the run, so that everything on the way unwinds.
struct ProgramEnd {
  int status;
};

// Exit statuses the platform ends a program with.
namespace status {
constexpr int graphicserror = 255;
constexpr int interrupted = 130;  // a break or a closed window, as shells report SIGINT
constexpr int signalbase = 128;
constexpr int outputlost = 2;  // the program's text could not be written to standard output
}  // namespace status

// What follows the end of a program on a host: how long the text screen it
// left stays in view. Decided by the host's kind (a window shows it until a
// key, a page for good, a recording for three seconds); the waiting is the
// host's own (Host::linger).
struct Aftershow {
  enum class Until { gone, key, never, time } until = Until::gone;
  nanoseconds time = 0;  // for Until::time: how long after the program's end
};

class Host {
 public:
  virtual ~Host() = default;

  // Graphics set-up: show the 640x480 screen. False, with the reason, when it cannot.
  virtual bool opendisplay(std::string& why) = 0;
  // Graphics left: the text screen comes back.
  virtual void closedisplay() = 0;

  // Emulated time has passed the start of a vertical retrace: show what changed,
  // take input, let real time catch up with machine.clock.
  virtual void sync(Machine& machine) = 0;
  // A keystroke test: take input that has arrived, without waiting.
  virtual void poll(Machine& machine) = 0;
  // A console read with nothing waiting: let time pass until input arrives.
  virtual void waitforkey(Machine& machine) = 0;

  // What follows the program's end here; nothing by default (a terminal
  // keeps the text by itself).
  virtual Aftershow aftershow() const { return {}; }
  // The host's way of waiting with the text screen in view: until machine
  // time `deadline` (-1: no deadline) or, with `keyends`, until a key.
  virtual void linger(Machine& /*machine*/, nanoseconds /*deadline*/, bool /*keyends*/) {}

  // Where the text console shows, and what it is like at program start.
  virtual ConsoleSink& terminal() = 0;
  virtual int terminalrows() const = 0;
  virtual std::uint8_t startattribute() const = 0;
};

}  // namespace platform
