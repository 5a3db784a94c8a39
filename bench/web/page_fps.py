#!/usr/bin/env python3
"""Frame rate of built pages in headless Chromium as a phone runs them (390 × 844 points, three pixels a point,
touch, the browser's software WebGL): the bot plays a level with the seekers blind, and the page's animation
frames are counted over a few seconds of its play. Several builds (or the same build with other options in the
address) are measured in turns, run after run, so the machine's load falls on each alike; the medians are
printed, with the time from the navigation's start to the page's first frame and to the level's first frame.
A figure, never a verdict.

Usage: page_fps.py [--levels 1,25,50] [--runs 3] [--seconds 4] NAME=DIR[?QUERY] ...
  e.g. page_fps.py before=../old/build/web after=build/web 'after-full=build/web?page-pixels=0'
Put taskset in front to keep it on cores of its own.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import play_in_browser as page  # noqa: E402

# Every animation frame the browser gives the page, counted from the page's start.
COUNTER = "window.__frames = 0; (function count() { window.__frames++; requestAnimationFrame(count); })();"


def measure(chromium, server, query, level, seconds, profile):
    url = server.url(f"?autoplay=1&levels={level}-{level}&attempts=50&blind-seekers=1" + (("&" + query) if query else ""))

    def before_load(tools):
        tools.call("Page.addScriptToEvaluateOnNewDocument", source=COUNTER)

    browser, tools, started = page.start_browser(chromium, profile, url, before_load=before_load)
    try:
        _, f = browser.wait_for(r"^Page: first frame, ([\d.]+) ms", "the page's first frame")
        ready_at, m = browser.wait_for(page.READY, f"level {level} to be ready")
        page.check(m.group(1) == str(level), f"level {m.group(1)} came, not {level}")
        load = (float(f.group(1)), (ready_at - started).total_seconds() * 1000.0)
        time.sleep(1.5)  # the level starts and its first frames settle
        n0, t0 = tools.evaluate("[window.__frames, performance.now()]")
        time.sleep(seconds)
        n1, t1 = tools.evaluate("[window.__frames, performance.now()]")
        ended = browser.said(r"^Autoplay: level \d+ \S+ WIN ")
        return (n1 - n0) * 1000.0 / (t1 - t0), ended, load
    finally:
        browser.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--levels", default="1,25,50")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--chromium")
    parser.add_argument("builds", nargs="+", help="NAME=DIR or NAME=DIR?QUERY")
    args = parser.parse_args()
    chromium = page.find_chromium(args.chromium)
    builds = []
    for b in args.builds:
        name, _, where = b.partition("=")
        folder, _, query = where.partition("?")
        builds.append((name, os.path.abspath(folder), query))
    levels = [int(x) for x in args.levels.split(",")]
    fps = {(n, lv): [] for n, _, _ in builds for lv in levels}
    loads = {n: [] for n, _, _ in builds}
    tmp = tempfile.mkdtemp(prefix="lurkabout-fps-")
    try:
        for run in range(args.runs):
            for level in levels:
                for name, folder, query in builds:
                    server = page.Server()
                    server.start(folder)
                    try:
                        value, ended, load = measure(chromium, server, query, level, args.seconds,
                                               os.path.join(tmp, f"{name}-{level}-{run}"))
                    finally:
                        server.stop()
                    fps[(name, level)].append(value)
                    loads[name].append(load)
                    print(f"run {run + 1} level {level:2} {name:16} {value:5.1f} fps, first frame {load[0]:5.0f} ms, "
                          f"level ready {load[1]:5.0f} ms"
                          + ("  (the level was won inside the window)" if ended else ""), flush=True)
    except page.Failure as e:
        print(f"FAIL: {e}")
        return 1
    print("median fps (runs: " + str(args.runs) + ")")
    for name, _, query in builds:
        print(f"  {name:16} " + "  ".join(f"level {lv}: {statistics.median(fps[(name, lv)]):5.1f}" for lv in levels)
              + (f"   ?{query}" if query else ""))
    print("median ms from navigation start: the page's first frame, the level ready (the first frame of its play scene)")
    for name, _, _ in builds:
        print(f"  {name:16} {statistics.median(x[0] for x in loads[name]):5.0f} ms  "
              f"{statistics.median(x[1] for x in loads[name]):5.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
