#!/usr/bin/python3
"""Writes the small shapefiles of the shapefile importer's merge tests with pyshp (Debian python3-pyshp).

Run from this folder with the Debian python: /usr/bin/python3 make_fixtures.py. The tests expect the values
written here, which `ogrinfo -al textids.shp` prints the same.
"""
import datetime
import shapefile

# pyshp stamps today's date into the table's header bytes 1 to 3 (year - 1900, month, day); a fixed
# date keeps the files the same byte for byte on every run.
HEADER_DATE = datetime.date(2026, 12, 17)

# Five points whose text ids are "1", "2", "-9999" (the missing-value code), "9" and blank; VAL 10..50;
# a logical field between VAL and NAME.
with shapefile.Writer("textids", shapeType=shapefile.POINT) as w:
    w.field("ID", "C", 8)
    w.field("VAL", "N", 10, 0)
    w.field("OK", "L")
    w.field("NAME", "C", 10)
    for i, (ident, val, name) in enumerate([("1", 10, "one"), ("2", 20, "two"), ("-9999", 30, "gone"),
                                            ("9", 40, "nine"), ("", 50, "blank")]):
        w.point(i + 1.0, i + 1.0)
        w.record(ident, val, True, name)
with open("textids.dbf", "r+b") as f:
    f.seek(1)
    f.write(bytes([HEADER_DATE.year - 1900, HEADER_DATE.month, HEADER_DATE.day]))
