#!/usr/bin/env python3
"""Times a page that `reel story.html` wrote, in headless Chromium, in real time.

    bench/story_page_timing.py PAGE.html [--size 1280,800] [--canvas] [--runs N]

Opens the page with its "#measure" hook and prints, for every run, what the hook found: the
renderer, how long after the navigation started the first frame was drawn ("opened-ms") and
after the page's script started ("script-to-frame-ms"), how long the step right after opening
took and who drew it ("first-step-ms": the preview while the renderer is being set up), when
each phase of opening ended ("phases-ms": the script started, the maps were inflated and
decoded, the renderer was created, and it took over from the preview, "settled"), then, once it
has taken over, the median and slowest time to show a step within a pair and across pairs
(drawing and reading one pixel back), and the frames drawn per second while playing. WebGL runs on SwiftShader (software), or `--canvas` turns WebGL off.
Chromium is driven over its DevTools pipe, so nothing but the page runs in the browser; a page
that draws with WebGL is opened once beforehand, so the GPU process is up before timing starts.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

WARM_UP = ("data:text/html,<canvas id=c></canvas><script>"
           "document.getElementById('c').getContext('webgl2')</script>")


class DevTools:
    """Chromium started headless with --remote-debugging-pipe; messages end with a NUL byte."""

    def __init__(self, flags):
        self.to_browser_read, self.to_browser = os.pipe()
        self.from_browser, self.from_browser_write = os.pipe()
        self.profile = tempfile.TemporaryDirectory(ignore_cleanup_errors=True)

        def pipes():
            os.dup2(self.to_browser_read, 3)
            os.dup2(self.from_browser_write, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--no-first-run",
             "--disable-extensions", "--remote-debugging-pipe",
             "--user-data-dir=" + self.profile.name] + flags + ["about:blank"],
            pass_fds=(3, 4), preexec_fn=pipes,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(self.to_browser_read)
        os.close(self.from_browser_write)
        self.pending = b""
        self.last_id = 0
        self.session = None

    def call(self, method, params=None):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params or {}}
        if self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" in self.pending:
                text, self.pending = self.pending.split(b"\0", 1)
                answer = json.loads(text)
                if answer.get("id") == self.last_id:
                    return answer.get("result", {})
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                sys.exit("Chromium ended unexpectedly")
            self.pending += chunk

    def attach_to_page(self):
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True})["sessionId"]

    def title(self):
        return self.call("Runtime.evaluate", {"expression": "document.title"})["result"].get(
            "value", "")

    def close(self):
        os.close(self.to_browser)
        self.process.kill()
        self.process.wait()
        self.profile.cleanup()


def measure(page, size, canvas, timeout):
    flags = ["--window-size=" + size]
    flags += (["--disable-webgl", "--disable-3d-apis"] if canvas else
              ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"])
    browser = DevTools(flags)
    try:
        browser.attach_to_page()
        browser.call("Page.navigate", {"url": WARM_UP})
        time.sleep(2)
        browser.call("Page.navigate", {"url": "file://" + os.path.abspath(page) + "#measure"})
        deadline = time.time() + timeout
        while time.time() < deadline:
            title = browser.title()
            if title.startswith("measured: "):
                return title[len("measured: "):]
            time.sleep(0.2)
        return "no figures after %d s" % timeout
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--size", default="1280,800", help="the window, WIDTH,HEIGHT")
    parser.add_argument("--canvas", action="store_true", help="turn WebGL off")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--timeout", type=int, default=180, help="seconds to wait for a run")
    arguments = parser.parse_args()
    for run in range(arguments.runs):
        load = os.getloadavg()[0]
        figures = measure(arguments.page, arguments.size, arguments.canvas, arguments.timeout)
        print("run %d (load %.1f): %s" % (run + 1, load, figures), flush=True)


if __name__ == "__main__":
    main()
