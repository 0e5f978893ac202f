#!/usr/bin/python3
"""The page on a phone: in headless Chromium with a 390 x 844 touch screen, the first stage is
cleared by fingers alone (DevTools' Input.dispatchTouchEvent: taps on the title, a drag for each
unit, a long press to charge each) and again by a scripted gamepad (the page's
navigator.getGamepads replaced); the touch bar shows once the page is touched; screenshots of the
phone in portrait and landscape go to docs/screenshots/ when asked.

usage: tests/web/devices_test.py WEB_BUILD_DIR [--screenshots]"""
import base64
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import chromium, run_tests, serve, wait_for  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB = ""
SCREENSHOTS = False

# A scripted pad: the page reads it through navigator.getGamepads, which the test replaces.
FAKE_PAD = """
window.auraFakePad = {id: 'scripted pad', index: 0, connected: true, mapping: 'standard',
  axes: [0, 0, 0, 0], timestamp: 0,
  buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
navigator.getGamepads = () => [window.auraFakePad];
"""


class Phone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(WEB)
        cls.base = cls.server.__enter__()
        cls.browser = chromium(390, 844)
        cls.driver = cls.browser.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def phone(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})

    def open(self, query, before=""):
        if before:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": before})
        self.driver.get(self.base + "index.html" + query)

    def trace(self):
        return self.driver.execute_script("return window.auraTrace || []")

    def wait_scene(self, scene, timeout=30):
        wait_for(self.driver, f"(window.auraTrace || []).some(l => l.indexOf('\"{scene}\"') >= 0)",
                 timeout=timeout)

    def flip(self):
        return len(self.trace())

    def point(self, x, y):
        """The page point (CSS pixels) of game pixel (x, y), wherever the canvas shows."""
        rect = self.driver.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        return (rect[0] + (x + 0.5) * rect[2] / 640, rect[1] + (y + 0.5) * rect[3] / 480)

    def touch(self, kind, points):
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": 1} for x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", [self.point(x, y)])
        time.sleep(0.1)
        self.touch("touchEnd", [])
        time.sleep(0.4)

    def drag(self, start, end, steps=8):
        self.touch("touchStart", [self.point(*start)])
        time.sleep(0.1)
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step / steps
            y = start[1] + (end[1] - start[1]) * step / steps
            self.touch("touchMove", [self.point(x, y)])
            time.sleep(0.03)
        time.sleep(0.1)
        self.touch("touchEnd", [])
        time.sleep(0.2)

    def long_press(self, x, y):
        self.touch("touchStart", [self.point(x, y)])
        time.sleep(0.3)
        ring = self.driver.execute_script(
            "return !document.getElementById('longpress').hidden")
        time.sleep(0.5)
        self.touch("touchEnd", [])
        time.sleep(0.2)
        return ring

    def play_frames(self):
        return [json.loads(line) for line in self.trace() if '"playFrame"' in line]

    def assert_cleared(self):
        self.wait_scene("stageClearFrame", 30)
        scenes = [json.loads(line)["scene"] for line in self.trace()]
        self.assertNotIn("stageFailedFrame", scenes)

    def test_fingers_clear_the_first_stage(self):
        self.phone(390, 844)
        self.open("?trace=1&seed=1")
        self.wait_scene("titleFrame", 40)
        rect = self.driver.execute_script(
            "return document.getElementById('canvas').getBoundingClientRect().width")
        self.assertLessEqual(rect, 390, "the canvas is wider than the phone")
        self.assertGreaterEqual(rect, 380, "the canvas does not use the phone's width")
        # Taps are Space on the title: the opening, the prompt, Start. The first touch starts
        # the sound (the title's plays on).
        self.tap(320, 240)
        wait_for(self.driver, "window.auraAudioTap.context.state === 'running'", 5)
        for _ in range(2):
            self.tap(320, 240)
        self.assertTrue(self.driver.execute_script(
            "return !document.getElementById('touchbar').hidden"), "no touch bar after a touch")
        self.wait_scene("playFrame", 20)
        time.sleep(0.3)
        # Striker above the goal, scout under it; a long press on each once they stand still.
        self.drag((195, 225), (345, 240))
        self.drag((195, 315), (360, 340))
        if SCREENSHOTS:
            self.screenshot("phone-portrait.png")
        time.sleep(1.5)
        self.assertTrue(self.long_press(332, 237), "no ring while the press filled")
        self.long_press(348, 337)
        play = self.play_frames()
        self.assertTrue(any(f["units"][1][0] > 300 for f in play), "the striker was not dragged")
        self.assertTrue(any(f["units"][1][2] == 10 for f in play), "the striker was not charged")
        self.assert_cleared()

    def set_pad(self, script):
        self.driver.execute_script(script)

    def press_pad(self, button):
        self.set_pad(f"auraFakePad.buttons[{button}].pressed = true;")
        time.sleep(0.12)
        self.set_pad(f"auraFakePad.buttons[{button}].pressed = false;")
        time.sleep(0.25)

    def cursor(self):
        return self.driver.execute_script(
            "return [Module._auraPageCursorX(), Module._auraPageCursorY()]")

    def steer(self, x, y, timeout=10):
        """Moves the game's cursor to (x, y) with the left stick, watching where it is."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            cx, cy = self.cursor()
            dx, dy = x - cx, y - cy
            if abs(dx) <= 1 and abs(dy) <= 1:
                break
            # Slower as it nears: the stick's dead zone is a quarter of its travel.
            far = max(abs(dx), abs(dy))
            push = 0.45 + min(0.55, far / 120)
            self.set_pad(f"auraFakePad.axes[0] = {push * dx / far}; "
                         f"auraFakePad.axes[1] = {push * dy / far};")
            time.sleep(0.016)
        self.set_pad("auraFakePad.axes[0] = 0; auraFakePad.axes[1] = 0;")
        time.sleep(0.1)
        cx, cy = self.cursor()
        self.assertLessEqual(max(abs(cx - x), abs(cy - y)), 3, "the stick missed its mark")

    def test_a_scripted_gamepad_clears_the_first_stage(self):
        self.phone(844, 390)
        self.open("?trace=1&seed=1", FAKE_PAD)
        self.wait_scene("titleFrame", 40)
        for _ in range(3):
            self.press_pad(0)  # A is Space on the title
        self.wait_scene("playFrame", 20)
        time.sleep(0.3)
        for start, end in (((195, 225), (345, 240)), ((195, 315), (360, 340))):
            self.steer(*start)
            self.set_pad("auraFakePad.buttons[0].pressed = true;")  # A held: a drag
            time.sleep(0.1)
            self.steer(*end)
            self.set_pad("auraFakePad.buttons[0].pressed = false;")
            time.sleep(0.2)
        if SCREENSHOTS:
            self.screenshot("phone-landscape.png")
        time.sleep(1.0)
        for x, y in ((332, 237), (348, 337)):
            self.steer(x, y)
            self.press_pad(1)  # B charges
        self.assert_cleared()

    def screenshot(self, name):
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        folder = os.path.join(SOURCE, "docs", "screenshots")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as file:
            file.write(base64.b64decode(shot["data"]))


def main():
    global WEB, SCREENSHOTS
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    WEB = os.path.abspath(sys.argv[1])
    SCREENSHOTS = "--screenshots" in sys.argv[2:]
    rest = [arg for arg in sys.argv[2:] if arg != "--screenshots"]
    run_tests(rest)


if __name__ == "__main__":
    main()
