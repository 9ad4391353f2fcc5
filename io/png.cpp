#include "io/png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "io/failure.h"

namespace io {
namespace {

// libpng's reason for an error, which onerror writes into the caller's
// buffer of this size (libpng's error pointer) before it leaves by longjmp.
constexpr std::size_t reasonsize = 160;
void onerror(png_structp png, png_const_charp message) {
  std::snprintf(static_cast<char*>(png_get_error_ptr(png)), reasonsize, "%s", message);
  png_longjmp(png, 1);
}
void onwarning(png_structp, png_const_charp) {}

// What libpng's callbacks leave for the caller; plain data, since libpng
// leaves by longjmp.
struct Sink {
  std::vector<std::uint8_t>* png;
  bool full = false;              // the buffer could not grow
  char message[reasonsize] = "";  // libpng's own reason otherwise
};

void writebytes(png_structp png, png_bytep data, std::size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->png->insert(sink->png->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    sink->full = true;
    png_error(png, "out of memory");
  }
}
void noflush(png_structp) {}

// The picture as it goes into the file: its colours, most used first, and
// each pixel's place among them packed at `bits` a pixel, the leftmost pixel
// in a byte's high bits.
struct Packed {
  std::vector<png_color> colours;
  int bits = 4;
  std::size_t stride = 0;
  std::vector<png_byte> rows;
};

// Deflate finds a picture's repeats on its own; what helps it is fewer bits
// a pixel and small numbers for the common colours. Ordered by use, the
// dithered pictures of the test set come out 0.3-0.4 % smaller than in the
// display's order, the sample 0.2 %; ties keep the display's order, so that
// the file is the same on every run.
Packed pack(const std::uint8_t* indices, int width, int height, const colour::Palette& palette) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::array<std::size_t, 16> uses{};
  for (std::size_t i = 0; i < pixels; ++i) ++uses[indices[i] & 0x0F];
  std::array<int, 16> order{};
  for (int i = 0; i < 16; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[a] > uses[b]; });
  Packed packed;
  std::array<png_byte, 16> place{};
  for (const int colour : order) {
    if (uses[colour] == 0) break;
    place[colour] = static_cast<png_byte>(packed.colours.size());
    packed.colours.push_back({palette[colour].r, palette[colour].g, palette[colour].b});
  }
  const std::size_t count = packed.colours.size();
  packed.bits = count <= 2 ? 1 : count <= 4 ? 2 : 4;
  const int perbyte = 8 / packed.bits;
  packed.stride = (static_cast<std::size_t>(width) + perbyte - 1) / perbyte;
  packed.rows.assign(packed.stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    png_byte* row = &packed.rows[static_cast<std::size_t>(y) * packed.stride];
    const std::uint8_t* source = indices + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x)
      row[x / perbyte] |= static_cast<png_byte>(place[source[x] & 0x0F] << (8 - packed.bits * (x % perbyte + 1)));
  }
  return packed;
}

// Everything here may leave by longjmp, so nothing with a destructor lives in
// this frame.
bool encode(png_structp png, png_infop info, png_bytepp rows, int width, int height, const Packed& packed, int level,
            Sink& sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &sink, writebytes, noflush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), packed.bits,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, packed.colours.data(), static_cast<int>(packed.colours.size()));
  // Row filters help images of smooth tones; in a palette picture a pixel's
  // number says nothing of its brightness, and every filter made each test
  // picture larger, the best of them by 9 % or more.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, level);
  // The whole image in one IDAT chunk where it fits, not one each 8 KiB.
  png_set_compression_buffer_size(png, std::max<std::size_t>(8192, packed.rows.size() + static_cast<std::size_t>(height)));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// The whole PNG at one zlib level, appended to `out`.
bool encodeat(Packed& packed, int width, int height, int level, std::vector<std::uint8_t>& out, std::string& why) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = &packed.rows[static_cast<std::size_t>(y) * packed.stride];
  Sink sink{&out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink.message, onerror, onwarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written = info != nullptr && encode(png, info, rows.data(), width, height, packed, level, sink);
  png_destroy_write_struct(&png, &info);
  if (written) return true;
  return failwith(why, sink.message[0] != 0 && !sink.full ? sink.message : "out of memory");
}

