#!/usr/bin/python3
"""Stages and runs shared as links and as a static site, in a real headless Chromium: the link of
every shipped stage and of the trials pack plays in the page as natively, a run's link replays as
its recording does, a cut or altered link is refused with its message and plays nothing; the
page's "Copy a link to this stage" and its run list's "Copy a link to this run" put links on the
clipboard (or into a field, selected, where the clipboard refuses) that open and play; the
stage site (built by tests/scripts/site.sh) loads from file:// and from a static server with its
thumbnails shown and its boards as built, and its "Watch" link replays a run in the page.

usage: tests/web/sharing_test.py NATIVE_BUILD_DIR WEB_BUILD_DIR"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import chromium, run_tests, serve, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NATIVE = WEB = ""
# From the team logo through the title into the first stage's play.
INTO_PLAY = ("210 key Space down\n212 key Space up\n214 key Space down\n216 key Space up\n"
             "218 key Space down\n220 key Space up\n")


def game(*args):
    """The native game on the native content; returns its standard output."""
    run = subprocess.run([os.path.join(NATIVE, "aura-tactics"), "--content",
                          os.path.join(NATIVE, "content"), *args],
                         capture_output=True, text=True, timeout=300)
    assert run.returncode == 0, run.stderr
    return run.stdout


def run_lines(lines):
    """A trace's lines without a replay's own member (where the replay stands): what the run
    holds, the same whether it was played or replayed."""
    return [re.sub(r',"replay":\{[^}]*\}', "", line) for line in lines]


def native_trace(*args):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "trace.jsonl")
        game("--headless", "--trace", path, *args)
        with open(path) as file:
            return run_lines(file.read().splitlines())


def packs():
    return os.path.join(NATIVE, "content", "packs")


class Links(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(WEB)
        cls.base = cls.server.__enter__()
        cls.browser = chromium()
        cls.driver = cls.browser.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def page_trace(self, query, link):
        """The trace of the page opened with the query and the link's fragment."""
        self.driver.get("about:blank")
        self.driver.get(self.base + "index.html" + query + link[link.index("#"):])
        wait_for(self.driver, "window.auraFinished || window.auraLinkRefused", timeout=120)
        self.assertFalse(self.driver.execute_script("return window.auraLinkRefused"))
        return run_lines(self.driver.execute_script("return window.auraTrace || []"))

    # Each shipped stage alone and the trials pack: the page plays the link's stages as the native
    # game plays the same link, flip for flip, into play.
    def test_stage_links_play_as_natively(self):
        script = urllib.parse.quote("data:text/plain," + urllib.parse.quote(INTO_PLAY), safe="")
        shipped = os.path.join(packs(), "shipped.zip")
        links = [(f"stage {n}", game("--pack", shipped, "--stage-link", str(n)).strip())
                 for n in range(8)]
        links.append(("trials", game("--link", os.path.join(packs(), "trials.zip")).strip()))
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "into-play.txt")
            with open(path, "w") as file:
                file.write(INTO_PLAY)
            for name, link in links:
                with self.subTest(link=name):
                    expected = native_trace("--seed", "1", "--input", path, "--frames", "900",
                                            "--open", link)
                    self.assertIn('"scene":"playFrame"', expected[-1])
                    page = self.page_trace(f"?seed=1&frames=900&input={script}", link)
                    self.assertEqual(len(page), len(expected))
                    for flip, (mine, theirs) in enumerate(zip(page, expected), 1):
                        self.assertEqual(mine, theirs, f"flip {flip} differs")

    # A run alone on the shipped stages and a run with its pack replay in the page as natively.
    def test_run_links_replay_as_natively(self):
        trials = os.path.join(packs(), "trials.zip")
        cases = [("the first stage", os.path.join(SOURCE, "content", "solutions", "stage1.txt"),
                  []),
                 ("the pond", os.path.join(SOURCE, "content", "packs", "trials", "solutions",
                                           "stage1.txt"), ["--pack", trials])]
        with tempfile.TemporaryDirectory() as work:
            for name, script, pack in cases:
                with self.subTest(run=name):
                    recording = os.path.join(work, "run.rec")
                    game("--headless", *pack, "--input", script, "--frames", "1500", "--record",
                         recording)
                    link = game("--link", recording, *pack).strip()
                    self.assertEqual("pack=" in link, bool(pack))
                    expected = native_trace("--frames", "1500", "--open", link)
                    self.assertIn('"scene":"stageClearFrame"', "".join(expected))
                    page = self.page_trace("?frames=1500", link)
                    self.assertEqual(page, expected)

    def copied(self, count):
        """The link of the count-th copy, once the page has made it."""
        copies = wait_for(self.driver, f"(window.auraLinkCopies || []).length >= {count} &&"
                                       " window.auraLinkCopies", 20)
        return copies[count - 1]

    # In play of the trials pack (opened by its link), the stage's button and the run list copy
    # links to the clipboard: the stage's link holds that stage alone, as --stage-link's does, and
    # plays in the page as natively; the run so far with its pack replays as natively.
    def test_copied_links_open_and_play(self):
        driver = self.driver
        trials = os.path.join(packs(), "trials.zip")
        pack_link = game("--link", trials).strip()
        driver.get("about:blank")
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.base.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        driver.get(self.base + "index.html?trace=1" + pack_link[pack_link.index("#"):])
        wait_for(driver, "(window.auraTrace || []).some(l => l.indexOf('titleFrame') >= 0)", 60)
        canvas = driver.find_element(By.ID, "canvas")
        for _ in range(3):
            ActionChains(driver).move_to_element(canvas).key_down(Keys.SPACE).pause(0.12) \
                .key_up(Keys.SPACE).pause(0.3).perform()
        wait_for(driver, "(window.auraTrace || []).some(l => l.indexOf('playFrame') >= 0)", 30)
        driver.find_element(By.ID, "copy-stage").click()
        copy = self.copied(1)
        self.assertEqual(copy["how"], "clipboard")
        link = copy["link"]
        self.assertTrue(link.startswith(self.base + "index.html#pack="), link[:80])
        pasted = driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('' + e))")
        self.assertEqual(pasted, link)
        # The same stage as the native game's link of it: dumped and played alike, here and in
        # the page.
        native = game("--pack", trials, "--stage-link", "0").strip()
        self.assertEqual(game("--open", link, "--dump-stage", "0"),
                         game("--open", native, "--dump-stage", "0"))
        script = urllib.parse.quote("data:text/plain," + urllib.parse.quote(INTO_PLAY), safe="")
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "into-play.txt")
            with open(path, "w") as file:
                file.write(INTO_PLAY)
            expected = native_trace("--seed", "1", "--input", path, "--frames", "900",
                                    "--open", native)
        self.assertIn('"scene":"playFrame"', expected[-1])

        # The run so far, from the run list: with its pack, it replays as natively (as far as the
        # page has traced it: the button's click took the focus, which pauses play).
        flips = driver.execute_script("return window.auraTrace.length") - 2
        self.assertGreater(flips, 300)
        runs = driver.find_element(By.ID, "runs")
        runs.click()  # the list is made as it opens
        names = driver.execute_script("return window.auraRunList.map(r => r.name)")
        Select(runs).select_by_value("link:" + str(names.index("current.rec")))
        run_copy = self.copied(2)
        self.assertEqual(run_copy["how"], "clipboard")
        self.assertIn("#pack=", run_copy["link"])
        self.assertIn("&run=", run_copy["link"])
        replayed = native_trace("--frames", str(flips), "--open", run_copy["link"])
        self.assertEqual(len(replayed), flips)
        self.assertIn('"scene":"playFrame"', replayed[-1])

        # Where the clipboard refuses, the link waits in a field, selected.
        driver.execute_script("navigator.clipboard.writeText ="
                              " () => Promise.reject(new DOMException('denied', 'NotAllowedError'))")
        driver.find_element(By.ID, "copy-stage").click()
        refused = self.copied(3)
        self.assertEqual(refused["how"], "field")
        self.assertEqual(refused["link"], link)
        self.assertEqual(driver.execute_script(
            "var f = document.getElementById('link-field');"
            "return [!f.hidden, document.activeElement === f, f.value,"
            " f.selectionStart, f.selectionEnd]"), [True, True, link, 0, len(link)])

        self.assertEqual(self.page_trace(f"?seed=1&frames=900&input={script}", link), expected)
        self.assertEqual(self.page_trace(f"?frames={flips}", run_copy["link"]), replayed)

    # Cut short or with one character changed: the message says so and the game never starts.
    def test_bad_links_are_refused(self):
        link = game("--link", os.path.join(packs(), "trials.zip")).strip()
        at = len(link) - 50
        changed = link[:at] + ("B" if link[at] == "A" else "A") + link[at + 1:]
        for name, bad, words in [("cut", link[:-40], "cut short"),
                                 ("changed", changed, "altered"),
                                 ("unknown part", link + "&level=3", "neither a stage pack")]:
            with self.subTest(link=name):
                self.driver.get("about:blank")
                self.driver.get(self.base + "index.html?trace=1" + bad[bad.index("#"):])
                shown = wait_for(self.driver, "window.auraLinkHeld && window.auraMessage", 60)
                self.assertIn(words, shown)
                self.assertIn("nothing is played", shown)
                self.assertTrue(self.driver.execute_script(
                    "return !document.getElementById('message').hidden"))
                self.assertEqual(self.driver.execute_script(
                    "return document.querySelectorAll('script[src^=\"blob:\"]').length"), 0)


