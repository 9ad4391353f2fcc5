#include "tools/record/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "io/failure.h"
#include "platform/hosts/stage/changedbox.h"
#include "platform/vga.h"
#include "tools/record/gifframe.h"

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
  sink.held.insert(sink.held.end(), bytes, bytes + length);
  return length;
}

}  // namespace

bool GifWriter::Sink::flush() {
  if (!held.empty() && error == 0 && std::fwrite(held.data(), 1, held.size(), out) != held.size())
    error = errno ? errno : EIO;
  held.clear();
  return error == 0;
}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifWriter::failed(const char* what, std::string& why) const {
  // A failed write is told by its own reason, as giflib only says it failed.
  if (sink_.error != 0) return io::failwith(why, std::string("writing the GIF: ") + std::strerror(sink_.error));
  return io::failwith(why, std::string("GIF ") + what + ": " + describe(gif_ ? gif_->Error : 0));
}

// The file's palette holds the display's 16 colours, those that change most
// often first (gifframe.h says why), in the order of the display's where they
// tie.
void GifWriter::order() {
  std::array<int, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = i;
  std::stable_sort(colours.begin(), colours.end(), [&](int a, int b) { return changes_[a] > changes_[b]; });
  for (int place = 0; place < 16; ++place) places_[colours[place]] = static_cast<std::uint8_t>(place);
}

bool GifWriter::begin(std::string& why) {
  int error = 0;
  gif_ = EGifOpen(&sink_, writebytes<Sink>, &error);
  if (gif_ == nullptr) return io::failwith(why, "GIF: " + describe(error));
  EGifSetGifVersion(gif_, true);  // GIF89a: delays and the loop extension
  std::array<GifColorType, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[places_[i]] = {platform::vga::palette[i].r, platform::vga::palette[i].g, platform::vga::palette[i].b};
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

// The frames are held until the recording ends, or until they take
// `holding_` bytes (the default recording about 4 MiB), so that the
// palette's order can follow the colours that changed; frames after that are
// written as they come.
bool GifWriter::emit(const std::vector<std::uint8_t>& screen, std::int64_t delay, std::string& why) {
  gif::Frame frame{{0, 0, width, height}, 0, {}, {}};
  const bool first = canvas_.empty();
  if (first) {
    canvas_ = screen;
  } else {
    frame.box = platform::changedbox(screen.data(), canvas_.data(), width, {0, height - 1});
    if (frame.box.w == 0) frame.box = {0, 0, 1, 1};  // nothing changed: one pixel keeps the timing
  }
  const platform::Rect& box = frame.box;
  const std::size_t pixels = static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h);
  frame.pixels.resize(pixels);
  frame.kept.resize(pixels);
  std::array<bool, 16> changed{};
  std::size_t i = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    const std::uint8_t* now = &screen[static_cast<std::size_t>(y) * width + box.x];
    const std::uint8_t* was = &canvas_[static_cast<std::size_t>(y) * width + box.x];
    for (int x = 0; x < box.w; ++x, ++i) {
      const std::uint8_t colour = now[x] & 0x0F;
      const bool kept = !first && colour == was[x];
      frame.pixels[i] = colour;
      frame.kept[i] = kept;
      changed[colour] = changed[colour] || !kept;
    }
  }
  for (int colour = 0; colour < 16; ++colour) changes_[colour] += changed[colour];
  platform::copybox(screen.data(), canvas_.data(), width, box);
  frame.delay = std::min(delay, longestdelay);
  if (!hold(std::move(frame), why)) return false;
  for (delay -= longestdelay; delay > 0; delay -= longestdelay)
    if (!hold({{0, 0, 1, 1}, std::min(delay, longestdelay), {canvas_[0]}, {1}}, why)) return false;
  return true;
}

bool GifWriter::hold(gif::Frame frame, std::string& why) {
  if (gif_ != nullptr) return put(frame, why);
  heldbytes_ += frame.pixels.size() * 2;
  held_.push_back(std::move(frame));
  return heldbytes_ < holding_ || start(why);
}

// The palette chosen, the file begins and the frames held go out.
bool GifWriter::start(std::string& why) {
  order();
  if (!begin(why)) return false;
  for (const gif::Frame& frame : held_)
    if (!put(frame, why)) return false;
  held_.clear();
  held_.shrink_to_fit();
  return true;
}

// One frame over its box: the graphics control block (its delay, the
// transparent place, each frame staying in place), the image descriptor (no
// colour table of its own, not interlaced) and the codes.
bool GifWriter::put(const gif::Frame& frame, std::string& why) {
  const gif::Coded coded = gif::code(frame, places_);
  GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(frame.delay),
                               coded.clear >= 0 ? coded.clear : NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  auto& held = sink_.held;
  held.insert(held.end(), {0x21, GRAPHICS_EXT_FUNC_CODE, sizeof extension});
  held.insert(held.end(), extension, extension + sizeof extension);
  held.push_back(0);
  held.push_back(0x2C);
  for (const int field : {frame.box.x, frame.box.y, frame.box.w, frame.box.h})
    held.insert(held.end(), {static_cast<std::uint8_t>(field & 0xFF), static_cast<std::uint8_t>(field >> 8)});
  held.push_back(0);
  held.insert(held.end(), coded.data.begin(), coded.data.end());
  return sink_.flush() || failed("frame", why);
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
  if (!started_) {
    started_ = true;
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
  if (!started_) return io::failwith(why, "GIF: no frames");
  const std::int64_t end = centiseconds(frames);
  if (haslatest_ && end > pendingat_ + shortestdelay && !promote(why)) return false;
  if (!emit(pending_, std::max<std::int64_t>(end - pendingat_, 1), why)) return false;
  if (gif_ == nullptr && !start(why)) return false;
  int error = 0;
  const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
  gif_ = nullptr;
  if (closed && sink_.flush()) return true;
  return io::failwith(why, sink_.error != 0 ? std::string("writing the GIF: ") + std::strerror(sink_.error)
                                            : "GIF: " + describe(error));
}

}  // namespace tools
