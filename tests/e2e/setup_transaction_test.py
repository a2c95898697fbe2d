#!/usr/bin/env python3
"""Setup as a transaction, tried as a careful user would: each case in a Wine
prefix of its own (a copy of one booted here), so the product's registry key,
C:\\Cuddlebug and the Start menu are real and nobody else's.
Usage: setup_transaction_test.py EMULATOR SETUP_EXE WIPING_UNINSTALLER WORKDIR"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_prefix import (APPS_KEY, PET_KEY, RUN_KEY, RUN_VALUE, Prefix, open_windows, read_shortcut, tree,  # noqa: E402
                         wait_for, write_files)

emulator = sys.argv[1]
setup_exe, wiper, work = map(os.path.abspath, sys.argv[2:5])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []
DEFAULT = r"C:\Cuddlebug"
PHOTO = b"BM the owner's own photo"
NO_SAMPLE_PET = {"program": False, "menu entry": False, "listed": False, "at sign-in": None}


class Case:
    def __init__(self, name, prefix):
        self.name = name
        self.p = prefix

    def expect(self, condition, message):
        if not condition:
            failures.append(f"{self.name}: {message}")
        return condition

    def setup(self, where=None, *options):
        args = [setup_exe, "/S", *options] + ([] if where is None else ["/D=" + where])
        return self.p.wine(*args, log="setup.log")

    def companion(self, folder, *args):
        return self.p.wine(os.path.join(self.p.unix_path(folder), "companion.exe"), *args, log="companion.log")

    def uninstall(self, folder):
        # A copy run with _?= does the work itself, so the test can wait for it.
        copy = os.path.join(self.p.work, "Uninstall.exe")
        shutil.copy(os.path.join(self.p.unix_path(folder), "Uninstall.exe"), copy)
        return self.p.wine(copy, "/S", "_?=" + folder, log="uninstall.log")

    def uninstall_leaves_only_the_photo(self, folder, after):
        """Uninstalls, then expects the folder to hold the owner's photo and nothing else."""
        rc, out = self.uninstall(folder)
        left = tree(self.p.unix_path(folder))
        self.expect(rc == 0 and left == {"Photos/": None, "Photos/9.bmp": PHOTO},
                    f"uninstall after {after} left more than the owner's photo ({rc}): {sorted(left or {})} {out}")

    def money(self, folder):
        path = os.path.join(self.p.work, "money.json")
        if os.path.exists(path):
            os.remove(path)
        rc, out = self.companion(folder, "export", "Z:" + path.replace("/", "\\"))
        if rc != 0:
            return f"no export ({rc}): {out}"
        with open(path) as f:
            return json.load(f).get("money")

    def pet(self, folder, money):
        """A pet with this much money, saved by its server."""
        self.companion(folder, "start")
        self.companion(folder, "add-money", str(money - 400))
        self.companion(folder, "quit")

    def sample_pet(self, folder):
        """What the installation at folder has of the sample pet."""
        unix = self.p.unix_path(folder)
        menu = self.p.start_menu()
        log = os.path.join(unix, "install.log")
        lines = open(log, errors="replace").read().lower().splitlines() if os.path.isfile(log) else []
        return {"program": os.path.isfile(os.path.join(unix, "SamplePet.exe")),
                "menu entry": bool(menu) and os.path.isfile(os.path.join(menu, "Sample Pet.lnk")),
                "listed": "samplepet.exe" in lines, "at sign-in": self.p.reg_value(RUN_KEY, RUN_VALUE)}

    def upgrade_fails_late(self, folder, *options):
        """Setup over the installation at folder, with a folder in the uninstaller's place, fails after placing
        the programs (the pet's among them): it must end with 2 and leave everything as it was. The
        uninstaller is put back after."""
        path = os.path.join(self.p.unix_path(folder), "Uninstall.exe")
        with open(path, "rb") as f:
            kept = f.read()
        os.remove(path)
        os.makedirs(path)
        before = tree(self.p.unix_path(folder))
        settings = self.p.reg_export(PET_KEY, "before")
        rc, out = self.setup(None, *options)
        self.expect(rc == 2, f"the upgrade that cannot write its uninstaller did not fail with 2 ({rc}): {out}")
        self.unchanged(folder, before, settings)
        os.rmdir(path)
        with open(path, "wb") as f:
            f.write(kept)

    def unchanged(self, folder, before, settings):
        """After a failed run: the folder as it was (Setup's pet backups aside), and the settings."""
        after = {k: v for k, v in tree(self.p.unix_path(folder)).items() if not k.startswith("Backups/setup-")}
        changed = sorted(k for k in set(after) | set(before) if after.get(k, 0) != before.get(k, 0))
        self.expect(not changed, f"the installation changed: {changed}")
        self.expect(self.p.reg_export(PET_KEY, "after") == settings, "the settings changed")

    def works(self, folder, money):
        """The installation at folder is the one in use and serves the pet."""
        location = self.p.reg_value(APPS_KEY, "InstallLocation")
        self.expect(location == folder, f"the Apps entry names {location}, not {folder}")
        menu = self.p.start_menu()
        entry = menu and os.path.join(menu, "Shop.lnk")
        if self.expect(entry and os.path.isfile(entry), "the Start menu has no Shop entry"):
            target = read_shortcut(entry)[0] or ""
            self.expect(target.lower() == (folder + r"\companion.exe").lower(), f"the Shop entry runs {target}")
        self.expect(self.p.reg_value(PET_KEY, "LocalRoot") == folder + "\\", "the settings name another folder")
        rc, out = self.companion(folder, "start")
        self.expect(rc == 0, f"its server did not start ({rc}): {out}")
        self.companion(folder, "quit")
        found = self.money(folder)
        self.expect(found == money, f"the pet has {found} money, not {money}")


