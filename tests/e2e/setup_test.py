#!/usr/bin/env python3
"""Runs Setup.exe, the Start-menu entries, the uninstaller and the companion's
export and import as a user would, in a Wine prefix of their own (made fresh
here), so the product's own registry key and C:\\Cuddlebug are real and
nobody else's. Usage: setup_test.py EMULATOR SETUP_EXE CATALOGUE MEDIA WORKDIR"""
import json
import os
import shutil
import struct
import subprocess
import sys
import time

emulator = sys.argv[1]
setup_exe, catalogue, media, work = map(os.path.abspath, sys.argv[2:6])
prefix = os.path.join(work, "prefix")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
           # No desktop menus or host browser from inside the test.
           WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d")
drive_c = os.path.join(prefix, "drive_c")
pet_key = r"HKCU\Software\Tinker Marsh Works\Cuddlebug"
apps_key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\CareDepot"
# Not the default, so the page's folder must be made on purpose. No space:
# Wine quotes such an argument, and Setup reads /D= only unquoted.
folder = r"C:\Pets\CareDepot"
folder_unix = os.path.join(drive_c, "Pets", "CareDepot")
page_unix = os.path.join(drive_c, "Cuddlebug", "ScoreBoard", "Index.html")
failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)
    return condition


def wine(*args, log="wine.log"):
    # Into a file, never a pipe: a server started here would hold a pipe open.
    path = os.path.join(work, log)
    with open(path, "w") as out:
        rc = subprocess.run([emulator, *args], env=env, stdout=out, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL).returncode
    with open(path, errors="replace") as f:
        return rc, f.read().replace("\r", "")


def companion(*args):
    return wine(os.path.join(folder_unix, "companion.exe"), *args, log="companion.log")


def export_key(key, name):
    """The key as `reg export` writes it, or None when it does not exist."""
    path = os.path.join(work, name + ".reg")
    rc, _ = wine("reg", "export", key, "Z:" + path.replace("/", "\\"), "/y")
    if rc != 0:
        return None
    with open(path, "rb") as f:
        return f.read()


def pet_values():
    """The lasting state of the pet: everything under its key but the install's own settings."""
    text = export_key(pet_key, "pet")
    return None if text is None else text.decode("utf-16-le", errors="replace")


