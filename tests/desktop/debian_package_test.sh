#!/usr/bin/env bash
# The Debian package as Debian builds and checks it, from a copy of the sources (so that no build
# folder of the presets comes along) in WORK_DIR:
# - the source package, from an upstream tarball of the sources without debian/;
# - dpkg-buildpackage -us -uc -b, with the tests at build time (dh_auto_test);
# - the .deb read back: its control fields, its dependencies, every file in its place with its
#   mode, both programs hardened with the flags once;
# - lintian -I --pedantic on the source and the binary package: no error and no warning but the
#   first upload's, which closes no ITP bug;
# - the autopkgtests (debian/tests) against the installed package, on this machine (the null
#   server), which installs the package and removes it again unless it was installed before;
# - reprotest: a second build, with another path, time, locale, umask, number of CPUs and
#   environment, makes the same .deb byte for byte.
#   debian_package_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd) work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { printf -- '--- %s\n' "$*"; }

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
tree=$work/kestrova-gomoku-$upstream
mkdir "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -co --exclude-standard -z | grep -zv '^build/' |
    tar -cf - --null -T -) | tar -xf - -C "$tree"
else
  tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi

step "Source package"
(cd "$work" && tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner \
  --exclude="$(basename "$tree")/debian" -cJf "kestrova-gomoku_$upstream.orig.tar.xz" \
  "$(basename "$tree")")
(cd "$work" && dpkg-source -b "$(basename "$tree")") >"$work/source.log" 2>&1 ||
  { cat "$work/source.log"; fail "dpkg-source"; }
# autopkgtest and reprotest get the unpacked source package as it is; the build below leaves its
# own folders in $tree.
cp -a "$tree" "$work/tests-tree"

step "dpkg-buildpackage -us -uc -b, with the tests"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log"
  grep -E '\*\*\*Failed|FAIL!|   Loc: |^\[ *FAILED|Failure$' "$work/build.log" || true
  fail "dpkg-buildpackage (the whole log: $work/build.log)"
fi
grep -E '^[0-9]+% tests passed|^Total Test time' "$work/build.log"
# The hardening flags are debian/rules', not added again by the build.
grep -q "Debian's hardening flags: as CXXFLAGS and LDFLAGS give them" "$work/build.log" ||
  fail "the build adds hardening flags of its own to those of debian/rules"
arch=$(dpkg --print-architecture)
deb=$work/kestrova-gomoku_${version}_$arch.deb
changes=$work/kestrova-gomoku_${version}_$arch.changes
build=$tree/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
# The project's, which debian/rules keeps.
app_id=io.github.kestrova.gomoku

step "The package's contents"
control=$(dpkg-deb -I "$deb" control)
echo "$control"
field() { sed -n "s/^$1: //p" <<<"$control"; }
[ "$(field Package)" = kestrova-gomoku ] || fail "Package"
[ "$(field Section)" = games ] || fail "Section"
[ "$(field Priority)" = optional ] || fail "Priority"

# Depends: the font and the shared libraries the programs link, found by dpkg-shlibdeps.
IFS=',' read -ra depends <<<"$(field Depends)"
names=()
for d in "${depends[@]}"; do
  d=${d# }
  names+=("${d%% *}")
done
for needed in fonts-noto-cjk libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6; do
  grep -qx "$needed" <<<"$(printf '%s\n' "${names[@]}")" || fail "Depends lacks $needed: $(field Depends)"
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
    echo "-rw-r--r-- ./usr/share/doc/kestrova-gomoku/changelog.Debian.gz"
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

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "$root"/usr/games/*; do
  # Installed programs must not look for libraries in the build tree.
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
# left in it for hardening-check to see (the package's lintian override says so); that it was
# compiled with _FORTIFY_SOURCE, once, shows in the build's own commands.
hardening-check --nocfprotection --nofortify "$root/usr/games/pbrain-kestrova" ||
  fail "pbrain-kestrova is not hardened"
command=$(python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("engine/main.cpp"):
        print(entry["command"])' "$build/compile_commands.json")
[ "$(grep -o -- '-D_FORTIFY_SOURCE=[0-9]' <<<"$command" | wc -l)" = 1 ] ||
  fail "pbrain-kestrova is not compiled with one _FORTIFY_SOURCE: $command"
[ "$(grep -o -- '-fstack-protector-strong' <<<"$command" | wc -l)" = 1 ] ||
  fail "pbrain-kestrova is not compiled with one -fstack-protector-strong: $command"

# The menu entry starts the program by name, from the PATH, which has /usr/games on Debian.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")
[ -x "$root/usr/games/$exec_line" ] || fail "Exec=$exec_line is not a program in /usr/games"

step "lintian -I --pedantic"
lintian -I --pedantic "$work/kestrova-gomoku_$version.dsc" "$changes" >"$work/lintian.log" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.log" || true
if grep -E '^[EW]: ' "$work/lintian.log" | grep -v ' initial-upload-closes-no-bugs ' >/dev/null; then
  fail "lintian reports an error or a warning"
fi
if grep -Eq '^[EWIP]: .*(hardening-|unused-override|mismatched-override)' "$work/lintian.log"; then
  fail "lintian finds the programs not hardened, or an override that does not fit"
fi

step "autopkgtest (null)"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
installed_before=$(dpkg-query -W -f='${Status}' kestrova-gomoku 2>/dev/null || true)
# apt and dpkg take one caller at a time.
status=0
flock /tmp/apt.lock "${sudo[@]}" autopkgtest --output-dir "$work/autopkgtest" "$deb" \
  "$work/tests-tree" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
if [[ "$installed_before" != *"install ok installed"* ]]; then
  flock /tmp/apt.lock "${sudo[@]}" dpkg --purge kestrova-gomoku >/dev/null 2>&1 || true
fi
sed -n '/^command-line /,$p' "$work/autopkgtest/summary"
[ "$status" = 0 ] || { tail -n 60 "$work/autopkgtest.log"; fail "autopkgtest: status $status"; }

step "reprotest"
# The variations that need root's or FUSE's tricks are left out: another user, host and domain
# name, and disorderfs's file order. The tests ran above; without them (the nocheck profile) the
# package must not change either.
if ! (cd "$work" && DEB_BUILD_OPTIONS="nocheck parallel=${JOBS:-$(nproc)}" \
  DEB_BUILD_PROFILES=nocheck reprotest --min-cpus="${JOBS:-$(nproc)}" \
  --vary=-user_group,-domain_host,-fileordering --store-dir "$work/reprotest" \
  "$(basename "$work/tests-tree")" -- null) >"$work/reprotest.log" 2>&1; then
  tail -n 60 "$work/reprotest.log"
  fail "reprotest: the package is not reproducible (the differences: $work/reprotest/*.diff)"
fi
grep -A1 -x 'Reproduction successful' "$work/reprotest.log"
cmp "$deb" "$work/reprotest/control/$(basename "$deb")" ||
  fail "the package built with its tests is not the one built without"
echo "PASS: $(basename "$deb")"
