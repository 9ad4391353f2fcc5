// A full draw of the text screen, as a host does at each blink toggle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/textmode.h"

namespace {
using namespace platform;

void BM_TextScreenDraw(benchmark::State& state) {
  // Every cell holds a character, in varied colours, so that no row is cheap.
  ConsoleSink sink;
  Console console(text::defaultrows, text::lightgreyonblack, sink);
  for (int cell = 0; cell < text::columns * text::defaultrows - 1; ++cell) {
    console.textcolor(cell % 16 | (cell % 7 == 0 ? 0x80 : 0));
    const char c[] = {static_cast<char>(0x21 + cell % 94), 0};
    console.cputs(c);
  }
  std::vector<std::uint8_t> indices(textmode::width * textmode::height);
  nanoseconds elapsed = 0;
  for (auto _ : state) {
    textmode::draw(console, elapsed, indices.data());
    benchmark::DoNotOptimize(indices.data());
    elapsed = textmode::nextchange(elapsed);
  }
  state.SetItemsProcessed(state.iterations() * textmode::width * textmode::height);
}
BENCHMARK(BM_TextScreenDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
