// Direct access to the PC: I/O ports, memory by segment and offset, the
// timer's pause, and DOS's standard error handle.
#pragma once

#include <cstdint>

std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);
// A byte, or a little-endian 16-bit word, written to segment:offset. Only the
// VGA's window at segment 0xA000 is modelled; other memory ignores writes.
void pokeb(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
void poke(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);
// Returns after the given number of milliseconds of machine time.
void delay(unsigned milliseconds);
// Writes text to standard error, which on DOS is the console device: on the
// text screen it stands at the cursor in the colours the cells already hold
// (Console::teletype); the host passes it on to its own standard error too.
void errputs(const char* text);
