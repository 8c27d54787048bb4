#!/usr/bin/env python3
"""Writes the hand-made seeds of the project reader into corpus/ beside this script: heads of files
of several versions, each followed by no geography and nothing else, and hostile counts. Big-endian;
a QString is its byte count as a 32-bit number and its UTF-16BE code units."""
import struct, pathlib

here = pathlib.Path(__file__).parent / "corpus"

def qstring(text):
    data = text.encode('utf-16-be')
    return struct.pack('>I', len(data)) + data

def head(version, header=True, geographies=0):
    out = qstring(version)
    if header:
        out += qstring('Quorvanta')
    out += bytes([1, 0xff, 0xff, 0xff, 0xff, 0x92, 0x92, 0, 0, 0, 0])  # colour 255, 146, 0
    out += bytes(4) + bytes(12)
    out += struct.pack('>i', geographies)
    return out

seeds = {
    'head-4.0.21.qzp': head('4.0.21'),
    'head-1.6.9.qzp': head('1.6.9', header=False),
    'head-2.2.6.qzp': head('2.2.6'),
    'many-geographies.qzp': head('4.0.21', geographies=0x7fffffff),
    'long-name.qzp': head('4.0.21', geographies=1) + struct.pack('>I', 0x7ffffffe),
    'newer.qzp': head('4.0.22'),
}
for name, data in seeds.items():
    (here / name).write_bytes(data)
