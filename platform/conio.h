// The DOS console library's calls, as the show makes them.
#pragma once

// Non-zero when a keystroke is waiting; never waits, consumes nothing. A
// pending Ctrl+C or Ctrl+Break ends the program here, as DOS does.
int kbhit();
// The next keystroke byte, waiting for one; no echo. A key with a two-byte code
// gives 0, and its scan code on the next call.
int getch();
void textcolor(int colour);
// Writes text at the cursor in the current attribute; returns the last
// character written.
int cputs(const char* text);