def read_shortcut(path):
    """Target and arguments of a .lnk (the shell-link binary format)."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & 0x1:  # an item id list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # link info with the local path
        size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
        if info_flags & 0x1:
            target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    texts = {}
    wide = flags & 0x80
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "args"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            size = count * 2 if wide else count
            # Wine counts the terminating zero too.
            texts[name] = data[at + 2:at + 2 + size].decode("utf-16-le" if wide else "latin-1").rstrip("\0")
            at += 2 + size
    return target, texts.get("args", "")


def start_menu():
    users = os.path.join(drive_c, "users")
    for user in os.listdir(users):
        menu = os.path.join(users, user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                            "Care Depot")
        if os.path.lexists(os.path.join(users, user, "AppData")) and user != "Public":
            return menu
    return None


def run_shortcut(name):
    target, args = read_shortcut(os.path.join(start_menu(), name))
    return wine(target, *args.split(), log="shortcut.log")


def wait_for(condition):
    # Generous: Wine may be slow on a loaded machine. Nothing is timed.
    for _ in range(600):
        if condition():
            return True
        time.sleep(0.1)
    return False


def uninstall():
    # A copy run with _?= does the work itself instead of handing it to a
    # copy in the temporary folder, so the test can wait for it to end.
    copy = os.path.join(work, "Uninstall.exe")
    shutil.copy(os.path.join(folder_unix, "Uninstall.exe"), copy)
    return wine(copy, "/S", "_?=" + folder, log="uninstall.log")


def install():
    return wine(setup_exe, "/S", "/D=" + folder, log="setup.log")


try:
    # A fresh prefix: windows show at once with no window manager.
    subprocess.run(["wineboot", "--init"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f")

    # ---- Setup.exe /S /D=...: files, settings, entries.
    rc, out = install()
    if not expect(rc == 0, f"Setup.exe /S failed ({rc}): {out}"):
        raise RuntimeError("nothing to test without an installation")
    for name in ["CareDepot.exe", "companion.exe", "catalogue.exe", "Index.html", "Uninstall.exe",
                 "Data/catalogue.bin", "Images/68.bmp", "Photos/0.bmp", "Sounds/187.wav"]:
        expect(os.path.isfile(os.path.join(folder_unix, name)), f"Setup did not install {name}")
    expect(os.path.isdir(os.path.dirname(page_unix)), "Setup did not create C:\\Cuddlebug\\ScoreBoard")
    # The settings are exactly those that `companion install` writes.
    scratch = r"Software\Care Setup Test"
    rc, out = companion("install", folder, "--key", scratch, "--catalogue", catalogue, "--media", media)
    expect(rc == 0, f"companion install into a scratch key failed: {out}")
    ours = export_key(pet_key, "installed")
    theirs = export_key("HKCU\\" + scratch, "companion")
    expect(ours is not None and theirs is not None and
           ours.replace(b"T\0i\0n\0k\0e\0r\0 \0M\0a\0r\0s\0h\0 \0W\0o\0r\0k\0s\0\\\0C\0u\0d\0d\0l\0e\0b\0u\0g\0",
                        b"C\0a\0r\0e\0 \0S\0e\0t\0u\0p\0 \0T\0e\0s\0t\0") == theirs,
           "Setup's settings differ from those of companion install")
    wine("reg", "delete", "HKCU\\" + scratch, "/f")
    rc, out = wine("reg", "query", apps_key)
    for value in ["DisplayName    REG_SZ    Care Depot", "DisplayVersion", "Publisher    REG_SZ    Tinker Marsh Works",
                  "UninstallString", "Uninstall.exe"]:
        expect(value in out, f"the Apps entry lacks {value}: {out}")
    menu = start_menu()
    for name in ["Care Depot.lnk", "Statistics.lnk", "Uninstall Care Depot.lnk"]:
        expect(menu and os.path.isfile(os.path.join(menu, name)), f"no Start-menu entry {name}")

    # ---- The Start-menu entry starts the server; the Statistics entry opens its panel.
    rc, out = run_shortcut("Care Depot.lnk")
    expect(rc == 0 and "server started" in out, f"the Start-menu entry did not start the server: {out}")
    rc, out = companion("days")
    expect(rc == 0 and "days: 0" in out, f"the started server did not answer: {out}")
    rc, out = run_shortcut("Statistics.lnk")
    expect(rc == 0, f"the Statistics entry failed: {out}")

    # ---- The local page leads to the page the score-board button writes.
    with open(os.path.join(folder_unix, "Index.html")) as f:
        local_page = f.read()
    link = local_page.split('href="', 1)[1].split('"', 1)[0]
    expect(link.lower() == "file:///c:/cuddlebug/scoreboard/index.html", f"the local page links to {link}")
    linked = os.path.join(drive_c, *link[len("file:///c:/"):].split("/"))
    rc, out = companion("press", "stats", "1007")
    expect(rc == 0, f"pressing the score-board button failed: {out}")
    expect(wait_for(lambda: os.path.isfile(linked)), "the local page's link reaches no written page")
    if os.path.isfile(linked):
        with open(linked, errors="replace") as f:
            expect("<FORM" in f.read(), "the linked page is not the score-board form")

    # ---- Installing again over a changed pet keeps it.
    companion("add-money", "250")
    companion("stats-exp", "0", "120", "0", "0", "0", "0", "0", "0")
    rc, out = companion("quit")
    before = pet_values()
    expect(before is not None and '"Money"=dword:0000028a' in before, f"the changed pet was not saved: {before}")
    rc, out = install()
    expect(rc == 0, f"installing again failed: {out}")
    expect(pet_values() == before, "installing again changed the stored pet")

    # ---- Export, then refusals that must leave the pet byte-identical.
    backup = os.path.join(work, "pet.json")
    rc, out = companion("export", "Z:" + backup.replace("/", "\\"))
    expect(rc == 0, f"export failed: {out}")
    with open(backup) as f:
        exported = json.load(f)
    expect(exported.get("money") == 650 and exported.get("statistics", {}).get("Happiness") == 620 and
           [(o["object"], o["count"]) for o in exported.get("owned", [])] == [(68, 1)] and "startDate" in exported,
           f"the export does not hold the pet: {exported}")
    stored = export_key(pet_key, "stored")
    bad = {
        "bad-json": ("{\"kind\": \"Care Depot pet\", ", "not valid JSON"),
        "wrong-kind": (json.dumps({"kind": "something else", "version": 1}), "not a pet backup"),
        "wrong-shape": (json.dumps(dict(exported, statistics={"Health": "high"})), "not a pet backup"),
        "out-of-range": (json.dumps(dict(exported, statistics={"Health": 5000})), "not a pet backup"),
        "unknown-object": (json.dumps(dict(exported, owned=[{"object": 499, "name": "Nothing", "count": 1}])),
                           "does not exist in the installed catalogue"),
        "renamed-object": (json.dumps(dict(exported, owned=[{"object": 0, "name": "Not its name", "count": 1}])),
                           "does not exist in the installed catalogue"),
    }
    for name, (text, words) in bad.items():
        path = os.path.join(work, name + ".json")
        with open(path, "w") as f:
            f.write(text)
        rc, out = companion("import", "Z:" + path.replace("/", "\\"))
        expect(rc != 0 and words in out, f"import of {name} did not refuse with '{words}' ({rc}): {out}")
        expect(export_key(pet_key, "after") == stored, f"the refused import of {name} changed the pet")
    # While a server runs: refused; the server then closes without saving (tidy).
    run_shortcut("Care Depot.lnk")
    rc, out = companion("import", "Z:" + backup.replace("/", "\\"))
    expect(rc != 0 and "running" in out, f"import with a server running did not refuse ({rc}): {out}")
    companion("tidy")
    companion("quit")
    expect(export_key(pet_key, "after") == stored, "the import refused with a server running changed the pet")

    # ---- Uninstall with the server running: nothing is left and nothing written back.
    rc, out = run_shortcut("Care Depot.lnk")
    expect(rc == 0, f"the server did not start before the uninstall: {out}")
    probe = os.path.join(work, "companion.exe")  # outlives the installation
    shutil.copy(os.path.join(folder_unix, "companion.exe"), probe)
    rc, out = uninstall()
    expect(rc == 0, f"the uninstaller failed ({rc}): {out}")
    rc, out = wine("reg", "query", pet_key)
    expect(rc != 0, f"the pet's settings are left: {out}")
    rc, out = wine("reg", "query", apps_key)
    expect(rc != 0, f"the Apps entry is left: {out}")
    expect(not os.path.exists(folder_unix), f"files are left: {list(os.walk(folder_unix))}")
    expect(not os.path.exists(os.path.join(drive_c, "Cuddlebug")), "C:\\Cuddlebug is left")
    expect(menu and not os.path.exists(menu), "the Start-menu entries are left")
    rc, out = wine(probe, "status", log="probe.log")
    expect(rc == 2, f"the server still runs after the uninstall: {out}")

    # ---- The round trip: uninstall, install, import gives back the same pet.
    rc, out = install()
    expect(rc == 0, f"installing after the uninstall failed: {out}")
    rc, out = companion("import", "Z:" + backup.replace("/", "\\"))
    expect(rc == 0, f"import failed: {out}")
    again = os.path.join(work, "again.json")
    companion("export", "Z:" + again.replace("/", "\\"))
    with open(again) as f:
        expect(json.load(f) == exported, "export, uninstall, install, import did not give back the same pet")
    uninstall()
except RuntimeError as stop:
    failures.append(str(stop))
finally:
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
