#include "tools/record/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/hosts/stage/changedbox.h"
#include "platform/vga.h"

namespace tools {
namespace {
using platform::vga::height;
using platform::vga::width;

constexpr platform::nanoseconds centisecond = 10 * platform::millisecond;
// Browsers show a frame for at least 20 ms (shorter delays become 100 ms), so
// a faster change is sampled on that grid: the painting, a frame every 16.7 ms.
constexpr std::int64_t shortestdelay = 2;
// The delay field holds 16 bits; a longer still is written as several frames.
constexpr std::int64_t longestdelay = 0xFFFF;
constexpr int colourbits = 4;  // 16 colours

// A frame's start in hundredths of a second, rounded: since every delay is
// the difference of two such times, the sum of the delays before a frame is
// never more than 5 ms from the frame's own time.
std::int64_t centiseconds(std::int64_t frame) {
  return (record::framestart(frame) + centisecond / 2) / centisecond;
}

std::string describe(int error) {
  const char* text = GifErrorString(error);
  return text ? text : "error " + std::to_string(error);
}

template <typename Sink>
int writebytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto& sink = *static_cast<Sink*>(gif->UserData);
  const std::size_t wanted = static_cast<std::size_t>(length);
  const std::size_t written = std::fwrite(bytes, 1, wanted, sink.out);
  if (written < wanted && sink.error == 0) sink.error = errno ? errno : EIO;
  return static_cast<int>(written);
}

}  // namespace

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifWriter::failed(const char* what, std::string& why) const {
  // A failed write is told by its own reason, as giflib only says it failed.
  if (sink_.error != 0) why = std::string("writing the GIF: ") + std::strerror(sink_.error);
  else why = std::string("GIF ") + what + ": " + describe(gif_ ? gif_->Error : 0);
  return false;
}

bool GifWriter::begin(std::string& why) {
  int error = 0;
  gif_ = EGifOpen(&sink_, writebytes<Sink>, &error);
  if (gif_ == nullptr) {
    why = "GIF: " + describe(error);
    return false;
  }
  EGifSetGifVersion(gif_, true);  // GIF89a: delays and the loop extension
  std::array<GifColorType, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {platform::vga::palette[i].r, platform::vga::palette[i].g, platform::vga::palette[i].b};
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (map == nullptr) return failed("palette", why);
  const bool described = EGifPutScreenDesc(gif_, width, height, colourbits, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!described) return failed("screen", why);
  if (!loop_) return true;
  // NETSCAPE2.0: sub-block 1 holds the repeat count, 0 for forever.
  static const GifByteType application[] = "NETSCAPE2.0";
  static const GifByteType forever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, application) != GIF_OK || EGifPutExtensionBlock(gif_, 3, forever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK)
    return failed("loop extension", why);
  return true;
}

bool GifWriter::putframe(int left, int top, int w, int h, std::int64_t delay, std::string& why) {
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay), NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK)
    return failed("frame delay", why);
  if (EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) != GIF_OK) return failed("frame", why);
  std::vector<GifPixelType> row(static_cast<std::size_t>(w));
  for (int y = top; y < top + h; ++y) {
    const std::uint8_t* from = &canvas_[static_cast<std::size_t>(y) * width + left];
    std::copy(from, from + w, row.begin());
    if (EGifPutLine(gif_, row.data(), w) != GIF_OK) return failed("frame", why);
  }
  return true;
}

bool GifWriter::emit(const std::vector<std::uint8_t>& screen, std::int64_t delay, std::string& why) {
  platform::Rect box{0, 0, width, height};
  if (canvas_.empty()) {
    canvas_ = screen;
  } else {
    box = platform::changedbox(screen.data(), canvas_.data(), width, {0, height - 1});
    if (box.w == 0) box = {0, 0, 1, 1};  // nothing changed: one pixel keeps the timing
    platform::copybox(screen.data(), canvas_.data(), width, box);
  }
  std::int64_t step = std::min(delay, longestdelay);
  if (!putframe(box.x, box.y, box.w, box.h, step, why)) return false;
  for (delay -= step; delay > 0; delay -= step) {
    step = std::min(delay, longestdelay);
    if (!putframe(0, 0, 1, 1, step, why)) return false;
  }
  return true;
}

// The screen at the next sampling point, shortestdelay after the pending
// frame's start, is the latest one seen before it.
bool GifWriter::promote(std::string& why) {
  haslatest_ = false;
  if (latest_ == pending_) return true;
  if (!emit(pending_, shortestdelay, why)) return false;
  pending_.swap(latest_);
  pendingat_ += shortestdelay;
  return true;
}

bool GifWriter::show(std::int64_t frame, const std::uint8_t* indices, std::string& why) {
  const std::int64_t at = centiseconds(frame);
  if (gif_ == nullptr) {
    if (!begin(why)) return false;
    pending_.assign(indices, indices + width * height);
    pendingat_ = at;
    return true;
  }
  if (haslatest_ && at > pendingat_ + shortestdelay && !promote(why)) return false;
  if (at - pendingat_ < shortestdelay) {
    // Too soon for a frame of its own: it takes the pending frame's place from
    // that frame's start, or waits for the next sampling point, whichever is
    // nearer its own time; the two are 20 ms apart, so it shows within 10 ms.
    const platform::nanoseconds shown = record::framestart(frame);
    const bool early = shown - pendingat_ * centisecond <= (pendingat_ + shortestdelay) * centisecond - shown;
    (early ? pending_ : latest_).assign(indices, indices + width * height);
    haslatest_ = !early;
    return true;
  }
  haslatest_ = false;
  if (std::equal(pending_.begin(), pending_.end(), indices)) return true;
  if (!emit(pending_, at - pendingat_, why)) return false;
  pending_.assign(indices, indices + width * height);
  pendingat_ = at;
  return true;
}

bool GifWriter::finish(std::int64_t frames, std::string& why) {
  if (gif_ == nullptr) {
    why = "GIF: no frames";
    return false;
  }
  const std::int64_t end = centiseconds(frames);
  if (haslatest_ && end > pendingat_ + shortestdelay && !promote(why)) return false;
  if (!emit(pending_, std::max<std::int64_t>(end - pendingat_, 1), why)) return false;
  int error = 0;
  const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
  gif_ = nullptr;
  if (closed) return true;
  why = sink_.error != 0 ? std::string("writing the GIF: ") + std::strerror(sink_.error) : "GIF: " + describe(error);
  return false;
}

}  // namespace tools
