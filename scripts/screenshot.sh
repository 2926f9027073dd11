#!/bin/sh
# Builds the window's screenshot tool and grabs the main window as it opens on a
# 1366 × 768 laptop screen (less a 40 px panel: 1366 × 728) and at its
# minimum size, offscreen, with its "Hilfe" menu open, and the box a run ends with, its
# details unfolded; then numbers a small sample
# matter (pages written by groff) with an index of attachments and renders its first page.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/screenshots}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target main_window_screenshot lumarek-batch
mkdir -p "$out"
for shot in 1366x768:1366x728 1100x700:1100x700; do
    name=${shot%:*} size=${shot#*:}
    QT_QPA_PLATFORM=offscreen "$build/tests/main_window/main_window_screenshot" \
        "$out/main_window_$name.png" "${size%x*}" "${size#*x}"
done
QT_QPA_PLATFORM=offscreen "$build/tests/main_window/main_window_screenshot" \
    "$out/main_window_hilfe.png" 1366 728 Hilfe
# The result box fits the free area of a laptop's screen, details unfolded.
QT_QPA_PLATFORM="offscreen:configfile=$root/tests/main_window/screens/laptop.json" \
    "$build/tests/main_window/main_window_screenshot" "$out/result_box.png" 1366 728 Ergebnis

matter=$(mktemp -d)/"Meier gegen Schulz GmbH (12 O 345-26)"
mkdir -p "$matter"
pages() { # NAME COUNT
    i=1
    while [ "$i" -le "$2" ]; do
        [ "$i" -gt 1 ] && printf '.bp\n'
        printf '.LP\n%s, Seite %s\n' "$1" "$i"
        i=$((i + 1))
    done | groff -ms -Tpdf >"$matter/$1.pdf"
}
pages "Kaufvertrag vom 3.3.2025" 6
pages "Übergabeprotokoll" 2
pages "Mängelanzeige vom 14.4.2025 mit Lichtbildern der Schäden an Dach und Fassade" 9
pages "Antwortschreiben der Beklagten" 1
pages "Gutachten Dipl.-Ing. Wójcik" 14
"$build/lumarek-batch" "$matter" --prefix "Anlage K" --index \
    --page-numbers "Über alle Anhänge fortlaufend" >/dev/null 2>&1
pdftoppm -png -r 72 -singlefile "$matter/PDF_Ausgabe/Anlagenverzeichnis.pdf" \
    "$out/anlagenverzeichnis"
rm -r "$(dirname "$matter")"
echo "$out"
