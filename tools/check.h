// `check`: whether the show will draw a picture file as its author meant.
//
// The verdict comes from the show's own picture stage, run on a headless
// machine that watches every pixel it draws; the file is read as a stream, so
// memory stays small whatever its size.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tools {

struct CheckReport {
  std::vector<std::string> problems;  // each makes the picture show otherwise than meant
  std::vector<std::string> notes;     // worth knowing, harmless to the show
};

// Reports on the picture file at `path`; false, with the reason in `why`,
// when it cannot be read (a directory, no permission, an I/O error).
bool checkpicture(const std::string& path, CheckReport& report, std::string& why);

// The command: "PATH: problem: ..." and "PATH: note: ..." lines, or
// "PATH: shows as meant", on `out`; when the file cannot be read, one line
// naming it and the reason on `err`. The exit status: 0 when it shows as
// meant, 1 when not, 2 when it cannot be read or `out` cannot be written.
int check(const std::string& path, std::FILE* out, std::FILE* err);

}  // namespace tools
