#!/usr/bin/python3
"""Writes the dBASE tables of the dBASE importer's tests with pyshp (Debian python3-pyshp).

Run from this folder with the Debian python: /usr/bin/python3 make_fixtures.py. The tests compare with the values written here,
which `ogrinfo -al <table>.dbf` prints the same.
"""
import datetime
import shapefile

# pyshp stamps today's date into header bytes 1 to 3 (year - 1900, month, day); a fixed date keeps
# the tables the same byte for byte on every run.
HEADER_DATE = datetime.date(2026, 12, 17)


def stamp(dbf):
    with open(dbf, "r+b") as f:
        f.seek(1)
        f.write(bytes([HEADER_DATE.year - 1900, HEADER_DATE.month, HEADER_DATE.day]))


def table(name, fields, records, code_page="UTF-8"):
    with shapefile.Writer(dbf=name + ".dbf", encoding="utf-8") as w:
        for field in fields:
            w.field(*field)
        for record in records:
            w.record(*record)
    stamp(name + ".dbf")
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

# Numeric fields with exactly one decimal, which hold decimals (tenths), not integers.
table("tenths", [("ID", "N", 5, 0), ("X", "N", 8, 1), ("Y", "N", 8, 1), ("RATE", "N", 6, 1)],
      [(1, 0.5, 1.5, 2.5), (2, 1.0, 2.0, -0.3), (3, 2.5, 3.5, 17.0)])

# Ids 1, 2 and 3 on two rows each, for a merge as data; id 2's first row and id 3's second are blank.
table("repeats", [("ID", "N", 5, 0), ("VAL", "N", 5, 0), ("NOTE", "C", 8)],
      [(1, 5, "first"), (2, None, None), (1, 7, "second"), (2, 8, "eight"), (3, 9, "nine"), (3, None, None)])

# A Latin-1 table that says so by its language-driver byte alone (no .cpg).
with shapefile.Writer(dbf="latin1.dbf", encoding="latin-1") as w:
    w.field("NAME", "C", 10)
    w.field("X", "N", 5, 0)
    w.record("Zürich", 1)
stamp("latin1.dbf")
with open("latin1.dbf", "r+b") as f:
    f.seek(29)
    f.write(bytes([0x57]))
