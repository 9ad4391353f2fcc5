/*
 * Exposes the VGA model's palette by reference, so callers share one table.
 */
#include "platform/hosts/stage/palette.h"

#include "platform/vga.h"

namespace platform::palette {

const colour::Palette& rgb() { return vga::palette; }

}  // namespace platform::palette
