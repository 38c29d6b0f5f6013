#!/usr/bin/env python3
"""Builds the country list of the consent screen from Debian's data.

Writes engine/CountryTable.cpp (code, name, flag picture per country, in the
game's fixed order) and fills content/pictures/flags/: the famfamfam flag where
Debian ships one, else a flag drawn here. Run it again after changing the order or
the names below; its output is committed.

Needs the Debian packages iso-codes and famfamfam-flag-png.
"""
import json
import math
import os
import shutil
import sys

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
FLAG_DIR = "/usr/share/flags/countries/16x11"

# The order the dropdown lists them in; option n is code n.
ORDER = """AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL
BM BN BO BQ BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY
CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL
GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO
JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG
MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ
OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI
SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ
UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW""".split()

# The consent screen compares names as text, so these must read exactly so.
CONSENT_NAMES = {
    "IS": "Iceland", "IE": "Ireland", "GB": "United Kingdom of Great Britain",
    "IT": "Italy", "EE": "Estonia", "AT": "Austria", "NL": "Netherlands",
    "CY": "Cyprus", "GR": "Greece", "HR": "Croatia", "SE": "Sweden", "ES": "Spain",
    "SK": "Slovakia", "SI": "Slovenia", "DO": "Dominican Republic", "DK": "Denmark",
    "DE": "Germany", "NO": "Norway", "HU": "Hungary", "FI": "Finland", "FR": "France",
    "BG": "Bulgaria", "BE": "Belgium", "PL": "Poland", "PT": "Portugal", "MT": "Malta",
    "LV": "Latvia", "LT": "Lithuania", "LI": "Liechtenstein", "RO": "Romania",
    "LU": "Luxembourg",
}

# Flags for the codes Debian's package has none for, drawn here from the facts of
# their designs, simplified to what shows at the list's size. Plain shapes only:
# our rasteriser draws no text. Drawn on 48 x 33, the package's 16 x 11 shape.
FW, FH = 48, 33


def _rect(x, y, w, h, fill):
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{fill}"/>'


def _poly(points, fill):
    return f'<polygon points="{" ".join(f"{x:.2f},{y:.2f}" for x, y in points)}" fill="{fill}"/>'


def _line(x1, y1, x2, y2, color, width):
    return (f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="{color}" '
            f'stroke-width="{width:g}" stroke-linecap="round"/>')


def _star(cx, cy, r, fill):
    points = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        k = r if i % 2 == 0 else r * 0.382
        points.append((cx + k * math.cos(a), cy - k * math.sin(a)))
    return _poly(points, fill)


def _vertical(*colors):
    w = FW / len(colors)
    return "".join(_rect(i * w, 0, w, FH, c) for i, c in enumerate(colors))


def _horizontal(*colors):
    h = FH / len(colors)
    return "".join(_rect(0, i * h, FW, h, c) for i, c in enumerate(colors))


def _france():
    return _vertical("#002395", "#ffffff", "#ed2939")


def _antarctica():
    # Blue, the continent in white.
    land = [(14, 13), (17, 9), (22, 10), (25, 7), (30, 8), (34, 11), (35, 15), (33, 19), (35, 23),
            (31, 26), (26, 25), (22, 27), (18, 24), (15, 21), (16, 17), (12, 16)]
    return _rect(0, 0, FW, FH, "#3a7dce") + _poly(land, "#ffffff")


def _curacao():
    # Blue, a yellow band below the middle, two white stars at the hoist.
    return (_rect(0, 0, FW, FH, "#002b7f") + _rect(0, FH * 5 / 8, FW, FH / 8, "#f9e814") +
            _star(6, 6, 2.6, "#ffffff") + _star(11.5, 11.5, 3.6, "#ffffff"))


def _guernsey():
    # St George's cross, a gold cross laid on it.
    return (_rect(0, 0, FW, FH, "#ffffff") + _rect(20.5, 0, 7, FH, "#e8112d") + _rect(0, 13, FW, 7, "#e8112d") +
            _rect(22.9, 4, 2.2, FH - 8, "#f9dd16") + _rect(10, 15.4, FW - 20, 2.2, "#f9dd16"))


def _isle_of_man():
    # Red, the three legs running about the middle.
    body = _rect(0, 0, FW, FH, "#cf142b")
    cx, cy = 24, 16.5
    for k in range(3):
        a = math.radians(90 + k * 120)
        kx, ky = cx + 8.5 * math.cos(a), cy - 8.5 * math.sin(a)
        b = a - math.radians(100)
        fx, fy = kx + 7 * math.cos(b), ky - 7 * math.sin(b)
        c = b - math.radians(80)
        body += _line(cx, cy, kx, ky, "#ffffff", 2.8) + _line(kx, ky, fx, fy, "#ffffff", 2.4)
        body += _line(fx, fy, fx + 2 * math.cos(c), fy - 2 * math.sin(c), "#f9dd16", 2)
    return body


