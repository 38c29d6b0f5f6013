#!/usr/bin/python3
"""The browser build in headless Chromium with a phone's screen, played by touch:
web_test.py --site FOLDER [--shots FOLDER] CASE. Each case runs in a fresh browser
profile (no saves, no service worker)."""
import argparse
import difflib
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from phone import Phone, Site  # noqa: E402


def wait_scene(phone, name, timeout=15):
    phone.wait_for(f"keyhole.run('scene') === '{{\"scene\":\"{name}\"}}'", timeout)


def tap_when_shown(phone, name, timeout=10):
    """Taps a button by touch once the game shows it."""
    deadline = time.monotonic() + timeout
    while name not in phone.buttons():
        if time.monotonic() > deadline:
            raise AssertionError(f"no button {name}; shown: {sorted(phone.buttons())}")
        time.sleep(0.1)
    phone.tap(name)


def into_new_game(phone, site):
    """A first visit by touch: the consent screen's first country, New game, the room."""
    phone.open(site.url)
    wait_scene(phone, "gdpr", 8)
    tap_when_shown(phone, "SelectButton")
    wait_scene(phone, "title", 8)
    tap_when_shown(phone, "NewGame")
    wait_scene(phone, "room1", 8)


def shot(phone, path):
    """A screenshot of the page, once the canvas shows more than one colour."""
    phone.wait_for("true")
    deadline = time.monotonic() + 5
    while phone.canvas_colours() < 3:
        if time.monotonic() > deadline:
            phone.screenshot(path)
            raise AssertionError(f"the canvas is blank or one colour (see {path})")
        time.sleep(0.1)
    phone.screenshot(path)


def case_splash(phone, site, shots):
    """The first frame is drawn: the splash, letterboxed, at the screen's pixel size."""
    phone.open(site.url)
    wait_scene(phone, "splash", 5)
    size = phone.eval("[Module.canvas.width, Module.canvas.height]")
    assert size == [round(412 * 2.6), round(915 * 2.6)], f"canvas is {size}, not the screen's pixels"
    shot(phone, shots / "splash.png")
    # The letterbox: the rows above the picture are black, its middle is not.
    top = phone.eval("Array.from(Module.canvas.getContext('2d').getImageData(500, 20, 1, 1).data)")
    assert top[:3] == [0, 0, 0], f"the letterbox bar is {top}"


def case_consent_title_room(phone, site, shots):
    """Consent, then the title, then the room, each reached by a finger's tap."""
    phone.open(site.url)
    wait_scene(phone, "gdpr", 8)
    shot(phone, shots / "consent.png")
    # The first country of the list is not one that asks for ad consent: choosing it
    # is the whole answer.
    tap_when_shown(phone, "SelectButton")
    wait_scene(phone, "title", 8)
    prefs = phone.run("prefs")["prefs"]
    assert prefs.get("gd000") == 1 and prefs.get("gd001") == 0, f"consent not stored: {prefs}"
    shot(phone, shots / "title.png")
    # Once the title has come to rest the page asks for no frames: only the driver's
    # own queries wake it, one frame each (a query answers from the frame before),
    # and a frame after a still wait moves the game's clock over all of it.
    time.sleep(3)
    before = phone.run("time")
    time.sleep(2)
    phone.run("time")
    time.sleep(0.3)
    after = phone.run("time")
    frames = after["frame"] - before["frame"]
    assert frames <= 3, f"a still title ran {frames} frames in 2 s"
    assert after["time"] - before["time"] > 1.8, f"the game's clock fell behind: {before} -> {after}"
    tap_when_shown(phone, "NewGame")
    wait_scene(phone, "room1", 8)
    shot(phone, shots / "room.png")
    # One touch is one tap: the title's button ran once, not again for a mouse copy.
    log = phone.run("log")["log"]
    assert not log, f"the game logged: {log}"


def case_back_quits(phone, site, shots):
    """The browser's back button is the phone's back key: in the room it opens the
    quit dialog and the page stays; Yes ends the game and the page says so."""
    into_new_game(phone, site)
    phone.eval("history.back()")
    phone.wait_for("""JSON.parse(keyhole.run('obj end1')).x === 0""", 5)
    assert phone.eval("location.href") == site.url, "back left the game's page"
    shot(phone, shots / "quit_dialog.png")
    tap_when_shown(phone, "YesButton")
    phone.wait_for("!document.getElementById('cover').hidden", 5)
    text = phone.eval("document.getElementById('message').textContent")
    assert "ended" in text, f"the page says: {text}"
    phone.screenshot(shots / "ended.png")