class Site(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="aura-site-page-")
        subprocess.run([os.path.join(SOURCE, "tests", "scripts", "site.sh"),
                        os.path.join(NATIVE, "aura-tactics"), os.path.join(NATIVE, "content"),
                        SOURCE, WEB, cls.work], check=True, capture_output=True, timeout=600)
        cls.site = os.path.join(cls.work, "site")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def check_pages(self, driver, base):
        """The index leads to the catalogue; it and each pack page show every thumbnail whole;
        the boards have the rows the built pages have."""
        driver.get(base + "index.html")
        wait_for(driver, "document.querySelector('article.pack') !== null", 20)
        self.assertEqual(
            driver.execute_script("return document.querySelectorAll('article.pack').length"), 2)
        pages = driver.execute_script(
            "return [...document.querySelectorAll('article.pack h2 a')].map(a => a.href)")
        for page in [driver.current_url] + pages:
            driver.get(page)
            wait_for(driver, "document.readyState === 'complete'", 20)
            images = driver.execute_script(
                "return [...document.images].map(i => [i.complete, i.naturalWidth, i.src])")
            self.assertGreater(len(images), 0, page)
            for complete, width, src in images:
                self.assertTrue(complete and width > 0, f"{src} is not shown")
        rows = 0
        for page in pages:
            driver.get(page)
            wait_for(driver, "document.readyState === 'complete'", 20)
            rows += driver.execute_script(
                "return document.querySelectorAll('.board td:first-child').length")
        built = 0
        for path in glob.glob(os.path.join(self.site, "pack-*.html")):
            with open(path) as file:
                built += file.read().count("<tr><td>")
        self.assertEqual(rows, built)
        self.assertGreater(rows, 17)

    def test_pages_load_from_files(self):
        with chromium() as driver:
            self.check_pages(driver, "file://" + self.site + "/")

    # From a static server: the pages, and a run's "Watch" link replays it in the page to its clear.
    def test_pages_load_from_a_server_and_a_run_replays(self):
        with serve(self.site) as base, chromium() as driver:
            self.check_pages(driver, base)
            driver.get(base + "index.html")
            wait_for(driver, "document.querySelector('article.pack') !== null", 20)
            trials = driver.execute_script(
                "return [...document.querySelectorAll('article.pack h2 a')]"
                ".find(a => a.textContent === 'Trials').href")
            driver.get(trials)
            watch = wait_for(driver, "(document.querySelector('#stage-1 .board a') || {}).href", 20)
            self.assertIn("replay=", watch)
            driver.get(watch + "&trace=1")
            wait_for(driver, "(window.auraTrace || []).some(l => l.indexOf('stageClearFrame') >= 0)", 120)


def main():
    global NATIVE, WEB
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    NATIVE, WEB = (os.path.abspath(path) for path in sys.argv[1:3])
    run_tests(sys.argv[3:])


if __name__ == "__main__":
    main()
