#!/usr/bin/env python3
"""Writes the feature tour's pages 12-14 (scenes/12-*.json .. 14-*.json) and their drawings
(art/12_*.svg .. art/14_*.svg): text boxes in two languages, the buttons, the mesh variants and the
actions that move the camera, follow a finger or copy a little machine of actions.

The pages are kept here rather than edited by hand because their parts repeat (a button is two
pictures, a label and often a tap); run it again after changing a page and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tourpage import (PAGE_H, PAGE_W, backdrop, button, c32, camera, f32, label, narration,  # noqa: E402
                      narration_actions, node, picture, quad, rel, tap, text, title, v2, v3, write_scene,
                      write_svg)

BOOK = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "feature-tour"))
ART = os.path.join(BOOK, "art")
SCENES = os.path.join(BOOK, "scenes")
TEXTS = os.path.normpath(os.path.join(BOOK, "..", "narration", "feature-tour", "en"))

# ---------------------------------------------------------------------------------------------
# Drawings


def svg(name, w, h, body):
    write_svg(os.path.join(ART, name + ".svg"), w, h, body)


def round_button(name, colour, dark, icon):
    """A round button and its pressed look (pushed down, lighter): art/NAME and art/NAME_active."""
    svg(name, 160, 160, f"""
  <circle cx="80" cy="86" r="70" fill="{dark}"/>
  <circle cx="80" cy="78" r="70" fill="{colour}"/>
  <circle cx="80" cy="78" r="58" fill="#ffffff" opacity="0.18"/>
  <g fill="#ffffff" stroke="#ffffff" stroke-linejoin="round" stroke-linecap="round">{icon}</g>""")
    svg(name + "_active", 160, 160, f"""
  <circle cx="80" cy="86" r="70" fill="{dark}"/>
  <circle cx="80" cy="84" r="68" fill="{colour}"/>
  <circle cx="80" cy="84" r="68" fill="#ffffff" opacity="0.35"/>
  <g transform="translate(0 6)" fill="#ffffff" stroke="#ffffff" stroke-linejoin="round" stroke-linecap="round">{icon}</g>""")


ICONS = {
    "next": '<path d="M62 44 L112 78 L62 112 Z" stroke-width="10"/>',
    "prev": '<path d="M98 44 L48 78 L98 112 Z" stroke-width="10"/>',
    "home": '<path d="M40 80 L80 44 L120 80 L108 80 L108 112 L52 112 L52 80 Z" stroke-width="6"/>',
    "contents": '<rect x="46" y="48" width="16" height="14" rx="3"/><rect x="72" y="48" width="42" height="14" rx="3"/>'
                '<rect x="46" y="72" width="16" height="14" rx="3"/><rect x="72" y="72" width="42" height="14" rx="3"/>'
                '<rect x="46" y="96" width="16" height="14" rx="3"/><rect x="72" y="96" width="42" height="14" rx="3"/>',
    "exit": '<path d="M56 54 L104 102 M104 54 L56 102" stroke-width="16" fill="none"/>',
    "left": '<path d="M108 78 L56 78 M76 56 L52 78 L76 100" stroke-width="14" fill="none"/>',
    "right": '<path d="M52 78 L104 78 M84 56 L108 78 L84 100" stroke-width="14" fill="none"/>',
    "sound": '<path d="M44 66 L62 66 L86 46 L86 110 L62 90 L44 90 Z" stroke-width="4"/>'
             '<path d="M98 62 Q110 78 98 94 M108 52 Q128 78 108 104" stroke-width="8" fill="none"/>',
    "readtome": '<path d="M40 50 Q60 44 78 54 L78 110 Q60 100 40 106 Z M82 54 Q100 44 120 50 L120 106 Q100 100 82 110 Z" '
                'stroke-width="4"/><circle cx="118" cy="40" r="10"/><path d="M104 30 Q96 40 104 50" stroke-width="5" fill="none"/>',
    "readmyself": '<path d="M40 50 Q60 44 78 54 L78 110 Q60 100 40 106 Z M82 54 Q100 44 120 50 L120 106 Q100 100 82 110 Z" '
                  'stroke-width="4"/><circle cx="80" cy="30" r="9"/>',
    "link": '<path d="M70 92 L92 70" stroke-width="10" fill="none"/>'
            '<path d="M76 62 L88 50 Q100 40 110 50 Q120 60 110 72 L98 84 M84 96 L72 108 Q60 118 50 108 Q40 98 50 86 L62 74" '
            'stroke-width="10" fill="none"/>',
    "rate": '<path d="M80 40 L91 66 L120 68 L98 87 L105 115 L80 100 L55 115 L62 87 L40 68 L69 66 Z" stroke-width="4"/>',
    "social": '<path d="M80 112 C40 86 40 56 60 50 C70 47 78 54 80 60 C82 54 90 47 100 50 C120 56 120 86 80 112 Z" stroke-width="4"/>',
    "popup": '<rect x="46" y="50" width="68" height="56" rx="8" fill="none" stroke-width="8"/><rect x="46" y="50" width="68" height="14" rx="4"/>',
    "done": '<path d="M50 80 L72 102 L112 58" stroke-width="16" fill="none"/>',
    "expand": '<path d="M50 66 L50 50 L66 50 M94 50 L110 50 L110 66 M110 94 L110 110 L94 110 M66 110 L50 110 L50 94" '
              'stroke-width="10" fill="none"/>',
    "collapse": '<path d="M66 50 L66 66 L50 66 M110 66 L94 66 L94 50 M94 110 L94 94 L110 94 M50 94 L66 94 L66 110" '
                'stroke-width="10" fill="none"/>',
    "plus": '<text x="44" y="104" font-family="DejaVu Sans" font-weight="bold" font-size="62" stroke="none">A+</text>',
    "minus": '<text x="48" y="104" font-family="DejaVu Sans" font-weight="bold" font-size="62" stroke="none">A−</text>',
}

BUTTON_COLOURS = {
    "next": ("#43a047", "#1b5e20"), "prev": ("#43a047", "#1b5e20"), "home": ("#1e88e5", "#0d47a1"),
    "contents": ("#8e24aa", "#4a148c"), "exit": ("#e53935", "#8e1c1a"), "left": ("#fb8c00", "#a35400"),
    "right": ("#fb8c00", "#a35400"), "sound": ("#00897b", "#004d40"), "readtome": ("#3949ab", "#1a237e"),
    "readmyself": ("#3949ab", "#1a237e"), "link": ("#039be5", "#01579b"), "rate": ("#fdd835", "#b08c00"),
    "social": ("#ec407a", "#ad1457"), "popup": ("#6d4c41", "#3e2723"), "done": ("#43a047", "#1b5e20"),
    "plus": ("#5e35b1", "#311b92"), "minus": ("#5e35b1", "#311b92"), "expand": ("#00acc1", "#006064"),
    "collapse": ("#00acc1", "#006064"),
}


def draw_buttons():
    for name, icon in ICONS.items():
        colour, dark = BUTTON_COLOURS[name]
        round_button("12_" + name, colour, dark, icon)


def draw_12():
    svg("12_panel", 880, 92, '<rect x="4" y="4" width="872" height="84" rx="30" fill="#3e2a5c" opacity="0.82"/>')
    # A reading corner: a warm wall, a window with the evening sky, a rug and a shelf of books.
    books = "".join(f'<rect x="{620 + i * 34}" y="{150 - (i % 3) * 8}" width="28" height="{70 + (i % 3) * 8}" rx="4" '
                    f'fill="{c}"/>' for i, c in enumerate(["#e57373", "#64b5f6", "#81c784", "#ffd54f", "#ba68c8",
                                                            "#4db6ac", "#ff8a65", "#9575cd"]))
    svg("12_room", 1040, 585, f"""
  <rect width="1040" height="585" fill="#ffe9c7"/>
  <rect y="420" width="1040" height="165" fill="#d7a86e"/>
  <rect y="420" width="1040" height="10" fill="#b9824a"/>
  <rect x="80" y="90" width="250" height="200" rx="14" fill="#8d6e63"/>
  <rect x="94" y="104" width="222" height="172" rx="8" fill="#ffb74d"/>
  <circle cx="250" cy="150" r="32" fill="#fff59d"/>
  <path d="M94 240 Q160 200 220 236 T316 230 L316 276 L94 276 Z" fill="#7cb342"/>
  <rect x="203" y="104" width="8" height="172" fill="#8d6e63"/><rect x="94" y="186" width="222" height="8" fill="#8d6e63"/>
  <rect x="600" y="228" width="300" height="14" rx="5" fill="#795548"/>
  {books}
  <ellipse cx="520" cy="500" rx="360" ry="56" fill="#e57373"/><ellipse cx="520" cy="500" rx="300" ry="40" fill="#ef9a9a"/>
