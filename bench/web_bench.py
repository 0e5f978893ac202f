#!/usr/bin/python3
"""Figures of the web build, each against the native build on the same machine: the play frame's
cost (native headless, the same WebAssembly under Node.js, and the page in headless Chromium with
its canvas), with and without the palette conversion, the time from loading the page to its first
frame, the bytes a visitor downloads (gzip, as a compressing server sends them), the flips of 60 s
of stage 5's play at 60 Hz, and the processor time of the browser's page (its renderer process)
on the title and in paused play.

usage: bench/web_bench.py [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]     (default build/ and build-web/)"""
import glob
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import chromium, serve, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

NATIVE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
WEB = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build-web"))
SCRIPT = os.path.join(WEB, "bench-stage5.txt")
CONTENT = os.path.join(NATIVE, "content")
PERIOD = 1000 / 60


# Into the title, stage 5 by its jump key, then play with the pointer sweeping the field: long
# enough to time the play frame to a few per cent.
FIRST, LAST = 1500, 7500


def write_script(path):
    lines = ["210 key Space down", "212 key Space up", "214 key Space down", "216 key Space up",
             "218 key Space down", "220 key Space up", "500 key 5 down", "502 key 5 up"]
    for flip in range(600, LAST + 1):
        lines.append(f"{flip} mouse {(flip * 7) % 540} {100 + (flip * 3) % 300}")
    with open(path, "w") as file:
        file.write("\n".join(lines) + "\n")


