#include "tools/read/imageload.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "io/failure.h"
#include "platform/hosts/files/hostfiles.h"
#include "platform/vga.h"
#include "tools/read/limits.h"
#include "tools/read/streamend.h"

namespace tools {
namespace {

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
// image is taken either way up. A photo of up to fullsizepixels is decoded
// whole, as browsers and Windows decode it, so that every maker of pictures
// makes the same bytes of it (docs/pictures.md).
int reduction(int width, int height) {
  if (static_cast<std::int64_t>(width) * height <= makelimits.fullsizepixels) return 1;
  constexpr double w = platform::vga::width, h = platform::vga::height;
  const double fitted = std::max(std::min(w / width, h / height), std::min(w / height, h / width));
  int by = 1;
  while (by < 8 && 4.0 * by * fitted <= 1.0) by *= 2;
  return by;
}

constexpr std::size_t maxbytes = makelimits.maximagebytes;

// Called with the size a file declares, before anything is decoded.
void onsize(GdkPixbufLoader* loader, int width, int height, gpointer refused) {
  auto& why = *static_cast<std::string*>(refused);
  if (!sizefits(width, height, why)) {
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // the decoders stop here, before allocating
    return;
  }
  // JPEG decodes straight at the reduced size; the other formats are scaled to
  // it as they finish, so that the copy made from it here stays small.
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

// What reading a file into the loader came to.
struct Fed {
  std::size_t bytes = 0;
  bool accepted = true;  // the loader took every piece
  int readerror = 0;     // errno of a failed read
};

// Reads the file to its end into the loader and the end watcher, stopping
// early once the loader refuses a piece or the size, or past maxbytes.
Fed feed(std::FILE* in, GdkPixbufLoader* loader, const std::string& refused, StreamEnd& end, GError** error) {
  Fed fed;
  std::vector<guchar> chunk(64 * 1024);
  std::size_t got;
  do {
    got = std::fread(chunk.data(), 1, chunk.size(), in);
    if (std::ferror(in)) {
      fed.readerror = errno;  // before anything else can change it
      break;
    }
    fed.bytes += got;
    end.feed(chunk.data(), got);
    fed.accepted = got == 0 || gdk_pixbuf_loader_write(loader, chunk.data(), got, error);
  } while (fed.accepted && got == chunk.size() && refused.empty() && fed.bytes <= maxbytes);
  return fed;
}

// Why a file that gave no image gave none.
std::string nothingmade(GError* error, std::size_t bytes, bool fifo) {
  if (bytes == 0) {
    // GdkPixbuf 2.42.12 (Debian 13) gives a reason for an empty loader too.
    g_clear_error(&error);
    return fifo ? "a named pipe that nothing was written to" : "an empty file";
  }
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
  const std::unique_ptr<std::FILE, FileClose> in(platform::hostfiles::openforreading(path.c_str()));
  struct stat st;
  if (in == nullptr || ::fstat(::fileno(in.get()), &st) != 0) return io::failwith(why, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return io::failwith(why, "a directory, not an image");
  const Ref<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  std::string refused;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onsize), &refused);
  StreamEnd end;
  GError* error = nullptr;
  const Fed fed = feed(in.get(), loader.get(), refused, end, &error);
  if (fed.readerror != 0 || fed.bytes > maxbytes) {
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    g_clear_error(&error);
    return io::failwith(why, fed.readerror != 0 ? std::strerror(fed.readerror)
                             : "goes on past 1 GiB, more than any image a picture can be made of");
  }
  // Closing gives the loader's verdict on what it was given; a first error
  // from a write stands.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), error == nullptr ? &error : nullptr);
  if (!refused.empty()) {
    g_clear_error(&error);
    return io::failwith(why, refused);
  }
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (decoded == nullptr) return io::failwith(why, nothingmade(error, fed.bytes, S_ISFIFO(st.st_mode)));
  if (end.cutshort()) {
    g_clear_error(&error);
    warning = "the image is cut short; the picture is made from the part that is there";
  } else if (!fed.accepted || !closed) {
    warning = "the image is damaged (" + gerrormessage(error, "no reason given") + "); made from what could be read";
  }
  const Ref<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(decoded));
  if (upright == nullptr) return io::failwith(why, "out of memory");
  image = toimage(upright.get());
  return true;
}

}  // namespace tools
