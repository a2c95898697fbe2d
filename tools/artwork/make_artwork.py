#!/usr/bin/python3
"""Makes the server's bitmap resources and the demo installation's pictures and sound.

    /usr/bin/python3 tools/artwork/make_artwork.py OUTDIR [--catalogue PATH]
    /usr/bin/python3 tools/artwork/make_artwork.py --check OUTDIR [--catalogue PATH]

OUTDIR/bitmaps/<id>.bmp       every bitmap resource
OUTDIR/artwork_pictures.h     their ids and sizes, which the build checks the panel rows against
OUTDIR/care_depot.ico         the product's icon (16, 24, 32, 48 and 256 px)
OUTDIR/demo/Images/<n>.bmp    one 60 x 60 picture per catalogue object
OUTDIR/demo/Photos/<n>.bmp    the album's photos
OUTDIR/demo/Sounds/187.wav    the shop's refusal sound

Every run writes the same bytes. --check reads everything back and verifies
it, including that each panel's pictures share one colour table.
"""

import sys

sys.dont_write_bytecode = True          # keep the source folder free of caches

import argparse
import json
import os
import time
from functools import partial

import bmp8
import demo
import panels as p
import pet
import product_icon
from colours import WHITE, build_palette, to_indexed

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CATALOGUE = os.path.normpath(os.path.join(HERE, "..", "..", "data", "demo", "catalogue.json"))


class Panel:
    def __init__(self, name, source, keys):
        self.name, self.source, self.keys = name, source, keys


# The palette source is the panel's background: the program realises the
# panel's palette from it and draws every other picture of the panel with it.
PANELS = {
    "statistics": Panel("statistics", 103, p.A.keys),
    "shop": Panel("shop", 119, p.B.keys),
    "owned": Panel("owned", 120, p.C.keys),
    "book": Panel("book", 192, p.D.keys),
    "credits": Panel("credits", 207, p.E.keys),
    "partner": Panel("partner", 210, p.F.keys),
    "pet": Panel("pet", 900, [pet.BACKDROP, pet.EDGE, pet.INK]),
}

FACE_STATES = ("normal", "pressed", "focused", "focused_pressed", "disabled")


def _faces(ids, painter):
    """Rows for a push button's faces; ids in the order of FACE_STATES."""
    return [(rid, partial(painter, state)) for rid, state in zip(ids, FACE_STATES)]


# (resource id, width, height, panel, painter)
RESOURCES = (
    [(103, 320, 240, "statistics", p.stats_background)]
    + [(rid, 75, 75, "statistics", partial(p.mood_face, i))
       for i, rid in enumerate((102, 139, 140, 141, 142, 143, 144, 145, 146))]
    + [(rid, 29, h, "statistics", partial(p.stat_bar, i, h))
       for i, (rid, h) in enumerate(((133, 107), (134, 107), (135, 107), (136, 108), (147, 107)))]
    + [(rid, 79, 67, "statistics", f) for rid, f in _faces((108, 109, 105, 106, 107), p.scores_button)]
    + [(119, 306, 261, "shop", p.shop_background)]
    + [(rid, 63, 53, "shop", f) for rid, f in _faces((113, 114, 110, 111, 112), p.buy_button)]
    + [(120, 306, 261, "owned", p.owned_background)]
    + [(192, 576, 432, "book", p.book_page_profile),
       (193, 576, 432, "book", p.book_page_likes)]
    + [(rid, 105, 105, "book", f) for rid, f in _faces((200, 201, 197, 198, 199), p.next_button)]
    + [(rid, 99, 99, "book", f) for rid, f in _faces((205, 206, 202, 203, 204), p.prev_button)]
    + [(207, 154, 460, "credits", p.credits_picture)]
    + [(210, 180, 135, "partner", p.partner_background),
       (214, 26, 24, "partner", partial(p.partner_button, p.PARTNER_OK, "OK", "normal")),
       (213, 26, 24, "partner", partial(p.partner_button, p.PARTNER_OK, "OK", "pressed")),
       (211, 65, 24, "partner", partial(p.partner_button, p.PARTNER_CANCEL, "Cancel", "normal")),
       (212, 65, 24, "partner", partial(p.partner_button, p.PARTNER_CANCEL, "Cancel", "pressed"))]
    + [(900 + i, pet.SIZE, pet.SIZE, "pet", partial(pet.pet_expression, i)) for i in range(pet.EXPRESSIONS)]
)

