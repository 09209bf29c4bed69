#!/usr/bin/env bash
# The release configuration where Qt's SVG module is missing, as after `scripts/install-deps
# --play`: CMake is told not to find Qt6Svg. It must configure with a one-line notice, leave out
# the desktop files, the manual pages and the package, build the two programs and the tests of
# the core and of the window, pass them, and install the two programs alone.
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
notice=$(grep -c 'Qt Svg (qt6-svg-dev) not found: no desktop files, manual pages or package' \
  "$work/configure.log" || true)
[ "$notice" = 1 ] || { cat "$work/configure.log"; fail "no single notice of the missing Qt Svg"; }
if grep -Eq 'CMake (Error|Warning)' "$work/configure.log"; then
  cat "$work/configure.log"
  fail "the configuration warns or fails"
fi

# Nothing that needs Qt Svg is left in the build.
targets=$(cmake --build "$build" --target help)
for left_out in render_icon desktop_icons packaging_docs desktop_files_test package; do
  if grep -q "^$left_out:" <<<"$targets"; then
    fail "the target $left_out is still there"
  fi
done
[ ! -e "$build/CPackConfig.cmake" ] || fail "the package is still configured"
if ctest --test-dir "$build" -N | grep -q ' desktop\.'; then
  fail "the desktop files' tests are still there"
fi

# The programs and the tests of the core and the window.
if ! cmake --build "$build" -j 4 --target kestrova-gomoku pbrain-kestrova game_tests \
  ai_tests main_form_test >"$work/build.log" 2>&1; then
  tail -n 60 "$work/build.log"
  fail "the build fails without Qt Svg"
fi
"$build/ui/kestrova-gomoku" --version | grep -q '^kestrova-gomoku ' || fail "kestrova-gomoku --version"
printf 'START 20\nBEGIN\nEND\n' | "$build/engine/pbrain-kestrova" | grep -qx 'OK' ||
  fail "pbrain-kestrova does not start a game"
"$build/tests/game/game_tests" --gtest_brief=1 || fail "the core's tests"
"$build/tests/ai/ai_tests" --gtest_brief=1 || fail "the core's tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -R '^ui\.main_form_test$' --output-on-failure ||
  fail "the window's tests"

# The install has the two programs and nothing else.
cmake --install "$build" --prefix "$work/root" >/dev/null
installed=$(cd "$work/root" && find . -type f | sort)
expected=$'./bin/kestrova-gomoku\n./bin/pbrain-kestrova'
[ "$installed" = "$expected" ] || fail "the install is not the two programs alone:
$installed"
rm -rf "$work"
echo "PASS"
