"""The panels' pictures, each painted in RGB; make_artwork.py reduces
every panel's pictures to that panel's one colour table.

Pictures that sit on top of a background (mood faces, buttons, bars) are
painted over a copy of the background pixels they cover, so once drawn by the
program they merge into it without a seam.
"""

import random

import icons
from colours import WHITE, darker, lighter, mix, ramp
from paint import ButtonLook, Canvas, button_face

# Places the program draws into; fields must stay pure white, and these are
# the rectangles the checks look at.
STATS_MONEY = (67, 24, 65, 17)
STATS_DAYS = (266, 216, 30, 14)
STATS_FACE = (239, 7, 75, 75)
STATS_SCORES = (241, 86, 79, 67)
STATS_BAR_LEFT = (50, 84, 118, 152, 186)
STATS_BAR_BOTTOM = 184
STATS_BAR_ROWS = 106

SHOP_LIST = (35, 33, 88, 146)
SHOP_PICTURE = (196, 36, 60, 60)
SHOP_DESCRIPTION = (183, 153, 88, 60)
SHOP_PRICE = (197, 214, 60, 14)
SHOP_MONEY = (42, 228, 38, 14)
SHOP_BUY = (93, 205, 63, 53)

OWNED_LIST = (34, 30, 93, 190)
OWNED_PICTURE = (196, 36, 60, 60)
OWNED_DESCRIPTION = (190, 158, 83, 69)

BOOK_NEXT = (458, 103, 105, 105)
BOOK_PREV = (6, 329, 99, 99)

PARTNER_OK = (47, 105, 26, 24)
PARTNER_CANCEL = (88, 105, 65, 24)

WHITE_FIELDS = {
    103: (STATS_MONEY, STATS_DAYS),
    119: (SHOP_LIST, SHOP_PICTURE, SHOP_DESCRIPTION, SHOP_PRICE, SHOP_MONEY),
    120: (OWNED_LIST, OWNED_PICTURE, OWNED_DESCRIPTION),
}


def crop(image, place):
    x, y, w, h = place
    return image.crop((x, y, x + w, y + h))


def white_field(cv, place, edge, shade=None):
    """A white field with a one-pixel edge just outside it (and an optional
    inner-shadow look made by a darker top/left edge), never inside it."""
    x, y, w, h = place
    cv.exact_rect(x - 1, y - 1, w + 2, h + 2, edge)
    if shade:
        cv.exact_rect(x - 1, y - 1, w + 1, 1, shade)
        cv.exact_rect(x - 1, y - 1, 1, h + 1, shade)
    cv.exact_rect(x, y, w, h, WHITE)


# ============================================================================
# Statistics
# ============================================================================

class A:
    top = (228, 238, 251)
    bottom = (204, 221, 244)
    border = (92, 120, 178)
    chart = (250, 251, 255)
    grid = (228, 235, 248)
    axis = (62, 82, 130)
    text = (50, 68, 118)
    frame_dark = (74, 104, 168)
    frame_light = (150, 182, 232)
    frame_inside = (240, 246, 255)
    field_edge = (120, 144, 192)
    field_shade = (96, 116, 160)
    ring = (244, 146, 40)
    stats = [(222, 58, 74), (246, 196, 40), (236, 96, 170), (80, 178, 96), (240, 132, 40)]
    keys = [top, bottom, border, chart, grid, axis, text, frame_dark, frame_light, frame_inside,
            field_edge, field_shade, ring] + stats


STAT_ICONS = (icons.heart, icons.face, icons.sparkle, icons.sun, icons.bowl)


def _panel_frame(cv, w, h, colour, radius=8):
    cv.rect((0.5, 0.5, w - 0.5, h - 0.5), outline=colour, width=1.6, radius=radius)


