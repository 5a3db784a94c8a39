#!/usr/bin/env python3
"""The browser build played in headless Chromium as a phone runs it: a page of 390 × 844 points at three
pixels a point, with touch, in real time and the browser's own software WebGL.

1. First load: the bot plays levels 1 to 3 (seekers blind, so the bot takes the short way), buying the
   lesson's character after level 2 and winning level 3 with it; a screenshot of level 1; the page keeps itself for offline play.
2. The browser started again on the same profile: the progress is kept. A player's fingers then tap play,
   drag the joystick, and pause with a second finger while the first steers; the paused screen comes back
   the same after the page loses its graphics and gets them back, and a level running when they go is
   paused when they come back; the page turns to landscape and back; a hidden tab pauses and saves, and
   the browser killed while hidden, or closed mid-level, keeps the level.
3. A damaged stored settings file is set aside, on a page that has no audio device.
4. With the server gone and the network off, the page loads from its worker and the bot wins level 1.
5. A new build's version replaces every file the worker keeps, at the next load.

Prints how long the page took from its load to the first frame of level 1 and what the page downloads,
compressed (figures, never verdicts; no wait decides a verdict on time).

Usage: play_in_browser.py [--web DIR] [--out DIR] [--chromium PATH]
The browser is LURKABOUT_CHROMIUM, else chromium (or chromium-browser, google-chrome) on PATH.
"""

import argparse
import base64
import datetime
import functools
import gzip
import hashlib
import http.server
import json
import os
import queue
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# Generous waits: a slow or loaded machine only takes longer; none of them decides a verdict on time.
START_TIMEOUT = 180      # the browser's first page line
# A page that starts on the wrong version says nothing more about versions: no need to wait as long as for a level.
VERSION_TIMEOUT = 300
LEVEL_TIMEOUT = 3600     # each awaited game line (a level the bot plays slowly on a busy machine can take minutes)
STATE_TIMEOUT = 600      # each awaited state of the game
STOP_TIMEOUT = 60
PICTURE_SLACK = 500      # pixels of a 1170 × 2532 screenshot that may differ in "the same picture"
START_TRIES = 3          # a browser that fails to start is started again; nothing else is retried

# A phone held upright: 390 × 844 points, three pixels each, touch.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
WINDOW = "--window-size=390,844"

DATA_DIR = "/lurkabout"
FIRST_RUN = "?autoplay=1&levels=1-3&attempts=5&blind-seekers=1&data-dir=" + DATA_DIR
PLAYER_RUN = "?data-dir=" + DATA_DIR
OFFLINE_RUN = "?autoplay=1&levels=1-1&attempts=5&blind-seekers=1"

CONSOLE = re.compile(r'^\[\d+:\d+:(\d{4})/(\d{6})\.(\d{6}):INFO:CONSOLE[^\]]*\] "(.*)", source: ')
DEVTOOLS = re.compile(r"DevTools listening on (ws://\S+)")
WIN = re.compile(r"^Autoplay: level (\d+) \S+ WIN ")
READY = re.compile(r"^Play scene ready: LEVEL(\d+), gold (.*)$")
ENDED = re.compile(r"^The game has ended \(exit code (-?\d+)\)")
WON_GOLD = re.compile(r"^PopupWin: LEVEL (\d+), gold \+(\d+)")
OFFLINE_READY = re.compile(r"^Page: plays offline, version (\w+)")
# A page whose program aborted, or a game that ended with an error, will say nothing more.
FATAL = re.compile(r"^Page: the game stopped|^Uncaught |^The game has ended \(exit code [^0)]")
STORED = re.compile("^Storage: " + re.escape(DATA_DIR) + " stored$")
SHOWN = ("Autoplay:", "Play scene ready:", "Page:", "Storage:", "The game has ended", "Window:", "PopupPause:",
         "Settings:", "Audio:", "warning:", "error:")


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


def check(condition, message):
    if not condition:
        fail(message)


