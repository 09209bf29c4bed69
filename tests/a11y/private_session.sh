#!/bin/sh
# Runs a command on a session bus of its own, with a runtime folder of its own: the
# accessibility bus that the session starts keeps its socket in the runtime folder (or, without
# one, in ~/.cache/at-spi), where two sessions at once would take each other's.
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
XDG_RUNTIME_DIR=$dir dbus-run-session -- "$@"