def stats_background(ctx):
    w, h = 320, 240
    cv = Canvas((w, h))
    cv.gradient((0, 0, w, h), [(0, A.top), (1, A.bottom)])
    _panel_frame(cv, w, h, A.border)

    icons.coin(cv, 56, 32.5, 8.5)
    cv.text((184, 32), "Statistics", 14, A.text, bold=True)

    # The mood face's frame: a ring a little wider than the 75 x 75 face.
    fx, fy, fw, fh = STATS_FACE
    cx, cy = fx + fw / 2, fy + fh / 2
    cv.gradient((cx - 41, cy - 41, cx + 41, cy + 41), [(0, A.frame_light), (1, A.frame_dark)], shape="ellipse")
    cv.circle(cx, cy, 37.8, fill=A.frame_inside)
    cv.arc((cx - 39.6, cy - 39.6, cx + 39.6, cy + 39.6), 200, 300, lighter(A.frame_light, 0.5), 1.2)

    # Chart: plain light area behind the bars, faint grid, axes.
    left, right = 48, 220
    top = STATS_BAR_BOTTOM - STATS_BAR_ROWS - 7
    cv.exact_rect(left, top, right - left, STATS_BAR_BOTTOM + 1 - top, A.chart)
    for k in range(4):
        row = STATS_BAR_BOTTOM + 1 - STATS_BAR_ROWS + round(k * STATS_BAR_ROWS / 4)
        cv.exact_line([(left, row), (right - 1, row)], A.grid)
        cv.exact_line([(43, row), (45, row)], A.axis)
    cv.exact_rect(46, top - 2, 2, STATS_BAR_BOTTOM + 2 - (top - 2), A.axis)      # vertical axis, x 46..47
    cv.exact_rect(46, STATS_BAR_BOTTOM + 1, right + 2 - 46, 1, A.axis)          # baseline, row 185
    cv.exact_rect(47, STATS_BAR_BOTTOM + 2, right + 2 - 47, 1, mix(A.axis, A.bottom, 0.6))
    cv.poly([(47, top - 9), (43.5, top - 2), (50.5, top - 2)], fill=A.axis)

    # One icon under each bar, on a tile tinted like the bar.
    for left_col, colour, draw in zip(STATS_BAR_LEFT, A.stats, STAT_ICONS):
        x = left_col + 14
        cv.rect((x - 13, 190, x + 13, 213), fill=lighter(colour, 0.78), outline=lighter(colour, 0.35), width=1, radius=5)
        if draw is icons.face:
            draw(cv, x, 201.5, 8.5, colour)
        elif draw is icons.bowl:
            draw(cv, x, 203, 9.5, colour)
        elif draw is icons.sun:
            draw(cv, x, 201.5, 10)           # a sun stays sun-coloured on its green tile
        else:
            draw(cv, x, 201.5, 9.5, colour)

    # Day count with a calendar, money field beside the coin.
    icons.calendar(cv, 256, 223, 7)
    cv.text((281, 207), "Days", 10, A.text, bold=True)
    for paw_x, paw_y, r in ((18, 222, 7), (30, 204, 6), (17, 186, 5)):
        icons.paw(cv, paw_x, paw_y, r, mix(A.border, A.bottom, 0.45))
    white_field(cv, STATS_MONEY, A.field_edge, A.field_shade)
    white_field(cv, STATS_DAYS, A.field_edge, A.field_shade)
    return cv.finish()


