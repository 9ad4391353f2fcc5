#!/usr/bin/env bash
# samples/photo.png is what samples/drawphoto draws: drawn again, pixel for
# pixel the same (the PNG's bytes may differ with the zlib that packs them).
#   drawphoto.sh DRAWPHOTO SAMPLE-PHOTO
set -uo pipefail
drawphoto="$(realpath "$1")" sample="$(realpath "$2")"
. "$(dirname "$0")/../lib/harness.sh"
harness_init
needs compare identify
"$drawphoto" "$work/photo.png"
status=$?
check "drawphoto draws a photo (status $status)" '[ $status -eq 0 ] && [ -s "$work/photo.png" ]'
check "a 640x480 PNG" '[ "$(identify -format "%m %wx%h" "$work/photo.png")" = "PNG 640x480" ]'
# A photo for the 16 colours to stand for: thousands of colours, not a few.
check "in thousands of colours ($(identify -format %k "$work/photo.png"))" \
  '[ "$(identify -format %k "$work/photo.png")" -gt 5000 ]'
check "the sample is its drawing, pixel for pixel" 'compare -metric AE "$work/photo.png" "$sample" null: 2>/dev/null'
summary drawphoto
