// Writing an output file whole or not at all.
#pragma once

#include <functional>
#include <string>

namespace tools {

// Calls write(temporary) for a temporary file beside `path`, then renames it
// to `path`. On any failure the temporary is removed, `path` is left as it was,
// and the reason is returned through `why`.
bool writeatomically(const std::string& path, const std::function<bool(const std::string&, std::string&)>& write,
                     std::string& why);

}  // namespace tools