""")
    # A plain playroom wall for the button pages: the buttons are the pictures there.
    dots = "".join(f'<circle cx="{x + (y // 90 % 2) * 45}" cy="{y}" r="7" fill="#ffffff" opacity="0.55"/>'
                   for x in range(20, 1040, 90) for y in range(30, 470, 90))
    svg("12_wall", 1040, 585, f"""
  <rect width="1040" height="585" fill="#ffe0b2"/>{dots}
  <rect y="470" width="1040" height="115" fill="#d7a86e"/><rect y="470" width="1040" height="10" fill="#b9824a"/>
""")
    # Two cards to choose a language with: a speech bubble of letters each.
    for name, colour, glyphs in (("12_card_en", "#42a5f5", "Abc"), ("12_card_ar", "#66bb6a", "أبج")):
        svg(name, 360, 260, f"""
  <rect x="10" y="16" width="340" height="230" rx="34" fill="#00000022"/>
  <rect x="10" y="8" width="340" height="230" rx="34" fill="{colour}"/>
  <rect x="26" y="24" width="308" height="198" rx="24" fill="#ffffff" opacity="0.9"/>
  <path d="M70 70 h140 a24 24 0 0 1 24 24 v30 a24 24 0 0 1 -24 24 h-90 l-30 24 v-24 h-20 a24 24 0 0 1 -24 -24 v-30 a24 24 0 0 1 24 -24 z"
        fill="{colour}" opacity="0.85"/>
  <text x="140" y="124" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="40" fill="#ffffff">{glyphs}</text>
  <circle cx="272" cy="96" r="34" fill="#ffcc80"/><circle cx="262" cy="90" r="5" fill="#4e342e"/>
  <circle cx="284" cy="90" r="5" fill="#4e342e"/><path d="M260 106 Q272 116 284 106" stroke="#4e342e" stroke-width="4" fill="none"/>
""")
    # Pip the owl, who says hello on the next page, and the bubble she speaks in.
    svg("12_owl", 260, 300, """
  <ellipse cx="130" cy="190" rx="96" ry="104" fill="#8d6e63"/>
  <ellipse cx="130" cy="214" rx="62" ry="72" fill="#d7ccc8"/>
  <path d="M46 92 L70 40 L96 92 Z M214 92 L190 40 L164 92 Z" fill="#8d6e63"/>
  <circle cx="94" cy="128" r="36" fill="#ffffff"/><circle cx="166" cy="128" r="36" fill="#ffffff"/>
  <circle cx="100" cy="132" r="16" fill="#3e2723"/><circle cx="160" cy="132" r="16" fill="#3e2723"/>
  <circle cx="106" cy="126" r="5" fill="#ffffff"/><circle cx="166" cy="126" r="5" fill="#ffffff"/>
  <path d="M118 160 L142 160 L130 182 Z" fill="#ffa000"/>
  <path d="M96 290 l10 -18 l10 18 M144 290 l10 -18 l10 18" stroke="#ffa000" stroke-width="8" fill="none"/>
""")
    svg("12_bubble", 720, 330, """
  <path d="M60 20 h600 a40 40 0 0 1 40 40 v180 a40 40 0 0 1 -40 40 h-520 l-80 40 l20 -40 h-20 a40 40 0 0 1 -40 -40 v-180 a40 40 0 0 1 40 -40 z"
        fill="#ffffff" stroke="#5d4037" stroke-width="6"/>
""")
    # The ball the swipe buttons roll, the popup's card and the note the text buttons change.
    svg("12_ball", 120, 120, """
  <circle cx="60" cy="60" r="54" fill="#e53935"/>
  <path d="M10 50 Q60 80 110 50 L110 70 Q60 100 10 70 Z" fill="#ffffff"/>
  <circle cx="60" cy="60" r="54" fill="none" stroke="#8e1c1a" stroke-width="5"/>
""")
    svg("12_card", 640, 420, """
  <rect x="8" y="16" width="624" height="396" rx="40" fill="#00000033"/>
  <rect x="8" y="8" width="624" height="396" rx="40" fill="#fff8e1" stroke="#6d4c41" stroke-width="8"/>
  <circle cx="320" cy="200" r="70" fill="#ffca28"/>
  <path d="M320 110 v-30 M320 290 v30 M230 200 h-30 M410 200 h30 M256 136 l-20 -20 M384 264 l20 20 M256 264 l-20 20 M384 136 l20 -20"
        stroke="#ffa000" stroke-width="12" stroke-linecap="round"/>
""")
    svg("12_note", 500, 330, """
  <rect x="6" y="12" width="488" height="312" rx="24" fill="#00000022"/>
  <rect x="6" y="6" width="488" height="312" rx="24" fill="#fffde7" stroke="#f9a825" stroke-width="6"/>
