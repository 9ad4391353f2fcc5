// `maker OUTDIR` on Windows. The maker is a web site's folder of its own
// (its page, its scripts and a WebAssembly build of the making); carrying it
// inside this exe as well would more than double the exe for a command that
// a site keeper runs once, so the exe says where the folder comes from.
#include "tools/makerfolder.h"

#include "io/failure.h"

namespace tools {

bool writemaker(const std::string&, std::string& why) {
  return io::failwith(why, "the maker's folder is not carried by the Windows program: af-zirud-picture maker OUTDIR "
                           "on Linux writes it, and the Debian package holds it in /usr/share/af-zirud/maker");
}

}  // namespace tools
