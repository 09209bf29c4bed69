#!/usr/bin/python3
"""Listens for every object event over AT-SPI, as a screen reader does, until it is ended.

    atspi_listener.py READY_FILE

Writes READY_FILE once the registry knows of the listener: from then on an application that
starts sends its object events.
"""
import signal
import sys

import pyatspi

events = {}


def count(event):
    events[event.type] = events.get(event.type, 0) + 1


def main():
    pyatspi.Registry.registerEventListener(count, "object:", "window:", "focus:")
    with open(sys.argv[1], "w", encoding="utf-8") as ready:
        ready.write("ready\n")
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    total = sum(events.values())
    kinds = ", ".join(f"{n} {kind}" for kind, n in sorted(events.items(), key=lambda e: -e[1]))
    print(f"AT-SPI listener: {total} events ({kinds})", file=sys.stderr)


if __name__ == "__main__":
    main()