""")


# ---------------------------------------------------------------------------------------------
# Pages


LANG_PAGE, HELLO_PAGE, GO_PAGE, MORE_PAGE, POPUP = 12000, 12100, 12200, 12300, 12400


def opening(s, backdrop_key, words, colour=(60, 40, 20)):
    """What every page starts with: its camera, its picture and its title (ids s+1 .. s+3)."""
    return [camera(s + 1), backdrop(s + 2, backdrop_key), title(s + 3, words, colour)]


# Each page keeps to a block of 100 ids: its scene's id, its nodes from +1 and its actions from +60.
def page(sid, name, nodes, actions, **extra):
    s = {"id": sid, "name": name, "type": "scene2d", "nodes": nodes, "actions": actions}
    s.update(extra)
    return s


def choose_language():
    s = LANG_PAGE
    cards = []
    for i, (locale, key, words, x) in enumerate((("en", "12_card_en", "Read in English", -11.0),
                                                 ("ar", "12_card_ar", "اقرأ بالعربية", 11.0))):
        nid = s + 10 + i * 10
        cards.append(node(nid, "Card " + locale, (x, -1.0, -0.1), 10, {"mesh": quad("art/" + key, 15.0, 10.83)}, [
            # Each card's text box is in its own language whichever language the book is in.
            node(nid + 1, "Words", (0, -2.3, -0.05), 12, {"ui_text": text(words, (13.0, 2.2), 30, 30, (40, 40, 60))}),
        ]))
    nodes = [*opening(s, "art/12_room", {"default": "Read in two languages", "de": "Lies in zwei Sprachen",
                           "ar": "اقرأ بلغتين"})] + cards + narration(s + 50, "12_choose")
    actions = [
        tap(s + 60, [s + 10], s + 61),
        {"type": "ChangeLanguage", "id": s + 61, "locale": "en", "relations": [rel(s + 62)]},
        {"type": "ChangeScene", "id": s + 62, "scene": HELLO_PAGE},
        tap(s + 70, [s + 20], s + 71),
        {"type": "ChangeLanguage", "id": s + 71, "locale": "ar", "relations": [rel(s + 72)]},
        {"type": "ChangeScene", "id": s + 72, "scene": HELLO_PAGE},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "Read in two languages", nodes, actions)


def hello():
    s = HELLO_PAGE
    nodes = [*opening(s, "art/12_room", {"default": "Pip says hello", "de": "Pip sagt Hallo", "ar": "بيب تقول مرحبا"}),
             picture(s + 10, "Pip", "art/12_owl", 10.4, 12.0, (-17.0, -6.0, -0.1), 10),
             node(s + 11, "Bubble", (6.0, 0.5, -0.1), 11, {"mesh": quad("art/12_bubble", 29.0, 13.3)}, [
                 # The one text box of the page, in whichever language was chosen: Arabic runs
                 # right to left, its letters joined.
                 node(s + 12, "Hello", (0.4, 1.0, -0.05), 12, {"ui_text": text(
                     {"default": "Hello! My name is Pip. I read a story every night.",
                      "de": "Hallo! Ich heiße Pip. Ich lese jeden Abend eine Geschichte.",
                      "ar": "مرحبا! اسمي بيب. أقرأ قصة كل ليلة."},
                     (25.0, 5.0), 40, 40, (60, 40, 20))}),
             ]),
             node(s + 20, "Choose again", (-22.5, 9.5, -0.2), 50, {"mesh": quad("art/12_prev", 4.0, 4.0)}, [
                 label(s + 21, {"default": "Other language", "de": "Andere Sprache", "ar": "لغة أخرى"}, (6.4, 0, 0),
                       9.0, 1.6, 22),
             ]),
             ] + narration(s + 50, "12_hello")
    actions = [tap(s + 60, [s + 20], s + 61), {"type": "ChangeScene", "id": s + 61, "scene": LANG_PAGE}] + \
        narration_actions(s + 80, s + 51)
    return page(s, "Pip says hello", nodes, actions)


def labelled(nid, name, ui_type, icon, pos, words, size=4.2, **extra):
    """A button of the given type with a line under it saying what pressing it does."""
    return button(nid, name, ui_type, "art/12_" + icon, size, pos, 50, [
        label(nid + 1, words, (0, -size / 2 - 1.1, -0.05), 9.6, 1.9, 18),
    ], **extra)


def go_buttons():
    s = GO_PAGE
    row1, row2 = 4.5, -4.2
    nodes = [*opening(s, "art/12_wall",
                      {"default": "Buttons that take you places", "de": "Knöpfe, die dich wohin bringen"}),
             labelled(s + 10, "Previous", "PREV", "prev", (-19.5, row1, -0.2), "Back one page"),
             labelled(s + 12, "Next", "NEXT", "next", (-9.75, row1, -0.2), "On one page"),
             labelled(s + 14, "Main menu", "MAIN_MENU", "home", (0.0, row1, -0.2), "To the cover"),
             labelled(s + 16, "Contents", "CONTENTS", "contents", (9.75, row1, -0.2), "To the contents",
                      target_scene=80000),
             labelled(s + 18, "Exit", "EXIT", "exit", (19.5, row1, -0.2), "Leave the book"),
             labelled(s + 20, "Swipe left", "SWIPE_LEFT", "left", (-12.0, row2, -0.2), "Roll the ball left"),
             labelled(s + 22, "Swipe right", "SWIPE_RIGHT", "right", (12.0, row2, -0.2), "Roll the ball right"),
             picture(s + 30, "Ball", "art/12_ball", 3.6, 3.6, (0.0, row2 + 0.3, -0.15), 20),
             ] + narration(s + 50, "12_go")
    # The swipe buttons report a swipe to the page's swipe action, which rolls the ball that way
    # (a finger swiping across the page does the same); a swipe ends the action, so each roll
    # starts it again.
    actions = [
        {"type": "Swipe", "id": s + 60, "autostart": True,
         "relations": [rel(s + 61, "Left"), rel(s + 62, "Right")]},
        {"type": "Transform", "id": s + 61, "objects": [s + 30], "transform_type": "position", "is_offset": True,
         "target_vector": v3(-3.0, 0, 0), "time": f32(0.5), "ease_type": "easeOut", "ease_function": "Power2",
         "relations": [rel(s + 60)]},
        {"type": "Transform", "id": s + 62, "objects": [s + 30], "transform_type": "position", "is_offset": True,
         "target_vector": v3(3.0, 0, 0), "time": f32(0.5), "ease_type": "easeOut", "ease_function": "Power2",
         "relations": [rel(s + 60)]},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "Buttons that take you places", nodes, actions)


def more_buttons():
    s = MORE_PAGE
    row1, row2 = 5.0, -3.8
    nodes = [*opening(s, "art/12_wall", {"default": "Buttons for sound, reading and sharing",
                           "de": "Knöpfe für Ton, Lesen und Teilen"}),
             labelled(s + 10, "Sound", "SETTINGS", "sound", (-21.0, row1, -0.2), "Sound on, off",
                      tags=["SoundFX", "music"]),
             labelled(s + 12, "Read to me", "READ_TO_ME", "readtome", (-11.0, row1, -0.2), "Reads aloud"),
             labelled(s + 14, "Read myself", "READ_MYSELF", "readmyself", (-1.0, row1, -0.2), "I read myself"),
             labelled(s + 16, "Link", "URL", "link", (-21.0, row2, -0.2), "A web page",
                      url="https://example.org/owls"),
             labelled(s + 18, "Rate", "RATE", "rate", (-11.0, row2, -0.2), "Rate the book"),
             labelled(s + 20, "Share", "SOCIAL", "social", (-1.0, row2, -0.2), "Tell a friend",
                      url="https://example.org/feature-tour"),
             # A note whose size buttons sit inside it: they change the text box they belong to.
             node(s + 30, "Note", (14.0, 0.6, -0.15), 20, {"mesh": quad("art/12_note", 20.0, 13.2)}, [
                 node(s + 31, "Note text", (0, 1.4, -0.05), 70, {"ui_text": text(
                     {"default": "Owls can turn their heads almost all the way round!",
                      "de": "Eulen können ihren Kopf fast ganz herumdrehen!"},
                     (17.0, 7.4), 30, 30, (70, 50, 20), font_size_min=18, font_size_max=44, font_size_step=6,
                     # Opened, the note fills the middle of the page, over the buttons (36 x 16
                     # units; the layout's pixels are 0.041 units, its corner is from the box's
                     # centre, y down).
                     expand_size=v2(878, 390), expand_position=v2(-780, -146), expand_font_size=40,
                     expand_font_size_max=48, has_expanded_background=True, rounded_corners=True,
                     background_color=c32(255, 253, 231), expand_speed=f32(0.4))}, [
                     button(s + 32, "Bigger", "UI_TEXT_FONT_P", "art/12_plus", 3.2, (-5.5, -5.0, -0.05), 80),
                     button(s + 33, "Smaller", "UI_TEXT_FONT_M", "art/12_minus", 3.2, (-1.8, -5.0, -0.05), 80),
                     button(s + 37, "Open", "UI_TEXT_EXPAND", "art/12_expand", 3.2, (1.9, -5.0, -0.05), 80),
                     # Shown only while the note is open, at its lower right corner.
                     button(s + 38, "Close up", "UI_TEXT_COLLAPSE", "art/12_collapse", 3.2, (2.0, -8.6, -0.1), 85,
                            ui_text_expanded=True),
                     node(s + 34, "Popup", (5.6, -5.0, -0.05), 80, {"mesh": quad("art/12_popup", 3.2, 3.2)}),
                 ]),
             ]),
             label(s + 35, {"default": "A+ A− change the size",
                            "de": "A+ A− ändern die Größe"}, (14.0, -7.0, -0.2), 13.0, 1.6, 18),
             label(s + 36, {"default": "Corners: open it. Window: a popup",
                            "de": "Ecken: öffnen. Fenster: Popup"},
                   (14.0, -8.4, -0.2), 13.0, 1.6, 18),
             ] + narration(s + 50, "12_more")
    actions = [tap(s + 60, [s + 34], s + 61), {"type": "Popup", "id": s + 61, "scene": POPUP}] + \
        narration_actions(s + 80, s + 51)
    return page(s, "Buttons for sound, reading and sharing", nodes, actions)


def popup():
    s = POPUP
    nodes = [camera(s + 1),
             picture(s + 10, "Card", "art/12_card", 24.0, 15.75, (0, 0, -0.1), 10),
             node(s + 11, "Words", (0, -4.6, -0.15), 12, {"ui_text": text(
                 {"default": "Tick to finish, cross to close",
                  "de": "Haken: fertig. Kreuz: zu."}, (21.0, 2.2), 26, 26, (90, 60, 30))}),
             button(s + 20, "Done", "POPUP_COMPLETE", "art/12_done", 3.6, (8.5, 5.0, -0.2), 50),
             button(s + 21, "Close", "POPUP_CLOSE", "art/12_exit", 3.0, (10.6, 6.6, -0.2), 50),
             ]
    return {"id": s, "name": "Buttons popup", "type": "popup", "popup": "custom", "nodes": nodes, "actions": []}



# --- Prefix 13: pictures that change, a page wider than the screen, a dance -----------------------

NIGHT_PAGE, MEADOW_PAGE, DANCE_PAGE = 13000, 13100, 13200


def draw_13():
    svg("13_night", 1040, 585, """
  <rect width="1040" height="585" fill="#1a237e"/>
  <rect width="1040" height="300" fill="#283593"/>
  <circle cx="880" cy="90" r="46" fill="#fff9c4"/><circle cx="900" cy="80" r="46" fill="#283593"/>
  <path d="M0 380 Q200 320 420 370 T1040 350 L1040 585 L0 585 Z" fill="#2e7d32"/>
  <path d="M0 440 Q260 400 520 450 T1040 430 L1040 585 L0 585 Z" fill="#1b5e20"/>
  <ellipse cx="560" cy="500" rx="240" ry="50" fill="#0d47a1"/><ellipse cx="560" cy="494" rx="210" ry="38" fill="#1565c0"/>
  <ellipse cx="470" cy="492" rx="54" ry="14" fill="#43a047"/><ellipse cx="650" cy="506" rx="44" ry="12" fill="#43a047"/>
  <path d="M120 440 q-10 -60 10 -110 M150 440 q0 -70 -20 -120 M180 440 q10 -60 30 -100" stroke="#66bb6a" stroke-width="8" fill="none"/>
