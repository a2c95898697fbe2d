"""The demo installation's content: a picture per catalogue object, the album's
photos and the shop's refusal sound."""

import colorsys
import math
import struct
import wave
import zlib

import icons
from colours import WHITE, darker, lighter, mix
from paint import Canvas

# --- object pictures -------------------------------------------------------

# Per type: tile hue, and the pictogram used when the name suggests nothing better.
TYPES = {
    "Food": (0.08, icons.bowl),
    "Drink": (0.55, icons.glass),
    "Toy": (0.62, icons.ball),
    "Medicine": (0.0, icons.bottle),
    "Care": (0.45, icons.brush),
    "Clothing": (0.78, icons.shirt),
    "Gift": (0.92, icons.gift),
    "Home": (0.12, icons.house),
    "Service": (0.33, icons.bell),
}

# Words in an object's name that have a fitting pictogram. "natural" ones keep
# their own colours (a red apple); the others take the object's colour.
WORDS = (
    ("Smoothie", icons.glass, False), ("Apple", icons.apple, True), ("Carrot", icons.carrot, True), ("Banana", icons.banana, True),
    ("Strawberr", icons.strawberry, True), ("Cheese", icons.cheese, True), ("Fish Fillet", icons.fish, True),
    ("Cake", icons.cake, False), ("Cookie", icons.cookie, True), ("Chocolate Bar", icons.cookie, True),
    ("Pizza", icons.pizza, True), ("Ice Cream", icons.ice_cream, False), ("Bone", icons.bone, True),
    ("Honey", icons.cup, False), ("Popcorn", icons.cup, False),
    ("Cocoa", icons.cup, False), ("Tea", icons.cup, False), ("Milk", icons.cup, False), ("Water", icons.drop, False),
    ("Duck", icons.duck, True), ("Ball", icons.ball, False), ("Bear", icons.teddy, True), ("Puppet", icons.teddy, False),
    ("Kite", icons.kite, False), ("Toy Car", icons.car, False), ("Blocks", icons.block, False), ("Jigsaw", icons.block, False),
    ("Board Game", icons.block, False), ("Drum", icons.note, False), ("Music", icons.note, False),
    ("Flower", icons.flower, False), ("Plant", icons.flower, False), ("Candle", icons.candle, False),
    ("Tiara", icons.crown, True), ("Glasses", icons.glasses, False), ("Party Hat", icons.party_hat, False),
    ("Bow Tie", icons.bow_tie, False), ("Scarf", icons.scarf, False), ("Jumper", icons.shirt, False),
    ("Towel", icons.towel, False), ("Blanket", icons.towel, False),
    ("Shampoo", icons.drop, False), ("Bath", icons.drop, False), ("Spray", icons.drop, False),
    ("Drops", icons.drop, False), ("Syrup", icons.bottle, False), ("Tonic", icons.lightning, True),
    ("Card", icons.heart, False), ("Locket", icons.heart, False), ("Massage", icons.heart, False),
    ("Chocolates", icons.gift, False), ("Goldfish", icons.fish, False), ("Aquarium", icons.fish, False),
    ("Clock", icons.clock, True), ("Chimes", icons.bell, False), ("Snow Globe", icons.star, False),
    ("Basket", icons.basket, True), ("Night Light", icons.star, False), ("Cushion", icons.towel, False),
    ("Park", icons.sun, True), ("Woods", icons.paw, False), ("Birthday Party", icons.party_hat, False),
    ("Vet", icons.bottle, False), ("Balm", icons.bottle, False), ("Powder", icons.bottle, False), ("Salon", icons.brush, False), ("Dental", icons.brush, False),
)


def _hsv(h, s, v):
    return tuple(round(255 * c) for c in colorsys.hsv_to_rgb(h % 1.0, s, v))


