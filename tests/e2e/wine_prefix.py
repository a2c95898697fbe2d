"""Wine prefixes of a test's own, and what the installer tests read from them:
the registry, Start-menu shortcuts and whole folder trees."""
import os
import shutil
import struct
import subprocess
import time

PET_KEY = r"HKCU\Software\Tinker Marsh Works\Cuddlebug"
APPS_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\CareDepot"
# The sample pet's start at sign-in, as Setup writes it.
RUN_KEY, RUN_VALUE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "Care Depot Sample Pet"


class Prefix:
    def __init__(self, emulator, path, work):
        self.emulator = emulator
        self.path = path
        self.work = work
        self.drive_c = os.path.join(path, "drive_c")
        self.env = dict(os.environ, WINEPREFIX=path, WINEDEBUG="-all",
                        # No desktop menus or host browser from inside the test.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebrowser.exe=d")
        os.makedirs(work, exist_ok=True)

    def boot(self):
        """A fresh prefix in which windows show at once with no window manager,
        and whose Documents, Desktop and the like are folders of its own: Wine
        links them to the Unix home, which a test must never write into."""
        subprocess.run(["wineboot", "--init"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f")
        self.stop()
        users = os.path.join(self.drive_c, "users")
        for user in os.listdir(users):
            for name in os.listdir(os.path.join(users, user)):
                path = os.path.join(users, user, name)
                if os.path.islink(path):
                    os.remove(path)
                    os.makedirs(path)

    def copy(self, path, work):
        """A copy of this prefix (stopped), much quicker than booting another."""
        self.stop()
        shutil.copytree(self.path, path, symlinks=True)
        return Prefix(self.emulator, path, work)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self, *args, log="wine.log"):
        """A process left running; its output goes to a file, never a pipe a server could inherit."""
        out = open(os.path.join(self.work, log), "w")
        return subprocess.Popen([self.emulator, *args], env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL), out

    def wine(self, *args, log="wine.log"):
        process, out = self.start(*args, log=log)
        rc = process.wait()
        out.close()
        with open(out.name, errors="replace") as f:
            return rc, f.read().replace("\r", "")

    def unix_path(self, windows):
        return os.path.join(self.drive_c, *[part for part in windows[3:].split("\\") if part])

    def reg_value(self, key, name):
        rc, out = self.wine("reg", "query", key, "/v", name, log="reg.log")
        if rc != 0:
            return None
        for line in out.splitlines():
            text = line.strip()
            if text.startswith(name + " "):  # a name may hold spaces
                fields = text[len(name):].split(None, 1)
                if fields and fields[0].startswith("REG_"):
                    return fields[1].strip() if len(fields) == 2 else ""
        return None

    def reg_export(self, key, name):
        """The key as `reg export` writes it, or None when it does not exist."""
        path = os.path.join(self.work, name + ".reg")
        rc, _ = self.wine("reg", "export", key, "Z:" + path.replace("/", "\\"), "/y", log="reg.log")
        if rc != 0:
            return None
        with open(path, "rb") as f:
            return f.read()

    def start_menu(self):
        users = os.path.join(self.drive_c, "users")
        for user in os.listdir(users):
            if user != "Public" and os.path.lexists(os.path.join(users, user, "AppData")):
                return os.path.join(users, user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                    "Programs", "Care Depot")
        return None

    def documents(self):
        users = os.path.join(self.drive_c, "users")
        for user in os.listdir(users):
            if user != "Public" and os.path.lexists(os.path.join(users, user, "AppData")):
                return os.path.join(users, user, "Documents")
        return None


def read_shortcut(path):
    """Target, arguments and icon of a .lnk (the shell-link binary format)."""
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
    return target, texts.get("args", ""), texts.get("icon", "")


def tree(path):
    """Every file below path with its bytes, and every folder; None when path does not exist."""
    if not os.path.exists(path):
        return None
    found = {}
    for top, folders, files in os.walk(path):
        for name in folders:
            found[os.path.relpath(os.path.join(top, name), path) + "/"] = None
        for name in files:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), path)] = f.read()
    return found


def write_files(where, files):
    """Writes each file (a path below where, and its bytes); returns files."""
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(where, name)), exist_ok=True)
        with open(os.path.join(where, name), "wb") as f:
            f.write(data)
    return files


def open_windows():
    """The names of the windows on the X screen (a panel's is its caption)."""
    return subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout


def wait_for(condition, seconds=60):
    """Waits for the event itself, bounded; nothing is timed."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()