""")
    frog = """
  <ellipse cx="120" cy="{by}" rx="86" ry="{ry}" fill="#43a047"/>
  <ellipse cx="120" cy="{bb}" rx="58" ry="{rb}" fill="#c5e1a5"/>
  <circle cx="78" cy="{ey}" r="26" fill="#43a047"/><circle cx="162" cy="{ey}" r="26" fill="#43a047"/>
  <circle cx="78" cy="{ey}" r="16" fill="#ffffff"/><circle cx="162" cy="{ey}" r="16" fill="#ffffff"/>
  <circle cx="80" cy="{ey}" r="8" fill="#212121"/><circle cx="160" cy="{ey}" r="8" fill="#212121"/>
  {mouth}
  {legs}"""
    sit_legs = ('<ellipse cx="50" cy="196" rx="34" ry="14" fill="#2e7d32"/>'
                '<ellipse cx="190" cy="196" rx="34" ry="14" fill="#2e7d32"/>')
    svg("13_frog_1", 240, 220, frog.format(by=150, ry=56, bb=164, rb=34, ey=96, legs=sit_legs,
                                          mouth='<path d="M88 138 Q120 156 152 138" stroke="#1b5e20" stroke-width="5" fill="none"/>'))
    svg("13_frog_2", 240, 220, frog.format(by=150, ry=56, bb=164, rb=34, ey=96, legs=sit_legs,
                                          mouth='<ellipse cx="120" cy="144" rx="30" ry="16" fill="#b71c1c"/>'
                                                '<ellipse cx="120" cy="184" rx="44" ry="26" fill="#fff59d" opacity="0.9"/>'))
    svg("13_frog_3", 240, 220, frog.format(by=100, ry=52, bb=112, rb=30, ey=50, legs=(
        '<path d="M50 130 L20 200 M190 130 L220 200" stroke="#2e7d32" stroke-width="18" stroke-linecap="round"/>'
        '<path d="M70 140 L60 190 M170 140 L180 190" stroke="#2e7d32" stroke-width="14" stroke-linecap="round"/>'),
                                          mouth='<path d="M88 88 Q120 110 152 88" stroke="#1b5e20" stroke-width="5" fill="none"/>'))
    svg("13_firefly", 200, 200, """
  <circle cx="100" cy="100" r="96" fill="#fff59d" opacity="0.25"/>
  <circle cx="100" cy="100" r="60" fill="#fff176" opacity="0.45"/>
  <ellipse cx="100" cy="112" rx="22" ry="26" fill="#ffee58"/>
  <ellipse cx="100" cy="84" rx="16" ry="14" fill="#5d4037"/>
  <ellipse cx="78" cy="92" rx="20" ry="10" fill="#e1f5fe" opacity="0.8" transform="rotate(-30 78 92)"/>
  <ellipse cx="122" cy="92" rx="20" ry="10" fill="#e1f5fe" opacity="0.8" transform="rotate(30 122 92)"/>