def mood_face(index, ctx):
    """Face 0 is most upset, 8 the happiest."""
    base = crop(ctx.rgb(103), STATS_FACE)
    cv = Canvas(base.size, base=base)
    m = index / 8
    v = 2 * m - 1
    cx, cy, r = 37.5, 37.5, 33
    # Through a warm pale tone: a straight blend of blue-grey and yellow goes khaki.
    skin = ramp([(0, (148, 166, 206)), (0.45, (226, 214, 206)), (0.75, (252, 218, 120)), (1, (255, 204, 60))], m)
    edge = darker(skin, 0.38)
    # Flat tones rather than a gradient: nine faces share the panel's table
    # with the bars and icons, and a ramp per face would band.
    cv.circle(cx, cy, r, fill=skin, outline=edge, width=1.6)
    cv.chord((cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2), 20, 160, fill=darker(skin, 0.06))
    cv.oval(cx - 13, cy - 19, 7, 4.5, fill=lighter(skin, 0.5))          # shine

    dark = (58, 44, 40)
    # Brows: worried (inner ends up) when sad, relaxed arches when glad.
    for s in (-1, 1):
        inner = (cx + s * 5, 19.5 + 2.2 * v)
        outer = (cx + s * 17, 22 - 2.2 * v)
        mid = ((inner[0] + outer[0]) / 2, (inner[1] + outer[1]) / 2 - 1.2 * max(v, 0))
        cv.line([outer, mid, inner], dark, 2)
    # Eyes
    for s in (-1, 1):
        ex, ey = cx + s * 11, 31
        if index == 8:
            cv.arc((ex - 5, ey - 3, ex + 5, ey + 6), 200, 340, dark, 2.2)     # closed with joy
        else:
            cv.oval(ex, ey, 3.6, 4.8 - 0.6 * (1 - m), fill=dark)
            cv.circle(ex + 1.2, ey - 1.6, 1.2, fill=WHITE)
    # Cheeks once it is content
    if index >= 5:
        blush = mix(skin, (240, 120, 110), 0.2 + 0.1 * (index - 5))
        cv.oval(cx - 20, 44, 5, 3, fill=blush)
        cv.oval(cx + 20, 44, 5, 3, fill=blush)
    # Mouth: a frown opening into a wide open smile.
    my, half = 51.5, 9 + 4 * m
    bend = 9 * v
    if index >= 6:
        top = [(cx + u * half, my - 2 + 1.5 * (1 - u * u)) for u in [i / 10 - 1 for i in range(21)]]
        low = [(cx + u * half, my - 2 + bend * (1 - u * u) * 1.1) for u in [1 - i / 10 for i in range(21)]]
        cv.poly(top + low, fill=(140, 44, 52), outline=dark, width=1.6)
        if index >= 7:
            cv.chord((cx - 6, my + bend * 0.45, cx + 6, my + bend * 1.05 + 2), 180, 360, fill=(236, 110, 120))
    else:
        icons.mouth_curve(cv, cx, my, half, bend, dark, 2.2)
    # Tears
    if index <= 1:
        for s in ((-1, 1) if index == 0 else (1,)):
            icons.drop(cv, cx + s * 16, 43, 4.2, (92, 160, 236))
            if index == 0:
                icons.drop(cv, cx + s * 18, 54, 3, (120, 180, 240))
    return cv.finish()


def stat_bar(index, height, ctx):
    """A bar of statistic index. The program shows only its top rows, so the
    cap is at the top and the body is the same all the way down."""
    colour = A.stats[index]
    cv = Canvas((29, height), fill=A.chart)
    stops = [(0, darker(colour, 0.18)), (0.28, lighter(colour, 0.38)), (0.5, colour), (1, darker(colour, 0.3))]
    cv.gradient((0, 0, 28, height + 12), stops, radius=7, vertical=False)
    cv.rect((0, 0, 28, height + 12), outline=darker(colour, 0.4), width=1, radius=7)
    cv.line([(7, 6), (7, height + 5)], lighter(colour, 0.62), 2)
    cv.oval(10, 4.5, 5, 2, fill=lighter(colour, 0.7))
    return cv.finish()


A_BUTTON = ButtonLook(top=(255, 255, 255), bottom=(206, 222, 248), border=(86, 112, 172), ring=A.ring, radius=8)


def scores_button(state, ctx):
    base = crop(ctx.rgb(103), STATS_SCORES)

    def content(cv, dx, dy, ink):
        icons.trophy(cv, 39.5 + dx, 25 + dy, 15, ink=ink)
        cv.text((39.5 + dx, 52 + dy), "Scores", 12, ink(A.text), bold=True)
    return button_face(base, (4, 3, 75, 63), A_BUTTON, content, state)


# ============================================================================
# Shop
# ============================================================================

class B:
    top = (252, 240, 218)
    bottom = (240, 218, 186)
    border = (150, 96, 60)
    red = (214, 72, 72)
    cream = (255, 246, 232)
    wood = (200, 146, 96)
    wood_dark = (138, 90, 56)
    field_edge = (170, 118, 78)
    field_shade = (130, 84, 52)
    text = (112, 58, 38)
    ring = (64, 128, 214)
    keys = [top, bottom, border, red, cream, wood, wood_dark, field_edge, field_shade, text, ring]


def awning(cv, width, stripe, red, cream, y0=0, y1=20, drop=8):
    cv.rect((0, y0, width, y0 + 4), fill=darker(red, 0.35))
    n = (width + stripe - 1) // stripe
    for i in range(n):
        x = i * stripe
        colour = red if i % 2 == 0 else cream
        cv.rect((x, y0 + 4, x + stripe, y1), fill=colour)
        cv.chord((x, y1 - drop, x + stripe, y1 + drop), 0, 180, fill=colour, outline=darker(red, 0.2), width=0.8)
        cv.line([(x + 3, y0 + 6), (x + 3, y1 - 2)], lighter(colour, 0.25), 1)
    cv.line([(0, y0 + 4.5), (width, y0 + 4.5)], darker(red, 0.2), 1)


