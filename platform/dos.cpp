/*
 * Routes port access and memory writes to the current machine's VGA, pauses to its clock and error
 * text to its console.
 */
#include "platform/dos.h"

#include "platform/machine.h"

using platform::currentmachine;

std::uint8_t inportb(std::uint16_t port) { return currentmachine().vga.inportb(port); }
void outportb(std::uint16_t port, std::uint8_t value) { currentmachine().vga.outportb(port, value); }

void pokeb(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  if (segment == platform::vga::segment) currentmachine().vga.write(offset, value);
}

// The high byte's offset wraps within the segment: a word at 0xFFFF puts its high byte at 0x0000.
void poke(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  pokeb(segment, offset, static_cast<std::uint8_t>(value));
  pokeb(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

void delay(unsigned milliseconds) {
  auto& clock = currentmachine().clock;
  // Widened before multiplying, as 5,000 ms is already 5,000,000,000 ns, too many for 32 bits.
  clock.advance(static_cast<platform::nanoseconds>(milliseconds) * platform::millisecond);
}

void errputs(const char* text) { currentmachine().console.teletype(text); }
