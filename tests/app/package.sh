#!/usr/bin/env bash
# Builds the Debian package of the build, checks what it holds, what it depends on
# and what lintian says of it, then unpacks it and plays a frame from the unpacked copy.
# usage: package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail cpack; }
debs=("$tmp"/keyhole_*.deb)
[[ ${#debs[@]} -eq 1 && -s ${debs[0]} ]] || fail "no package: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
for f in ./usr/games/keyhole ./usr/share/games/keyhole/scenes/room1.json ./usr/share/games/keyhole/sounds/bgm_loop.wav \
         ./usr/share/games/keyhole/privacy/privacy.en.html ./usr/share/doc/keyhole/copyright \
         ./usr/share/doc/keyhole/changelog.Debian.gz ./usr/share/man/man6/keyhole.6.gz \
         ./usr/share/applications/org.keyhole.Keyhole.desktop ./usr/share/metainfo/org.keyhole.Keyhole.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.keyhole.Keyhole.svg \
         ./usr/share/icons/hicolor/256x256/apps/org.keyhole.Keyhole.png; do
  grep -qxF "$f" "$tmp/files" || fail "$f is not in the package"
done
# Nothing outside the program's own places (no tests, no build files).
stray=$(grep -vE '^\./(usr/(games/(keyhole)?|share/((games|doc|man|applications|metainfo|icons)(/.*)?)?)?)?$' "$tmp/files" || true)
[[ -z $stray ]] || fail "unexpected files: $stray"

# Dependencies from the libraries the binary links, and the font it draws with.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for dep in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libstdc++6 libc6 fonts-noto-cjk; do
  grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == keyhole ]] || fail "package name"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\.[a-z]+\>$ && $maintainer != *localhost* ]] || fail "Maintainer: $maintainer"

# The changelog's top entry is this package's version, signed by its maintainer.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/keyhole/changelog.Debian.gz | gzip -dc >"$tmp/changelog"
version=$(dpkg-deb -f "$deb" Version)
[[ $(head -1 "$tmp/changelog") == "keyhole ($version) "* ]] || fail "changelog's top entry: $(head -1 "$tmp/changelog"), package $version"
grep -q "^ -- $maintainer  " "$tmp/changelog" || fail "the changelog is not signed by $maintainer"

# No errors from Debian's own checker (warnings are printed, not fatal).
command -v lintian >/dev/null || fail "lintian is not installed (apt-get install lintian)"
rc=0
lintian --fail-on error --tag-display-limit 0 "$deb" || rc=$?
(( rc == 0 )) || fail "lintian reports errors or could not check the package (status $rc)"

dpkg-deb -x "$deb" "$tmp/root"
cd "$tmp"
out=$(printf 'expect scene {"scene":"room1"}\nframes 10\nlog\n' | "$tmp/root/usr/games/keyhole" --headless --script - --scene room1)
[[ $out == *'{"log":[]}' ]] || fail "unpacked copy: $out"
echo "$(basename "$deb"): $(wc -l <"$tmp/files") entries; Depends: $depends"
