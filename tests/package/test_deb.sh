#!/usr/bin/env bash
# Builds the .deb with cpack, unpacks it with dpkg-deb into a temporary folder
# and runs the programs from there, as they would run once installed.
#
# Usage: test_deb.sh BUILD_DIR VERSION
set -euo pipefail
# Whatever the caller's locale: cpack must not depend on it.
unset LANG LC_ALL LC_CTYPE
build=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/out/varnolix_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no varnolix_${version}_*.deb in $(ls "$work/out")"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = varnolix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
# The dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libgdal; do
  grep -q "$lib" <<< "$depends" || fail "Depends lacks $lib: $depends"
done
# Without a Chinese font every caption of the window is a box: one is a
# dependency, not a recommendation that --no-install-recommends drops.
grep -Eq '(^|, )fonts-arphic-uming \| fonts-noto-cjk \| fonts-wqy-zenhei(,|$)' <<< "$depends" ||
  fail "Depends names no Chinese font: $depends"

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
for f in bin/varnolix bin/varnolix-cli \
         share/applications/varnolix.desktop \
         share/icons/hicolor/scalable/apps/varnolix.svg \
         share/icons/hicolor/48x48/apps/varnolix.png \
         share/icons/hicolor/256x256/apps/varnolix.png \
         share/man/man1/varnolix-cli.1.gz share/man/man1/varnolix.1.gz \
         share/man/zh_CN/man1/varnolix-cli.1.gz share/man/zh_CN/man1/varnolix.1.gz \
         share/doc/varnolix/copyright share/doc/varnolix/changelog.Debian.gz \
         share/bash-completion/completions/varnolix-cli \
         share/doc/varnolix/user-guide.md lib/varnolix/varnolix-gis.so; do
  [ -f "$usr/$f" ] || fail "the package lacks /usr/$f"
done

# Every library the tool and its GIS module need is found on the system, none
# in the build tree; the tool itself links no GDAL (the module brings it).
for f in bin/varnolix-cli lib/varnolix/varnolix-gis.so; do
  if ldd "$usr/$f" | grep -q 'not found'; then
    ldd "$usr/$f" >&2
    fail "$f needs a library that is not installed"
  fi
done
! ldd "$usr/bin/varnolix-cli" | grep -q libgdal || fail "varnolix-cli links GDAL itself"

# Run from the unpacked tree with a bare environment, away from the build.
cd "$work"
run() { env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
out=$(run "$usr/bin/varnolix-cli" --version)
[[ $out =~ ^varnolix-cli\ $version( \(git [0-9a-f]+(-dirty)?\))?$ ]] || fail "varnolix-cli --version: $out"
out=$(run "$usr/bin/varnolix" --version)
[[ $out =~ ^varnolix\ $version ]] || fail "varnolix --version: $out"

# A real command: a conversion written as CSV, and a workbook through the
# shared library that writes it.
out=$(run "$usr/bin/varnolix-cli" convert --to old --scale 1:10000 J50E001010 | cut -d, -f1,2 | sed -n 2p)
[ "$out" = "J50E001010,J-50-5-(5)" ] || fail "convert from the package gave: $out"
run "$usr/bin/varnolix-cli" sheets --scale 1:5万 --lower-left 116,39.9 --upper-right 116.4,40 -o "$work/sheets.xlsx"
[ "$(head -c 2 "$work/sheets.xlsx")" = PK ] || fail "no workbook written"
# A GIS dataset through the module, found where the package puts it.
run "$usr/bin/varnolix-cli" sheets --scale 1:5万 --lower-left 116,39.9 --upper-right 116.4,40 -o "$work/sheets.gpkg"
[ "$(head -c 15 "$work/sheets.gpkg")" = "SQLite format 3" ] || fail "no GeoPackage written"

# The manual pages as man shows them. The Chinese ones are in zh_CN/man1;
# man1 holds only English pages in ASCII, which a C-locale reader (and man's
# cache of what it formatted for one) gets whole.
# Plain text: no overstriking for bold and underline (-P-cbou).
for page in varnolix-cli varnolix; do
  zcat "$usr/share/man/zh_CN/man1/$page.1.gz" | groff -Kutf-8 -man -Tutf8 -P-cbou -ww 2> "$work/groff.err" > "$work/page.txt"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warnings on the Chinese $page.1"; }
  grep -q "^另见" "$work/page.txt" || fail "the Chinese page $page.1 does not render"
  zcat "$usr/share/man/man1/$page.1.gz" > "$work/english.1"
  ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/english.1" || fail "man1/$page.1.gz is not plain ASCII"
  LC_ALL=C groff -man -Tascii -P-cbou -ww < "$work/english.1" 2> "$work/groff.err" > "$work/page.txt"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warnings on the English $page.1"; }
  grep -q "LANG=zh_CN.UTF-8 man $page\$" "$work/page.txt" || fail "man1/$page.1 does not point to the Chinese page"
done
grep -q "^退出状态" <(zcat "$usr/share/man/zh_CN/man1/varnolix-cli.1.gz" | groff -Kutf-8 -man -Tutf8 -P-cbou 2>/dev/null) ||
  fail "the Chinese page of varnolix-cli lacks its exit status"

# Debian's copyright file (machine-readable) and the changelog, whose first
# entry is this version.
head -1 "$usr/share/doc/varnolix/copyright" |
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "copyright is not in Debian's machine-readable format"
grep -q '^License: ' "$usr/share/doc/varnolix/copyright" || fail "copyright names no licence"
zcat "$usr/share/doc/varnolix/changelog.Debian.gz" > "$work/changelog"
head -1 "$work/changelog" | grep -q "^varnolix ($version) [a-z]*; urgency=[a-z]*$" ||
  fail "the changelog's first entry is not version $version: $(head -1 "$work/changelog")"
grep -Eq '^ -- .+ <.+>  [A-Z][a-z]{2}, [0-9]{1,2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} [+-][0-9]{4}$' "$work/changelog" ||
  fail "the changelog entry has no trailer line with maintainer and date"

# lintian, Debian's own check of packages, finds no error.
if command -v lintian > /dev/null; then
  lintian --fail-on error --no-tag-display-limit "$deb" > "$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt" >&2; fail "lintian found errors"; }
fi

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$usr/share/applications/varnolix.desktop" || fail "desktop entry"
fi
echo "varnolix_${version}: $(du -k "$deb" | cut -f1) KiB, Depends: $depends"
