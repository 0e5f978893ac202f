#!/usr/bin/python3
"""Figures of the web build, each against the native build on the same machine: the play frame's
cost (native headless, the same WebAssembly under Node.js, and the page in headless Chromium with
its canvas), the time from loading the page to its first frame, the bytes a visitor downloads
(gzip, as a compressing server sends them), and the flips of 60 s of stage 5's play at 60 Hz.

usage: bench/web_bench.py [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]     (default build/ and build-web/)"""
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import chromium, serve, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

NATIVE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
WEB = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build-web"))
SCRIPT = os.path.join(ROOT, "content", "solutions", "stage5.txt")
CONTENT = os.path.join(NATIVE, "content")
PERIOD = 1000 / 60


def play_stretch():
    """The first and last flip of the longest stretch of play in the stage 5 solution."""
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--headless", "--content", CONTENT,
                        "--seed", "1", "--input", SCRIPT, "--frames", "3000", "--trace", trace],
                       check=True)
        with open(trace) as file:
            play = [json.loads(line)["flip"] for line in file if '"playFrame"' in line]
    first = last = play[0]
    best = (first, first)
    for flip in play[1:]:
        if flip != last + 1:
            first = flip
        last = flip
        if last - first > best[1] - best[0]:
            best = (first, last)
    return best


def run_seconds(command, frames):
    start = time.perf_counter()
    subprocess.run([*command, "--headless", "--content", CONTENT, "--seed", "1", "--input",
                    SCRIPT, "--frames", str(frames)], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def frame_cost(command, first, last, repeats=5):
    """Milliseconds per play flip: the run to the stretch's end less the run to its start."""
    short = min(run_seconds(command, first) for _ in range(repeats))
    long = min(run_seconds(command, last) for _ in range(repeats))
    return (long - short) * 1000 / (last - first)


def page_frame_cost(driver, base, first, last, repeats=3):
    costs = []
    for _ in range(repeats):
        driver.get(base + f"index.html?seed=1&input=solutions/stage5.txt&frames={last}")
        wait_for(driver, "window.auraFinished", timeout=300)
        busy = driver.execute_script("return window.auraFlipBusy")
        costs.append((busy[last - 1] - busy[first - 1]) / (last - first))
    return min(costs)


def load_times(base, repeats=5):
    times = []
    for _ in range(repeats):
        with chromium() as driver:  # a fresh profile: nothing cached
            driver.get(base + "index.html")
            times.append(wait_for(driver, "window.auraFirstFrameTime", timeout=60))
    return times


def download_bytes():
    names = ["index.html", "page.js", "page.css", "icon.png", "aura-tactics.js",
             "aura-tactics.wasm", "aura-tactics.data"]
    sizes = {}
    for name in names:
        with open(os.path.join(WEB, name), "rb") as file:
            data = file.read()
        sizes[name] = (len(data), len(gzip.compress(data, 9)))
    return sizes


def busy_minute(driver, base, seconds=60):
    """Stage 5's play for a minute with the pointer moving: flips, and the 1/60 s slots missed."""
    driver.get(base + "index.html?trace=1")
    wait_for(driver, "(window.auraTrace || []).some(l => l.indexOf('titleFrame') >= 0)", 40)
    for _ in range(3):
        ActionChains(driver).key_down(Keys.SPACE).pause(0.12).key_up(Keys.SPACE).perform()
        time.sleep(0.3)
    wait_for(driver, "(window.auraTrace || []).some(l => l.indexOf('playFrame') >= 0)", 20)
    ActionChains(driver).key_down("5").pause(0.12).key_up("5").perform()
    wait_for(driver, "(window.auraTrace || []).slice(-1)[0].indexOf('\"stage\":4') >= 0 && "
                     "window.auraTrace.slice(-1)[0].indexOf('playFrame') >= 0", 20)
    start = driver.execute_script("return window.auraFlipTimes.length")
    end_time = time.monotonic() + seconds
    x = 0
    while time.monotonic() < end_time:
        # Sweep the pointer over the field so the hover marks and cursor change every frame.
        driver.execute_script(
            "var c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
            "c.dispatchEvent(new MouseEvent('mousemove', {bubbles: true,"
            " clientX: r.left + arguments[0] * r.width / 640, clientY: r.top + r.height / 2}));", x)
        x = (x + 7) % 540
        time.sleep(0.05)
    times = driver.execute_script("return window.auraFlipTimes")[start:]
    busy = driver.execute_script("return window.auraFlipBusy")[start:]
    scenes = [json.loads(line)["scene"] for line in driver.execute_script(
        "return window.auraTrace")[start:start + len(times)]]
    gaps = [b - a for a, b in zip(times, times[1:])]
    missed = sum(max(0, round(gap / PERIOD) - 1) for gap in gaps)
    costs = [b - a for a, b in zip(busy, busy[1:])]
    return {"flips": len(times), "seconds": (times[-1] - times[0]) / 1000,
            "missed_slots": missed, "longest_gap_ms": max(gaps),
            "all_play": all(scene == "playFrame" for scene in scenes),
            "mean_cost_ms": statistics.mean(costs), "max_cost_ms": max(costs)}


def main():
    first, last = play_stretch()
    print(f"play stretch of stage 5's solution: flips {first}..{last}")
    native = frame_cost([os.path.join(NATIVE, "aura-tactics")], first, last)
    node = frame_cost(["node", "--no-experimental-fetch", os.path.join(WEB, "aura-tactics-node.js")],
                      first, last)
    print(f"play frame, native headless:          {native:.3f} ms")
    print(f"play frame, WebAssembly under Node.js: {node:.3f} ms  ({node / native:.2f}x native)")
    with serve(WEB) as base:
        with chromium() as driver:
            page = page_frame_cost(driver, base, first, last)
            print(f"play frame, page in Chromium (with the canvas): {page:.3f} ms  "
                  f"({page / native:.2f}x native)")
        loads = load_times(base)
        print("page load to first frame: median %.0f ms (%s)" %
              (statistics.median(loads), ", ".join("%.0f" % t for t in loads)))
        sizes = download_bytes()
        for name, (raw, packed) in sizes.items():
            print(f"  {name:20} {raw:9d} bytes, {packed:9d} gzip")
        total = sum(packed for _, packed in sizes.values())
        print(f"download, gzip: {total} bytes ({total / 1e6:.2f} MB)")
        with chromium() as driver:
            minute = busy_minute(driver, base)
        print("60 s of stage 5's play: %(flips)d flips in %(seconds).1f s, %(missed_slots)d slots "
              "missed, longest gap %(longest_gap_ms).1f ms, frame cost mean %(mean_cost_ms).2f ms "
              "max %(max_cost_ms).2f ms, all play %(all_play)s" % minute)


if __name__ == "__main__":
    main()
