#!/usr/bin/env python3
"""Builds the country list of the consent screen from Debian's data.

Writes engine/CountryTable.cpp (code, name, flag picture per country, in the
game's fixed order) and fills content/pictures/flags/: the famfamfam flag where
Debian ships one, else a drawn badge. Run it again after changing the order or
the names below; its output is committed.

Needs the Debian packages iso-codes and famfamfam-flag-png.
"""
import json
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

# Letters of the badge, 3 x 5 cells each: SVG text is not drawn by our renderer,
# so the code is drawn as little squares.
GLYPHS = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011",
    "D": "110101101101110", "E": "111100110100111", "F": "111100110100100",
    "G": "011100101101011", "H": "101101111101101", "I": "111010010010111",
    "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010",
    "P": "110101110100100", "Q": "010101101111011", "R": "110101110101101",
    "S": "011100010001110", "T": "111010010010010", "U": "101101101101111",
    "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111",
}


def badge(code, fill):
    cells = []
    for n, letter in enumerate(code):
        glyph = GLYPHS[letter]
        for i, bit in enumerate(glyph):
            if bit == "1":
                x, y = 4 + n * 5 + i % 3, 3 + i // 3
                cells.append(f'<rect x="{x}" y="{y}" width="1" height="1"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="11" viewBox="0 0 16 11">\n'
            f'<rect x="0.5" y="0.5" width="15" height="10" rx="2" fill="#{fill}" stroke="#444444"/>\n'
            '<rect x="3" y="2" width="10" height="7" fill="#ffffff"/>\n'
            f'<g fill="#000000">{"".join(cells)}</g>\n</svg>\n')


SOURCE_NOTE = """The PNG flags are copied from Debian's famfamfam-flag-png package (public domain,
by Mark James). The SVG badges stand in for the codes that package has no flag for.
Both are written by tools/gen_countries.py.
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
            picture = f"flags/{code.lower()}.svg"
            # A colour of its own per code, so neighbouring badges differ.
            h = (ord(code[0]) * 31 + ord(code[1]) * 17) % 0xFFFFFF
            fill = f"{(h * 2654435761) & 0xFFFFFF:06x}"
            with open(os.path.join(root, "content", "pictures", picture), "w", encoding="utf-8") as f:
                f.write(badge(code, fill))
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
    print(f"wrote {out}: {len(rows)} countries, badges for {' '.join(missing)}")


if __name__ == "__main__":
    main(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
