#!/usr/bin/python3
"""The game's page in a real headless Chromium: solution traces and a screenshot against the native
headless run, real keys and mouse from the team logo into play, the sound reaching Web Audio, and
the content errors shown on the page.

usage: tests/web/web_test.py NATIVE_BUILD_DIR WEB_BUILD_DIR"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import chromium, run_tests, serve, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402
from selenium.webdriver.common.actions.mouse_button import MouseButton  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = WEB = ""
SOLUTIONS = os.path.join(SOURCE, "content", "solutions")


def native(*args):
    """Runs the native game headless on the native content; returns (status, stderr)."""
    run = subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--headless",
                          "--content", os.path.join(NATIVE, "content"), *args],
                         capture_output=True, text=True, timeout=300)
    return run.returncode, run.stderr


def native_trace(script, frames):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "trace.jsonl")
        status, errors = native("--seed", "1", "--input", script, "--frames", str(frames),
                                "--trace", path)
        assert status == 0, errors
        with open(path) as file:
            return file.read().splitlines()


def rgb(png_bytes):
    """The pixels of a PNG as raw RGB bytes (ImageMagick decodes)."""
    return subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png_bytes,
                          capture_output=True, check=True).stdout


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(WEB)
        cls.base = cls.server.__enter__()
        # A viewport of at least 1280 x 960 above the page's bar: the canvas shows at twice size.
        cls.browser = chromium(1500, 1250)
        cls.driver = cls.browser.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def open(self, query):
        self.driver.get(self.base + "index.html" + query)

    def trace(self):
        return self.driver.execute_script("return window.auraTrace || []")

    def scenes(self):
        return [json.loads(line)["scene"] for line in self.trace()]

    # Every solution script gives, flip for flip, the native headless trace; the whole game
    # reaches the ending.
    def test_solutions_trace_as_native(self):
        for name in sorted(os.listdir(SOLUTIONS)):
            frames = 8300 if name == "full-game.txt" else 4000
            with self.subTest(script=name):
                self.open(f"?seed=1&input=solutions/{name}&frames={frames}")
                wait_for(self.driver, "window.auraFinished", timeout=180)
                page = self.trace()
                expected = native_trace(os.path.join(SOLUTIONS, name), frames)
                self.assertEqual(len(page), frames)
                for number, (mine, theirs) in enumerate(zip(page, expected), 1):
                    self.assertEqual(mine, theirs, f"flip {number} differs")
                if name == "full-game.txt":
                    self.assertIn('"scene":"endingFrame"', "".join(page))

    # H in play shows the hints that the native headless game shows, flip for flip (H again: the
    # move after it): the search behind them is a fixed amount of work with a fixed seed.
    def test_hint_traces_as_native(self):
        with open(os.path.join(SOLUTIONS, "stage1.txt")) as file:
            head = [line for line in file if line.split()[:1] and line.split()[0].isdigit()
                    and int(line.split()[0]) < 744]
        script = ("seed 1\n" + "".join(head) + "760 key H down\n762 key H up\n"
                  "800 key H down\n802 key H up\n")
        path = os.path.join(WEB, "hint-test.txt")
        with open(path, "w") as file:
            file.write(script)
        try:
            self.open("?seed=1&input=hint-test.txt&frames=1100")
            wait_for(self.driver, "window.auraFinished", timeout=180)
            page = self.trace()
            expected = native_trace(path, 1100)
        finally:
            os.remove(path)
        self.assertIn('"hint":[', "".join(page))
        self.assertEqual(page, expected)

    # The canvas at chosen flips (the title, play, the ending) is the native screenshot's picture.
    def test_canvas_screenshot_as_native(self):
        flips = [230, 1200, 4200]
        script = os.path.join(SOLUTIONS, "full-game.txt")
        self.open("?seed=1&input=solutions/full-game.txt&frames=4300&screenshotAt=" +
                  ",".join(map(str, flips)))
        wait_for(self.driver, "window.auraFinished", timeout=180)
        shots = self.driver.execute_script("return window.auraScreenshots")
        with tempfile.TemporaryDirectory() as work:
            status, errors = native("--seed", "1", "--input", script, "--frames", "4300",
                                    "--screenshot-at", ",".join(map(str, flips)),
                                    "--screenshot-dir", work)
            self.assertEqual(status, 0, errors)
            for flip in flips:
                with self.subTest(flip=flip):
                    url = shots[str(flip)]
                    self.assertTrue(url.startswith("data:image/png;base64,"))
                    page = rgb(base64.b64decode(url.split(",", 1)[1]))
                    with open(os.path.join(work, f"flip-{flip}.png"), "rb") as file:
                        expected = rgb(file.read())
                    self.assertEqual(len(page), 640 * 480 * 3)
                    self.assertTrue(page == expected, f"the canvas at flip {flip} differs")

    # -- Real input: the page without a script, driven by WebDriver's keys and mouse.

    def press(self, key):
        ActionChains(self.driver).key_down(key).pause(0.12).key_up(key).pause(0.12).perform()

    def wait_scene(self, scene, timeout=30):
        wait_for(self.driver, f"(window.auraTrace || []).some(l => l.indexOf('\"{scene}\"') >= 0)",
                 timeout=timeout)

    def walk_into_play(self):
        """From the team logo through the title into play of the first stage; returns the tap's
        blocks counted before the first key."""
        self.open("?trace=1")
        self.wait_scene("teamLogoFrame", 20)
        self.wait_scene("titleFrame", 30)
        silent = self.driver.execute_script("return window.auraAudioTap.blocks.length")
        # The first key starts the audio and still reaches the game: three presses skip the
        # opening, open the menu and choose Start.
        for _ in range(3):
            self.press(Keys.SPACE)
            time.sleep(0.2)
        self.wait_scene("playFrame", 20)
        time.sleep(0.5)
        return silent

    def at(self, x, y):
        """Moves the pointer to game pixel (x, y) of the canvas, whatever its shown size."""
        canvas = self.driver.find_element(By.ID, "canvas")
        rect = canvas.rect
        builder = ActionBuilder(self.driver)
        builder.pointer_action.move_to_location(int(rect["x"] + (x + 0.5) * rect["width"] / 640),
                                                int(rect["y"] + (y + 0.5) * rect["height"] / 480))
        builder.pointer_action.pause(0.15)
        return builder

    def test_real_keys_and_mouse_reach_the_game(self):
        self.walk_into_play()
        width = self.driver.find_element(By.ID, "canvas").rect["width"]
        self.assertEqual(width, 1280, "the canvas should show at twice the game's size")
        # Drag the kind-1 unit at game pixel (195, 225) to (140, 240).
        drag = self.at(195, 225)
        drag.pointer_action.pointer_down(MouseButton.LEFT).pause(0.15)
        drag.perform()
        drop = self.at(140, 240)
        drop.pointer_action.pointer_up(MouseButton.LEFT).pause(0.3)
        drop.perform()
        # Charge the kind-3 unit at (195, 315) with a right click, then take the next spell.
        charge = self.at(195, 315)
        charge.pointer_action.pointer_down(MouseButton.RIGHT).pause(0.15)
        charge.pointer_action.pointer_up(MouseButton.RIGHT).pause(0.3)
        charge.perform()
        self.press("z")
        time.sleep(0.4)
        play = [json.loads(line) for line in self.trace() if '"playFrame"' in line]
        self.assertTrue(any(frame["units"][1][0] != 195 for frame in play), "the unit did not move")
        self.assertTrue(any(frame["units"][2][2] == 10 for frame in play),
                        "the unit was not charged")
        self.assertEqual(play[0]["stocks"][0] - play[-1]["stocks"][0], 1, "one charge used")
        self.assertEqual(play[-1]["spell"], 1, "Z did not change the spell")
        # The trace of the page's real run holds one line per flip, in order.
        flips = [json.loads(line)["flip"] for line in self.trace()]
        self.assertEqual(flips, list(range(1, len(flips) + 1)))

    def test_sound_reaches_web_audio(self):
        silent = self.walk_into_play()
        self.assertEqual(silent, 0, "audio ran before the player's first key")
        self.assertEqual(self.driver.execute_script("return window.auraAudioTap.kind"), "worklet")
        title = self.driver.execute_script("return window.auraAudioTap.blocks")
        self.assertTrue(any(left > 0.01 for left, _ in title), "the title's sound is silent")
        # Play itself is silent (zeros, or the audio held after two seconds of them); 0 jumps to
        # the final message and the ending, whose sound goes from side to side.
        start = len(self.driver.execute_script("return window.auraAudioTap.blocks"))
        time.sleep(1.0)
        blocks = self.driver.execute_script("return window.auraAudioTap.blocks")[start:]
        held = self.driver.execute_script("return window.auraAudioTap.silent === true")
        self.assertTrue(blocks or held, "no audio and none held")
        self.assertTrue(all(l == 0 and r == 0 for l, r in blocks), "play is not silent")
        self.press("0")
        self.wait_scene("endingFrame", 30)
        start = len(self.driver.execute_script("return window.auraAudioTap.blocks"))
        # The ending's first pages lean right, then left (furthest about 16.5 s after its sound
        # starts, as the real audio test measures natively).
        time.sleep(18)
        blocks = self.driver.execute_script("return window.auraAudioTap.blocks")[start:]
        sides = [(l - r) / (l + r) for l, r in blocks if l + r > 0.01]
        self.assertGreater(len(sides), 50, "the ending is silent")
        self.assertGreater(max(sides), 0.3, "the sound never leans left")
        self.assertLess(min(sides), -0.3, "the sound never leans right")

    # A missing or broken content file: the page shows what the native game says; a stage file
    # stops the game, a picture costs a warning and the game goes on.
    # The page's live region carries the screens' lines for a screen reader, with speech off as
    # the game starts by default.
    def test_live_region_carries_the_screens_lines(self):
        self.open("?seed=1&input=solutions/stage1.txt&frames=1200")
        wait_for(self.driver, "window.auraFinished", timeout=120)
        spoken = self.driver.execute_script("return window.auraSpoken || []")
        self.assertEqual(spoken, ["Aura Tactics. Press Space.",
                                  "Menu: Start. Up or down for Quit, Space to choose.",
                                  "Stage 1. Time limit 3 minutes 0 seconds.",
                                  "Stage 1 cleared."])
        region = self.driver.find_element(By.ID, "spoken")
        self.assertEqual(region.get_attribute("aria-live"), "polite")
        self.assertEqual(region.get_attribute("textContent"), "Stage 1 cleared.")

    def test_content_errors_shown_on_page(self):
        for hook, name, fatal in [("remove", "stage.txt", True), ("damage", "gamedata.txt", True),
                                  ("remove", "team.BMP", False)]:
            with self.subTest(hook=hook, file=name), tempfile.TemporaryDirectory() as work:
                content = os.path.join(work, "content")
                shutil.copytree(os.path.join(NATIVE, "content"), content)
                path = os.path.join(content, name)
                if hook == "remove":
                    os.unlink(path)
                else:
                    with open(path, "rb") as file:
                        data = file.read()[:20]
                    with open(path, "wb") as file:
                        file.write(data)
                run = subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--headless",
                                      "--content", content, "--frames", "1"],
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode != 0, fatal, run.stderr)
                self.assertTrue(run.stderr.strip())
                self.open(f"?{hook}={name}")
                if fatal:
                    shown = wait_for(self.driver, "window.auraFinished && window.auraMessage", 30)
                    element = "message"
                else:
                    shown = "\n".join(wait_for(self.driver, "window.auraWarnings", 30))
                    element = "notice"
                self.assertEqual(shown.strip(), run.stderr.strip())
                self.assertTrue(self.driver.find_element(By.ID, element).is_displayed())


class Packs(unittest.TestCase):
    """Stage packs in the page: ?pack=URL plays as the native game does with --pack, ?replay=URL
    replays a recording as the native game does, and a pack dropped onto the page is played from
    its first stage."""

    @classmethod
    def setUpClass(cls):
        # The page serves the trials pack the native build made and its first solution.
        packs = os.path.join(WEB, "packs")
        os.makedirs(packs, exist_ok=True)
        shutil.copy(os.path.join(NATIVE, "content", "packs", "trials.zip"), packs)
        shutil.copy(os.path.join(SOURCE, "content", "packs", "trials", "solutions", "stage1.txt"),
                    os.path.join(packs, "trials-stage1.txt"))
        Page.setUpClass.__func__(cls)

    @classmethod
    def tearDownClass(cls):
        Page.tearDownClass.__func__(cls)

    open = Page.open
    trace = Page.trace

    def test_pack_from_the_address_traces_as_native(self):
        frames = 1200
        self.open(f"?seed=1&pack=packs/trials.zip&input=packs/trials-stage1.txt&frames={frames}")
        wait_for(self.driver, "window.auraFinished", timeout=120)
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "trace.jsonl")
            status, errors = native("--seed", "1", "--pack",
                                    os.path.join(NATIVE, "content", "packs", "trials.zip"),
                                    "--input", os.path.join(WEB, "packs", "trials-stage1.txt"),
                                    "--frames", str(frames), "--trace", path)
            self.assertEqual(status, 0, errors)
            with open(path) as file:
                expected = file.read().splitlines()
        self.assertEqual(self.trace(), expected)
        self.assertIn('"scene":"stageClearFrame"', "".join(expected))

    def test_replay_from_the_address_traces_as_native(self):
        frames = 1200
        trials = os.path.join(NATIVE, "content", "packs", "trials.zip")
        recording = os.path.join(WEB, "packs", "trials-stage1.rec")
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "trace.jsonl")
            status, errors = native("--pack", trials, "--input",
                                    os.path.join(WEB, "packs", "trials-stage1.txt"), "--frames",
                                    str(frames), "--record", recording, "--trace", path)
            self.assertEqual(status, 0, errors)
            with open(path) as file:
                expected = file.read().splitlines()
        self.open(f"?pack=packs/trials.zip&replay=packs/trials-stage1.rec&frames={frames}")
        wait_for(self.driver, "window.auraFinished", timeout=120)
        # A replay's lines say where the replay stands; the rest is the run's.
        replayed = [re.sub(r',"replay":\{[^}]*\}', "", line) for line in self.trace()]
        self.assertEqual(replayed, expected)

    def test_dropped_pack_plays_its_first_stage(self):
        self.open("?seed=1&trace=1")
        wait_for(self.driver, "(window.auraTrace || []).length > 10", timeout=60)
        # A drop of the pack file onto the page, as the browser gives one.
        self.driver.execute_script("""
            fetch('packs/trials.zip').then(r => r.arrayBuffer()).then(buffer => {
              const transfer = new DataTransfer();
              transfer.items.add(new File([buffer], 'trials.zip', {type: 'application/zip'}));
              document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer}));
            });""")
        # The pond's goal stands at (360, 255): the trials pack's first stage is played.
        wait_for(self.driver, "(window.auraTrace || []).some(l => l.indexOf('[[360,255,') >= 0)",
                 timeout=60)


def main():
    global NATIVE, WEB
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    NATIVE, WEB = (os.path.abspath(path) for path in sys.argv[1:3])
    run_tests(sys.argv[3:])


if __name__ == "__main__":
    main()