def shelf(cv, x0, x1, y, colour):
    cv.rect((x0, y, x1, y + 4), fill=colour, outline=darker(colour, 0.3), width=0.8, radius=1)
    for x in (x0 + 6, x1 - 6):
        cv.poly([(x - 2, y + 4), (x + 2, y + 4), (x + 2, y + 10)], fill=darker(colour, 0.25))


def picture_frame(cv, place, colour, thickness=4):
    x, y, w, h = place
    t = thickness
    cv.gradient((x - t, y - t, x + w + t, y + h + t), [(0, lighter(colour, 0.2)), (1, darker(colour, 0.15))], radius=2)
    cv.rect((x - t, y - t, x + w + t, y + h + t), outline=darker(colour, 0.35), width=1, radius=2)


def shop_background(ctx):
    w, h = 306, 261
    cv = Canvas((w, h))
    cv.gradient((0, 0, w, h), [(0, B.top), (1, B.bottom)])
    _panel_frame(cv, w, h, B.border)
    awning(cv, w, 18, B.red, B.cream)

    # Shelves between the list and the picture, with a few wares.
    shelf(cv, 128, 188, 82, B.wood)
    icons.apple(cv, 139, 71, 8)
    icons.ball(cv, 158, 73, 8)
    icons.bottle(cv, 177, 71, 9)
    shelf(cv, 128, 178, 140, B.wood)
    icons.bone(cv, 140, 133, 9)
    icons.gift(cv, 163, 129, 10)

    picture_frame(cv, SHOP_PICTURE, B.wood)
    # A hanging sign under the picture.
    for x in (209, 243):
        cv.line([(x, 100), (x, 112)], B.wood_dark, 1.2)
    cv.gradient((198, 110, 254, 143), [(0, lighter(B.red, 0.12)), (1, darker(B.red, 0.12))], radius=5)
    cv.rect((198, 110, 254, 143), outline=darker(B.red, 0.4), width=1.2, radius=5)
    cv.rect((200.5, 112.5, 251.5, 140.5), outline=lighter(B.red, 0.45), width=0.8, radius=4)
    cv.text((226, 126), "Shop", 17, B.cream, bold=True, shadow=darker(B.red, 0.45))

    cv.text((193, 221), "Price", 10, B.text, bold=True, anchor="rm")
    cv.text((42, 218), "Money", 10, B.text, bold=True, anchor="lm")
    icons.coin(cv, 32.5, 235, 7.5)
    icons.gift(cv, 282, 238, 13, colour=(240, 200, 80), ribbon=B.red)

    for place in (SHOP_LIST, SHOP_DESCRIPTION, SHOP_PRICE, SHOP_MONEY):
        white_field(cv, place, B.field_edge, B.field_shade)
    cv.exact_rect(*SHOP_PICTURE, WHITE)
    return cv.finish()


B_BUTTON = ButtonLook(top=(255, 250, 240), bottom=(244, 206, 168), border=(150, 92, 56), ring=B.ring, radius=8)


def buy_button(state, ctx):
    base = crop(ctx.rgb(119), SHOP_BUY)

    def content(cv, dx, dy, ink):
        icons.basket(cv, 31.5 + dx, 21 + dy, 11, ink=ink)
        cv.text((31.5 + dx, 41 + dy), "Buy", 13, ink((186, 48, 48)), bold=True)
    return button_face(base, (4, 3, 59, 49), B_BUTTON, content, state)


# ============================================================================
# Owned Items
# ============================================================================

class C:
    top = (230, 244, 228)
    bottom = (204, 230, 208)
    border = (80, 138, 94)
    ribbon = (70, 150, 96)
    field_edge = (96, 150, 108)
    field_shade = (64, 110, 76)
    text = (44, 94, 58)
    box = (222, 126, 70)
    wood = (190, 140, 92)
    keys = [top, bottom, border, ribbon, field_edge, field_shade, text, box, wood]