def previous_release_moved_elsewhere(c):
    """An earlier release without our list, whose uninstaller wipes everything,
    moved to another folder: the pet and the owner's photo come along."""
    c.setup(DEFAULT)
    c.pet(DEFAULT, 1177)
    old = c.p.unix_path(DEFAULT)
    os.remove(os.path.join(old, "install.log"))
    shutil.copy(wiper, os.path.join(old, "Uninstall.exe"))
    write_files(old, {"Photos/9.bmp": PHOTO})
    rc, out = c.setup(r"C:\Pets\New")
    c.expect(rc == 0, f"Setup failed ({rc}): {out}")
    new = c.p.unix_path(r"C:\Pets\New")
    c.works(r"C:\Pets\New", 1177)
    c.expect(tree(new).get("Photos/9.bmp") == PHOTO, "the owner's photo did not come along")
    backups = os.listdir(os.path.join(new, "Backups")) if os.path.isdir(os.path.join(new, "Backups")) else []
    c.expect(any(n.startswith("setup-") for n in backups), f"no pet backup of Setup's kept: {backups}")
    left = tree(old) or {}
    c.expect("CareDepot.exe" not in left and "Images/" not in left, f"the earlier programs stayed: {sorted(left)}")


def refused_folders_leave_the_installation_working(c):
    c.setup(DEFAULT)
    c.pet(DEFAULT, 650)
    before = tree(c.p.unix_path(DEFAULT))
    os.makedirs(os.path.join(c.p.drive_c, "Pets"))
    with open(os.path.join(c.p.drive_c, "afile"), "w") as f:
        f.write("a file")
    for where in [r"C:\Pets\CON", r"Q:\Pets", r"Pets\rel", "C:\\", r"C:\afile", r"C:\a<b", r"C:\Pets\nul.txt",
                  r"C:\windows\Pets"]:
        rc, out = c.setup(where)
        c.expect(rc == 4, f"Setup /D={where} did not refuse with 4 ({rc}): {out}")
        c.expect(os.listdir(os.path.join(c.p.drive_c, "Pets")) == [], f"Setup /D={where} wrote into C:\\Pets")
    c.expect(not os.path.exists(os.path.join(c.p.drive_c, "ab")), "C:\\a<b became C:\\ab")
    after = tree(c.p.unix_path(DEFAULT))
    c.expect(after == before, f"the installation changed: {sorted(set(after or {}) ^ set(before))}")
    c.works(DEFAULT, 650)


