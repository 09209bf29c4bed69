#!/usr/bin/python3
"""The speech budget: how many characters Orca speaks per key over a scripted game by keys,
beside the characters of what the player needs to hear, the cell names and the answers.

    speech_budget.py PROGRAM [EARLIER_PROGRAM]

Run under dbus-run-session, one Orca at a time (see orca_session.py). Plays "用户先" and then
the same walk of the cursor and Enter on the first free cell of each stop, with L, R and C after
every third stone, eleven stones in all; a game the computer wins is closed and another one
begins (the box, its key and the menu are not counted). For each key it counts every
character of every utterance Orca makes until it falls quiet (its key echo and role names
included), and the characters of the cell's name, or of the answer ("您下在…，计算机下在…。",
the review's sentence), as the board reads them over AT-SPI. With EARLIER_PROGRAM, an earlier
build plays the same walk without the review keys, and both are printed. A benchmark, not a
test: it prints the figures and fails only when it cannot measure.
"""
import sys

import pyatspi
from orca_session import SIZE, OrcaSession, cell_place, fail, wait_for

GOAL = 1.5
WALK = [["Left", "Up"], ["Up", "Up", "Left"], ["Down", "Down", "Down", "Right", "Right"],
        ["Home"], ["End", "Down"], ["Up", "Up", "Up", "Left", "Left"],
        ["Down", "Left", "Left", "Left"], ["Page_Up", "Down", "Down"],
        ["Right", "Right", "Down", "Down", "Down"], ["Left", "Up"], ["Down", "Down"]]
STEPS = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, -1), "Down": (0, 1)}


def stone_word(name):
    return "黑子" if name.endswith("黑子") else "白子" if name.endswith("白子") else None


