#include "io/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>


namespace io {
namespace {

// What libpng's callbacks leave for the caller; plain data, since libpng
// leaves by longjmp.
struct Sink {
  std::FILE* out;             // the file written, or
  std::string* memory;        // the bytes appended to, when there is no file
  int error = 0;        // errno of a failed fwrite
  char message[160] = "";  // libpng's own reason otherwise
};

void writebytes(png_structp png, png_bytep data, std::size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->memory != nullptr) {
    sink->memory->append(reinterpret_cast<const char*>(data), size);
    return;
  }
  if (std::fwrite(data, 1, size, sink->out) != size) {
    sink->error = errno;
    png_error(png, "write failed");
  }
}
// The caller flushes and checks that once the whole file is out.
void noflush(png_structp) {}

void onerror(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}
void onwarning(png_structp, png_const_charp) {}

// Everything here may leave by longjmp, so nothing with a destructor lives in
// this frame.
bool encode(png_structp png, png_infop info, png_bytepp rows, int width, int height, const colour::Palette& palette,
            Sink& sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &sink, writebytes, noflush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, colours, 16);
  // Row filters help images of smooth tones; a palette picture's runs and
  // repeated shade patterns are what deflate finds on its own. On the sample,
  // unfiltered level 7 gives 4119 bytes in about 2 ms of deflate; level 6 is
  // 4258 bytes (a little over netpbm's 4242), level 9 is 3538 bytes but four
  // times the time, and every filter is larger at each level.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 7);
  png_set_compression_mem_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

bool writepalette(Sink& sink, const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                  std::string& why) {
  if (width <= 0 || height <= 0) {
    why = "empty picture";
    return false;
  }
  // Two pixels a byte, the left one in the high nibble.
  const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
  std::vector<png_byte> packed(stride * static_cast<std::size_t>(height), 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    png_bytep row = rows[y] = &packed[y * stride];
    const std::uint8_t* source = indices + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x / 2] |= static_cast<png_byte>((source[x] & 0x0F) << (x % 2 ? 0 : 4));
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onerror, onwarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written = info != nullptr && encode(png, info, rows.data(), width, height, palette, sink);
  png_destroy_write_struct(&png, &info);
  if (!written) why = sink.error != 0 ? std::strerror(sink.error) : sink.message[0] ? sink.message : "out of memory";
  return written;
}
}  // namespace

bool writepalettepng(std::FILE* out, const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                     std::string& why) {
  Sink sink{out, nullptr};
  return writepalette(sink, indices, width, height, palette, why);
}

bool encodepalettepng(const std::uint8_t* indices, int width, int height, const colour::Palette& palette,
                      std::string& png, std::string& why) {
  png.clear();
  Sink sink{nullptr, &png};
  return writepalette(sink, indices, width, height, palette, why);
}

namespace {
// Begins reading, refusing a PNG past `maxpixels` before any pixel is
// decoded. Only the pixel count is bounded: a long piece of text-mode art is
// a tall but honest image.
bool beginread(png_image& png, const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, std::string& why) {
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    why = png.message;
    return false;
  }
  if (static_cast<std::int64_t>(png.width) * png.height > maxpixels) {
    png_image_free(&png);
    why = "declares " + std::to_string(png.width) + "x" + std::to_string(png.height) + " pixels, more than " +
          std::to_string(maxpixels / 1'000'000) + " megapixels";
    return false;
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
    why = png.message;
    png_image_free(&png);
    return false;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba = std::move(rgba);
  return true;
}

bool decodeindexedpng(const std::uint8_t* data, std::size_t size, std::int64_t maxpixels, IndexedImage& image,
                      std::string& why) {
  png_image png{};
  if (!beginread(png, data, size, maxpixels, why)) return false;
  if ((png.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
    png_image_free(&png);
    image = {};
    return true;
  }
  png.format = PNG_FORMAT_RGBA_COLORMAP;
  std::vector<std::uint8_t> indices(PNG_IMAGE_SIZE(png)), colours(PNG_IMAGE_COLORMAP_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, indices.data(), 0, colours.data())) {
    why = png.message;
    png_image_free(&png);
    return false;
  }
  colours.resize(static_cast<std::size_t>(png.colormap_entries) * 4);
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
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
