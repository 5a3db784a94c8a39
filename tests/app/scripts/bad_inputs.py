#!/usr/bin/env python3
"""Bad files a careless modder or a hostile user leaves, each given to the game headless: every one is
named in one clear line (and only the game's own words follow it), nothing crashes or trips the
sanitizers, and nothing the player had stored is lost (what is set aside is kept byte for byte).

Usage: bad_inputs.py GAME ASSETS
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

GAME, ASSETS = sys.argv[1], sys.argv[2]
DEEP = "[" * 20000 + "]" * 20000

# A player at level 7 with 1.2K gold: what each case must not lose.
PROFILE = ('{"ic_Gold":"1.2K","m_Level":7,"m_SelectedCharacter":1,"m_CharacterData":'
           '[{"m_Cid":1,"m_Name":"Sneaky Fox","m_RunSpeed":5,"m_AdsNumber":0}]}')


def settings_text(profile=PROFILE):
    return json.dumps({"ints": {"rateUs": 1}, "strings": {"SuperFetch": profile}}, separators=(",", ":"))


def ledger_text(fire_ticks):
    return ('{"channels":[{"id":"Default Channel","name":"Default Noti Channel","description":"Generic '
            'notifications","importance":4}],"scheduled":[{"id":1,"channel":"Default Channel","title":'
            '"Lurkabout","text":"x","smallIcon":"icon","largeIcon":"icon_0","fireTimeLocal":'
            '"2030-01-01T00:00:00","fireTimeUtcTicks":%s,"scheduledAtUtcTicks":0}]}' % fire_ticks)


def stored_level_and_gold(data):
    with open(os.path.join(data, "settings.json"), encoding="utf-8") as f:
        profile = json.loads(json.load(f)["strings"]["SuperFetch"])
    return profile["m_Level"], profile["ic_Gold"]


def kept_aside_settings(data, original):
    """The damaged settings file, moved aside whole."""
    aside = [n for n in os.listdir(data) if n.startswith("settings.json.") and n.endswith(".corrupt")]
    if len(aside) != 1:
        return "expected one settings.json.<time>.corrupt, found %s" % sorted(os.listdir(data))
    with open(os.path.join(data, aside[0]), encoding="utf-8") as f:
        if f.read() != original:
            return "the file kept aside is not the damaged file as it was"
    return None


def kept_aside_profile(data, original):
    """The unreadable profile, kept in the store under a key of its own."""
    with open(os.path.join(data, "settings.json"), encoding="utf-8") as f:
        strings = json.load(f)["strings"]
    kept = [v for k, v in strings.items() if k.startswith("SuperFetch.corrupt")]
    return None if kept == [original] else "the unreadable profile is not kept as it was: %r" % kept[:1]


def unchanged(data, original):
    with open(os.path.join(data, "settings.json"), encoding="utf-8") as f:
        return None if f.read() == original else "the settings file changed"


def progress_kept(data, original):
    del original
    level, gold = stored_level_and_gold(data)
    return None if (level, gold) == (7, "1.2K") else "progress went back to level %s, gold %s" % (level, gold)


# name, files to write (relative to the assets copy "A/" or the data folder "D/"), extra arguments, exit
# status, the one line (a regular expression) that names the cause, and what checks that nothing was lost.
CASES = [
    ("tuning nested 20,000 deep", {"A/data/tuning.json": '{"seekers":' + DEEP + "}"}, [], 1,
     r"^lurkabout: tuning file \S+/data/tuning\.json is nested deeper than 64 levels at line 1, column 75$",
     unchanged),
    ("tuning file missing", {"A/data/tuning.json": None}, [], 1,
     r"^lurkabout: tuning file \S+/data/tuning\.json is missing$", unchanged),
    ("tuning file not JSON", {"A/data/tuning.json": '{\n  "camera": {},\n  oops\n}\n'}, [], 1,
     r"^lurkabout: tuning file \S+/data/tuning\.json is not JSON at line 3, column \d+ \(syntax error",
     unchanged),
    ("no assets folder", {}, ["--assets", "{tmp}/no-such-assets"], 1,
     r"^lurkabout: no assets folder at \S+/no-such-assets \(--assets names one\)$", unchanged),
    ("ledger fire time 1e30", {"D/notifications.json": ledger_text("1e30")}, [], 0,
     r"^warning: Notification ledger is damaged \(a number out of its range\); starting a new one$",
     progress_kept),
    ("ledger nested 20,000 deep", {"D/notifications.json": '{"scheduled":' + DEEP + "}"}, [], 0,
     r"^warning: Notification ledger is damaged \(nested deeper than 64 levels at line 1, column 77\)",
     progress_kept),
    ("negative gold", {"D/settings.json": settings_text(PROFILE.replace('"1.2K"', '"-5"'))}, [], 0,
     r'^warning: Profile: the stored profile cannot be read \("ic_Gold" is negative \(-5\)\)$',
     lambda d, o: kept_aside_profile(d, PROFILE.replace('"1.2K"', '"-5"'))),
    ("profile nested 20,000 deep", {"D/settings.json": settings_text('{"m_Level":7,"x":' + DEEP + "}")}, [],
     0, r"^warning: Profile: the stored profile cannot be read \(nested deeper than 64 levels",
     lambda d, o: kept_aside_profile(d, '{"m_Level":7,"x":' + DEEP + "}")),
    ("settings nested 20,000 deep", {"D/settings.json": '{"ints":{"a":' + DEEP + "}}"}, [], 0,
     r"^warning: Settings: \S+ is damaged \(nested deeper than 64 levels at line 1, column 76\)",
     kept_aside_settings),
    ("catalogue nested 20,000 deep", {"A/data/characters.json": DEEP}, [], 0,
     r"^warning: Catalogue: it is nested deeper than 64 levels at line 1, column 65; the character "
     r"catalogue is refused", progress_kept),
    ("map nested 20,000 deep", {"A/maps/Map7.tmj": '{"layers":' + DEEP + "}"}, [], 0,
     r"maps/Map7\.tmj: file: nested deeper than 64 levels at line 1, column 74", progress_kept),
]

CRASH = re.compile(r"AddressSanitizer|LeakSanitizer|runtime error:|Segmentation fault|terminate called")


def run_case(tmp, name, files, extra, status, line, check):
    assets, data = os.path.join(tmp, "assets"), os.path.join(tmp, "data")
    os.makedirs(data)
    if any(path.startswith("A/") for path in files):
        shutil.copytree(ASSETS, assets)
    else:
        assets = ASSETS
    stored = settings_text()
    with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as f:
        f.write(stored)
    for path, text in files.items():
        target = os.path.join(assets if path.startswith("A/") else data, path[2:])
        if text is None:
            os.remove(target)
            continue
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
        if path == "D/settings.json":
            stored = text
    args = [GAME, "--headless", "--frames", "300", "--data-dir", data, "--assets", assets]
    args += [a.replace("{tmp}", tmp) for a in extra]
    # Pinned to the one given, so the "no assets folder" case sees no other.
    env = dict(os.environ, LURKABOUT_ASSETS="")
    done = subprocess.run(args, capture_output=True, text=True, env=env, timeout=600)
    out = done.stdout + done.stderr
    faults = []
    if done.returncode != status:
        faults.append("exit status %d, not %d" % (done.returncode, status))
    if CRASH.search(out):
        faults.append("crashed or tripped a sanitizer")
    named = [l for l in out.splitlines() if re.search(line, l)]
    if len(named) != 1:
        faults.append("the line naming the cause appears %d times, not once" % len(named))
    if status != 0:
        # The run stops at the cause: that line is all it says.
        others = [l for l in out.splitlines() if l.strip() and not re.search(line, l)]
        if others:
            faults.append("more than the one line: %r" % others[:3])
    lost = check(data, stored)
    if lost:
        faults.append(lost)
    print("%-30s %s" % (name, "ok" if not faults else "FAILED: " + "; ".join(faults)))
    if faults:
        print("    " + "\n    ".join(l[:200] for l in out.splitlines()[-12:]))
    return not faults


def main():
    ok = True
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="lurkabout-bad-input-") as tmp:
            ok = run_case(tmp, *case) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