def a_move_that_fails_puts_everything_back(c):
    old = r"C:\Pets\Old"
    c.setup(old)
    c.pet(old, 555)
    before = tree(c.p.unix_path(old))
    settings = c.p.reg_export(PET_KEY, "before")
    # The score-board page's folder cannot be made: the new layout fails.
    page_home = c.p.unix_path(DEFAULT)
    shutil.rmtree(page_home)
    write_files(c.p.drive_c, {"Cuddlebug": b"in the way"})
    rc, out = c.setup(r"C:\Pets\New")
    c.expect(rc == 2, f"the failing move did not end with 2 ({rc}): {out}")
    c.expect(not os.path.exists(c.p.unix_path(r"C:\Pets\New")), "the failed new installation is left")
    c.unchanged(old, before, settings)
    os.remove(page_home)
    c.works(old, 555)


def forward_slashes_and_dots_are_normalised(c):
    rc, out = c.setup(r"C:\Pets\..\Up")
    c.expect(rc == 0, f"Setup /D=C:\\Pets\\..\\Up failed ({rc}): {out}")
    c.expect(c.p.reg_value(APPS_KEY, "InstallLocation") == r"C:\Up", "the folder was stored unnormalised")
    rc, out = c.uninstall(r"C:\Up")
    c.expect(rc == 0 and c.p.reg_value(APPS_KEY, "InstallLocation") is None and c.p.reg_export(PET_KEY, "x") is None,
             f"its uninstaller left the Apps entry or the pet ({rc}): {out}")
    up = c.p.unix_path(r"C:\Up")
    c.expect(not os.path.exists(up), f"C:\\Up is left: {sorted(tree(up) or {})}")
    rc, out = c.setup("C:/Fwd/Slash")
    c.expect(rc == 0 and c.p.reg_value(APPS_KEY, "InstallLocation") == r"C:\Fwd\Slash",
             f"Setup /D=C:/Fwd/Slash did not install into C:\\Fwd\\Slash ({rc}): {out}")


def another_programs_list_is_not_ours(c):
    tools = c.p.unix_path(r"C:\Tools")
    files = write_files(tools, {"tool.exe": b"MZ tool", "sub/data.dat": b"data"})
    files.update(write_files(tools, {"install.log": b"C:\\Tools\\tool.exe\r\nC:\\Tools\\sub\\data.dat\r\n"
                                                    b"C:\\Tools\\sub\\\r\ntool.exe\r\nsub\\data.dat\r\n"}))
    before = tree(tools)
    rc, out = c.setup(r"C:\Tools")
    c.expect(rc == 3, f"Setup into another program's folder did not refuse with 3 ({rc}): {out}")
    c.expect(tree(tools) == before and c.p.reg_value(APPS_KEY, "InstallLocation") is None,
             "the refused Setup wrote something")
    # An uninstall pointed at it removes nothing of it either.
    c.setup(DEFAULT)
    rc, out = c.companion(DEFAULT, "uninstall", r"C:\Tools", "--key", r"Software\Care Scratch")
    c.expect(tree(tools) == before, f"uninstall removed another program's files ({rc}): {out}")


def list_lines_outside_the_folder_are_never_followed(c):
    folder = r"C:\Pets\Care"
    c.setup(folder)
    docs = c.p.documents()
    precious = {os.path.join(docs, "precious.txt"), os.path.join(c.p.drive_c, "precious.txt"),
                os.path.join(c.p.drive_c, "Pets", "outside.txt")}
    for path in precious:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("precious")
    user = os.path.basename(os.path.dirname(docs))
    with open(os.path.join(c.p.unix_path(folder), "install.log"), "ab") as f:
        f.write(("..\\..\\users\\" + user + "\\Documents\\precious.txt\r\nC:\\precious.txt\r\n\\precious.txt\r\n"
                 "..\\outside.txt\r\nData\\..\\..\\outside.txt\r\nCON\r\nc:precious.txt\r\n").encode())
    rc, out = c.uninstall(folder)
    c.expect(rc == 0, f"the uninstaller failed ({rc}): {out}")
    for path in sorted(precious):
        c.expect(os.path.isfile(path), f"the uninstaller deleted {path} on the word of the list")
    c.expect(not os.path.exists(c.p.unix_path(folder)), f"the installation is left: {tree(c.p.unix_path(folder))}")


