#!/usr/bin/env python3
"""Runs Setup.exe, the Start-menu entries, the uninstaller and the companion's
export and import as a user would, in a Wine prefix of their own (made fresh
here), so the product's own registry key and C:\\Cuddlebug are real and
nobody else's. Usage: setup_test.py EMULATOR SETUP_EXE CATALOGUE MEDIA WORKDIR VERSION"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_prefix import (APPS_KEY, PET_KEY, RUN_KEY, RUN_VALUE, Prefix, open_windows, read_shortcut, tree,  # noqa: E402
                         wait_for, write_files)

emulator = sys.argv[1]
setup_exe, catalogue, media, work = map(os.path.abspath, sys.argv[2:6])
version = sys.argv[6]
prefix = os.path.join(work, "prefix")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
p = Prefix(emulator, prefix, work)
wine, export_key, start_menu, unix_path = p.wine, p.reg_export, p.start_menu, p.unix_path
drive_c = os.path.join(prefix, "drive_c")
pet_key, apps_key = PET_KEY, APPS_KEY
# Not the default, so the page's folder must be made on purpose. No space:
# Wine quotes such an argument, and Setup reads /D= only unquoted.
folder = r"C:\Pets\CareDepot"
folder_unix = os.path.join(drive_c, "Pets", "CareDepot")
page_unix = os.path.join(drive_c, "Cuddlebug", "ScoreBoard", "Index.html")
program_files = ["CareDepot.exe", "companion.exe", "catalogue.exe", "SamplePet.exe", "Index.html", "Uninstall.exe"]
run_key, run_value = RUN_KEY, RUN_VALUE
# The Start-menu entries of the panels: caption, and the panel's name for the companion.
panel_entries = [("Statistics", "stats"), ("Shop", "shop"), ("Owned Items", "use"), ("Info Book", "info"),
                 ("Photo Album", "photo"), ("Credits", "credits")]
failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)
    return condition


def companion(*args, where=folder):
    return wine(os.path.join(unix_path(where), "companion.exe"), *args, log="companion.log")


def export_money(where=folder):
    path = os.path.join(work, "money.json")
    rc, out = companion("export", "Z:" + path.replace("/", "\\"), where=where)
    if rc != 0:
        return None
    with open(path) as f:
        return json.load(f).get("money")


def pet_values():
    """The lasting state of the pet: everything under its key but the install's own settings."""
    text = export_key(pet_key, "pet")
    return None if text is None else text.decode("utf-16-le", errors="replace")


def run_shortcut(name):
    target, args, _ = read_shortcut(os.path.join(start_menu(), name))
    return wine(target, *args.split(), log="shortcut.log")


def uninstall(where=folder, copy=None):
    # A copy run with _?= does the work itself instead of handing it to a
    # copy in the temporary folder, so the test can wait for it to end.
    if copy is None:
        copy = os.path.join(work, "Uninstall.exe")
        shutil.copy(os.path.join(unix_path(where), "Uninstall.exe"), copy)
    return wine(copy, "/S", "_?=" + where, log="uninstall.log")


def install(where=folder):
    return wine(setup_exe, "/S", "/D=" + where, log="setup.log")


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def user_files(where):
    """The owner's own files in a folder, some named as the demo's pictures and photos are."""
    return write_files(where, {"Photos/family.bmp": b"family", "Photos/0.bmp": b"my own photo 0",
                               "Photos/holiday.jpg": b"holiday", "Images/7.bmp": b"my own picture 7",
                               "Sounds/song.mp3": b"song", "notes.txt": b"notes"})


def installed_location():
    rc, out = wine("reg", "query", apps_key, "/v", "InstallLocation")
    return out.split("REG_SZ", 1)[1].strip() if rc == 0 and "REG_SZ" in out else None


