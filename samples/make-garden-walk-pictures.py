#!/usr/bin/env python3
"""Draws the garden-walk sample's pictures and sounds (small PNGs and WAVs) into samples/garden-walk/.

Plain shapes on a small canvas, so the files stay a few kilobytes and need nothing but Python.
Run it again after changing a picture here; the files it writes are committed.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "garden-walk")


def png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(data)


def wav(name, seconds, tones):
    rate = 8000
    frames = bytearray()
    for i in range(int(rate * seconds)):
        t = i / rate
        fade = min(1.0, (seconds - t) * 20)
        value = sum(math.sin(2 * math.pi * f * t) for f in tones) / len(tones) * 0.3 * fade
        frames.extend(struct.pack("<h", int(value * 32767)))
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVEfmt "
    header += struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(frames))
    with open(os.path.join(OUT, name + ".wav"), "wb") as f:
        f.write(header + frames)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


CLEAR = (0, 0, 0, 0)


def disc(cx, cy, r, colour, background=CLEAR):
    return lambda x, y: colour if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else background


def button(colour, arrow):
    # A round button with an arrow (-1 left, 1 right, 0 a house-like square).
    def pixel(x, y):
        if (x - 15.5) ** 2 + (y - 15.5) ** 2 > 15 ** 2:
            return CLEAR
        if arrow == 0:
            inside = 9 <= x <= 22 and 12 <= y <= 22 or (y < 12 and abs(x - 15.5) < y - 3)
        else:
            u = (x - 15.5) * arrow
            inside = -6 <= u <= 6 and abs(y - 15.5) <= (6 - u) * 0.9
        return (255, 255, 255, 255) if inside else colour
    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    sky_top, sky_low, grass = (90, 160, 230, 255), (190, 225, 250, 255), (80, 170, 70, 255)
    png("cover_background", 96, 54, lambda x, y: grass if y > 38 else mix(sky_top, sky_low, y / 38))
    # Transparent edges keep the banner's colour, so filtering blends no dark fringe in.
    png("cover_title_en", 80, 24, lambda x, y: (250, 200, 60, 255 if 2 < y < 21 else 0))
    png("cover_title_de", 80, 24, lambda x, y: (240, 120, 60, 255 if 2 < y < 21 else 0))
    png("start_button", 32, 32, button((60, 150, 60, 255), 1))
    png("start_button_active", 32, 32, button((90, 200, 90, 255), 1))
    png("page1_sky", 96, 54, lambda x, y: mix(sky_top, sky_low, y / 54))

    def tree(x, y):
        if 18 <= x <= 22 and y >= 30:
            return (120, 80, 40, 255)
        return (40, 130, 50, 255) if (x - 20) ** 2 + (y - 18) ** 2 <= 17 ** 2 else CLEAR
    png("page1_tree", 40, 56, tree)
    png("page1_bird", 24, 16, lambda x, y: (200, 60, 50, 255) if ((x - 11) / 10) ** 2 + ((y - 8) / 6) ** 2 <= 1 else CLEAR)
    png("page2_meadow", 96, 54, lambda x, y: mix((120, 200, 90, 255), (60, 140, 50, 255), y / 54) if y > 14 else sky_low)

    def basket(x, y):
        if y >= 14 and 3 <= x <= 36 - (y - 14) // 3 and x >= 3 + (y - 14) // 3:
            return (170, 110, 50, 255) if (x + y) % 6 else (130, 80, 30, 255)
        return (170, 110, 50, 255) if 10 <= y < 14 or (abs(((x - 20) / 14) ** 2 + ((y - 12) / 10) ** 2 - 1) < 0.15 and y < 12) else CLEAR
    png("page2_basket", 40, 32, basket)
    png("page3_sunset", 96, 54, lambda x, y: (250, 220, 90, 255) if (x - 48) ** 2 + (y - 40) ** 2 < 100 and y < 40
        else mix((240, 130, 60, 255), (120, 60, 120, 255), y / 40) if y < 40 else (50, 90, 50, 255))
    png("page3_the_end", 64, 20, lambda x, y: (255, 255, 255, 230) if 2 < y < 18 and 2 < x < 61 else CLEAR)
    for name, colour, arrow in [("hud_previous", (50, 110, 200, 255), -1), ("hud_next", (50, 110, 200, 255), 1),
                                ("hud_home", (200, 120, 40, 255), 0), ("popup_close", (200, 60, 60, 255), 0)]:
        png(name, 32, 32, button(colour, arrow))
        png(name + "_active", 32, 32, button(mix(colour, (255, 255, 255, 255), 0.35), arrow))
    png("popup_board", 80, 56, lambda x, y: (240, 230, 200, 255) if 1 < x < 78 and 1 < y < 54 else (140, 100, 60, 255))
    png("popup_apple", 24, 24, disc(11.5, 13, 10, (220, 40, 40, 255)))
    for name, seconds, tones in [("cover_music", 1.0, [262, 330, 392]), ("tree_rustle", 0.3, [150, 157]),
                                 ("bird_song", 0.4, [1800, 2400]), ("page1_narration_en", 0.5, [220]),
                                 ("basket_open", 0.2, [330]), ("apple_pick", 0.15, [660])]:
        wav(name, seconds, tones)


if __name__ == "__main__":
    main()
