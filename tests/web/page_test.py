#!/usr/bin/python3
"""The page around the game in a real headless Chromium, as a web player meets it: every key of
the game and the program's keys, the browser's shortcuts left alone, a hidden page releasing keys
and pausing, the picture fitting five screens, downloads that fail or are cut short, Play again,
settings and runs kept over a reload, a cleared stage's best run downloaded and verified, and a
second visit without the network.

usage: tests/web/page_test.py NATIVE_BUILD_DIR WEB_BUILD_DIR"""
import base64
import json
import math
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
from selenium.webdriver.support.ui import Select  # noqa: E402

NATIVE = WEB = ""


def rgb(png_bytes):
    """(width, height, raw RGB bytes) of a PNG (ImageMagick decodes)."""
    size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=png_bytes,
                          capture_output=True, check=True).stdout.split()
    pixels = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png_bytes,
                            capture_output=True, check=True).stdout
    return int(size[0]), int(size[1]), pixels


def canvas_pixels(driver):
    url = driver.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    return rgb(base64.b64decode(url.split(",", 1)[1]))[2]


def native_screens(script_text, flips):
    """The native headless pictures at the flips of an input script, as raw RGB."""
    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "input.txt")
        with open(script, "w") as file:
            file.write(script_text)
        subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--headless", "--content",
                        os.path.join(NATIVE, "content"), "--seed", "1", "--input", script,
                        "--frames", str(max(flips) + 1), "--screenshot-at",
                        ",".join(map(str, flips)), "--screenshot-dir", work],
                       check=True, capture_output=True, timeout=120)
        pictures = []
        for flip in flips:
            with open(os.path.join(work, f"flip-{flip}.png"), "rb") as file:
                pictures.append(rgb(file.read())[2])
        return pictures


class PageSession:
    """Opens the page, walks from the team logo into play and reads the trace."""

    def __init__(self, driver, base):
        self.driver, self.base = driver, base

    def open(self, query="?trace=1"):
        self.driver.get(self.base + "index.html" + query)

    def trace(self):
        return self.driver.execute_script("return window.auraTrace || []")

    def last(self):
        return json.loads(self.trace()[-1])

    def press(self, key, *modifiers):
        chain = ActionChains(self.driver)
        for modifier in modifiers:
            chain.key_down(modifier)
        chain.key_down(key).pause(0.12).key_up(key)
        for modifier in reversed(modifiers):
            chain.key_up(modifier)
        chain.pause(0.12).perform()

    def wait_scene(self, scene, timeout=30):
        wait_for(self.driver, f"(window.auraTrace || []).some(l => l.indexOf('\"{scene}\"') >= 0)",
                 timeout=timeout)

    def into_play(self):
        self.open()
        self.wait_scene("titleFrame", 40)
        for _ in range(3):
            self.press(Keys.SPACE)
            time.sleep(0.2)
        self.wait_scene("playFrame", 20)
        time.sleep(0.5)

    def stored_settings(self):
        return self.driver.execute_script(
            "for (var i = 0; i < localStorage.length; i++) {"
            "  var name = localStorage.key(i);"
            "  if (/settings\\.ini$/.test(name)) return localStorage.getItem(name); }"
            "return null")