# Disabled book buttons show the page under them, pixel for pixel.
SEE_THROUGH = {199: (193, p.BOOK_NEXT), 204: (192, p.BOOK_PREV)}

PHOTO_SIZES = ((160, 120), (320, 240), (40, 30), (200, 150), (240, 180))


class Pictures:
    """Paints each resource once, on first use; painters reach for others
    (a button needs the background it sits on) through rgb()."""

    def __init__(self):
        self.table = {rid: (w, h, panel, painter) for rid, w, h, panel, painter in RESOURCES}
        self.done = {}

    def rgb(self, rid):
        if rid not in self.done:
            w, h, _, painter = self.table[rid]
            image = painter(self)
            if image.size != (w, h):
                raise AssertionError("resource %d painted at %s, wants %dx%d" % (rid, image.size, w, h))
            self.done[rid] = image
        return self.done[rid]


def load_catalogue(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["objects"]


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)
    return path


def write_picture(path, rgb, palette=None):
    """The one writer: reduces to a 256-entry table (the given one, or the picture's own)."""
    if palette is None:
        palette = build_palette([rgb], [WHITE])
    bmp8.write(path, to_indexed(rgb, palette), palette)


def write_picture_list(path):
    """Every bitmap resource's id and size, and whether it is a palette source, for the C++ build to check
    each panel's background and client size against."""
    sources = {panel.source for panel in PANELS.values()}
    lines = ["/* Written by make_artwork.py: every bitmap resource it paints. */",
             "#pragma once",
             "",
             "namespace care {",
             "",
             "struct ArtworkPicture {",
             "    int id;",
             "    int width;",
             "    int height;",
             "    bool paletteSource;  /* its panel's palette is built from it */",
             "};",
             "",
             "inline constexpr ArtworkPicture kArtworkPictures[] = {"]
    for rid, w, h, _, _ in sorted(RESOURCES, key=lambda row: row[0]):
        lines.append("    {%d, %d, %d, %s}," % (rid, w, h, "true" if rid in sources else "false"))
    lines += ["};", "", "}  // namespace care", ""]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines))


def generate(outdir, catalogue_path):
    pictures = Pictures()
    bitmaps = ensure_dir(os.path.join(outdir, "bitmaps"))
    for panel in PANELS.values():
        ids = [rid for rid, _, _, name, _ in RESOURCES if name == panel.name]
        images = [pictures.rgb(rid) for rid in ids]
        palette = build_palette(images, [WHITE] + panel.keys)
        for rid, image in zip(ids, images):
            write_picture(os.path.join(bitmaps, "%d.bmp" % rid), image, palette)

    write_picture_list(os.path.join(outdir, "artwork_pictures.h"))
    product_icon.write(os.path.join(outdir, "care_depot.ico"))
    product_icon.write_sidebar(os.path.join(outdir, "setup_sidebar.bmp"))

    objects = load_catalogue(catalogue_path)
    images_dir = ensure_dir(os.path.join(outdir, "demo", "Images"))
    for n, obj in enumerate(objects):
        write_picture(os.path.join(images_dir, "%d.bmp" % n), demo.object_picture(n, obj))
    photos_dir = ensure_dir(os.path.join(outdir, "demo", "Photos"))
    for n, size in enumerate(PHOTO_SIZES):
        write_picture(os.path.join(photos_dir, "%d.bmp" % n), demo.photo(n, size))
    sounds_dir = ensure_dir(os.path.join(outdir, "demo", "Sounds"))
    demo.write_refusal_sound(os.path.join(sounds_dir, "187.wav"))
    return len(RESOURCES) + 2 + len(objects) + len(PHOTO_SIZES) + 1


