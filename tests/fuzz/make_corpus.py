#!/usr/bin/env python3
"""Writes the board fuzzer's seed corpus (layout described at the top of board_fuzz.cpp)."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent / "corpus"
SIZE = 20
STEP = {1: (1, 0), 2: (1, 1), 3: (0, 1), 4: (-1, 1)}


def record(hidden=0, x=0, y=0, d=0, winner=0, over=0, paint=0):
    return bytes([hidden, x & 0xFF, y & 0xFF, d, winner, over, paint])


def dense(cells):
    return bytes(cells[x][y] for x in range(SIZE) for y in range(SIZE))


def stones(*groups):
    """Stone list from (x0, y0, dir, count, value) lines."""
    out = []
    for x0, y0, d, count, value in groups:
        dx, dy = STEP[d]
        out += [(x0 + k * dx, y0 + k * dy, value) for k in range(count)]
    return bytes([len(out)] + [b for s in out for b in s])


def board(fill):
    return [[fill(x, y) for y in range(SIZE)] for x in range(SIZE)]


# Stones in pairs along rows and singly down columns: full, yet no five anywhere.
no_five = board(lambda x, y: 1 + ((x // 2 + y) % 2))
centre_full = board(lambda x, y: no_five[x][y] if 5 <= x <= 14 and 5 <= y <= 14 else 0)
draws = bytes(range(10)) * 3

SEEDS = {
    "empty": b"",
    "opening": bytes([2]) + record() + stones((9, 9, 1, 1, 1), (10, 10, 1, 1, 2)) + b"\x03\x04",
    "five_row_edge": bytes([2]) + record(x=7, y=8, d=3, winner=2, paint=1)
    + stones((15, 19, 1, 5, 1)) + draws,
    "five_code4_corner": bytes([2]) + record() + stones((4, 0, 4, 5, 1)) + draws,
    "six_code4": bytes([2]) + record() + stones((10, 0, 4, 6, 2)) + draws,
    "two_fives_one_middle": bytes([2]) + record()
    + stones((3, 10, 2, 5, 1), (7, 10, 4, 5, 1)) + draws,
    "full_no_five": bytes([0]) + record(x=15, y=15, d=2, winner=2, over=1) + dense(no_five),
    "full_white": bytes([0]) + record() + bytes([2]) * (SIZE * SIZE),
    "centre_full": bytes([0]) + record() + dense(centre_full) + draws,
    "threes_and_split_threes": bytes([2]) + record()
    + stones((4, 7, 1, 2, 2), (7, 7, 1, 1, 2), (10, 4, 1, 1, 1), (10, 6, 3, 2, 1),
             (6, 6, 1, 3, 1), (3, 15, 1, 3, 2), (8, 7, 4, 3, 2)) + draws,
    "packed_no_five": bytes([1 | 4]) + record(paint=2) + bytes((i * 97 + 13) % 243 for i in range(80))
    + draws,
    "filled_no_five_black": bytes([3 | 4 | 8]) + record() + bytes((i * 7) % 3 for i in range(60))
    + draws,
    "record_off_board": bytes([2 | 8]) + record(hidden=1, x=-3, y=25, d=4, winner=1, paint=1)
    + stones((0, 0, 2, 3, 2), (19, 3, 3, 2, 2), (0, 5, 1, 3, 1)) + bytes([0, 0, 0, 3]),
}

HERE.mkdir(exist_ok=True)
for name, data in SEEDS.items():
    (HERE / name).write_bytes(data)
print(f"{len(SEEDS)} seeds in {HERE}")
