#!/bin/sh
# The Debian package, as a user would get it: built with CPack, unpacked with dpkg-deb into an empty
# root, its desktop entry valid, its dependencies computed, and the unpacked headless host playing
# a short match on the content it finds beside its own executable.
# usage: package_test.sh BUILD_DIR WORK_DIR
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/root"
fail() {
    echo "package_test: $*" >&2
    exit 1
}
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/tumbletiles usr/bin/tumbletiles-headless usr/share/applications/tumbletiles.desktop \
    usr/share/icons/hicolor/64x64/apps/tumbletiles.png usr/share/icons/hicolor/128x128/apps/tumbletiles.png \
    usr/share/icons/hicolor/256x256/apps/tumbletiles.png usr/share/man/man6/tumbletiles.6.gz \
    usr/share/man/man6/tumbletiles-headless.6.gz usr/share/tumbletiles/content/levels/database.json; do
    [ -e "$work/root/$f" ] || fail "the package lacks /$f"
done
desktop-file-validate "$work/root/usr/share/applications/tumbletiles.desktop" || fail "the desktop entry is not valid"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libbullet libglfw3 libopenal1 fonts-dejavu-core; do
    printf '%s' "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
# Run from the unpacked tree: the content comes from its share folder, never the source tree.
answers=$(printf '%s\n' '{"cmd":"wait","seconds":2}' '{"cmd":"press","button":"SetGDPRStateButton","state":false}' \
    '{"cmd":"wait","seconds":1}' '{"cmd":"press","button":"TapToPlayButton"}' '{"cmd":"autoplay","on":true}' \
    '{"cmd":"wait","seconds":5}' '{"cmd":"state"}' '{"cmd":"quit"}' |
    "$work/root/usr/bin/tumbletiles-headless" --data-dir "$work/data" 2>"$work/run.log")
grep -q "content from $work/root/usr/share/tumbletiles/content" "$work/run.log" ||
    fail "the unpacked host did not read its own content: $(grep content "$work/run.log" | head -n 3)"
printf '%s\n' "$answers" | grep -q '"gameplayActive":true' || fail "no match ran: $(printf '%s' "$answers" | tail -n 2)"
if printf '%s\n' "$answers" | grep -q '"ok":false'; then fail "a command was refused: $answers"; fi
# CPack's staging copy of the tree is what was just unpacked; it is not kept.
rm -rf "$work/out/_CPack_Packages"
echo "package_test: $(basename "$deb") unpacks, validates and plays; Depends: $depends"