# ---- Serving a built page, on one port for the whole run (the origin holds the worker and the storage)

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class Server:
    def __init__(self):
        self.port = 0
        self.httpd = None

    def start(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html{query}"


# ---- A minimal client of the browser's debugging protocol: one request, one answer, over a websocket

class DevTools:
    def __init__(self, ws_url):
        m = re.match(r"ws://([^:/]+):(\d+)(/.*)", ws_url)
        if not m:
            fail("cannot read the browser's debugging address " + ws_url)
        self.sock = socket.create_connection((m.group(1), int(m.group(2))), timeout=120)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {m.group(3)} HTTP/1.1\r\nHost: {m.group(1)}:{m.group(2)}\r\n"
                           f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                fail("the browser closed its debugging connection during the handshake")
            head += chunk
        head, self.pending = head.split(b"\r\n\r\n", 1)
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode())
                                  .digest()).decode()
        if b" 101 " not in head.split(b"\r\n")[0] or accept.encode() not in head:
            fail("the browser refused the debugging connection: " + head.decode(errors="replace")[:200])
        self.next_id = 0

    def _read(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                fail("the browser closed its debugging connection")
            self.pending += chunk
        data, self.pending = self.pending[:n], self.pending[n:]
        return data

    def _receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 8:
                fail("the browser closed its debugging connection")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return json.loads(message)

    def call(self, method, **params):
        self.next_id += 1
        payload = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else
                                bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536 else
                                bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            answer = self._receive()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    fail(f"{method} failed: {answer['error']}")
                return answer["result"]

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (a promise is waited for)."""
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            fail(f"the page could not evaluate {expression[:80]!r}: {r['exceptionDetails'].get('text')} "
                 f"{r['exceptionDetails'].get('exception', {}).get('description', '')}")
        return r["result"].get("value")

    def close(self):
        self.sock.close()


# ---- The browser

def find_chromium(given):
    for name in [given, os.environ.get("LURKABOUT_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"]:
        if name:
            path = shutil.which(name)
            if path:
                return path
    fail("no Chromium found: install Debian's chromium (bash tools/setup.sh does) or set LURKABOUT_CHROMIUM")


class Browser:
    """One headless Chromium on a profile folder; its page's console lines arrive in order, with times."""

    def __init__(self, chromium, profile, log_path=None):
        args = [chromium, "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--enable-logging=stderr", "--v=0", "--autoplay-policy=no-user-gesture-required",
                # This machine's network is closed: keep the browser from calling home.
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-quic", "--no-first-run", "--no-default-browser-check",
                # Real time for a page nobody looks at (a hidden tab still gets no frames).
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows",
                WINDOW, "--remote-debugging-port=0", "--user-data-dir=" + profile, "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root otherwise
        self.lines = queue.Queue()
        self.log = []          # every console text, in order
        self.tail = []         # the last lines of the browser's own output, for messages
        self.devtools_url = None
        self.devtools_ready = threading.Event()
        self.tools = None
        self.log_path = log_path
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.pump = threading.Thread(target=self._pump, daemon=True)
        self.pump.start()

    def _pump(self):
        year = datetime.date.today().year
        for raw in self.process.stderr:
            line = raw.decode(errors="replace").rstrip("\n")
            self.tail = (self.tail + [line])[-30:]
            m = DEVTOOLS.search(line)
            if m:
                self.devtools_url = m.group(1)
                self.devtools_ready.set()
            m = CONSOLE.match(line)
            if m:
                day, clock, micro, text = m.groups()
                when = datetime.datetime.strptime(f"{year}{day}{clock}{micro}", "%Y%m%d%H%M%S%f")
                self.lines.put((when, text))
        self.lines.put(None)

    def last_lines(self):
        return "\n  ".join(t for _, t in self.log[-15:])

    def wait_for(self, pattern, what, timeout=LEVEL_TIMEOUT):
        """The first console line from now on that matches; fails when the browser ends or time runs out."""
        rx = re.compile(pattern) if isinstance(pattern, str) else pattern
        while True:
            try:
                item = self.lines.get(timeout=timeout)
            except queue.Empty:
                fail(f"waited {timeout} s for {what} and it did not come; last page lines:\n  " + self.last_lines())
            if item is None:
                fail(f"the browser ended before {what}; last page lines:\n  " + self.last_lines() +
                     "\nlast browser output:\n  " + "\n  ".join(self.tail[-10:]))
            self.log.append(item)
            if item[1].startswith(SHOWN):
                print("   page:", item[1], flush=True)
            m = rx.search(item[1])
            if m:
                return item[0], m
            if FATAL.search(item[1]):
                fail(f"{item[1]} while waiting for {what}; last page lines:\n  " + self.last_lines())

    def drain(self):
        """The console lines that came since the last wait, without waiting."""
        while True:
            try:
                item = self.lines.get_nowait()
            except queue.Empty:
                return
            if item is None:
                return
            self.log.append(item)
            if item[1].startswith(SHOWN):
                print("   page:", item[1], flush=True)
            if FATAL.search(item[1]):
                fail(f"{item[1]}; last page lines:\n  " + self.last_lines())

    def said(self, pattern):
        self.drain()
        return any(re.search(pattern, t) for _, t in self.log)

    def devtools(self):
        if not self.devtools_ready.wait(START_TIMEOUT):
            fail("the browser gave no debugging address")
        port = re.match(r"ws://[^:/]+:(\d+)/", self.devtools_url).group(1)
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=60) as r:
            pages = [t for t in json.load(r) if t.get("type") == "page"]
        if not pages:
            fail("the browser shows no page")
        self.tools = DevTools(pages[0]["webSocketDebuggerUrl"])
        return self.tools

    def browser_tools(self):
        """The browser's own debugging connection (tabs)."""
        return DevTools(self.devtools_url)

    def stop(self, kill=False):
        """Closes the browser (or kills it, as a phone's system ends an app in the background) and keeps the
        page's log (all its console lines) beside the screenshots."""
        if self.tools:
            self.tools.close()
            self.tools = None
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL if kill else signal.SIGTERM)
            try:
                self.process.wait(STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.pump.join(STOP_TIMEOUT)
        self.drain()
        if self.log_path:
            with open(self.log_path, "w") as f:
                f.writelines(f"{when.isoformat()} {text}\n" for when, text in self.log)


def start_browser(chromium, profile, url, log_path=None, before_load=None, game=True):
    """Starts the browser on the page as a phone held upright, with touch; only a browser that fails to start
    is tried again. Returns the browser, its debugging connection and when the page's navigation started
    (None for a page that is not the game's: game=False waits only for it to load)."""
    for attempt in range(1, START_TRIES + 1):
        browser = Browser(chromium, profile, log_path)
        try:
            tools = browser.devtools()
            # The size is set before the page loads, so the game starts at it.
            tools.call("Emulation.setDeviceMetricsOverride", **PHONE)
            tools.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            tools.call("Page.enable")
            tools.call("Network.enable")
            if before_load:
                before_load(tools)
            tools.call("Page.navigate", url=url)
            if not game:
                end = time.monotonic() + START_TIMEOUT
                while tools.evaluate("document.readyState") != "complete":
                    if time.monotonic() > end:
                        fail(f"waited {START_TIMEOUT} s for {url} to load")
                    time.sleep(0.1)
                return browser, tools, None
            when, m = browser.wait_for(r"^Page: loading, ([\d.]+) ms", "the page to load", START_TIMEOUT)
            return browser, tools, when - datetime.timedelta(milliseconds=float(m.group(1)))
        except (Failure, OSError) as e:
            browser.stop()
            if attempt == START_TRIES:
                fail(f"the browser did not start {START_TRIES} times: {e}")
            print(f"   the browser did not start (try {attempt}): {e}; starting it again", flush=True)


# ---- The game as the page reports it, and a phone's fingers

def game_state(tools):
    return json.loads(tools.evaluate(
        "(window.Module && Module.calledRun && Module._lurkabout_report_state ? "
        "(Module._lurkabout_report_state(), JSON.stringify(Module.gameState)) : '{}')"))


def wait_state(browser, tools, done, what, timeout=STATE_TIMEOUT):
    """Polls the game until done(state) holds; the page's lines are read meanwhile (a fatal one fails)."""
    end = time.monotonic() + timeout
    while True:
        browser.drain()
        state = game_state(tools)
        if done(state):
            return state
        if time.monotonic() > end:
            fail(f"waited {timeout} s for {what}; the game: {json.dumps(state)}; last page lines:\n  " +
                 browser.last_lines())
        time.sleep(0.1)


def on_canvas(tools, fraction):
    """A point given as fractions of the game's picture (from its top-left) in the page's points."""
    box = tools.evaluate("JSON.stringify(Module.canvas.getBoundingClientRect())")
    box = json.loads(box)
    return box["left"] + fraction[0] * box["width"], box["top"] + fraction[1] * box["height"]


def touch(tools, kind, fingers):
    """touchStart lists every finger down (the new ones go down), touchMove moves those listed, touchEnd
    lifts exactly those listed. fingers: {id: (x, y)} in the page's points."""
    points = [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, (x, y) in fingers.items()]
    tools.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def tap(tools, at, finger=1):
    touch(tools, "touchStart", {finger: at})
    time.sleep(0.08)
    touch(tools, "touchEnd", {finger: at})


def frames_advance(browser, tools, seconds=0.5):
    """The game's frame count after `seconds` of real time, and before."""
    before = game_state(tools)["frame"]
    time.sleep(seconds)
    browser.drain()
    return before, game_state(tools)["frame"]


def screenshot(tools, path):
    picture = base64.b64decode(tools.call("Page.captureScreenshot", format="png")["data"])
    with open(path, "wb") as f:
        f.write(picture)
    return picture


def settled_screenshot(browser, tools, path):
    """A screenshot of a screen that has come to rest (the popup faded in, the camera settled): the same
    picture twice, half a second apart."""
    last = screenshot(tools, path)
    for _ in range(120):
        time.sleep(0.5)
        browser.drain()
        now = screenshot(tools, path)
        if changed_pixels(tools, last, now) == 0:
            return now
        last = now
    fail("the paused screen never came to rest (see " + path + ")")


def changed_pixels(tools, a, b):
    """Pixels that differ by more than a little between two PNG screenshots, counted by the page itself."""
    return tools.evaluate(f"""(async () => {{
        const load = async (data) => {{
            const img = new Image(); img.src = 'data:image/png;base64,' + data; await img.decode();
            const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
            const g = c.getContext('2d'); g.drawImage(img, 0, 0);
            return g.getImageData(0, 0, img.width, img.height).data;
        }};
        const [x, y] = await Promise.all([load('{base64.b64encode(a).decode()}'), load('{base64.b64encode(b).decode()}')]);
        if (x.length !== y.length) return -1;
        let n = 0;
        for (let i = 0; i < x.length; i += 4) {{
            if (Math.abs(x[i] - y[i]) > 3 || Math.abs(x[i + 1] - y[i + 1]) > 3 || Math.abs(x[i + 2] - y[i + 2]) > 3) n++;
        }}
        return n;
    }})()""")


# ---- The steps

def gold_prices(root):
    """What the game's catalogue asks, in gold, for the characters sold for gold (the game's own data)."""
    with open(os.path.join(root, "assets", "data", "characters.json")) as f:
        catalogue = json.load(f)
    return {int(e["Price"]) for e in catalogue if not e.get("AdsCheck") and str(e["Price"]).isdigit() and int(e["Price"]) > 0}


def first_run(ctx):
    print(f"== first load: {FIRST_RUN}", flush=True)
    browser, tools, loaded_at = start_browser(ctx.chromium, ctx.profile, ctx.server.url(FIRST_RUN),
                                              os.path.join(ctx.out, "first-run.log"))
    ctx.browser = browser
    ready_at, m = browser.wait_for(READY, "level 1 to be ready")
    check(m.group(1) == "1", f"the first level ready is {m.group(1)}, not 1")
    print(f"   from page load to the first frame of level 1: {(ready_at - loaded_at).total_seconds() * 1000:.0f} ms",
          flush=True)
    # Screenshots while level 1 plays; the one kept is the last taken before its win.
    won = threading.Event()
    taken = []

    def shoot():
        while not won.is_set():
            picture = base64.b64decode(tools.call("Page.captureScreenshot", format="png")["data"])
            if not won.is_set():
                taken.append(picture)

    shooter = threading.Thread(target=shoot, daemon=True)
    shooter.start()
    browser.wait_for(WIN, "the win of level 1")
    won.set()
    shooter.join(120)
    check(taken, "no screenshot of level 1 was taken while it played")
    with open(os.path.join(ctx.out, "level1.png"), "wb") as f:
        f.write(taken[-1])
    _, m = browser.wait_for(r"^Autoplay: (\d+) of (\d+) levels won", "the bot's summary")
    wins = [int(WIN.match(t).group(1)) for _, t in browser.log if WIN.match(t)]
    check(wins == [1, 2, 3] and m.groups() == ("3", "3"), f"the bot won levels {wins} ({m.group(0)}), not 1 to 3")
    # Between the levels the lesson had the bot buy its character: level 3's gold is level 2's, with the
    # level's win, less the price.
    ready = {int(r.group(1)): r.group(2) for r in (READY.match(t) for _, t in browser.log) if r}
    won_gold = {int(g.group(1)): int(g.group(2)) for g in (WON_GOLD.match(t) for _, t in browser.log) if g}
    check(all(n in ready for n in (2, 3, 4)) and 2 in won_gold, f"no gold read for levels 2 to 4: {ready} {won_gold}")
    ctx.level, ctx.gold = 4, ready[4]
    print(f"   gold: {ready[2]} at level 2, +{won_gold[2]} for its win, {ready[3]} at level 3", flush=True)
    spent = int(ready[2]) + won_gold[2] - int(ready[3])
    check(spent in gold_prices(ctx.root), f"{spent} gold went between levels 2 and 3, the price of no character")
    print(f"   the lesson's purchase cost {spent} gold", flush=True)
    _, m = browser.wait_for(ENDED, "the game to end after the bot's summary")
    check(m.group(1) == "0", f"the game ended with exit code {m.group(1)}")
    # Progress is only safe once the browser's storage holds it: the game says so after it has ended.
    browser.wait_for(STORED, "the game's progress to reach the browser's storage")
    if not browser.said(OFFLINE_READY.pattern):
        browser.wait_for(OFFLINE_READY, "the page to keep itself for offline play")
    ctx.version = next(OFFLINE_READY.match(t).group(1) for _, t in browser.log if OFFLINE_READY.match(t))
    browser.stop()
    ctx.browser = None


def player_run(ctx):
    print(f"== the browser again, same profile, a player's fingers: {PLAYER_RUN}", flush=True)
    browser, tools, _ = start_browser(ctx.chromium, ctx.profile, ctx.server.url(PLAYER_RUN),
                                      os.path.join(ctx.out, "player-run.log"))
    ctx.browser = browser
    _, m = browser.wait_for(READY, "the play scene after the restart")
    check((int(m.group(1)), m.group(2)) == (ctx.level, ctx.gold),
          f"progress not kept: ready at level {m.group(1)} with gold {m.group(2)}, "
          f"the first run left level {ctx.level} with gold {ctx.gold}")
    print(f"   progress kept: level {m.group(1)}, gold {m.group(2)}", flush=True)

    # A tap on play starts the level.
    home = wait_state(browser, tools, lambda s: "play" in s, "the home screen's play button")
    tap(tools, on_canvas(tools, home["play"]))
    playing = wait_state(browser, tools, lambda s: s.get("running"), "the level to start after the tap on play")
    print(f"   a tap on play started level {playing['level']}", flush=True)

    # A drag in the lower half steers: the finger held to the right runs the hider to the right.
    x0, z0 = playing["hider"]
    start = on_canvas(tools, (0.5, 0.8))
    touch(tools, "touchStart", {1: start})
    for step in range(1, 7):
        time.sleep(0.05)
        touch(tools, "touchMove", {1: (start[0] + step * 12, start[1])})
    moved = wait_state(browser, tools, lambda s: s["hider"][0] > x0 + 0.5, "the hider to run right under the drag")
    print(f"   the drag ran the hider from x {x0:.2f} to {moved['hider'][0]:.2f}", flush=True)

    # Two fingers: the first keeps steering while the second taps pause; the pause comes at once.
    pause_at = on_canvas(tools, moved["pause"])
    steer_at = (start[0] + 72, start[1])
    touch(tools, "touchStart", {1: steer_at, 2: pause_at})
    time.sleep(0.08)
    touch(tools, "touchEnd", {2: pause_at})
    browser.wait_for(r"^PopupPause: open", "the pause popup after the second finger's tap")
    touch(tools, "touchEnd", {1: steer_at})
    paused = wait_state(browser, tools, lambda s: s.get("popup") == "PopupPause" and "resume" in s,
                        "the pause popup to show")
    check(paused["timeScale"] == 0, f"paused, yet time runs at {paused['timeScale']}")

    # The page loses its graphics and gets them back: the paused screen is the same picture again.
    before = settled_screenshot(browser, tools, os.path.join(ctx.out, "paused-before-loss.png"))
    tools.evaluate("window.__lost = Module.ctx.getExtension('WEBGL_lose_context'), window.__lost.loseContext(), 1")
    browser.wait_for(r"^Window: the page lost its graphics", "the game to notice the lost graphics")
    still = frames_advance(browser, tools)
    check(still[0] == still[1], f"the game went on without graphics (frames {still[0]} to {still[1]})")
    tools.evaluate("window.__lost.restoreContext(), 1")
    browser.wait_for(r"^Window: the page has its graphics back", "the graphics to come back")
    wait_state(browser, tools, lambda s: s["frame"] > still[1] + 3, "frames after the graphics came back")
    after = settled_screenshot(browser, tools, os.path.join(ctx.out, "paused-after-loss.png"))
    # Both pictures at rest. A context made anew may rasterise a few of the scene's edge pixels otherwise
    # (tens were seen, along walls); a text, icon or mesh that did not come back changes thousands.
    changed = changed_pixels(tools, before, after)
    check(0 <= changed <= PICTURE_SLACK, f"{changed} pixels differ after the graphics came back "
                                         "(see paused-before-loss.png and paused-after-loss.png)")
    print(f"   the paused screen came back the same after a lost context ({changed} pixels differ)", flush=True)

    # Resumed, then the graphics go mid-level: the level is paused when they come back.
    tap(tools, on_canvas(tools, game_state(tools)["resume"]))
    browser.wait_for(r"^PopupPause: resume", "the level to resume")
    wait_state(browser, tools, lambda s: s.get("running") and s.get("timeScale") == 1 and not s.get("popup"),
               "the level running again")
    tools.evaluate("window.__lost.loseContext(), 1")
    browser.wait_for(r"^Window: the page lost its graphics", "the graphics to go mid-level")
    tools.evaluate("window.__lost.restoreContext(), 1")
    browser.wait_for(r"^PopupPause: open", "the level to pause when the graphics came back")
    screenshot(tools, os.path.join(ctx.out, "paused-by-lost-context.png"))
    tap(tools, on_canvas(tools, wait_state(browser, tools, lambda s: "resume" in s, "resume")["resume"]))
    browser.wait_for(r"^PopupPause: resume", "the level to resume")

    # Turned to landscape and back: the picture follows the screen, and comes back to its shape.
    upright = game_state(tools)["picture"]
    tools.call("Emulation.setDeviceMetricsOverride", width=PHONE["height"], height=PHONE["width"],
               deviceScaleFactor=PHONE["deviceScaleFactor"], mobile=True,
               screenOrientation={"type": "landscapePrimary", "angle": 90})
    wait_state(browser, tools, lambda s: s["picture"] != upright, "the picture to follow the landscape screen")
    screenshot(tools, os.path.join(ctx.out, "landscape.png"))
    tools.call("Emulation.setDeviceMetricsOverride", **PHONE, screenOrientation={"type": "portraitPrimary", "angle": 0})
    back = wait_state(browser, tools, lambda s: s["picture"] == upright, "the picture upright again")
    check(back.get("running") and back.get("level") == ctx.level, f"the level did not survive the turns: {back}")
    moving = frames_advance(browser, tools)
    check(moving[1] > moving[0], "no frames after turning back upright")
    print(f"   turned to landscape and back: picture {upright[0]} x {upright[1]} again, level still running", flush=True)

    # A hidden tab (another tab, another app): the game pauses and its progress reaches the storage; the
    # browser killed while hidden keeps the level.
    browser.drain()  # a store said earlier (the lost graphics saved too) is not this one
    browser_tools = browser.browser_tools()
    other = browser_tools.call("Target.createTarget", url="about:blank")["targetId"]
    browser.wait_for(STORED, "the progress stored when the tab was hidden")
    hidden = frames_advance(browser, tools)
    check(hidden[0] == hidden[1], f"a hidden tab went on playing (frames {hidden[0]} to {hidden[1]})")
    browser_tools.call("Target.closeTarget", targetId=other)
    browser_tools.close()
    wait_state(browser, tools, lambda s: s["frame"] > hidden[1], "frames once the tab shows again")
    print("   a hidden tab paused and stored the progress", flush=True)
    browser.drain()
    other_tools = browser.browser_tools()
    other_tools.call("Target.createTarget", url="about:blank")
    other_tools.close()
    browser.wait_for(STORED, "the progress stored when the tab was hidden again")
    browser.stop(kill=True)
    ctx.browser = None

    # Killed while hidden, then closed mid-level: each time the level is kept.
    for how in ("killed while hidden", "closed mid-level"):
        browser, tools, _ = start_browser(ctx.chromium, ctx.profile, ctx.server.url(PLAYER_RUN),
                                          os.path.join(ctx.out, f"player-run-{how.split()[0]}.log"))
        ctx.browser = browser
        _, m = browser.wait_for(READY, f"the play scene after the browser was {how}")
        check((int(m.group(1)), m.group(2)) == (ctx.level, ctx.gold),
              f"the browser {how} lost the level: ready at level {m.group(1)} with gold {m.group(2)}, "
              f"not {ctx.level} with gold {ctx.gold}")
        print(f"   the browser {how}: level {m.group(1)}, gold {m.group(2)} kept", flush=True)
        if how == "killed while hidden":
            home = wait_state(browser, tools, lambda s: "play" in s, "the home screen's play button")
            tap(tools, on_canvas(tools, home["play"]))
            wait_state(browser, tools, lambda s: s.get("running"), "the level to start")
            time.sleep(1.0)
        browser.stop()
        ctx.browser = None


DAMAGE = """(async () => {
    const db = await new Promise((ok, no) => { const r = indexedDB.open('%(dir)s'); r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
    const store = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    const entry = await new Promise((ok, no) => { const r = store.get('%(file)s'); r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
    if (!entry) return 'no ' + '%(file)s';
    entry.contents = new TextEncoder().encode('{"SuperFetch": "{\\\\"m_Gold\\\\": 9');
    entry.timestamp = new Date();
    await new Promise((ok, no) => { const r = store.put(entry, '%(file)s'); r.onsuccess = ok; r.onerror = () => no(r.error); });
    return 'damaged';
})()"""

NO_AUDIO = "delete window.AudioContext; delete window.webkitAudioContext;"


def damaged_run(ctx):
    print("== a damaged settings file, on a page with no audio device", flush=True)
    browser, tools, _ = start_browser(ctx.chromium, ctx.profile, f"http://127.0.0.1:{ctx.server.port}/nothing-here",
                                      os.path.join(ctx.out, "damaged-run.log"), game=False)
    ctx.browser = browser
    answer = tools.evaluate(DAMAGE % {"dir": DATA_DIR, "file": DATA_DIR + "/settings.json"})
    check(answer == "damaged", f"the stored settings could not be damaged: {answer}")
    tools.call("Page.addScriptToEvaluateOnNewDocument", source=NO_AUDIO)
    tools.call("Page.navigate", url=ctx.server.url(PLAYER_RUN))
    browser.wait_for(r"^(warning: )?Settings: \S+ is damaged .* moved it to ", "the damaged settings to be set aside")
    _, m = browser.wait_for(READY, "the play scene with fresh settings")
    check(m.group(1) == "1", f"with the settings set aside the game is ready at level {m.group(1)}, not 1")
    silent = r"^(warning: |error: )?Audio: no sound device"
    if not browser.said(silent):
        browser.wait_for(silent, "the game to go on without sound")
    wait_state(browser, tools, lambda s: s.get("running"), "level 1 to start by itself, silently")
    print(f"   set aside and started afresh at level 1, without sound", flush=True)
    browser.stop()
    ctx.browser = None


def go_offline(tools):
    tools.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
               uploadThroughput=-1)


