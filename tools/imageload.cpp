#include "tools/imageload.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/vga.h"

namespace tools {
namespace {

// Whether a JPEG stream reached its end-of-image marker. GdkPixbuf's JPEG
// loader fills what a cut-short file lacks with grey and reports success, so
// the stream's markers are followed here: every segment gives its length, and
// the entropy-coded data after a start-of-scan holds 0xFF only as a stuffed
// FF 00, a restart marker FF D0-D7, or fill bytes before the next marker.
class JpegEnd {
 public:
  void feed(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && state_ != done && state_ != notjpeg;) {
      if (state_ == segment || state_ == entropy) {
        i += skip(data + i, size - i);
        continue;
      }
      step(data[i++]);
    }
  }
  bool isjpeg() const { return state_ != notjpeg; }
  bool complete() const { return state_ == done; }

 private:
  enum State { soi0, soi1, between, marker, length0, length1, segment, entropy, entropyff, done, notjpeg };

  std::size_t skip(const std::uint8_t* data, std::size_t size) {
    if (state_ == segment) {
      const std::size_t n = std::min(remaining_, size);
      if ((remaining_ -= n) == 0) state_ = code_ == 0xDA ? entropy : between;
      return n;
    }
    const auto* ff = static_cast<const std::uint8_t*>(std::memchr(data, 0xFF, size));
    if (ff == nullptr) return size;
    state_ = entropyff;
    return static_cast<std::size_t>(ff - data) + 1;
  }

  void step(std::uint8_t b) {
    switch (state_) {
      case soi0: state_ = b == 0xFF ? soi1 : notjpeg; break;
      case soi1: state_ = b == 0xD8 ? between : notjpeg; break;
      case between: if (b == 0xFF) state_ = marker; break;  // stray bytes: libjpeg skips them too
      case entropyff:
        if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) state_ = entropy;
        else if (b != 0xFF) onmarker(b);
        break;
      case marker: if (b != 0xFF) onmarker(b); break;
      case length0: remaining_ = static_cast<std::size_t>(b) << 8; state_ = length1; break;
      case length1:
        remaining_ |= b;
        if (remaining_ < 2) { state_ = notjpeg; break; }
        remaining_ -= 2;  // the length counts its own two bytes
        state_ = segment;
        if (remaining_ == 0) state_ = code_ == 0xDA ? entropy : between;
        break;
      default: break;
    }
  }

  void onmarker(std::uint8_t code) {
    if (code == 0xD9) state_ = done;
    else if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) state_ = between;  // markers without a length
    else code_ = code, state_ = length0;
  }

  State state_ = soi0;
  std::uint8_t code_ = 0;
  std::size_t remaining_ = 0;
};

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using Ref = std::unique_ptr<T, Unref>;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The power of two (1, 2, 4 or 8: the steps in which a JPEG decoder can leave
// out detail) by which an image can shrink and still give two pixels for
// every screen pixel once fitted. The orientation is not known yet, so the
// image is taken either way up.
int reduction(int width, int height) {
  constexpr double w = platform::vga::width, h = platform::vga::height;
  const double fitted = std::max(std::min(w / width, h / height), std::min(w / height, h / width));
  int by = 1;
  while (by < 8 && 4.0 * by * fitted <= 1.0) by *= 2;
  return by;
}

struct Reading {
  std::string refused;
};

void onsize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto& reading = *static_cast<Reading*>(data);
  reading.refused = sizeproblem(width, height);
  if (!reading.refused.empty()) {
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // the decoders stop here, before allocating
    return;
  }
  const int by = reduction(width, height);
  if (by > 1) gdk_pixbuf_loader_set_size(loader, (width + by - 1) / by, (height + by - 1) / by);
}

std::string gerrormessage(GError* error, const char* fallback) {
  std::string message = error != nullptr ? error->message : fallback;
  g_clear_error(&error);
  return message;
}

Image toimage(GdkPixbuf* upright) {
  const int width = gdk_pixbuf_get_width(upright), height = gdk_pixbuf_get_height(upright);
  const int channels = gdk_pixbuf_get_n_channels(upright), stride = gdk_pixbuf_get_rowstride(upright);
  const guint8* pixels = gdk_pixbuf_read_pixels(upright);
  Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const guint8* p = pixels + static_cast<std::size_t>(y) * stride + x * channels;
      std::uint8_t* q = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = channels == 4 ? p[3] : 255;
    }
  return image;
}

// Why a file that gave no image gave none.
std::string nothingmade(GError* error, std::size_t bytes, bool fifo) {
  if (bytes == 0) return fifo ? "a named pipe that nothing was written to" : "an empty file";
  if (error != nullptr && error->domain == GDK_PIXBUF_ERROR && error->code == GDK_PIXBUF_ERROR_UNKNOWN_TYPE) {
    g_clear_error(&error);
    return "not an image in a format af-zirud-picture reads (PNG, JPEG, GIF, BMP, TIFF and the others GdkPixbuf knows)";
  }
  return gerrormessage(error, "not a readable image");
}
}  // namespace

bool loadimage(const std::string& path, Image& image, std::string& warning, std::string& why) {
  // Opened without waiting, so that a named pipe with no writer reads as
  // empty instead of holding the tool in open().
  const std::unique_ptr<std::FILE, FileClose> in(platform::openforreading(path.c_str()));
  struct stat st;
  if (in == nullptr || ::fstat(::fileno(in.get()), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "a directory, not an image";
    return false;
  }
  const Ref<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  Reading reading;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onsize), &reading);
  JpegEnd jpegend;
  GError* error = nullptr;
  std::vector<guchar> chunk(64 * 1024);
  std::size_t bytes = 0, got;
  bool accepted = true;
  do {
    got = std::fread(chunk.data(), 1, chunk.size(), in.get());
    bytes += got;
    jpegend.feed(chunk.data(), got);
    accepted = got == 0 || gdk_pixbuf_loader_write(loader.get(), chunk.data(), got, &error);
  } while (accepted && got == chunk.size() && reading.refused.empty());
  if (std::ferror(in.get())) {
    why = std::strerror(errno);
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    g_clear_error(&error);
    return false;
  }
  // Closing gives the loader's verdict on what it was given; a first error
  // from a write stands.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), error == nullptr ? &error : nullptr);
  if (!reading.refused.empty()) {
    g_clear_error(&error);
    why = reading.refused;
    return false;
  }
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (decoded == nullptr) {
    why = nothingmade(error, bytes, S_ISFIFO(st.st_mode));
    return false;
  }
  if (jpegend.isjpeg() && !jpegend.complete()) {
    g_clear_error(&error);
    warning = "the image is cut short; the picture is made from the part that is there";
  } else if (!accepted || !closed) {
    warning = "the image is damaged (" + gerrormessage(error, "no reason given") + "); made from what could be read";
  }
  const Ref<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(decoded));
  if (upright == nullptr) {
    why = "out of memory";
    return false;
  }
  image = toimage(upright.get());
  return true;
}

}  // namespace tools
