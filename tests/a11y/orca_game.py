#!/usr/bin/python3
"""Plays a game by keys with Debian's screen reader Orca listening, and checks what it says.

    orca_game.py PROGRAM

Run under dbus-run-session. Starts a private Xvfb, openbox, the program and Orca with its
speech server off, which still writes every utterance to its debug log as "SPEECH OUTPUT".
Then it walks the board with the arrow keys and plays with Enter, all through xdotool, and
checks that the log holds each cell the cursor visited, each answer of the computer (read from
the board over AT-SPI), the computer's first stone after "计算机先" and, after "自动下棋", how
that game ended; Orca's "where am I" on the cursor cell; and a message box read once. Every wait is bounded. Exit status 0 when all holds; otherwise the reason on
standard error.
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

TIMEOUT_S = 60


def fail(reason):
    print(f"FAIL: {reason}", file=sys.stderr)
    sys.exit(1)


def wait_for(find, what, timeout=TIMEOUT_S, fatal=True):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    if fatal:
        fail(f"no {what} within {timeout} s")
    return None


class Helpers:
    def __init__(self):
        self.processes = []

    def start(self, arguments, **kwargs):
        process = subprocess.Popen(arguments, **kwargs)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class Log:
    """What Orca says, as its debug output writes it.

    The output goes to a terminal of the test's own: Orca's debug file, like any file Python
    opens, is written in blocks, but a terminal line by line. A thread reads it all along, so
    that Orca never waits on a full terminal.
    """

    def __init__(self):
        self.master, slave = os.openpty()
        self.path = os.ttyname(slave)
        self.slave = slave
        self.lines = []
        self.lock = threading.Lock()
        self.seen = 0  # utterances already looked at
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                self.lines.extend(line.decode("utf-8", "replace") for line in complete)

    def utterances(self):
        with self.lock:
            return [m.group(1) for line in self.lines
                    for m in [re.search(r"SPEECH OUTPUT: '([^']*)'", line)] if m]

    def expect(self, wanted, what):
        """Waits until an utterance after the last one expected contains wanted."""

        def find():
            said = self.utterances()
            for i in range(self.seen, len(said)):
                if wanted in said[i]:
                    self.seen = i + 1
                    return True
            return False

        if not wait_for(find, what, fatal=False):
            fail(f"no utterance with '{wanted}' ({what}) within {TIMEOUT_S} s; the last ones: "
                 f"{self.utterances()[-8:]}")


def cell_place(column, row):
    return f"第{row + 1}行第{column + 1}列"


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


def main():
    if len(sys.argv) != 2:
        fail(__doc__)
    program = sys.argv[1]
    home = tempfile.TemporaryDirectory()
    runtime = os.path.join(home.name, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, HOME=home.name, XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(home.name, "config"),
               XDG_DATA_HOME=os.path.join(home.name, "data"),
               XDG_CACHE_HOME=os.path.join(home.name, "cache"),
               QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_SCALE_FACTOR", None)
    helpers = Helpers()
    try:
        read, write = os.pipe()
        helpers.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                       "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            fail("Xvfb did not start")
        env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = env["DISPLAY"]
        wm = helpers.start(["openbox", "--sm-disable", "--startup", "echo ready"], env=env,
                           stdout=subprocess.PIPE, text=True)
        # It runs its start-up command once it manages windows; before that it may complain of
        # a missing menu file.
        for line in wm.stdout:
            if line.strip() == "ready":
                break
        else:
            fail("openbox did not come up")
        game = helpers.start([program], env=env)

        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(game.pid)], capture_output=True, text=True)
            return found.stdout.split()[0] if found.stdout.split() else None

        shown = wait_for(window, "window of the program")
        log = Log()
        # Never --replace: that kills every Orca of this user on the machine. Orca refuses to
        # start beside another one of the same user, and says so.
        # Its standard output goes to a file: a pipe nobody reads would stop it once full.
        said = open(os.path.join(home.name, "orca.out"), "w+")
        orca = helpers.start(["orca", "-d", "speech", "-u", os.path.join(home.name, "orca"),
                              "--debug-file", log.path], env=env, stdout=said,
                             stderr=subprocess.STDOUT)
        xdotool("windowactivate", "--sync", shown)
        # Orca has found the window once it reads out the board.
        if orca.poll() is not None:
            said.seek(0)
            fail(f"orca ended at once: {said.read().strip()}")
        log.expect("棋盘", "the board on start")

        def board():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.get_process_id() == game.pid:
                    frames = [w for w in app if w is not None]
                    for frame in frames:
                        stack = [frame]
                        while stack:
                            a = stack.pop()
                            if a.getRole() == pyatspi.ROLE_TABLE and a.name == "棋盘":
                                return a
                            stack.extend(c for c in a if c is not None)
            return None

        area = wait_for(board, "board over AT-SPI")
        table = area.queryTable()

        def white_stones():
            return {(c, r) for r in range(20) for c in range(20)
                    if table.getAccessibleAt(r, c).name.endswith("白子")}

        # A new game from the menu, by keys.
        xdotool("key", "F10")
        log.expect("用户先", "F10 opens the menu")
        xdotool("key", "Return")
        cursor = [10, 10]
        log.expect(cell_place(*cursor), "the cursor at the centre after a new game")

        steps = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, -1), "Down": (0, 1)}
        # Walks and plays; a cell the computer has taken is passed by to the right.
        moves = [["Left", "Up"], ["Up", "Up", "Left"], ["Home"], ["End", "Down"]]
        for keys in moves:
            for key in keys:
                xdotool("key", key)
                if key == "Home":
                    cursor[0] = 0
                elif key == "End":
                    cursor[0] = 19
                else:
                    cursor[0] = min(max(cursor[0] + steps[key][0], 0), 19)
                    cursor[1] = min(max(cursor[1] + steps[key][1], 0), 19)
                log.expect(cell_place(*cursor), f"the cursor after {key}")
            while not table.getAccessibleAt(cursor[1], cursor[0]).name.endswith("空"):
                xdotool("key", "Left" if cursor[0] == 19 else "Right")
                cursor[0] += -1 if cursor[0] == 19 else 1
                log.expect(cell_place(*cursor), "the cursor passing a stone")
            before = white_stones()
            xdotool("key", "Return")
            after = wait_for(lambda: (lambda w: w if len(w) == len(before) + 1 else None)(
                white_stones()), "computer's answer on the board")
            (column, row), = after - before
            log.expect(f"计算机下在{cell_place(column, row)}。", "the computer's answer")

        # Where am I: the cursor cell.
        xdotool("key", "KP_Enter")
        log.expect(cell_place(*cursor), "where am I on the cursor cell")

        # A box, here the error report of a click in the margin: its text and its button, read
        # once; closed by its key, the focus is back on the cursor cell.
        extents = area.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        opened = len(log.utterances())
        xdotool("mousemove", str(extents.x + 540), str(extents.y + 100), "click", "1")
        log.expect("Range check error.", "the error box")
        log.expect("确定", "the box's button")
        xdotool("key", "Return")
        log.expect(cell_place(*cursor), "the cursor cell when the box has closed")
        box_said = [u for u in log.utterances()[opened:] if "Range check error." in u]
        if len(box_said) != 1:
            fail(f"the box's text was said {len(box_said)} times: {log.utterances()[opened:]}")

        # "计算机先": where its first stone lies.
        xdotool("key", "F10")
        log.expect("用户先", "F10 for a new game")
        xdotool("key", "Down")
        log.expect("计算机先", "the second item")
        xdotool("key", "Return")
        first = wait_for(lambda: (lambda w: w if len(w) == 1 else None)(white_stones()),
                         "the computer's first stone")
        (column, row), = first
        log.expect(f"计算机下在{cell_place(column, row)}。", "the computer's first stone")

        # An automatic game, by keys, and how it ended.
        xdotool("key", "F10")
        log.expect("用户先", "F10 again")
        xdotool("key", "Down", "Down")
        log.expect("自动下棋", "the third item")
        xdotool("key", "Return")
        log.expect("自动下棋结束，", "the end of the automatic game")
    finally:
        helpers.stop()
    print("ok")


main()
