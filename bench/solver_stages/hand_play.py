#!/usr/bin/env python3
"""Turns a player's orders, chosen by hand, into an input script: for each order (at a flip, a
unit, a point of the world, or a charge) it scrolls the view with the arrow keys until the unit
shows, presses over it, scrolls while holding the button until the point shows and lets go there;
where the unit stands at that flip is read from the game's own trace of the script so far.
usage: hand_play.py GAME CONTENT ORDERS OUT
ORDERS: lines "FLIP send UNIT X Y" or "FLIP charge UNIT" (units by their index in the stage)."""
import json
import os
import subprocess
import sys
import tempfile

VIEW_W, VIEW_H, MARGIN, STEP = 540, 480, 40, 7


WORK = tempfile.mkdtemp(prefix="hand-play-")


def trace_at(game, content, script, flip):
    path, trace = os.path.join(WORK, "script.txt"), os.path.join(WORK, "trace.jsonl")
    with open(path, "w") as f:
        f.write(script)
    subprocess.run([game, "--headless", "--content", content, "--input", path,
                    "--frames", str(flip + 1), "--trace", trace],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    for line in open(trace):
        state = json.loads(line)
        if state["flip"] == flip:
            return state
    raise SystemExit("no flip %d in the trace" % flip)


class Player:
    def __init__(self, game, content, head):
        self.game, self.content, self.lines = game, content, head

    def script(self):
        return "".join(self.lines)

    def state(self, flip):
        return trace_at(self.game, self.content, self.script(), flip)

    def scroll_to(self, flip, x, y):
        """Holds arrows until (x, y) is inside the view; returns the flip after."""
        state = self.state(flip)
        sx, sy = state["scroll"]
        keys = []
        if x - sx >= VIEW_W - MARGIN:
            keys.append(("Right", (x - sx - (VIEW_W - MARGIN)) // STEP + 2))
        if x - sx < MARGIN:
            keys.append(("Left", (sx + MARGIN - x) // STEP + 2))
        if y - sy >= VIEW_H - MARGIN:
            keys.append(("Down", (y - sy - (VIEW_H - MARGIN)) // STEP + 2))
        if y - sy < MARGIN:
            keys.append(("Up", (sy + MARGIN - y) // STEP + 2))
        longest = 0
        for key, frames in keys:
            self.lines.append("%d key %s down\n" % (flip, key))
            self.lines.append("%d key %s up\n" % (flip + frames, key))
            longest = max(longest, frames)
        self.lines.sort(key=lambda line: int(line.split()[0]) if line[0].isdigit() else -1)
        return flip + longest + 1 if keys else flip

    def send(self, flip, unit, x, y):
        ux, uy = (int(v) for v in self.state(flip)["units"][unit][:2])
        flip = self.scroll_to(flip, ux, uy)
        state = self.state(flip)
        ux, uy = (int(v) for v in state["units"][unit][:2])
        sx, sy = state["scroll"]
        self.lines.append("%d mouse %d %d\n%d button left down\n" % (flip, ux - sx, uy - sy, flip))
        flip = self.scroll_to(flip + 1, x, y)
        sx, sy = self.state(flip)["scroll"]
        self.lines.append("%d mouse %d %d\n%d button left up\n" % (flip, x - sx, y - sy, flip))
        return flip + 1

    def charge(self, flip, unit):
        ux, uy = (int(v) for v in self.state(flip)["units"][unit][:2])
        flip = self.scroll_to(flip, ux, uy)
        state = self.state(flip)
        ux, uy = (int(v) for v in state["units"][unit][:2])
        sx, sy = state["scroll"]
        self.lines.append("%d mouse %d %d\n%d button right down\n%d button right up\n" %
                          (flip, ux - sx, uy - sy, flip, flip + 1))
        return flip + 2


def main():
    game, content, orders, out = sys.argv[1:5]
    head = ["seed 1\n"]
    for flip in (210, 214, 218):
        head.append("%d key Space down\n%d key Space up\n" % (flip, flip + 2))
    player = Player(game, content, head)
    flip = 0
    for line in open(orders):
        words = line.split()
        if not words or words[0].startswith("#"):
            if words and words[0] == "#jump":
                player.lines.append("482 key %s down\n484 key %s up\n" % (words[1], words[1]))
            continue
        flip = max(flip, int(words[0]))
        if words[1] == "send":
            flip = player.send(flip, int(words[2]), int(words[3]), int(words[4]))
        else:
            flip = player.charge(flip, int(words[2]))
    with open(out, "w") as f:
        f.write("# Clears the hairpin: orders chosen by hand (bench/solver_stages/hairpin-orders.txt)\n")
        f.write(player.script())
    for name in os.listdir(WORK):
        os.remove(os.path.join(WORK, name))
    os.rmdir(WORK)


if __name__ == "__main__":
    main()
