"""The installed game on an X display, as a user meets it: started from its menu entry, its
window and board, and a game played by keys alone to its end. Run on a display of its own with a
window manager (openbox) started here:
    desktop_game.py window | keys
The board is read from the screen (xwd): a stone's centre is black or white, an empty cell's the
board's colour."""
import configparser
import os
import shutil
import struct
import subprocess
import sys
import time

APP_ID = "io.github.kestrova.gomoku"
TITLE = "Kestrova高智能单机版五子棋"
BOARD = (200, 200, 0)
SIZE = 20


def fail(what):
    sys.exit("FAIL: " + what)


def run(*args, timeout=20):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, timeout=timeout).stdout


def wait_for(what, condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    fail("%s: not within %d s" % (what, seconds))


def windows_of(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           stdout=subprocess.PIPE, text=True, timeout=10).stdout.split()
    return found


def grab(window):
    """The window's picture: width, height and a function from (x, y) to (r, g, b)."""
    data = run("xwd", "-id", window, "-silent")
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if bits_per_pixel not in (24, 32):
        fail("xwd gives %d bits a pixel" % bits_per_pixel)
    pixels = data[header_size + 12 * colours:]
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def at(x, y):
        offset = y * bytes_per_line + size * x
        value = int.from_bytes(pixels[offset:offset + size], order)
        rgb = []
        for mask in masks:
            shift = (mask & -mask).bit_length() - 1
            rgb.append((value & mask) >> shift)
        return tuple(rgb)

    return width, height, at


def stones(window):
    """Black and white stones of the board, the 550 x 550 bottom of the window below its menu."""
    width, height, at = grab(window)
    if width != 550 or height <= 550:
        fail("the window is %d x %d" % (width, height))
    top = height - 550
    black, white, other = set(), set(), 0
    for x in range(SIZE):
        for y in range(SIZE):
            c = at(int(37.5 + 25 * x), top + int(37.5 + 25 * y))
            if c == (0, 0, 0):
                black.add((x, y))
            elif c == (255, 255, 255):
                white.add((x, y))
            elif c != BOARD:
                other += 1
    if other:
        fail("%d cells of the board are neither empty nor a stone" % other)
    if at(5, top + 5) != BOARD or at(5, top - 1) == BOARD:
        fail("the board is not the window's bottom 550 x 550 pixels")
    return black, white


def start():
    """The program as the desktop starts it: its menu entry's command, from the PATH."""
    entry = configparser.ConfigParser(interpolation=None)
    entry.read("/usr/share/applications/%s.desktop" % APP_ID, encoding="utf-8")
    command = entry["Desktop Entry"]["Exec"]
    program = shutil.which(command, path=os.environ["PATH"] + ":/usr/games")
    if program != "/usr/games/kestrova-gomoku":
        fail("the menu entry starts %r, found at %r" % (command, program))
    game = subprocess.Popen([program])
    window = wait_for("the window", lambda: windows_of(game.pid))[0]
    name = run("xdotool", "getwindowname", window).decode().strip()
    if name != TITLE:
        fail("the window's title is %r" % name)
    run("xdotool", "windowactivate", "--sync", window)
    return game, window


def window_test():
    game, window = start()
    black, white = wait_for("the empty board", lambda: stones(window) == (set(), set()) and
                            stones(window))
    print("ok: the window %s shows the empty board" % window)
    # A click on cell (10, 10) plays it, and the computer answers.
    height = grab(window)[1]
    x, y = 37 + 25 * 10, height - 550 + 37 + 25 * 10
    run("xdotool", "mousemove", "--window", window, "--sync", str(x), str(y), "click", "1")
    black, white = wait_for("the answer to a click",
                            lambda: len(stones(window)[1]) == 1 and stones(window))
    if black != {(10, 10)}:
        fail("black stones at %s after a click on (10, 10)" % sorted(black))
    print("ok: a click plays (10, 10), the computer answers at %s" % sorted(white))
    game.terminate()
    game.wait(timeout=10)


def keys_to(cursor, cell):
    keys = []
    dx, dy = cell[0] - cursor[0], cell[1] - cursor[1]
    keys += ["Right" if dx > 0 else "Left"] * abs(dx)
    keys += ["Down" if dy > 0 else "Up"] * abs(dy)
    return keys


def keys_test():
    game, window = start()
    wait_for("the empty board", lambda: stones(window) == (set(), set()))
    # F10 opens the first menu with nothing chosen; Down takes its first item, "用户先", which
    # Enter chooses: a new game.
    run("xdotool", "key", "F10")
    wait_for("the menu", lambda: len(windows_of(game.pid)) == 2)
    run("xdotool", "key", "Down", "Return")
    wait_for("the menu closing", lambda: len(windows_of(game.pid)) == 1)
    # The cursor starts on (10, 10). Black plays, by the arrows and Enter, the first free cell
    # of the top row, then the next row's, until a box tells that the game is over.
    cursor = (10, 10)
    black, white = set(), set()
    for move in range(1, SIZE * SIZE // 2 + 1):
        cell = next((x, y) for y in range(SIZE) for x in range(SIZE)
                    if (x, y) not in black and (x, y) not in white)
        keys = keys_to(cursor, cell)
        if keys:
            run("xdotool", "key", "--delay", "20", *keys)
        run("xdotool", "key", "Return")
        cursor = cell

        def answered():
            if len(windows_of(game.pid)) > 1:
                return "over"
            b, w = stones(window)
            return len(b) == move and len(w) == move and (b, w)

        seen = wait_for("the answer to move %d" % move, answered)
        if seen == "over":
            break
        black, white = seen
        if cell not in black:
            fail("move %d by keys played %s, not %s" % (move, sorted(black), cell))
    else:
        fail("no box at the end of the game")
    box = [w for w in windows_of(game.pid) if w != window][0]
    print("ok: %d moves by keys; the game ends with the box %r" %
          (move, run("xdotool", "getwindowname", box).decode().strip()))
    run("xdotool", "windowactivate", "--sync", box)
    run("xdotool", "key", "Return")
    wait_for("the box closing", lambda: len(windows_of(game.pid)) == 1)
    if game.poll() is not None:
        fail("the game ended with the box")
    black, white = stones(window)
    print("ok: the box closes with Enter; %d black and %d white stones on the board" %
          (len(black), len(white)))
    game.terminate()
    game.wait(timeout=10)


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("window", "keys"):
        sys.exit("usage: desktop_game.py window | keys")
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_for("openbox", lambda: subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], stdout=subprocess.PIPE,
            text=True).stdout.count("window id"))
        window_test() if sys.argv[1] == "window" else keys_test()
    finally:
        manager.terminate()
        manager.wait(timeout=10)
    print("PASS")


main()
