#!/usr/bin/python3
"""Reads and works the game's window over AT-SPI, as a screen reader does.

    atspi_probe.py PID menu         the menu bar's items, depth first: name, role, parent's name,
                                    actions with their key bindings
    atspi_probe.py PID board        the board area's name and description
    atspi_probe.py PID press NAME   does the first action of the menu item NAME
    atspi_probe.py PID extents NAME where the accessible NAME is on the screen
    atspi_probe.py PID box          waits for a message box; its title, texts and buttons; then
                                    presses its button "确定"
    atspi_probe.py PID table C,R... the board as a table: its interfaces, its cells and the
                                    cells named, by column and row from 0
    atspi_probe.py PID focused      the names of the board's cells that hold the focus
    atspi_probe.py PID watch C,R... prints "ready", then reads the cells' names over and over
                                    and counts the program's object events, until its standard
                                    input closes; then the names seen of each cell, and the
                                    events

PID is the process of the window. Prints one JSON value; every wait is bounded. On failure,
the reason on standard error and exit status 1.
"""
import json
import sys
import time

import pyatspi

TIMEOUT_S = 20


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def wait_for(find, what):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.05)
    fail(f"no {what} within {TIMEOUT_S} s")


def children(accessible):
    return [c for c in accessible if c is not None]


def walk(accessible):
    yield accessible
    # A table's cells are reached through the table, not one by one.
    if accessible.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in children(accessible):
        yield from walk(child)


def application(pid):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app.get_process_id() == pid:
                return app
        return None

    return wait_for(find, f"application of process {pid}")


def role(accessible):
    return accessible.getRoleName()


def actions(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [[action.getName(i), action.getKeyBinding(i)] for i in range(action.nActions)]


def menu(app):
    bar = next((a for a in walk(app) if a.getRole() == pyatspi.ROLE_MENU_BAR), None)
    if bar is None:
        fail("no menu bar")
    if not bar.name:
        fail("the menu bar has no name")
    for popup in walk(bar):
        if popup.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU) and not popup.name:
            fail("a drop-down menu has no name")
    def parent(item):
        # A drop-down menu hangs below the item that opens it.
        up = item.parent
        popup = up.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU)
        return up.parent.name if popup else up.name

    return [{"name": item.name, "role": role(item), "parent": parent(item),
             "actions": actions(item)}
            for item in walk(bar) if item.getRole() == pyatspi.ROLE_MENU_ITEM]


def board(app):
    area = next((a for a in walk(app) if a.name == "棋盘"), None)
    if area is None:
        fail("no accessible named 棋盘")
    return {"name": area.name, "description": area.description, "role": role(area)}


def press(app, name):
    item = next((a for a in walk(app)
                 if a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == name), None)
    if item is None:
        fail(f"no menu item {name}")
    if not item.queryAction().doAction(0):
        fail(f"the action of {name} failed")
    return {"pressed": name}


def extents(app, name):
    found = next((a for a in walk(app) if a.name == name), None)
    if found is None:
        fail(f"no accessible named {name}")
    box = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return {"x": box.x, "y": box.y, "width": box.width, "height": box.height}


def board_area(app):
    area = next((a for a in walk(app) if a.name == "棋盘"), None)
    if area is None:
        fail("no accessible named 棋盘")
    return area


def cell_at(area, place):
    # The cells are the table's children, row by row.
    column, row = (int(n) for n in place.split(","))
    return area.getChildAtIndex(row * 20 + column)


def table(app, cells):
    area = board_area(app)
    named = {}
    for place in cells:
        found = cell_at(area, place)
        named[place] = {"name": found.name, "role": role(found),
                        "index": found.getIndexInParent()}
    return {"role": role(area), "interfaces": sorted(pyatspi.listInterfaces(area)),
            "children": area.childCount, "cells": named}


def watch(app, places):
    from gi.repository import GLib

    area = board_area(app)
    cells = {place: cell_at(area, place) for place in places}
    seen = {place: set() for place in places}
    events = []

    # The window's is the one application on the session's bus. Nothing is asked of it here:
    # the events come in while the cells are being read.
    def on_event(event):
        events.append(event.type)

    def sample():
        for place, cell in cells.items():
            # Asked anew each time, not from the client's cache of names.
            cell.clear_cache()
            seen[place].add(cell.name)
        return True

    def on_input(source, condition):
        if not source.readline():
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(on_event, "object")
    sample()
    GLib.timeout_add(20, sample)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    print("ready", flush=True)
    pyatspi.Registry.start()
    sample()
    return {"names": {place: sorted(names) for place, names in seen.items()}, "events": events}


def focused(app):
    area = board_area(app)
    return [c.name for c in children(area) if c.getState().contains(pyatspi.STATE_FOCUSED)]


def box(app):
    def find():
        for window in children(app):
            if window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                return window
        return None

    window = wait_for(find, "message box")
    seen = {
        "role": role(window),
        "title": window.name,
        "description": window.description,
        "modal": window.getState().contains(pyatspi.STATE_MODAL),
        "texts": [a.name for a in walk(window) if a.getRole() == pyatspi.ROLE_LABEL],
        "buttons": [{"name": a.name, "actions": actions(a)}
                    for a in walk(window) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON],
    }
    ok = next((a for a in walk(window)
               if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "确定"), None)
    if ok is None:
        fail(f"no button 确定 in {seen}")
    ok.queryAction().doAction(0)
    return seen


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    app = application(int(sys.argv[1]))
    command = sys.argv[2]
    if command == "menu":
        result = menu(app)
    elif command == "board":
        result = board(app)
    elif command == "press" and len(sys.argv) == 4:
        result = press(app, sys.argv[3])
    elif command == "extents" and len(sys.argv) == 4:
        result = extents(app, sys.argv[3])
    elif command == "box":
        result = box(app)
    elif command == "focused":
        result = focused(app)
    elif command == "table":
        result = table(app, sys.argv[3:])
    elif command == "watch":
        result = watch(app, sys.argv[3:])
    else:
        fail(__doc__)
    print(json.dumps(result, ensure_ascii=False))


main()
