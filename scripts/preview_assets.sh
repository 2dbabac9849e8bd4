#!/usr/bin/env bash
# Renders the assets to PNG files for looking at: the palette, the font
# sheets and sample text, the flags, a mock-up of the editor screen (also
# with the name being edited, and the selection frame over six passes) and
# the message box over each picture.
#   scripts/preview_assets.sh [OUT_DIR]     (default: build/preview)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${1:-$build/preview}
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$top" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target mkarchive >/dev/null
"$build/mkarchive" --preview "$top/assets" "$out"
