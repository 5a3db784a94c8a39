#!/usr/bin/env python3
"""The browser build played in headless Chromium, as a player's browser would run it.

Serves the built page on 127.0.0.1, lets the bot play levels 1 to 3 in real time with the browser's own
software WebGL, reads the page's log for the three wins, keeps a screenshot of level 1 in play, then starts
the browser again on the same profile and finds the progress kept. Prints how long the page took from its
load to the first frame of level 1, and how large the download is (a figure, never a verdict).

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
import urllib.request

# Generous waits: a slow or loaded machine only takes longer; none of them decides a verdict on time.
START_TIMEOUT = 180      # the browser's first page line
LEVEL_TIMEOUT = 3600     # each awaited game line (a level the bot takes slowly may need minutes)
STOP_TIMEOUT = 60
WIDTH, HEIGHT = 540, 960   # the page's size: a phone held upright
START_TRIES = 3          # a browser that fails to start is started again; nothing else is retried

DATA_DIR = "/lurkabout"
FIRST_RUN = "?autoplay=1&levels=1-3&attempts=5&data-dir=" + DATA_DIR
SECOND_RUN = "?data-dir=" + DATA_DIR

CONSOLE = re.compile(r'^\[\d+:\d+:(\d{4})/(\d{6})\.(\d{6}):INFO:CONSOLE[^\]]*\] "(.*)", source: ')
DEVTOOLS = re.compile(r"DevTools listening on (ws://\S+)")
WIN = re.compile(r"^Autoplay: level (\d+) \S+ WIN ")
READY = re.compile(r"^Play scene ready: LEVEL(\d+), gold (.*)$")
ENDED = re.compile(r"^The game has ended \(exit code (-?\d+)\)")
# A page whose program aborted, or a game that ended with an error, will say nothing more.
FATAL = re.compile(r"^Page: the game stopped|^Uncaught |^The game has ended \(exit code [^0)]")
STORED = re.compile("^Storage: " + re.escape(DATA_DIR) + " stored$")


class Failure(Exception):
    pass


def fail(message):
    raise Failure(message)


# ---- Serving build/web

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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
                # Real time for a page nobody looks at.
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows",
                f"--window-size={WIDTH},{HEIGHT}", "--remote-debugging-port=0", "--user-data-dir=" + profile,
                "about:blank"]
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

    def wait_for(self, pattern, what, timeout=LEVEL_TIMEOUT):
        """The first console line from now on that matches; fails when the browser ends or time runs out."""
        rx = re.compile(pattern) if isinstance(pattern, str) else pattern
        while True:
            try:
                item = self.lines.get(timeout=timeout)
            except queue.Empty:
                fail(f"waited {timeout} s for {what} and it did not come; last page lines:\n  " +
                     "\n  ".join(t for _, t in self.log[-15:]))
            if item is None:
                fail(f"the browser ended before {what}; last page lines:\n  " +
                     "\n  ".join(t for _, t in self.log[-15:]) + "\nlast browser output:\n  " +
                     "\n  ".join(self.tail[-10:]))
            self.log.append(item)
            if item[1].startswith(("Autoplay:", "Play scene ready:", "Page:", "Storage:", "The game has ended",
                                   "warning:", "error:")):
                print("   page:", item[1], flush=True)
            m = rx.search(item[1])
            if m:
                return item[0], m
            if FATAL.search(item[1]):
                fail(f"{item[1]} while waiting for {what}; last page lines:\n  " +
                     "\n  ".join(t for _, t in self.log[-15:]))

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

    def stop(self):
        """Ends the browser and keeps the page's log (all its console lines) beside the screenshot."""
        if self.tools:
            self.tools.close()
            self.tools = None
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(STOP_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.pump.join(STOP_TIMEOUT)
        while not self.lines.empty():
            item = self.lines.get_nowait()
            if item is not None:
                self.log.append(item)
        if self.log_path:
            with open(self.log_path, "w") as f:
                f.writelines(f"{when.isoformat()} {text}\n" for when, text in self.log)


def start_browser(chromium, profile, url, log_path=None):
    """Starts the browser on the page at a phone's portrait size; only a browser that fails to start is
    tried again. Returns the browser, its debugging connection and when the page's navigation started."""
    for attempt in range(1, START_TRIES + 1):
        browser = Browser(chromium, profile, log_path)
        try:
            tools = browser.devtools()
            # The size is set before the page loads, so the game starts at it.
            tools.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                       mobile=True)
            tools.call("Page.navigate", url=url)
            when, m = browser.wait_for(r"^Page: loading, ([\d.]+) ms", "the page to load", START_TIMEOUT)
            return browser, tools, when - datetime.timedelta(milliseconds=float(m.group(1)))
        except (Failure, OSError) as e:
            browser.stop()
            if attempt == START_TRIES:
                fail(f"the browser did not start {START_TRIES} times: {e}")
            print(f"   the browser did not start (try {attempt}): {e}; starting it again", flush=True)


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


