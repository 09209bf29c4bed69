"""The game with Debian's screen reader Orca listening, on a private display, for the Orca test
and the speech budget.

Run under dbus-run-session (private_session.sh). Starts a private Xvfb, openbox, the program
and Orca with its speech server off and a Chinese locale, as on a Chinese desktop; Orca still
writes every utterance to its debug log as "SPEECH OUTPUT" and every braille line as "BRAILLE
LINE". The program's xdg-open is one of the session's own, which notes the address it is given.
Keys go in through xdotool. Every wait is bounded.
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
ORCA_WAIT_S = 600  # for another Orca of this user to end
SIZE = 20
LOCALE = "zh_CN.UTF-8"


def fail(reason):
    print(f"FAIL: {reason}", file=sys.stderr)
    sys.exit(1)


def wait_for(find, what, timeout=TIMEOUT_S, fatal=True):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.05)
    if fatal:
        fail(f"no {what} within {timeout} s")
    return None


def cell_place(column, row):
    return f"第{row + 1}行第{column + 1}列"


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
    """What Orca says and brailles, as its debug output writes it.

    The output goes to a terminal of the session's own: Orca's debug file, like any file Python
    opens, is written in blocks, but a terminal line by line. A thread reads it all along, so
    that Orca never waits on a full terminal.
    """

    def __init__(self):
        self.master, slave = os.openpty()
        self.path = os.ttyname(slave)
        self.slave = slave
        self.lines = []
        self.lock = threading.Lock()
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

    def _matches(self, pattern):
        with self.lock:
            return [m.group(1) for line in self.lines for m in [re.search(pattern, line)] if m]

    def utterances(self):
        return self._matches(r"SPEECH OUTPUT: '([^']*)'")

    def braille(self):
        return self._matches(r"BRAILLE LINE:  '([^']*)'")


class OrcaSession:
    def __init__(self, program):
        self.helpers = Helpers()
        self.home = tempfile.TemporaryDirectory()
        self.program = program
        self.game = None
        self.log = None
        self.area = None
        self.seen = 0  # utterances already looked at by expect()

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.helpers.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.helpers.stop()
        self.home.cleanup()

    def _start(self):
        # Without the locale Orca would speak its own words in English, unnoticed.
        known = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        if not any(name.lower().replace("-", "") == "zh_cn.utf8" for name in known):
            fail(f"the locale {LOCALE} is not generated: run scripts/install-deps")
        home = self.home.name
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        # The program's own xdg-open: notes the address and ends well, as a browser's would.
        bin_dir = os.path.join(home, "bin")
        os.mkdir(bin_dir)
        self.opened_file = os.path.join(home, "opened")
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >>"{self.opened_file}"\n')
        os.chmod(opener, 0o755)
        env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("QT_SCALE_FACTOR", None)
        read, write = os.pipe()
        self.helpers.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                            "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            fail("Xvfb did not start")
        env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = env["DISPLAY"]
        wm = self.helpers.start(["openbox", "--sm-disable", "--startup", "echo ready"], env=env,
                                stdout=subprocess.PIPE, text=True)
        # It runs its start-up command once it manages windows; before that it may complain of
        # a missing menu file.
        for line in wm.stdout:
            if line.strip() == "ready":
                break
        else:
            fail("openbox did not come up")
        game_env = dict(env, PATH=bin_dir + os.pathsep + env.get("PATH", ""))
        self.game = self.helpers.start([self.program], env=game_env)

        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.game.pid)], capture_output=True, text=True)
            return found.stdout.split()[0] if found.stdout.split() else None

        shown = wait_for(window, "window of the program")
        self.log = Log()
        # Never --replace: that kills every Orca of this user on the machine. Orca refuses to
        # start beside another one of the same user, and says so.
        # Its standard output goes to a file: a pipe nobody reads would stop it once full.
        said = open(os.path.join(home, "orca.out"), "w+")
        self.orca_out = said
        orca_env = dict(env, LANG=LOCALE, LC_ALL=LOCALE, LANGUAGE="zh_CN")
        # Orca refuses to start beside another one of this user, which another checkout's test
        # on the same machine may be running: it is tried again until that one has ended.
        deadline = time.monotonic() + ORCA_WAIT_S
        while True:
            said.seek(0)
            said.truncate()
            orca = self.helpers.start(["orca", "-d", "speech", "-u", os.path.join(home, "orca"),
                                       "--debug-file", self.log.path], env=orca_env,
                                      stdout=said, stderr=subprocess.STDOUT)
            try:
                status = orca.wait(3)
            except subprocess.TimeoutExpired:
                break
            if status == 0 or time.monotonic() > deadline:
                said.seek(0)
                fail(f"orca ended at once: {said.read().strip()}")
            time.sleep(2)
        self.orca = orca
        # The window is made active once Orca listens: it would not read out a window that was
        # active before it came.
        def listening():
            if orca.poll() is not None:
                said.seek(0)
                fail(f"orca ended at once: {said.read().strip()}")
            with self.log.lock:
                return any("ORCA: Starting registry" in line for line in self.log.lines)

        wait_for(listening, "start of Orca")
        self.xdotool("windowactivate", "--sync", shown)
        # Orca has found the window once it reads out the board. Should the window manager have
        # made it active before Orca looked, the menu opened and closed brings Orca to it.
        if wait_for(self.log.utterances, "Orca's first words", timeout=15, fatal=False):
            self.expect("棋盘", "the board on start")
        else:
            self.key("F10")
            self.expect("初始化", "the menu, to bring Orca to the window")
            self.key("Escape")
            self.expect(cell_place(10, 10), "the board on start")
        self.area = wait_for(self._board, "board over AT-SPI")

    def _board(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.game.pid:
                stack = [w for w in app if w is not None]
                while stack:
                    a = stack.pop()
                    if a.getRole() == pyatspi.ROLE_TABLE and a.name == "棋盘":
                        return a
                    if a.getRole() != pyatspi.ROLE_TABLE:
                        stack.extend(c for c in a if c is not None)
        return None

    @staticmethod
    def xdotool(*arguments):
        subprocess.run(["xdotool", *arguments], check=True, timeout=30)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def cell_name(self, column, row):
        # The cells are the table's children, row by row.
        return self.area.getChildAtIndex(row * SIZE + column).name

    def stones(self, suffix):
        return {(c, r) for r in range(SIZE) for c in range(SIZE)
                if self.cell_name(c, r).endswith(suffix)}

    def opened(self):
        try:
            with open(self.opened_file) as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def mark(self):
        """Where the utterances of what comes next begin."""
        return len(self.log.utterances())

    def expect(self, wanted, what, exact=False, timeout=TIMEOUT_S):
        """Waits until an utterance after the last one expected contains (or is) wanted; its
        index."""

        def find():
            said = self.log.utterances()
            for i in range(self.seen, len(said)):
                if (said[i] == wanted) if exact else (wanted in said[i]):
                    self.seen = i + 1
                    return i + 1
            return None

        found = wait_for(find, what, timeout=timeout, fatal=False)
        if not found:
            self.orca_out.seek(0)
            ended = f"; Orca ended: {self.orca_out.read()[-2000:]}" if self.orca.poll() else ""
            fail(f"no utterance with '{wanted}' ({what}) within {timeout} s; the last ones: "
                 f"{self.log.utterances()[-8:]}{ended}")
        return found - 1

    def quiet(self, seconds=1.0):
        """Waits until Orca has said nothing new for the given time (bounded)."""
        deadline = time.monotonic() + TIMEOUT_S
        count = len(self.log.utterances())
        still = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = len(self.log.utterances())
            if now != count:
                count = now
                still = time.monotonic()
            elif time.monotonic() - still >= seconds:
                return
        fail(f"Orca did not fall quiet within {TIMEOUT_S} s")
