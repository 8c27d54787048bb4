#!/usr/bin/env python3
"""Writes the program's icons and splash picture as PNG files (simple pictograms drawn here)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    full = os.path.join(HERE, "images", path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


CLEAR = (0, 0, 0, 0)


def icon(path, colour, inside):
    """A 16 x 16 pictogram: the pixels for which inside(x, y) holds take the colour."""
    png(path, 16, 16, lambda x, y: colour + (255,) if inside(x, y) else CLEAR)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1):
    return lambda x, y: box(x0, y0, x1, y1)(x, y) and not box(x0 + 1, y0 + 1, x1 - 1, y1 - 1)(x, y)


def any_of(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def line(x0, y0, x1, y1, w=0.8):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w
    return inside


icon("application.png", (30, 90, 160), any_of(disc(8, 8, 7)))
icon("file images/folder.png", (210, 160, 40), any_of(box(1, 4, 14, 13), box(1, 2, 6, 4)))
icon("file images/save.png", (40, 70, 150), any_of(frame(1, 1, 14, 14), box(4, 1, 11, 5), box(4, 9, 11, 14)))
icon("file images/import.png", (40, 130, 60), any_of(line(2, 8, 12, 8, 1.2), line(8, 4, 12, 8, 1.2), line(8, 12, 12, 8, 1.2), box(13, 2, 14, 14)))
icon("file images/export.png", (170, 60, 40), any_of(line(4, 8, 14, 8, 1.2), line(10, 4, 14, 8, 1.2), line(10, 12, 14, 8, 1.2), box(1, 2, 2, 14)))
icon("file images/up.png", (60, 60, 60), any_of(line(8, 2, 8, 14, 1.2), line(8, 2, 3, 7, 1.2), line(8, 2, 13, 7, 1.2)))
icon("file images/gdb.png", (40, 110, 170), any_of(frame(2, 3, 13, 13), box(2, 3, 13, 5), box(5, 8, 10, 8), box(5, 10, 10, 10)))
icon("visualization images/map_trans.png", (40, 120, 60), any_of(line(1, 12, 6, 3), line(6, 3, 10, 10), line(10, 10, 14, 2), frame(0, 0, 15, 15)))
icon("visualization images/scatterplot.png", (30, 30, 140), any_of(disc(3, 12, 1.2), disc(6, 9, 1.2), disc(9, 8, 1.2), disc(12, 4, 1.2), box(0, 15, 15, 15), box(0, 0, 0, 15)))
icon("visualization images/histogram_trans.png", (120, 40, 140), any_of(box(1, 9, 3, 15), box(5, 4, 7, 15), box(9, 6, 11, 15), box(13, 11, 14, 15)))
icon("visualization images/2Dhistogram_trans.png", (150, 80, 30), lambda x, y: (x // 4 + y // 4) % 2 == 0)
icon("visualization images/time_trans.png", (30, 110, 130), any_of(line(1, 12, 5, 6), line(5, 6, 9, 9), line(9, 9, 14, 3), box(0, 15, 15, 15)))
icon("visualization images/pcp_trans.png", (90, 90, 90), any_of(box(2, 1, 2, 14), box(8, 1, 8, 14), box(13, 1, 13, 14), line(2, 3, 8, 11), line(8, 11, 13, 5)))
icon("visualization images/boxplot_trans.png", (40, 40, 40), any_of(frame(4, 4, 11, 11), box(4, 7, 11, 7), box(7, 0, 8, 3), box(7, 12, 8, 15)))
icon("visualization images/variogram.png", (160, 40, 40), any_of(line(1, 14, 8, 4, 1.0), line(8, 4, 14, 3, 1.0)))
icon("visualization images/table.png", (60, 60, 60), any_of(frame(0, 1, 15, 14), box(0, 5, 15, 5), box(0, 9, 15, 9), box(7, 1, 7, 14)))
icon("data view images/calculator.png", (70, 70, 110), any_of(frame(2, 0, 13, 15), box(4, 2, 11, 5), box(4, 8, 5, 9), box(7, 8, 8, 9), box(10, 8, 11, 9), box(4, 12, 5, 13), box(7, 12, 8, 13), box(10, 12, 11, 13)))
icon("data view images/grid.png", (60, 100, 60), lambda x, y: x % 5 == 0 or y % 5 == 0)
icon("data view images/raster.png", (150, 100, 40), lambda x, y: (x // 3 + y // 3) % 2 == 0)
icon("data view images/point.png", (200, 40, 40), any_of(disc(4, 4, 2), disc(11, 6, 2), disc(6, 12, 2)))
icon("data view images/polygon.png", (40, 90, 170), lambda x, y: y >= 3 and y <= 13 and abs(x - 8) <= 2 + (y - 3) * 0.6)
icon("data view images/line.png", (40, 140, 40), any_of(line(1, 13, 6, 4, 1.0), line(6, 4, 10, 11, 1.0), line(10, 11, 14, 2, 1.0)))
icon("weight set images/weightset.png", (110, 60, 150), any_of(disc(3, 3, 2), disc(12, 4, 2), disc(7, 12, 2), line(3, 3, 12, 4), line(12, 4, 7, 12), line(7, 12, 3, 3)))
icon("weight set images/clusterset.png", (40, 120, 60), any_of(disc(8, 8, 2), disc(3, 3, 1.5), disc(13, 3, 1.5), disc(3, 13, 1.5), disc(13, 13, 1.5), line(8, 8, 3, 3), line(8, 8, 13, 3), line(8, 8, 3, 13), line(8, 8, 13, 13)))
icon("weight set images/variogram model.png", (160, 60, 60), any_of(line(1, 14, 6, 5, 1.0), line(6, 5, 14, 4, 1.0), disc(4, 9, 1), disc(10, 6, 1)))
# Project tree: the provisional geography, the kinds of dataset (a second sheet behind for several
# realizations), the properties entry and the map and graph entries of the item menus.
icon("data view images/quorvanta.png", (30, 90, 160), any_of(frame(1, 1, 14, 14), disc(8, 8, 4)))
def sheet(x, y):
    return box(2, 2, 13, 13)(x, y)
def sheets(x, y):
    return box(1, 4, 11, 14)(x, y) or frame(4, 1, 14, 11)(x, y)
icon("data view images/emptydata.png", (160, 160, 160), frame(2, 2, 13, 13))
icon("data view images/decimaldata.png", (30, 60, 200), sheet)
icon("data view images/decimaldata2.png", (30, 60, 200), sheets)
icon("data view images/integerdata.png", (20, 150, 40), sheet)
icon("data view images/integerdata2.png", (20, 150, 40), sheets)
icon("data view images/stringdata.png", (220, 120, 20), sheet)
icon("data view images/stringdata2.png", (220, 120, 20), sheets)
icon("data view images/truecolordata.png", (190, 40, 170), sheet)
icon("file images/properties_menu.png", (80, 80, 80), any_of(frame(2, 1, 13, 14), box(4, 4, 11, 4), box(4, 7, 11, 7), box(4, 10, 9, 10)))
icon("visualization images/map.png", (40, 120, 60), any_of(line(1, 12, 6, 3), line(6, 3, 10, 10), line(10, 10, 14, 2), frame(0, 0, 15, 15)))
icon("visualization images/histogram.png", (120, 40, 140), any_of(box(1, 9, 3, 15), box(5, 4, 7, 15), box(9, 6, 11, 15), box(13, 11, 14, 15)))
icon("visualization images/2Dhistogram.png", (150, 80, 30), lambda x, y: (x // 4 + y // 4) % 2 == 0)
icon("visualization images/time.png", (30, 110, 130), any_of(line(1, 12, 5, 6), line(5, 6, 9, 9), line(9, 9, 14, 3), box(0, 15, 15, 15)))
icon("visualization images/pcp.png", (90, 90, 90), any_of(box(2, 1, 2, 14), box(8, 1, 8, 14), box(13, 1, 13, 14), line(2, 3, 8, 11), line(8, 11, 13, 5)))
icon("visualization images/boxplot.png", (40, 40, 40), any_of(frame(4, 4, 11, 11), box(4, 7, 11, 7), box(7, 0, 8, 3), box(7, 12, 8, 15)))
# The traffic lights of the method pages: not visited, visited and valid, visited and not valid.
icon("checkboxes/nolight.png", (170, 170, 170), disc(7, 7, 5))
icon("checkboxes/greenlight.png", (40, 170, 60), disc(7, 7, 5))
icon("checkboxes/yellowlight.png", (235, 190, 30), disc(7, 7, 5))
icon("checkboxes/unchecked.PNG", (60, 60, 60), frame(2, 2, 13, 13))
icon("checkboxes/checked.PNG", (60, 60, 60), any_of(frame(2, 2, 13, 13), line(4, 8, 7, 11, 1.0), line(7, 11, 12, 4, 1.0)))

# Move buttons between lists, and the arrow between the lists of the PC plot dialog.
icon("rightarrow.png", (40, 90, 160), any_of(line(2, 8, 13, 8, 1.2), line(9, 4, 13, 8, 1.2), line(9, 12, 13, 8, 1.2)))
icon("leftarrow.png", (40, 90, 160), any_of(line(2, 8, 13, 8, 1.2), line(2, 8, 6, 4, 1.2), line(2, 8, 6, 12, 1.2)))
icon("dialog images/rightarrow.png", (40, 90, 160), any_of(line(2, 8, 13, 8, 1.2), line(9, 4, 13, 8, 1.2), line(9, 12, 13, 8, 1.2)))
icon("dialog images/uparrow.png", (40, 90, 160), any_of(line(8, 2, 8, 13, 1.2), line(8, 2, 4, 6, 1.2), line(8, 2, 12, 6, 1.2)))
icon("dialog images/downarrow.png", (40, 90, 160), any_of(line(8, 2, 8, 13, 1.2), line(8, 13, 4, 9, 1.2), line(8, 13, 12, 9, 1.2)))
# The swatch beside a colour that objects without a value take: a crossed box.
icon("dialog images/layerPropsPixmap.PNG", (90, 90, 90), any_of(frame(1, 1, 14, 14), line(2, 2, 13, 13, 0.8), line(13, 2, 2, 13, 0.8)))
# Scatterplot tools: the X = Y line, the swap of the axes, and the statistics dock.
icon("visualization images/x=y.png", (30, 30, 140), any_of(line(1, 14, 14, 1, 1.0), box(0, 15, 15, 15), box(0, 0, 0, 15)))
icon("visualization images/reverse_axes.png", (30, 30, 140), any_of(line(3, 12, 12, 3, 1.0), line(3, 12, 3, 8, 1.0), line(3, 12, 7, 12, 1.0), line(12, 3, 8, 3, 1.0), line(12, 3, 12, 7, 1.0)))
icon("visualization images/statistics.png", (60, 60, 60), any_of(frame(1, 1, 14, 14), box(4, 4, 11, 4), box(4, 7, 11, 7), box(4, 10, 8, 10)))


def splash(x, y):
    w, h = 400, 250
    shade = int(60 + 120 * y / h)
    if 20 <= y <= 22 and 20 <= x <= w - 20:
        return (255, 255, 255, 255)
    if (x - 90) ** 2 + (y - 140) ** 2 <= 50 ** 2:
        return (230, 150, 40, 255)
    return (30, shade // 2 + 40, shade + 60, 255)


png("Pendlecott Quorvanta splash.png", 400, 250, splash)


def about(x, y):
    """The About picture: the splash's colours, smaller, with a band for the product name."""
    w, h = 360, 180
    if 30 <= y <= 32 and 20 <= x <= w - 20:
        return (255, 255, 255, 255)
    if (x - 80) ** 2 + (y - 105) ** 2 <= 40 ** 2:
        return (230, 150, 40, 255)
    shade = int(60 + 120 * y / h)
    return (30, shade // 2 + 40, shade + 60, 255)


png("About Pendlecott Quorvanta.png", 360, 180, about)
