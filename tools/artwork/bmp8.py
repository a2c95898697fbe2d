"""Writing and reading 8-bit Windows bitmaps with a full 256-entry colour table.

Written by hand rather than through Pillow: Pillow stores only as many table
entries as the palette it was given holds, and the panels need all 256 so that
every picture of a panel carries exactly the same table.
"""

import struct

FILE_HEADER = struct.Struct("<2sIHHI")          # bfType, bfSize, 2 reserved, bfOffBits
INFO_HEADER = struct.Struct("<IiiHHIIiiII")     # BITMAPINFOHEADER
TABLE_BYTES = 256 * 4
PIXELS_PER_METRE = 2835                         # 72 dpi, what most editors write


def row_stride(width):
    return (width + 3) & ~3


def encode(width, height, palette, pixels):
    """Bytes of a bottom-up 8 bpp BMP. palette: 256 (r, g, b); pixels: top-down, one byte each."""
    if len(palette) != 256:
        raise ValueError("colour table must have 256 entries, not %d" % len(palette))
    if len(pixels) != width * height:
        raise ValueError("pixel count does not match %dx%d" % (width, height))
    stride = row_stride(width)
    pad = bytes(stride - width)
    image = b"".join(bytes(pixels[y * width:(y + 1) * width]) + pad
                     for y in range(height - 1, -1, -1))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = FILE_HEADER.size + INFO_HEADER.size + TABLE_BYTES
    info = INFO_HEADER.pack(INFO_HEADER.size, width, height, 1, 8, 0, len(image),
                            PIXELS_PER_METRE, PIXELS_PER_METRE, 256, 0)
    head = FILE_HEADER.pack(b"BM", offset + len(image), 0, 0, offset)
    return head + info + table + image


def write(path, image, palette):
    """Writes a mode "P" Pillow image whose indices refer to palette."""
    width, height = image.size
    with open(path, "wb") as f:
        f.write(encode(width, height, palette, image.tobytes()))


class Bitmap:
    """A parsed 8 bpp BMP: size, 256-entry table and top-down pixel indices."""

    def __init__(self, width, height, palette, pixels):
        self.width, self.height = width, height
        self.palette = palette
        self.pixels = pixels

    def index(self, x, y):
        return self.pixels[y * self.width + x]

    def colour(self, x, y):
        return self.palette[self.index(x, y)]

    def crop(self, x, y, w, h):
        return b"".join(self.pixels[(y + r) * self.width + x:(y + r) * self.width + x + w]
                        for r in range(h))


def parse(data):
    """Parses and validates an 8 bpp, uncompressed, bottom-up BMP; raises ValueError on any fault."""
    if len(data) < FILE_HEADER.size + INFO_HEADER.size:
        raise ValueError("too short for the headers")
    magic, size, _, _, offset = FILE_HEADER.unpack_from(data, 0)
    (header_size, width, height, planes, bits, compression, image_size,
     _, _, used, _) = INFO_HEADER.unpack_from(data, FILE_HEADER.size)
    if magic != b"BM":
        raise ValueError("not a BMP (magic %r)" % magic)
    if header_size != 40:
        raise ValueError("info header is %d bytes, not a BITMAPINFOHEADER" % header_size)
    if planes != 1 or bits != 8:
        raise ValueError("planes %d, bit count %d (want 1, 8)" % (planes, bits))
    if compression != 0:
        raise ValueError("compressed (%d)" % compression)
    if used != 256:
        raise ValueError("colour table has %d entries, not 256" % used)
    if width <= 0 or height <= 0:
        raise ValueError("size %dx%d (height must be positive: bottom-up rows)" % (width, height))
    stride = row_stride(width)
    table_at = FILE_HEADER.size + header_size
    if offset != table_at + TABLE_BYTES:
        raise ValueError("pixels at %d, expected right after the table at %d" % (offset, table_at + TABLE_BYTES))
    if size != len(data) or len(data) != offset + stride * height:
        raise ValueError("file is %d bytes; header says %d, layout needs %d"
                         % (len(data), size, offset + stride * height))
    if image_size not in (0, stride * height):
        raise ValueError("biSizeImage %d does not match %d" % (image_size, stride * height))
    palette = [(data[table_at + 4 * i + 2], data[table_at + 4 * i + 1], data[table_at + 4 * i])
               for i in range(256)]
    rows = [data[offset + r * stride:offset + r * stride + width] for r in range(height)]
    pixels = b"".join(reversed(rows))
    return Bitmap(width, height, palette, pixels)


def read(path):
    with open(path, "rb") as f:
        return parse(f.read())
