"""Checks binary property lists against Python's plistlib, both ways.

  plistlib_check.py read FOLDER    reads every N.plist and compares it with N.json
  plistlib_check.py write FOLDER   writes random N.plist files and their N.json descriptions

A description is [kind, value]: ["int", 5], ["real", 1.5], ["str", "x"], ["bytes", "hex"],
["date", seconds since 2001-01-01 UTC], ["bool", true], ["list", [...]], ["dict", [[key, d], ...]].
"""
import datetime
import json
import os
import plistlib
import random
import sys

EPOCH = datetime.datetime(2001, 1, 1)


def describe(value):
    if isinstance(value, bool):
        return ["bool", value]
    if isinstance(value, int):
        return ["int", value]
    if isinstance(value, float):
        return ["real", value]
    if isinstance(value, str):
        return ["str", value]
    if isinstance(value, bytes):
        return ["bytes", value.hex()]
    if isinstance(value, datetime.datetime):
        if value.tzinfo is not None:
            value = value.astimezone(datetime.timezone.utc).replace(tzinfo=None)
        return ["date", (value - EPOCH).total_seconds()]
    if isinstance(value, list):
        return ["list", [describe(v) for v in value]]
    if isinstance(value, dict):
        return ["dict", [[k, describe(v)] for k, v in value.items()]]
    raise TypeError(type(value))


def random_string(rng):
    alphabet = "abcXYZ019 _-\n\"\\/\u00e9\u20ac\u4e2d\U0001F600"
    return "".join(rng.choice(alphabet) for _ in range(rng.choice([0, 1, 3, 8, 20, 300])))


def random_value(rng, depth):
    kind = rng.randrange(12 if depth < 4 else 9)
    if kind == 0:
        return rng.choice([0, 1, 255, 256, 65535, 65536, 2**31 - 1, 2**31, 2**32 - 1, 2**32, 2**63 - 1,
                           -1, -255, -65536, -2**31, -2**31 - 1, -2**63, rng.randrange(-2**40, 2**40)])
    if kind == 1:
        # No -0.0: plistlib shares it with an earlier 0.0, which compares equal.
        return rng.choice([0.0, 1.5, -2.25, 1e300, 1e-300, rng.uniform(-1e6, 1e6)])
    if kind in (2, 3):
        return random_string(rng)
    if kind == 4:
        return bytes(rng.randrange(256) for _ in range(rng.choice([0, 3, 14, 15, 40])))
    if kind == 5:
        return EPOCH + datetime.timedelta(seconds=rng.randrange(-10**9, 10**9))
    if kind == 6:
        return rng.random() < 0.5
    if kind in (7, 8):
        return rng.randrange(-100, 100)
    if kind in (9, 10):
        return {random_string(rng): random_value(rng, depth + 1) for _ in range(rng.randrange(0, 18))}
    return [random_value(rng, depth + 1) for _ in range(rng.randrange(0, 18))]


def main():
    mode, folder = sys.argv[1], sys.argv[2]
    if mode == "write":
        rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
        for i in range(int(sys.argv[4]) if len(sys.argv) > 4 else 50):
            root = {random_string(rng): random_value(rng, 1) for _ in range(rng.randrange(1, 10))}
            with open(os.path.join(folder, "%d.plist" % i), "wb") as f:
                plistlib.dump(root, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
            with open(os.path.join(folder, "%d.json" % i), "w", encoding="utf-8") as f:
                json.dump(describe(root), f)
        return 0
    bad = 0
    names = sorted(n for n in os.listdir(folder) if n.endswith(".plist"))
    for name in names:
        stem = name[:-6]
        with open(os.path.join(folder, name), "rb") as f:
            try:
                got = describe(plistlib.load(f))
            except Exception as e:
                print(stem, "plistlib failed:", e)
                bad += 1
                continue
        with open(os.path.join(folder, stem + ".json"), encoding="utf-8") as f:
            want = json.load(f)
        if got != want:
            print(stem, "differs:", json.dumps(got)[:400], "!=", json.dumps(want)[:400])
            bad += 1
    print("checked", len(names))
    return 1 if bad else 0


sys.exit(main())
