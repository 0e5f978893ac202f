# Writes the stage files of the trials pack into a folder: the fields, ponds and corridors drawn
# in code. usage: make_stages.py FOLDER
import os, sys
out = sys.argv[1]
H = 16
def field(W):
    g = [[(r * 7 + c * 3) % 4 if (r + c) % 5 else 0 for c in range(W)] for r in range(H)]
    for c in range(W):
        g[0][c] = 72 + c % 6; g[H - 1][c] = 72 + (c + 3) % 6
    for r in range(H):
        g[r][0] = 72 + r % 6; g[r][W - 1] = 72 + (r + 2) % 6
    return g
def pond(g, c0, c1, r0, r1, island):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            g[r][c] = 60 if (r + c) % 3 else 61
    g[island[1]][island[0]] = 48
def corridor(g, W):
    for r in range(1, H - 1):
        for c in range(1, W - 1):
            g[r][c] = 14 + (r * 5 + c) % 4
    for c in range(4, W - 4):
        g[5][c] = 66 + c % 5
        g[10][c] = 66 + (c + 2) % 5
stages = []
# 1, "The pond": the goal on an island; only the guard's wide aura reaches it, from the west shore.
g = field(24)
pond(g, 10, 14, 6, 10, (12, 8))
stages.append(dict(stage=(0, 0, 180, 0, 120, 1), map=g, spells=(1, 0, 0, 0),
    units=[(75, 435, 0), (165, 195, 1), (165, 255, 2)], objects=[(360, 255, 0)]))
# 2, "The race": the goal at the far end of a corridor 70 tiles long, 12 seconds on the clock.
g = field(70)
corridor(g, 70)
stages.append(dict(stage=(0, 0, 52 * 30, 0, 12, 1), map=g, spells=(1, 0, 0, 0),
    units=[(45, 255, 0), (105, 285, 1), (105, 225, 3), (75, 105, 2)], objects=[(1995, 255, 0)]))
# 3, "The far pond": the pond at the end of a long field, and the slow guard against the clock.
g = field(44)
pond(g, 30, 34, 6, 10, (32, 8))
stages.append(dict(stage=(0, 0, 26 * 30, 0, 16, 1), map=g, spells=(1, 0, 0, 0),
    units=[(45, 435, 0), (105, 195, 3), (105, 255, 2), (105, 315, 1)], objects=[(960, 255, 0)]))
def rows(g):
    return "\n".join(",".join(str(v) for v in row) + ",99," for row in g) + "\n99,\n"
files = {n: "" for n in ("stage", "map", "unit", "spell", "object")}
for s in stages:
    files["stage"] += ",".join(map(str, s["stage"])) + ",\n"
    files["map"] += rows(s["map"])
    files["unit"] += "".join(f"{x},{y},{k},\n" for x, y, k in s["units"]) + "-1,\n"
    files["object"] += "".join(f"{x},{y},{k},\n" for x, y, k in s["objects"]) + "-1,\n"
    files["spell"] += ",".join(map(str, s["spells"])) + ",\n"
os.makedirs(out, exist_ok=True)
for n, t in files.items():
    open(f"{out}/{n}.txt", "w").write(t)
open(f"{out}/gamedata.txt", "w").write(f"{len(stages)},\nstage.txt\nmap.txt\nunit.txt\nspell.txt\nobject.txt\n")
