#!/bin/sh
# Runs a command with accessibility on, as a screen reader's user has it: a session bus and a
# runtime folder of its own (the accessibility bus and the registry start on it on demand), a
# listener for object events, and Qt's accessibility turned on.
#
#   bench/a11y_session.sh COMMAND [ARGUMENT...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The bus's services write their greetings to its standard output; the command keeps its own.
exec 3>&1
XDG_RUNTIME_DIR=$dir dbus-run-session -- sh -c '
  ready=$XDG_RUNTIME_DIR/listener-ready
  /usr/bin/python3 "$0/atspi_listener.py" "$ready" &
  listener=$!
  waited=0
  while [ ! -s "$ready" ]; do
    if [ $waited -ge 200 ] || ! kill -0 $listener 2>/dev/null; then
      echo "the AT-SPI listener did not start" >&2
      exit 1
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
  status=0
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" >&3 || status=$?
  kill $listener
  wait $listener || true
  exit $status' "$here" "$@" >/dev/null