def ribbon_banner(cv, x0, x1, y0, y1, colour):
    notch = (y1 - y0) / 2
    for sx, x in ((-1, x0), (1, x1)):
        tail = [(x - sx * 6, y0 + 4), (x + sx * 16, y0 + 4), (x + sx * 10, y0 + 4 + notch), (x + sx * 16, y1 + 4), (x - sx * 6, y1 + 4)]
        cv.poly(tail, fill=darker(colour, 0.2))
    cv.rect((x0, y0, x1, y1), fill=colour, radius=2)
    cv.line([(x0 + 3, y0 + 2.5), (x1 - 3, y0 + 2.5)], lighter(colour, 0.35), 1)


def letter_block(cv, x, y, size, colour, letter):
    cv.gradient((x, y, x + size, y + size), [(0, lighter(colour, 0.2)), (1, darker(colour, 0.1))], radius=2)
    cv.rect((x, y, x + size, y + size), outline=darker(colour, 0.4), width=1, radius=2)
    cv.text((round(x + size / 2), round(y + size / 2)), letter, round(size * 0.7), WHITE, bold=True,
            shadow=darker(colour, 0.4))


def toy_box(cv, x0, y0, x1, y1, colour):
    lid = darker(colour, 0.12)
    cv.poly([(x0 + 2, y0), (x1 - 2, y0), (x1 + 6, y0 - 14), (x0 + 10, y0 - 14)], fill=lid, outline=darker(colour, 0.4), width=1)
    icons.ball(cv, x0 + 14, y0 - 4, 9)
    icons.pet(cv, x0 + (x1 - x0) * 0.56, y0 - 6, 8, body=False)
    icons.duck(cv, x1 - 11, y0 - 4, 8)
    cv.gradient((x0, y0, x1, y1), [(0, lighter(colour, 0.1)), (1, darker(colour, 0.15))], radius=2)
    cv.rect((x0, y0, x1, y1), outline=darker(colour, 0.4), width=1.2, radius=2)
    cv.rect((x0, y0 + 3, x1, y0 + 7), fill=(250, 208, 90))
    cv.rect((x0, y1 - 8, x1, y1 - 4), fill=(250, 208, 90))
    for k in range(3):
        icons.star(cv, x0 + (x1 - x0) * (k + 1) / 4, (y0 + y1) / 2 + 0.5, 4.5, (255, 240, 170))


def owned_background(ctx):
    w, h = 306, 261
    cv = Canvas((w, h))
    cv.gradient((0, 0, w, h), [(0, C.top), (1, C.bottom)])
    _panel_frame(cv, w, h, C.border)
    # A sprinkle of faint stars; fixed seed keeps it the same every run.
    rng = random.Random(120)
    for _ in range(22):
        x, y = rng.uniform(8, w - 8), rng.uniform(8, h - 8)
        if any(px - 6 <= x <= px + pw + 6 and py - 6 <= y <= py + ph + 6
               for px, py, pw, ph in (OWNED_LIST, OWNED_PICTURE, OWNED_DESCRIPTION, (80, 0, 146, 30), (126, 90, 160, 70), (128, 180, 60, 50))):
            continue
        icons.star(cv, x, y, rng.uniform(2.5, 4), mix(C.top, C.border, 0.25))
    ribbon_banner(cv, 96, 210, 5, 25, C.ribbon)
    cv.text((153, 15), "Owned Items", 14, WHITE, bold=True, shadow=darker(C.ribbon, 0.45))

    picture_frame(cv, OWNED_PICTURE, C.wood)
    toy_box(cv, 196, 122, 256, 150, C.box)
    letter_block(cv, 136, 208, 17, (90, 140, 220), "A")
    letter_block(cv, 155, 208, 17, (236, 96, 110), "B")
    letter_block(cv, 145.5, 190, 17, (244, 176, 40), "C")
    icons.ball(cv, 160, 60, 10, colour=(236, 96, 110))
    cv.arc((134, 54, 150, 74), 120, 240, mix(C.border, C.top, 0.4), 1.2)
    cv.arc((138, 50, 154, 78), 130, 230, mix(C.border, C.top, 0.55), 1)

    for place in (OWNED_LIST, OWNED_DESCRIPTION):
        white_field(cv, place, C.field_edge, C.field_shade)
    cv.exact_rect(*OWNED_PICTURE, WHITE)
    return cv.finish()


