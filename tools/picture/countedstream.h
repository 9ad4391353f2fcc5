// A stream that says how much of it was read, and what it is when it is not
// a picture: a picture that gave the show no byte at all (an empty file, a
// named pipe that nobody wrote to) draws the same black screen as one of
// black pixels, and only the count tells them apart; an image or text-mode
// art would be painted as noise.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tools {

// Reads `inner` (taken over: closing the new stream closes it), adding each
// byte handed out to `bytes`, which outlives the stream. It cannot seek, so
// that the show reads past the header through it, as from a pipe, and every
// byte of the file counts, the header's too. At its first read it looks at
// the first bytes (and at the last of a regular file, where they are, not
// moving the stream): where they are another format (probe.h), that read
// fails (EINVAL), no byte is handed out, and `format`, which outlives the
// stream too, names it. Null with errno set, `inner` then closed.
std::FILE* countedstream(std::FILE* inner, std::uint64_t& bytes, std::string& format);

// What an input that held no byte is called, as `make` calls it: a named pipe
// that nothing was written to, or an empty file.
const char* nothingin(const char* path);

}  // namespace tools
