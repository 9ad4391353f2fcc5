// Draws the project's sample photo, samples/photo.png: a candle burning on a
// wooden table in a dark room, with the soft glow, the out-of-focus lights
// and the smooth shading of a photograph, in full colour. It is something to
// try `af-zirud-picture make` on, plain and with --dither, where the 16
// colours have to stand for thousands. Everything is computed, nothing read,
// so the photo is ours and the same on every run.
//
//   drawphoto OUTPUT.png
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "io/outputfile.h"

namespace {

constexpr int W = 640, H = 480;
constexpr double tabletop = 380;               // where the table's top edge meets the wall
constexpr double candlex = 320, candletop = 250;  // the candle's axis and its top
constexpr double candlehalf = 34;              // half the candle's width
constexpr double flamex = candlex, flamey = 208;  // the flame's brightest point

struct Colour {
  double r = 0, g = 0, b = 0;
};
Colour operator*(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour mix(Colour a, Colour b, double t) { return a * (1 - t) + b * t; }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double e0, double e1, double v) {
  const double t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// The candle's light on anything, falling off with the distance from the flame.
double glow(double x, double y, double reach) {
  const double d2 = (x - flamex) * (x - flamex) + (y - flamey) * (y - flamey);
  return std::exp(-d2 / (reach * reach));
}

Colour wall(double x, double y) {
  const Colour dark{0.05, 0.03, 0.06}, lit{0.55, 0.30, 0.12};
  return mix(dark, lit, 0.85 * glow(x, y, 230));
}

// Out-of-focus lights far behind the candle, placed by a fixed little
// generator: soft discs of warm and cool colour.
Colour bokeh(double x, double y) {
  Colour sum;
  std::uint32_t seed = 0x5EEDu;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  for (int i = 0; i < 14; ++i) {
    const double cx = 20 + next() * 600, cy = 30 + next() * 260, radius = 14 + next() * 26;
    const Colour tint = next() < 0.7 ? Colour{0.9, 0.6, 0.25} : Colour{0.35, 0.45, 0.8};
    const double d = std::hypot(x - cx, y - cy);
    sum = sum + tint * (0.22 * (1 - smooth(radius - 3, radius + 3, d)) * (0.7 + 0.3 * d / radius));
  }
  return sum;
}

Colour table(double x, double y) {
  // Grain: waves along the boards, narrowing towards the back as a table
  // seen at an angle does.
  const double depth = (y - tabletop) / (H - tabletop);
  const double grain = 0.5 + 0.5 * std::sin(x * 0.045 / (0.4 + depth) + 6 * std::sin(y * 0.09 + x * 0.004));
  const Colour wood = mix(Colour{0.22, 0.10, 0.04}, Colour{0.42, 0.22, 0.09}, grain);
  const double light = 0.35 + 0.9 * glow(x, y, 260);
  // The candle's shadow, thrown towards the viewer.
  const double shadow = (std::abs(x - candlex) < candlehalf * (1 + depth)) && y > 400 ? 0.55 : 1.0;
  // Its reflection, a warm smear under the flame.
  const double shine = 0.25 * std::exp(-std::pow((x - candlex) / 18, 2)) * smooth(480, 395, y);
  return wood * (light * shadow) + Colour{1.0, 0.7, 0.3} * shine;
}

Colour candle(double x, double y) {
  // A round body: lit from the flame above, darker towards its sides.
  const double across = (x - candlex) / candlehalf;
  const double round = std::sqrt(std::max(0.0, 1 - across * across));
  const double down = (y - candletop) / (400 - candletop);
  const Colour wax{0.95, 0.88, 0.74};
  return wax * (0.25 + 0.75 * round * (1 - 0.55 * down)) + Colour{0.3, 0.12, 0.0} * (1 - down) * 0.5;
}

bool incandle(double x, double y) {
  const double across = (x - candlex) / candlehalf;
  // The rim's ellipse at the top, the body down to the table.
  return std::abs(across) <= 1 && y >= candletop - 6 * std::sqrt(std::max(0.0, 1 - across * across)) && y <= 402;
}

// The flame: a teardrop, white at its heart, through yellow to orange, with
// a blue base; blended over what is behind it.
Colour flame(double x, double y, Colour behind) {
  const double dy = (y - flamey) / 34;               // -1 at the tip's end, +1 at the base
  const double width = 11 * std::sqrt(clamp01((1 - dy) / 2)) * std::sqrt(clamp01((dy + 1.35) / 2.35)) * 1.6;
  if (width <= 0) return behind;
  const double edge = std::abs(x - flamex) / width;  // 0 on the axis, 1 at the edge
  const double body = 1 - smooth(0.7, 1.0, edge);
  if (body <= 0) return behind;
  const double heart = (1 - smooth(0.0, 0.55, edge)) * smooth(-1.0, 0.2, dy) * (1 - smooth(0.6, 1.0, dy));
  Colour c = mix(Colour{1.0, 0.55, 0.1}, Colour{1.0, 0.9, 0.45}, smooth(-1.2, 0.4, -std::abs(dy - 0.2)));
  c = mix(c, Colour{1.0, 1.0, 0.93}, heart);
  c = mix(c, Colour{0.3, 0.4, 1.0}, 0.6 * smooth(0.75, 1.0, dy));
  return mix(behind, c, body);
}

Colour pixel(int px, int py) {
  const double x = px + 0.5, y = py + 0.5;
  Colour c = y < tabletop ? wall(x, y) + bokeh(x, y) : table(x, y);
  if (incandle(x, y)) c = candle(x, y);
  // The wick.
  if (std::abs(x - candlex) < 1.6 && y > 236 && y < candletop - 2) c = Colour{0.1, 0.07, 0.05};
  c = flame(x, y, c);
  // The halo round the flame, over everything.
  return c + Colour{1.0, 0.75, 0.4} * (0.55 * glow(x, y, 38));
}

std::uint8_t byte(double v) { return static_cast<std::uint8_t>(std::lround(255 * clamp01(v))); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: drawphoto OUTPUT.png\n";
    return 2;
  }
  GdkPixbuf* photo = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, W, H);
  if (photo == nullptr) {
    std::cerr << "drawphoto: out of memory\n";
    return 1;
  }
  guchar* rows = gdk_pixbuf_get_pixels(photo);
  const int stride = gdk_pixbuf_get_rowstride(photo);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Colour c = pixel(x, y);
      guchar* p = rows + y * stride + x * 3;
      p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b);
    }
  gchar* png = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  const bool encoded = gdk_pixbuf_save_to_buffer(photo, &png, &size, "png", &error, "compression", "9", nullptr);
  g_object_unref(photo);
  if (!encoded) {
    std::cerr << "drawphoto: " << (error != nullptr ? error->message : "cannot encode the PNG") << "\n";
    if (error != nullptr) g_error_free(error);
    return 1;
  }
  std::string why;
  const bool written = io::writeoutput(argv[1], [&](std::FILE* out, std::string& reason) {
    if (std::fwrite(png, 1, size, out) == size) return true;
    reason = std::strerror(errno);
    return false;
  }, why);
  g_free(png);
  if (written) return 0;
  std::cerr << "drawphoto: " << argv[1] << ": " << why << "\n";
  return 1;
}
