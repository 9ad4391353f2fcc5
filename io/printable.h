// Text taken from a file or a command line, made safe to write to a terminal.
#pragma once

#include <string>
#include <string_view>

namespace io {

// `text` with every byte that a terminal could act on written out as an
// escape: C0 controls and DEL as \n, \t, \r or \xNN, the C1 controls that
// UTF-8 terminals obey (U+0080 to U+009F) and bytes that are not valid UTF-8
// as \xNN each, and the backslash itself as \\. Printable UTF-8 is kept.
std::string printable(std::string_view text);

}  // namespace io
