// The three standard streams, as a program started with one of them closed
// (`prog >&-`) finds them.
#pragma once

namespace io {

// A standard stream closed at the start would become the next file the
// program opens (its input, an output's temporary file, the X connection),
// and text meant for that stream would land in it. Each closed one is held
// by /dev/null instead, opened the other way round (standard input for
// writing, the others for reading), so that using it still fails as on a
// closed stream. Called first thing, before anything is opened.
void holdclosedstandardstreams();

}  // namespace io
