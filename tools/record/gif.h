// The recorded screen as an animated GIF (giflib): the display's 16 colours as
// the global palette, each frame only the rectangle that changed, its
// unchanged pixels transparent where that makes the frame shorter, its delay
// in hundredths of a second kept in step with the show's clock.
#pragma once

#include <cstdint>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/record/gifframe.h"
#include "tools/record/record.h"

struct GifFileType;

namespace tools {

class GifWriter final : public record::Writer {
 public:
  // `loop`: the animation repeats forever (the NETSCAPE2.0 extension);
  // without it, viewers play it once and stay on the last frame.
  // `holding`: how many bytes of frames are held before the palette is
  // chosen and the file begins (below: 64 MiB); a test's own, to see both.
  static constexpr std::size_t mostheld = std::size_t{64} << 20;
  GifWriter(std::FILE* out, bool loop, std::size_t holding = mostheld) : sink_{out}, loop_(loop), holding_(holding) {}
  ~GifWriter() override;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  bool show(std::int64_t frame, const std::uint8_t* indices, std::string& why) override;
  bool finish(std::int64_t frames, std::string& why) override;

 private:
  bool begin(std::string& why);
  bool promote(std::string& why);
  bool emit(const std::vector<std::uint8_t>& screen, std::int64_t delay, std::string& why);
  bool hold(gif::Frame frame, std::string& why);
  bool start(std::string& why);
  bool put(const gif::Frame& frame, std::string& why);
  void order();
  bool failed(const char* what, std::string& why) const;

  // Where the file's bytes go: giflib's (the header, the loop extension, the
  // end) and the frames', held until a frame is whole, then written, with why
  // the first write that failed did.
  struct Sink {
    std::FILE* out;
    std::vector<std::uint8_t> held{};
    int error = 0;
    bool flush();
  };
  Sink sink_;
  bool loop_;
  GifFileType* gif_ = nullptr;
  bool started_ = false;
  std::vector<std::uint8_t> canvas_;   // what a viewer shows after the frames written
  std::vector<gif::Frame> held_;       // frames not yet written, the palette not yet chosen
  std::size_t heldbytes_ = 0;
  std::size_t holding_;
  std::array<std::uint64_t, 16> changes_{};  // how often each colour was a changed pixel
  gif::Places places_{};
  std::vector<std::uint8_t> pending_;  // the next frame to write, from pendingat_
  std::int64_t pendingat_ = 0;         // in hundredths of a second
  std::vector<std::uint8_t> latest_;   // a later screen, within the shortest delay of pending_
  bool haslatest_ = false;
};

}  // namespace tools