class Keys_(unittest.TestCase):
    """Keys in one page: the game's keys, the program's keys and the browser's shortcuts."""

    @classmethod
    def setUpClass(cls):
        cls.server = serve(WEB)
        cls.base = cls.server.__enter__()
        cls.downloads = tempfile.mkdtemp(prefix="aura-downloads-")
        cls.browser = chromium(1500, 1250)
        cls.driver = cls.browser.__enter__()
        cls.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": cls.downloads})
        cls.page = PageSession(cls.driver, cls.base)

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)
        shutil.rmtree(cls.downloads, ignore_errors=True)

    # F1 shows the help page: the pixels the help page changes natively are those of the page's
    # canvas after F1.
    def test_f1_shows_the_help_page(self):
        before, helped = native_screens(
            "210 key Space down\n212 key Space up\n214 key Space down\n216 key Space up\n"
            "218 key Space down\n220 key Space up\n700 key F1 down\n702 key F1 up\n", [698, 720])
        mask = [i for i in range(0, len(helped), 3) if helped[i:i + 3] != before[i:i + 3]]
        self.assertGreater(len(mask), 20000, "the native help page changes few pixels")
        self.page.into_play()
        self.page.press(Keys.F1)
        time.sleep(0.4)
        shown = canvas_pixels(self.driver)
        same = sum(1 for i in mask if shown[i:i + 3] == helped[i:i + 3])
        self.assertGreater(same / len(mask), 0.99, "the canvas does not show the help page")
        self.page.press(Keys.F1)

    # The browser keeps Ctrl, Alt and Meta keys: Ctrl+0 (its zoom reset) does not jump to the
    # ending, 0 alone does; Ctrl+R, Ctrl+S and Ctrl+P reach no game key either. The keypad's
    # digits are no keys of the game, as on the desktop.
    def test_browser_shortcuts_stay_the_browsers(self):
        self.page.into_play()
        for key, modifiers in [("0", [Keys.CONTROL]), ("p", [Keys.CONTROL]),
                               ("s", [Keys.CONTROL]), ("0", [Keys.ALT]), ("0", [Keys.META]),
                               (Keys.NUMPAD0, []), (Keys.NUMPAD2, [])]:
            with self.subTest(key=key, modifiers=modifiers):
                seconds = self.page.last()["seconds"]
                self.page.press(key, *modifiers)
                time.sleep(1.3)
                self.assertEqual(self.page.last()["scene"], "playFrame")
                self.assertEqual(self.page.last()["stage"], 0, "a stage key jumped")
                self.assertGreater(self.page.last()["seconds"], seconds, "play stopped")
        self.page.press("0")
        self.page.wait_scene("endingFrame", 30)

    # Play makes no sound: the audio is held after two seconds of silence (a running context
    # costs the page's process as much as the game's frames), and the ending's first sound
    # starts it again.
    def test_silence_holds_the_audio(self):
        self.page.into_play()
        wait_for(self.driver, "window.auraAudioTap.silentSuspends > 0 && "
                              "window.auraAudioTap.context.state === 'suspended'", 8)
        self.page.press("0")
        self.page.wait_scene("endingFrame", 30)
        wait_for(self.driver, "window.auraAudioTap.context.state === 'running' && "
                              "!window.auraAudioTap.silent", 10)

    # F12 downloads the canvas's picture as a PNG; Alt+Enter switches full screen both ways.
    def test_program_keys(self):
        self.page.into_play()
        self.page.press(Keys.F12)
        path = os.path.join(self.downloads, "shot-00001.png")
        deadline = time.monotonic() + 10
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.1)
        with open(path, "rb") as file:
            width, height, _ = rgb(file.read())
        self.assertEqual((width, height), (640, 480))
        self.assertEqual(self.page.last()["scene"], "playFrame")
        self.page.press(Keys.ENTER, Keys.ALT)
        wait_for(self.driver, "document.fullscreenElement !== null", 5)
        self.page.press(Keys.ENTER, Keys.ALT)
        wait_for(self.driver, "document.fullscreenElement === null", 5)
        self.assertEqual(self.page.last()["scene"], "playFrame", "Alt+Enter reached the game")


class Away(unittest.TestCase):
    """The page hidden behind another tab."""

    def test_hidden_page_releases_keys_and_pauses(self):
        with serve(WEB) as base, chromium(1500, 1250) as driver:
            page = PageSession(driver, base)
            page.into_play()
            game = driver.current_window_handle
            ActionChains(driver).key_down(Keys.ARROW_RIGHT).perform()
            time.sleep(0.6)
            blocks = driver.execute_script("return window.auraAudioTap.blocks.length")
            driver.switch_to.new_window("tab")
            time.sleep(0.5)
            ActionChains(driver).key_up(Keys.ARROW_RIGHT).perform()  # released elsewhere
            time.sleep(2.0)
            driver.switch_to.window(game)
            wait_for(driver, "!document.hidden", 10)
            # The sound was held while away (a batch is about 46 ms: 2.5 s would be 50 or more)
            # and goes on now.
            away = driver.execute_script("return window.auraAudioTap.blocks.length") - blocks
            self.assertLess(away, 25, "the sound ran while the page was hidden")
            # Back: running again, unless the game has been silent long enough to hold it.
            wait_for(driver, "window.auraAudioTap.context.state === 'running' || "
                             "window.auraAudioTap.silent", 5)
            time.sleep(0.5)
            first = page.last()
            self.assertGreater(first["scroll"][0], 0, "Right did not scroll")
            time.sleep(1.5)
            paused = page.last()
            self.assertEqual(paused["seconds"], first["seconds"], "play went on while away")
            # P goes on with play: the map no longer scrolls, the clock did not catch up.
            page.press("p")
            time.sleep(1.5)
            after = page.last()
            self.assertEqual(after["scroll"], first["scroll"], "the released key is still held")
            self.assertLessEqual(after["seconds"] - first["seconds"], 2, "the clock caught up")
            self.assertGreater(after["seconds"], first["seconds"] - 1)


