"""The web page's two speed figures, measured on this machine in one run:

- the time from opening the page to its first frame in the canvas (goal: under 300 ms,
  served from 127.0.0.1), over fresh pages;
- one frame's composition (Screen::BeginFrame: the game's update and drawing) in the page
  against FrameBench's default case in the native build (goal: within 2x), both over a busy
  position in edit mode with the mouse over the field.

    bench/web/PageBench.py WEB-SITE NATIVE-BUILD [ROUNDS]

WEB-SITE is build/web/site, NATIVE-BUILD a native build folder with bench/FrameBench (such as
build/test). Run it with Debian's python3, which has python3-websocket."""
import json
import os
import random
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from Browser import Browser, PageServer  # noqa: E402


def busy_code(cli):
    """The lower two thirds of the 6 x 12 field full of colours and some garbage."""
    chance = random.Random(7)
    rows = ["......"] * 4 + ["".join(chance.choice("11223344o") for _ in range(6)) for _ in range(8)]
    answer = subprocess.run([cli, "encode"], input="\n".join(rows) + "\n", capture_output=True, text=True, check=True)
    return answer.stdout.strip().strip("[]")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    site, native = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    code = busy_code(os.path.join(native, "morv-cli"))
    server = PageServer(site)
    browser = Browser()
    try:
        first_frames = []
        for _ in range(rounds):
            page = browser.new_page()
            page.open(server.address + "index.html#" + code)
            first_frames.append(page.evaluate("window.morvFirstFrame"))
            page.close()

        page = browser.new_page()
        page.open(server.address + "index.html#" + code)
        # The mouse over the field's third column, as FrameBench puts it.
        box = page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                            " return [r.left, r.top]; })()")
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=box[0] + (3 * 16 + 8) * 2, y=box[1] + 6 * 16 * 2)
        page.evaluate("window.morv.timeFrames(300)")  # warm-up
        page_frames = [page.evaluate("window.morv.timeFrames(200)") * 1000 for _ in range(20)]
        page.close()
    finally:
        browser.close()
        server.close()

    answer = subprocess.run([os.path.join(native, "bench", "FrameBench"), "--benchmark_filter=Default",
                             "--benchmark_format=json", "--benchmark_repetitions=5"],
                            capture_output=True, text=True, check=True)
    runs = [b for b in json.loads(answer.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    native_mean = statistics.median(b["real_time"] for b in runs)  # microseconds per frame
    native_best = min(b["best_us"] for b in runs)
    page_mean = statistics.median(page_frames)
    page_best = min(page_frames)
    print("first frame after opening: median %.0f ms, max %.0f ms over %d pages (goal: under 300 ms)"
          % (statistics.median(first_frames), max(first_frames), len(first_frames)))
    print("frame composition: page %.1f us (best %.1f), native %.1f us (best %.1f): %.2fx (goal: within 2x)"
          % (page_mean, page_best, native_mean, native_best, page_mean / native_mean))


if __name__ == "__main__":
    main()
