"""A small drawing surface on top of Pillow, and the button faces built with it.

Coordinates are continuous panel pixels: the box (10, 20, 30, 25) covers pixels
10..29 by 20..24. Shapes are drawn SS times larger and averaged down, which
gives smooth edges; text, exact fields and hairlines are drawn afterwards at
full size, so they stay crisp and land on the exact pixels asked for.
"""

import os

from PIL import Image, ImageDraw, ImageFont

from colours import WHITE, darker, grey, lighter, mix, ramp

SS = 4
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
_fonts = {}


def font(size, bold=False, serif=False, condensed=False, italic=False):
    family = "DejaVuSerif" if serif else "DejaVuSans"
    if condensed:
        family += "Condensed"
    style = ("Bold" if bold else "") + (("Italic" if serif else "Oblique") if italic else "")
    name = family + ("-" + style if style else "") + ".ttf"
    key = (name, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(os.path.join(FONT_DIR, name), size)
    return _fonts[key]


def same(c):
    return c


class Canvas:
    def __init__(self, size, fill=WHITE, base=None, ss=SS):
        self.w, self.h = size
        self.ss = ss
        if base is not None:
            if base.size != size:
                raise ValueError("base is %s, canvas %s" % (base.size, size))
            self.img = base.convert("RGB").resize((self.w * ss, self.h * ss), Image.NEAREST)
        else:
            self.img = Image.new("RGB", (self.w * ss, self.h * ss), fill)
        self.draw = ImageDraw.Draw(self.img)
        self.late = []                      # full-size steps, run by finish() in order

    # --- geometry -------------------------------------------------------
    def _box(self, box):
        x0, y0, x1, y1 = box
        s = self.ss
        return [round(x0 * s), round(y0 * s), round(x1 * s) - 1, round(y1 * s) - 1]

    def _pts(self, points):
        return [(x * self.ss, y * self.ss) for x, y in points]

    def _w(self, width):
        return max(1, round(width * self.ss))

    # --- shapes (smoothed) ----------------------------------------------
    def rect(self, box, fill=None, outline=None, width=1, radius=0):
        if radius:
            self.draw.rounded_rectangle(self._box(box), radius * self.ss, fill=fill,
                                        outline=outline, width=self._w(width))
        else:
            self.draw.rectangle(self._box(box), fill=fill, outline=outline, width=self._w(width))

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.draw.ellipse(self._box(box), fill=fill, outline=outline, width=self._w(width))

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def oval(self, cx, cy, rx, ry, fill=None, outline=None, width=1):
        self.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill, outline, width)

    def poly(self, points, fill=None, outline=None, width=1):
        self.draw.polygon(self._pts(points), fill=fill)
        if outline:
            pts = list(points) + [points[0]]
            self.line(pts, outline, width)

    def line(self, points, fill, width=1):
        self.draw.line(self._pts(points), fill=fill, width=self._w(width), joint="curve")
        r = width / 2                       # round caps
        if width >= 1.5:
            for x, y in (points[0], points[-1]):
                self.circle(x, y, r, fill=fill)

    def arc(self, box, start, end, fill, width=1):
        self.draw.arc(self._box(box), start, end, fill=fill, width=self._w(width))

    def pieslice(self, box, start, end, fill=None, outline=None, width=1):
        self.draw.pieslice(self._box(box), start, end, fill=fill, outline=outline, width=self._w(width))

    def chord(self, box, start, end, fill=None, outline=None, width=1):
        self.draw.chord(self._box(box), start, end, fill=fill, outline=outline, width=self._w(width))

    def gradient(self, box, stops, shape="rect", radius=0, vertical=True):
        """Fills a rect, rounded rect ("rect" with radius) or "ellipse" with a linear ramp."""
        x0, y0, x1, y1 = self._box(box)
        w, h = x1 - x0 + 1, y1 - y0 + 1
        n = h if vertical else w
        line = Image.new("RGB", (1, n) if vertical else (n, 1))
        line.putdata([ramp(stops, i / max(1, n - 1)) for i in range(n)])
        fill = line.resize((w, h), Image.NEAREST)
        mask = Image.new("L", (w, h), 0)
        md = ImageDraw.Draw(mask)
        if shape == "ellipse":
            md.ellipse([0, 0, w - 1, h - 1], fill=255)
        elif radius:
            md.rounded_rectangle([0, 0, w - 1, h - 1], radius * self.ss, fill=255)
        else:
            md.rectangle([0, 0, w - 1, h - 1], fill=255)
        self.img.paste(fill, (x0, y0), mask)

    # --- full-size steps --------------------------------------------------
    def text(self, xy, s, size, fill, bold=False, serif=False, anchor="mm",
             condensed=False, italic=False, shadow=None, spacing=2):
        f = font(size, bold, serif, condensed, italic)

        def step(img, d):
            x, y = xy
            if shadow:
                d.text((x + 1, y + 1), s, font=f, fill=shadow, anchor=anchor, spacing=spacing)
            d.text((x, y), s, font=f, fill=fill, anchor=anchor, spacing=spacing)
        self.late.append(step)

    def exact_rect(self, x, y, w, h, fill):
        """Fills pixels x..x+w-1 by y..y+h-1 exactly, with no smoothing."""
        self.late.append(lambda img, d: d.rectangle([x, y, x + w - 1, y + h - 1], fill=fill))

    def exact_line(self, points, fill):
        self.late.append(lambda img, d: d.line(points, fill=fill, width=1))

    def finish(self):
        img = self.img.resize((self.w, self.h), Image.BOX)
        d = ImageDraw.Draw(img)
        for step in self.late:
            step(img, d)
        return img


