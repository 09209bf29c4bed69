#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and reads it back with dpkg-deb: its control
# fields, its dependencies and every file in its place.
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

listing=$(dpkg-deb -c "$deb")
echo "$listing"
# Regular files, with their modes: "mode path".
files=$(awk '$1 ~ /^-/ {print $1, $6}' <<<"$listing" | sort)
expected=$(
  {
    echo "-rwxr-xr-x ./usr/bin/kestrova-gomoku"
    echo "-rwxr-xr-x ./usr/bin/pbrain-kestrova"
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
dpkg-deb -x "$deb" "$work/root"
for program in "$work"/root/usr/bin/*; do
  if readelf -d "$program" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    fail "$program has a library search path"
  fi
done
echo "PASS: $(basename "$deb")"
