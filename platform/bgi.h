// The graphics library's calls, as the show makes them.
#pragma once

#include "platform/graphics.h"

// The EGA/VGA driver linked into the program.
extern const platform::BgiDriver egavgadriver;

int registerbgidriver(const platform::BgiDriver* driver);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
void closegraph();
void putpixel(int x, int y, int colour);
unsigned getpixel(int x, int y);
void setcolor(int colour);
void outtextxy(int x, int y, const char* text);
