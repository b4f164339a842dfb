"""Reads every N.cbor in a folder with cbor2 and compares it with N.json.

The dialect sends ASCII strings as byte strings, so bytes compare as their ASCII text.
Prints one line per mismatch and exits non-zero when there is any.
"""
import json
import os
import sys

import cbor2


def normalize(value):
    if isinstance(value, bytes):
        return value.decode("ascii")
    if isinstance(value, list):
        return [normalize(v) for v in value]
    if isinstance(value, dict):
        return [[normalize(k), normalize(v)] for k, v in value.items()]
    return value


def expected(value):
    if isinstance(value, list):
        return [expected(v) for v in value]
    if isinstance(value, dict):
        return [[k, expected(v)] for k, v in value.items()]
    return value


folder = sys.argv[1]
bad = 0
names = sorted(n for n in os.listdir(folder) if n.endswith(".cbor"))
for name in names:
    stem = name[:-5]
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    with open(os.path.join(folder, stem + ".json"), encoding="utf-8") as f:
        want = expected(json.load(f))
    try:
        got = normalize(cbor2.loads(data))
    except Exception as e:  # report, do not stop
        print(stem, "cbor2 failed:", e)
        bad += 1
        continue
    if got != want:
        print(stem, "differs:", repr(got)[:300], "!=", repr(want)[:300])
        bad += 1
print("checked", len(names))
sys.exit(1 if bad else 0)
