#!/usr/bin/python3
"""Listens for every object event over AT-SPI, as a screen reader does, until it is ended.

    atspi_listener.py READY_FILE

Writes READY_FILE once the registry knows of the listener: from then on an application that
starts sends its object events.
"""
import signal
import sys

import pyatspi

events = 0


def count(_event):
    global events
    events += 1


def main():
    pyatspi.Registry.registerEventListener(count, "object:", "window:", "focus:")
    with open(sys.argv[1], "w", encoding="utf-8") as ready:
        ready.write("ready\n")
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    print(f"AT-SPI listener: {events} events", file=sys.stderr)


if __name__ == "__main__":
    main()
