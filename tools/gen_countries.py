#!/usr/bin/env python3
"""Builds the country list of the consent screen.

Writes engine/CountryTable.cpp (code, English, Japanese and Korean name, flag
picture per country, in the game's fixed order) and content/pictures/flags/: every
flag from the flag-icons package (npm, MIT), each as an SVG the game's rasteriser
draws as librsvg does, or else as a PNG (tools/flag_pictures.py). Run it again after
changing the order or the names below; its output is committed, so building the
game needs neither npm nor this script.

Needs Debian's iso-codes, librsvg2-bin and libsdl2-image-2.0-0, and npm to fetch
flag-icons (or --flag-icons DIR: an unpacked copy of the package).
"""
import argparse
import gettext
import json
import os
import subprocess
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flag_pictures  # noqa: E402

ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
ISO_MO = "/usr/share/locale/{}/LC_MESSAGES/iso_3166-1.mo"
FLAG_ICONS = "flag-icons@7.6.0"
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

# Names iso-codes' Japanese translation lacks (it has not caught up with the
# countries' new English names), as Japan writes them.
JAPANESE_NAMES = {"CZ": "チェコ", "MK": "北マケドニア", "SZ": "エスワティニ", "TR": "トルコ"}

SOURCE_NOTE = """The flags are those of the flag-icons package ({package}, MIT licence,
copyright 2013 Panayiotis Lipiridis; see packaging/debian/copyright), in their 4:3
form, written by tools/gen_countries.py. {svgs} are SVG rewritten into the shapes
the game's rasteriser draws (references inlined, clip paths dropped, colour names
spelled out), each checked to draw as librsvg draws the original. The other {pngs}
are PNG rasterised by librsvg at {w} x {h}, the size the consent screen shows a flag
on the largest screen, with a palette of 256 colours: those the rasteriser draws
otherwise, those smaller to download so and those beyond its drawing budget:
{pngcodes}.
"""


def translated(catalog, entry):
    """The translation of the everyday name where ISO gives one, else of the name."""
    for key in (entry.get("common_name"), entry["name"]):
        if key and catalog.gettext(key) != key:
            return catalog.gettext(key)
    return None


def fetch_flag_icons(work):
    subprocess.run(["npm", "pack", "--silent", FLAG_ICONS], cwd=work, check=True, stdout=subprocess.DEVNULL)
    tarball = next(f for f in os.listdir(work) if f.endswith(".tgz"))
    subprocess.run(["tar", "xzf", tarball], cwd=work, check=True)
    return os.path.join(work, "package")


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def names(iso):
    """(code, English, Japanese, Korean) per code in the list's order, each name
    beginning with one space."""
    catalogs = {}
    for lang in ("ja", "ko"):
        with open(ISO_MO.format(lang), "rb") as f:
            catalogs[lang] = gettext.GNUTranslations(f)
    rows = []
    for code in ORDER:
        if code not in iso:
            sys.exit(f"{code} is not in {ISO_JSON}")
        entry = iso[code]
        # The everyday name where ISO gives one ("South Korea"), else the short name.
        en = CONSENT_NAMES.get(code) or entry.get("common_name") or entry["name"]
        ja = translated(catalogs["ja"], entry) or JAPANESE_NAMES.get(code)
        ko = translated(catalogs["ko"], entry)
        if not ja or not ko:
            sys.exit(f"no {'Japanese' if not ja else 'Korean'} name for {code}: add one")
        rows.append((code, " " + en, " " + ja, " " + ko))
    return rows


# Flags whose SVG the renderer's estimate of drawing work refuses at twice the
# consent screen's size (a sun's fine rays, a coat of arms' thousands of points),
# which PictureLoader's budget test names: shipped as pictures.
AS_PICTURES = {"BT", "BZ", "EC", "FK", "JE", "KG", "KY", "LK", "MW", "PT"}


def _convert(path):
    code = os.path.basename(path)[:2].upper()
    with open(path, "rb") as f:
        return flag_pictures.convert(f.read(), svg_allowed=code not in AS_PICTURES)


def write_flags(package, flags_out):
    """Writes every flag; the picture's path under content/pictures per code."""
    from concurrent.futures import ProcessPoolExecutor
    sources = [os.path.join(package, "flags", "4x3", code.lower() + ".svg") for code in ORDER]
    for code, path in zip(ORDER, sources):
        if not os.path.exists(path):
            sys.exit(f"flag-icons has no flag for {code}")
    for old in os.listdir(flags_out):
        if old.endswith((".png", ".svg")):
            os.remove(os.path.join(flags_out, old))
    pictures = {}
    with ProcessPoolExecutor(max_workers=4) as pool:
        for code, (kind, data) in zip(ORDER, pool.map(_convert, sources)):
            pictures[code] = f"flags/{code.lower()}.{kind}"
            with open(os.path.join(flags_out, f"{code.lower()}.{kind}"), "wb") as f:
                f.write(data)
    pngs = [c for c in ORDER if pictures[c].endswith(".png")]
    with open(os.path.join(flags_out, "SOURCE.md"), "w", encoding="utf-8") as f:
        f.write(SOURCE_NOTE.format(package=FLAG_ICONS, svgs=len(ORDER) - len(pngs), pngs=len(pngs),
                                   w=flag_pictures.PNG_W, h=flag_pictures.PNG_H, pngcodes=textwrap.fill(" ".join(pngs), 80)))
    return pictures


def write_table(out, rows, pictures):
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/gen_countries.py from Debian's iso-codes and its\n")
        f.write("// translations; edit the generator, not this file.\n")
        f.write('#include "engine/CountryTable.h"\n\nnamespace kh {\n\n')
        f.write("const CountryEntry kCountryTable[kCountryCount] = {\n")
        for code, en, ja, ko in rows:
            cells = ", ".join(c_string(v) for v in (code, en, ja, ko, pictures[code]))
            f.write(f"    {{{cells}}},\n")
        f.write("};\n\n}  // namespace kh\n")


def main(root):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--flag-icons", metavar="DIR", help="an unpacked flag-icons package (default: fetched with npm)")
    ap.add_argument("--names-only", action="store_true", help="rewrite the table's names, keeping the flags shipped")
    args = ap.parse_args()
    if len(ORDER) != 249 or len(set(ORDER)) != 249:
        sys.exit("the order must list 249 distinct codes")
    with open(ISO_JSON, encoding="utf-8") as f:
        iso = {e["alpha_2"]: e for e in json.load(f)["3166-1"]}
    rows = names(iso)
    flags_out = os.path.join(root, "content", "pictures", "flags")
    if args.names_only:
        shipped = {f.rsplit(".", 1)[0]: f for f in os.listdir(flags_out) if f.endswith((".png", ".svg"))}
        pictures = {c: "flags/" + shipped[c.lower()] for c in ORDER}
    elif args.flag_icons:
        pictures = write_flags(args.flag_icons, flags_out)
    else:
        with tempfile.TemporaryDirectory() as work:
            pictures = write_flags(fetch_flag_icons(work), flags_out)
    out = os.path.join(root, "engine", "CountryTable.cpp")
    write_table(out, rows, pictures)
    pngs = [c for c in ORDER if pictures[c].endswith(".png")]
    print(f"wrote {out}: {len(rows)} countries; flags as PNG: {' '.join(pngs) or 'none'}")


if __name__ == "__main__":
    main(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