def case_mouse_clicks(phone, site, shots):
    """The mouse works too: a click on the consent screen's button is one tap."""
    phone.open(site.url)
    wait_scene(phone, "gdpr", 8)
    b = phone.buttons()["SelectButton"]
    phone.click_at(*phone.to_page(b["x"], b["y"]))
    wait_scene(phone, "title", 8)


def case_no_placeholder_ads(phone, site, shots):
    """A person opening the page meets no ad network (no grey placeholders), as in the
    desktop window; ?ads=simulated brings the simulated one back for demos."""
    phone.open(site.url)
    wait_scene(phone, "gdpr", 8)
    answer = phone.eval("keyhole.run('ads')")
    assert answer.startswith("error"), f"the page has an ad network: {answer[:200]}"
    phone.open(site.url + "?ads=simulated")
    wait_scene(phone, "gdpr", 8)
    answer = phone.eval("keyhole.run('ads')")
    assert answer.startswith("{"), f"?ads=simulated has no simulated network: {answer[:200]}"


def case_storage_refused(phone, site, shots):
    """A browser that keeps nothing (a private window): one clear message, and the
    game plays on."""
    phone.send("Page.addScriptToEvaluateOnNewDocument",
               source="Object.defineProperty(window, 'indexedDB', {get: () => undefined});")
    phone.open(site.url)
    phone.wait_for("!document.getElementById('notice').hidden", 5)
    text = phone.eval("document.getElementById('notice').textContent")
    assert "not be saved" in text, f"the page says: {text}"
    wait_scene(phone, "gdpr", 8)
    tap_when_shown(phone, "SelectButton")
    wait_scene(phone, "title", 8)
    shot(phone, shots / "storage_refused.png")


def case_hidden_pauses(phone, site, shots):
    """The page hidden and shown are the app's background and return: the game
    hears the pause while hidden (no animation frames run then) and the return."""
    phone.open(site.url)
    wait_scene(phone, "gdpr", 8)
    assert phone.run("app")["paused"] is False
    phone.hide()
    phone.wait_for("document.hidden", 5)
    phone.wait_for("JSON.parse(keyhole.run('app')).paused === true", 5)
    phone.show()
    phone.wait_for("!document.hidden", 5)
    phone.wait_for("JSON.parse(keyhole.run('app')).paused === false", 5)


def case_saves_survive_reload(phone, site, shots):
    """What the store commits is in the browser's storage once the copy is done, and
    a reload starts from it."""
    phone.open(site.url)
    wait_scene(phone, "splash", 5)
    phone.run("setpref gd000 7")
    phone.run("frames 1")
    phone.wait_for("!Module.keyholeStorage.busy && !Module.keyholeStorage.changed", 5)
    assert phone.eval("Module.keyholeStorage.failures") == 0
    phone.open(site.url)
    prefs = phone.run("prefs")["prefs"]
    assert prefs.get("gd000") == 7, f"after a reload the store holds {prefs}"
    # A consent already given: straight past the consent screen, as on the phone.
    wait_scene(phone, "title", 8)


