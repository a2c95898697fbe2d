"""The sample pet: a round moss sprite with two leaf ears, in five moods.

Expression 0 is the most upset, 4 the happiest; the sample pet shows the one
for the lowest of the five shown statistics, as the Statistics panel's face does.
"""

from colours import darker, lighter, mix, ramp
from paint import Canvas

SIZE = 112
BACKDROP = (236, 242, 226)          # the window's own ground around the sprite
EDGE = (92, 120, 78)
INK = (46, 40, 36)
EXPRESSIONS = 5


def pet_expression(index, ctx):
    m = index / (EXPRESSIONS - 1)
    v = 2 * m - 1
    cv = Canvas((SIZE, SIZE), fill=BACKDROP)
    cv.rect((1, 1, SIZE - 1, SIZE - 1), outline=EDGE, width=2, radius=14)
    body = ramp([(0, (128, 156, 150)), (0.5, (136, 190, 110)), (1, (122, 206, 84))], m)
    edge = darker(body, 0.4)
    cx, cy = 56, 62
    cv.oval(cx, 101, 30, 4, fill=darker(BACKDROP, 0.12))                 # shadow
    # Leaf ears droop when it is low and stand up when it is glad.
    for s in (-1, 1):
        tip = (cx + s * (30 + 8 * (1 - m)), 16 + 22 * (1 - m))
        base_a, base_b = (cx + s * 10, 34), (cx + s * 26, 42)
        mid = ((base_a[0] + tip[0]) / 2 + s * 6, (base_a[1] + tip[1]) / 2 - 4)
        cv.poly([base_a, mid, tip, base_b], fill=mix(body, (96, 150, 60), 0.5), outline=edge, width=1.4)
        cv.line([((base_a[0] + base_b[0]) / 2, 38), tip], edge, 1)
    cv.oval(cx, cy, 34, 32, fill=body, outline=edge, width=1.8)
    cv.oval(cx - 12, cy - 18, 9, 5, fill=lighter(body, 0.45))            # shine
    for s in (-1, 1):                                                     # feet
        cv.oval(cx + s * 16, 93, 9, 5, fill=darker(body, 0.15), outline=edge, width=1.2)
    # Eyes: tearful half-moons when low, wide and bright when glad.
    for s in (-1, 1):
        ex, ey = cx + s * 12, cy - 4
        if index == EXPRESSIONS - 1:
            cv.arc((ex - 6, ey - 4, ex + 6, ey + 6), 200, 340, INK, 2.4)
        else:
            cv.oval(ex, ey, 4.4, 6 - 1.6 * (1 - m), fill=INK)
            cv.circle(ex + 1.5, ey - 2, 1.5, fill=(255, 255, 255))
        worry = 2.5 * min(v, 0)                                      # relaxed once content
        inner, outer = (cx + s * 6, ey - 12 + worry), (cx + s * 18, ey - 12 - worry)
        cv.line([outer, inner], INK, 1.8)
    if index >= 3:
        for s in (-1, 1):
            cv.oval(cx + s * 22, cy + 8, 5, 3, fill=mix(body, (240, 120, 110), 0.45))
    # Mouth: a frown through a flat line to an open smile.
    my, half, bend = cy + 14, 7 + 3 * m, 8 * v
    if index >= 3:
        cv.chord((cx - half, my - 5, cx + half, my + bend), 0, 180, fill=(140, 44, 52), outline=INK, width=1.4)
    else:
        points = [(cx + u * half, my + bend * (1 - u * u) * 0.6) for u in [i / 8 - 1 for i in range(17)]]
        cv.line(points, INK, 2)
    if index == 0:
        cv.oval(cx - 16, cy + 6, 2.5, 4, fill=(92, 160, 236))                 # a tear
    return cv.finish()