""")
    # The wide meadow: twice the page's width, for the camera to look along.
    trees = "".join(f'<rect x="{x - 10}" y="300" width="20" height="90" fill="#6d4c41"/>'
                    f'<circle cx="{x}" cy="280" r="{r}" fill="#388e3c"/><circle cx="{x - 20}" cy="296" r="{r - 14}" fill="#43a047"/>'
                    for x, r in ((180, 60), (760, 52), (1320, 64), (1900, 56)))
    flowers = "".join(f'<circle cx="{x}" cy="{y}" r="9" fill="{c}"/><circle cx="{x}" cy="{y}" r="4" fill="#fff59d"/>'
                      for x, y, c in ((90, 470, "#e91e63"), (330, 500, "#ffeb3b"), (610, 460, "#ba68c8"),
                                      (980, 520, "#ff7043"), (1230, 480, "#e91e63"), (1520, 510, "#ffeb3b"),
                                      (1760, 470, "#ba68c8"), (2000, 500, "#ff7043")))
    svg("13_meadow", 2080, 585, f"""
  <rect width="2080" height="585" fill="#81d4fa"/>
  <circle cx="1700" cy="90" r="50" fill="#fff176"/>
  <ellipse cx="420" cy="110" rx="90" ry="30" fill="#ffffff"/><ellipse cx="1150" cy="80" rx="110" ry="34" fill="#ffffff"/>
  <path d="M0 360 Q300 300 600 350 T1200 330 T2080 340 L2080 585 L0 585 Z" fill="#9ccc65"/>
  <path d="M0 420 Q400 380 800 420 T1600 410 T2080 420 L2080 585 L0 585 Z" fill="#7cb342"/>
  {trees}{flowers}
  <rect x="960" y="250" width="160" height="130" fill="#ef5350"/><path d="M940 260 L1040 180 L1140 260 Z" fill="#8d6e63"/>
  <rect x="1020" y="310" width="40" height="70" fill="#6d4c41"/><rect x="980" y="280" width="30" height="30" fill="#fff59d"/>
  <ellipse cx="560" cy="470" rx="56" ry="34" fill="#ffffff"/><circle cx="612" cy="452" r="22" fill="#ffffff"/>
  <circle cx="618" cy="448" r="4" fill="#212121"/><path d="M524 500 v24 M548 502 v24 M576 502 v24 M596 500 v24" stroke="#424242" stroke-width="8"/>
  <ellipse cx="1640" cy="470" rx="60" ry="36" fill="#f48fb1"/><circle cx="1696" cy="458" r="24" fill="#f48fb1"/>
  <ellipse cx="1708" cy="462" rx="10" ry="8" fill="#ec407a"/><circle cx="1690" cy="448" r="4" fill="#212121"/>
""")
    svg("13_garden", 1040, 585, """
  <rect width="1040" height="585" fill="#b3e5fc"/>
  <circle cx="140" cy="100" r="56" fill="#fff176"/>
  <path d="M0 400 Q260 360 520 400 T1040 390 L1040 585 L0 585 Z" fill="#8bc34a"/>
  <rect y="470" width="1040" height="115" fill="#795548"/><rect y="470" width="1040" height="12" fill="#5d4037"/>
""")
    for name, petal in (("13_flower_a", "#e91e63"), ("13_flower_b", "#ffb300"), ("13_flower_c", "#7e57c2")):
        petals = "".join(f'<ellipse cx="{100 + 38 * math.cos(a):.1f}" cy="{80 + 38 * math.sin(a):.1f}" rx="26" ry="20" '
                         f'fill="{petal}" transform="rotate({math.degrees(a):.0f} {100 + 38 * math.cos(a):.1f} '
                         f'{80 + 38 * math.sin(a):.1f})"/>' for a in [i * math.pi / 3 for i in range(6)])
        svg(name, 200, 300, f"""
  <path d="M100 120 Q90 210 100 300" stroke="#388e3c" stroke-width="12" fill="none"/>
  <ellipse cx="70" cy="220" rx="30" ry="12" fill="#43a047" transform="rotate(-30 70 220)"/>
  <ellipse cx="130" cy="250" rx="30" ry="12" fill="#43a047" transform="rotate(30 130 250)"/>
  {petals}<circle cx="100" cy="80" r="26" fill="#fff59d"/>
  <circle cx="91" cy="76" r="4" fill="#4e342e"/><circle cx="109" cy="76" r="4" fill="#4e342e"/>
  <path d="M90 88 Q100 96 110 88" stroke="#4e342e" stroke-width="3" fill="none"/>""")


def frame(key, w, h):
    m = quad(key, w, h)
    return {"materials": m["materials"], "vertices": m["vertices"], "uv0": m["uv0"], "indices": m["indices"]}


def night():
    s = NIGHT_PAGE
    nodes = [*opening(s, "art/13_night",
                      {"default": "A frog, a firefly and the stars", "de": "Ein Frosch, ein Glühwürmchen und die Sterne"}, (255, 249, 196)),
             # Three pictures of one frog, one shown at a time: sitting, croaking, jumping.
             node(s + 10, "Frog", (-12.0, -5.0, -0.1), 10, {"frame_animation": {
                 "frames": [frame("art/13_frog_%d" % i, 9.6, 8.8) for i in (1, 2, 3)], "default_frame": 0}}),
             # The firefly's light is the glow shader's, brightened and dimmed by the glow action.
             node(s + 20, "Firefly", (8.0, 3.0, -0.1), 12, {"glow_mesh": quad("art/13_firefly", 6.0, 6.0)}),
             # Twinkling stars: a ready-made template the player builds, no pictures needed.
             node(s + 30, "Stars", (0.0, 8.0, -0.05), 5, {"velquin_prefab": {"path": "sky/twinkling-stars"}}),
             label(s + 40, {"default": "Tap the frog", "de": "Tipp auf den Frosch"}, (-12.0, 0.8, -0.2), 9, 1.6, 22,
                   (255, 249, 196)),
             label(s + 41, {"default": "Tap the firefly", "de": "Tipp auf das Glühwürmchen"}, (8.0, -0.8, -0.2), 10, 1.6,
                   22, (255, 249, 196)),
             ] + narration(s + 50, "13_night")
    actions = [
        # The frog croaks now and then on its own; a tap makes it jump: frames 1 to 3 and back.
        {"type": "Animate", "id": s + 60, "autostart": True, "object": s + 10, "from": 1, "to": 2, "time": f32(0.5),
         "pingpong": True, "loop": True, "interval": f32(2.5)},
        tap(s + 61, [s + 10], s + 62, out="Start", scale=(1.0, 1.0)),
        {"type": "Animate", "id": s + 62, "object": s + 10, "from": 1, "to": 3, "time": f32(0.18), "pingpong": True},
        {"type": "Glow", "id": s + 70, "autostart": True, "object": s + 20, "size": v2(60, 60), "center": v2(2, 2),
         "power": v2(0.05, 0.35), "time": f32(1.2), "loop": True, "ping_pong": True, "ease_type": "easeInOut",
         "ease_function": "Sine"},
        tap(s + 71, [s + 20], s + 72, out="Start"),
        {"type": "Glow", "id": s + 72, "object": s + 20, "size": v2(60, 100), "center": v2(2, 1), "power": v2(0.35, 1.2),
         "time": f32(0.6), "ping_pong": True, "ease_type": "easeOut", "ease_function": "Power2",
         "relations": [rel(s + 70)]},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "A frog, a firefly and the stars", nodes, actions)


def meadow():
    s = MEADOW_PAGE
    # The title and the read-along line hang under the camera, so they stay put while it looks round.
    cam = camera(s + 1)
    cam["nodes"] = [title(s + 3, {"default": "Look along the wide meadow", "de": "Schau über die weite Wiese"},
                          (30, 60, 30), 12.2)] + narration(s + 50, "13_meadow")
    for n in cam["nodes"]:
        p = n["position"]["$v3"]
        p[2] = 10.0 + p[2]
    nodes = [cam, backdrop(s + 2, "art/13_meadow", PAGE_W * 2, PAGE_H),
             # The zone the camera may look over: the meadow's size (a tap zone is 10 x 10 before scaling).
             node(s + 10, "Look-around zone", (0, 0, -0.01), 1, {"tapzone": {}}, scale=v3(PAGE_W * 2 / 10, PAGE_H / 10, 1)),
             ]
    actions = [{"type": "CameraZone", "id": s + 60, "autostart": True, "object": s + 10}] + \
        narration_actions(s + 80, s + 51)
    return page(s, "Look along the wide meadow", nodes, actions)


def dance():
    s = DANCE_PAGE
    flowers = [(-14.0, "art/13_flower_a"), (0.0, "art/13_flower_b"), (14.0, "art/13_flower_c")]
    kids = [picture(s + 11 + i, "Flower %d" % (i + 1), key, 8.0, 12.0, (x, -3.0, -0.01 * i), 10 + i)
            for i, (x, key) in enumerate(flowers)]
    sway = [["Sine.easeInOut", 0, 0], ["Sine.easeInOut", 0.5, 0.25], ["Sine.easeInOut", 1.5, -0.25],
            ["Sine.easeInOut", 2.0, 0]]
    hop = [["Power2.easeOut", 0, -3.0], ["Bounce.easeOut", 0.4, 0.5], ["Power2.easeIn", 1.0, -3.0], ["None", 2.0, -3.0]]
    grow = [["Back.easeOut", 0, 1.0], ["Back.easeOut", 0.6, 1.25], ["Sine.easeInOut", 1.4, 1.0], ["None", 2.0, 1.0]]
    tracks = [[s + 11, {"rotation.z": sway, "scale.x": grow, "scale.y": grow}],
              [s + 12, {"position.y": hop}],
              [s + 13, {"rotation.z": [[e, t, -v] for e, t, v in sway], "scale.y": grow}]]
    nodes = [*opening(s, "art/13_garden", {"default": "Flowers that dance", "de": "Blumen, die tanzen"}, (30, 60, 30)),
             node(s + 10, "Dance", (0, 0, -0.1), 10, {"timeline": {"timeline": {"$table": tracks}}}, kids),
             ] + narration(s + 50, "13_dance")
    actions = [{"type": "TimeLine", "id": s + 60, "autostart": True, "object": s + 10, "loop": True}] + \
        narration_actions(s + 80, s + 51)
    return page(s, "Flowers that dance", nodes, actions)


# --- Prefix 14: the camera, a finger's way, copies of a little machine, a bell, a train ---------

ZOOM_PAGE, FISH_PAGE, BUBBLE_PAGE, BELL_PAGE, TRAIN_PAGE = 14000, 14100, 14200, 14300, 14400


def draw_14():
    svg("14_leaves", 1040, 585, """
  <rect width="1040" height="585" fill="#dcedc8"/>
  <path d="M-40 520 Q300 260 760 300 Q520 470 -40 560 Z" fill="#7cb342"/>
  <path d="M-20 540 Q360 330 740 304" stroke="#558b2f" stroke-width="8" fill="none"/>
  <path d="M1080 80 Q760 120 560 300 Q820 300 1080 160 Z" fill="#9ccc65"/>
  <circle cx="120" cy="110" r="14" fill="#ffffff" opacity="0.8"/><circle cx="880" cy="460" r="20" fill="#ffffff" opacity="0.7"/>
