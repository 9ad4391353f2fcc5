// Picture data through the show's own picture stage on the headless host.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "platform/bgi.h"
#include "platform/hosts/headless/headlessmachine.h"
#include "show/picture.h"

namespace {

// Gives an empty vector if the sample cannot be opened.
std::vector<std::uint8_t> readsample() {
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(AFZ_SOURCE_DIR "/samples/af-zirud.000", "rb")) {
    // `c` is an int so that a 0xFF byte in the data stays distinct from EOF.
    for (int c; (c = std::getc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

// The fixed seed gives the same bytes on every run, so timings compare like with like.
std::vector<std::uint8_t> randombytes(std::size_t n) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Copies `file` into a temporary stream once, outside the timed loop, which then measures
// showpicture alone.
void decode(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  platform::HeadlessMachine pc;
  pc.entergraphics();
  std::FILE* f = std::tmpfile();
  std::fwrite(file.data(), 1, file.size(), f);
  for (auto _ : state) {
    // Set on each pass, so none depends on what the last left in this global.
    picturefile = f;
    showpicture();
  }
  // Cleared before the close, so the global never holds a closed stream.
  picturefile = nullptr;
  std::fclose(f);
  // Each pass counts the size less 128: 1048576 random bytes count as 1048448.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (file.size() - 128)));
}

void BM_DecodeSample(benchmark::State& state) { decode(state, readsample()); }
void BM_DecodeRandomBytes(benchmark::State& state) { decode(state, randombytes(1 << 20)); }
BENCHMARK(BM_DecodeSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRandomBytes)->Unit(benchmark::kMillisecond);

void BM_ScrollerFrame(benchmark::State& state) {
  // The host-side cost of one scroller frame: clear the band, draw the text,
  // scan out the changed rows.
  platform::HeadlessMachine pc;
  pc.entergraphics();
  setcolor(15);
  for (auto _ : state) {
    // Zeroes offsets 0x8F00 to 0x90DF, within 16 bits.
    for (int i = 0; i < 480; ++i) pc.machine.vga.write(static_cast<std::uint16_t>(0x8F00 + i), 0);
    outtextxy(0, 460, "THIS ANSI PORTFOLIO WAS ASSEMBLED BY NOVA R IN MEMORY OF AMBER FALCON'S   MANY");
    benchmark::DoNotOptimize(pc.machine.vga.scanout());
  }
}
BENCHMARK(BM_ScrollerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
