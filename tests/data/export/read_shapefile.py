"""Reads a shapefile's .shp, .shx and .dbf by their published layouts (ESRI Shapefile Technical
Description, 1998; dBASE III table header) without any GIS library, and prints one JSON object:
  {"shapeType": t, "box": [xmin, ymin, xmax, ymax], "shapes": [{"type", "parts", "points",
   "ringAreas"}], "index": [[offset, length], ...], "fields": [[name, type, width, decimals]],
   "records": [[cell, ...], ...], "codePage": text of the .cpg or null}
Ring areas are the shoelace sums, positive for counter-clockwise rings in a y-up frame."""
import json
import struct
import sys


def ring_area(points):
    s = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        s += x0 * y1 - x1 * y0
    return s / 2.0


def read_shapes(path):
    data = open(path, "rb").read()
    code, = struct.unpack(">i", data[0:4])
    length, = struct.unpack(">i", data[24:28])
    assert code == 9994 and length * 2 == len(data), "bad .shp header"
    shape_type, = struct.unpack("<i", data[32:36])
    box = list(struct.unpack("<4d", data[36:68]))
    shapes = []
    pos = 100
    while pos < len(data):
        number, words = struct.unpack(">2i", data[pos:pos + 8])
        content = data[pos + 8:pos + 8 + words * 2]
        kind, = struct.unpack("<i", content[0:4])
        if kind == 1:
            x, y = struct.unpack("<2d", content[4:20])
            shapes.append({"type": 1, "parts": [0], "points": [[x, y]], "ringAreas": []})
        else:
            nparts, npoints = struct.unpack("<2i", content[36:44])
            parts = list(struct.unpack("<%di" % nparts, content[44:44 + 4 * nparts]))
            flat = struct.unpack("<%dd" % (2 * npoints), content[44 + 4 * nparts:44 + 4 * nparts + 16 * npoints])
            points = [[flat[2 * i], flat[2 * i + 1]] for i in range(npoints)]
            areas = []
            for k, start in enumerate(parts):
                end = parts[k + 1] if k + 1 < nparts else npoints
                areas.append(ring_area([tuple(p) for p in points[start:end]]))
            shapes.append({"type": kind, "parts": parts, "points": points, "ringAreas": areas})
        pos += 8 + words * 2
    return shape_type, box, shapes


def read_index(path):
    data = open(path, "rb").read()
    entries = []
    for pos in range(100, len(data), 8):
        offset, words = struct.unpack(">2i", data[pos:pos + 8])
        entries.append([offset * 2, words * 2])
    return entries


def read_table(path, encoding):
    data = open(path, "rb").read()
    count, header, record = struct.unpack("<IHH", data[4:12])
    fields = []
    pos = 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0")[0].decode(encoding)
        fields.append([name, chr(data[pos + 11]), data[pos + 16], data[pos + 17]])
        pos += 32
    records = []
    for r in range(count):
        start = header + r * record
        cells = []
        at = start + 1
        for name, kind, width, decimals in fields:
            text = data[at:at + width].decode(encoding)
            at += width
            if kind == "N":
                text = text.strip()
                cells.append(None if text == "" else (int(text) if decimals == 0 else float(text)))
            else:
                cells.append(text.rstrip(" "))
        records.append(cells)
    return fields, records


def main():
    shp = sys.argv[1]
    base = shp[:-4]
    shape_type, box, shapes = read_shapes(shp)
    try:
        code_page = open(base + ".cpg", "rb").read().decode("ascii")
    except OSError:
        code_page = None
    encoding = "utf-8" if code_page and code_page.strip().upper() in ("UTF-8", "UTF8") else "latin-1"
    fields, records = read_table(base + ".dbf", encoding)
    print(json.dumps({"shapeType": shape_type, "box": box, "shapes": shapes, "index": read_index(base + ".shx"),
                      "fields": fields, "records": records, "codePage": code_page}))


main()
