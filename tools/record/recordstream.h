// The picture as a recording reads it: without ever waiting on the file, so
// that a slow or silent writer at the other end of a FIFO cannot stop the
// show's clock, and the recording still ends where it is meant to.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace tools::record {

// Called while no byte of the picture is there, after each wait for one (of
// at most a display frame of real time): it may let emulated time go on
// meanwhile, and returns false once nothing more is wanted of the picture.
using Idle = std::function<bool()>;

// `path` opened for buffered reading that never blocks (a regular file as
// it is, anything else through a reader that never waits; a FIFO with no
// writer reads as an empty file, as the show's own open has it); null with
// errno set when it cannot be read, a folder included. Once `idle` has said
// no, every read fails with ECANCELED.
std::FILE* openstream(const char* path, Idle idle);

}  // namespace tools::record
