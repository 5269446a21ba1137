"""The page in headless Chromium, against morv-cli's pictures of the same positions.

    PageTest.py SITE-FOLDER MORV-CLI

SITE-FOLDER is build/web/site; MORV-CLI a morv-cli built for this machine. Exits 77 (skipped)
when there is no Chromium."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from Browser import Browser, PageServer, find_chromium  # noqa: E402
from Pictures import differing_pixels, read_bmp, read_last_gif_frame, rgb_of_rgba  # noqa: E402

SITE = None
CLI = None
CHAIN = "ATgBTgBTgBKcE"  # four stairs, a 4-chain
SCALE = 2
CELL = 16
FIELD_WIDTH = 6

# Stands in for the browser's requestAnimationFrame: the test calls the frames itself, at the
# times it chooses, and nothing else does.
DRIVEN_FRAMES = """
(() => {
  let waiting = [];
  window.requestAnimationFrame = (callback) => { waiting.push(callback); return waiting.length; };
  window.driveFrames = (count, interval, start) => {
    let time = start;
    for (let i = 0; i < count; ++i) {
      time += interval;
      const callbacks = waiting;
      waiting = [];
      for (const callback of callbacks) callback(time);
    }
    return time;
  };
})();
"""


def in_coming_pairs(x, y):
    """Whether canvas pixel (x, y) lies where the coming pairs are drawn: the two in the next
    box and the six of the far queue, which depend on the seed, that is on the clock."""
    cx, cy = x // SCALE, y // SCALE
    next_box = (FIELD_WIDTH + 2) * CELL <= cx < (FIELD_WIDTH + 5) * CELL and 3 * CELL <= cy < 9 * CELL
    far_queue = (FIELD_WIDTH + 4) * CELL <= cx < (FIELD_WIDTH + 20) * CELL and 6 * CELL <= cy < 9 * CELL
    return next_box or far_queue


def outside_counters(x, y):
    """Whether canvas pixel (x, y) lies outside the line of the chain and score counters, which a
    code does not carry."""
    return not 3 * CELL <= y // SCALE < 4 * CELL


def cli(*arguments):
    return subprocess.run([CLI, *arguments], check=True, capture_output=True, text=True).stdout


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(SITE)
        cls.browser = Browser()
        cls.folder = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()
        cls.folder.cleanup()

    def setUp(self):
        self.pages = []

    def tearDown(self):
        for page in self.pages:
            page.close()

    def open(self, fragment="", server=None, before_load=None):
        page = self.browser.new_page()
        self.pages.append(page)
        page.open((server or self.server).address + "index.html" + fragment, before_load)
        return page

    def frames_later(self, page, count):
        target = page.evaluate("window.morv.framesRun()") + count
        page.wait_for("window.morv.framesRun() >= %d" % target)

    def tap(self, page, code, key, frames=2):
        """A key held for a few frames, as a player presses it."""
        page.key(code, key, True)
        self.frames_later(page, frames)
        page.key(code, key, False)
        self.frames_later(page, 1)

    def render(self, code):
        path = os.path.join(self.folder.name, code + ".bmp")
        cli("render", "[%s]" % code, "--scale", str(SCALE), "-o", path)
        return read_bmp(path)

    def assertSamePicture(self, page, expected, pairs_too=False):
        width, height, rgba = page.canvas_pixels()
        self.assertEqual((width, height), expected[:2])
        wrong = [p for p in differing_pixels(width, rgb_of_rgba(rgba), expected[2])
                 if (outside_counters(*p) if pairs_too else not in_coming_pairs(*p))]
        self.assertEqual(wrong[:10], [], "%d pixels differ outside the coming pairs" % len(wrong))

    def test_a_link_shows_the_position_as_morv_cli_renders_it(self):
        for fragment in ("#" + CHAIN, "#[%s]" % CHAIN, "#%%5B%s%%5D" % CHAIN):
            with self.subTest(fragment=fragment):
                page = self.open(fragment)
                self.frames_later(page, 2)
                self.assertEqual(page.evaluate("window.morv.state().code"), CHAIN)
                self.assertSamePicture(page, self.render(CHAIN))

    def test_auto_by_its_key_resolves_the_chain_as_the_desktop_does(self):
        page = self.open("#" + CHAIN)
        self.tap(page, "KeyA", "a")
        page.wait_for("window.morv.state().editing", seconds=30)
        total = cli("resolve", "[%s]" % CHAIN).splitlines()[-1]  # total chains=4 score=2280 final=[Ag]
        state = page.evaluate("window.morv.state()")
        self.assertEqual("total chains=%d score=%d final=[%s]" % (state["chain"], state["score"], state["code"]), total)
        # The panel's counters as the window shows them when the chain has settled.
        path = os.path.join(self.folder.name, "chain.gif")
        cli("animate", "[%s]" % CHAIN, "--scale", str(SCALE), "-o", path)
        self.assertSamePicture(page, read_last_gif_frame(path))

    def test_a_pair_moved_and_dropped_lands_where_the_keys_steer_it(self):
        page = self.open()
        self.tap(page, "KeyS", "s")
        page.wait_for("!window.morv.state().editing")
        self.frames_later(page, 20)  # the pair rises and is dealt
        self.tap(page, "ArrowLeft", "ArrowLeft")
        self.tap(page, "ArrowLeft", "ArrowLeft")
        page.key("ArrowDown", "ArrowDown", True)
        page.wait_for("window.morv.state().code !== 'Ag'", seconds=10)
        page.key("ArrowDown", "ArrowDown", False)
        # The next pair rises for a quarter of a second, deaf to the Start key.
        for _ in range(10):
            self.tap(page, "KeyS", "s")
            if page.evaluate("window.morv.state().editing"):
                break
        self.assertTrue(page.evaluate("window.morv.state().editing"))
        picture = cli("show", "[%s]" % page.evaluate("window.morv.state().code")).splitlines()
        # Two columns left of the spawn column 2: column 0, the pair upright on the floor.
        self.assertRegex(picture[-2], r"^[1-5]\.\.\.\.\.$")
        self.assertRegex(picture[-1], r"^[1-5]\.\.\.\.\.$")
        self.assertTrue(all(set(row) <= {".", "-"} for row in picture[:-2]), picture)

    def test_copy_puts_the_code_on_the_clipboard_and_the_link_key_a_link_that_opens_it(self):
        self.browser_permissions()
        page = self.open("#" + CHAIN)
        self.tap(page, "F1", "F1")
        self.assertEqual(page.evaluate("navigator.clipboard.readText()", awaited=True), "[%s]" % CHAIN)
        self.tap(page, "KeyD", "d")  # one step of the chain: a position of the page's own
        page.wait_for("window.morv.state().code !== '%s'" % CHAIN)
        code = page.evaluate("window.morv.state().code")
        self.tap(page, "KeyL", "l")
        link = page.evaluate("navigator.clipboard.readText()", awaited=True)
        self.assertRegex(link, "^%sindex.html#%s&next=([1-5]{2},){7}[1-5]{2}$" % (self.server.address, code))
        self.assertEqual(page.evaluate("document.getElementById('link').value"), link)
        second = self.browser.new_page()
        self.pages.append(second)
        second.open(link)
        self.frames_later(second, 2)
        self.assertEqual(second.evaluate("window.morv.state().code"), code)
        self.assertSamePicture(second, self.render(code))
        # The coming pairs came with the link: the two pages show the very same picture.
        width, height, rgba = page.canvas_pixels()
        self.assertSamePicture(second, (width, height, rgb_of_rgba(rgba)), pairs_too=True)

    def test_f2_and_a_paste_event_paste_codes_and_links(self):
        self.browser_permissions()
        page = self.open()
        page.evaluate("navigator.clipboard.writeText('see [AIAAJSYg] here')", awaited=True)
        self.tap(page, "F2", "F2")
        page.wait_for("window.morv.state().code === 'AIAAJSYg'")
        # Ctrl+V's paste event, with a link copied from another page.
        page.evaluate("""(() => {
            const data = new DataTransfer();
            data.setData('text/plain', 'http://elsewhere/index.html#%s&next=12,34');
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));
        })()""" % CHAIN)
        page.wait_for("window.morv.state().code === '%s'" % CHAIN)

    def test_the_mouse_paints_and_erases_the_field(self):
        page = self.open()
        box = page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                            " return [r.left, r.top]; })()")
        # Field cell (0, 11), the bottom-left one, is drawn at screen cell (1, 13).
        x, y = box[0] + (CELL + CELL // 2) * SCALE, box[1] + (13 * CELL + CELL // 2) * SCALE
        for button, expected in (("left", "1....."), ("right", "......")):
            with self.subTest(button=button):
                page.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
                page.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button, clickCount=1)
                self.frames_later(page, 2)
                page.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button=button, clickCount=1)
                self.frames_later(page, 2)
                picture = cli("show", "[%s]" % page.evaluate("window.morv.state().code")).splitlines()
                self.assertEqual(picture[-1], expected)  # the first colour of the palette, then nothing

    def test_a_changed_setting_survives_a_reload_and_the_file_keeps_its_other_lines(self):
        own = PageServer(SITE)  # an origin of its own: its storage is apart from the others'
        try:
            page = self.open(server=own)
            page.evaluate("document.getElementById('settings').open = true")
            page.wait_for("document.getElementById('settings-text').value.includes('Scale=')")
            page.evaluate("""(() => {
                const text = document.getElementById('settings-text');
                text.value = '; my own line\\n' + text.value.replace(/^Scale=.*$/m, 'Scale=1');
                document.getElementById('settings-apply').click();
            })()""")
            self.frames_later(page, 2)
            self.assertEqual(page.evaluate("document.getElementById('screen').width"), 320)
            page.call("Page.reload")
            page.wait_for("window.morvFirstFrame !== undefined && window.morv.framesRun() > 1")
            self.assertEqual(page.evaluate("document.getElementById('screen').width"), 320)
            kept = page.evaluate("localStorage.getItem('MORV:Setting.ini')")
            self.assertIn("; my own line", kept)
            self.assertIn("Scale=1", kept)
            self.assertIn("KeyConfig", kept.replace("KeyConFig", "KeyConfig"))
        finally:
            own.close()

    def test_a_sheet_of_ones_own_is_kept_in_the_browser(self):
        # The default sheet with every colour inverted: a picture unlike the default one.
        with open(os.path.join(SITE, "Image", "NuboDefault.bmp"), "rb") as source:
            data = bytearray(source.read())
        start = int.from_bytes(data[10:14], "little")
        data[start:] = bytes(255 - b for b in data[start:])
        path = os.path.join(self.folder.name, "my sheet.bmp")
        with open(path, "wb") as out:
            out.write(data)
        own = PageServer(SITE)
        try:
            page = self.open("#" + CHAIN, server=own)
            default = page.canvas_pixels()
            page.evaluate("document.getElementById('settings').open = true")
            root = page.call("DOM.getDocument")["root"]["nodeId"]
            chooser = page.call("DOM.querySelector", nodeId=root, selector="#sheet-file")["nodeId"]
            page.call("DOM.setFileInputFiles", nodeId=chooser, files=[path])
            page.wait_for("document.getElementById('settings-text').value.includes('NuboImagePath=Own\\\\my_sheet.bmp')")
            self.frames_later(page, 2)
            mine = page.canvas_pixels()
            self.assertNotEqual(mine[2], default[2])
            page.call("Page.reload")
            page.wait_for("window.morvFirstFrame !== undefined && window.morv.framesRun() > 1")
            self.assertIn("Own/my_sheet.bmp", page.evaluate("Object.keys(localStorage).join(' ')"))
            self.assertSamePicture(page, (mine[0], mine[1], rgb_of_rgba(mine[2])))  # the same link, the same sheet
            page.evaluate("document.getElementById('sheet-default').click()")
            self.frames_later(page, 2)
            self.assertIn("NuboImagePath=Image\\NuboDefault.bmp", page.evaluate("localStorage.getItem('MORV:Setting.ini')"))
        finally:
            own.close()

    def test_sixty_updates_a_second_at_any_display_rate(self):
        pictures = {}
        for rate in (30, 60, 120, 144):
            with self.subTest(rate=rate):
                page = self.browser.new_page()
                self.pages.append(page)
                page.call("Page.addScriptToEvaluateOnNewDocument", source=DRIVEN_FRAMES)
                page.call("Page.navigate", url=self.server.address + "index.html#" + CHAIN)
                page.wait_for("window.driveFrames && window.Module && window.Module.calledRun")
                time_now = page.evaluate("window.driveFrames(1, 0, 1000)")  # the first frame
                page.key("KeyA", "a", True)
                time_now = page.evaluate("window.driveFrames(1, 1000 / %d, %r)" % (rate, time_now))
                page.key("KeyA", "a", False)
                before = page.evaluate("window.morv.framesRun()")
                page.evaluate("window.driveFrames(%d, 1000 / %d, %r)" % (rate, rate, time_now))
                self.assertEqual(page.evaluate("window.morv.framesRun()") - before, 60)
                width, _, rgba = page.canvas_pixels()
                pictures[rate] = (page.evaluate("window.morv.state()"), rgb_of_rgba(rgba), width)
        first = pictures[60]
        for rate, (state, picture, width) in pictures.items():
            with self.subTest(compared=rate):
                self.assertEqual(state, first[0])
                wrong = [p for p in differing_pixels(width, picture, first[1]) if not in_coming_pairs(*p)]
                self.assertEqual(wrong[:10], [])

    def test_an_export_is_handed_to_the_browser_as_a_download(self):
        downloads = tempfile.mkdtemp(dir=self.folder.name)
        self.browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)
        page = self.open("#" + CHAIN)
        self.tap(page, "F5", "F5")
        page.wait_for("document.getElementById('note').textContent.startsWith('Saved ')")
        name = page.evaluate("document.getElementById('note').textContent").split(" ", 1)[1]
        deadline = time.time() + 10
        while not os.path.exists(os.path.join(downloads, name)) and time.time() < deadline:
            time.sleep(0.05)
        with open(os.path.join(downloads, name), "rb") as picture:
            self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")

    def test_the_game_pauses_while_the_page_has_no_focus(self):
        page = self.browser.new_page()
        self.pages.append(page)
        page.call("Page.addScriptToEvaluateOnNewDocument", source=DRIVEN_FRAMES)
        page.call("Page.navigate", url=self.server.address + "index.html#" + CHAIN)
        page.wait_for("window.driveFrames && window.Module && window.Module.calledRun")
        time_now = page.evaluate("window.driveFrames(10, 1000 / 60, 1000)")
        self.assertEqual(page.evaluate("window.morv.framesRun()"), 10)
        page.evaluate("document.hasFocus = () => false")  # another window in front
        time_now = page.evaluate("window.driveFrames(60, 1000 / 60, %r)" % time_now)
        self.assertEqual(page.evaluate("window.morv.framesRun()"), 10)
        page.evaluate("delete document.hasFocus")
        page.evaluate("window.driveFrames(60, 1000 / 60, %r)" % time_now)
        # Back in front: one late frame restarts the schedule, and while its second-long
        # interval is among the last 60 the frames come every 16 ms: 1 + 62 in this second.
        self.assertEqual(page.evaluate("window.morv.framesRun()"), 10 + 63)

    def browser_permissions(self):
        self.browser.call("Browser.grantPermissions", origin=self.server.address.rstrip("/"),
                          permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, CLI = sys.argv[1], sys.argv[2]
    if find_chromium() is None:
        print("no chromium: skipped")
        sys.exit(77)
    if not os.access(CLI, os.X_OK):
        print("no morv-cli at %s (build the native suite first): skipped" % CLI)
        sys.exit(77)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
