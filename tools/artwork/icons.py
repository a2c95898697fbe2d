"""Small pictograms shared by the panels and the demo content.

Each takes the canvas, a centre, a half-size r and an ink (the colour filter a
button state applies), so the same heart serves a chart label, a book list and
a greyed button.
"""

import math

from colours import WHITE, darker, lighter, mix
from paint import same

OUTLINE = (70, 52, 46)


def _heart_points(cx, cy, r, n=48):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * r / 17, cy - (y + 2.5) * r / 15.5))
    return pts


def heart(cv, cx, cy, r, colour=(222, 58, 74), ink=same):
    cv.poly(_heart_points(cx, cy, r), fill=ink(colour), outline=ink(darker(colour, 0.35)), width=max(1, r / 9))
    cv.oval(cx - r * 0.42, cy - r * 0.38, r * 0.2, r * 0.15, fill=ink(lighter(colour, 0.55)))


def face(cv, cx, cy, r, colour=(250, 204, 70), ink=same, mood=1.0):
    """A round face; mood from -1 (frown) to 1 (smile)."""
    cv.circle(cx, cy, r, fill=ink(colour), outline=ink(darker(colour, 0.4)), width=max(1, r / 9))
    eye = ink((60, 44, 36))
    cv.oval(cx - r * 0.36, cy - r * 0.22, r * 0.13, r * 0.2, fill=eye)
    cv.oval(cx + r * 0.36, cy - r * 0.22, r * 0.13, r * 0.2, fill=eye)
    mouth_curve(cv, cx, cy + r * 0.3, r * 0.5, r * 0.3 * mood, eye, max(1, r / 7))


def mouth_curve(cv, cx, cy, half, bend, colour, width):
    """A parabola through the mouth corners; bend > 0 smiles, bend < 0 frowns."""
    pts = []
    for i in range(17):
        u = -1 + i / 8
        pts.append((cx + u * half, cy + bend * (1 - u * u) - bend * 0.5))
    cv.line(pts, colour, width)