def offline_run(ctx):
    print(f"== offline: the server gone, the network off: {OFFLINE_RUN}", flush=True)
    ctx.server.stop()
    browser, tools, _ = start_browser(ctx.chromium, ctx.profile, ctx.server.url(OFFLINE_RUN),
                                      os.path.join(ctx.out, "offline-run.log"), before_load=go_offline)
    ctx.browser = browser
    browser.wait_for(WIN, "the bot to win level 1 offline")
    print("   the page started from its worker and level 1 was won offline", flush=True)
    browser.stop()
    ctx.browser = None


def new_version(ctx, web):
    """A copy of the build with one byte more in the script and a section more in the WebAssembly file,
    stamped as a build is: another version."""
    folder = os.path.join(ctx.tmp, "new-build")
    shutil.copytree(web, folder)
    with open(os.path.join(folder, "lurkabout.js"), "a") as f:
        f.write("\n// another build\n")
    # A custom section (id 0, its name, no content) changes the file and nothing it does.
    name = b"another-build"
    with open(os.path.join(folder, "lurkabout.wasm"), "ab") as f:
        f.write(bytes([0, len(name) + 1, len(name)]) + name)
    stamp = os.path.join(ctx.root, "tools", "web", "stamp.py")
    version = subprocess.run([sys.executable, stamp, folder], check=True, capture_output=True, text=True).stdout.strip()
    return folder, version


