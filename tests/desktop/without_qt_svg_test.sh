#!/usr/bin/env bash
# The release configuration where Qt's SVG module is missing, as after `scripts/install-deps
# --play`: CMake is told not to find Qt6Svg. It must configure with a one-line notice, leave out
# the icons' renderer and their checks, build the two programs and the tests of the core and of
# the window, pass them, and install the programs with their desktop files and manual pages.
#   without_qt_svg_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
build=$work/build

cd "$source_dir"
if ! cmake --preset release -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Svg=ON \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  fail "the release configuration does not configure without Qt Svg"
fi
notice=$(grep -c 'Qt Svg (qt6-svg-dev) not found: the icons are not checked' \
  "$work/configure.log" || true)
[ "$notice" = 1 ] || { cat "$work/configure.log"; fail "no single notice of the missing Qt Svg"; }
if grep -Eq 'CMake (Error|Warning)' "$work/configure.log"; then
  cat "$work/configure.log"
  fail "the configuration warns or fails"
fi

# Nothing that needs Qt Svg is left in the build.
targets=$(cmake --build "$build" --target help)
for left_out in render_icon update_icons desktop_files_test; do
  if grep -q "^$left_out:" <<<"$targets"; then
    fail "the target $left_out is still there"
  fi
done
if ctest --test-dir "$build" -N | grep -Eq ' desktop\.(files|icons_rendered)$'; then
  fail "the icons' tests are still there"
fi

# The programs and the tests of the core and the window.
if ! cmake --build "$build" -j 4 --target kestrova-gomoku pbrain-kestrova game_tests \
  ai_tests main_form_test >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log"
  fail "the build fails without Qt Svg"
fi
grep -q '^kestrova-gomoku ' <<<"$("$build/app/kestrova-gomoku" --version)" || fail "kestrova-gomoku --version"
# Read whole first: grep -q would leave before the engine's move, which then meets a closed pipe.
grep -qx 'OK' <<<"$(printf 'START 20\nBEGIN\nEND\n' | "$build/engine/pbrain-kestrova")" ||
  fail "pbrain-kestrova does not start a game"
"$build/tests/game/game_tests" --gtest_brief=1 || fail "the core's tests"
"$build/tests/ai/ai_tests" --gtest_brief=1 || fail "the core's tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -R '^ui\.main_form_test$' --output-on-failure ||
  fail "the window's tests"

# The install has the two programs, the menu entry, the metainfo, the icons and the manual pages.
cmake --install "$build" --prefix "$work/root" >/dev/null
installed=$(cd "$work/root" && find . -type f | sort)
app_id=io.github.kestrova.gomoku
expected=$(
  {
    echo ./bin/kestrova-gomoku
    echo ./bin/pbrain-kestrova
    echo ./share/applications/$app_id.desktop
    echo ./share/metainfo/$app_id.metainfo.xml
    echo ./share/icons/hicolor/scalable/apps/$app_id.svg
    for size in 32 48 64 128 256; do
      echo "./share/icons/hicolor/${size}x$size/apps/$app_id.png"
    done
    echo ./share/man/man6/kestrova-gomoku.6
    echo ./share/man/man6/pbrain-kestrova.6
  } | sort
)
[ "$installed" = "$expected" ] || fail "the install differs:
$(diff <(echo "$expected") <(echo "$installed") || true)"
rm -rf "$work"
echo "PASS"
