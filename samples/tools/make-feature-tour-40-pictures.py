#!/usr/bin/env python3
"""Draws the pictures of the feature tour's sound pages (40_*.png) with nothing but the standard
library: a night sky with a moon for the read-along page, a panel for its text, and a drum, a bell
and a frog to tap. Run from samples/feature-tour; the pictures are committed beside the pages."""

import math
import random
import struct
import zlib


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def over(dst, src, a):
    return tuple(int(d + (s - d) * a) for d, s in zip(dst, src))


def lay(c, a, colour, k):
    """Colour and opacity after laying `colour` over them with coverage k."""
    return (over(c, colour, k), max(a, k)) if k > 0 else (c, a)


def cover(d, r):
    """Coverage of a disc edge at signed distance d from a circle of radius r (one pixel soft)."""
    return max(0.0, min(1.0, r - d + 0.5))


def night(path):
    w, h = 1024, 576
    rnd = random.Random(40)
    stars = [(rnd.randrange(w), rnd.randrange(int(h * 0.7)), rnd.uniform(0.8, 2.2)) for _ in range(90)]
    def pixel(x, y):
        t = y / h
        c = (int(20 + 30 * t), int(24 + 40 * t), int(70 + 60 * t))
        for sx, sy, sr in stars:
            if abs(x - sx) < 4 and abs(y - sy) < 4:
                c = over(c, (255, 250, 220), cover(math.hypot(x - sx, y - sy), sr))
        # The moon, with a soft glow round it.
        d = math.hypot(x - 760, y - 150)
        c = over(c, (90, 100, 150), max(0.0, 1 - d / 190) * 0.35)
        c = over(c, (250, 240, 200), cover(d, 80))
        c = over(c, (225, 215, 170), cover(math.hypot(x - 735, y - 130), 14) * cover(d, 80))
        c = over(c, (225, 215, 170), cover(math.hypot(x - 790, y - 175), 10) * cover(d, 80))
        # Hills.
        hill = h - 90 - 40 * math.sin(x / 160) - 20 * math.sin(x / 57)
        if y > hill:
            c = over(c, (18, 50, 40), min(1.0, y - hill))
        return c + (255,)
    png(path, w, h, pixel)


def panel(path):
    w, h = 512, 128
    def pixel(x, y):
        dx = max(24 - x, x - (w - 25), 0)
        dy = max(24 - y, y - (h - 25), 0)
        a = cover(math.hypot(dx, dy), 24)
        return (10, 14, 40, int(170 * a))
    png(path, w, h, pixel)


def drum(x, y):
    c, a = (0, 0, 0), 0.0
    body = abs(x - 128) <= 90 and 90 <= y <= 210
    if body:
        c, a = ((200, 40, 50) if (x // 30) % 2 else (230, 70, 70)), 1.0
    c, a = lay(c, a, (245, 230, 200), cover(math.hypot((x - 128) / 90, (y - 90) / 28) * 90, 90))
    bottom = cover(math.hypot((x - 128) / 90, (y - 210) / 28) * 90, 90)
    if bottom > 0 and y > 210:
        c, a = (200, 40, 50), max(a, bottom)
    return c + (int(255 * a),)


def bell(x, y):
    c, a = (0, 0, 0), 0.0
    if 40 <= y <= 200:
        half = 30 + (y - 40) * 0.55 + (12 * ((y - 150) / 50) ** 2 if y > 150 else 0)
        cov = max(0.0, min(1.0, half - abs(x - 128) + 0.5))
        if cov:
            shade = 1 - abs(x - 100) / 160
            c, a = (int(240 * shade + 15), int(200 * shade + 10), 40), cov
    c, a = lay(c, a, (200, 150, 30), cover(math.hypot(x - 128, y - 212), 16))
    c, a = lay(c, a, (220, 170, 40), cover(math.hypot(x - 128, y - 34), 12))
    return c + (int(255 * a),)


def frog(x, y):
    c, a = (0, 0, 0), 0.0
    for cx, cy, r, col in ((128, 160, 90, (70, 170, 60)), (80, 80, 34, (70, 170, 60)), (176, 80, 34, (70, 170, 60)),
                           (80, 80, 20, (255, 255, 255)), (176, 80, 20, (255, 255, 255)),
                           (84, 84, 9, (20, 20, 20)), (172, 84, 9, (20, 20, 20))):
        c, a = lay(c, a, col, cover(math.hypot(x - cx, y - cy), r))
    # A smile.
    d = math.hypot(x - 128, y - 150)
    if y > 165 and abs(d - 50) < 4:
        c = over(c, (30, 80, 30), min(1.0, 4 - abs(d - 50)))
    return c + (int(255 * a),)


if __name__ == "__main__":
    night("40_night.png")
    panel("40_panel.png")
    for name, pixel in (("drum", drum), ("bell", bell), ("frog", frog)):
        png(f"40_{name}.png", 256, 256, pixel)