# ============================================================================
# Info Book
# ============================================================================

class D:
    desk = (104, 70, 52)
    cover = (146, 64, 54)
    paper = (253, 248, 234)
    paper_edge = (244, 236, 214)
    spine = (222, 208, 180)
    ink = (74, 52, 44)
    heading = (150, 64, 50)
    gold = (206, 160, 78)
    soft = (168, 140, 120)
    ring = (64, 128, 214)
    keys = [desk, cover, paper, paper_edge, spine, ink, heading, gold, soft, ring]


BOOK_W, BOOK_H = 576, 432
PAGE_TOP, PAGE_BOTTOM = 10, 420
SPINE = 288


def open_book():
    cv = Canvas((BOOK_W, BOOK_H), fill=D.desk)
    cv.rect((0, 0, BOOK_W, BOOK_H), fill=D.cover, outline=darker(D.cover, 0.35), width=1.5, radius=12)
    cv.rect((3, 3, BOOK_W - 3, BOOK_H - 3), outline=lighter(D.cover, 0.2), width=0.8, radius=10)
    # Stacked paper under the open pages.
    for k in (3, 2, 1):
        cv.rect((12 - k, PAGE_TOP + k, BOOK_W - 12 + k, PAGE_BOTTOM + 2 * k), fill=mix(D.paper_edge, D.soft, 0.12 * k),
                outline=mix(D.paper_edge, D.soft, 0.5), width=0.5, radius=4)
    cv.gradient((12, PAGE_TOP, SPINE, PAGE_BOTTOM), [(0, D.paper_edge), (0.05, D.paper), (0.86, D.paper), (1, D.spine)],
                vertical=False, radius=4)
    cv.gradient((SPINE, PAGE_TOP, BOOK_W - 12, PAGE_BOTTOM), [(0, D.spine), (0.14, D.paper), (0.95, D.paper), (1, D.paper_edge)],
                vertical=False, radius=4)
    cv.line([(SPINE, PAGE_TOP + 2), (SPINE, PAGE_BOTTOM - 2)], darker(D.spine, 0.15), 1)
    return cv


def heading(cv, x, y, s, size=22, anchor="mm"):
    cv.text((x, y), s, size, D.heading, bold=True, serif=True, anchor=anchor)


def flourish(cv, cx, y, half):
    cv.line([(cx - half, y), (cx - 8, y)], D.gold, 1.2)
    cv.line([(cx + 8, y), (cx + half, y)], D.gold, 1.2)
    icons.heart(cv, cx, y, 5, (214, 90, 90))


def page_numbers(cv, left, right):
    cv.text((150, 404), str(left), 12, D.soft, serif=True)
    cv.text((426, 404), str(right), 12, D.soft, serif=True)


def icon_line(cv, x, y, draw, s, colour=None, size=14):
    if colour:
        draw(cv, x + 9, y, 8.5, colour)
    else:
        draw(cv, x + 9, y, 8.5)
    cv.text((x + 26, y), s, size, D.ink, serif=True, anchor="lm")


