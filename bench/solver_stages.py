#!/usr/bin/env python3
"""Writes a content folder of two stages the solver must find its way through, made apart from
anything the search was tuned on: stage 0 a corridor of nine legs (311 steps from the squad to the
goal), stage 1 a hairpin (46 tiles right, 14 down, 27 left) whose time limit leaves less than a
tenth over the hand-made clear in bench/solver_stages/hairpin-clear.txt.
usage: bench/solver_stages.py OUT [CONTENT_DIR]   (the pictures and sounds come from CONTENT_DIR,
       build/content by default)"""
import os
import shutil
import sys

WALL, FLOOR = 66, 0
ROWS = 90


def map_text(open_cells, columns):
    lines = []
    height = max(r for r, _ in open_cells) + 2
    for row in range(height):
        cells = [str(FLOOR if (row, column) in open_cells else WALL) for column in range(columns)]
        lines.append(",".join(cells) + ",99,")
    lines.append("99,")
    return "\n".join(lines) + "\n", height


def corridor():
    """Nine legs of 34 tiles, three tiles wide, joined at alternate ends."""
    columns, legs = 36, 9
    cells = set()
    for leg in range(legs):
        top = 1 + 4 * leg
        for row in range(top, top + 3):
            for column in range(1, columns - 1):
                cells.add((row, column))
        if leg + 1 < legs:
            opening = range(columns - 4, columns - 1) if leg % 2 == 0 else range(1, 4)
            for column in opening:
                cells.add((top + 3, column))
    goal_row, goal_column = 1 + 4 * (legs - 1) + 1, columns - 3
    return cells, columns, (goal_column, goal_row), 240


def hairpin():
    """46 tiles right along the top, 14 down, 27 left along the bottom."""
    columns = 51
    cells = set()
    for row in range(1, 4):
        for column in range(1, 50):
            cells.add((row, column))
    for row in range(1, 18):
        for column in range(47, 50):
            cells.add((row, column))
    for row in range(15, 18):
        for column in range(20, 50):
            cells.add((row, column))
    return cells, columns, (21, 16), 22


def main():
    out = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "build", "content")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(content):
        path = os.path.join(content, name)
        if os.path.isfile(path) and not name.endswith(".txt") and name != "alpha.dat":
            shutil.copyfile(path, os.path.join(out, name))
    stages, maps, units, spells, objects = [], [], [], [], []
    for cells, columns, (goal_column, goal_row), limit in (corridor(), hairpin()):
        text, height = map_text(cells, columns)
        maps.append(text)
        stages.append("0,0,%d,%d,%d,1,\n" % (max(columns - 18, 0) * 30,
                                               max(height - 16, 0) * 30, limit))
        # The leader at the dead end, a striker and a scout before it; three charges of spell 0.
        units.append("60,75,0,\n110,50,1,\n110,100,3,\n-1,\n")
        spells.append("3,0,0,0,\n")
        objects.append("%d,%d,0,\n-1,\n" % (goal_column * 30 + 15, goal_row * 30 + 15))
    files = {"stage.txt": stages, "map.txt": maps, "unit.txt": units, "spell.txt": spells,
             "object.txt": objects}
    for name, parts in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write("".join(parts))
    with open(os.path.join(out, "gamedata.txt"), "w") as f:
        f.write("2,\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n")


if __name__ == "__main__":
    main()