""")
    svg("14_ladybird", 200, 180, """
  <circle cx="100" cy="46" r="30" fill="#212121"/>
  <ellipse cx="100" cy="108" rx="80" ry="66" fill="#e53935"/>
  <path d="M100 44 L100 174" stroke="#212121" stroke-width="6"/>
  <circle cx="62" cy="96" r="14" fill="#212121"/><circle cx="138" cy="96" r="14" fill="#212121"/>
  <circle cx="70" cy="140" r="12" fill="#212121"/><circle cx="130" cy="140" r="12" fill="#212121"/>
  <circle cx="88" cy="36" r="7" fill="#ffffff"/><circle cx="112" cy="36" r="7" fill="#ffffff"/>
  <circle cx="88" cy="36" r="3" fill="#212121"/><circle cx="112" cy="36" r="3" fill="#212121"/>
""")
    svg("14_sea", 1040, 585, """
  <rect width="1040" height="585" fill="#4fc3f7"/>
  <rect y="0" width="1040" height="200" fill="#81d4fa"/>
  <path d="M0 500 Q260 460 520 500 T1040 490 L1040 585 L0 585 Z" fill="#ffe082"/>
  <path d="M820 500 Q860 330 980 320 Q1060 330 1040 500 Z" fill="#8d6e63"/><ellipse cx="950" cy="440" rx="50" ry="58" fill="#4e342e"/>
  <path d="M120 500 q-20 -80 10 -150 q20 -40 -10 -90 M170 500 q20 -70 0 -130" stroke="#43a047" stroke-width="12" fill="none"/>
  <circle cx="300" cy="120" r="12" fill="#ffffff" opacity="0.6"/><circle cx="320" cy="90" r="8" fill="#ffffff" opacity="0.6"/>
""")
    svg("14_fish", 200, 130, """
  <path d="M40 65 L4 28 L4 102 Z" fill="#fb8c00"/>
  <ellipse cx="110" cy="65" rx="80" ry="52" fill="#ffa726"/>
  <path d="M90 20 Q110 -4 140 20" fill="#fb8c00"/>
  <path d="M80 24 Q70 65 80 106" stroke="#ffffff" stroke-width="10" fill="none"/>
  <circle cx="156" cy="52" r="14" fill="#ffffff"/><circle cx="160" cy="52" r="7" fill="#212121"/>
  <path d="M170 80 Q160 90 150 84" stroke="#bf360c" stroke-width="4" fill="none"/>
""")
    svg("14_bath", 1040, 585, """
  <rect width="1040" height="585" fill="#e1f5fe"/>
  <path d="M0 0 h1040 v200 h-1040 z" fill="#b3e5fc"/>
  <g fill="#ffffff" opacity="0.6">""" + "".join(f'<rect x="{x}" y="{y}" width="76" height="76" rx="6"/>'
                                                 for x in range(12, 1040, 86) for y in (12, 98)) + """</g>
  <rect x="80" y="330" width="880" height="130" rx="60" fill="#ffffff" stroke="#90a4ae" stroke-width="8"/>
  <rect x="100" y="330" width="840" height="44" rx="22" fill="#4fc3f7"/>
  <rect x="150" y="456" width="30" height="40" rx="8" fill="#90a4ae"/><rect x="860" y="456" width="30" height="40" rx="8" fill="#90a4ae"/>
""")
    svg("14_wand", 160, 260, """
  <rect x="72" y="110" width="16" height="150" rx="8" fill="#8e24aa"/>
  <circle cx="80" cy="64" r="52" fill="none" stroke="#8e24aa" stroke-width="14"/>
  <circle cx="80" cy="64" r="40" fill="#e1f5fe" opacity="0.8"/>
""")
    svg("14_bubble", 160, 160, """
  <circle cx="80" cy="80" r="74" fill="#e1f5fe" opacity="0.55" stroke="#81d4fa" stroke-width="5"/>
  <path d="M40 60 Q50 36 76 30" stroke="#ffffff" stroke-width="10" stroke-linecap="round" fill="none"/>
  <circle cx="112" cy="112" r="8" fill="#ffffff" opacity="0.8"/>
""")
    svg("14_branch", 1040, 585, """
  <rect width="1040" height="585" fill="#ffe0b2"/>
  <circle cx="880" cy="110" r="60" fill="#fff176"/>
  <path d="M0 300 Q500 250 1040 310" stroke="#6d4c41" stroke-width="26" fill="none"/>
  <ellipse cx="200" cy="270" rx="40" ry="16" fill="#66bb6a"/><ellipse cx="640" cy="256" rx="40" ry="16" fill="#66bb6a"/>
  <path d="M0 585 L0 470 Q520 420 1040 470 L1040 585 Z" fill="#aed581"/>
