"""The product's icon: the pet's face, as one .ico holding every size Windows
asks for (16 and 24 for lists and the title bar, 32 and 48 for the desktop
and Explorer, 256 for large views).

The .ico is written by hand, like the bitmaps: the small images as 32-bit
DIBs with their AND mask (what every version of Windows reads), the 256 px one
as PNG (what Windows expects at that size, and far smaller).
"""

import io
import struct

from PIL import Image

import icons
from paint import Canvas

SIZES = (16, 24, 32, 48, 256)
PNG_FROM = 256                                   # sizes from here on are stored as PNG

DIR_HEADER = struct.Struct("<HHH")               # reserved, type (1: icon), count
DIR_ENTRY = struct.Struct("<BBBBHHII")           # width, height, colours, reserved, planes, bits, bytes, offset
INFO_HEADER = struct.Struct("<IiiHHIIiiII")      # BITMAPINFOHEADER
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _face(size, backdrop):
    """The face on a plain backdrop; the head with its ears spans about 2.6 radii."""
    cv = Canvas((size, size), fill=backdrop)
    s = size / 2.62
    icons.pet(cv, size / 2, size / 2 + s * 0.02, s, body=False)
    return cv.finish()


def face_image(size):
    """The face as RGBA. It is painted once on black and once on white: where
    the two agree the face is opaque, and how far they differ is how much of
    the backdrop shows through, so smoothed edges get their true alpha."""
    on_black, on_white = _face(size, (0, 0, 0)), _face(size, (255, 255, 255))
    out = Image.new("RGBA", (size, size))
    pixels = []
    for b, w in zip(on_black.getdata(), on_white.getdata()):
        alpha = 255 - round(sum(wc - bc for bc, wc in zip(b, w)) / 3)
        alpha = max(0, min(255, alpha))
        if alpha == 0:
            pixels.append((0, 0, 0, 0))
        else:
            pixels.append(tuple(min(255, round(c * 255 / alpha)) for c in b) + (alpha,))
    out.putdata(pixels)
    return out


SIDEBAR_SIZE = (164, 314)                       # the size Setup's welcome and finish pages show


def write_sidebar(path):
    """The picture beside Setup's welcome and finish pages: the whole pet,
    sitting under a few stars, on the Credits' night-blue ramp."""
    width, height = SIDEBAR_SIZE
    cv = Canvas(SIDEBAR_SIZE)
    cv.gradient((0, 0, width - 1, height - 1), [(0.0, (24, 28, 74)), (1.0, (70, 40, 104))])
    for x, y, r in ((26, 40, 5), (136, 70, 4), (118, 24, 3), (40, 122, 3), (140, 150, 5)):
        icons.star(cv, x, y, r)
    s = 22
    icons.pet(cv, width / 2, height - 2.7 * s - 30, s)
    cv.text((width / 2, height - 18), "Care Depot", 15, (250, 220, 150), bold=True)
    cv.finish().convert("RGB").save(path, format="BMP")


def check_sidebar(path):
    """What is wrong with Setup's page picture at path (an empty list when nothing is)."""
    try:
        with Image.open(path) as image:
            if image.format != "BMP" or image.size != SIDEBAR_SIZE:
                return ["not a %dx%d BMP" % SIDEBAR_SIZE]
    except OSError as e:
        return [str(e)]
    return []


def _dib(image):
    """A 32-bit icon image: header (twice the height: colour and mask), BGRA rows bottom-up, then the AND mask."""
    width, height = image.size
    rows = [[image.getpixel((x, y)) for x in range(width)] for y in range(height - 1, -1, -1)]
    colour = b"".join(bytes((b, g, r, a)) for row in rows for r, g, b, a in row)
    stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in rows:
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    info = INFO_HEADER.pack(INFO_HEADER.size, width, height * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + bytes(mask)


def _png(image):
    out = io.BytesIO()
    image.save(out, format="PNG", optimize=True)
    return out.getvalue()


def encode(images):
    """Bytes of an .ico holding the given square RGBA images, in the given order."""
    datas = [_png(im) if im.width >= PNG_FROM else _dib(im) for im in images]
    offset = DIR_HEADER.size + DIR_ENTRY.size * len(images)
    head = DIR_HEADER.pack(0, 1, len(images))
    entries = b""
    for im, data in zip(images, datas):
        side = im.width if im.width < 256 else 0  # 0 stands for 256
        entries += DIR_ENTRY.pack(side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return head + entries + b"".join(datas)


def write(path):
    with open(path, "wb") as f:
        f.write(encode([face_image(size) for size in SIZES]))


def check(path):
    """What is wrong with the .ico at path (an empty list when nothing is)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return [str(e)]
    if len(data) < DIR_HEADER.size:
        return ["too short for an icon directory"]
    reserved, kind, count = DIR_HEADER.unpack_from(data)
    if reserved != 0 or kind != 1:
        return ["not an icon file"]
    faults, sides = [], []
    for n in range(count):
        at = DIR_HEADER.size + n * DIR_ENTRY.size
        if at + DIR_ENTRY.size > len(data):
            return faults + ["directory entry %d lies past the end" % n]
        width, height, _, _, _, bits, size, offset = DIR_ENTRY.unpack_from(data, at)
        side = width or 256
        sides.append(side)
        image = data[offset:offset + size]
        if len(image) != size or size == 0:
            faults.append("the %d px image lies past the end" % side)
        elif (width, height) != (side % 256, side % 256) or bits != 32:
            faults.append("the %d px entry is not square 32-bit" % side)
        elif image.startswith(PNG_SIGNATURE):
            with Image.open(io.BytesIO(image)) as png:
                if png.size != (side, side):
                    faults.append("the %d px PNG is %dx%d" % (side, png.size[0], png.size[1]))
        else:
            _, w, h, _, depth, *_ = INFO_HEADER.unpack_from(image)
            if (w, h, depth) != (side, side * 2, 32):
                faults.append("the %d px image's header says %dx%d at %d bits" % (side, w, h // 2, depth))
    if tuple(sides) != SIZES:
        faults.append("holds sizes %s, wants %s" % (sides, list(SIZES)))
    return faults
