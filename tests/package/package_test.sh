#!/bin/sh
# Builds the Debian package from the build tree ($1) and checks what it holds and needs,
# then starts the installed layout as a normal user: the program folder is read-only
# there, so the application must keep its files in the user's own data folder.
set -eu
build=$1
work=$(mktemp -d)
# The unpacked program folder is made read-only below; give it back before removing it.
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() {
    echo "$*"
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/lumarek_*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for expected in ./usr/bin/lumarek ./usr/bin/lumarek-batch \
    ./usr/lib/lumarek/liblumarek_engine.so ./usr/share/lumarek/assets/app_icon.png \
    ./usr/share/applications/lumarek.desktop \
    ./usr/share/doc/lumarek/copyright ./usr/share/doc/lumarek/LICENSE \
    ./usr/share/icons/hicolor/16x16/apps/lumarek.png \
    ./usr/share/icons/hicolor/48x48/apps/lumarek.png \
    ./usr/share/icons/hicolor/256x256/apps/lumarek.png \
    ./usr/share/icons/hicolor/scalable/apps/lumarek.svg; do
    grep -qx "$expected" "$work/files" || fail "package lacks $expected"
done
if grep -E '/include/|_test$|/lumarek-bench|/lumarek-make-sample-set' "$work/files"; then
    fail "package holds build-only files"
fi

dpkg-deb -f "$deb" Description | grep -q "AGPL-3.0-or-later" ||
    fail "the package description names no licence"

depends=$(dpkg-deb -f "$deb" Depends)
for expected in libqt6widgets6 libqt6gui6 libqt6core6 ca-certificates qt6-translations-l10n \
    libtesseract5 tesseract-ocr-deu tesseract-ocr-osd; do
    echo "$depends" | grep -q "$expected" || fail "Depends lacks $expected: $depends"
done
if echo "$depends" | grep -q -- '-dev'; then
    fail "Depends names a -dev package: $depends"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
home="$work/home"
mkdir "$home"
chmod -R a-w "$root/usr/bin"
chmod 755 "$work"
run_as_user=""
if [ "$(id -u)" = 0 ]; then
    chown nobody "$home"
    run_as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi

"$root/usr/bin/lumarek-batch" --help >/dev/null || fail "lumarek-batch --help failed"

rc=0
env -u XDG_DATA_HOME HOME="$home" $run_as_user timeout 3 "$root/usr/bin/lumarek" \
    -platform offscreen >"$work/output" 2>&1 || rc=$?
[ "$rc" = 124 ] || { cat "$work/output"; fail "lumarek ended with $rc instead of running on"; }
[ -f "$home/.local/share/Korvath/Lumarek/error.log" ] ||
    fail "no error.log in the per-user folder"
if ls -A "$root/usr/bin" | grep -qv '^lumarek'; then
    fail "lumarek wrote into its program folder"
fi