def case_saved_after_browser_stored(phone, site, shots):
    """"Saved." appears only once the browser has said the save is stored: held back
    while IndexedDB's copy is delayed, never for a copy that fails or is never
    answered for (each says so), and again for the next save that is kept."""
    into_new_game(phone, site)
    for name in ["StoryClose", "HowtoClose", "MenuButton"]:
        tap_when_shown(phone, name)
    phone.wait_for("JSON.parse(keyhole.run('buttons')).buttons.some((b) => b.name === 'SaveButton')", 10)
    phone.wait_for("!Module.keyholeStorage.busy && !Module.keyholeStorage.changed", 10)
    # Copies to the browser's storage wait in `held` until the test lets them go.
    phone.eval("""(() => {
        const real = Module.FS.syncfs.bind(Module.FS);
        window.held = [];
        window.syncMode = "hold";
        Module.FS.syncfs = (populate, done) => {
            if (populate) return real(populate, done);
            if (syncMode === "hold") held.push(() => real(false, done));
            else if (syncMode === "fail") setTimeout(() => done(new Error("QuotaExceededError")), 0);
            // "never": the callback is never called
        };
    })()""")
    seikou = "JSON.parse(keyhole.run('obj seikou')).active"

    def save():
        phone.run("log")
        b = phone.buttons()["SaveButton"]
        phone.tap_at(*phone.to_page(b["x"], b["y"]))

    save()
    phone.wait_for("held.length > 0", 5)
    time.sleep(1)
    assert phone.eval(seikou) is False, "Saved. before the browser stored the save"
    phone.eval("held.splice(0).forEach((copy) => copy())")
    phone.wait_for(seikou, 5)
    assert phone.eval("Module.keyholeStorage.failures") == 0

    for mode, timeout in [("fail", 10000), ("never", 1000)]:
        phone.eval(f"syncMode = '{mode}'; Module.keyholeStorage.timeoutMs = {timeout}")
        failures = phone.eval("Module.keyholeStorage.failures")
        phone.run("setflag 7 1")
        save()
        phone.wait_for(f"Module.keyholeStorage.failures > {failures}", 8)
        phone.wait_for(f"!({seikou})", 5)
        phone.wait_for("!document.getElementById('notice').hidden", 5)
        assert "Saving failed" in phone.eval("document.getElementById('notice').textContent")
        log = phone.run("log")["log"]
        assert any("save was not kept" in line for line in log), f"{mode}: the log says {log}"
        shot(phone, shots / f"save_{mode}.png")

    # The storage works again: the next save is kept, and says so.
    phone.eval("syncMode = 'hold'")
    save()
    phone.wait_for("held.length > 0", 5)
    phone.eval("held.splice(0).forEach((copy) => copy())")
    phone.wait_for(seikou, 5)
    phone.wait_for("document.getElementById('notice').hidden", 5)
    phone.open(site.url)
    assert phone.run("prefs")["prefs"].get("flag007") == 1, "the kept save is not there after a reload"


def case_offline_second_visit(phone, site, shots):
    """After a first visit the service worker has the whole build: with the server
    gone, the page loads and the game starts from it."""
    phone.open(site.url)
    # Active only once its cache is whole.
    phone.wait_for("navigator.serviceWorker.ready.then((r) => !!r.active)", 30)
    site.close()
    phone.open(site.url, timeout=30)
    wait_scene(phone, "splash", 5)
    assert phone.eval("!!navigator.serviceWorker.controller"), "the page was not served by the worker"
    shot(phone, shots / "offline.png")


def case_sound(phone, site, shots):
    """No sound before the first tap (the browser would refuse it); the tap starts
    the audio, and the room's music plays."""
    phone.open(site.url)
    wait_scene(phone, "gdpr", 8)
    assert phone.eval("Module.keyholeAudio.context.state") != "running", "sound before any tap"
    tap_when_shown(phone, "SelectButton")
    wait_scene(phone, "title", 8)
    phone.wait_for("Module.keyholeAudio.context.state === 'running'", 5)
    tap_when_shown(phone, "NewGame")
    wait_scene(phone, "room1", 8)
    phone.wait_for("Module.keyholeAudio.playing() > 0", 5)
    log = phone.run("log")["log"]
    assert not log, f"the game logged: {log}"


SCRIPTS_DIR = pathlib.Path(__file__).resolve().parents[1] / "scripts"

# Driver scripts the page cannot run by their nature, with the reason; every other
# tests/scripts/*.khs runs in the page.
NOT_IN_PAGE = {}

# The shell suites beside the scripts test the desktop program itself, not a script
# on the game: none of them can run in a page.
SUITES = {
    "file-size-limit.suite.sh": "a process's file-size limit (ulimit -f) and its signal",
    "refused-input.suite.sh": "the program's exit status and the files it leaves on refused input",
    "storage-faults.suite.sh": "the desktop's store file in a read-only folder, or a folder in its place",
    "window_opened_last_on_top.suite.sh":
        "a script inside a shell program, its screenshots written to a temporary folder and read back by Python",
}


