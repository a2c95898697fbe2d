#!/usr/bin/env python3
"""Runs catalogue.exe as a user would: the demo source round-trips through
the binary file, and check refuses each kind of malformed file, naming it.
Usage: catalogue_tool_test.py EMULATOR TOOL SOURCE WORKDIR
(EMULATOR is "" in a native Windows build)"""
import os
import shutil
import struct
import subprocess
import sys

emulator, tool, source, work = sys.argv[1:5]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def run(*args):
    result = subprocess.run([emulator, tool, *args] if emulator else [tool, *args], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def expect(condition, message):
    if not condition:
        failures.append(message)


def record(offsets, price=0):
    return struct.pack("<4I I 8i 4i", *offsets, price, *([0] * 8), *([0] * 4))


demo_bin = os.path.join(work, "demo.bin")
demo_json = os.path.join(work, "demo.json")
rc, out = run("build", source, demo_bin)
expect(rc == 0, f"build failed: {out}")
rc, out = run("dump", demo_bin, demo_json)
expect(rc == 0, f"dump failed: {out}")
with open(source, "rb") as a, open(demo_json, "rb") as b:
    expect(a.read() == b.read(), "build then dump does not give the demo source back")
rc, out = run("check", demo_bin)
expect(rc == 0 and "ok:" in out, f"check on the demo said: {out}")

# One string "A\0" right after a single record (stored offset 68).
good = struct.pack("<I", 1) + record([68, 68, 68, 68]) + b"A\0"
malformed = {
    "tiny": (b"\x01\x00", "no record count"),
    "many": (struct.pack("<I", 501) + bytes(68 * 501), "more than 500"),
    "short": (good[:60], "too short"),
    "outside": (struct.pack("<I", 1) + record([68, 68, 9000, 68]) + b"A\0", "field description"),
    "unterminated": (good[:-1], "no terminating zero"),
}
for name, (data, words) in malformed.items():
    path = os.path.join(work, name + ".bin")
    with open(path, "wb") as f:
        f.write(data)
    rc, out = run("check", path)
    expect(rc != 0, f"check accepted the {name} file")
    expect(words in out, f"check on {name} did not say '{words}': {out}")
rc, out = run("build", os.path.join(work, "missing.json"), os.path.join(work, "x.bin"))
expect(rc != 0 and out.strip(), "build of a missing source did not fail with a message")

for failure in failures:
    print("FAILED:", failure)
print(f"{5 + len(malformed) - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