def object_picture(n, obj):
    name = obj.get("name", "?")
    tile_hue, glyph = TYPES.get(obj.get("type"), (0.5, icons.star))
    natural = False
    for word, draw, keeps_colour in WORDS:
        if word in name:
            glyph, natural = draw, keeps_colour
            break
    # Each object's own colour: a hue picked from its name, steady across runs.
    hue = (zlib.crc32(name.encode("utf-8")) % 360) / 360.0
    colour = _hsv(hue, 0.62, 0.9)
    tile_light, tile = _hsv(tile_hue, 0.08, 1.0), _hsv(tile_hue, 0.24, 0.97)
    deep = _hsv(tile_hue, 0.6, 0.62)

    cv = Canvas((60, 60), fill=WHITE)
    cv.gradient((2, 2, 58, 58), [(0, tile_light), (1, tile)], radius=11)
    cv.rect((2, 2, 58, 58), outline=lighter(deep, 0.35), width=1.2, radius=11)
    cv.oval(29, 45, 17, 4, fill=mix(tile, deep, 0.25))        # a soft floor shadow
    if natural:
        glyph(cv, 29, 28, 18)
    else:
        glyph(cv, 29, 28, 18, colour)
    initial = next((ch for ch in name if ch.isalnum()), "?").upper()
    cv.circle(47.5, 47.5, 8.5, fill=deep, outline=WHITE, width=1.3)
    cv.text((47.5, 47.5), initial, 11, WHITE, bold=True)
    return cv.finish()


# --- photos -----------------------------------------------------------------

SKY = [(0, (110, 180, 246)), (1, (214, 238, 252))]


def _cloud(cv, x, y, s):
    for dx, dy, r in ((-1, 0.2, 0.7), (0, -0.2, 1), (1, 0.2, 0.75)):
        cv.circle(x + dx * s, y + dy * s, r * s, fill=WHITE)


def _grass(cv, w, h, top, colour=(118, 190, 90)):
    cv.oval(w * 0.3, top + h * 0.02, w * 0.55, h * 0.08, fill=lighter(colour, 0.1))
    cv.rect((0, top + h * 0.04, w, h), fill=colour)
    cv.oval(w * 0.78, top + h * 0.03, w * 0.45, h * 0.06, fill=colour)


def park(cv, w, h):
    cv.gradient((0, 0, w, h), SKY)
    icons.sun(cv, w * 0.85, h * 0.17, h * 0.12)
    _cloud(cv, w * 0.25, h * 0.18, h * 0.06)
    cv.oval(w * 0.2, h * 0.68, w * 0.5, h * 0.2, fill=(150, 206, 120))
    cv.oval(w * 0.9, h * 0.7, w * 0.45, h * 0.18, fill=(138, 198, 110))
    _grass(cv, w, h, h * 0.62)
    tx, ty = w * 0.2, h * 0.5
    cv.rect((tx - w * 0.025, ty, tx + w * 0.025, h * 0.74), fill=(130, 90, 60))
    for dx, dy, r in ((0, -0.22, 0.16), (-0.1, -0.1, 0.13), (0.1, -0.1, 0.13), (0, -0.05, 0.12)):
        cv.circle(tx + dx * h, ty + dy * h, r * h, fill=(70, 150, 70))
    cv.circle(tx - 0.03 * h, ty - 0.27 * h, 0.07 * h, fill=(100, 176, 90))
    for k in range(7):
        icons.flower(cv, w * (0.08 + k * 0.13), h * (0.86 + 0.05 * (k % 2)), h * 0.04, ((236, 96, 150), (250, 210, 70), WHITE)[k % 3])
    icons.pet(cv, w * 0.55, h * 0.45, h * 0.11)
    icons.ball(cv, w * 0.78, h * 0.8, h * 0.06, (230, 70, 80))


