"""Colour helpers, and the 256-entry tables the pictures are reduced to."""

from PIL import Image

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# The twenty colours Windows keeps in every hardware palette, at the same
# places (first ten and last ten), so a realised panel palette maps onto them
# one to one instead of stealing the system's slots.
STATIC_LOW = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128),
              (128, 0, 128), (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240)]
STATIC_HIGH = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
FREE_SLOTS = 256 - len(STATIC_LOW) - len(STATIC_HIGH)


def mix(a, b, t):
    """a at t = 0, b at t = 1."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def darker(c, amount=0.25):
    return mix(c, BLACK, amount)


def lighter(c, amount=0.25):
    return mix(c, WHITE, amount)


def grey(c):
    v = round(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    return (v, v, v)


def ramp(stops, t):
    """Colour at t in 0..1 along [(t0, colour), (t1, colour), ...]."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 1)
    return stops[-1][1]


def _stack(images):
    width = max(im.width for im in images)
    strip = Image.new("RGB", (width, sum(im.height for im in images)), WHITE)
    y = 0
    for im in images:
        strip.paste(im, (0, y))
        y += im.height
    return strip


def _luma(c):
    return (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2], c)


def build_palette(images, key_colours=()):
    """One 256-entry table for a group of RGB pictures.

    The static colours sit at both ends; the group's named colours come next
    so flat areas keep their exact shade; the rest is a median cut of what the
    pictures actually contain (anti-aliased edges, gradients).
    """
    statics = STATIC_LOW + STATIC_HIGH
    fixed = []
    for c in key_colours:
        c = tuple(c)
        if c not in fixed and c not in statics:
            fixed.append(c)
    room = FREE_SLOTS - len(fixed)
    if room < 0:
        raise ValueError("too many named colours: %d" % len(fixed))
    adaptive = []
    if room > 0:
        q = _stack(images).quantize(colors=room, method=Image.Quantize.MEDIANCUT,
                                    dither=Image.Dither.NONE)
        flat = q.getpalette()
        used = sorted(index for _, index in q.getcolors(256))
        for index in used:
            c = tuple(flat[3 * index:3 * index + 3])
            if c not in fixed and c not in statics and c not in adaptive:
                adaptive.append(c)
        adaptive.sort(key=_luma)
    middle = (fixed + adaptive)[:FREE_SLOTS]
    while len(middle) < FREE_SLOTS:           # pad with repeats; the table is always full
        middle.append(middle[-1] if middle else BLACK)
    return STATIC_LOW + middle + STATIC_HIGH


def to_indexed(image, palette):
    """Maps an RGB picture onto palette (no dithering: flat areas stay flat).

    Pillow's nearest-colour search works on a coarse grid, so a colour that is
    in the table exactly (white fields, named colours) is forced to its own entry.
    """
    holder = Image.new("P", (1, 1))
    holder.putpalette([v for c in palette for v in c])
    q = image.convert("RGB").quantize(palette=holder, dither=Image.Dither.NONE)
    exact = {}
    for i, c in enumerate(palette):
        exact.setdefault(c, i)
    indices = bytearray(q.tobytes())
    for i, c in enumerate(image.convert("RGB").getdata()):
        e = exact.get(c)
        if e is not None:
            indices[i] = e
    out = Image.frombytes("P", image.size, bytes(indices))
    out.putpalette([v for c in palette for v in c])
    return out