def two_setups_at_once_leave_one_installation(c):
    runs = [c.p.start(setup_exe, "/S", "/D=" + DEFAULT, log=f"setup{n}.log") for n in range(2)]
    codes = sorted(process.wait() for process, _ in runs)
    for _, out in runs:
        out.close()
    c.expect(codes in ([0, 0], [0, 5]), f"two Setups at once ended with {codes}")
    log = open(os.path.join(c.p.unix_path(DEFAULT), "install.log"), errors="replace").read().splitlines()
    c.expect(log and log[0].startswith("Care Depot install.log"), f"the list is not ours: {log[:2]}")
    c.works(DEFAULT, 400)
    rc, out = c.uninstall(DEFAULT)
    left = tree(c.p.unix_path(DEFAULT))
    c.expect(rc == 0 and left is None, f"uninstall left files ({rc}): {sorted(left or {})}")


def uninstall_then_setup_keeps_the_owners_photo(c):
    c.setup()
    c.pet(DEFAULT, 480)
    write_files(c.p.unix_path(DEFAULT), {"Photos/9.bmp": PHOTO})
    rc, out = c.uninstall(DEFAULT)
    exported = os.path.join(c.p.documents(), "Care Depot pet.json")
    c.expect(rc == 0 and os.path.isfile(exported) and json.load(open(exported)).get("money") == 480,
             f"the uninstall exported no pet to Documents ({rc}): {out}")
    c.expect(tree(c.p.unix_path(DEFAULT)) == {"Photos/": None, "Photos/9.bmp": PHOTO},
             f"the uninstall left more or less than the owner's photo: {sorted(tree(c.p.unix_path(DEFAULT)) or {})}")
    rc, out = c.setup()
    c.expect(rc == 0, f"Setup after the uninstall failed ({rc}): {out}")
    c.expect(tree(c.p.unix_path(DEFAULT)).get("Photos/9.bmp") == PHOTO, "Setup replaced the owner's photo")
    c.works(DEFAULT, 400)


def moved_away_and_back(c):
    c.setup(DEFAULT, "/SamplePetAtSignIn")
    c.pet(DEFAULT, 900)
    rc, out = c.setup(r"C:\Pets\New")
    c.expect(rc == 0, f"the move away failed ({rc}): {out}")
    c.works(r"C:\Pets\New", 900)
    at_sign_in = c.sample_pet(r"C:\Pets\New")["at sign-in"]
    c.expect(at_sign_in == r'"C:\Pets\New\SamplePet.exe"', f"the pet's sign-in start did not move along: {at_sign_in}")
    rc, out = c.setup(DEFAULT)
    c.expect(rc == 0, f"the move back into what the page folder keeps failed ({rc}): {out}")
    c.works(DEFAULT, 900)
    c.expect(not os.path.exists(c.p.unix_path(r"C:\Pets\New")), "the folder moved away from is left")


def upgrade_in_place_of_a_release_without_our_list(c):
    c.setup(DEFAULT)
    c.pet(DEFAULT, 420)
    old = c.p.unix_path(DEFAULT)
    os.remove(os.path.join(old, "install.log"))
    write_files(old, {"Photos/9.bmp": PHOTO})
    rc, out = c.setup()
    c.expect(rc == 0, f"the upgrade failed ({rc}): {out}")
    c.works(DEFAULT, 420)
    c.uninstall_leaves_only_the_photo(DEFAULT, "the upgrade")


