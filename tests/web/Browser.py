"""Headless Chromium driven through the DevTools protocol: a page server on 127.0.0.1, the
browser with a profile of its own, and the few calls the page's tests make."""
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


def _call(connection, number, method, params, events):
    """Sends one DevTools call and returns its answer; events that come first go to events."""
    connection.send(json.dumps({"id": number, "method": method, "params": params}))
    while True:
        message = json.loads(connection.recv())
        if message.get("id") == number:
            if "error" in message:
                raise RuntimeError("%s: %s" % (method, message["error"]))
            return message.get("result", {})
        events.append(message)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class PageServer:
    """Serves folder on 127.0.0.1 at a free port, on a thread of its own."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.address = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width=1280, height=1024):
        self.connection = None
        self.next_id = 0
        self.profile = tempfile.mkdtemp(prefix="morv-chromium-")
        port_probe = socket.socket()
        port_probe.bind(("127.0.0.1", 0))
        self.port = port_probe.getsockname()[1]
        port_probe.close()
        arguments = [find_chromium(), "--headless=new", "--disable-gpu", "--no-first-run",
                     "--no-default-browser-check", "--disable-extensions", "--mute-audio",
                     "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=%d" % self.port,
                     "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                     "about:blank"]
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")  # the sandbox refuses to run as root
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while True:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port, timeout=2) as answer:
                    self.browser_socket = json.load(answer)["webSocketDebuggerUrl"]
                break
            except OSError:
                if time.time() > deadline or self.process.poll() is not None:
                    self.close()
                    raise RuntimeError("chromium did not start")
                time.sleep(0.1)

    def call(self, method, **params):
        """A call of the browser's own (Browser.grantPermissions and the like), on one
        connection that stays open: what it sets lasts only as long as its connection."""
        if self.connection is None:
            self.connection = websocket.create_connection(self.browser_socket, timeout=60, suppress_origin=True)
        self.next_id += 1
        return _call(self.connection, self.next_id, method, params, [])

    def new_page(self):
        with urllib.request.urlopen(urllib.request.Request(
                "http://127.0.0.1:%d/json/new?about:blank" % self.port, method="PUT"), timeout=10) as answer:
            target = json.load(answer)
        return Page(target["webSocketDebuggerUrl"], target["id"], self)

    def close(self):
        if self.connection is not None:
            self.connection.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, socket_address, target_id, browser):
        self.socket = websocket.create_connection(socket_address, timeout=60, suppress_origin=True)
        self.target_id = target_id
        self.browser = browser
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        # The page counts as the one in front even where no window manager gives it focus.
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)

    def call(self, method, **params):
        self.next_id += 1
        return _call(self.socket, self.next_id, method, params, self.events)

    def evaluate(self, expression, awaited=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=awaited, userGesture=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def open(self, address, before_load=None):
        """Opens address and waits until the program has shown its first frame."""
        if before_load:
            self.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        self.call("Page.navigate", url=address)
        self.wait_for("window.morvFirstFrame !== undefined")

    def wait_for(self, condition, seconds=20):
        deadline = time.time() + seconds
        while not self.evaluate("!!(%s)" % condition):
            if time.time() > deadline:
                raise AssertionError("timed out waiting for " + condition)
            time.sleep(0.02)

    def key(self, code, key, down):
        """A key event as the keyboard gives it; code as KeyboardEvent.code, key as its key."""
        virtual = {"ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40, "F1": 112,
                   "F2": 113, "Space": 32}.get(code, ord(key.upper()) if len(key) == 1 else 0)
        self.call("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", code=code, key=key,
                  windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def canvas_pixels(self):
        """The canvas's pixels as (width, height, RGBA bytes)."""
        value = self.evaluate("""(() => {
            const c = document.getElementById('screen');
            const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = ''; for (let i = 0; i < data.length; i += 8192)
              s += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
            return [c.width, c.height, btoa(s)];
        })()""")
        return value[0], value[1], base64.b64decode(value[2])

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self):
        try:
            self.socket.close()
        finally:
            urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (self.browser.port, self.target_id),
                                   timeout=10).close()
