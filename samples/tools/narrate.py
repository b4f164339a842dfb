#!/usr/bin/env python3
"""Speaks a page's text at build time and writes what a read-along page needs.

From one text (and its locale) this writes, into OUT:
  NAME.opus           the narration, spoken by espeak-ng and encoded by ffmpeg
  NAME.timings.json   one {"from", "to"} entry per word, in seconds on the narration's clock
  NAME_text.png       (with --picture) the text drawn in lines, white on transparent
  NAME.words.json     (with --picture) a mesh record for that picture: one quad per word, the word's
                      index in the second texture coordinate, so a karaoke shader can light it

The timings are exact because the narration is put together from the words themselves: every word
is synthesised on its own, trimmed of the silence around it and laid end to end with short pauses
(longer after a comma or a sentence's end), so each word's place in the sound is known, not guessed.

The JSON files are typed JSON as bookpack reads it; a page takes them with
{"$include": "NAME.timings.json"}.
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

# A voice and pace a small child follows: a bright female variant, slower than the default
# 175 words a minute, a little higher.
DEFAULT_VOICES = {"en": "en-us+f3", "de": "de+f3", "fr": "fr+f3", "es": "es+f3"}
DEFAULT_SPEED = 135
DEFAULT_PITCH = 62

LEAD_IN = 0.25       # seconds of quiet before the first word
WORD_GAP = 0.07      # between words of one phrase
COMMA_GAP = 0.28     # after , ; :
SENTENCE_GAP = 0.55  # after . ! ?
SILENCE = 400        # 16-bit sample level below which a word's edge counts as quiet


def fail(message):
    print("narrate: " + message, file=sys.stderr)
    sys.exit(1)


def need(tool, package):
    path = shutil.which(tool)
    if not path:
        fail(f"'{tool}' was not found; install the Debian package '{package}' (scripts/setup does)")
    return path


def synthesise(espeak, voice, speed, pitch, word, path):
    result = subprocess.run([espeak, "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path, "--", word],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"espeak-ng could not speak {word!r} with voice {voice!r}: {result.stderr.strip()}")
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            fail(f"espeak-ng wrote {path} in a form this script does not read (16-bit mono expected)")
        rate = w.getframerate()
        samples = struct.unpack(f"<{w.getnframes()}h", w.readframes(w.getnframes()))
    return rate, samples


def trim(samples):
    first = next((i for i, s in enumerate(samples) if abs(s) > SILENCE), None)
    if first is None:
        return samples[:0]
    last = len(samples) - next(i for i, s in enumerate(reversed(samples)) if abs(s) > SILENCE)
    return samples[first:last]


def gap_after(word):
    if word[-1:] in ".!?":
        return SENTENCE_GAP
    if word[-1:] in ",;:":
        return COMMA_GAP
    return WORD_GAP


def f32(x):
    return {"$f32": round(float(x), 4)}


def speak(args, words, work):
    espeak = need("espeak-ng", "espeak-ng")
    ffmpeg = need("ffmpeg", "ffmpeg")
    voice = args.voice or DEFAULT_VOICES.get(args.locale.split("-")[0], args.locale)
    rate = None
    pcm = []
    timings = []
    for i, word in enumerate(words):
        word_rate, samples = synthesise(espeak, voice, args.speed, args.pitch, word, os.path.join(work, f"w{i}.wav"))
        if rate is None:
            rate = word_rate
            pcm.extend([0] * int(LEAD_IN * rate))
        elif word_rate != rate:
            fail("espeak-ng changed its sample rate between words")
        samples = trim(samples)
        start = len(pcm) / rate
        pcm.extend(samples)
        timings.append({"from": f32(start), "to": f32(len(pcm) / rate), "word": word})
        pcm.extend([0] * int(gap_after(word) * rate))
    wav = os.path.join(work, "narration.wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack(f"<{len(pcm)}h", *pcm))
    opus = os.path.join(args.out, args.name + ".opus")
    result = subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-i", wav, "-ar", "48000", "-ac", "1",
                             "-c:a", "libopus", "-b:a", "48k", opus], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"ffmpeg could not encode {opus}: {result.stderr.strip()}")
    with open(os.path.join(args.out, args.name + ".timings.json"), "w", encoding="utf-8") as f:
        json.dump(timings, f, indent=1, ensure_ascii=False)
        f.write("\n")


# --- the text picture -------------------------------------------------------------------------

def font_advances(path):
    """Horizontal advances (in em) by code point, read from the font's cmap (format 4) and hmtx."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag.decode("latin-1")] = offset
    units = struct.unpack_from(">H", data, tables["head"] + 18)[0]
    metrics = struct.unpack_from(">H", data, tables["hhea"] + 34)[0]
    hmtx = tables["hmtx"]

    def advance(glyph):
        return struct.unpack_from(">H", data, hmtx + 4 * min(glyph, metrics - 1))[0] / units

    cmap = tables["cmap"]
    sub = None
    for i in range(struct.unpack_from(">H", data, cmap + 2)[0]):
        platform, encoding, offset = struct.unpack_from(">HHI", data, cmap + 4 + 8 * i)
        if platform == 3 and encoding == 1 and struct.unpack_from(">H", data, cmap + offset)[0] == 4:
            sub = cmap + offset
    if sub is None:
        fail(f"{path} has no Unicode character map this script reads")
    segments = struct.unpack_from(">H", data, sub + 6)[0] // 2
    ends = struct.unpack_from(f">{segments}H", data, sub + 14)
    starts = struct.unpack_from(f">{segments}H", data, sub + 16 + 2 * segments)
    deltas = struct.unpack_from(f">{segments}h", data, sub + 16 + 4 * segments)
    range_at = sub + 16 + 6 * segments
    ranges = struct.unpack_from(f">{segments}H", data, range_at)

    def glyph_of(code):
        for s in range(segments):
            if starts[s] <= code <= ends[s]:
                if ranges[s] == 0:
                    return (code + deltas[s]) & 0xFFFF
                at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                g = struct.unpack_from(">H", data, at)[0]
                return (g + deltas[s]) & 0xFFFF if g else 0
        return 0

    return lambda text: sum(advance(glyph_of(ord(c))) for c in text)