def the_sample_pet_unticked_on_an_upgrade_in_place(c):
    """Unticked, the earlier pet goes whole (program, entry, list line, our sign-in start), a running one is
    closed first, its place stays; a failure after its removal puts it all back."""
    c.setup(DEFAULT, "/SamplePetAtSignIn")
    c.pet(DEFAULT, 610)
    for value in ["SamplePetX", "SamplePetY"]:
        c.p.wine("reg", "add", PET_KEY, "/v", value, "/t", "REG_DWORD", "/d", "120", "/f", log="reg.log")
    had = {"program": True, "menu entry": True, "listed": True, "at sign-in": '"C:\\Cuddlebug\\SamplePet.exe"'}
    c.expect(c.sample_pet(DEFAULT) == had, f"the pet was not installed to start at sign-in: {c.sample_pet(DEFAULT)}")
    c.upgrade_fails_late(DEFAULT, "/NoSamplePet")
    c.expect(c.sample_pet(DEFAULT) == had, f"the failed upgrade did not put the pet back: {c.sample_pet(DEFAULT)}")
    pet, log = c.p.start(os.path.join(c.p.unix_path(DEFAULT), "SamplePet.exe"), log="pet.log")
    c.expect(wait_for(lambda: '"Sample Pet"' in open_windows()), "the sample pet shows no window")
    rc, out = c.setup(None, "/NoSamplePet")
    c.expect(rc == 0, f"the upgrade without the pet failed ({rc}): {out}")
    try:
        pet.wait(timeout=60)
    except subprocess.TimeoutExpired:
        c.expect(False, "the running pet was not closed")
        pet.kill()
    log.close()
    c.expect(c.sample_pet(DEFAULT) == NO_SAMPLE_PET, f"the earlier pet is left: {c.sample_pet(DEFAULT)}")
    for value in ["SamplePetX", "SamplePetY"]:
        c.expect(c.p.reg_value(PET_KEY, value) == "0x78", f"the pet's {value} is gone")
    c.works(DEFAULT, 610)


def a_failed_upgrade_that_adds_the_pet_removes_it(c):
    """The pet added by a failed upgrade goes; another program's sign-in value of its name is never ours."""
    c.setup(DEFAULT, "/NoSamplePet")
    c.pet(DEFAULT, 530)
    c.expect(c.sample_pet(DEFAULT) == NO_SAMPLE_PET, f"the pet was installed unticked: {c.sample_pet(DEFAULT)}")
    c.upgrade_fails_late(DEFAULT, "/SamplePetAtSignIn")
    c.expect(c.sample_pet(DEFAULT) == NO_SAMPLE_PET, f"the failed upgrade left its pet: {c.sample_pet(DEFAULT)}")
    c.works(DEFAULT, 530)
    theirs = '"C:\\Tools\\SamplePet.exe"'
    c.p.wine("reg", "add", RUN_KEY, "/v", RUN_VALUE, "/d", theirs, "/f", log="reg.log")
    rc, out = c.setup(None, "/NoSamplePet")
    c.expect(rc == 0 and c.p.reg_value(RUN_KEY, RUN_VALUE) == theirs,
             f"Setup removed a sign-in value that starts another program ({rc}): {out}")


def a_failed_upgrade_takes_back_the_media_it_added(c):
    """Media files missing from the earlier installation (a whole folder among them) are laid out again by the
    upgrade; when it fails, they go again, and nothing else: the folder, its bytes and the settings as before,
    and an uninstall then leaves only the owner's photo."""
    c.setup(DEFAULT)
    c.pet(DEFAULT, 840)
    root = c.p.unix_path(DEFAULT)
    for name in ["Images/84.bmp", "Images/17.bmp", "Photos/4.bmp"]:
        os.remove(os.path.join(root, name))
    shutil.rmtree(os.path.join(root, "Sounds"))
    write_files(root, {"Photos/9.bmp": PHOTO})
    c.upgrade_fails_late(DEFAULT)
    c.works(DEFAULT, 840)
    c.uninstall_leaves_only_the_photo(DEFAULT, "the failed upgrade")