""")
    svg("14_bell", 180, 220, """
  <rect x="80" y="0" width="20" height="40" fill="#6d4c41"/>
  <path d="M30 170 Q30 40 90 40 Q150 40 150 170 Z" fill="#ffca28" stroke="#f57f17" stroke-width="6"/>
  <rect x="16" y="166" width="148" height="22" rx="10" fill="#ffb300"/>
  <circle cx="90" cy="200" r="16" fill="#f57f17"/>
""")
    for name, body, wing in (("14_bird_1", "#42a5f5", "#1e88e5"), ("14_bird_2", "#ef5350", "#c62828"),
                             ("14_bird_3", "#66bb6a", "#2e7d32")):
        svg(name, 160, 150, f"""
  <ellipse cx="76" cy="90" rx="56" ry="46" fill="{body}"/>
  <circle cx="112" cy="58" r="32" fill="{body}"/>
  <path d="M138 56 L160 64 L138 72 Z" fill="#ffb300"/>
  <circle cx="120" cy="52" r="7" fill="#ffffff"/><circle cx="122" cy="52" r="3.5" fill="#212121"/>
  <ellipse cx="64" cy="92" rx="32" ry="18" fill="{wing}" transform="rotate(-20 64 92)"/>
  <path d="M20 84 L0 70 L4 98 Z" fill="{wing}"/>
  <path d="M66 134 v14 M88 134 v14" stroke="#ffb300" stroke-width="5"/>""")
    svg("14_hills", 1040, 585, """
  <rect width="1040" height="585" fill="#b3e5fc"/>
  <path d="M0 250 Q260 150 520 230 T1040 210 L1040 585 L0 585 Z" fill="#aed581"/>
  <path d="M0 330 Q300 280 600 330 T1040 320 L1040 585 L0 585 Z" fill="#9ccc65"/>
""")
    svg("14_train", 220, 150, """
  <rect x="20" y="40" width="130" height="70" rx="10" fill="#e53935"/>
  <rect x="130" y="10" width="70" height="100" rx="10" fill="#1e88e5"/>
  <rect x="142" y="24" width="46" height="34" rx="6" fill="#e3f2fd"/>
  <rect x="40" y="14" width="26" height="30" fill="#424242"/>
  <circle cx="56" cy="120" r="22" fill="#424242"/><circle cx="120" cy="120" r="22" fill="#424242"/>
  <circle cx="176" cy="120" r="22" fill="#424242"/>
  <circle cx="56" cy="120" r="8" fill="#bdbdbd"/><circle cx="120" cy="120" r="8" fill="#bdbdbd"/><circle cx="176" cy="120" r="8" fill="#bdbdbd"/>
""")


# The train's track, in the track node's own units; the drawing and the path come from one list.
TRACK = [(-20.0, -6.0), (-10.0, -1.0), (0.0, -4.0), (10.0, 1.0), (20.0, -2.5)]


def draw_track():
    # The track drawn through the same points the path follows (page units to picture pixels).
    def px(p):
        return (p[0] + PAGE_W / 2) * 20, (PAGE_H / 2 - p[1]) * 20
    pts = [px(p) for p in TRACK]
    # A Catmull-Rom curve through the points, as the path's smooth segments are.
    d = "M%.1f %.1f" % pts[0]
    ext = [pts[0]] + pts + [pts[-1]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%.1f %.1f %.1f %.1f %.1f %.1f" % (c1 + c2 + p2)
    svg("14_track", 1040, 585, f"""
  <path d="{d}" stroke="#6d4c41" stroke-width="34" fill="none" stroke-linecap="round"/>
  <path d="{d}" stroke="#bcaaa4" stroke-width="24" fill="none" stroke-dasharray="6 18" stroke-linecap="butt"/>
  <path d="{d}" stroke="#9e9e9e" stroke-width="6" fill="none" transform="translate(0 -9)"/>
  <path d="{d}" stroke="#9e9e9e" stroke-width="6" fill="none" transform="translate(0 9)"/>