def sofa(cv, w, h):
    cv.gradient((0, 0, w, h * 0.72), [(0, (250, 236, 210)), (1, (238, 218, 186))])
    for k in range(14):
        x = (k + 0.5) * w / 14
        cv.line([(x, 0), (x, h * 0.72)], (244, 226, 196), w * 0.012)
    # window with a garden view
    wx0, wy0, wx1, wy1 = w * 0.6, h * 0.08, w * 0.9, h * 0.42
    cv.gradient((wx0, wy0, wx1, wy1), SKY)
    _cloud(cv, w * 0.7, h * 0.17, h * 0.03)
    cv.chord((wx0, wy1 - h * 0.07, wx1, wy1 + h * 0.07), 180, 360, fill=(130, 196, 100))
    cv.rect((wx0, wy0, wx1, wy1), outline=WHITE, width=h * 0.015)
    cv.line([((wx0 + wx1) / 2, wy0), ((wx0 + wx1) / 2, wy1)], WHITE, h * 0.012)
    cv.line([(wx0, (wy0 + wy1) / 2), (wx1, (wy0 + wy1) / 2)], WHITE, h * 0.012)
    for x in (wx0 - w * 0.035, wx1 + w * 0.005):
        cv.rect((x, wy0 - h * 0.03, x + w * 0.03, wy1 + h * 0.05), fill=(214, 96, 96), radius=h * 0.01)
    # a framed picture (of a bone, naturally)
    cv.rect((w * 0.12, h * 0.1, w * 0.3, h * 0.3), fill=(190, 140, 90))
    cv.rect((w * 0.135, h * 0.12, w * 0.285, h * 0.28), fill=(232, 244, 250))
    icons.bone(cv, w * 0.21, h * 0.2, h * 0.06)
    # floor and rug
    cv.gradient((0, h * 0.72, w, h), [(0, (190, 140, 96)), (1, (160, 112, 74))])
    cv.oval(w * 0.45, h * 0.9, w * 0.36, h * 0.07, fill=(120, 160, 200))
    # sofa
    sofa_c = (86, 150, 170)
    cv.rect((w * 0.1, h * 0.42, w * 0.8, h * 0.72), fill=sofa_c, radius=h * 0.05)
    cv.rect((w * 0.16, h * 0.6, w * 0.74, h * 0.78), fill=lighter(sofa_c, 0.15), radius=h * 0.03)
    for x in (w * 0.05, w * 0.74):
        cv.rect((x, h * 0.52, x + w * 0.11, h * 0.82), fill=darker(sofa_c, 0.1), radius=h * 0.04)
    cv.line([(w * 0.45, h * 0.62), (w * 0.45, h * 0.77)], darker(sofa_c, 0.2), h * 0.006)
    cv.rect((w * 0.18, h * 0.47, w * 0.3, h * 0.61), fill=(244, 196, 80), radius=h * 0.03)
    icons.pet(cv, w * 0.52, h * 0.45, h * 0.075)
    # lamp
    cv.line([(w * 0.93, h * 0.4), (w * 0.93, h * 0.85)], (90, 80, 70), h * 0.012)
    cv.poly([(w * 0.88, h * 0.4), (w * 0.98, h * 0.4), (w * 0.96, h * 0.28), (w * 0.9, h * 0.28)], fill=(250, 220, 140))
    cv.oval(w * 0.93, h * 0.86, w * 0.035, h * 0.012, fill=(90, 80, 70))


def close_up(cv, w, h):
    cv.gradient((0, 0, w, h), SKY)
    _grass(cv, w, h, h * 0.7)
    icons.sun(cv, w * 0.85, h * 0.18, h * 0.14)
    icons.pet(cv, w * 0.45, h * 0.5, h * 0.28, body=False)


def beach(cv, w, h):
    cv.gradient((0, 0, w, h * 0.5), SKY)
    icons.sun(cv, w * 0.16, h * 0.18, h * 0.11)
    _cloud(cv, w * 0.7, h * 0.15, h * 0.05)
    cv.gradient((0, h * 0.45, w, h * 0.66), [(0, (60, 140, 210)), (1, (100, 190, 220))])
    for k in range(6):
        x = w * (0.05 + k * 0.18)
        cv.arc((x, h * 0.5, x + w * 0.08, h * 0.56), 200, 340, WHITE, h * 0.008)
    cv.oval(w * 0.5, h * 0.67, w * 0.7, h * 0.05, fill=(244, 232, 190))
    cv.gradient((0, h * 0.66, w, h), [(0, (248, 224, 164)), (1, (234, 200, 140))])
    # bucket and spade
    bx, by = w * 0.18, h * 0.8
    cv.poly([(bx - h * 0.06, by - h * 0.06), (bx + h * 0.06, by - h * 0.06), (bx + h * 0.045, by + h * 0.07), (bx - h * 0.045, by + h * 0.07)],
            fill=(230, 80, 80))
    cv.arc((bx - h * 0.06, by - h * 0.13, bx + h * 0.06, by), 180, 360, (150, 60, 60), h * 0.008)
    cv.line([(bx + h * 0.1, by + h * 0.06), (bx + h * 0.14, by - h * 0.1)], (250, 200, 60), h * 0.014)
    icons.pet(cv, w * 0.5, h * 0.5, h * 0.1)
    icons.ball(cv, w * 0.78, h * 0.82, h * 0.07)


