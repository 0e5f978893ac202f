# Finds the hops of a walk along a corridor: each hop orders the unit to the view's right side
# and scrolls the view on while it walks; the game itself says where the unit is.
# usage: find_hops.py PACK PROLOGUE UNIT STAGE_KEY FINAL_X SCROLL_MAX OUT SPEED
# (PROLOGUE: the input from the team logo to the first stage's play with "key 1"; AURA_BUILD: the
# build folder, build by default.)
import json, os, subprocess, sys
B = os.environ.get("AURA_BUILD", "build")
pack, pre, unit, stageKey, final, scrollMax, name = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], float(sys.argv[5]), int(sys.argv[6]), sys.argv[7]
lines = open(pre).read().replace("482 key 1 down", f"482 key {stageKey} down").replace("484 key 1 up", f"484 key {stageKey} up").splitlines()
def state(script, flip):
    open("probe.txt", "w").write("\n".join(script) + "\n")
    subprocess.run([f"{B}/aura-tactics", "--headless", "--content", f"{B}/content", "--pack", pack,
                    "--input", "probe.txt", "--frames", str(flip), "--trace", "probe.jsonl"], check=True)
    last = json.loads(open("probe.jsonl").read().splitlines()[-1])
    return last["units"][unit], last["scroll"][0]
flip = 744
script = lines[:]
while True:
    (x, y, *_), view = state(script, flip)
    target = min(view + 530, final)
    script += [f"{flip} mouse {round(x - view)} {round(y)}", f"{flip} button left down",
               f"{flip + 1} mouse {round(target - view)} 240", f"{flip + 1} button left up"]
    if target == final:
        break
    # Keep the unit on the screen: where it will stand after the scroll is at least 100.
    speed = float(sys.argv[8])
    screen = x - view
    hold = 0
    while hold < 60 and min(screen + speed * (hold + 1), 530) - 7 * (hold + 1) >= 100:
        hold += 1
    hold = max(1, min(hold, (scrollMax - view + 6) // 7))
    script += [f"{flip + 2} key Right down", f"{flip + 2 + hold} key Right up"]
    flip += hold + 4
# Wait until it stands, then charge it.
while True:
    flip += 20
    (x, y, *_), view = state(script, flip)
    (x2, y2, *_), _ = state(script, flip + 1)
    if (x, y) == (x2, y2):
        break
script += [f"{flip + 1} mouse {round(x - view)} {round(y)}", f"{flip + 1} button right down", f"{flip + 2} button right up"]
open(name, "w").write("\n".join(script) + "\n")
print("charged at", flip + 1, "standing at", x, y, "view", view)
