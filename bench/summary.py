#!/usr/bin/python3
"""Prints the figures that the benchmark programs wrote to a summary file, one table.

    summary.py FILE

Each line of FILE: label, value, unit, the anchor's label (or nothing) and the goal, the most
that the figure may be as a multiple of its anchor (0: none), tab-separated. A label written
in several runs stands for the median of its values.
"""
import statistics
import sys


def shown(value, unit):
    if unit == "s":
        for scale, name in ((1, "s"), (1e-3, "ms"), (1e-6, "µs")):
            if value >= scale:
                return f"{value / scale:.3g} {name}"
        return f"{value * 1e9:.0f} ns"
    if unit == "B":
        return f"{value / 2**20:.1f} MiB"
    if unit == "s/s":
        return f"{value * 1e3:.2f} ms/s"
    return f"{value:.1f}{unit}"


def main():
    values, units, anchors, goals = {}, {}, {}, {}
    with open(sys.argv[1], encoding="utf-8") as lines:
        for line in lines:
            label, value, unit, anchor, goal = line.rstrip("\n").split("\t")
            values.setdefault(label, []).append(float(value))
            units[label], anchors[label], goals[label] = unit, anchor, float(goal)
    rows = [("figure", "median", "anchor", "its median", "ratio", "goal")]
    for label, runs in values.items():
        median = statistics.median(runs)
        anchor = anchors[label]
        base_shown = ratio = goal = ""
        if anchor in values:
            base = statistics.median(values[anchor])
            base_shown = shown(base, units[anchor])
            ratio = f"{median / base:.2f}x" if base > 0 else "-"
            if goals[label] > 0:
                met = base > 0 and median / base <= goals[label]
                goal = f"<= {goals[label]:.2g}x: {'met' if met else 'MISSED'}"
        elif anchor:
            base_shown = "not run"
        runs_note = f" ({len(runs)} runs)" if len(runs) > 1 else ""
        rows.append((label + runs_note, shown(median, units[label]), anchor, base_shown, ratio,
                     goal))
    widths = [max(len(r[i]) for r in rows) for i in range(6)]
    print("\nWindow and start-up: every figure beside its anchor, medians\n")
    for r in rows:
        print("  ".join(r[i].ljust(widths[i]) for i in range(6)).rstrip())


if __name__ == "__main__":
    main()