try:
    p.boot()

    # ---- Setup.exe /S /D=...: files, settings, entries.
    rc, out = install()
    if not expect(rc == 0, f"Setup.exe /S failed ({rc}): {out}"):
        raise RuntimeError("nothing to test without an installation")
    for name in program_files + ["Data/catalogue.bin", "Images/68.bmp", "Photos/0.bmp", "Sounds/187.wav"]:
        expect(os.path.isfile(os.path.join(folder_unix, name)), f"Setup did not install {name}")
    expect(os.path.isdir(os.path.dirname(page_unix)), "Setup did not create C:\\Cuddlebug\\ScoreBoard")
    expect(not os.path.exists(os.path.join(folder_unix, "ScoreBoard")), "a ScoreBoard folder the server never uses")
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
    for value in ["DisplayName    REG_SZ    Care Depot", "DisplayVersion    REG_SZ    " + version,
                  "Publisher    REG_SZ    Tinker Marsh Works", "UninstallString", "Uninstall.exe",
                  "DisplayIcon    REG_SZ    " + folder + "\\CareDepot.exe,0"]:
        expect(value in out, f"the Apps entry lacks {value}: {out}")
    with open(setup_exe, "rb") as f:
        image = f.read()
    for name, value in [("ProductName", "Care Depot"), ("ProductVersion", version), ("FileVersion", version)]:
        expect((name + "\0\0" + value).encode("utf-16-le") in image or
               (name + "\0" + value).encode("utf-16-le") in image, f"Setup.exe's version information lacks {name}")
    menu = start_menu()
    entries = ["Start Care Depot", "Uninstall Care Depot", "Sample Pet"] + [caption for caption, _ in panel_entries]
    found = sorted(name[:-4] for name in os.listdir(menu)) if menu and os.path.isdir(menu) else []
    expect(found == sorted(entries), f"the Start menu holds {found}, wants {sorted(entries)}")
    for name in ["Start Care Depot", "Uninstall Care Depot"] + [caption for caption, _ in panel_entries]:
        path = menu and os.path.join(menu, name + ".lnk")
        if expect(path and os.path.isfile(path), f"no Start-menu entry {name}") and name != "Uninstall Care Depot":
            icon = read_shortcut(path)[2]
            expect(icon.lower() == (folder + "\\CareDepot.exe").lower(), f"the entry {name} has the icon {icon}")
    # The sample pet is a ticked component; starting it at sign-in is not.
    pet_entry = menu and os.path.join(menu, "Sample Pet.lnk")
    if expect(pet_entry and os.path.isfile(pet_entry), "no Start-menu entry Sample Pet"):
        target = read_shortcut(pet_entry)[0]
        expect(target.lower() == (folder + "\\SamplePet.exe").lower(), f"the entry Sample Pet starts {target}")
    rc, out = wine("reg", "query", run_key, "/v", run_value)
    expect(rc != 0, f"the sample pet starts at sign-in without being asked: {out}")

    # ---- Each panel's entry opens its panel from a stopped server.
    for caption, _ in panel_entries:
        companion("quit")
        rc, out = run_shortcut(caption + ".lnk")
        expect(rc == 0, f"the {caption} entry failed with a stopped server ({rc}): {out}")
        expect(wait_for(lambda: f'"{caption}": (' in open_windows()), f"the {caption} entry opened no {caption} panel")
    companion("quit")

    # ---- The Start-menu entry starts the server; the Statistics entry opens its panel.
    rc, out = run_shortcut("Start Care Depot.lnk")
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
    # The button is posted: the server may still be writing the page when it first shows.
    expect(wait_for(lambda: os.path.isfile(linked)), "the local page's link reaches no written page")
    expect(wait_for(lambda: "<FORM" in read_text(linked)), "the linked page is not the score-board form")

    # ---- Installing again over a changed pet keeps it, and the sample pet's place; the running
    # sample pet is closed and its program replaced.
    companion("add-money", "250")
    companion("stats-exp", "0", "120", "0", "0", "0", "0", "0", "0")
    for value in ["SamplePetX", "SamplePetY"]:
        wine("reg", "add", pet_key, "/v", value, "/t", "REG_DWORD", "/d", "90", "/f")
    pet_program = os.path.join(folder_unix, "SamplePet.exe")
    with open(pet_program, "rb") as f:
        shipped_pet = f.read()
    with open(pet_program, "ab") as f:
        f.write(b"an earlier build")
    sample_pet, pet_log = p.start(pet_program, log="pet.log")
    expect(wait_for(lambda: '"Sample Pet"' in open_windows()), "the sample pet shows no window")
    rc, out = companion("quit")
    before = pet_values()
    expect(before is not None and '"Money"=dword:0000028a' in before, f"the changed pet was not saved: {before}")
    rc, out = install()
    expect(rc == 0, f"installing again failed: {out}")
    expect(pet_values() == before, "installing again changed the stored pet")
    try:
        sample_pet.wait(timeout=60)
    except subprocess.TimeoutExpired:
        expect(False, "installing again left the sample pet running")
        sample_pet.kill()
    pet_log.close()
    with open(pet_program, "rb") as f:
        expect(f.read() == shipped_pet, "installing again did not replace the sample pet")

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
        # Every statistic present, one beyond the 32 bits the server stores.
        "out-of-range": (json.dumps(dict(exported, statistics=dict(exported["statistics"], Health=2 ** 31))),
                         "not a pet backup"),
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
    run_shortcut("Start Care Depot.lnk")
    rc, out = companion("import", "Z:" + backup.replace("/", "\\"))
    expect(rc != 0 and "running" in out, f"import with a server running did not refuse ({rc}): {out}")
    companion("tidy")
    companion("quit")
    expect(export_key(pet_key, "after") == stored, "the import refused with a server running changed the pet")

    # ---- Uninstall with the server running: nothing is left and nothing written back.
    rc, out = run_shortcut("Start Care Depot.lnk")
    expect(rc == 0, f"the server did not start before the uninstall: {out}")
    probe = os.path.join(work, "companion.exe")  # outlives the installation
    shutil.copy(os.path.join(folder_unix, "companion.exe"), probe)
    # As Setup writes it when "Start Sample Pet when I sign in" is ticked.
    wine("reg", "add", run_key, "/v", run_value, "/d", '"' + folder + '\\SamplePet.exe"', "/f")
    rc, out = uninstall()
    expect(rc == 0, f"the uninstaller failed ({rc}): {out}")
    rc, out = wine("reg", "query", pet_key)
    expect(rc != 0, f"the pet's settings are left: {out}")
    rc, out = wine("reg", "query", run_key, "/v", run_value)
    expect(rc != 0, f"the sample pet's sign-in start is left: {out}")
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
    # A sign-in value of that name that starts another program is not the uninstaller's.
    theirs = '"C:\\Tools\\SamplePet.exe"'
    wine("reg", "add", run_key, "/v", run_value, "/d", theirs, "/f")
    uninstall()
    expect(p.reg_value(run_key, run_value) == theirs, "the uninstaller removed another program's sign-in value")
    wine("reg", "delete", run_key, "/v", run_value, "/f")

    # ---- A folder holding the owner's files: a silent install refuses and writes nothing.
    mine_unix = os.path.join(drive_c, "MyStuff")
    mine = user_files(mine_unix)
    before = tree(mine_unix)
    rc, out = install(r"C:\MyStuff")
    expect(rc == 3, f"a silent install into a folder of the owner's files did not refuse with 3 ({rc}): {out}")
    expect(tree(mine_unix) == before and installed_location() is None and pet_values() is None,
           "the refused install wrote something")
    # Laid out there anyway (as after a yes to Setup's question): nothing of the
    # owner's is replaced, and uninstall leaves exactly the owner's files.
    wine(probe, "install", r"C:\MyStuff", "--key", scratch, "--catalogue", catalogue, "--media", media, log="probe.log")
    expect(os.path.isfile(os.path.join(mine_unix, "Photos", "1.bmp")), "companion install laid out no photos")
    expect(all(tree(mine_unix).get(name) == data for name, data in mine.items()),
           "companion install replaced the owner's pictures or photos")
    rc, out = wine(probe, "uninstall", r"C:\MyStuff", "--key", scratch, log="probe.log")
    expect(rc == 0 and tree(mine_unix) == before, f"uninstall did not leave exactly the owner's files ({rc}): {out}")

    # ---- A failure after writing began removes what was written (here the page's
    # folder cannot be made: a file has its name).
    os.makedirs(os.path.dirname(os.path.dirname(page_unix)))
    with open(os.path.dirname(page_unix), "w") as f:
        f.write("in the way")
    rc, out = install(r"C:\Fresh")
    expect(rc == 2 and not os.path.exists(os.path.join(drive_c, "Fresh")) and installed_location() is None,
           f"a failed install left something ({rc}): {out}")
    shutil.rmtree(os.path.dirname(os.path.dirname(page_unix)))

    # ---- Folders the programs cannot use: refused with nothing written.
    for where in [r"C:\Pets\Łódź", r"C:\Pets\日本", "C:\\Pets\\" + "x" * 233]:
        rc, out = install(where)
        expect(rc == 4, f"Setup into {where[:20]}... ({len(where)} characters) did not refuse with 4 ({rc}): {out}")
        expect(tree(os.path.join(drive_c, "Pets")) in (None, {}) and installed_location() is None,
               f"the refused install into {where[:20]}... wrote something")

    # The longest folder that fits: every server path within 259 characters.
    for length, fits in [(240, True), (241, False)]:
        rc, out = wine(probe, "install", "C:\\" + "y" * (length - 3), "--catalogue", catalogue, "--media", media,
                       "--check", log="probe.log")
        expect((rc == 0) == fits, f"a folder of {length} characters: check said {rc}: {out}")

    # ---- Over an earlier installation: the owner's added files survive install and uninstall.
    rc, out = install()
    extras = write_files(folder_unix, {"Photos/family.bmp": b"family", "Photos/holiday.jpg": b"holiday",
                                       "Sounds/song.mp3": b"song", "Mine/notes.txt": b"notes"})
    rc, out = install()
    expect(rc == 0, f"installing over an installation with the owner's files failed ({rc}): {out}")
    rc, out = uninstall()
    left = tree(folder_unix)
    expect(rc == 0 and all(left.get(name) == data for name, data in extras.items()),
           f"uninstall removed the owner's files ({rc}): {out}")
    expect(not any(name.endswith((".exe", ".bin", ".wav")) or name.startswith("Images/") for name in left),
           f"uninstall left the installation's files: {sorted(left)}")
    shutil.rmtree(folder_unix)

    # ---- A second folder moves the installation: the old server closes (saving), the pet is kept.
    first, second = r"C:\First", r"C:\Second"
    rc, out = install(first)
    old_uninstaller = os.path.join(work, "first-Uninstall.exe")
    shutil.copy(os.path.join(unix_path(first), "Uninstall.exe"), old_uninstaller)
    companion("start", where=first)
    companion("add-money", "50", where=first)
    companion("quit", where=first)
    money = export_money(first)
    companion("start", where=first)
    companion("add-money", "77", where=first)
    rc, out = install(second)
    expect(rc == 0, f"installing into a second folder failed ({rc}): {out}")
    expect(installed_location() == second, f"the Apps entry names {installed_location()}, not {second}")
    expect(not os.path.exists(unix_path(first)), f"the first folder is left: {tree(unix_path(first))}")
    moved = os.path.join(unix_path(second), "Backups")
    expect(os.path.isdir(moved) and any(n.startswith("pet-") for n in os.listdir(moved)),
           "the server's daily backups did not move with the pet")
    rc, out = companion("status", where=second)
    expect(rc == 2, f"the first installation's server still runs: {out}")
    expect(money is not None and export_money(second) == money + 77, "moving the installation lost the pet")
    # The first installation's uninstaller, run late, leaves the second alone.
    rc, out = uninstall(first, copy=old_uninstaller)
    rc, out = companion("start", where=second)
    expect(rc == 0 and installed_location() == second and os.path.isfile(os.path.join(menu, "Shop.lnk")),
           f"the old uninstaller broke the installation in use ({rc}): {out}")
    expect(money is not None and export_money(second) == money + 77, "the old uninstaller deleted the pet")
    companion("quit", where=second)
    shutil.copy(os.path.join(unix_path(second), "CareDepot.exe"), os.path.join(work, "CareDepot.exe"))
    rc, out = uninstall(second)
    left = tree(unix_path(second)) if os.path.exists(unix_path(second)) else None
    expect(rc == 0 and left is None and pet_values() is None,
           f"uninstalling the moved installation left something ({rc}): {out} {left} {pet_values()}")

    # ---- A panel's entry with no installation: the start-up failure, in words.
    rc, out = wine(probe, "open", "shop", log="probe.log")
    expect(rc == 2 and "settings are missing" in out, f"open without settings did not say why ({rc}): {out}")
except RuntimeError as stop:
    failures.append(str(stop))
finally:
    p.stop()
    if not failures:
        shutil.rmtree(work, ignore_errors=True)

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