def run(web, out, chromium):
    if not os.path.isfile(os.path.join(web, "index.html")):
        fail(f"no page at {web}/index.html: build it first with bash tools/web.sh")
    os.makedirs(out, exist_ok=True)
    server = serve(web)
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    profile = tempfile.mkdtemp(prefix="lurkabout-browser-")
    shot = os.path.join(out, "level1.png")
    if os.path.exists(shot):
        os.remove(shot)
    browser = None
    try:
        print(f"== first run: {FIRST_RUN}", flush=True)
        browser, tools, loaded_at = start_browser(chromium, profile, base + FIRST_RUN,
                                                  os.path.join(out, "first-run.log"))
        ready_at, _ = browser.wait_for(r"^Play scene ready: LEVEL1, ", "level 1 to be ready")
        print(f"   from page load to the first frame of level 1: "
              f"{(ready_at - loaded_at).total_seconds() * 1000:.0f} ms", flush=True)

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
        if not taken:
            fail("no screenshot of level 1 was taken while it played")
        with open(shot, "wb") as f:
            f.write(taken[-1])
        print(f"   screenshot of level 1 in play: {shot} ({len(taken)} taken)", flush=True)

        _, m = browser.wait_for(r"^Autoplay: (\d+) of (\d+) levels won", "the bot's summary")
        wins = [int(WIN.match(t).group(1)) for _, t in browser.log if WIN.match(t)]
        if wins != [1, 2, 3] or m.groups() != ("3", "3"):
            fail(f"the bot won levels {wins} ({m.group(0)}), not 1, 2 and 3")
        ready = [READY.match(t) for _, t in browser.log if READY.match(t)]
        last_ready = ready[-1]
        if last_ready.group(1) != "4":
            fail(f"after three wins the game was ready at level {last_ready.group(1)}, not 4")
        _, m = browser.wait_for(ENDED, "the game to end after the bot's summary")
        if m.group(1) != "0":
            fail(f"the game ended with exit code {m.group(1)}")
        # Progress is only safe once the browser's storage holds it: the game says so after it has ended.
        browser.wait_for(STORED, "the game's progress to reach the browser's storage")
        browser.stop()

        print(f"== second run, same profile: {SECOND_RUN}", flush=True)
        browser, _, _ = start_browser(chromium, profile, base + SECOND_RUN,
                                       os.path.join(out, "second-run.log"))
        _, m = browser.wait_for(READY, "the play scene after the restart")
        if (m.group(1), m.group(2)) != (last_ready.group(1), last_ready.group(2)):
            fail(f"progress not kept: the restarted game is ready at level {m.group(1)} with gold {m.group(2)}, "
                 f"the first run left level {last_ready.group(1)} with gold {last_ready.group(2)}")
        print(f"   progress kept: level {m.group(1)}, gold {m.group(2)}", flush=True)
        browser.stop()
        browser = None
    finally:
        if browser:
            browser.stop()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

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
    parser.add_argument("--out", default=os.path.join(root, "build", "web-test"), help="where the screenshot goes")
    parser.add_argument("--chromium", help="the browser to run")
    args = parser.parse_args()
    try:
        run(os.path.abspath(args.web), os.path.abspath(args.out), find_chromium(args.chromium))
    except Failure as e:
        print(f"FAIL: {e}", flush=True)
        return 1
    print("PASS: three wins in the browser, progress kept after a restart, level 1 pictured", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
