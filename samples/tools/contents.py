#!/usr/bin/env python3
"""Lays out a contents page's buttons for every page a book's scene files hold.

A book whose pages are written one file each by several authors cannot keep a hand-made list of
them in step. Its contents page (a scene file named "*-contents.json") holds a node whose children
are {"$include": "contents-pages.json"}; this script writes that file: for every scene in the
book's other "scenes/*.json" files (in name order) that is a page a reader turns to, a button that
opens it, labelled with the scene's name. Ids come from the contents page's own block of ids.

It also writes contents-scene-ids.json, the ids of every scene of the book (book.json's and the
scene files', in book order) as a plain list, for an action that names the whole book, such as a
"Scenario" that makes every scene a page again: "objects": {"$include": "contents-scene-ids.json"}.

  contents.py --book SRC_DIR --out DIR [--first-id N] [--tile ART_KEY]
"""

import argparse
import glob
import json
import math
import os
import sys

# Scenes that are not pages of their own: the cover, the overlay, popups, contents pages.
NOT_PAGES = {"mainmenu", "hud", "hud_popup", "popup", "contents"}


def fail(message):
    print("contents: " + message, file=sys.stderr)
    sys.exit(1)


def scenes_in(paths):
    """Every scene record of the given files: a scene file's record or list, book.json's "scenes"."""
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                value = json.load(f)
        except (OSError, ValueError) as e:
            fail(f"{path}: {e}")
        if os.path.basename(path) == "book.json":
            value = value.get("scenes", []) if isinstance(value, dict) else []
        for scene in value if isinstance(value, list) else [value]:
            if isinstance(scene, dict) and isinstance(scene.get("id"), int):
                yield scene


def scene_files(book):
    return sorted(glob.glob(os.path.join(book, "scenes", "*.json")))


def pages(book):
    others = [path for path in scene_files(book) if not path.endswith("-contents.json")]
    return [(scene["id"], str(scene.get("name", "Page %d" % scene["id"])))
            for scene in scenes_in(others) if scene.get("type") not in NOT_PAGES]


def scene_ids(book):
    return [scene["id"] for scene in scenes_in([os.path.join(book, "book.json")] + scene_files(book))]


def write_json(path, value):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


def f32(x):
    return {"$f32": float(x)}


def quad(key, w, h):
    return {
        "vertices": [{"$v3": [-w / 2, -h / 2, 0.0]}, {"$v3": [w / 2, -h / 2, 0.0]}, {"$v3": [w / 2, h / 2, 0.0]},
                     {"$v3": [-w / 2, h / 2, 0.0]}],
        "uv0": [{"$v2": [0.0, 0.0]}, {"$v2": [1.0, 0.0]}, {"$v2": [1.0, 1.0]}, {"$v2": [0.0, 1.0]}],
        "indices": [[0, 1, 2, 0, 2, 3]],
        "materials": [{"key": key}],
    }


def fitted(label, width_px, height_px, font):
    """The largest size up to font at which the label fits its box in two lines. The text box draws
    8 pixels above the size it is given; a letter takes about 0.6 of the size across, with a third
    more for the words that do not fill their line."""
    drawn = min(width_px / (0.4 * len(label)), height_px / 2.4)
    return max(6, min(font, int(drawn) - 8))


def layout(found, first_id, tile):
    # A grid filling the page below its title: 44 x 21 units of the 52 x 29.25 visible area.
    n = len(found)
    cols = max(1, min(6, math.ceil(math.sqrt(n * 2))))
    rows = max(1, math.ceil(n / cols))
    cell_w, cell_h = 44.0 / cols, 21.0 / rows
    w, h = min(13.0, cell_w - 0.8), min(4.0, cell_h - 0.5)
    font = max(10, min(26, int(h * 24.6 * 0.32)))
    nodes = []
    for i, (scene, name) in enumerate(found):
        x = -22.0 + cell_w * (i % cols + 0.5)
        y = 8.5 - cell_h * (i // cols + 0.5)
        nid = first_id + 2 * i
        label = f"{i + 1}. {name}"
        size = fitted(label, w * 24.6 * 0.9, h * 24.6 * 0.8, font)
        nodes.append({
            "id": nid, "name": name, "position": {"$v3": [round(x, 3), round(y, 3), -0.1]}, "render_order": 2,
            "components": {"button": {"ui_type": "CONTENTS", "target_scene": scene,
                                      "normal": quad(tile, w, h), "active": quad(tile + "_active", w, h)}},
            "nodes": [{
                "id": nid + 1, "name": "Label", "position": {"$v3": [0.0, 0.0, -0.05]}, "render_order": 3,
                "components": {"ui_text": {"content": {"default": label}, "font_size": size,
                                           "font_size_max": size, "size": {"$v2": [round(w * 24.6 * 0.9), round(h * 24.6 * 0.8)]},
                                           "text_align": "Center", "color": {"$c32": [107, 68, 35, 255]}}},
            }],
        })
    return nodes


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--book", required=True, help="the book's source folder")
    p.add_argument("--out", required=True, help="the folder to write contents-pages.json into")
    p.add_argument("--first-id", type=int, default=80100, help="the first record id the buttons take")
    p.add_argument("--tile", default="art/80_tile", help="picture key of a button (and KEY_active)")
    args = p.parse_args()
    found = pages(args.book)
    if len(found) > 400:
        fail(f"{len(found)} pages do not fit the ids from {args.first_id}")
    os.makedirs(args.out, exist_ok=True)
    write_json(os.path.join(args.out, "contents-pages.json"), layout(found, args.first_id, args.tile))
    write_json(os.path.join(args.out, "contents-scene-ids.json"), scene_ids(args.book))


if __name__ == "__main__":
    main()
