#include "platform/hosts/stage/stagedwindowhost.h"

#include "platform/machine.h"

namespace platform {

bool StagedWindowHost::opendisplay(std::string& why) {
  stage_.graphics();
  if (windowopen()) return true;  // graphics again, in the window the text screen is in
  if (openwindow(why)) return true;
  // A signal that arrived while the window was being opened (and may be why
  // it failed) ends the run as that signal, not as a graphics error.
  stage_.checksignal();
  return false;
}

void StagedWindowHost::closedisplay() {
  if (!windowopen()) return;
  if (textinwindow_) return stage_.text();
  closewindow();
  stage_.closed();
}

void StagedWindowHost::poll(Machine& machine) {
  takeinput(machine.keyboard);
  stage_.checkending();
}

void StagedWindowHost::linger(Machine& machine, nanoseconds deadline, bool keyends) {
  // What the run wrote is out before the screen waits for its reader.
  terminal_.finish();
  stage_.linger(machine, deadline, keyends);
}

}  // namespace platform
