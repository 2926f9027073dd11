#!/bin/sh
# Starts lumarek from a folder without assets/, with toolkit options and arguments of no
# meaning on the command line: it must come up and keep running until it is stopped.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$1" "$dir/lumarek"
rc=0
LUMAREK_BUILD_VERSION=0.9 timeout 3 "$dir/lumarek" -platform offscreen -style fusion \
    --unbekannt Anhang.pdf >"$dir/output" 2>&1 || rc=$?
if [ "$rc" != 124 ] || grep -q "Unbehandelter Fehler" "$dir/output"; then
    cat "$dir/output"
    echo "lumarek ended with $rc instead of running on"
    exit 1
fi
