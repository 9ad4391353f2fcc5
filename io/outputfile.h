// Output files written the way users expect of a command-line tool.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "io/failure.h"

namespace io {

// Writes an output file the way users expect: "-" is standard output; a
// device or FIFO is written directly; a symlink is followed and its target
// replaced (in a sticky folder for all, only as the kernel's
// protected_symlinks rule follows it: io/ownership.h); a regular file is
// written to a short temporary name beside it, flushed to disk and renamed
// over it, a new file getting 0666 less the umask, a replaced one its owner,
// permission bits, extended attributes and ACL where it is the writer's to
// hand on (io/ownership.h: never those of a file planted in a shared folder;
// never its file capabilities; its set-ID bits only with both its owner and
// group). `body` writes the whole content to `out`; on any failure (body,
// write, flush, close, a file-size limit, keeping an attribute, rename) or a
// signal that ends the program, the old file stays as it was and no
// temporary is left; `why` says what failed.
//
// The rename is what keeps the old file whole through any failure, so a
// replaced file with other hard links is not written in place: its name
// gets the new file and the other names keep the old one. `note`, where
// given, then says so (for a line on standard error); else it is left as is.
bool writeoutput(const std::string& path,
                 const std::function<bool(std::FILE* out, std::string& why)>& body,
                 std::string& why, std::string* note = nullptr);

// `size` bytes at `data` written as writeoutput writes an output.
inline bool writebytes(const std::string& path, const void* data, std::size_t size, std::string& why) {
  return writeoutput(
      path,
      [&](std::FILE* out, std::string& reason) {
        return std::fwrite(data, 1, size, out) == size || failwith(reason, std::strerror(errno));
      },
      why);
}

}  // namespace io