def stage_box(driver, ratio):
    """The canvas in a screenshot of the viewport: the box of pixels that are not the stage's
    (painted magenta), in device pixels, with the stage's box and the screenshot's size."""
    driver.execute_script("document.getElementById('stage').style.background = '#ff00ff'")
    time.sleep(0.3)
    width, height, pixels = rgb(driver.get_screenshot_as_png())
    stage = driver.execute_script(
        "var r = document.getElementById('stage').getBoundingClientRect();"
        "return [r.left, r.top, r.right, r.bottom]")
    # Inside the stage's top and bottom by a pixel: an edge at a fractional device pixel (the
    # bar's height need not be whole) is blended with what lies beyond it.
    left, right = round(stage[0] * ratio), round(stage[2] * ratio)
    top, bottom = math.ceil(stage[1] * ratio) + 1, math.floor(stage[3] * ratio) - 1
    right, bottom = min(right, width), min(bottom, height)
    magenta = b"\xff\x00\xff"
    rows = []
    columns = [right, left - 1]
    for y in range(top, bottom):
        row = pixels[(y * width + left) * 3:(y * width + right) * 3]
        if row == magenta * (right - left):
            continue
        rows.append(y)
        first = next(x for x in range(right - left) if row[x * 3:x * 3 + 3] != magenta)
        last = next(x for x in range(right - left - 1, -1, -1) if row[x * 3:x * 3 + 3] != magenta)
        columns = [min(columns[0], left + first), max(columns[1], left + last)]
    box = (columns[0], rows[0], columns[1] + 1, rows[-1] + 1) if rows else None
    return box, (left, top, right, bottom), (width, height)


class Fit(unittest.TestCase):
    # The whole picture in the viewport on eight screens: the canvas's corners are found inside
    # the stage, at the canvas's own size and shape; whole device-pixel scales where one fits and
    # leaves little unused, else fitted to at least 90 % of the stage's height.
    def test_picture_fits_five_screens(self):
        cases = [  # CSS width, height, device pixel ratio, the picture's width in device pixels
            (1920, 1080, 1, 1280), (1366, 768, 1, "fit"), (1600, 900, 1, "fit"),
            (1920, 937, 1, "fit"), (1280, 720, 1.5, 1280), (1280, 800, 1.25, "fit"),
            (800, 600, 1, 640), (390, 844, 3, None)]
        with serve(WEB) as base:
            for width, height, ratio, expected in cases:
                with self.subTest(size=f"{width}x{height}@{ratio}"), chromium() as driver:
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": height, "deviceScaleFactor": ratio,
                        "mobile": False})
                    driver.get(base + "index.html?trace=1")
                    PageSession(driver, base).wait_scene("titleFrame", 40)
                    box, stage, shot = stage_box(driver, ratio)
                    self.assertIsNotNone(box, "no canvas found")
                    canvas = driver.execute_script(
                        "var r = document.getElementById('canvas').getBoundingClientRect();"
                        "return [r.width, r.height]")
                    box_width, box_height = box[2] - box[0], box[3] - box[1]
                    self.assertTrue(stage[0] <= box[0] and box[2] <= stage[2] and
                                    stage[1] <= box[1] and box[3] <= stage[3] and
                                    box[2] <= shot[0] and box[3] <= shot[1], (box, stage, shot))
                    # At a fractional ratio the browser blends the edge pixels: one more each side.
                    self.assertLessEqual(abs(box_width - canvas[0] * ratio), 3, (box, canvas))
                    self.assertLessEqual(abs(box_height - canvas[1] * ratio), 3, (box, canvas))
                    # A fitted canvas fills the stage's height, whose edge rows the box leaves out.
                    if expected == "fit":
                        self.assertLessEqual(abs(canvas[0] * 3 - canvas[1] * 4), 4, canvas)
                    else:
                        self.assertLessEqual(abs(box_width * 3 - box_height * 4), 8)
                    if expected == "fit":  # at least 90 % of the stage's height
                        self.assertGreaterEqual(box_height, 0.9 * (stage[3] - stage[1]), box)
                    elif expected:
                        self.assertLessEqual(abs(box_width - expected), 2, box)
                    else:  # the largest that fits: as wide as the stage, or as tall
                        self.assertTrue(box_width >= stage[2] - stage[0] - 2 or
                                        box_height >= stage[3] - stage[1] - 2, (box, stage))