class Budget:
    def __init__(self, session):
        self.s = session
        self.kinds = {}  # kind: [keys, spoken, anchor]

    def new_game(self, earlier):
        s = self.s
        s.key("F10")
        s.expect("用户先" if earlier else "初始化", "the menu")
        if not earlier:
            s.key("Down")
            s.expect("用户先", "the first item")
        s.key("Return")
        s.expect(cell_place(*self.cursor), "the cursor after a new game")
        s.quiet(0.8)

    def key(self, key, kind, anchor):
        """Presses key and waits until Orca has said what shows the key's effect; counts what
        Orca says until quiet. anchor is what the player needs to hear, or a function, called
        once the key has had its effect, that gives it and what shows the effect."""
        s = self.s
        mark = s.mark()
        s.key(key)
        wanted, heard = anchor() if callable(anchor) else (anchor, anchor)
        s.expect(heard, f"'{heard}' after {key}")
        s.quiet(0.8)
        spoken = sum(len(u) for u in s.log.utterances()[mark:])
        self.add(kind, 1, spoken, len(wanted))
        self.last = (kind, spoken, len(wanted))

    def add(self, kind, keys, spoken, anchor):
        counts = self.kinds.setdefault(kind, [0, 0, 0])
        counts[0] += keys
        counts[1] += spoken
        counts[2] += anchor
        if counts[0] == 0:
            del self.kinds[kind]

    def reclassify(self, kind):
        old, spoken, anchor = self.last
        self.add(old, -1, -spoken, -anchor)
        self.add(kind, 1, spoken, anchor)

    def box_open(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.s.game.pid:
                return any(w is not None and w.getRole() in (pyatspi.ROLE_ALERT,
                                                              pyatspi.ROLE_DIALOG)
                           for w in app)
        return False


def play(program, earlier):
    review = not earlier
    with OrcaSession(program) as s:
        budget = Budget(s)
        cursor = budget.cursor = [10, 10]
        budget.new_game(earlier)
        last = None

        def move(key):
            if key == "Home":
                cursor[0] = 0
            elif key == "End":
                cursor[0] = SIZE - 1
            elif key == "Page_Up":
                cursor[1] = 0
            else:
                cursor[0] = min(max(cursor[0] + STEPS[key][0], 0), SIZE - 1)
                cursor[1] = min(max(cursor[1] + STEPS[key][1], 0), SIZE - 1)
            row_change = key in ("Up", "Down", "Page_Up")
            budget.key(key, "row change" if row_change else "column change",
                       s.cell_name(*cursor))

        for number, keys in enumerate(WALK, 1):
            for key in keys:
                move(key)
            while not s.cell_name(*cursor).endswith("空"):
                move("Left" if cursor[0] == SIZE - 1 else "Right")
            before = s.stones("白子")
            user = cursor[:]

            def answer():
                after = wait_for(lambda: (lambda w: w if len(w) > len(before) else None)(
                    s.stones("白子")), "the computer's answer", fatal=False)
                if not after:
                    fail("no answer of the computer")
                (column, row), = after - before
                nonlocal last
                last = (column, row)
                computer = f"计算机下在{cell_place(column, row)}"
                # Earlier builds said the computer's stone alone; the anchor is what a player
                # needs.
                return (f"您下在{cell_place(*user)}，{computer}。",
                        f"{computer}。" if earlier else f"您下在{cell_place(*user)}，{computer}。")

            budget.key("Return", "Enter", answer)
            if budget.box_open():
                # Its box read out too.
                budget.reclassify("Enter, game won")
                # The game is over: the box closed, and a new game, the cursor back at the
                # centre.
                s.key("Return")
                wait_for(lambda: not budget.box_open(), "the box closed")
                cursor[:] = [10, 10]
                budget.new_game(earlier)
                continue
            if review and number % 3 == 0:
                budget.key("l", "review", f"黑子最后下在{cell_place(*user)}，"
                                          f"白子最后下在{cell_place(*last)}。")
                row = [f"第{c + 1}列{stone_word(s.cell_name(c, cursor[1]))}"
                       for c in range(SIZE) if stone_word(s.cell_name(c, cursor[1]))]
                budget.key("r", "review", f"第{cursor[1] + 1}行：{'，'.join(row)}。")
                column = [f"第{r + 1}行{stone_word(s.cell_name(cursor[0], r))}"
                          for r in range(SIZE) if stone_word(s.cell_name(cursor[0], r))]
                budget.key("c", "review", f"第{cursor[0] + 1}列：{'，'.join(column)}。")
        return budget.kinds


def report(name, kinds):
    total = [sum(k[i] for k in kinds.values()) for i in range(3)]
    print(f"{name}: {total[0]} keys, {total[1]} characters spoken ({total[1] / total[0]:.1f} "
          f"per key), {total[2]} of cell names and answers: {total[1] / total[2]:.2f}x "
          f"(goal <= {GOAL}x)")
    for kind, (keys, spoken, anchor) in sorted(kinds.items()):
        print(f"  {kind:14} {keys:3} keys  {spoken / keys:6.1f} spoken per key  "
              f"{anchor / keys:5.1f} needed  {spoken / anchor:5.2f}x")
    return total


def main():
    if len(sys.argv) not in (2, 3):
        fail(__doc__)
    print("Speech budget: characters Orca speaks per key over a scripted game by keys, beside "
          "the characters of the cell names and answers themselves")
    now = play(sys.argv[1], earlier=False)
    total = report("this build", now)
    if len(sys.argv) == 3:
        earlier = play(sys.argv[2], earlier=True)
        before = report("earlier build", earlier)
        moves = [k for k in now if k != "review"]
        per_key = lambda kinds: sum(kinds[k][1] for k in moves if k in kinds) / sum(
            kinds[k][0] for k in moves if k in kinds)
        print(f"moves and Enter, characters spoken per key: this build {per_key(now):.1f}, "
              f"earlier {per_key(earlier):.1f}: {per_key(now) / per_key(earlier):.2f}x")
    if total[1] > GOAL * total[2]:
        print(f"over the goal: {total[1] / total[2]:.2f}x > {GOAL}x")


main()
