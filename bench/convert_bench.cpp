// make's colour stage alone: a 640x480 image of photograph-like colour
// (smooth hues, near-greys and noise) to the 16 colours, plain and dithered.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "tools/read/convert.h"

namespace {

tools::Image photographlike() {
  constexpr int w = 640, h = 480;
  tools::Image image{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  std::mt19937 random(7);
  std::normal_distribution<float> grain(0, 6);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A sky-to-ground sweep of hue and saturation, its left third nearly grey.
      const float t = static_cast<float>(y) / h, saturation = std::min(1.0f, static_cast<float>(x) / (w / 1.5f));
      const float grey = 40 + 180 * (1 - t);
      const float r = grey + saturation * 60 * std::sin(6 * t), g = grey + saturation * 40 * std::cos(5 * t),
                  b = grey - saturation * 50 * std::sin(4 * t + 1);
      std::uint8_t* p = &image.rgba[(std::size_t(y) * w + x) * 4];
      for (const float v : {r, g, b}) *p++ = static_cast<std::uint8_t>(std::clamp(v + grain(random), 0.0f, 255.0f));
      *p = 255;
    }
  return image;
}

void BM_ToPicture(benchmark::State& state) {
  const tools::Image image = photographlike();
  const bool dither = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(tools::topicture(image, dither));
}
BENCHMARK(BM_ToPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
