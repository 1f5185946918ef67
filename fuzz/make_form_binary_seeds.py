#!/usr/bin/env python3
"""Writes the hand-made seeds of the binary form stream's fuzz target: streams with every
value type, the object flags, the resource header and nesting, so that fuzzing starts inside
the format. (The other seeds are the text target's seeds converted by qevplan convert.)"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "formbinary")


def short(s):
    b = s.encode() if isinstance(s, str) else s
    return bytes([len(b)]) + b


def long(kind, payload, count=None):
    return bytes([kind]) + struct.pack("<I", len(payload) if count is None else count) + payload


def extended(mantissa, exponent):
    return bytes([5]) + struct.pack("<QH", mantissa, exponent)


def obj(cls, name, props=b"", children=b"", prefix=b""):
    return prefix + short(cls) + short(name) + props + b"\0" + children + b"\0"


def header(stream, name=b"TFORM1"):
    return b"\xff\x0a\x00" + name + b"\0" + struct.pack("<HI", 0x1030, len(stream)) + stream


VALUES = [
    ("Int8", bytes([2, 0xF6])), ("Int16", bytes([3]) + struct.pack("<h", -200)),
    ("Int32", bytes([4]) + struct.pack("<i", 100000)), ("Int64", bytes([19]) + struct.pack("<q", 1 << 40)),
    ("QWord", bytes([22]) + struct.pack("<Q", 5)), ("Ext", extended(0xC000000000000000, 0x3FFF)),
    ("Smallest", extended(0x8000000000000000, 1)), ("Single", bytes([15]) + struct.pack("<f", 0.1)),
    ("Double", bytes([21]) + struct.pack("<d", 3.5)), ("Cur", bytes([16]) + struct.pack("<q", 125000)),
    ("Date", bytes([17]) + struct.pack("<d", 40273.25)), ("Str", bytes([6]) + short("It's")),
    ("LStr", long(12, b"abc")), ("U8", long(20, "caf\u00e9".encode())), ("W", long(18, "a\u4f60".encode("utf-16-le"), 2)),
    ("Id", bytes([7]) + short("Module1.Source1")), ("F", bytes([8])), ("T", bytes([9])), ("N", bytes([13])),
    ("Nu", bytes([0])), ("Set", bytes([11]) + short("akLeft") + short("3") + b"\0"),
    ("List", bytes([1, 2, 64, 6]) + short("x") + bytes([1, 9, 0]) + b"\0"),
    ("Col", bytes([14, 1]) + short("Width") + bytes([2, 10, 0, 1, 0, 0])),
    ("Bin", long(10, bytes([0x0A, 0xFF]))),
]


def main():
    os.makedirs(HERE, exist_ok=True)
    props = b"".join(short(name) + value for name, value in VALUES)
    kids = (obj("TButton", "Button1", prefix=bytes([0xF3, 2, 3])) + obj("TFrame1", "Frame1", prefix=bytes([0xF4]),
            children=obj("TGutter", "")))
    seeds = {
        "every_value.bin": b"TPF0" + obj("TForm1", "Form1", props, kids),
        "every_value_header.bin": header(b"TPF0" + obj("TForm1", "Form1", props, kids)),
        "header_padding.bin": header(b"TPF0" + obj("TForm1", "Form1", short("Left") + bytes([2, 8])) + b"\0\0"),
        "header_ordinal_name.bin": b"\xff\x0a\x00\xff\x01\x00" + struct.pack("<HI", 0x1030, 19) +
                                   b"TPF0" + obj("TForm1", "Form1"),
        "code_page.bin": b"TPF0" + obj("TForm1", "Form1", short("Caption") + bytes([6]) + short(b"\xc4\xe3")),
        "denormal.bin": b"TPF0" + obj("TForm1", "Form1", short("Tiny") + extended(1, 0)),
        "nested.bin": b"TPF0" + obj("TA", "A", children=obj("TB", "B", children=obj("TC", "C"))),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
