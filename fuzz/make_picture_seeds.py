#!/usr/bin/env python3
"""Writes the seed corpora of the picture fuzz targets: small files of every variant that
the decoders handle (and a few damaged ones), so that fuzzing starts inside each format.
JPEG goes through libturbojpeg; the other formats are written here byte by byte."""
import ctypes
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def save(kind, name, data):
    with open(os.path.join(HERE, "picture_" + kind, name), "wb") as f:
        f.write(data)


def pixels(w, h):
    """A small gradient, row by row, as (r, g, b, a)."""
    return [[(x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1), 128, 255 - x * 20 % 256)
             for x in range(w)] for y in range(h)]


# ---- BMP ---------------------------------------------------------------------------------

def bmp(w, h, bpp, top_down=False, palette=None, rle=None):
    rows = pixels(w, abs(h))
    if rle is not None:
        body = rle
    else:
        stride = (w * bpp + 31) // 32 * 4
        body = b""
        order = rows if top_down else rows[::-1]
        for row in order:
            line = bytearray()
            if bpp == 24:
                for r, g, b, _ in row:
                    line += bytes((b, g, r))
            elif bpp == 32:
                for r, g, b, a in row:
                    line += bytes((b, g, r, a))
            elif bpp == 8:
                line += bytes(i % len(palette) for i in range(w))
            elif bpp == 1:
                bits = 0
                for i in range(w):
                    bits |= (i & 1) << (7 - i % 8)
                    if i % 8 == 7 or i == w - 1:
                        line.append(bits)
                        bits = 0
            line += b"\0" * (stride - len(line))
            body += bytes(line)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette or []))
    compression = 1 if rle is not None else 0
    info = struct.pack("<IiiHHIIiiII", 40, w, -abs(h) if top_down else abs(h), 1, bpp, compression,
                       len(body), 2835, 2835, len(palette or []), 0)
    offset = 14 + len(info) + len(pal)
    header = b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset)
    return header + info + pal + body


# ---- PNG ---------------------------------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(w, h, color_type, bit_depth=8, interlace=0, palette=None, trns=None):
    rows = pixels(w, h)
    raw = b""
    for row in rows:
        raw += b"\0"
        for r, g, b, a in row:
            if color_type == 2:
                raw += bytes((r, g, b))
            elif color_type == 6:
                raw += bytes((r, g, b, a))
            elif color_type == 0:
                raw += bytes((r,))
            elif color_type == 4:
                raw += bytes((r, a))
            elif color_type == 3:
                raw += bytes((r % len(palette),))
    if interlace:
        # Adam7 of a 1 × 1 image is the first pass alone, so that stays valid.
        assert w == 1 and h == 1
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, bit_depth, color_type, 0, 0, interlace))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


# ---- GIF ---------------------------------------------------------------------------------

def lzw(indices, min_size):
    """GIF's LZW with a clear code before the data and no dictionary growth past the codes
    of single indices: every code stays a plain literal, which any decoder must accept."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    codes = []
    for n, i in enumerate(indices):
        if n % ((1 << size) - end - 2) == 0:
            codes.append(clear)
        codes.append(i)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for c in codes:
        bits |= c << count
        count += size
        while count >= 8:
            out.append(bits & 255)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits)
    blocks = b""
    for k in range(0, len(out), 255):
        part = bytes(out[k:k + 255])
        blocks += bytes((len(part),)) + part
    return bytes((min_size,)) + blocks + b"\0"


def gif(w, h, frames=1, transparent=None, local_palette=False, interlaced=False):
    palette = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
    table = b"".join(bytes(c) for c in palette)
    flags = 0 if local_palette else 0x80 | 1
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, flags, 0, 0) + (b"" if local_palette else table)
    for f in range(frames):
        if transparent is not None:
            out += b"\x21\xf9\x04" + bytes((1, 10, 0, transparent, 0))
        image_flags = (0x80 | 1 if local_palette else 0) | (0x40 if interlaced else 0)
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, image_flags) + (table if local_palette else b"")
        out += lzw([(x + y + f) % 4 for y in range(h) for x in range(w)], 2)
    return out + b"\x3b"


# ---- JPEG --------------------------------------------------------------------------------

def jpeg(w, h, subsamp, flags=0, quality=75):
    tj = ctypes.CDLL("libturbojpeg.so.0")
    tj.tjInitCompress.restype = ctypes.c_void_p
    handle = tj.tjInitCompress()
    src = bytes(c for row in pixels(w, h) for r, g, b, _ in row for c in (r, g, b))
    buf = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_ulong(0)
    # TJPF_RGB = 0; subsamp 0: 4:4:4, 2: 4:2:0, 3: grey.
    rc = tj.tjCompress2(ctypes.c_void_p(handle), src, w, 0, h, 0, ctypes.byref(buf), ctypes.byref(size),
                        subsamp, quality, flags)
    assert rc == 0
    data = ctypes.string_at(buf, size.value)
    tj.tjFree(buf)
    tj.tjDestroy(ctypes.c_void_p(handle))
    return data


def main():
    grey = [(i * 85, i * 85, i * 85) for i in range(4)]
    save("bmp", "rgb24_3x2", bmp(3, 2, 24))
    save("bmp", "rgba32_2x2", bmp(2, 2, 32))
    save("bmp", "top_down_3x2", bmp(3, 2, 24, top_down=True))
    save("bmp", "palette8_4x3", bmp(4, 3, 8, palette=grey))
    save("bmp", "mono1_9x2", bmp(9, 2, 1, palette=[(0, 0, 0), (255, 255, 255)]))
    # RLE8: a run of 4 of index 1, end of line, a run of 4 of index 2, end of bitmap.
    save("bmp", "rle8_4x2", bmp(4, 2, 8, palette=grey, rle=bytes((4, 1, 0, 0, 4, 2, 0, 1))))
    save("bmp", "truncated", bmp(3, 2, 24)[:40])

    save("png", "rgb_3x2", png(3, 2, 2))
    save("png", "rgba_3x2", png(3, 2, 6))
    save("png", "grey_2x2", png(2, 2, 0))
    save("png", "grey_alpha_2x2", png(2, 2, 4))
    save("png", "palette_trns_3x2", png(3, 2, 3, palette=[(255, 0, 0), (0, 0, 255)], trns=b"\x80"))
    save("png", "interlaced_1x1", png(1, 1, 2, interlace=1))
    save("png", "truncated", png(3, 2, 2)[:45])

    save("gif", "one_frame_3x2", gif(3, 2))
    save("gif", "two_frames_2x2", gif(2, 2, frames=2))
    save("gif", "transparent_3x3", gif(3, 3, transparent=0))
    save("gif", "local_palette_2x3", gif(2, 3, local_palette=True))
    save("gif", "interlaced_2x5", gif(2, 5, interlaced=True))
    save("gif", "truncated", gif(3, 2)[:30])

    save("jpeg", "baseline_444_8x8", jpeg(8, 8, 0))
    save("jpeg", "baseline_420_17x9", jpeg(17, 9, 2))
    save("jpeg", "grey_5x5", jpeg(5, 5, 3))
    save("jpeg", "progressive_16x16", jpeg(16, 16, 2, flags=16384))
    save("jpeg", "truncated", jpeg(8, 8, 0)[:120])


if __name__ == "__main__":
    main()