def star_points(cx, cy, r, inner=0.42, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(turn + i * 180 / n)
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(cv, cx, cy, r, colour=(250, 200, 60), ink=same, n=5, inner=0.45):
    cv.poly(star_points(cx, cy, r, inner, n), fill=ink(colour), outline=ink(darker(colour, 0.3)), width=max(1, r / 10))


def sparkle(cv, cx, cy, r, colour=(236, 96, 170), ink=same):
    cv.poly(star_points(cx - r * 0.12, cy + r * 0.1, r * 0.85, 0.28, 4), fill=ink(colour),
            outline=ink(darker(colour, 0.3)), width=max(1, r / 12))
    cv.poly(star_points(cx + r * 0.62, cy - r * 0.58, r * 0.36, 0.3, 4), fill=ink(lighter(colour, 0.3)))
    cv.circle(cx + r * 0.6, cy + r * 0.62, r * 0.12, fill=ink(lighter(colour, 0.2)))


def sun(cv, cx, cy, r, colour=(252, 190, 40), ink=same):
    rays = ink(mix(colour, (240, 130, 30), 0.35))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        b = math.radians(i * 45 + 22.5 + 16)
        c = math.radians(i * 45 + 22.5 - 16)
        cv.poly([(cx + r * math.cos(a), cy + r * math.sin(a)),
                 (cx + r * 0.55 * math.cos(b), cy + r * 0.55 * math.sin(b)),
                 (cx + r * 0.55 * math.cos(c), cy + r * 0.55 * math.sin(c))], fill=rays)
    cv.circle(cx, cy, r * 0.56, fill=ink(colour), outline=rays, width=max(1, r / 12))
    cv.circle(cx - r * 0.18, cy - r * 0.18, r * 0.18, fill=ink(lighter(colour, 0.5)))


def bowl(cv, cx, cy, r, colour=(238, 130, 44), food=(170, 110, 60), ink=same):
    cv.oval(cx, cy - r * 0.08, r * 0.78, r * 0.34, fill=ink(food))
    for dx, dy in ((-0.35, -0.25), (0.1, -0.32), (0.42, -0.2), (-0.1, -0.12)):
        cv.circle(cx + dx * r, cy + dy * r, r * 0.17, fill=ink(lighter(food, 0.15)), outline=ink(darker(food, 0.25)), width=max(1, r / 14))
    cv.chord((cx - r, cy - r * 0.75, cx + r, cy + r * 0.75), 0, 180, fill=ink(colour),
             outline=ink(darker(colour, 0.35)), width=max(1, r / 10))
    cv.rect((cx - r * 0.4, cy + r * 0.68, cx + r * 0.4, cy + r * 0.86), fill=ink(darker(colour, 0.2)), radius=r * 0.08)
    cv.arc((cx - r * 0.75, cy - r * 0.5, cx + r * 0.75, cy + r * 0.55), 120, 160, ink(lighter(colour, 0.45)), max(1, r / 8))


def empty_bowl(cv, cx, cy, r, colour=(238, 130, 44), ink=same):
    cv.oval(cx, cy - r * 0.08, r * 0.8, r * 0.3, fill=ink(darker(colour, 0.45)))
    cv.chord((cx - r, cy - r * 0.75, cx + r, cy + r * 0.75), 0, 180, fill=ink(colour),
             outline=ink(darker(colour, 0.35)), width=max(1, r / 10))
    cv.rect((cx - r * 0.4, cy + r * 0.68, cx + r * 0.4, cy + r * 0.86), fill=ink(darker(colour, 0.2)), radius=r * 0.08)


def coin(cv, cx, cy, r, colour=(240, 188, 52), ink=same, sign="$"):
    cv.circle(cx, cy, r, fill=ink(darker(colour, 0.2)))
    cv.circle(cx - r * 0.08, cy - r * 0.08, r * 0.86, fill=ink(colour))
    cv.circle(cx - r * 0.08, cy - r * 0.08, r * 0.66, outline=ink(darker(colour, 0.15)), width=max(0.6, r / 12))
    cv.text((round(cx - r * 0.08), round(cy - r * 0.05)), sign, max(7, round(r * 1.25)),
            ink(darker(colour, 0.55)), bold=True)


def calendar(cv, cx, cy, r, colour=(214, 74, 74), ink=same):
    x0, y0, x1, y1 = cx - r, cy - r * 0.85, cx + r, cy + r
    cv.rect((x0, y0, x1, y1), fill=ink(WHITE), outline=ink(darker(colour, 0.3)), width=max(1, r / 8), radius=r * 0.15)
    cv.rect((x0, y0, x1, y0 + r * 0.6), fill=ink(colour), radius=r * 0.15)
    cv.rect((x0, y0 + r * 0.3, x1, y0 + r * 0.6), fill=ink(colour))
    for fx in (-0.45, 0.45):
        cv.rect((cx + fx * r - r * 0.08, y0 - r * 0.22, cx + fx * r + r * 0.08, y0 + r * 0.25),
                fill=ink((90, 90, 100)), radius=r * 0.06)
    dot = ink((150, 150, 160))
    for row in range(2):
        for col in range(3):
            x = cx + (col - 1) * r * 0.55
            y = y0 + r * 0.95 + row * r * 0.5
            cv.rect((x - r * 0.14, y - r * 0.12, x + r * 0.14, y + r * 0.12), fill=dot)


def trophy(cv, cx, cy, r, colour=(240, 186, 48), ink=same):
    gold, dark = ink(colour), ink(darker(colour, 0.35))
    w = max(1, r / 8)
    cv.arc((cx - r * 0.95, cy - r * 0.72, cx - r * 0.25, cy + r * 0.05), 90, 270, dark, w * 1.6)
    cv.arc((cx + r * 0.25, cy - r * 0.72, cx + r * 0.95, cy + r * 0.05), 270, 90, dark, w * 1.6)
    cv.chord((cx - r * 0.62, cy - r * 1.35, cx + r * 0.62, cy + r * 0.3), 0, 180, fill=gold, outline=dark, width=w)
    cv.rect((cx - r * 0.62, cy - r * 0.9, cx + r * 0.62, cy - r * 0.5), fill=gold)
    cv.line([(cx - r * 0.62, cy - r * 0.9), (cx - r * 0.62, cy - r * 0.52)], dark, w)
    cv.line([(cx + r * 0.62, cy - r * 0.9), (cx + r * 0.62, cy - r * 0.52)], dark, w)
    cv.oval(cx, cy - r * 0.9, r * 0.62, r * 0.12, fill=ink(darker(colour, 0.15)), outline=dark, width=w)
    cv.rect((cx - r * 0.12, cy + r * 0.25, cx + r * 0.12, cy + r * 0.6), fill=gold, outline=dark, width=w)
    cv.rect((cx - r * 0.5, cy + r * 0.6, cx + r * 0.5, cy + r * 0.92), fill=ink((150, 96, 60)),
            outline=ink((100, 62, 40)), width=w, radius=r * 0.06)
    cv.line([(cx - r * 0.3, cy - r * 0.6), (cx - r * 0.22, cy - r * 0.1)], ink(lighter(colour, 0.6)), w * 1.3)
    star(cv, cx + r * 0.06, cy - r * 0.42, r * 0.22, lighter(colour, 0.45), ink)


def basket(cv, cx, cy, r, colour=(196, 132, 72), ink=same):
    wood, dark = ink(colour), ink(darker(colour, 0.35))
    w = max(1, r / 9)
    cv.arc((cx - r * 0.7, cy - r * 1.05, cx + r * 0.7, cy + r * 0.3), 180, 360, dark, w * 1.8)
    cv.circle(cx - r * 0.35, cy - r * 0.25, r * 0.28, fill=ink((222, 60, 60)))       # an apple peeking out
    cv.circle(cx + r * 0.22, cy - r * 0.28, r * 0.24, fill=ink((120, 190, 80)))
    pts = [(cx - r, cy - r * 0.15), (cx + r, cy - r * 0.15), (cx + r * 0.74, cy + r * 0.85), (cx - r * 0.74, cy + r * 0.85)]
    cv.poly(pts, fill=wood, outline=dark, width=w)
    for i in range(1, 4):
        t = i / 4
        cv.line([(cx - r * (1 - 0.26 * t), cy - r * 0.15 + r * t), (cx + r * (1 - 0.26 * t), cy - r * 0.15 + r * t)], dark, w * 0.6)
    for i in range(-2, 3):
        cv.line([(cx + i * r * 0.4, cy - r * 0.15), (cx + i * r * 0.3, cy + r * 0.85)], dark, w * 0.6)
    cv.rect((cx - r * 1.05, cy - r * 0.28, cx + r * 1.05, cy - r * 0.08), fill=ink(darker(colour, 0.15)), outline=dark, width=w * 0.8, radius=r * 0.08)


def arrow(cv, cx, cy, r, colour, ink=same, left=False):
    s = -1 if left else 1
    pts = [(-0.75, -0.22), (0.05, -0.22), (0.05, -0.6), (0.78, 0), (0.05, 0.6), (0.05, 0.22), (-0.75, 0.22)]
    cv.poly([(cx + s * x * r, cy + y * r) for x, y in pts], fill=ink(colour),
            outline=ink(darker(colour, 0.35)), width=max(1, r / 14))


def apple(cv, cx, cy, r, colour=(218, 50, 54), ink=same):
    cv.line([(cx, cy - r * 0.55), (cx + r * 0.12, cy - r * 0.95)], ink((110, 70, 40)), max(1, r / 7))
    cv.oval(cx + r * 0.35, cy - r * 0.8, r * 0.28, r * 0.14, fill=ink((90, 170, 70)))
    cv.circle(cx - r * 0.3, cy + r * 0.05, r * 0.6, fill=ink(colour))
    cv.circle(cx + r * 0.3, cy + r * 0.05, r * 0.6, fill=ink(colour))
    cv.circle(cx, cy + r * 0.3, r * 0.55, fill=ink(colour))
    cv.oval(cx - r * 0.42, cy - r * 0.12, r * 0.14, r * 0.22, fill=ink(lighter(colour, 0.5)))


def ball(cv, cx, cy, r, colour=(60, 130, 220), ink=same):
    """A beach ball: coloured and white wedges."""
    second = mix(colour, (250, 200, 60), 0.8)
    box = (cx - r, cy - r, cx + r, cy + r)
    for i in range(6):
        c = (colour, WHITE, second, WHITE, colour, WHITE)[i]
        cv.pieslice(box, i * 60 - 90, i * 60 - 30, fill=ink(c))
    cv.circle(cx, cy, r, outline=ink(darker(colour, 0.4)), width=max(1, r / 10))
    cv.circle(cx, cy, r * 0.2, fill=ink(lighter(colour, 0.3)))
    cv.arc((cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72), 200, 250, ink(WHITE), max(1, r / 7))


def duck(cv, cx, cy, r, colour=(252, 212, 60), ink=same):
    body, dark = ink(colour), ink(darker(colour, 0.3))
    cv.oval(cx, cy + r * 0.35, r * 0.9, r * 0.5, fill=body, outline=dark, width=max(1, r / 12))
    cv.poly([(cx + r * 0.6, cy + r * 0.1), (cx + r * 1.0, cy - r * 0.05), (cx + r * 0.8, cy + r * 0.4)], fill=body)
    cv.circle(cx - r * 0.35, cy - r * 0.35, r * 0.45, fill=body, outline=dark, width=max(1, r / 12))
    cv.poly([(cx - r * 0.75, cy - r * 0.42), (cx - r * 1.05, cy - r * 0.25), (cx - r * 0.72, cy - r * 0.18)], fill=ink((240, 128, 40)))
    cv.circle(cx - r * 0.48, cy - r * 0.45, r * 0.08, fill=ink((40, 30, 30)))
    cv.arc((cx - r * 0.3, cy + r * 0.0, cx + r * 0.5, cy + r * 0.6), 20, 160, dark, max(1, r / 12))


def bone(cv, cx, cy, r, colour=(246, 236, 214), ink=same):
    c, dark = ink(colour), ink(darker(colour, 0.3))
    for sx in (-1, 1):
        for sy in (-1, 1):
            cv.circle(cx + sx * r * 0.72, cy + sy * r * 0.2, r * 0.26, fill=c, outline=dark, width=max(1, r / 12))
    cv.rect((cx - r * 0.75, cy - r * 0.2, cx + r * 0.75, cy + r * 0.2), fill=c)
    cv.line([(cx - r * 0.5, cy - r * 0.2), (cx + r * 0.5, cy - r * 0.2)], dark, max(1, r / 12))
    cv.line([(cx - r * 0.5, cy + r * 0.2), (cx + r * 0.5, cy + r * 0.2)], dark, max(1, r / 12))


def cloud(cv, cx, cy, r, colour=(150, 160, 180), ink=same, rain=True):
    c = ink(colour)
    if rain:
        for dx in (-0.45, 0, 0.45):
            drop(cv, cx + dx * r, cy + r * 0.65, r * 0.22, (80, 140, 220), ink)
    for dx, dy, rr in ((-0.5, 0.1, 0.38), (0.0, -0.15, 0.5), (0.5, 0.1, 0.4)):
        cv.circle(cx + dx * r, cy + dy * r, rr * r, fill=c)
    cv.rect((cx - r * 0.5, cy, cx + r * 0.5, cy + r * 0.48), fill=c, radius=r * 0.1)


def drop(cv, cx, cy, r, colour=(80, 150, 230), ink=same):
    c = ink(colour)
    cv.circle(cx, cy + r * 0.35, r * 0.65, fill=c)
    cv.poly([(cx - r * 0.6, cy + r * 0.1), (cx, cy - r), (cx + r * 0.6, cy + r * 0.1)], fill=c)
    cv.circle(cx - r * 0.2, cy + r * 0.25, r * 0.17, fill=ink(lighter(colour, 0.6)))


def house(cv, cx, cy, r, colour=(222, 110, 80), wall=(250, 232, 196), ink=same):
    dark = ink(darker(colour, 0.35))
    cv.rect((cx - r * 0.72, cy - r * 0.15, cx + r * 0.72, cy + r * 0.9), fill=ink(wall), outline=dark, width=max(1, r / 12))
    cv.poly([(cx - r * 0.98, cy - r * 0.05), (cx, cy - r * 0.95), (cx + r * 0.98, cy - r * 0.05)], fill=ink(colour), outline=dark, width=max(1, r / 12))
    cv.rect((cx - r * 0.2, cy + r * 0.3, cx + r * 0.2, cy + r * 0.9), fill=ink(darker(colour, 0.2)))
    cv.rect((cx + r * 0.32, cy + r * 0.05, cx + r * 0.6, cy + r * 0.33), fill=ink((150, 200, 240)))
    cv.rect((cx - r * 0.6, cy + r * 0.05, cx - r * 0.32, cy + r * 0.33), fill=ink((150, 200, 240)))


def gift(cv, cx, cy, r, colour=(90, 150, 220), ribbon=(230, 70, 90), ink=same):
    dark = ink(darker(colour, 0.3))
    rb = ink(ribbon)
    cv.ellipse((cx - r * 0.62, cy - r * 0.85, cx - r * 0.02, cy - r * 0.4), outline=rb, width=max(1, r / 7))
    cv.ellipse((cx + r * 0.02, cy - r * 0.85, cx + r * 0.62, cy - r * 0.4), outline=rb, width=max(1, r / 7))
    cv.rect((cx - r * 0.8, cy - r * 0.1, cx + r * 0.8, cy + r * 0.9), fill=ink(colour), outline=dark, width=max(1, r / 12))
    cv.rect((cx - r * 0.9, cy - r * 0.45, cx + r * 0.9, cy - r * 0.08), fill=ink(lighter(colour, 0.15)), outline=dark, width=max(1, r / 12))
    cv.rect((cx - r * 0.14, cy - r * 0.45, cx + r * 0.14, cy + r * 0.9), fill=rb)


def cup(cv, cx, cy, r, colour=(240, 120, 90), drink=(120, 70, 40), ink=same):
    dark = ink(darker(colour, 0.35))
    cv.ellipse((cx + r * 0.3, cy - r * 0.35, cx + r * 1.0, cy + r * 0.4), outline=ink(colour), width=max(1, r / 6))
    cv.poly([(cx - r * 0.75, cy - r * 0.5), (cx + r * 0.6, cy - r * 0.5), (cx + r * 0.45, cy + r * 0.75), (cx - r * 0.6, cy + r * 0.75)],
            fill=ink(colour), outline=dark, width=max(1, r / 12))
    cv.oval(cx - r * 0.07, cy - r * 0.5, r * 0.67, r * 0.16, fill=ink(drink), outline=dark, width=max(1, r / 14))
    cv.oval(cx - r * 0.07, cy + r * 0.85, r * 0.9, r * 0.12, fill=ink(lighter(colour, 0.35)), outline=dark, width=max(1, r / 14))
    for dx in (-0.25, 0.15):
        cv.arc((cx + dx * r - r * 0.12, cy - r * 1.1, cx + dx * r + r * 0.12, cy - r * 0.65), 100, 260, ink((190, 190, 200)), max(1, r / 12))


def glass(cv, cx, cy, r, colour=(250, 170, 50), ink=same):
    rim = ink((170, 190, 210))
    cv.poly([(cx - r * 0.55, cy - r * 0.35), (cx + r * 0.55, cy - r * 0.35), (cx + r * 0.45, cy + r * 0.9), (cx - r * 0.45, cy + r * 0.9)],
            fill=ink(colour))
    cv.poly([(cx - r * 0.6, cy - r * 0.9), (cx + r * 0.6, cy - r * 0.9), (cx + r * 0.45, cy + r * 0.9), (cx - r * 0.45, cy + r * 0.9)],
            outline=rim, width=max(1, r / 10))
    cv.line([(cx + r * 0.15, cy - r * 0.35), (cx + r * 0.5, cy - r * 1.2)], ink((230, 80, 110)), max(1, r / 7))
    cv.circle(cx - r * 0.2, cy + r * 0.2, r * 0.08, fill=ink(lighter(colour, 0.6)))
    cv.circle(cx + r * 0.1, cy + r * 0.5, r * 0.06, fill=ink(lighter(colour, 0.6)))


def shirt(cv, cx, cy, r, colour=(80, 160, 200), ink=same):
    pts = [(-0.35, -0.85), (-0.95, -0.45), (-0.7, -0.05), (-0.5, -0.2), (-0.5, 0.9), (0.5, 0.9),
           (0.5, -0.2), (0.7, -0.05), (0.95, -0.45), (0.35, -0.85), (0.15, -0.65), (-0.15, -0.65)]
    cv.poly([(cx + x * r, cy + y * r) for x, y in pts], fill=ink(colour), outline=ink(darker(colour, 0.35)), width=max(1, r / 12))
    cv.line([(cx - r * 0.5, cy + r * 0.3), (cx + r * 0.5, cy + r * 0.3)], ink(lighter(colour, 0.45)), max(1, r / 7))


def bottle(cv, cx, cy, r, colour=(120, 90, 200), ink=same):
    dark = ink(darker(colour, 0.35))
    cv.rect((cx - r * 0.28, cy - r * 0.95, cx + r * 0.28, cy - r * 0.65), fill=ink((250, 250, 250)), outline=dark, width=max(1, r / 14), radius=r * 0.06)
    cv.rect((cx - r * 0.2, cy - r * 0.7, cx + r * 0.2, cy - r * 0.45), fill=ink(colour))
    cv.rect((cx - r * 0.6, cy - r * 0.5, cx + r * 0.6, cy + r * 0.95), fill=ink(colour), outline=dark, width=max(1, r / 12), radius=r * 0.2)
    cv.rect((cx - r * 0.45, cy - r * 0.1, cx + r * 0.45, cy + r * 0.6), fill=ink(WHITE), radius=r * 0.08)
    red = ink((220, 50, 60))
    cv.rect((cx - r * 0.08, cy + r * 0.0, cx + r * 0.08, cy + r * 0.5), fill=red)
    cv.rect((cx - r * 0.25, cy + r * 0.17, cx + r * 0.25, cy + r * 0.33), fill=red)


def brush(cv, cx, cy, r, colour=(90, 170, 150), ink=same):
    dark = ink(darker(colour, 0.35))
    cv.rect((cx - r * 0.9, cy - r * 0.55, cx + r * 0.35, cy + r * 0.05), fill=ink(colour), outline=dark, width=max(1, r / 12), radius=r * 0.2)
    for i in range(7):
        x = cx - r * 0.8 + i * r * 0.18
        cv.line([(x, cy + r * 0.05), (x, cy + r * 0.45)], ink((120, 96, 80)), max(1, r / 10))
    cv.rect((cx + r * 0.3, cy - r * 0.38, cx + r * 0.98, cy - r * 0.14), fill=ink(darker(colour, 0.15)), outline=dark, width=max(1, r / 14), radius=r * 0.1)
    cv.circle(cx - r * 0.6, cy - r * 0.35, r * 0.1, fill=ink(lighter(colour, 0.5)))


def bell(cv, cx, cy, r, colour=(240, 190, 60), ink=same):
    dark = ink(darker(colour, 0.35))
    cv.circle(cx, cy - r * 0.82, r * 0.12, fill=dark)
    cv.chord((cx - r * 0.55, cy - r * 0.8, cx + r * 0.55, cy + r * 0.3), 180, 360, fill=ink(colour))
    cv.poly([(cx - r * 0.55, cy - r * 0.25), (cx + r * 0.55, cy - r * 0.25), (cx + r * 0.85, cy + r * 0.5), (cx - r * 0.85, cy + r * 0.5)], fill=ink(colour))
    cv.rect((cx - r * 0.92, cy + r * 0.45, cx + r * 0.92, cy + r * 0.62), fill=ink(darker(colour, 0.15)), radius=r * 0.08)
    cv.circle(cx, cy + r * 0.72, r * 0.16, fill=dark)
    cv.arc((cx - r * 0.4, cy - r * 0.6, cx + r * 0.1, cy + r * 0.3), 190, 250, ink(lighter(colour, 0.6)), max(1, r / 8))


def flower(cv, cx, cy, r, colour=(236, 96, 150), ink=same):
    cv.line([(cx, cy), (cx, cy + r)], ink((80, 150, 70)), max(1, r / 7))
    cv.oval(cx + r * 0.25, cy + r * 0.6, r * 0.25, r * 0.12, fill=ink((90, 170, 80)))
    for i in range(5):
        a = math.radians(i * 72 - 90)
        cv.circle(cx + r * 0.38 * math.cos(a), cy - r * 0.25 + r * 0.38 * math.sin(a), r * 0.3, fill=ink(colour))
    cv.circle(cx, cy - r * 0.25, r * 0.2, fill=ink((250, 210, 70)))


def paw(cv, cx, cy, r, colour=(150, 110, 90), ink=same):
    c = ink(colour)
    cv.oval(cx, cy + r * 0.3, r * 0.5, r * 0.42, fill=c)
    for dx, dy in ((-0.62, -0.15), (-0.24, -0.55), (0.24, -0.55), (0.62, -0.15)):
        cv.oval(cx + dx * r, cy + dy * r, r * 0.2, r * 0.25, fill=c)


def note(cv, cx, cy, r, colour=(90, 80, 160), ink=same):
    c = ink(colour)
    cv.oval(cx - r * 0.45, cy + r * 0.55, r * 0.3, r * 0.22, fill=c)
    cv.oval(cx + r * 0.45, cy + r * 0.4, r * 0.3, r * 0.22, fill=c)
    cv.line([(cx - r * 0.18, cy + r * 0.55), (cx - r * 0.18, cy - r * 0.65)], c, max(1, r / 8))
    cv.line([(cx + r * 0.72, cy + r * 0.4), (cx + r * 0.72, cy - r * 0.8)], c, max(1, r / 8))
    cv.poly([(cx - r * 0.22, cy - r * 0.7), (cx + r * 0.76, cy - r * 0.85), (cx + r * 0.76, cy - r * 0.55), (cx - r * 0.22, cy - r * 0.4)], fill=c)


def lightning(cv, cx, cy, r, colour=(250, 200, 40), ink=same):
    pts = [(0.15, -1), (-0.5, 0.1), (-0.05, 0.1), (-0.25, 1), (0.5, -0.2), (0.05, -0.2), (0.3, -1)]
    cv.poly([(cx + x * r, cy + y * r) for x, y in pts], fill=ink(colour), outline=ink(darker(colour, 0.35)), width=max(1, r / 12))


def cross(cv, cx, cy, r, colour=(210, 70, 70), ink=same):
    w = max(1.5, r / 3.5)
    cv.line([(cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6)], ink(colour), w)
    cv.line([(cx - r * 0.6, cy + r * 0.6), (cx + r * 0.6, cy - r * 0.6)], ink(colour), w)


# --- the pet ---------------------------------------------------------------

PET_FUR = (222, 166, 98)
PET_DARK = (160, 104, 62)
PET_CREAM = (252, 232, 200)


def pet(cv, cx, cy, s, fur=PET_FUR, hat=None, body=True, ink=same, wink=False):
    """Bramble, a honey-coloured puppy sitting and facing us. (cx, cy) is the
    middle of the head, s its radius; the whole pet spans about 5.2 s high."""
    f, dark, cream = ink(fur), ink(darker(fur, 0.3)), ink(PET_CREAM)
    outline = ink(darker(fur, 0.45))
    w = max(1, s / 14)
    if body:
        # tail: curls up from behind the body
        cv.arc((cx + s * 0.5, cy + s * 0.7, cx + s * 2.1, cy + s * 2.7), 150, 290, dark, s * 0.26)
        # Pillow draws arc width inward, so the line's middle runs half a width inside the box.
        cv.circle(cx + s * 1.3 + s * 0.67 * math.cos(math.radians(290)), cy + s * 1.7 + s * 0.87 * math.sin(math.radians(290)),
                  s * 0.13, fill=dark)
        cv.oval(cx, cy + s * 1.75, s * 1.02, s * 1.0, fill=f, outline=outline, width=w)
        cv.oval(cx, cy + s * 1.95, s * 0.55, s * 0.7, fill=cream)
        for dx in (-0.48, 0.48):
            cv.oval(cx + dx * s, cy + s * 2.62, s * 0.34, s * 0.2, fill=cream, outline=outline, width=w)
    for sx in (-1, 1):          # floppy ears behind the head's edge
        cv.oval(cx + sx * s * 0.92, cy + s * 0.05, s * 0.34, s * 0.68, fill=dark, outline=outline, width=w)
    cv.circle(cx, cy, s, fill=f, outline=outline, width=w)
    cv.oval(cx + s * 0.42, cy - s * 0.35, s * 0.3, s * 0.26, fill=ink(lighter(fur, 0.25)))       # a lighter patch
    cv.oval(cx, cy + s * 0.42, s * 0.52, s * 0.4, fill=cream)
    eye = ink((52, 36, 30))
    for sx in (-1, 1):
        ex, ey = cx + sx * s * 0.38, cy - s * 0.12
        if wink and sx > 0:
            cv.arc((ex - s * 0.15, ey - s * 0.12, ex + s * 0.15, ey + s * 0.12), 200, 340, eye, max(1, s / 9))
        else:
            cv.oval(ex, ey, s * 0.13, s * 0.16, fill=eye)
            cv.circle(ex + s * 0.04, ey - s * 0.06, s * 0.05, fill=ink(WHITE))
    cv.oval(cx - s * 0.62, cy + s * 0.35, s * 0.15, s * 0.09, fill=ink((240, 150, 140)))
    cv.oval(cx + s * 0.62, cy + s * 0.35, s * 0.15, s * 0.09, fill=ink((240, 150, 140)))
    cv.oval(cx, cy + s * 0.22, s * 0.17, s * 0.12, fill=eye)
    cv.line([(cx, cy + s * 0.32), (cx, cy + s * 0.48)], eye, max(1, s / 14))
    cv.arc((cx - s * 0.24, cy + s * 0.3, cx, cy + s * 0.6), 20, 160, eye, max(1, s / 14))
    cv.arc((cx, cy + s * 0.3, cx + s * 0.24, cy + s * 0.6), 20, 160, eye, max(1, s / 14))
    cv.oval(cx + s * 0.05, cy + s * 0.66, s * 0.1, s * 0.1, fill=ink((236, 110, 120)))
    if hat:
        cv.poly([(cx - s * 0.45, cy - s * 0.78), (cx + s * 0.15, cy - s * 2.0), (cx + s * 0.6, cy - s * 0.62)], fill=ink(hat),
                outline=ink(darker(hat, 0.3)), width=w)
        cv.line([(cx - s * 0.2, cy - s * 1.28), (cx + s * 0.4, cy - s * 1.1)], ink(lighter(hat, 0.6)), s * 0.12)
        cv.circle(cx + s * 0.15, cy - s * 2.0, s * 0.16, fill=ink((250, 240, 120)))


# --- more things for the catalogue's pictures --------------------------------

def fish(cv, cx, cy, r, colour=(250, 150, 80), ink=same):
    c, dark = ink(colour), ink(darker(colour, 0.35))
    cv.poly([(cx + r * 0.45, cy), (cx + r, cy - r * 0.45), (cx + r, cy + r * 0.45)], fill=c, outline=dark, width=max(1, r / 12))
    cv.oval(cx - r * 0.15, cy, r * 0.75, r * 0.45, fill=c, outline=dark, width=max(1, r / 12))
    cv.arc((cx - r * 0.35, cy - r * 0.4, cx + r * 0.05, cy + r * 0.4), 300, 60, dark, max(1, r / 12))
    cv.circle(cx - r * 0.55, cy - r * 0.08, r * 0.08, fill=ink((40, 30, 30)))


def cake(cv, cx, cy, r, colour=(240, 130, 160), ink=same):
    cream, dark = ink((252, 240, 228)), ink(darker(colour, 0.35))
    cv.rect((cx - r * 0.85, cy - r * 0.1, cx + r * 0.85, cy + r * 0.8), fill=cream, outline=dark, width=max(1, r / 12), radius=r * 0.1)
    cv.rect((cx - r * 0.85, cy - r * 0.1, cx + r * 0.85, cy + r * 0.15), fill=ink(colour), radius=r * 0.1)
    for k in range(5):
        x = cx - r * 0.68 + k * r * 0.34
        cv.chord((x - r * 0.17, cy + r * 0.02, x + r * 0.17, cy + r * 0.3), 0, 180, fill=ink(colour))
    cv.rect((cx - r * 0.85, cy + r * 0.45, cx + r * 0.85, cy + r * 0.55), fill=ink(colour))
    cv.rect((cx - r * 0.07, cy - r * 0.6, cx + r * 0.07, cy - r * 0.1), fill=ink((120, 170, 230)))
    cv.oval(cx, cy - r * 0.75, r * 0.09, r * 0.15, fill=ink((250, 180, 50)))


def carrot(cv, cx, cy, r, colour=(244, 134, 40), ink=same):
    leaf = ink((90, 170, 70))
    for dx in (-0.2, 0, 0.2):
        cv.oval(cx + r * (0.45 + dx), cy - r * (0.55 + abs(dx)), r * 0.12, r * 0.3, fill=leaf)
    cv.poly([(cx + r * 0.15, cy - r * 0.55), (cx + r * 0.75, cy - r * 0.05), (cx - r * 0.7, cy + r * 0.85)],
            fill=ink(colour), outline=ink(darker(colour, 0.3)), width=max(1, r / 12))
    for k in range(3):
        t = 0.3 + k * 0.18
        cv.line([(cx + r * (0.4 - t), cy - r * (0.3 - t)), (cx + r * (0.55 - t), cy - r * (0.15 - t))], ink(darker(colour, 0.25)), max(1, r / 14))


def cheese(cv, cx, cy, r, colour=(250, 206, 70), ink=same):
    c, dark = ink(colour), ink(darker(colour, 0.3))
    cv.poly([(cx - r * 0.9, cy + r * 0.6), (cx + r * 0.9, cy + r * 0.6), (cx + r * 0.9, cy - r * 0.1), (cx - r * 0.9, cy + r * 0.05)], fill=c, outline=dark, width=max(1, r / 12))
    cv.poly([(cx - r * 0.9, cy + r * 0.05), (cx + r * 0.9, cy - r * 0.1), (cx + r * 0.5, cy - r * 0.6)], fill=ink(lighter(colour, 0.3)), outline=dark, width=max(1, r / 12))
    for dx, dy, rr in ((-0.4, 0.3, 0.12), (0.25, 0.25, 0.15), (0.65, 0.2, 0.08)):
        cv.circle(cx + dx * r, cy + dy * r, rr * r, fill=ink(darker(colour, 0.15)))


def cookie(cv, cx, cy, r, colour=(214, 160, 96), ink=same):
    cv.circle(cx, cy, r * 0.85, fill=ink(colour), outline=ink(darker(colour, 0.3)), width=max(1, r / 12))
    for dx, dy in ((-0.35, -0.3), (0.3, -0.4), (0.1, 0.1), (-0.4, 0.35), (0.45, 0.3), (-0.05, -0.05)):
        cv.circle(cx + dx * r, cy + dy * r, r * 0.1, fill=ink((100, 62, 40)))


def ice_cream(cv, cx, cy, r, colour=(246, 170, 200), ink=same):
    cone = ink((224, 170, 100))
    cv.poly([(cx - r * 0.5, cy - r * 0.05), (cx + r * 0.5, cy - r * 0.05), (cx, cy + r)], fill=cone, outline=ink((170, 120, 70)), width=max(1, r / 12))
    cv.circle(cx - r * 0.22, cy - r * 0.2, r * 0.36, fill=ink(colour))
    cv.circle(cx + r * 0.22, cy - r * 0.2, r * 0.36, fill=ink(colour))
    cv.circle(cx, cy - r * 0.55, r * 0.38, fill=ink(lighter(colour, 0.15)))
    cv.circle(cx + r * 0.05, cy - r * 0.95, r * 0.1, fill=ink((220, 40, 60)))


def pizza(cv, cx, cy, r, colour=(250, 200, 80), ink=same):
    crust = ink((214, 150, 80))
    cv.poly([(cx - r * 0.8, cy - r * 0.6), (cx + r * 0.8, cy - r * 0.6), (cx, cy + r * 0.9)], fill=ink(colour), outline=crust, width=max(1, r / 12))
    cv.rect((cx - r * 0.88, cy - r * 0.78, cx + r * 0.88, cy - r * 0.5), fill=crust, radius=r * 0.12)
    for dx, dy in ((-0.3, -0.25), (0.3, -0.2), (0.02, 0.2)):
        cv.circle(cx + dx * r, cy + dy * r, r * 0.14, fill=ink((210, 60, 50)))


def banana(cv, cx, cy, r, colour=(250, 214, 70), ink=same):
    cv.arc((cx - r * 0.95, cy - r * 1.2, cx + r * 0.95, cy + r * 0.7), 20, 160, ink(colour), r * 0.45)
    cv.arc((cx - r * 0.95, cy - r * 1.2, cx + r * 0.95, cy + r * 0.7), 20, 160, ink(darker(colour, 0.25)), max(1, r / 12))
    cv.circle(cx + r * 0.85, cy - r * 0.05, r * 0.1, fill=ink((110, 80, 40)))


def strawberry(cv, cx, cy, r, colour=(224, 50, 60), ink=same):
    c = ink(colour)
    cv.circle(cx - r * 0.32, cy - r * 0.2, r * 0.48, fill=c)
    cv.circle(cx + r * 0.32, cy - r * 0.2, r * 0.48, fill=c)
    cv.poly([(cx - r * 0.78, cy - r * 0.1), (cx + r * 0.78, cy - r * 0.1), (cx, cy + r * 0.85)], fill=c)
    for dx, dy in ((-0.4, -0.15), (0, -0.3), (0.4, -0.15), (-0.2, 0.2), (0.2, 0.2), (0, 0.5)):
        cv.oval(cx + dx * r, cy + dy * r, r * 0.05, r * 0.08, fill=ink((252, 230, 120)))
    cv.poly(star_points(cx, cy - r * 0.62, r * 0.35, 0.4, 5), fill=ink((80, 160, 70)))


def kite(cv, cx, cy, r, colour=(236, 96, 120), ink=same):
    cv.line([(cx, cy + r * 0.55), (cx - r * 0.2, cy + r * 0.75), (cx + r * 0.1, cy + r * 0.9), (cx - r * 0.1, cy + r)], ink((120, 110, 110)), max(1, r / 14))
    pts = [(cx, cy - r), (cx + r * 0.6, cy - r * 0.15), (cx, cy + r * 0.55), (cx - r * 0.6, cy - r * 0.15)]
    cv.poly(pts, fill=ink(colour), outline=ink(darker(colour, 0.35)), width=max(1, r / 12))
    cv.poly([pts[0], pts[1], (cx, cy - r * 0.15)], fill=ink(lighter(colour, 0.35)))
    cv.poly([pts[2], pts[3], (cx, cy - r * 0.15)], fill=ink(lighter(colour, 0.35)))


def car(cv, cx, cy, r, colour=(220, 70, 70), ink=same):
    c, dark = ink(colour), ink(darker(colour, 0.35))
    cv.rect((cx - r * 0.5, cy - r * 0.55, cx + r * 0.4, cy), fill=c, outline=dark, width=max(1, r / 12), radius=r * 0.15)
    cv.rect((cx - r * 0.35, cy - r * 0.42, cx + r * 0.25, cy - r * 0.08), fill=ink((190, 224, 250)), radius=r * 0.06)
    cv.rect((cx - r * 0.95, cy - r * 0.1, cx + r * 0.95, cy + r * 0.4), fill=c, outline=dark, width=max(1, r / 12), radius=r * 0.15)
    for dx in (-0.55, 0.55):
        cv.circle(cx + dx * r, cy + r * 0.42, r * 0.22, fill=ink((50, 50, 60)))
        cv.circle(cx + dx * r, cy + r * 0.42, r * 0.09, fill=ink((200, 200, 210)))


def block(cv, cx, cy, r, colour=(90, 140, 220), ink=same, letter="A"):
    c = ink(colour)
    cv.poly([(cx - r * 0.75, cy - r * 0.45), (cx - r * 0.35, cy - r * 0.85), (cx + r * 0.85, cy - r * 0.85), (cx + r * 0.45, cy - r * 0.45)], fill=ink(lighter(colour, 0.3)))
    cv.poly([(cx + r * 0.45, cy - r * 0.45), (cx + r * 0.85, cy - r * 0.85), (cx + r * 0.85, cy + r * 0.45), (cx + r * 0.45, cy + r * 0.85)], fill=ink(darker(colour, 0.2)))
    cv.rect((cx - r * 0.75, cy - r * 0.45, cx + r * 0.45, cy + r * 0.85), fill=c, outline=ink(darker(colour, 0.35)), width=max(1, r / 14))
    cv.text((round(cx - r * 0.15), round(cy + r * 0.2)), letter, max(7, round(r * 0.95)), ink(WHITE), bold=True)


def crown(cv, cx, cy, r, colour=(246, 196, 60), ink=same):
    pts = [(-0.85, 0.5), (-0.85, -0.45), (-0.42, 0.0), (0, -0.7), (0.42, 0.0), (0.85, -0.45), (0.85, 0.5)]
    cv.poly([(cx + x * r, cy + y * r) for x, y in pts], fill=ink(colour), outline=ink(darker(colour, 0.35)), width=max(1, r / 12))
    for x, y in ((-0.85, -0.5), (0, -0.75), (0.85, -0.5)):
        cv.circle(cx + x * r, cy + y * r, r * 0.12, fill=ink((236, 96, 170)))
    cv.circle(cx, cy + r * 0.22, r * 0.14, fill=ink((90, 170, 230)))


def glasses(cv, cx, cy, r, colour=(60, 60, 80), ink=same):
    c = ink(colour)
    for sx in (-1, 1):
        cv.rect((cx + sx * r * 0.5 - r * 0.4, cy - r * 0.3, cx + sx * r * 0.5 + r * 0.4, cy + r * 0.32), fill=c, radius=r * 0.18)
        cv.oval(cx + sx * r * 0.5 - r * 0.15, cy - r * 0.1, r * 0.1, r * 0.06, fill=ink((200, 200, 230)))
    cv.arc((cx - r * 0.18, cy - r * 0.3, cx + r * 0.18, cy), 200, 340, c, max(1, r / 9))
    cv.line([(cx - r * 0.9, cy - r * 0.2), (cx - r, cy - r * 0.35)], c, max(1, r / 9))
    cv.line([(cx + r * 0.9, cy - r * 0.2), (cx + r, cy - r * 0.35)], c, max(1, r / 9))


def party_hat(cv, cx, cy, r, colour=(90, 150, 230), ink=same):
    cv.poly([(cx - r * 0.7, cy + r * 0.75), (cx, cy - r * 0.8), (cx + r * 0.7, cy + r * 0.75)], fill=ink(colour),
            outline=ink(darker(colour, 0.35)), width=max(1, r / 12))
    cv.line([(cx - r * 0.35, cy), (cx + r * 0.35, cy + r * 0.1)], ink((250, 220, 90)), r * 0.12)
    cv.line([(cx - r * 0.55, cy + r * 0.45), (cx + r * 0.55, cy + r * 0.55)], ink((250, 220, 90)), r * 0.12)
    cv.circle(cx, cy - r * 0.82, r * 0.16, fill=ink((236, 96, 120)))


def bow_tie(cv, cx, cy, r, colour=(220, 60, 90), ink=same):
    c, dark = ink(colour), ink(darker(colour, 0.35))
    cv.poly([(cx, cy), (cx - r * 0.9, cy - r * 0.5), (cx - r * 0.9, cy + r * 0.5)], fill=c, outline=dark, width=max(1, r / 12))
    cv.poly([(cx, cy), (cx + r * 0.9, cy - r * 0.5), (cx + r * 0.9, cy + r * 0.5)], fill=c, outline=dark, width=max(1, r / 12))
    cv.rect((cx - r * 0.18, cy - r * 0.22, cx + r * 0.18, cy + r * 0.22), fill=ink(darker(colour, 0.15)), radius=r * 0.06)


def candle(cv, cx, cy, r, colour=(236, 150, 190), ink=same):
    cv.oval(cx, cy - r * 0.7, r * 0.14, r * 0.25, fill=ink((250, 190, 50)))
    cv.oval(cx, cy - r * 0.66, r * 0.06, r * 0.12, fill=ink((255, 240, 170)))
    cv.rect((cx - r * 0.3, cy - r * 0.4, cx + r * 0.3, cy + r * 0.75), fill=ink(colour), outline=ink(darker(colour, 0.3)), width=max(1, r / 14))
    cv.oval(cx, cy + r * 0.78, r * 0.6, r * 0.14, fill=ink((200, 200, 210)))


def clock(cv, cx, cy, r, colour=(150, 100, 70), ink=same):
    cv.poly([(cx - r * 0.8, cy - r * 0.3), (cx, cy - r), (cx + r * 0.8, cy - r * 0.3)], fill=ink(darker(colour, 0.15)))
    cv.rect((cx - r * 0.65, cy - r * 0.35, cx + r * 0.65, cy + r * 0.9), fill=ink(colour), radius=r * 0.1)
    cv.circle(cx, cy + r * 0.15, r * 0.45, fill=ink(WHITE), outline=ink(darker(colour, 0.3)), width=max(1, r / 14))
    cv.line([(cx, cy + r * 0.15), (cx, cy - r * 0.15)], ink((40, 40, 40)), max(1, r / 12))
    cv.line([(cx, cy + r * 0.15), (cx + r * 0.2, cy + r * 0.22)], ink((40, 40, 40)), max(1, r / 12))


def teddy(cv, cx, cy, r, colour=(190, 130, 80), ink=same):
    c, light = ink(colour), ink(lighter(colour, 0.4))
    for sx in (-1, 1):
        cv.circle(cx + sx * r * 0.55, cy - r * 0.55, r * 0.27, fill=c)
        cv.circle(cx + sx * r * 0.55, cy - r * 0.55, r * 0.13, fill=light)
    cv.circle(cx, cy - r * 0.1, r * 0.62, fill=c)
    cv.oval(cx, cy + r * 0.12, r * 0.3, r * 0.22, fill=light)
    cv.oval(cx, cy + r * 0.04, r * 0.1, r * 0.07, fill=ink((50, 36, 30)))
    for sx in (-1, 1):
        cv.circle(cx + sx * r * 0.24, cy - r * 0.22, r * 0.07, fill=ink((50, 36, 30)))
    cv.oval(cx, cy + r * 0.8, r * 0.55, r * 0.3, fill=c)


def towel(cv, cx, cy, r, colour=(120, 190, 220), ink=same):
    c = ink(colour)
    cv.rect((cx - r * 0.8, cy - r * 0.7, cx + r * 0.8, cy + r * 0.75), fill=c, outline=ink(darker(colour, 0.3)), width=max(1, r / 12), radius=r * 0.12)
    cv.rect((cx - r * 0.8, cy + r * 0.3, cx + r * 0.8, cy + r * 0.45), fill=ink(WHITE))
    cv.rect((cx - r * 0.8, cy - r * 0.7, cx + r * 0.8, cy - r * 0.45), fill=ink(darker(colour, 0.15)), radius=r * 0.12)


def scarf(cv, cx, cy, r, colour=(220, 80, 80), ink=same):
    c, stripe = ink(colour), ink(WHITE)
    cv.rect((cx - r * 0.9, cy - r * 0.6, cx + r * 0.9, cy - r * 0.15), fill=c, radius=r * 0.2)
    cv.rect((cx + r * 0.1, cy - r * 0.3, cx + r * 0.55, cy + r * 0.85), fill=c, radius=r * 0.1)
    for k in range(3):
        y = cy + r * (0.05 + k * 0.25)
        cv.line([(cx + r * 0.12, y), (cx + r * 0.53, y)], stripe, max(1, r / 10))
    for k in range(4):
        x = cx + r * (0.15 + k * 0.12)
        cv.line([(x, cy + r * 0.85), (x, cy + r)], c, max(1, r / 14))
