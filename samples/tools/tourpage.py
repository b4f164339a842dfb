"""Small builders for feature-tour pages written as Python (see make-feature-tour-12-14.py).

A page is a scene record; these make its usual parts (camera, a full-page picture, a title, a
read-along line at the foot of the page, quads and buttons) in the shapes the player reads, so a
page script says what is on the page rather than how a mesh record is spelled.
"""

import json
import os

# The visible area of a 16:9 page in world units, and the text boxes' pixels per unit.
PAGE_W, PAGE_H = 52.0, 29.25
TEXT_PX = 24.6


def v2(x, y):
    return {"$v2": [float(x), float(y)]}


def v3(x, y, z=0.0):
    return {"$v3": [float(x), float(y), float(z)]}


def c32(r, g, b, a=255):
    return {"$c32": [r, g, b, a]}


def f32(x):
    return {"$f32": float(x)}


def quad(key, w, h, **extra):
    mesh = {
        "vertices": [v3(-w / 2, -h / 2), v3(w / 2, -h / 2), v3(w / 2, h / 2), v3(-w / 2, h / 2)],
        "uv0": [v2(0, 0), v2(1, 0), v2(1, 1), v2(0, 1)],
        "indices": [[0, 1, 2, 0, 2, 3]],
        "materials": [{"key": key}],
    }
    mesh.update(extra)
    return mesh


def node(nid, name, pos=(0, 0, 0), order=0, components=None, children=None, **extra):
    n = {"id": nid, "name": name, "position": v3(*pos), "render_order": order, "components": components or {}}
    if children:
        n["nodes"] = children
    n.update(extra)
    return n


def camera(nid):
    return {"id": nid, "name": "Camera", "position": v3(0, 0, -10), "components": {"camera": {}}}


def backdrop(nid, key, w=PAGE_W, h=PAGE_H, pos=(0, 0, 0)):
    return node(nid, "Backdrop", pos, 0, {"mesh": quad(key, w, h)})


def picture(nid, name, key, w, h, pos, order, **mesh_extra):
    return node(nid, name, pos, order, {"mesh": quad(key, w, h, **mesh_extra)})


def text(content, size_units, font=28, font_max=None, color=(60, 40, 20), align="Center", **extra):
    """A "ui_text" record; content is a string or a table by locale."""
    if isinstance(content, str):
        content = {"default": content}
    t = {
        "content": content,
        "font_size": font,
        "font_size_max": font_max or font,
        "size": v2(round(size_units[0] * TEXT_PX), round(size_units[1] * TEXT_PX)),
        "text_align": align,
        "color": c32(*color),
    }
    t.update(extra)
    return t


def title(nid, content, color=(60, 40, 20), y=12.2):
    return node(nid, "Title", (0, y, -0.2), 40, {"ui_text": text(content, (46, 3.2), 34, 48, color)})


def label(nid, content, pos, w=8.0, h=1.6, font=20, color=(60, 40, 20), order=45):
    # The box is wider than the words are meant to be, so a line is never broken for a letter.
    return node(nid, "Label", pos, order, {"ui_text": text(content, (w * 1.6, h), font, font, color)})


def narration(nid, key, y=-11.6, panel="art/12_panel", highlight=(255, 214, 64)):
    """The page's read-along line on a panel: the picture, words and sound the build makes from
    samples/narration/feature-tour/en/KEY.txt, and the karaoke that lights the words."""
    return [
        node(nid, "Narration panel", (0, y, -0.3), 30, {"mesh": quad(panel, 44.0, 4.6)}),
        node(nid + 1, "Narration", (0, y, -0.35), 31, {
            "mesh": {"$include": key + ".words.json", "shader": "Karaoke", "materials": [{"key": key + "_text"}]},
            "audio": {"key": key},
            "karaoke": {"highlight_color": c32(*highlight), "timings": {"$include": key + ".timings.json"}},
        }),
    ]


def narration_actions(aid, narration_node):
    """Reads the line aloud when the page opens, and again when it is tapped."""
    return [
        {"type": "Karaoke", "id": aid, "autostart": True, "object": narration_node, "highlight_type": "word",
         "tag": "narration"},
        {"type": "TapTween", "id": aid + 1, "autostart": True, "objects": [narration_node],
         "relations": [{"action": aid, "out": "Start", "in": "Start"}]},
    ]


def button(nid, name, ui_type, key, size, pos, order=50, children=None, ui_text_expanded=None, **extra):
    """A "button" with its normal and pressed pictures (KEY and KEY_active). ui_text_expanded: shown
    only while the text box it belongs to is open (True) or closed (False)."""
    b = {"ui_type": ui_type, "normal": quad(key, size, size), "active": quad(key + "_active", size, size)}
    b.update(extra)
    n = node(nid, name, pos, order, {"button": b}, children)
    if ui_text_expanded is not None:
        n["ui_text_expanded"] = ui_text_expanded
    return n


def tap(aid, objects, then=None, out="Complete", scale=(1.15, 1.15), time=0.2, **extra):
    a = {"type": "TapTween", "id": aid, "autostart": True, "objects": list(objects), "animate": True,
         "time": f32(time), "scale": v2(*scale)}
    if then is not None:
        a["relations"] = [{"action": t, "out": out, "in": "Start"} for t in (then if isinstance(then, list) else [then])]
    a.update(extra)
    return a


def rel(action, out="Complete", inp="Start"):
    return {"action": action, "out": out, "in": inp}


def typed(value):
    """Bare fractional numbers become single-precision ones, as the book's typed JSON wants; the
    insides of typed values ({"$v3": [...]} and the like) stay as they are."""
    if isinstance(value, float):
        return f32(value)
    if isinstance(value, list):
        return [typed(v) for v in value]
    if isinstance(value, dict):
        if any(k.startswith("$") and k not in ("$include", "$table") for k in value):
            return value
        return {k: typed(v) for k, v in value.items()}
    return value


def write_scene(path, scene):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(typed(scene), f, ensure_ascii=False, indent=1)
        f.write("\n")


def write_svg(path, w, h, body):
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body.strip() + "\n</svg>\n")


def book_dir(script):
    return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(script)), "..", "feature-tour"))