def drawtext_escape(text):
    return text.replace("\\", "\\\\").replace("'", "\\'").replace(":", "\\:").replace("%", "\\%").replace(",", "\\,")


def picture(args, words):
    ffmpeg = need("ffmpeg", "ffmpeg")
    if not os.path.exists(args.font):
        fail(f"the font {args.font} is missing; install the Debian package 'fonts-dejavu-core' or pass --font")
    measure = font_advances(args.font)
    size = args.font_size
    space = measure(" ") * size
    line_height = int(size * 1.45)
    # Words fill lines left to right; a word that does not fit starts the next line.
    placed = []
    x, line = 0.0, 0
    for word in words:
        w = measure(word) * size
        if x > 0 and x + w > args.picture_width - 2 * args.margin:
            x, line = 0.0, line + 1
        placed.append((word, x, line, w))
        x += w + space
    width = args.picture_width
    height = (line + 1) * line_height + 2 * args.margin
    height += height % 2
    # Each word is drawn alone at its measured place, all on one baseline per line.
    def baseline(line_index):
        return int(args.margin + line_index * line_height + size)

    filters = []
    for word, wx, wl, _ in placed:
        filters.append(f"drawtext=fontfile='{args.font}':text='{drawtext_escape(word)}':fontsize={size}:"
                       f"fontcolor=white:x={int(args.margin + wx)}:y={baseline(wl)}-max_glyph_a")
    out = os.path.join(args.out, args.name + "_text.png")
    result = subprocess.run([ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             f"color=c=black@0.0:s={width}x{height},format=rgba", "-frames:v", "1",
                             "-vf", ",".join(filters), out], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"ffmpeg could not draw {out}: {result.stderr.strip()}")
    # The mesh: the picture's size in world units is --mesh-width across, centred on the node.
    scale = args.mesh_width / width
    half_w, half_h = width * scale / 2, height * scale / 2
    pad = size * 0.12
    vertices, uv0, uv1, indices = [], [], [], []
    for i, (_, wx, wl, ww) in enumerate(placed):
        left, right = args.margin + wx - pad, args.margin + wx + ww + pad
        top, bottom = args.margin + wl * line_height - pad, args.margin + wl * line_height + line_height
        base = len(vertices)
        for px, py in ((left, bottom), (right, bottom), (right, top), (left, top)):
            vertices.append({"$v3": [f32(px * scale - half_w)["$f32"], f32(half_h - py * scale)["$f32"], 0]})
            uv0.append({"$v2": [f32(px / width)["$f32"], f32(1 - py / height)["$f32"]]})
            uv1.append({"$v2": [i, 0]})
        indices.extend([base, base + 1, base + 2, base, base + 2, base + 3])
    mesh = {"vertices": vertices, "uv0": uv0, "uv1": uv1, "indices": [indices]}
    with open(os.path.join(args.out, args.name + ".words.json"), "w", encoding="utf-8") as f:
        json.dump(mesh, f, indent=1)
        f.write("\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    text = p.add_mutually_exclusive_group(required=True)
    text.add_argument("--text", help="the words to speak")
    text.add_argument("--text-file", help="a UTF-8 file with the words to speak")
    p.add_argument("--locale", default="en", help="the text's language (picks the voice)")
    p.add_argument("--name", required=True, help="asset key of the narration; the files are named after it")
    p.add_argument("--out", required=True, help="the folder to write into (made when missing)")
    p.add_argument("--voice", help="an espeak-ng voice, e.g. en-us+f3")
    p.add_argument("--speed", type=int, default=DEFAULT_SPEED, help="words a minute")
    p.add_argument("--pitch", type=int, default=DEFAULT_PITCH, help="0-99")
    p.add_argument("--picture", action="store_true", help="also draw the text and write its word mesh")
    p.add_argument("--font", default="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
    p.add_argument("--font-size", type=int, default=56, help="pixels")
    p.add_argument("--picture-width", type=int, default=1600, help="pixels")
    p.add_argument("--margin", type=int, default=16, help="pixels round the text")
    p.add_argument("--mesh-width", type=float, default=40.0, help="world units the picture spans")
    args = p.parse_args()

    if args.text_file:
        try:
            with open(args.text_file, encoding="utf-8") as f:
                content = f.read()
        except OSError as e:
            fail(f"cannot read the text file {args.text_file}: {e.strerror}")
    else:
        content = args.text
    words = content.split()
    if not words:
        fail(f"the text for {args.name} has no words")
    os.makedirs(args.out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="narrate-") as work:
        speak(args, words, work)
    if args.picture:
        picture(args, words)


if __name__ == "__main__":
    main()