def birthday(cv, w, h):
    cv.gradient((0, 0, w, h), [(0, (250, 232, 240)), (1, (236, 214, 232))])
    colours = ((236, 96, 120), (90, 150, 230), (250, 200, 60), (110, 190, 110))
    # bunting
    for k in range(9):
        x = w * (0.02 + k * 0.11)
        cv.poly([(x, h * 0.04), (x + w * 0.1, h * 0.04 + h * 0.015), (x + w * 0.05, h * 0.16)], fill=colours[k % 4])
    cv.line([(0, h * 0.035), (w, h * 0.06)], (150, 100, 110), h * 0.008)
    # balloons
    for k, (x, y) in enumerate(((0.12, 0.32), (0.22, 0.25), (0.86, 0.3))):
        c = colours[(k + 1) % 4]
        cv.line([(w * x, h * y + h * 0.08), (w * x + w * 0.02, h * 0.7)], (150, 150, 160), h * 0.005)
        cv.oval(w * x, h * y, h * 0.06, h * 0.08, fill=c)
        cv.oval(w * x - h * 0.02, h * y - h * 0.03, h * 0.012, h * 0.02, fill=lighter(c, 0.6))
    # table and cake
    cloth = (214, 230, 248)
    cv.rect((0, h * 0.72, w, h), fill=cloth)
    for k in range(12):
        x = (k + 0.5) * w / 12
        cv.line([(x, h * 0.76), (x, h)], lighter(cloth, 0.5), w * 0.015)
    cv.rect((0, h * 0.72, w, h * 0.76), fill=darker(cloth, 0.08))
    cx = w * 0.7
    cv.rect((cx - w * 0.12, h * 0.56, cx + w * 0.12, h * 0.76), fill=(250, 220, 230), radius=h * 0.02)
    cv.rect((cx - w * 0.12, h * 0.56, cx + w * 0.12, h * 0.6), fill=(236, 120, 150), radius=h * 0.02)
    for k in range(5):
        x = cx - w * 0.09 + k * w * 0.045
        cv.chord((x - w * 0.02, h * 0.57, x + w * 0.02, h * 0.63), 0, 180, fill=(236, 120, 150))
    cv.rect((cx - w * 0.12, h * 0.66, cx + w * 0.12, h * 0.68), fill=(250, 250, 255))
    for k in range(3):
        x = cx - w * 0.06 + k * w * 0.06
        cv.rect((x - w * 0.006, h * 0.48, x + w * 0.006, h * 0.56), fill=colours[k + 1])
        cv.oval(x, h * 0.46, w * 0.008, h * 0.018, fill=(250, 180, 50))
    icons.pet(cv, w * 0.32, h * 0.42, h * 0.1, hat=(90, 150, 230))
    icons.gift(cv, w * 0.1, h * 0.82, h * 0.07)


SCENES = (park, sofa, close_up, beach, birthday)


def photo(n, size):
    w, h = size
    cv = Canvas(size)
    SCENES[n](cv, w, h)
    return cv.finish()


# --- sound -------------------------------------------------------------------

RATE = 22050
LENGTH = 0.3


def refusal_samples():
    """"Uh-oh": a higher tone, a short breath, a lower tone sagging slightly."""
    tones = ((0.0, 0.13, 660.0, 660.0), (0.15, 0.15, 494.0, 470.0))
    out = [0.0] * round(LENGTH * RATE)
    for start, length, f0, f1 in tones:
        first = round(start * RATE)
        count = min(round(length * RATE), len(out) - first)
        phase = 0.0
        for i in range(count):
            t = i / RATE
            f = f0 + (f1 - f0) * i / count
            phase += 2 * math.pi * f / RATE
            attack = min(1.0, t / 0.008)
            release = min(1.0, (length - t) / 0.035)
            tone = math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.08 * math.sin(3 * phase)
            out[first + i] += 0.42 * attack * max(0.0, release) * tone / 1.33
    return [max(-32767, min(32767, round(v * 32767))) for v in out]


def write_refusal_sound(path):
    samples = refusal_samples()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def check_refusal_sound(path):
    try:
        with wave.open(path, "rb") as w:
            params = w.getparams()
            frames = w.readframes(params.nframes)
    except (OSError, wave.Error, EOFError) as e:
        return [str(e)]
    faults = []
    if (params.nchannels, params.sampwidth, params.framerate, params.comptype) != (1, 2, RATE, "NONE"):
        faults.append("wants 16-bit mono PCM at %d Hz, has %d channel(s), %d byte(s), %d Hz, %s"
                      % (RATE, params.nchannels, params.sampwidth, params.framerate, params.comptype))
    if abs(params.nframes / RATE - LENGTH) > 0.02:
        faults.append("lasts %.3f s, wants %.1f s" % (params.nframes / RATE, LENGTH))
    if len(frames) >= 2 and max(abs(v) for v in struct.unpack("<%dh" % (len(frames) // 2), frames)) < 1000:
        faults.append("is (nearly) silent")
    return faults
