#!/usr/bin/env python3
"""Kills the headless game at random moments while the bot plays on from the stored level, and checks after
every kill that the settings file reads, and that the stored level and the player's wealth never went back.
Wealth is the gold plus the price of every character bought with it: the bot shops now and then, and a
purchase turns gold into a character, which is no loss.

Usage: kill_test.py GAME [KILLS]

Each run starts from what the last one left and is killed with SIGKILL after a random number of the lines
it prints (its own reports of what it did: levels started, won, saved), plus a random pause. Where the kill
lands depends on the machine's speed; the verdict does not: whatever the kill hit, the file must be the old
one or the new one, whole, and never behind what an earlier file held.
"""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SUFFIXES = ["", "K", "M", "B", "T"] + [c * 2 for c in "abcdefghijklmnopqrstuvwxyz"]


def gold_amount(text):
    """The amount of a gold text as a float, for comparing (suffixes after the digits)."""
    for i in range(len(SUFFIXES) - 1, 0, -1):
        if text.endswith(SUFFIXES[i]):
            return float(text[: -len(SUFFIXES[i])]) * 1000.0 ** i
    return float(text)


CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets", "data",
                         "characters.json")


def prices():
    """Gold price of each character the shop sells for gold, by id, from the catalogue the game reads."""
    with open(CATALOGUE, "rb") as f:
        entries = json.loads(f.read().decode("utf-8"))
    return {int(e["ID"]): gold_amount(str(e["Price"])) for e in entries if int(e.get("AdsCheck", 0)) == 0}


def stored(data_dir):
    """(level, wealth) of the settings file, or None before the first save. Fails the test if it does not
    read."""
    path = os.path.join(data_dir, "settings.json")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        raw = f.read()
    root = json.loads(raw.decode("utf-8"))  # raises on a torn or empty file
    profile = json.loads(root["strings"]["SuperFetch"])
    price = prices()
    owned = sum(price.get(int(c["m_Cid"]), 0.0) for c in profile.get("m_CharacterData") or [])
    return profile["m_Level"], gold_amount(profile["ic_Gold"]) + owned


def main():
    data_dir = tempfile.mkdtemp(prefix="lurkabout-kill-")
    try:
        return kill_runs(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 60, data_dir)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def kill_runs(game, kills, data_dir):
    rng = random.Random(18)
    best = None
    wins_reported = 0
    advanced = 0
    for run in range(kills):
        # Killed once the game has told of its n-th play scene (the level before it won and credited, in
        # memory), then after a pause long enough for the store's one-second save to have happened, or not.
        scenes_before_kill = rng.randint(1, 4)
        pause = rng.uniform(0.0, 2.5)
        child = subprocess.Popen(
            [game, "--headless", "--autoplay", "--blind-seekers", "--seconds", "100000",
             "--seed", str(run), "--data-dir", data_dir],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        seen = []
        scenes = 0
        while scenes < scenes_before_kill:
            line = child.stdout.readline()
            if not line:
                break
            seen.append(line.decode("utf-8", "replace").rstrip("\n"))
            if seen[-1].startswith("Play scene ready"):
                scenes += 1
        time.sleep(pause)
        child.send_signal(signal.SIGKILL)
        out, _ = child.communicate()
        seen += out.decode("utf-8", "replace").splitlines()
        for line in seen:
            if "damaged" in line or "cannot be read" in line:
                print("run %d: the game found the file unreadable: %s" % (run, line))
                return 1
            if " WIN " in line and line.startswith("Autoplay: level"):
                wins_reported += 1
        try:
            now = stored(data_dir)
        except (ValueError, KeyError, UnicodeDecodeError) as e:
            print("run %d: the settings file does not read after the kill: %r" % (run, e))
            return 1
        if now is None:
            continue
        if best is not None and (now[0] < best[0] or now[1] < best[1]):
            print("run %d: progress went back: level %d wealth %g, after level %d wealth %g"
                  % (run, now[0], now[1], best[0], best[1]))
            return 1
        if best is None or now != best:
            advanced += 1
        best = now if best is None else (max(best[0], now[0]), max(best[1], now[1]))

    # A last run that ends by itself: what it stores must read and be no less than before, and show that the
    # runs above were playing on from stored progress, not starting over.
    ending = subprocess.run([game, "--headless", "--autoplay", "--blind-seekers", "--seconds", "20",
                             "--data-dir", data_dir], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    final = stored(data_dir)
    if ending.returncode != 0 or final is None or (best is not None and (final[0] < best[0] or final[1] < best[1])):
        print("the last run (exit %d) stored %r after %r" % (ending.returncode, final, best))
        return 1
    print("%d kills: the file always read and never went back; %d kills found more progress stored than the "
          "one before, %d wins reported by the killed runs; stored at the end: level %d, gold %g"
          % (kills, advanced, wins_reported, final[0], final[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