def book_page_profile(ctx):
    cv = open_book()
    # Left page: the portrait.
    heading(cv, 150, 40, "My Pet")
    flourish(cv, 150, 62, 70)
    fx0, fy0, fx1, fy1 = 52, 80, 248, 290
    cv.rect((fx0 - 8, fy0 - 8, fx1 + 8, fy1 + 8), fill=D.gold, outline=darker(D.gold, 0.35), width=1.5, radius=3)
    cv.rect((fx0 - 4, fy0 - 4, fx1 + 4, fy1 + 4), outline=lighter(D.gold, 0.35), width=1.2, radius=2)
    cv.gradient((fx0, fy0, fx1, fy1), [(0, (150, 200, 244)), (0.7, (214, 236, 252)), (1, (230, 244, 252))])
    icons.sun(cv, fx1 - 30, fy0 + 28, 18)
    cv.oval(fx0 + 44, fy0 + 40, 22, 8, fill=WHITE)
    cv.oval(fx0 + 60, fy0 + 34, 14, 8, fill=WHITE)
    cv.rect((fx0, fy1 - 56, fx1, fy1), fill=(132, 196, 96))
    cv.oval((fx0 + fx1) / 2, fy1 - 56, (fx1 - fx0) / 2, 12, fill=(132, 196, 96))
    for k in range(9):
        icons.flower(cv, fx0 + 14 + k * 21.5, fy1 - 18 + (k % 2) * 6, 5, ((236, 96, 150), (250, 210, 70), WHITE)[k % 3])
    icons.pet(cv, 150, 160, 34)
    cv.text((150, 312), "Bramble", 18, D.ink, serif=True, italic=True)
    icons.paw(cv, 205, 360, 16, lighter(D.soft, 0.35))
    cv.text((205, 388), "best friend", 11, D.soft, serif=True, italic=True)

    # Right page: name, facts, favourite things.
    heading(cv, 426, 44, "Bramble", 28)
    flourish(cv, 426, 74, 90)
    facts = (("Age:", "2 years"), ("Born:", "14 May"), ("Kind:", "Puppy"), ("Coat:", "Honey gold"), ("Weight:", "6 kg"))
    for k, (label, value) in enumerate(facts):
        y = 112 + k * 22
        cv.text((314, y), label, 14, D.heading, bold=True, serif=True, anchor="lm")
        cv.text((386, y), value, 14, D.ink, serif=True, anchor="lm")
    heading(cv, 314, 240, "Favourite things", 17, anchor="lm")
    favourites = ((icons.apple, "Crunchy apples"), (icons.duck, "The squeaky duck"), (icons.sun, "Sunny windowsills"),
                  (icons.paw, "Long walks in the park"), (icons.heart, "Belly rubs"))
    for k, (draw, s) in enumerate(favourites):
        icon_line(cv, 312, 270 + k * 25, draw, s)
    page_numbers(cv, 1, 2)
    return cv.finish()


def book_page_likes(ctx):
    cv = open_book()
    heading(cv, 150, 44, "Likes")
    flourish(cv, 150, 68, 70)
    likes = ((icons.apple, "Crunchy apples"), (icons.ball, "Chasing bouncy balls"), (icons.sun, "Naps in the sun"),
             (icons.drop, "Splashing in puddles"), (icons.note, "Music box tunes"), (icons.bone, "A good chew bone"),
             (icons.heart, "Belly rubs"))
    for k, (draw, s) in enumerate(likes):
        icon_line(cv, 44, 98 + k * 30, draw, s)
    icons.pet(cv, 196, 300, 15)
    icons.ball(cv, 240, 336, 9)

    heading(cv, 426, 44, "Dislikes")
    flourish(cv, 426, 68, 70)
    dislikes = ((icons.cloud, "Thunder"), (icons.drop, "Cold rain"), (icons.bottle, "Bitter pills"),
                (icons.lightning, "Loud bangs"), (icons.empty_bowl, "An empty bowl"), (icons.brush, "Tangles in my fur"),
                (icons.cross, "Being left alone"))
    for k, (draw, s) in enumerate(dislikes):
        icon_line(cv, 314, 110 + k * 30, draw, s)
    page_numbers(cv, 3, 4)
    return cv.finish()


D_BUTTON = ButtonLook(top=(255, 240, 210), bottom=(226, 186, 130), border=(150, 96, 60), ring=D.ring, shape="round")


def next_button(state, ctx):
    # Only disabled on the last page, where it must look like the page itself.
    if state == "disabled":
        return crop(ctx.rgb(193), BOOK_NEXT)
    base = crop(ctx.rgb(192), BOOK_NEXT)

    def content(cv, dx, dy, ink):
        icons.arrow(cv, 52.5 + dx, 46 + dy, 27, D.heading, ink)
        cv.text((52.5 + dx, 77 + dy), "Next", 12, ink(D.ink), bold=True, serif=True)
    return button_face(base, (8, 8, 97, 97), D_BUTTON, content, state, shift=2)


def prev_button(state, ctx):
    # Only disabled on the first page, where it must look like the page itself.
    if state == "disabled":
        return crop(ctx.rgb(192), BOOK_PREV)
    base = crop(ctx.rgb(193), BOOK_PREV)

    def content(cv, dx, dy, ink):
        icons.arrow(cv, 49.5 + dx, 43 + dy, 25, D.heading, ink, left=True)
        cv.text((49.5 + dx, 72 + dy), "Back", 12, ink(D.ink), bold=True, serif=True)
    return button_face(base, (8, 8, 91, 91), D_BUTTON, content, state, shift=2)