def bad_packs(work):
    """Three packs native refuses, each with the reason `--check --pack` gives: not a zip, cut
    short, and damaged deflated data; name -> reason."""
    with open(os.path.join(NATIVE, "content", "packs", "trials.zip"), "rb") as file:
        good = file.read()
    import zipfile
    with zipfile.ZipFile(os.path.join(NATIVE, "content", "packs", "trials.zip")) as archive:
        entry = next(i for i in archive.infolist() if i.compress_type == 8 and i.compress_size > 40)
    local = entry.header_offset
    start = local + 30 + int.from_bytes(good[local + 26:local + 28], "little") + \
        int.from_bytes(good[local + 28:local + 30], "little")
    damaged = bytearray(good)
    damaged[start:start + 8] = b"\xff" * 8  # no valid block type survives this
    packs = {"plain.zip": b"this is not a zip file at all", "cut.zip": good[:len(good) * 2 // 3],
             "damaged.zip": bytes(damaged)}
    reasons = {}
    for name, data in packs.items():
        path = os.path.join(work, name)
        with open(path, "wb") as file:
            file.write(data)
        native = subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--content",
                                 os.path.join(NATIVE, "content"), "--check", "--pack", path],
                                capture_output=True, text=True, timeout=60)
        assert native.returncode != 0, name
        line = native.stderr.strip().splitlines()[-1]
        reasons[name] = line.split(path + ": ", 1)[-1]
    return reasons