def run_seconds(command, frames):
    start = time.perf_counter()
    subprocess.run([*command, "--headless", "--content", CONTENT, "--seed", "1", "--input",
                    SCRIPT, "--frames", str(frames), "--trace", os.devnull], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def frame_cost(command, first, last, repeats=5):
    """Milliseconds per play flip: the run to the stretch's end less the run to its start (with a
    trace, as the page keeps one)."""
    short = min(run_seconds(command, first) for _ in range(repeats))
    long = min(run_seconds(command, last) for _ in range(repeats))
    return (long - short) * 1000 / (last - first)


def native_conversion_ms():
    """The native conversion of a whole frame through the palette (the SDL backend's, measured by
    the benchmark program of the native build)."""
    run = subprocess.run([os.path.join(NATIVE, "aura-bench"), "--benchmark_filter=BM_PresentConvert/",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True)
    return json.loads(run.stdout)["benchmarks"][0]["ours_ns"] / 1e6


def page_frame_cost(driver, base, first, last, repeats=3):
    """The page's flip: the whole turn, and its present (the conversion and the canvas)."""
    costs = []
    for _ in range(repeats):
        driver.get(base + f"index.html?seed=1&input=bench-stage5.txt&frames={last}")
        wait_for(driver, "window.auraFinished", timeout=300)
        busy = driver.execute_script("return window.auraFlipBusy")
        put = driver.execute_script("return window.auraFlipPut")
        # The page's clock ticks in 0.1 ms: the stretch as one batch, its mean flip (handing the
        # trace to the page included, as natively its writing).
        whole = (busy[last - 1] - busy[first - 1]) / (last - first)
        canvas = (put[last - 1] - put[first - 1]) / (last - first)
        costs.append((whole, canvas))
    return min(costs)


def load_times(base, repeats=5):
    times = []
    for _ in range(repeats):
        with chromium() as driver:  # a fresh profile: nothing cached
            driver.get(base + "index.html")
            times.append(wait_for(driver, "window.auraFirstFrameTime", timeout=60))
    return times


def download_bytes():
    names = json.load(open(os.path.join(WEB, "files.json")))["files"].keys()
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
    # The page itself sweeps the pointer over the field each 16 ms (hover marks and the cursor
    # change every frame) and notes every animation frame, to tell the browser's gaps from ours.
    driver.execute_script("""
        var c = document.getElementById('canvas'), x = 0;
        window.benchFrames = [];
        window.benchSweep = setInterval(function () {
          var r = c.getBoundingClientRect();
          x = (x + 7) % 540;
          c.dispatchEvent(new MouseEvent('mousemove', {bubbles: true,
              clientX: r.left + x * r.width / 640, clientY: r.top + r.height / 2}));
        }, 16);
        requestAnimationFrame(function note(t) {
          window.benchFrames.push(t);
          requestAnimationFrame(note);
        });""")
    time.sleep(seconds)
    driver.execute_script("clearInterval(window.benchSweep)")
    frames = driver.execute_script("return window.benchFrames")
    frame_gaps = [b - a for a, b in zip(frames, frames[1:])]
    times = driver.execute_script("return window.auraFlipTimes")[start:]
    stamps = driver.execute_script("return window.auraFlipFrames")[start:]
    busy = driver.execute_script("return window.auraFlipBusy")[start:]
    scenes = [json.loads(line)["scene"] for line in driver.execute_script(
        "return window.auraTrace")[start:start + len(times)]]
    gaps = [b - a for a, b in zip(times, times[1:])]
    missed = sum(max(0, round(gap / PERIOD) - 1) for gap in gaps)
    # The same from the timestamps of the animation frames that flipped, and the browser's frames
    # of that stretch that showed no flip.
    stamp_gaps = [b - a for a, b in zip(stamps, stamps[1:])]
    stamp_missed = sum(max(0, round(gap / PERIOD) - 1) for gap in stamp_gaps)
    flipped = set(stamps)
    unflipped = sum(1 for t in frames if stamps[0] <= t <= stamps[-1] and t not in flipped)
    browser_missed = sum(max(0, round(gap / PERIOD) - 1) for gap in frame_gaps)
    costs = [b - a for a, b in zip(busy, busy[1:])]
    return {"flips": len(times), "seconds": (times[-1] - times[0]) / 1000,
            "missed_slots": missed, "longest_gap_ms": max(gaps),
            "stamp_missed": stamp_missed, "unflipped_frames": unflipped,
            "animation_frames": len(frames), "browser_missed": browser_missed,
            "all_play": all(scene == "playFrame" for scene in scenes),
            "mean_cost_ms": statistics.mean(costs), "max_cost_ms": max(costs)}


def renderer_seconds(root):
    """Processor seconds used so far by the renderer processes (the pages) of the browser that
    the driver process root started; not the renderer of the browser's own interface
    (--top-chrome-webui), which is no page's."""
    parents, commands, used = {}, {}, {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(os.path.join(os.path.dirname(stat), "cmdline"), "rb") as file:
                command = file.read()  # Chromium rewrites its own as one string
            with open(stat) as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        pid = int(os.path.basename(os.path.dirname(stat)))
        parents[pid], commands[pid] = int(fields[1]), command
        used[pid] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def ours(pid):
        for _ in range(16):
            if pid == root:
                return True
            pid = parents.get(pid, 0)
        return False
    return sum(used[pid] for pid, command in commands.items()
               if b"--type=renderer" in command and b"--top-chrome-webui" not in command and
               ours(pid))


def idle_cpu(driver, base, seconds=20):
    """Per cent of a core the page's renderer uses on the title and in paused play."""
    root = driver.service.process.pid

    def measure():
        start, clock = renderer_seconds(root), time.monotonic()
        time.sleep(seconds)
        return 100 * (renderer_seconds(root) - start) / (time.monotonic() - clock)
    # No trace (a player's page): the title by its flips, play by the time it takes to open.
    driver.get(base + "index.html")
    wait_for(driver, "(window.auraFlipTimes || []).length > 400", 40)
    time.sleep(2)
    puts = driver.execute_script("return window.auraCanvasPuts || 0")
    title = measure()
    title_puts = driver.execute_script("return window.auraCanvasPuts || 0") - puts
    for _ in range(3):
        ActionChains(driver).key_down(Keys.SPACE).pause(0.12).key_up(Keys.SPACE).perform()
        time.sleep(0.3)
    time.sleep(6)
    ActionChains(driver).key_down("p").pause(0.12).key_up("p").perform()
    time.sleep(2)
    puts = driver.execute_script("return window.auraCanvasPuts || 0")
    paused = measure()
    paused_puts = driver.execute_script("return window.auraCanvasPuts || 0") - puts
    return title, title_puts, paused, paused_puts, seconds


def main():
    write_script(SCRIPT)
    first, last = FIRST, LAST
    print(f"stage 5's play, flips {first}..{last}, the pointer moving each flip")
    native = frame_cost([os.path.join(NATIVE, "aura-tactics")], first, last)
    node = frame_cost(["node", "--no-experimental-fetch", os.path.join(WEB, "aura-tactics-node.js")],
                      first, last)
    print(f"play frame, native headless:          {native:.3f} ms")
    print(f"play frame, WebAssembly under Node.js: {node:.3f} ms  ({node / native:.2f}x native)")
    convert = native_conversion_ms()
    print(f"native conversion of a whole frame through the palette: {convert:.3f} ms")
    with serve(WEB) as base:
        with chromium() as driver:
            page, present = page_frame_cost(driver, base, first, last)
            alone = page - present
            print(f"play frame without the conversion: page {alone:.3f} ms, native {native:.3f} ms "
                  f"({alone / native:.2f}x native; goal under 2x)")
            print(f"play frame with the conversion: page {page:.3f} ms (its present {present:.3f} "
                  f"ms: the changed rows converted and put on the canvas), native with a whole "
                  f"frame converted {native + convert:.3f} ms ({page / (native + convert):.2f}x)")
        with chromium() as driver:
            title, title_puts, paused, paused_puts, seconds = idle_cpu(driver, base)
        print(f"the page's renderer: {title:.1f} % of a core on the title ({title_puts} pictures "
              f"put in {seconds} s; goal under 5 %), {paused:.1f} % in paused play "
              f"({paused_puts} put; goal under 2 %)")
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
              "missed (by the flips' canvas times; %(stamp_missed)d by their frames' timestamps), "
              "longest gap %(longest_gap_ms).1f ms, frame cost mean %(mean_cost_ms).2f ms "
              "max %(max_cost_ms).2f ms, all play %(all_play)s; the browser's own animation "
              "frames: %(animation_frames)d, %(browser_missed)d slots missed, "
              "%(unflipped_frames)d without a flip" % minute)


if __name__ == "__main__":
    main()
