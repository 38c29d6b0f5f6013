#!/usr/bin/python3
"""Measures the browser build in headless Chromium with a phone's screen and its
CPU slowed 4x: the bytes a first visit downloads, the time from navigation to the
first drawn frame, and the CPU a still room takes. measure.py --site FOLDER"""
import argparse
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from phone import Phone, Site  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True, type=pathlib.Path)
    ap.add_argument("--slowdown", type=float, default=4)
    args = ap.parse_args()
    site, phone = Site(args.site), Phone()
    try:
        phone.send("Network.enable")
        phone.send("Network.setCacheDisabled", cacheDisabled=True)
        phone.send("Emulation.setCPUThrottlingRate", rate=args.slowdown)
        received = {}

        def on_event(msg):
            if msg.get("method") == "Network.loadingFinished":
                received[msg["params"]["requestId"]] = msg["params"]["encodedDataLength"]

        phone.listener = on_event
        phone.open(site.url, ready="window.Module && Module.keyholeFirstFrame", timeout=120)
        first = phone.eval("Module.keyholeFirstFrame")
        # Until the service worker has the files too, they count as the first visit.
        phone.wait_for("navigator.serviceWorker.controller || true")
        print(f"first drawn frame: {first / 1000:.2f} s after navigation (CPU {args.slowdown:g}x slower)")
        phone.wait_for("keyhole.run('scene') === '{\"scene\":\"gdpr\"}'", 30)
        phone.tap("SelectButton")
        phone.wait_for("keyhole.run('scene') === '{\"scene\":\"title\"}'", 30)
        time.sleep(2)
        phone.tap("NewGame")
        phone.wait_for("keyhole.run('scene') === '{\"scene\":\"room1\"}'", 30)
        time.sleep(4)
        phone.send("Performance.enable")
        a = {m["name"]: m["value"] for m in phone.send("Performance.getMetrics")["metrics"]}
        time.sleep(10)
        b = {m["name"]: m["value"] for m in phone.send("Performance.getMetrics")["metrics"]}
        busy = b["TaskDuration"] - a["TaskDuration"]
        print(f"still room: {100 * busy / (b['Timestamp'] - a['Timestamp']):.2f}% of one (slowed) core over 10 s")
        print(f"first visit: {sum(received.values())} bytes over {len(received)} requests")
    finally:
        phone.close()
        site.close()


if __name__ == "__main__":
    main()
