// `check`: whether the show will draw a picture file as its author meant.
//
// The verdict comes from the show's own picture stage, run on a headless
// machine that watches every pixel it draws; the file is read as a stream, so
// memory stays small whatever its size.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/picture/pcx.h"

namespace tools {

// How far a check follows the show's decoder. The show decodes to the end of
// the file whatever its length, below the screen once row 479 is done, until
// its 16-bit row counter comes round to row 0 after 65,536 rows. A check stops
// after the codes of `rows` rows: that many rows of pixels, or the bytes they
// take at two a pixel (zero-length runs draw nothing, so a source of those
// alone ends by its size).
struct CheckOptions {
  long long rows = 32768;
  constexpr long long pixels() const { return rows * pcx::width; }
  constexpr long long bytes() const { return pcx::headersize + 2 * pixels(); }
};

struct CheckReport {
  std::vector<std::string> problems;  // each makes the picture show otherwise than meant
  std::vector<std::string> notes;     // worth knowing, harmless to the show
};

// Reports on the picture file at `path`; false, with the reason in `why`,
// when it cannot be read (a directory, no permission, an I/O error).
bool checkpicture(const std::string& path, CheckReport& report, std::string& why, const CheckOptions& options = {});

// The command: "PATH: problem: ..." and "PATH: note: ..." lines, or
// "PATH: shows as meant", on `out`; when the file cannot be read, one line
// naming it and the reason on `err`. The exit status: 0 when it shows as
// meant, 1 when not, 2 when it cannot be read or `out` cannot be written.
int check(const std::string& path, std::FILE* out, std::FILE* err, const CheckOptions& options = {});

}  // namespace tools
