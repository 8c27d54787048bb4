#!/usr/bin/python3
"""Writes the dBASE tables of the dBASE importer's tests with pyshp (Debian python3-pyshp).

Run from this folder with the Debian python: /usr/bin/python3 make_fixtures.py. The tests compare with the values written here,
which `ogrinfo -al <table>.dbf` prints the same.
"""
import datetime
import shapefile


def table(name, fields, records, code_page="UTF-8"):
    with shapefile.Writer(dbf=name + ".dbf", encoding="utf-8") as w:
        for field in fields:
            w.field(*field)
        for record in records:
            w.record(*record)
    if code_page:
        with open(name + ".cpg", "w") as cpg:
            cpg.write(code_page)


# Two fields named POP, an 11-wide integer field beyond 32 bits, a date, a logical field that is
# skipped, a non-ASCII name, and blank cells (None) that must read as missing.
table("points", [
    ("ID", "N", 5, 0),
    ("X", "N", 12, 4),
    ("Y", "N", 12, 4),
    ("POP", "N", 10, 0),
    ("POP", "N", 10, 0),
    ("NAME", "C", 20),
    ("BIG", "N", 11, 0),
    ("DAY", "D"),
    ("OK", "L"),
], [
    (1, 10.5, 20.25, 100, 7, "Zürich", 12345678901, datetime.date(2001, 3, 15), True),
    (2, 11.0, 21.0, None, 8, "Bern", -2147483649, datetime.date(2002, 1, 1), False),
    (3, 12.0, 22.0, 300, None, None, None, None, None),
])

# One field only.
table("onefield", [("ID", "N", 5, 0)], [(1,), (2,)])

# Fourteen records; records 1 to 12 have no x, so the skip list shows ten of them and "...".
table("gaps", [("ID", "N", 5, 0), ("X", "N", 8, 2), ("Y", "N", 8, 2)],
      [(i, None if i <= 12 else float(i), float(i)) for i in range(1, 15)])

# A Latin-1 table that says so by its language-driver byte alone (no .cpg).
with shapefile.Writer(dbf="latin1.dbf", encoding="latin-1") as w:
    w.field("NAME", "C", 10)
    w.field("X", "N", 5, 0)
    w.record("Zürich", 1)
with open("latin1.dbf", "r+b") as f:
    f.seek(29)
    f.write(bytes([0x57]))