def update_run(ctx, web):
    folder, version = new_version(ctx, web)
    check(version != ctx.version, f"the changed build kept the version {version}")
    print(f"== a new build, version {version}, replaces version {ctx.version}", flush=True)
    ctx.server.start(folder)
    browser, tools, _ = start_browser(ctx.chromium, ctx.profile, ctx.server.url(PLAYER_RUN),
                                      os.path.join(ctx.out, "update-run.log"))
    ctx.browser = browser
    browser.wait_for(r"^Page: version " + version + " is ready; it starts at the next load", "the new version to install")
    tools.call("Page.reload")
    browser.wait_for(r"^Page: version " + version + " takes over", "the new version to take over", timeout=VERSION_TIMEOUT)
    browser.wait_for(r"^Page: plays offline, version " + version, "the page to run on the new version",
                     timeout=VERSION_TIMEOUT)
    # Every file the page gets is the new build's, and no cache of the old version is left.
    names = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
    served = tools.evaluate("(async () => { const out = {}; for (const n of %s) { const b = await (await fetch(n)).arrayBuffer(); "
                            "out[n] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', b))).map(x => x.toString(16).padStart(2, '0')).join(''); } "
                            "return JSON.stringify({files: out, caches: await caches.keys()}); })()" % json.dumps(names))
    served = json.loads(served)
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            want = hashlib.sha256(f.read()).hexdigest()
        check(served["files"].get(name) == want, f"{name} is not the new build's")
    check(served["caches"] == ["lurkabout-" + version], f"the caches are {served['caches']}, not the new version's alone")
    ctx.server.stop()
    # The new version offline too: the whole of it is in the cache.
    go_offline(tools)
    tools.call("Page.navigate", url=ctx.server.url(PLAYER_RUN))
    browser.wait_for(r"^Page: plays offline, version " + version, "the new version to start offline",
                     timeout=VERSION_TIMEOUT)
    browser.wait_for(READY, "the play scene of the new version offline")
    print(f"   every file is version {version}'s, the old cache is gone, and it starts offline", flush=True)
    browser.stop()
    ctx.browser = None