def _jersey():
    # A red saltire on white, the red shield under its gold crown above the crossing.
    body = _rect(0, 0, FW, FH, "#ffffff")
    body += _poly([(0, 0), (4, 0), (FW, FH - 2.75), (FW, FH), (FW - 4, FH), (0, 2.75)], "#df112d")
    body += _poly([(FW, 0), (FW - 4, 0), (0, FH - 2.75), (0, FH), (4, FH), (FW, 2.75)], "#df112d")
    body += _poly([(20.5, 4.5), (21.5, 2), (23, 3.5), (24, 1.5), (25, 3.5), (26.5, 2), (27.5, 4.5)], "#f9dd16")
    body += _poly([(20.5, 5), (27.5, 5), (27.5, 9), (24, 12.5), (20.5, 9)], "#df112d")
    return body + "".join(_rect(22, y, 4, 0.9, "#f9dd16") for y in (6, 7.9, 9.8))


def _south_sudan():
    # Black, red and green with white edges; a blue triangle with a gold star at the hoist.
    u = FH / 20
    body = (_rect(0, 0, FW, FH, "#ffffff") + _rect(0, 0, FW, 6 * u, "#000000") + _rect(0, 7 * u, FW, 6 * u, "#da121a") +
            _rect(0, 14 * u, FW, 6 * u, "#078930"))
    return body + _poly([(0, 0), (17, FH / 2), (0, FH)], "#0f47af") + _star(5.8, FH / 2, 3.6, "#fcdd09")


def _sint_maarten():
    # Red over blue, a white triangle at the hoist holding the arms (here a shield under the sun).
    body = _rect(0, 0, FW, FH / 2, "#dc171d") + _rect(0, FH / 2, FW, FH / 2, "#012a87")
    body += _poly([(0, 0), (22, FH / 2), (0, FH)], "#ffffff")
    body += '<circle cx="7" cy="11.5" r="2.3" fill="#f9a51b"/>'
    return body + _poly([(4, 14), (10, 14), (10, 19), (7, 22), (4, 19)], "#6fb7e5")


FLAGS = {
    "AQ": _antarctica, "BL": _france, "MF": _france, "CW": _curacao, "GG": _guernsey,
    "IM": _isle_of_man, "JE": _jersey, "SS": _south_sudan, "SX": _sint_maarten,
    # The Caribbean Netherlands fly the flag of the Netherlands.
    "BQ": lambda: _horizontal("#ae1c28", "#ffffff", "#21468b"),
}


def flag_svg(code):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{FW}" height="{FH}" viewBox="0 0 {FW} {FH}">'
            f"{FLAGS[code]()}</svg>\n")


SOURCE_NOTE = """The PNG flags are copied from Debian's famfamfam-flag-png package (public domain,
by Mark James). The SVG flags, for the codes that package has no flag for, are
drawn by tools/gen_countries.py (simplified). Both are written by it.
"""


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(root):
    if len(ORDER) != 249 or len(set(ORDER)) != 249:
        sys.exit("the order must list 249 distinct codes")
    with open(ISO_JSON, encoding="utf-8") as f:
        iso = {e["alpha_2"]: e for e in json.load(f)["3166-1"]}
    flags_out = os.path.join(root, "content", "pictures", "flags")
    os.makedirs(flags_out, exist_ok=True)
    rows = []
    for code in ORDER:
        if code not in iso:
            sys.exit(f"{code} is not in {ISO_JSON}")
        entry = iso[code]
        # The everyday name where ISO gives one ("South Korea"), else the short name.
        name = CONSENT_NAMES.get(code) or entry.get("common_name") or entry["name"]
        source = os.path.join(FLAG_DIR, code.lower() + ".png")
        if os.path.exists(source):
            picture = f"flags/{code.lower()}.png"
            shutil.copyfile(source, os.path.join(root, "content", "pictures", picture))
        else:
            if code not in FLAGS:
                sys.exit(f"no flag for {code}: draw one in FLAGS")
            picture = f"flags/{code.lower()}.svg"
            with open(os.path.join(root, "content", "pictures", picture), "w", encoding="utf-8") as f:
                f.write(flag_svg(code))
        rows.append((code, " " + name, picture))
    out = os.path.join(root, "engine", "CountryTable.cpp")
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/gen_countries.py from Debian's iso-codes and\n")
        f.write("// famfamfam-flag-png; edit the generator, not this file.\n")
        f.write('#include "engine/CountryTable.h"\n\nnamespace kh {\n\n')
        f.write("const CountryEntry kCountryTable[kCountryCount] = {\n")
        for code, name, picture in rows:
            f.write(f"    {{{c_string(code)}, {c_string(name)}, {c_string(picture)}}},\n")
        f.write("};\n\n}  // namespace kh\n")
    missing = [c for c, _, p in rows if p.endswith(".svg")]
    with open(os.path.join(flags_out, "SOURCE.md"), "w", encoding="utf-8") as f:
        f.write(SOURCE_NOTE)
    print(f"wrote {out}: {len(rows)} countries, flags drawn for {' '.join(missing)}")


if __name__ == "__main__":
    main(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