# --- buttons -----------------------------------------------------------------

STATES = ("normal", "pressed", "focused", "focused_pressed", "disabled")


class ButtonLook:
    """Colours of one panel's buttons."""

    def __init__(self, top, bottom, border, ring, shadow=None, shape="rect", radius=6):
        self.top, self.bottom, self.border, self.ring = top, bottom, border, ring
        self.shadow = shadow or darker(border, 0.3)
        self.shape, self.radius = shape, radius


def disabled_ink(backdrop):
    """Greys a colour and fades it toward the backdrop, the usual disabled look."""
    return lambda c: mix(grey(c), backdrop, 0.45)


def button_face(base, body, look, content, state, shift=1):
    """One face of a push button drawn over base (the panel pixels under the button).

    body is the button's box inside the face; content(canvas, dx, dy, ink) draws
    the label, shifted by (dx, dy) and with every colour passed through ink.
    """
    pressed = state in ("pressed", "focused_pressed")
    focused = state in ("focused", "focused_pressed")
    disabled = state == "disabled"
    backdrop = base.getpixel((0, 0))
    ink = disabled_ink(backdrop) if disabled else (lambda c: darker(c, 0.12)) if pressed else same
    cv = Canvas(base.size, base=base)
    x0, y0, x1, y1 = body
    round_ = look.shape == "round"
    radius = 0 if round_ else look.radius
    kind = "ellipse" if round_ else "rect"
    d = shift if pressed else 0
    if not pressed and not disabled:          # drop shadow gives the raised look
        cv.gradient((x0 + 2, y0 + 2, x1 + 1.5, y1 + 1.5), [(0, mix(look.shadow, backdrop, 0.55)),
                                                            (1, mix(look.shadow, backdrop, 0.35))],
                    shape=kind, radius=radius)
    top, bottom = (look.bottom, look.top) if pressed else (look.top, look.bottom)
    box = (x0 + d, y0 + d, x1 + d, y1 + d)
    cv.gradient(box, [(0, ink(top)), (1, ink(bottom))], shape=kind, radius=radius)
    if round_:
        cv.ellipse(box, outline=ink(look.border), width=1.5)
        if not pressed:
            cv.arc((box[0] + 3, box[1] + 3, box[2] - 3, box[3] - 3), 200, 290, ink(lighter(top, 0.6)), 2)
    else:
        cv.rect(box, outline=ink(look.border), width=1.25, radius=radius)
        if not pressed:
            cv.line([(box[0] + radius, box[1] + 1.6), (box[2] - radius, box[1] + 1.6)],
                    ink(lighter(top, 0.6)), 1)
    content(cv, d, d, ink)
    if focused:
        ring = (box[0] - 1.5, box[1] - 1.5, box[2] + 1.5, box[3] + 1.5)
        if round_:
            cv.ellipse(ring, outline=look.ring, width=2.2)
        else:
            cv.rect(ring, outline=look.ring, width=2.2, radius=radius + 1.5)
    return cv.finish()


def button_faces(base, body, look, content, shift=1):
    return {state: button_face(base, body, look, content, state, shift) for state in STATES}