# --- checking -------------------------------------------------------------

class Faults:
    def __init__(self):
        self.items = []

    def add(self, where, what):
        self.items.append("%s: %s" % (where, what))


def _read(path, size, faults):
    try:
        bm = bmp8.read(path)
    except (OSError, ValueError) as e:
        faults.add(path, e)
        return None
    if (bm.width, bm.height) != size:
        faults.add(path, "is %dx%d, wants %dx%d" % (bm.width, bm.height, size[0], size[1]))
        return None
    if WHITE not in bm.palette:
        faults.add(path, "colour table lacks pure white")
    return bm


def check(outdir, catalogue_path):
    faults = Faults()
    bitmaps = os.path.join(outdir, "bitmaps")
    read = {}
    for rid, w, h, _, _ in RESOURCES:
        bm = _read(os.path.join(bitmaps, "%d.bmp" % rid), (w, h), faults)
        if bm:
            read[rid] = bm

    for panel in PANELS.values():
        source = read.get(panel.source)
        if not source:
            continue
        for rid, _, _, name, _ in RESOURCES:
            if name == panel.name and rid in read and read[rid].palette != source.palette:
                faults.add("%d.bmp" % rid, "colour table differs from its panel's (%d.bmp)" % panel.source)

    for rid, fields in p.WHITE_FIELDS.items():
        bm = read.get(rid)
        for x, y, w, h in fields if bm else ():
            if any(bm.colour(x + i, y + j) != WHITE for j in range(h) for i in range(w)):
                faults.add("%d.bmp" % rid, "field at %d,%d %dx%d is not all white" % (x, y, w, h))

    for rid, (page, (x, y, w, h)) in SEE_THROUGH.items():
        if rid in read and page in read and read[rid].pixels != read[page].crop(x, y, w, h):
            faults.add("%d.bmp" % rid, "differs from %d.bmp at %d,%d" % (page, x, y))

    icon = os.path.join(outdir, "care_depot.ico")
    for what in product_icon.check(icon):
        faults.add(icon, what)
    sidebar = os.path.join(outdir, "setup_sidebar.bmp")
    for what in product_icon.check_sidebar(sidebar):
        faults.add(sidebar, what)

    objects = load_catalogue(catalogue_path)
    images_dir = os.path.join(outdir, "demo", "Images")
    for n in range(len(objects)):
        _read(os.path.join(images_dir, "%d.bmp" % n), (60, 60), faults)
    extra = sorted(set(os.listdir(images_dir)) - {"%d.bmp" % n for n in range(len(objects))}) \
        if os.path.isdir(images_dir) else []
    if extra:
        faults.add(images_dir, "pictures for no object: %s" % ", ".join(extra))
    for n, size in enumerate(PHOTO_SIZES):
        _read(os.path.join(outdir, "demo", "Photos", "%d.bmp" % n), size, faults)
    sound = os.path.join(outdir, "demo", "Sounds", "187.wav")
    for what in demo.check_refusal_sound(sound):
        faults.add(sound, what)
    return faults.items


def main(argv=None):
    ap = argparse.ArgumentParser(description="Makes (or with --check, verifies) the artwork.")
    ap.add_argument("outdir")
    ap.add_argument("--check", action="store_true", help="verify OUTDIR instead of writing it")
    ap.add_argument("--catalogue", default=DEFAULT_CATALOGUE, help="demo catalogue JSON (default: %(default)s)")
    args = ap.parse_args(argv)
    if args.check:
        faults = check(args.outdir, args.catalogue)
        for fault in faults:
            print("fault:", fault, file=sys.stderr)
        print("%s: %s" % (args.outdir, "%d fault(s)" % len(faults) if faults else "all artwork is sound"))
        return 1 if faults else 0
    start = time.monotonic()
    count = generate(args.outdir, args.catalogue)
    print("%d files written to %s in %.1f s" % (count, args.outdir, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