class FirstVisit(unittest.TestCase):
    """What a player meets first: the page pauses only when away, the keyboard reaches the bar
    and Play again, the fitted picture takes a drag, a bad pack says why."""

    def test_pause_only_when_away_and_the_keyboard_reaches_the_bar(self):
        with serve(WEB) as base, chromium(1500, 1250) as driver:
            page = PageSession(driver, base)
            page.into_play()
            before = page.last()["flip"]
            # A click on the margin beside the picture leaves play running: a point left of the
            # canvas, at the canvas's middle height, where no control of the page lies.
            rect = driver.execute_script(
                "var r = document.getElementById('canvas').getBoundingClientRect();"
                "return [r.left, r.top + r.height / 2]")
            self.assertGreater(rect[0], 10, "no margin beside the picture")
            margin = {"x": rect[0] / 2, "y": rect[1]}
            hit = driver.execute_script(
                "var e = document.elementFromPoint(arguments[0], arguments[1]);"
                "return e ? e.tagName : ''", margin["x"], margin["y"])
            self.assertNotIn(hit, ("BUTTON", "INPUT", "SELECT", "CANVAS", "SUMMARY"))
            for kind in ("mousePressed", "mouseReleased"):
                driver.execute_cdp_cmd("Input.dispatchMouseEvent", dict(
                    margin, type=kind, button="left", clickCount=1))
            wait_for(driver, f"JSON.parse(window.auraTrace[window.auraTrace.length - 1]).flip > "
                             f"{before + 60}", 10)
            self.assertEqual(page.last()["scene"], "playFrame")
            # Tab from the canvas reaches the bar's controls; the game takes no key there.
            driver.execute_script("document.getElementById('canvas').focus()")
            ActionChains(driver).send_keys(Keys.TAB).perform()
            focused = driver.execute_script("return document.activeElement.closest('#bar') !== null")
            self.assertTrue(focused, "Tab did not leave the canvas for the bar")
            # Away (the window's blur), then a click on the paused picture goes on.
            driver.execute_script("window.dispatchEvent(new Event('blur'))")
            time.sleep(0.3)
            paused = page.last()
            time.sleep(1.2)
            self.assertEqual(page.last()["seconds"], paused["seconds"], "play went on while away")
            canvas = driver.find_element(By.ID, "canvas")
            ActionChains(driver).move_to_element_with_offset(canvas, 0, 0).click().perform()
            wait_for(driver, f"JSON.parse(window.auraTrace[window.auraTrace.length - 1]).seconds"
                             f" > {paused['seconds'] + 1}", 10)
            # Escape ends the game; Play again has the focus and Enter chooses it.
            page.press(Keys.ESCAPE)
            wait_for(driver, "window.auraFinished", 20)
            wait_for(driver, "document.activeElement.textContent === 'Play again'", 5)
            ActionChains(driver).send_keys(Keys.ENTER).perform()
            wait_for(driver, "window.auraRuns === 1 && !window.auraFinished", 10)

    def test_a_drag_in_the_fitted_picture_sends_a_unit(self):
        with serve(WEB) as base, chromium() as driver:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 1366, "height": 768, "deviceScaleFactor": 1, "mobile": False})
            page = PageSession(driver, base)
            page.into_play()
            rect = driver.execute_script(
                "var r = document.getElementById('canvas').getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height]")
            self.assertGreater(rect[3], 640, "the picture is not fitted at 1366 x 768")

            def at(x, y):
                return (int(rect[0] + (x + 0.5) * rect[2] / 640),
                        int(rect[1] + (y + 0.5) * rect[3] / 480))
            actions = ActionBuilder(driver)
            actions.pointer_action.move_to_location(*at(195, 225)).pause(0.2).pointer_down()
            actions.pointer_action.pause(0.2).move_to_location(*at(140, 240)).pause(0.2)
            actions.pointer_action.pointer_up()
            actions.perform()
            wait_for(driver, "window.auraTrace.map(l => JSON.parse(l)).some(f => f.units && "
                             "f.units[1][4] === 2) && JSON.parse(window.auraTrace["
                             "window.auraTrace.length - 1]).units[1][0] !== 195", 10)

    def test_a_bad_pack_says_what_native_says(self):
        with tempfile.TemporaryDirectory() as work:
            copy = os.path.join(work, "web")
            shutil.copytree(WEB, copy, ignore=shutil.ignore_patterns("*.o", "CMakeFiles"))
            reasons = bad_packs(copy)
            with serve(copy) as base, chromium() as driver:
                for name, reason in reasons.items():
                    with self.subTest(pack=name):
                        driver.get(base + "index.html?pack=" + name)
                        shown = wait_for(driver, "window.auraMessage", 60)
                        self.assertIn(reason, shown)
                        self.assertIn(name, shown)
                        self.assertNotIn("/pack", shown)
                        button = driver.find_element(By.CSS_SELECTOR, "#message button")
                        self.assertEqual(button.text, "Go on without it")
                # Dropped onto the running game: the reason in the bar, play goes on.
                driver.get(base + "index.html?trace=1")
                PageSession(driver, base).wait_scene("titleFrame", 40)
                for name, reason in reasons.items():
                    with self.subTest(dropped=name):
                        driver.execute_script(
                            "window.auraPackRefusal = null;"
                            "fetch(arguments[0]).then(r => r.arrayBuffer())"
                            ".then(b => window.auraPacks.openPack(new Uint8Array(b), arguments[0]))",
                            name)
                        shown = wait_for(driver, "window.auraPackRefusal", 20)
                        self.assertIn(reason, shown)
                        self.assertIn(name, shown)
                        self.assertNotIn("/dropped", shown)


