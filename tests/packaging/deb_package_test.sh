#!/usr/bin/env bash
# The Debian package as a user gets it: built once from this build with CPack, checked by lintian (no error, no
# warning), unpacked with dpkg-deb into a scratch root, and run from there: its version, a calculation on the
# command line and one on the headless desktop, and the skin packer feeding the program a skin. The package holds
# the icon at every size of the icon theme, the manual pages and the desktop files, which AppStream's validator
# checks as a desktop would find them installed.
#
# usage: deb_package_test.sh BUILD_FOLDER VERSION APP_ID
set -u
build=$1
version=$2
app_id=$3
source "$(dirname "$0")/common.sh"
needs cpack cmake
needs dpkg-deb dpkg
needs dpkg-shlibdeps dpkg-dev
needs lintian lintian
needs appstreamcli appstream
needs man man-db

# Built into the scratch folder, so a package left by `make package` is neither used nor replaced.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out") >"$work/cpack.out" 2>&1 ||
  fail "cpack could not build the package: $(cat "$work/cpack.out")"
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no package, or more than one: ${debs[*]}"
deb=${debs[0]}
echo "ok: built $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = tornavel ] || fail "the package is named '$(dpkg-deb -f "$deb" Package)'"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is '$(dpkg-deb -f "$deb" Version)'"
# The libraries are found in the programs by dpkg-shlibdeps, so SDL and the C library are there with versions (a
# distribution may add a suffix to a library package's name, as Ubuntu's "t64").
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libfreetype6 libpng16-16 zlib1g; do
  grep -qE "(^|, )$library[a-z0-9]* \(>= " <<<"$depends" || fail "the package does not depend on $library: $depends"
done
echo "ok: version $version, dependencies from the programs: $depends"

lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1
status=$?
grep -v 'running with root privileges' "$work/lintian.out"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
echo "ok: lintian reports no error and no warning"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb could not unpack the package"
share=$root/usr/share
for file in usr/bin/tornavel usr/bin/tornavel-skinpack usr/share/applications/$app_id.desktop \
  usr/share/metainfo/$app_id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$app_id.svg \
  usr/share/man/man1/tornavel.1.gz usr/share/man/man1/tornavel-skinpack.1.gz usr/share/doc/tornavel/copyright \
  usr/share/doc/tornavel/changelog.gz usr/share/tornavel/screenshots/main-window.png; do
  [ -s "$root/$file" ] || fail "the package has no /$file"
done
# Every size the icon theme has, each picture as large as its folder says: a PNG's width and height are the
# big-endian numbers at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8 }'; }
for size in 16 22 24 32 36 48 64 72 96 128 192 256 512; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -s "$icon" ] || fail "the package has no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$app_id.svg" || fail "the scalable icon is not an SVG drawing"
zcat "$share/doc/tornavel/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not $version"
echo "ok: the package holds the programs, the desktop files, the icon at every size and as SVG, the manual pages,"
echo "    the screenshot, the copyright and a changelog that starts at $version"

appstreamcli validate-tree --no-net "$root" || fail "appstreamcli finds fault with the installed desktop files"
echo "ok: appstreamcli accepts the desktop files as installed"
for page in tornavel tornavel-skinpack; do
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$share/man/man1/$page.1.gz" >/dev/null 2>"$work/man.err"
  [ ! -s "$work/man.err" ] || fail "man warns about the installed $page.1: $(cat "$work/man.err")"
done
echo "ok: man renders both installed pages without warnings"

# Run from the unpacked root, with a data folder of its own.
export XDG_DATA_HOME=$work/data
[ "$("$root/usr/bin/tornavel" --version)" = "$version" ] || fail "the unpacked tornavel says another version"
[ "$("$root/usr/bin/tornavel-skinpack" --version)" = "$version" ] ||
  fail "the unpacked tornavel-skinpack says another version"
result=$("$root/usr/bin/tornavel" calc --feed 0.07 --radius 0.2) || fail "tornavel calc failed"
[ "$result" = "3.0625 µm" ] || fail "tornavel calc --feed 0.07 --radius 0.2 printed '$result'"
cat >"$work/calculate.txt" <<STEPS
settings . ,
click Form1.edFeed
key Ctrl+A
type 0.1
click Form1.sButton1
expect Form1.sLabel1 6.25 µm
STEPS
"$root/usr/bin/tornavel" --headless --script "$work/calculate.txt" >"$work/script.out" 2>&1 ||
  fail "the headless calculation failed: $(cat "$work/script.out")"
echo "ok: the unpacked tornavel says $version, calculates 3.0625 µm on the command line and 6.25 µm in its window"

# A skin packed by the unpacked packer into the skin folder is one the unpacked program can have.
mkdir -p "$work/Steel" "$XDG_DATA_HOME/tornavel/Skins"
printf '[GLOBALINFO]\r\nVersion=1\r\n' >"$work/Steel/Options.dat"
"$root/usr/bin/tornavel-skinpack" "$work/Steel" "$XDG_DATA_HOME/tornavel/Skins/Steel.asz" ||
  fail "the unpacked tornavel-skinpack could not pack a skin folder"
"$root/usr/bin/tornavel" --skins >"$work/skins.out" 2>&1 || fail "tornavel --skins failed: $(cat "$work/skins.out")"
grep -qx 'Steel' "$work/skins.out" || fail "tornavel --skins does not list the packed skin: $(cat "$work/skins.out")"
echo "ok: a skin packed with the unpacked tornavel-skinpack into the skin folder is listed by tornavel --skins"