// The zlib level, chosen per picture by how many bytes deflate has to search.
// Level 7 is where its search stops paying on a picture of 16 colours: on
// the sample level 9 is 14 % smaller but takes 7 ms against 1.6 (a third of
// the whole render), on a dithered one 0.5 % smaller at three times the time.
// A picture of at most four colours packs two or four times as tight, and
// level 9 there costs little: a made picture of four colours comes out 15 %
// smaller for 2 ms.
int levelfor(const Packed& packed) { return packed.bits < 4 ? 9 : 7; }
}  // namespace

bool encodepalettepng(const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                      std::vector<std::uint8_t>& png, std::string& why) {
  if (width <= 0 || height <= 0) return failwith(why, "empty picture");
  Packed packed = pack(indices, width, height, palette);
  std::vector<std::uint8_t> file;  // appended whole or not at all
  if (!encodeat(packed, width, height, levelfor(packed), file, why)) return false;
  png.insert(png.end(), file.begin(), file.end());
  return true;
}

bool encodepalettepng(const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                      std::string& png, std::string& why) {
  std::vector<std::uint8_t> bytes;
  if (!encodepalettepng(indices, width, height, palette, bytes, why)) return false;
  png.assign(bytes.begin(), bytes.end());
  return true;
}

bool writepalettepng(std::FILE* out, const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                     std::string& why) {
  std::vector<std::uint8_t> png;
  if (!encodepalettepng(indices, width, height, palette, png, why)) return false;
  if (std::fwrite(png.data(), 1, png.size(), out) == png.size()) return true;
  return failwith(why, std::strerror(errno));
}

namespace {
// Why a PNG of `width` x `height` is not decoded.
std::string toolarge(std::uint32_t width, std::uint32_t height, std::int64_t maxpixels) {
  return "declares " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
         std::to_string(maxpixels / 1'000'000) + " megapixels";
}

// Begins reading, refusing a PNG past `maxpixels` before any pixel is
// decoded. Only the pixel count is bounded: a long piece of text-mode art is
// a tall but honest image.
bool beginread(png_image& png, const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, std::string& why) {
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return failwith(why, png.message);
  if (static_cast<std::int64_t>(png.width) * png.height > maxpixels) {
    png_image_free(&png);
    return failwith(why, toolarge(png.width, png.height, maxpixels));
  }
  return true;
}
}  // namespace

bool decodepng(const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, RgbaImage& image,
               std::string& why) {
  png_image png{};
  if (!beginread(png, data, size, maxpixels, why)) return false;
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    const std::string reason = png.message;
    png_image_free(&png);
    return failwith(why, reason);
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba = std::move(rgba);
  return true;
}

namespace {
// A palette PNG read the low-level way: its rows come as stored, 1, 2, 4 or
// 8 bits a pixel, and are spread to a byte a pixel here by a table, a
// stored byte at a time (libpng's own unpacking, bit by bit, was most of
// the decoding of a screen of art).
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  char message[reasonsize] = "";
};

void readmemory(png_structp png, png_bytep out, std::size_t count) {
  auto* from = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > from->size - from->at) png_error(png, "the PNG data ends too soon");
  std::memcpy(out, from->data + from->at, count);
  from->at += count;
}

struct PaletteHeader {
  png_uint_32 width = 0, height = 0;
  int bits = 0;
  bool palette = false;
  std::size_t rowbytes = 0;
};

// As encode: this frame and the next may leave by longjmp, so nothing with a
// destructor lives in them.
bool readheader(png_structp png, png_infop info, MemoryReader& from, PaletteHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &from, readmemory);
  png_read_info(png, info);
  int colourtype = 0;
  png_get_IHDR(png, info, &header.width, &header.height, &header.bits, &colourtype, nullptr, nullptr, nullptr);
  header.palette = colourtype == PNG_COLOR_TYPE_PALETTE;
  if (header.palette) {
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header.rowbytes = png_get_rowbytes(png, info);
  }
  return true;
}