class Downloads(unittest.TestCase):
    """The page served from a copy of the build with a file missing or cut short."""

    def damaged_copy(self, work, name, keep):
        copy = os.path.join(work, "web")
        shutil.copytree(WEB, copy, ignore=shutil.ignore_patterns("*.o", "CMakeFiles"))
        path = os.path.join(copy, name)
        if keep is None:
            os.rename(path, path + ".away")
        else:
            with open(path, "r+b") as file:
                file.truncate(keep)
        return copy

    def test_failed_downloads_say_which_file_and_retry(self):
        cases = [("aura-tactics.wasm", None, "aura-tactics.wasm could not be downloaded (404"),
                 ("aura-tactics.data", 100000, "aura-tactics.data: the download was cut short")]
        for name, keep, words in cases:
            with self.subTest(file=name), tempfile.TemporaryDirectory() as work:
                copy = self.damaged_copy(work, name, keep)
                with serve(copy) as base, chromium() as driver:
                    driver.get(base + "index.html?trace=1")
                    shown = wait_for(driver, "window.auraLoadFailures && window.auraMessage", 30)
                    self.assertIn(words, shown)
                    self.assertTrue(driver.find_element(By.ID, "message").is_displayed())
                    # The file mended on the server, the retry plays.
                    path = os.path.join(copy, name)
                    if keep is None:
                        os.rename(path + ".away", path)
                    else:
                        shutil.copy(os.path.join(WEB, name), path)
                    driver.find_element(By.CSS_SELECTOR, "#message button").click()
                    PageSession(driver, base).wait_scene("titleFrame", 40)


class Runs(unittest.TestCase):
    """Ending, starting again, reloading and going offline in one profile."""

    def test_play_again_settings_and_offline(self):
        with serve(WEB) as base, chromium(1500, 1250) as driver:
            page = PageSession(driver, base)
            # Escape ends the game; Play again plays anew without a reload.
            page.into_play()
            page.press(Keys.ESCAPE)
            wait_for(driver, "window.auraFinished", 20)
            self.assertIn("Play again", driver.find_element(By.ID, "message").text)
            driver.find_element(By.CSS_SELECTOR, "#message button").click()
            wait_for(driver, "window.auraRuns === 1 && !window.auraFinished", 10)
            page.wait_scene("titleFrame", 40)
            # Minus twice: the volume survives a reload (and Plus then starts from it).
            for _ in range(2):
                page.press(Keys.SUBTRACT)
                time.sleep(0.2)
            page.open()
            page.wait_scene("titleFrame", 40)
            self.assertIn("volume = 80", page.stored_settings() or "")
            # The run that Escape ended is kept in the browser's storage for "Download a run".
            self.assertIn("last.rec", driver.execute_script(
                "return window.auraRunList.map(r => r.name)"))
            page.press("=")
            page.open()
            page.wait_scene("titleFrame", 40)
            self.assertIn("volume = 90", page.stored_settings() or "")
            # The service worker has kept the build: with the network gone the page plays.
            wait_for(driver, "navigator.serviceWorker.controller !== null", 20)
            driver.set_network_conditions(offline=True, latency=0, download_throughput=0,
                                          upload_throughput=0)
            page.open()
            page.wait_scene("titleFrame", 40)
            self.assertFalse(driver.execute_script("return navigator.onLine"))


