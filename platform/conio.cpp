/*
 * Takes keystrokes from the current machine's keyboard and sends text to its console. The host
 * gets its turn through a poll in kbhit and a wait in getch.
 */
#include "platform/conio.h"

#include "platform/machine.h"

using platform::currentmachine;

int kbhit() {
  auto& machine = currentmachine();
  machine.host.poll(machine);
  // Tested before ready, so a break wins over a waiting key.
  if (machine.keyboard.takebreak()) throw platform::ProgramEnd{platform::status::interrupted};
  return machine.keyboard.ready() ? 1 : 0;
}

int getch() {
  auto& machine = currentmachine();
  while (!machine.keyboard.ready()) machine.host.waitforkey(machine);
  return machine.keyboard.read();
}

void textcolor(int colour) { currentmachine().console.textcolor(colour); }
int cputs(const char* text) { return currentmachine().console.cputs(text); }