""")


def zoom():
    s = ZOOM_PAGE
    nodes = [*opening(s, "art/14_leaves",
                      {"default": "Zoom in on the ladybird", "de": "Ganz nah am Marienkäfer"}, (40, 80, 30)),
             picture(s + 10, "Ladybird", "art/14_ladybird", 5.0, 4.5, (4.0, -1.0, -0.1), 10),
             label(s + 11, {"default": "Tap the ladybird, and tap again", "de": "Tipp auf den Marienkäfer, und noch einmal"},
                   (4.0, -4.3, -0.2), 16, 1.6, 22, (40, 80, 30)),
             ] + narration(s + 50, "14_zoom")
    actions = [
        tap(s + 60, [s + 10], s + 61),
        # Each tap takes the next step: close up on the ladybird, then back to the whole page.
        {"type": "Sequence", "id": s + 61, "loop": True, "relations": [rel(s + 62, "Step"), rel(s + 63, "Step")]},
        {"type": "Camera", "id": s + 62, "object": s + 1, "target_vector": v3(4.0, -1.0, -10.0), "target_zoom": f32(0.35),
         "target_rotation": v3(0, 0, 8), "time": f32(1.0), "ease_type": "easeInOut", "ease_function": "Sine"},
        {"type": "Camera", "id": s + 63, "object": s + 1, "target_vector": v3(0, 0, -10.0), "target_zoom": f32(1.0),
         "time": f32(1.0), "ease_type": "easeInOut", "ease_function": "Sine"},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "Zoom in on the ladybird", nodes, actions)


def fish():
    s = FISH_PAGE
    nodes = [*opening(s, "art/14_sea",
                      {"default": "Which way does the fish swim?", "de": "Wohin schwimmt der Fisch?"}, (20, 60, 110)),
             picture(s + 10, "Fish", "art/14_fish", 7.0, 4.55, (-10.0, 1.0, -0.1), 10),
             label(s + 11, {"default": "Take the fish to its cave", "de": "Bring den Fisch in seine Höhle"},
                   (14.0, 4.0, -0.2), 12, 1.6, 22, (20, 60, 110)),
             ] + narration(s + 50, "14_fish")
    actions = [
        # While the fish is dragged, each move is checked: it turns to face the way it goes.
        {"type": "Drag", "id": s + 60, "autostart": True, "objects": [s + 10], "target_vector": v3(21.5, -7.0, -0.1),
         "min_distance": 5, "time": f32(0.4), "relations": [rel(s + 61, "OnDrag"), rel(s + 64, "Complete")]},
        {"type": "CheckDirection", "id": s + 61, "object": s + 10,
         "relations": [rel(s + 62, "Left"), rel(s + 63, "Right")]},
        {"type": "Transform", "id": s + 62, "objects": [s + 10], "transform_type": "scale",
         "target_vector": v3(-1, 1, 1), "time": f32(0.15)},
        {"type": "Transform", "id": s + 63, "objects": [s + 10], "transform_type": "scale",
         "target_vector": v3(1, 1, 1), "time": f32(0.15)},
        {"type": "Transform", "id": s + 64, "objects": [s + 10], "transform_type": "scale",
         "target_vector": v3(0.6, 0.6, 1), "time": f32(0.4)},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "Which way does the fish swim?", nodes, actions)


def bubbles():
    s = BUBBLE_PAGE
    nodes = [*opening(s, "art/14_bath",
                      {"default": "Blow bubbles, pop bubbles", "de": "Seifenblasen pusten und platzen lassen"}, (20, 70, 120)),
             picture(s + 10, "Wand", "art/14_wand", 4.0, 6.5, (-16.0, 0.5, -0.1), 10),
             # The bubble film on the wand's ring: every blow sends a copy of it away.
             picture(s + 20, "Bubble", "art/14_bubble", 2.6, 2.6, (-16.0, 2.15, -0.12), 12),
             label(s + 11, {"default": "Tap the wand", "de": "Tipp auf den Ring"}, (-16.0, -4.6, -0.2), 8, 1.6, 22,
                   (20, 70, 120)),
             ] + narration(s + 50, "14_bubbles")
    inner = [
        {"type": "ComponentIn", "id": s + 71, "relations": [rel(s + 72, "Start"), rel(s + 73, "Start")]},
        # Up and to the right, wobbling a little; when it gets there it is gone.
        {"type": "Transform", "id": s + 72, "objects": [s + 20], "transform_type": "position", "is_offset": True,
         "target_vector": v3(30.0, 8.0, 0), "time": f32(5.0), "ease_type": "easeOut", "ease_function": "Sine",
         "relations": [rel(s + 76)]},
        {"type": "Transform", "id": s + 73, "objects": [s + 20], "transform_type": "scale",
         "target_vector": v3(1.6, 1.4, 1), "time": f32(0.6), "loop": True, "ping_pong": True},
        # A tap pops it.
        {"type": "TapTween", "id": s + 74, "autostart": True, "objects": [s + 20], "relations": [rel(s + 75, "Start")]},
        {"type": "HideShow", "id": s + 75, "objects": [s + 20], "action_type": "hide", "time": f32(0.15),
         "relations": [rel(s + 76)]},
        {"type": "ComponentOut", "id": s + 76},
    ]
    actions = [
        tap(s + 60, [s + 10], s + 61, out="Start"),
        {"type": "InstantiateGroup", "id": s + 61, "action": s + 70, "delay": f32(8.0)},
        # The bubble machine: its copy's end (popped or flown away) takes its group away.
        {"type": "Component", "id": s + 70, "actions": inner, "relations": [rel(s + 61, "Complete", "Destroy")]},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "Blow bubbles, pop bubbles", nodes, actions)


def bell():
    s = BELL_PAGE
    birds = [(-14.0, "art/14_bird_1"), (-2.0, "art/14_bird_2"), (12.0, "art/14_bird_3")]
    nodes = [*opening(s, "art/14_branch",
                      {"default": "Ring the bell, wake the birds", "de": "Läute die Glocke, weck die Vögel"}, (90, 50, 20)),
             picture(s + 10, "Bell", "art/14_bell", 4.5, 5.5, (21.0, 4.0, -0.1), 10),
             label(s + 11, {"default": "Tap the bell", "de": "Tipp auf die Glocke"}, (21.0, 0.2, -0.2), 8, 1.6, 22,
                   (90, 50, 20)),
             ] + [picture(s + 20 + i, "Bird %d" % (i + 1), key, 5.0, 4.7, (x, 2.9 - 0.3 * i, -0.1), 12)
                  for i, (x, key) in enumerate(birds)] + narration(s + 50, "14_bell")
    actions = [
        tap(s + 60, [s + 10], s + 61, out="Start", scale=(1.1, 0.9)),
        # One call, heard by every bird listening for it.
        {"type": "Sender", "id": s + 61, "dispatchers": {"$ints": [s + 70, s + 71, s + 72]}},
    ] + [{"type": "Dispatcher", "id": s + 70 + i, "autostart": True, "relations": [rel(s + 80 + i, "Out")]}
         for i in range(3)] + \
        [{"type": "Transform", "id": s + 80 + i, "objects": [s + 20 + i], "transform_type": "position",
          "is_offset": True, "target_vector": v3(0, 3.0 + i * 0.6, 0), "time": f32(0.45 + 0.1 * i), "ping_pong": True,
          "ease_type": "easeOut", "ease_function": "Power2"} for i in range(3)] + \
        narration_actions(s + 90, s + 51)
    return page(s, "Ring the bell, wake the birds", nodes, actions)


def train():
    s = TRAIN_PAGE
    nodes = [*opening(s, "art/14_hills",
                      {"default": "Drive the train along its track", "de": "Fahr den Zug auf seinen Schienen"}, (40, 60, 30)),
             node(s + 10, "Track", (0, 0, -0.05), 5, {"mesh": quad("art/14_track", PAGE_W, PAGE_H),
                                                     "spline": {"points": [v3(x, y) for x, y in TRACK], "smooth": 8}}),
             picture(s + 20, "Train", "art/14_train", 5.5, 3.75, (TRACK[0][0], TRACK[0][1] + 1.2, -0.1), 10),
             label(s + 21, {"default": "Pull the train with your finger", "de": "Zieh den Zug mit dem Finger"},
                   (0, 6.5, -0.2), 16, 1.6, 22, (40, 60, 30)),
             ] + narration(s + 50, "14_train")
    actions = [
        {"type": "DragPath", "id": s + 60, "autostart": True, "object": s + 10, "objects": [s + 20], "local": False,
         "pingpong": True, "offset": True, "speed": f32(8.0), "min_distance": f32(4.0)},
    ] + narration_actions(s + 80, s + 51)
    return page(s, "Drive the train along its track", nodes, actions)


NARRATION = {
    "12_choose": "Tap a card to choose a language. The next page speaks to you in it.",
    "12_hello": "Pip says hello in the language you chose. The green arrow takes you back to choose again.",
    "12_go": "Each button takes you somewhere. The orange arrows roll the ball.",
    "12_more": "These buttons turn the sound off and on, read aloud, open links and make words bigger.",
    "13_night": "The frog croaks and jumps, the firefly glows, and the stars twinkle.",
    "13_meadow": "The meadow is wider than the page. Drag it to look along it.",
    "13_dance": "The three flowers dance to the music in their heads.",
    "14_zoom": "Tap the ladybird to look closely. Tap again to see the whole leaf.",
    "14_fish": "Drag the fish. It turns to face the way it swims.",
    "14_bubbles": "Tap the wand to blow a bubble. Tap a bubble to pop it!",
    "14_bell": "Ring the bell, and every bird hops up to sing.",
    "14_train": "Pull the train along its track, up the hills and down again.",
}


def main():
    os.makedirs(ART, exist_ok=True)
    os.makedirs(TEXTS, exist_ok=True)
    draw_buttons()
    draw_12()
    write_scene(os.path.join(SCENES, "12-two-languages.json"), [choose_language(), hello()])
    write_scene(os.path.join(SCENES, "12-buttons.json"), [go_buttons(), more_buttons(), popup()])
    draw_13()
    write_scene(os.path.join(SCENES, "13-night-garden.json"), night())
    write_scene(os.path.join(SCENES, "13-wide-meadow.json"), meadow())
    write_scene(os.path.join(SCENES, "13-dancing-flowers.json"), dance())
    draw_14()
    draw_track()
    write_scene(os.path.join(SCENES, "14-zoom-ladybird.json"), zoom())
    write_scene(os.path.join(SCENES, "14-fish-direction.json"), fish())
    write_scene(os.path.join(SCENES, "14-bubbles.json"), bubbles())
    write_scene(os.path.join(SCENES, "14-bell-birds.json"), bell())
    write_scene(os.path.join(SCENES, "14-train-track.json"), train())
    for key, words in NARRATION.items():
        with open(os.path.join(TEXTS, key + ".txt"), "w", encoding="utf-8") as f:
            f.write(words + "\n")


if __name__ == "__main__":
    main()