class BestRuns(unittest.TestCase):
    """The runs kept in the browser's storage: a stage cleared by the player in the page keeps
    its best run over a reload, and "Download a run" gives the recording, which verifies
    natively and replays in the page as natively."""

    def clear_first_stage(self, driver, page):
        """Plays the first stage as solutions/stage1.txt does, by the mouse in real time."""
        canvas = driver.find_element(By.ID, "canvas").rect
        builder = ActionBuilder(driver)
        mouse = builder.pointer_action

        def to(x, y):  # game pixel (x, y) of the canvas, whatever its shown size
            mouse.move_to_location(int(canvas["x"] + (x + 0.5) * canvas["width"] / 640),
                                   int(canvas["y"] + (y + 0.5) * canvas["height"] / 480))
            mouse.pause(0.1)

        for (x0, y0), (x1, y1) in [((195, 225), (345, 240)), ((195, 315), (360, 340))]:
            to(x0, y0)
            mouse.pointer_down(MouseButton.LEFT).pause(0.1)
            to(x1, y1)
            mouse.pointer_up(MouseButton.LEFT).pause(0.2)
        mouse.pause(1.5)  # both stand still
        for x, y in [(332, 237), (348, 337)]:
            to(x, y)
            mouse.pointer_down(MouseButton.RIGHT).pause(0.1)
            mouse.pointer_up(MouseButton.RIGHT).pause(0.3)
        builder.perform()
        page.wait_scene("stageClearFrame", 30)

    def test_cleared_stage_is_kept_over_a_reload_and_downloads(self):
        with tempfile.TemporaryDirectory() as work, serve(WEB) as base, \
                chromium(1500, 1250) as driver:
            driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": work})
            page = PageSession(driver, base)
            page.into_play()
            self.assertEqual(driver.execute_script("return window.auraRunsStorage"), "kept")
            self.clear_first_stage(driver, page)
            # The page hidden behind another tab keeps the stage's run so far; a reload during
            # the run lists it (named as natively).
            game = driver.current_window_handle
            driver.switch_to.new_window("tab")
            driver.close()
            driver.switch_to.window(game)
            wait_for(driver, "window.auraRunSaves >= 1", 20)
            page.open()
            page.wait_scene("titleFrame", 40)
            driver.find_element(By.ID, "runs").click()  # the list is made as it opens
            names = driver.execute_script("return window.auraRunList.map(r => r.name)")
            best = [name for name in names if re.fullmatch(r"[0-9a-f]{16}-stage-0\.rec", name)]
            self.assertEqual(len(best), 1, names)
            Select(driver.find_element(By.ID, "runs")).select_by_value("file:" + str(names.index(best[0])))
            path = os.path.join(work, best[0])
            deadline = time.monotonic() + 10
            while not os.path.exists(path) and time.monotonic() < deadline:
                time.sleep(0.1)
            with open(path) as file:
                recording = file.read()
            result = re.search(r"^result flips (\d+) .* 0:\d+:\d+", recording, re.M)
            self.assertTrue(result and re.search(r"^content [0-9a-f]{64} ", recording, re.M),
                            recording[-300:])
            # The native game verifies it; the page replays it flip for flip as natively.
            run = subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--content",
                                  os.path.join(NATIVE, "content"), "--verify", path],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertEqual(json.loads(run.stdout)["verdict"], "match")
            frames = int(result.group(1))
            trace = os.path.join(work, "trace.jsonl")
            subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--headless", "--content",
                            os.path.join(NATIVE, "content"), "--replay", path, "--frames",
                            str(frames), "--trace", trace], check=True, capture_output=True,
                           timeout=120)
            with open(trace) as file:
                expected = file.read().splitlines()
            served = os.path.join(WEB, "packs")
            os.makedirs(served, exist_ok=True)
            shutil.copy(path, os.path.join(served, "best-run.rec"))
            page.open(f"?replay=packs/best-run.rec&frames={frames}")
            wait_for(driver, "window.auraFinished", 120)
            self.assertEqual(page.trace(), expected)
            # A browser without IndexedDB, or one that refuses it: the game plays, nothing kept.
            for storage, source in [
                    ("absent", "Object.defineProperty(window, 'indexedDB', {get() {"
                               " throw new DOMException('denied', 'SecurityError'); }});"),
                    ("refused", "IDBFactory.prototype.open = function () {"
                                " throw new DOMException('denied', 'InvalidStateError'); };")]:
                with self.subTest(storage=storage):
                    added = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                   {"source": source})
                    page.open()
                    page.wait_scene("titleFrame", 40)
                    self.assertEqual(driver.execute_script(
                        "return [window.auraRunsStorage, window.auraMessage || null,"
                        " window.auraWarnings || null, window.auraRunList.length]"),
                        ["off", None, None, 0])
                    driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                           {"identifier": added["identifier"]})


def main():
    global NATIVE, WEB
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    NATIVE, WEB = (os.path.abspath(path) for path in sys.argv[1:3])
    run_tests(sys.argv[3:])


if __name__ == "__main__":
    main()