# ============================================================================
# Credits
# ============================================================================

class E:
    top = (30, 40, 86)
    bottom = (70, 44, 104)
    gold = (250, 212, 110)
    name = (236, 236, 250)
    dim = (150, 156, 210)
    keys = [top, bottom, gold, name, dim]


# The project's roles and who really fills them: no invented names.
CREDITS = (
    ("Programming", ("the Care Depot", "contributors")),
    ("Pictures and sound", ("generated by the", "project's own tools")),
    ("Testing", ("the Care Depot", "contributors")),
    ("Thanks", ("to everyone who", "looks after a pet", "and you!")),
)


def credits_picture(ctx):
    w, h = 154, 460
    cv = Canvas((w, h))
    cv.gradient((0, 0, w, h), [(0, E.top), (1, E.bottom)])
    # Lay the lines out first, so the starry sky can keep clear of them.
    lines = [(76, "Care Depot", 19, E.gold, dict(bold=True, shadow=darker(E.top, 0.4))),
             (96, "Credits", 12, E.dim, dict(serif=True, italic=True))]
    rules = []
    y = 126
    for role, names in CREDITS:
        rules.append(y - 12)
        lines.append((y, role, 13, E.gold, dict(bold=True)))
        y += 19
        for name in names:
            lines.append((y, name, 12, E.name, {}))
            y += 17
        y += 20
    lines.append((446, "Made with love", 11, E.dim, dict(serif=True, italic=True)))

    rng = random.Random(207)
    for _ in range(70):
        x, y = rng.uniform(3, w - 3), rng.uniform(3, h - 3)
        if any(abs(y - row) < 10 for row, *_ in lines) or (50 <= x <= 104 and y < 62) or (60 < x < 94 and 414 < y < 438):
            continue
        cv.circle(x, y, rng.choice((0.5, 0.6, 0.8, 1.0)), fill=mix(E.dim, WHITE, rng.random() * 0.7))
    for x, y, r in ((22, 26, 4), (132, 52, 3.5), (14, 290, 3), (142, 236, 3)):
        icons.star(cv, x, y, r, E.gold, inner=0.4)
    cv.circle(77, 34, 24, fill=mix(E.top, E.dim, 0.35))
    icons.pet(cv, 77, 36, 16, body=False)
    for row in rules:
        cv.line([(40, row), (114, row)], mix(E.dim, E.top, 0.5), 0.8)
    icons.heart(cv, 77, 426, 9, (236, 96, 120))
    for row, s, size, colour, style in lines:
        cv.text((77, row), s, size, colour, **style)
    return cv.finish()


# ============================================================================
# Partner
# ============================================================================

class F:
    top = (232, 247, 248)
    bottom = (196, 228, 234)
    border = (58, 128, 146)
    text = (28, 84, 104)
    glow = (252, 206, 80)
    keys = [top, bottom, border, text, glow]


def partner_background(ctx):
    w, h = 180, 135
    cv = Canvas((w, h))
    cv.gradient((0, 0, w, h), [(0, F.top), (1, F.bottom)])
    _panel_frame(cv, w, h, F.border, radius=6)
    # The partner's mark: a little lamp of light.
    cv.circle(30, 32, 18, fill=lighter(F.glow, 0.6))
    icons.sun(cv, 30, 32, 16, F.glow)
    icons.star(cv, 30, 32, 6, WHITE, inner=0.45)
    cv.text((110, 27), "Luminary", 20, F.text, bold=True)
    cv.text((110, 46), "friends online", 10, F.border, serif=True, italic=True)
    cv.line([(14, 62), (166, 62)], mix(F.border, F.top, 0.5), 0.8)
    cv.text((90, 84), "Connect to the Internet?", 11, F.text, bold=True)
    return cv.finish()


F_BUTTON = ButtonLook(top=(255, 255, 255), bottom=(198, 226, 232), border=(58, 118, 136), ring=F.border, radius=4)


def partner_button(place, label, state, ctx):
    base = crop(ctx.rgb(210), place)
    w, h = base.size

    def content(cv, dx, dy, ink):
        cv.text((w / 2 + dx, h / 2 - 1 + dy), label, 11, ink(F.text), bold=True)
    return button_face(base, (1, 1, w - 2.5, h - 2.5), F_BUTTON, content, state)