def headless(keyhole, script):
    """The headless game's exit status and standard output for a script, run as ctest
    runs it (tests/scripts/run-script.sh)."""
    r = subprocess.run(["bash", str(SCRIPTS_DIR / "run-script.sh"), str(keyhole.resolve()), str(script)],
                       capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout


def in_page(browser, site, script):
    """The page's status and standard output for a script: each start of the game
    ("#! restart" between them) is a load of the page on what the browser stored."""
    runs = script.read_text().count("\n#! restart\n") + 1
    output = ""
    for run in range(1, runs + 1):
        browser.open(f"{site.url}?script={script.name}&run={run}",
                     ready="window.Module && Module.keyholeScriptDone", timeout=120)
        done = browser.eval("Module.keyholeScriptDone")
        output += done["output"]
        if done["status"] != 0:
            return done["status"], output + done["errors"]
        browser.wait_for("!Module.keyholeStorage.busy && !Module.keyholeStorage.changed", 10)
    return 0, output


def case_scripts(phone, site, shots, keyhole=None, shard=(0, 1)):
    """Every driver script runs in the page unchanged, each on a fresh browser (an
    empty store, as the headless game starts on one), to the headless game's result:
    status 0, and the same output lines wherever the headless output is the same
    from run to run."""
    assert keyhole and keyhole.exists(), "the scripts case needs --keyhole (the desktop build's program)"
    index, count = shard
    scripts = sorted(SCRIPTS_DIR.glob("*.khs"))
    for name in NOT_IN_PAGE:
        assert (SCRIPTS_DIR / name).exists(), f"{name} is listed as not run but is not there"
    suites = sorted(f.name for f in SCRIPTS_DIR.glob("*.suite.sh"))
    assert suites == sorted(SUITES), f"say whether each suite can run in the page: {suites} vs {sorted(SUITES)}"
    todo = [s for s in scripts if s.name not in NOT_IN_PAGE][index::count]
    failed = []
    for i, script in enumerate(todo):
        status, expected = headless(keyhole, script)
        if status != 0:
            failed.append(f"{script.name}: fails headless too (status {status}), so the page is not asked")
            continue
        fixed = headless(keyhole, script)[1] == expected
        browser = phone if i == 0 else Phone()
        try:
            started = time.monotonic()
            status, output = in_page(browser, site, script)
            seconds = time.monotonic() - started
            compared = (f"{len(expected.splitlines())} output lines compared" if fixed
                        else "status only: the headless output changes from run to run")
            print(f"{script.name}: {seconds:.1f} s, {compared}", flush=True)
        except (TimeoutError, RuntimeError) as e:
            status, output = -1, str(e)
        finally:
            console = browser.console[-8:]
            if browser is not phone:
                browser.close()
        if status != 0:
            failed.append(f"{script.name}: status {status}:\n{output[-1200:]}\nconsole: {console}")
        elif fixed and output != expected:
            diff = difflib.unified_diff(expected.splitlines(), output.splitlines(), "headless", "page", lineterm="", n=1)
            failed.append(f"{script.name}: the output differs:\n" + "\n".join(list(diff)[:30]))
    assert not failed, "\n".join(failed)


CASES = {"no_placeholder_ads": case_no_placeholder_ads, "saved_after_browser_stored": case_saved_after_browser_stored, "scripts": case_scripts, "sound": case_sound, "storage_refused": case_storage_refused, "mouse_clicks": case_mouse_clicks, "offline_second_visit": case_offline_second_visit, "saves_survive_reload": case_saves_survive_reload, "hidden_pauses": case_hidden_pauses, "splash": case_splash, "consent_title_room": case_consent_title_room, "back_quits": case_back_quits}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True, type=pathlib.Path)
    ap.add_argument("--shots", type=pathlib.Path, default=pathlib.Path("web-shots"))
    ap.add_argument("--keyhole", type=pathlib.Path, help="the desktop build's program (the scripts case)")
    ap.add_argument("--shard", default="0/1", help="I/N: the scripts case runs every Nth script from the Ith")
    ap.add_argument("case", choices=sorted(CASES))
    args = ap.parse_args()
    if not (args.site / "index.html").exists():
        print(f"no site in {args.site}: build it with ./run.sh web --build")
        return 77
    args.shots.mkdir(parents=True, exist_ok=True)
    site, phone = Site(args.site), Phone()
    try:
        if args.case == "scripts":
            index, count = (int(n) for n in args.shard.split("/"))
            case_scripts(phone, site, args.shots, args.keyhole, (index, count))
        else:
            CASES[args.case](phone, site, args.shots)
    except AssertionError as e:
        print(f"FAILED: {e}\nconsole: {phone.console[:12]}")
        return 1
    finally:
        phone.close()
        site.close()
    print(f"ok (screenshots in {args.shots})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