def undo_takes_back_only_what_install_made_as_it_made_it(c):
    """companion uninstall --undo removes what the record of install --made names, and of it only files that
    still hold the payload's bytes and folders that are empty: never one changed since, nor a line outside."""
    c.setup(DEFAULT)
    root = c.p.unix_path(DEFAULT)
    payload = c.p.unix_path(r"C:\Payload")
    shutil.copytree(root, payload)
    os.remove(os.path.join(root, "Images/84.bmp"))
    shutil.rmtree(os.path.join(root, "Sounds"))
    write_files(c.p.drive_c, {"precious.txt": b"precious"})
    before = tree(root)
    rc, out = c.companion(DEFAULT, "install", DEFAULT, "--catalogue", r"C:\Payload\Data\catalogue.bin", "--media",
                          r"C:\Payload", "--key", r"Software\Care Scratch", "--made", r"C:\made.txt")
    c.expect(rc == 0, f"install --made failed ({rc}): {out}")
    write_files(root, {"Images/84.bmp": b"BM changed since"})
    with open(os.path.join(c.p.drive_c, "made.txt"), "ab") as f:
        f.write(b"C:\\precious.txt\r\nC:\\Cuddlebug\\..\\precious.txt\r\n")
    rc, out = c.companion(DEFAULT, "uninstall", DEFAULT, "--undo", r"C:\made.txt", "--payload", r"C:\Payload")
    c.expect(rc == 0, f"uninstall --undo failed ({rc}): {out}")
    expected = dict(before, **{"Images/84.bmp": b"BM changed since"})
    after = tree(root)
    changed = sorted(k for k in set(after) | set(expected) if after.get(k, 0) != expected.get(k, 0))
    c.expect(not changed, f"undo removed more or less than it should: {changed}")
    c.expect(os.path.isfile(os.path.join(c.p.drive_c, "precious.txt")), "undo followed a line outside the folder")


def the_sample_pet_unticked_on_a_move(c):
    """From an earlier installation without our list: its pet is ours by its version resource and goes."""
    old, new = r"C:\Pets\Old", r"C:\Pets\New"
    c.setup(old, "/SamplePetAtSignIn")
    c.pet(old, 720)
    os.remove(os.path.join(c.p.unix_path(old), "install.log"))
    rc, out = c.setup(new, "/NoSamplePet")
    c.expect(rc == 0, f"the move without the pet failed ({rc}): {out}")
    c.expect(c.sample_pet(new) == NO_SAMPLE_PET, f"the moved installation has a pet: {c.sample_pet(new)}")
    left = tree(c.p.unix_path(old))
    c.expect(left is None, f"the earlier folder is left: {sorted(left or {})}")
    c.works(new, 720)


cases = [previous_release_moved_elsewhere, refused_folders_leave_the_installation_working,
         a_move_that_fails_puts_everything_back,
         forward_slashes_and_dots_are_normalised, another_programs_list_is_not_ours,
         list_lines_outside_the_folder_are_never_followed, two_setups_at_once_leave_one_installation,
         uninstall_then_setup_keeps_the_owners_photo, moved_away_and_back,
         upgrade_in_place_of_a_release_without_our_list, the_sample_pet_unticked_on_an_upgrade_in_place,
         a_failed_upgrade_that_adds_the_pet_removes_it, a_failed_upgrade_takes_back_the_media_it_added,
         undo_takes_back_only_what_install_made_as_it_made_it, the_sample_pet_unticked_on_a_move]
only = os.environ.get("CARE_SETUP_CASE")  # one case by name, when looking into it
ran = []
template = Prefix(emulator, os.path.join(work, "template"), os.path.join(work, "template-work"))
template.boot()
for case in cases:
    if only and case.__name__ != only:
        continue
    ran.append(case.__name__)
    prefix = template.copy(os.path.join(work, case.__name__), os.path.join(work, case.__name__ + "-work"))
    count = len(failures)
    try:
        case(Case(case.__name__, prefix))
    except Exception as error:  # a case that broke says so and the others still run
        failures.append(f"{case.__name__}: {type(error).__name__}: {error}")
    finally:
        prefix.stop()
    print(f"{case.__name__}: {'ok' if len(failures) == count else 'FAILED'}", flush=True)
    if len(failures) == count:
        shutil.rmtree(prefix.path, ignore_errors=True)

for failure in failures:
    print("FAIL:", failure)
failed = {failure.split(":")[0] for failure in failures}
print(f"{len(ran) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failures else 0)
