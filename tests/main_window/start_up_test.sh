#!/bin/sh
# Starts lumarek from a folder without assets/, with toolkit options and arguments of no
# meaning on the command line: it must come up, create its error log and keep running
# until it is stopped. Then again where error.log cannot be opened: it must still run.
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$1" "$dir/lumarek"

start() {
    rc=0
    LUMAREK_BUILD_VERSION=0.9 timeout 3 "$dir/lumarek" -platform offscreen -style fusion \
        --unbekannt Anhang.pdf >"$dir/output" 2>&1 || rc=$?
    if [ "$rc" != 124 ] || grep -q "Unbehandelter" "$dir/output"; then
        cat "$dir/output"
        echo "lumarek ended with $rc instead of running on"
        exit 1
    fi
}

start
if [ ! -f "$dir/error.log" ]; then
    echo "lumarek did not create error.log"
    exit 1
fi

# A directory in its place: the file cannot be opened, whoever runs the test.
rm "$dir/error.log"
mkdir "$dir/error.log"
start
grep -q "error.log kann nicht geöffnet werden" "$dir/output" || {
    cat "$dir/output"
    echo "lumarek did not say that error.log cannot be opened"
    exit 1
}
