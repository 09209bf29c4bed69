#!/usr/bin/python3
"""Plays a game by keys with Debian's screen reader Orca listening, and checks what it says.

    orca_game.py PROGRAM

Run under dbus-run-session (see orca_session.py). Orca runs with a Chinese locale and its speech
server off; what it says and brailles is read from its debug log. Checks, by keys alone: F10
names the menu "初始化" first; a move of the cursor, to another row too, says the one cell and
nothing else; Enter says the user's stone and the computer's, also on the braille line; Enter
on a taken cell and on a locked board is answered; L, R and C say the last stones, the row and
the column; keypad Enter ("where am I") says the cell and plays nothing; F10, Right and Enter
open the home page and play nothing; a message box is read once; "计算机先" says the computer's
first stone, and "自动下棋" how the automatic game ended. The computer's stones are read from
the board over AT-SPI. Exit status 0 when all holds; otherwise the reason on standard error.
"""
import sys

import pyatspi
from orca_session import SIZE, OrcaSession, cell_place, fail, wait_for

HOME_PAGE = "https://kestrova.example/"


def stone_word(name):
    return "黑子" if name.endswith("黑子") else "白子" if name.endswith("白子") else None


def main():
    if len(sys.argv) != 2:
        fail(__doc__)
    with OrcaSession(sys.argv[1]) as s:
        def said_since(mark):
            return s.log.utterances()[mark:]

        def only(mark, wanted, what):
            """What was said since mark is the one utterance wanted, and Orca is quiet after."""
            s.expect(wanted, what)
            s.quiet()
            said = said_since(mark)
            if said != [wanted + "."] and said != [wanted]:
                fail(f"{what}: said {said}, not only '{wanted}'")

        # F10: the menu's name first, nothing in it chosen; Down then "用户先".
        mark = s.mark()
        s.key("F10")
        s.expect("初始化", "F10 opens the menu")
        if not said_since(mark)[0].startswith("初始化"):
            fail(f"F10 said {said_since(mark)}, not the menu's name first")
        s.key("Down")
        s.expect("用户先", "Down in the menu")
        s.key("Return")
        cursor = [10, 10]
        s.expect(cell_place(*cursor) + "，空", "the cursor cell when a new game has begun")

        # One cell per move of the cursor, to another row as to another column.
        steps = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, -1), "Down": (0, 1)}

        def walk(key):
            mark = s.mark()
            s.key(key)
            if key == "Home":
                cursor[0] = 0
            elif key == "End":
                cursor[0] = SIZE - 1
            else:
                cursor[0] = min(max(cursor[0] + steps[key][0], 0), SIZE - 1)
                cursor[1] = min(max(cursor[1] + steps[key][1], 0), SIZE - 1)
            only(mark, s.cell_name(*cursor), f"the cursor after {key}")

        def play():
            """Enter on the cursor cell, which is free: both stones said, and brailled."""
            before = s.stones("白子")
            s.key("Return")
            after = wait_for(lambda: (lambda w: w if len(w) == len(before) + 1 else None)(
                s.stones("白子")), "the computer's answer on the board")
            (column, row), = after - before
            news = f"您下在{cell_place(*cursor)}，计算机下在{cell_place(column, row)}。"
            s.expect(news, "both stones after Enter")
            wait_for(lambda: any(news in line for line in s.log.braille()),
                     f"'{news}' on the braille line")
            return column, row

        moves = [["Left", "Up"], ["Up", "Up", "Left"], ["Home"], ["End", "Down"]]
        white = None
        for keys in moves:
            for key in keys:
                walk(key)
            while not s.cell_name(*cursor).endswith("空"):
                walk("Left" if cursor[0] == SIZE - 1 else "Right")
            white = play()

        # Enter again on the same cell: taken.
        s.key("Return")
        s.expect("这里已有棋子。", "Enter on a taken cell")

        # The review keys; they change nothing.
        stones = (len(s.stones("黑子")), len(s.stones("白子")))
        s.key("l")
        s.expect(f"黑子最后下在{cell_place(*cursor)}，白子最后下在{cell_place(*white)}。",
                 "L: the last stone of each colour")
        row = [f"第{c + 1}列{stone_word(s.cell_name(c, cursor[1]))}" for c in range(SIZE)
               if stone_word(s.cell_name(c, cursor[1]))]
        s.key("r")
        s.expect(f"第{cursor[1] + 1}行：{'，'.join(row) or '没有棋子'}。", "R: the cursor's row")
        column = [f"第{r + 1}行{stone_word(s.cell_name(cursor[0], r))}" for r in range(SIZE)
                  if stone_word(s.cell_name(cursor[0], r))]
        s.key("c")
        s.expect(f"第{cursor[0] + 1}列：{'，'.join(column) or '没有棋子'}。",
                 "C: the cursor's column")

        # Where am I, on keypad Enter: the cell, and no stone.
        walk("Up")
        s.key("KP_Enter")
        s.expect(cell_place(*cursor), "where am I on the cursor cell")
        s.quiet()
        if (len(s.stones("黑子")), len(s.stones("白子"))) != stones:
            fail("a review key or keypad Enter placed a stone")

        # F10, Right, Enter: the home page, and no stone.
        s.key("F10")
        s.expect("初始化", "F10 again")
        s.key("Right")
        s.expect("Kestrova软件主站", "Right to the menu bar's other entry")
        mark = s.mark()
        s.key("Return")
        wait_for(lambda: s.opened() == [HOME_PAGE], f"the home page {HOME_PAGE} opened")
        s.expect(cell_place(*cursor), "the cursor cell after the home page")
        s.quiet()
        if (len(s.stones("黑子")), len(s.stones("白子"))) != stones or \
                any("您下在" in u for u in said_since(mark)):
            fail(f"Enter on the home page played a stone: {said_since(mark)}")

        # A box, here the error report of a click in the margin: its text and its button, read
        # once; closed by its key, the focus is back on the cursor cell.
        extents = s.area.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        opened = s.mark()
        s.xdotool("mousemove", str(extents.x + 540), str(extents.y + 100), "click", "1")
        s.expect("Range check error.", "the error box")
        s.expect("确定", "the box's button")
        s.key("Return")
        s.expect(cell_place(*cursor), "the cursor cell when the box has closed")
        box_said = [u for u in said_since(opened) if "Range check error." in u]
        if len(box_said) != 1:
            fail(f"the box's text was said {len(box_said)} times: {said_since(opened)}")

        # "计算机先": where its first stone lies.
        s.key("F10")
        s.expect("初始化", "F10 for a new game")
        s.key("Down")
        s.expect("用户先", "the first item")
        s.key("Down")
        s.expect("计算机先", "the second item")
        s.key("Return")
        first = wait_for(lambda: (lambda w: w if len(w) == 1 else None)(s.stones("白子")),
                         "the computer's first stone")
        (column, row), = first
        s.expect(f"计算机下在{cell_place(column, row)}。", "the computer's first stone")

        # An automatic game, by keys, and how it ended; then Enter on the locked board.
        s.key("F10")
        s.expect("初始化", "F10 again")
        for item in ("用户先", "计算机先", "自动下棋"):
            s.key("Down")
            s.expect(item, "the items in turn")
        s.key("Return")
        s.expect("自动下棋结束，", "the end of the automatic game")
        s.key("Return")
        at = s.expect("这局已结束：自动下棋结束，", "Enter on the locked board")
        if "按F10" not in s.log.utterances()[at]:
            fail(f"Enter on the locked board: '{s.log.utterances()[at]}' says not how to begin anew")
    print("ok")


main()
