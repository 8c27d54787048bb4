#!/usr/bin/env python3
"""Writes the Gauss matrix seeds of corpus/ beside this script: one file per header layout for a 3 x 3 matrix, an
offset-column matrix, a short file and headers with negative and huge counts. Every field is
packed little-endian at the offset its layout gives."""
import os
import struct

values = [0, 0.5, 2, -1, 0, 0, 0, 0, 0.25]
body = struct.pack("<9d", *values)


def short(rows, cols):
    return struct.pack("<HhhHH6x", 0xDDDD, rows, cols, 0, 0)


def extended(rows, cols):
    return struct.pack("<HHii4x", 0xEEDD, 0, rows, cols)


def version0(rows, cols):
    head = bytearray(136)
    struct.pack_into("<I", head, 4, 0xEECDCDCD)
    struct.pack_into("<I", head, 24, 2)
    struct.pack_into("<ii", head, 128, rows, cols)
    return bytes(head)


def version1(rows, cols):
    head = bytearray(136)
    struct.pack_into("<HH", head, 0, 0xFFFF, 0xFFFF)
    struct.pack_into("<I", head, 28, 0xABCDEF01)
    struct.pack_into("<I", head, 60, 2)
    struct.pack_into("<I", head, 64, 1)
    struct.pack_into("<ii", head, 128, rows, cols)
    return bytes(head)


seeds = {
    "short.fmt": short(3, 3) + body,
    "extended.fmt": extended(3, 3) + body,
    "version0.fmt": version0(3, 3) + body,
    "version1.fmt": version1(3, 3) + body,
    "offset-columns.fmt": extended(1, 12) + struct.pack("<12d", 9, 9, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1),
    "one-value-short.fmt": version1(3, 3) + body[:-8],
    "negative-count.fmt": extended(-1, 3) + body,
    "huge-counts.fmt": extended(0x7FFFFFFF, 0x7FFFFFFF) + body,
    "nan.fmt": short(1, 2) + struct.pack("<2d", float("nan"), 1),
}
for name, data in seeds.items():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", name), "wb") as out:
        out.write(data)
