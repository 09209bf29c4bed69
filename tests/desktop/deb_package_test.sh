#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and reads it back with dpkg-deb: its control
# fields, its dependencies and every file in its place; then lintian judges it, and any error or
# warning fails.
#   deb_package_test.sh BUILD_DIR APP_ID HOME_PAGE
set -euo pipefail
build=$1 app_id=$2 home_page=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

manifest=$build/install_manifest.txt
before=$(cat "$manifest" 2>/dev/null || echo none)
if ! cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack did not make the package"
fi
# The list by which a user removes a `cmake --install` is not touched.
[ "$(cat "$manifest" 2>/dev/null || echo none)" = "$before" ] || fail "cpack changed $manifest"
debs=("$work"/kestrova-gomoku_*_"$(dpkg --print-architecture)".deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $work: ${debs[*]}"
deb=${debs[0]}

control=$(dpkg-deb -I "$deb" control)
echo "$control"
field() { sed -n "s/^$1: //p" <<<"$control"; }
[ "$(field Package)" = kestrova-gomoku ] || fail "Package"
[ "$(field Section)" = games ] || fail "Section"
[ "$(field Priority)" = optional ] || fail "Priority"
[ "$(field Homepage)" = "$home_page" ] || fail "Homepage"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "Description"

# Depends: the font and the shared libraries the programs link, found by dpkg-shlibdeps.
IFS=',' read -ra depends <<<"$(field Depends)"
names=()
for d in "${depends[@]}"; do
  d=${d# }
  names+=("${d%% *}")
done
for needed in fonts-noto-cjk libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
  printf '%s\n' "${names[@]}" | grep -qx "$needed" || fail "Depends lacks $needed: $(field Depends)"
done
for name in "${names[@]}"; do
  [[ "$name" != *-dev ]] || fail "Depends on a development package: $name"
done
# The Wayland plugin and xdg-open: the game runs without them, on X11 and without a browser.
[ "$(field Recommends)" = "qt6-wayland, xdg-utils" ] || fail "Recommends: $(field Recommends)"

listing=$(dpkg-deb -c "$deb")
echo "$listing"
# Regular files, with their modes: "mode path".
files=$(awk '$1 ~ /^-/ {print $1, $6}' <<<"$listing" | sort)
expected=$(
  {
    echo "-rwxr-xr-x ./usr/games/kestrova-gomoku"
    echo "-rwxr-xr-x ./usr/games/pbrain-kestrova"
    echo "-rw-r--r-- ./usr/share/doc/kestrova-gomoku/changelog.gz"
    echo "-rw-r--r-- ./usr/share/doc/kestrova-gomoku/copyright"
    echo "-rw-r--r-- ./usr/share/lintian/overrides/kestrova-gomoku"
    echo "-rw-r--r-- ./usr/share/man/man6/kestrova-gomoku.6.gz"
    echo "-rw-r--r-- ./usr/share/man/man6/pbrain-kestrova.6.gz"
    echo "-rw-r--r-- ./usr/share/applications/$app_id.desktop"
    echo "-rw-r--r-- ./usr/share/metainfo/$app_id.metainfo.xml"
    echo "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    for size in 32 48 64 128 256; do
      echo "-rw-r--r-- ./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    done
  } | sort
)
[ "$files" = "$expected" ] || fail "files differ:
$(diff <(echo "$expected") <(echo "$files") || true)"
if awk '{print $2}' <<<"$listing" | grep -qv '^root/root$'; then
  fail "files not owned by root"
fi

# Installed programs must not look for libraries in the build tree.
root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "$root"/usr/games/*; do
  if readelf -d "$program" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    fail "$program has a library search path"
  fi
done
# Both programs are built with Debian's hardening: PIE, stack protector, fortified functions,
# RELRO and immediate binding. Control-flow protection is left out of the check: no program on
# Debian 12 has it, as its C library's start-up files carry no CET marking.
hardening-check --nocfprotection "$root/usr/games/kestrova-gomoku" ||
  fail "kestrova-gomoku is not hardened"
# The engine's calls that glibc fortifies are all checked at compile time, so no checked call is
# left in it for hardening-check to see (the package's lintian override says so); that glibc's
# fortified headers were compiled in shows in the build's debug information instead.
hardening-check --nocfprotection --nofortify "$root/usr/games/pbrain-kestrova" ||
  fail "pbrain-kestrova is not hardened"
readelf --debug-dump=line "$build/engine/pbrain-kestrova" >"$work/engine-lines"
grep -q 'string_fortified\.h' "$work/engine-lines" ||
  fail "pbrain-kestrova is not built with _FORTIFY_SOURCE"

# The menu entry starts the program by name, from the PATH, which has /usr/games on Debian.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")
[ -x "$root/usr/games/$exec_line" ] || fail "Exec=$exec_line is not a program in /usr/games"

# The changelog's latest entry is this version.
zcat "$root/usr/share/doc/kestrova-gomoku/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$(field Version)" ] ||
  fail "the changelog's latest version $changelog_version is not the package's $(field Version)"
grep -qx ' version 3 can be found in "/usr/share/common-licenses/GPL-3".' \
  "$root/usr/share/doc/kestrova-gomoku/copyright" || fail "the copyright file does not name the GPL-3"

# Debian's own judgement: no error and no warning; of the info tags, which are shown, none about
# hardening.
if ! lintian --info --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports an error or a warning"
fi
cat "$work/lintian.log"
if grep -q 'hardening-' "$work/lintian.log"; then
  fail "lintian finds the programs not hardened"
fi
echo "PASS: $(basename "$deb")"
