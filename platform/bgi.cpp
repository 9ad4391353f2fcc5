/*
 * Forwards each graphics library call to the graphics part of the current machine, which is looked
 * up anew on every call. No drawing state is kept here, so a call acts on whichever machine is
 * current at that moment. The driver record is constant data whose address a caller can register.
 */
#include "platform/bgi.h"

#include "platform/machine.h"

using platform::currentmachine;

// Modes 0-2 of the VGA driver: 640x200, 640x350 and 640x480 in 16 colours.
const platform::BgiDriver egavgadriver = {"EGAVGA", platform::bgi::vgadriver, platform::bgi::vgahi};

int registerbgidriver(const platform::BgiDriver* driver) { return currentmachine().graphics.registerdriver(driver); }
void initgraph(int* graphdriver, int* graphmode, const char* path) { currentmachine().graphics.init(graphdriver, graphmode, path); }
int graphresult() { return currentmachine().graphics.result(); }
void closegraph() { currentmachine().graphics.close(); }
void putpixel(int x, int y, int colour) { currentmachine().graphics.putpixel(x, y, colour); }
unsigned getpixel(int x, int y) { return currentmachine().graphics.getpixel(x, y); }
void setcolor(int colour) { currentmachine().graphics.setcolor(colour); }
void outtextxy(int x, int y, const char* text) { currentmachine().graphics.outtextxy(x, y, text); }
