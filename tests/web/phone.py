"""A small DevTools-protocol client: Debian's chromium, headless, with a phone's
screen (412 x 915 CSS pixels, device pixel ratio 2.6, touch), on the browser
build's site served from a local static server. Run with Debian's python3
(python3-websocket)."""
import base64
import functools
import http.server
import json
import os
import pathlib
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time
import urllib.parse
import urllib.request

import websocket

WIDTH, HEIGHT, RATIO = 412, 915, 2.6
CANVAS_W, CANVAS_H = 1080, 1920


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json"}

    # The driver scripts, served beside the site for ?script=NAME.khs: the tests'
    # server has them, the built site does not.
    scripts = pathlib.Path(__file__).resolve().parents[1] / "scripts"

    # Fixture scenes for a script's "--content DIR" (a folder under tests/fixtures/),
    # served as one package: a JSON object from each file's path in DIR to its text.
    top = scripts.parents[1]
    fixtures = top / "tests" / "fixtures"

    def do_GET(self):
        name = urllib.parse.unquote(self.path.split("?", 1)[0])
        if not name.startswith("/packages/"):
            return super().do_GET()
        folder = (self.top / name[len("/packages/"):]).resolve()
        if not folder.is_relative_to(self.fixtures) or not folder.is_dir():
            return self.send_error(404)
        files = {str(f.relative_to(folder)): f.read_text(encoding="utf-8") for f in sorted(folder.rglob("*"))
                 if f.is_file()}
        body = json.dumps(files).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def translate_path(self, path):
        name = path.split("?", 1)[0]
        if name.startswith("/scripts/") and "/" not in name[len("/scripts/"):]:
            return str(self.scripts / name[len("/scripts/"):])
        return super().translate_path(path)

    def log_message(self, *args):
        pass


class Site:
    """The site folder on 127.0.0.1, on a port of its own."""

    def __init__(self, folder: pathlib.Path):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


class Phone:
    """One headless Chromium with one page, driven over the DevTools protocol."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="keyhole-chromium-")
        flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={self.profile}",
                 "--remote-debugging-port=0", f"--window-size={WIDTH},{HEIGHT}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses root without it
        self.proc = subprocess.Popen(["chromium", *flags, "about:blank"], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = self._devtools_port()
        page = next(t for t in self._targets(port) if t["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []
        # Called with each protocol event that arrives (measurements).
        self.listener = None
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=RATIO,
                  mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def _devtools_port(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            line = self.proc.stderr.readline()
            if not line and self.proc.poll() is not None:
                break
            if "DevTools listening on ws://" in line:
                # Chromium's stderr must go on being read, or it blocks once the pipe fills.
                threading.Thread(target=lambda: shutil.copyfileobj(self.proc.stderr, open(os.devnull, "w")),
                                 daemon=True).start()
                return int(line.split("ws://", 1)[1].split("/", 1)[0].rsplit(":", 1)[1])
        raise RuntimeError("chromium did not start its DevTools server")

    @staticmethod
    def _targets(port):
        for _ in range(50):
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as r:
                targets = json.load(r)
            if any(t["type"] == "page" for t in targets):
                return targets
            time.sleep(0.1)
        raise RuntimeError("chromium shows no page")

    def send(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if "method" in msg and self.listener:
                self.listener(msg)
            if msg.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"]))
            if msg.get("id") == mine:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def eval(self, expression):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('exception', {}).get('description')}")
        return r["result"].get("value")

    def open(self, url, ready="window.Module && Module.calledRun", timeout=60):
        self.send("Page.navigate", url=url)
        self.wait_for(ready, timeout)

    def wait_for(self, expression, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.eval(f"Promise.resolve({expression}).then((v) => !!v)"):
                return
            time.sleep(0.1)
        raise TimeoutError(f"not true after {timeout}s: {expression}\nconsole: {self.console[-10:]}")

    def run(self, line):
        """One driver line on the live game: its JSON answer, or the error text."""
        out = self.eval(f"keyhole.run({json.dumps(line)})")
        try:
            return json.loads(out)
        except ValueError:
            return out

    @staticmethod
    def to_page(x, y):
        """A canvas point (1080 x 1920, origin in the middle, y up) to CSS pixels
        through the letterbox."""
        scale = min(WIDTH / CANVAS_W, HEIGHT / CANVAS_H)
        left, top = (WIDTH - CANVAS_W * scale) / 2, (HEIGHT - CANVAS_H * scale) / 2
        return left + (x + CANVAS_W / 2) * scale, top + (CANVAS_H / 2 - y) * scale

    def tap_at(self, x, y):
        """A finger down and up at CSS pixel (x, y)."""
        point = [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.05)
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click_at(self, x, y):
        """A mouse's left button pressed and released at CSS pixel (x, y)."""
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def buttons(self):
        return {b["name"]: b for b in self.run("buttons")["buttons"]}

    def tap(self, name):
        """Taps the named button by touch where the page shows it."""
        b = self.buttons()[name]
        self.tap_at(*self.to_page(b["x"], b["y"]))

    def hide(self):
        """Puts another tab in front, which hides this page; show() closes it."""
        self.other = self.send("Target.createTarget", url="about:blank")["targetId"]

    def show(self):
        self.send("Target.closeTarget", targetId=self.other)
        self.send("Page.bringToFront")

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        pathlib.Path(path).write_bytes(base64.b64decode(data))

    def canvas_colours(self):
        """How many different colours a 16 x 16 grid over the canvas shows."""
        return self.eval("""(() => {
            const c = document.getElementById('canvas');
            const copy = document.createElement('canvas');
            copy.width = c.width; copy.height = c.height;
            const g = copy.getContext('2d');
            g.drawImage(c, 0, 0);
            const seen = new Set();
            for (let i = 0; i < 16; i++) for (let j = 0; j < 16; j++) {
                const p = g.getImageData(Math.floor((i + .5) * c.width / 16), Math.floor((j + .5) * c.height / 16), 1, 1).data;
                seen.add(p.join(','));
            }
            return seen.size;
        })()""")

    def close(self):
        try:
            self.ws.close()
        finally:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            shutil.rmtree(self.profile, ignore_errors=True)