# ---- The run

def transferred_size(folder):
    total = 0
    rows = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                raw = f.read()
            packed = len(gzip.compress(raw, 9))
            rows.append((name, len(raw), packed))
            total += packed
    return rows, total


class Context:
    pass


def run(root, web, out, chromium):
    if not os.path.isfile(os.path.join(web, "index.html")):
        fail(f"no page at {web}/index.html: build it first with bash tools/web.sh")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith((".png", ".log")):
            os.remove(os.path.join(out, name))
    ctx = Context()
    ctx.root, ctx.out, ctx.chromium = root, out, chromium
    ctx.tmp = tempfile.mkdtemp(prefix="lurkabout-browser-")
    ctx.profile = os.path.join(ctx.tmp, "profile")
    ctx.server = Server()
    ctx.server.start(web)
    ctx.browser = None
    steps = [("first load", first_run), ("a player's fingers", player_run), ("damaged settings", damaged_run),
             ("offline", offline_run), ("a new version", lambda c: update_run(c, web))]
    try:
        for name, step in steps:
            began = time.monotonic()
            step(ctx)
            print(f"   ({name}: {time.monotonic() - began:.0f} s)", flush=True)
    finally:
        if ctx.browser:
            ctx.browser.stop()
        ctx.server.stop()
        shutil.rmtree(ctx.tmp, ignore_errors=True)

    rows, total = transferred_size(web)
    print("== transferred size (gzip -9 of each file, as a compressing static server sends it)")
    for name, raw, packed in rows:
        print(f"   {name:34} {raw:>10} B -> {packed:>10} B")
    print(f"   {'total':34} {sum(r[1] for r in rows):>10} B -> {total:>10} B")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--web", default=os.path.join(root, "build", "web"), help="the built page's folder")
    parser.add_argument("--out", default=os.path.join(root, "build", "web-test"), help="where screenshots and logs go")
    parser.add_argument("--chromium", help="the browser to run")
    args = parser.parse_args()
    try:
        run(root, os.path.abspath(args.web), os.path.abspath(args.out), find_chromium(args.chromium))
    except Failure as e:
        print(f"FAIL: {e}", flush=True)
        return 1
    print("PASS: the page played as a phone plays it: three wins, the last after the lesson's purchase, progress kept "
          "across restarts, a hidden tab and a closed browser, touch, two fingers, turning, lost graphics, "
          "damaged settings, no sound, offline, and a new version taking over", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
