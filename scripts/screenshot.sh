#!/bin/sh
# Builds the window's screenshot tool and grabs the main window as it opens on a
# 1366 × 768 laptop screen and at its minimum size, offscreen.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target main_window_screenshot
mkdir -p "$out"
for size in 1366x768 1100x700; do
    QT_QPA_PLATFORM=offscreen "$build/tests/main_window/main_window_screenshot" \
        "$out/main_window_$size.png" "${size%x*}" "${size#*x}"
done
echo "$out"
