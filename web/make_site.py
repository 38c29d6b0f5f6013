#!/usr/bin/python3
"""Finishes the browser build's site after the program is linked: the page with
the download sizes, the manifest, the icons from the desktop icon's drawing, and
the privacy policy's pages, and the service worker with the build's file list and a cache name from their hash."""
import argparse
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess

# The page fetches the program and the content package compressed and unpacks them itself.
COMPRESSED = ["keyhole.wasm", "keyhole.data"]
PROGRAM = ["keyhole.js", "keyhole.wasm.gz", "keyhole.data.gz"]


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, type=pathlib.Path)
    ap.add_argument("--icon", required=True, type=pathlib.Path)
    ap.add_argument("--site", required=True, type=pathlib.Path)
    ap.add_argument("--content", required=True, type=pathlib.Path)
    args = ap.parse_args()
    site = args.site
    for name in COMPRESSED:
        raw = site / name
        (site / (name + ".gz")).write_bytes(gzip.compress(raw.read_bytes(), compresslevel=9, mtime=0))
        raw.unlink()
    sizes = {name: (site / name).stat().st_size for name in PROGRAM}
    page = (args.page / "index.html").read_text(encoding="utf-8").replace("@SIZES@", json.dumps(sizes))
    (site / "index.html").write_text(page, encoding="utf-8")
    shutil.copyfile(args.page / "manifest.webmanifest", site / "manifest.webmanifest")
    shutil.copyfile(args.icon, site / "icon.svg")
    for size in (192, 512):
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(site / f"icon-{size}.png"),
                        str(args.icon)], check=True)
    # The privacy policy shipped with the game, as pages of the site: its link opens them.
    privacy = site / "privacy"
    shutil.rmtree(privacy, ignore_errors=True)
    shutil.copytree(args.content / "privacy", privacy)
    pages = sorted(str(f.relative_to(site)) for f in privacy.rglob("*") if f.is_file())
    files = ["index.html", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"] + PROGRAM + pages
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    worker = (args.page / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@HASH@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(worker, encoding="utf-8")


if __name__ == "__main__":
    main()