bool readrows(png_structp png, png_infop info, png_bytepp rows, std::uint8_t* colours, int& count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_colorp entries = nullptr;
  png_get_PLTE(png, info, &entries, &count);
  png_bytep alpha = nullptr;
  int alphas = 0;
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_get_tRNS(png, info, &alpha, &alphas, nullptr);
  for (int i = 0; i < count; ++i) {
    colours[4 * i] = entries[i].red, colours[4 * i + 1] = entries[i].green, colours[4 * i + 2] = entries[i].blue;
    colours[4 * i + 3] = i < alphas ? alpha[i] : 0xFF;
  }
  return true;
}

// Each stored row's pixels, a byte each, leftmost first: a table gives
// each stored byte's 8 / Bits pixels at once.
template <int Bits>
void spread(png_bytepp rows, int width, int height, std::uint8_t* out) {
  constexpr int perbyte = 8 / Bits, mask = (1 << Bits) - 1;
  std::array<std::array<std::uint8_t, perbyte>, 256> pixels;
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < perbyte; ++k) pixels[b][k] = static_cast<std::uint8_t>(b >> (8 - Bits * (k + 1)) & mask);
  const int whole = width / perbyte, rest = width % perbyte;
  for (int y = 0; y < height; ++y, out += width) {
    const png_byte* row = rows[y];
    for (int i = 0; i < whole; ++i) std::memcpy(out + i * perbyte, pixels[row[i]].data(), perbyte);
    if (rest != 0) std::memcpy(out + whole * perbyte, pixels[row[whole]].data(), static_cast<std::size_t>(rest));
  }
}

void spread(png_bytepp rows, int width, int height, int bits, std::uint8_t* out) {
  switch (bits) {
    case 1: return spread<1>(rows, width, height, out);
    case 2: return spread<2>(rows, width, height, out);
    case 4: return spread<4>(rows, width, height, out);
    default:
      for (int y = 0; y < height; ++y) std::memcpy(out + static_cast<std::size_t>(y) * width, rows[y], static_cast<std::size_t>(width));
  }
}
}  // namespace

bool decodeindexedpng(const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, IndexedImage& image,
                      std::string& why) {
  MemoryReader from{data, size};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, from.message, onerror, onwarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const auto fail = [&](const std::string& reason) {
    png_destroy_read_struct(&png, &info, nullptr);
    return failwith(why, reason);
  };
  PaletteHeader header;
  if (info == nullptr) return fail("out of memory");
  if (!readheader(png, info, from, header)) return fail(from.message);
  if (!header.palette) {
    png_destroy_read_struct(&png, &info, nullptr);
    image = {};
    return true;
  }
  if (static_cast<std::int64_t>(header.width) * header.height > maxpixels)
    return fail(toolarge(header.width, header.height, maxpixels));
  std::vector<png_byte> stored(header.rowbytes * header.height);
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = &stored[y * header.rowbytes];
  std::vector<std::uint8_t> colours(256 * 4, 0);
  int entries = 0;
  if (!readrows(png, info, rows.data(), colours.data(), entries)) return fail(from.message);
  colours.resize(static_cast<std::size_t>(entries) * 4);
  png_destroy_read_struct(&png, &info, nullptr);
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  spread(rows.data(), width, height, header.bits, indices.data());
  image.width = width, image.height = height;
  image.indices = std::move(indices);
  image.colours = std::move(colours);
  return true;
}

std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path, int width, int height,
                                                        const colour::Palette& palette) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  if (png.width != static_cast<png_uint_32>(width) || png.height != static_cast<png_uint_32>(height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::uint8_t* p = &rgb[3 * i];
    int found = 0;
    while (found < 16 && (palette[found].r != p[0] || palette[found].g != p[1] || palette[found].b != p[2])) ++found;
    if (found == 16) return std::nullopt;
    indices[i] = static_cast<std::uint8_t>(found);
  }
  return indices;
}

}  // namespace io
