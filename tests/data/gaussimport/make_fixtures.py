#!/usr/bin/python3
"""Writes the Gauss data sets of the Gauss importer's tests, byte by byte with struct.

Run from this folder: python3 make_fixtures.py. Every integer and number is little-endian. The
tests expect the values packed here; `xxd <file>` shows the bytes against the layout below.

Fixed part of each header kind (128 bytes), then the field names, then (kinds 2 and 3) one type
byte per field (0 character, else numeric) padded to a multiple of 8:
  kind 0 (.DHT): <H 0xDADA, 4 reserved, <h fields, <h record length, 2 reserved, <h width,
                 8 reserved, <H flags (4: complex), 104 reserved; names 8 bytes each
  kind 1 (.DHT): <H 0xEEDA, <h width, 4 reserved, <i fields, <i record length, 12 reserved,
                 <H flags, 98 reserved; names 8 bytes each
  kind 2 (.DAT): <H 0, <H 0, <I 0xEECACACA, 12 reserved, <i rows, <i fields, <i complex,
                 <i width, 4 + 88 reserved; names 8 bytes each
  kind 3 (.DAT): <H 0xFFFF, <H 0xFFFF, 16 reserved, <I byte order (0), 4 reserved,
                 <I 0xABCDEF02, 16 reserved, <i width, <i complex, 8 reserved, <i storage
                 (1 row-major), 12 reserved, <i rows, <i fields, 40 reserved; names 32 bytes each
"""
import struct


def names(fields, length):
    out = b""
    for name in fields:
        raw = name.encode("utf-8")
        assert len(raw) <= length
        out += raw + b"\0" * (length - len(raw))
    return out


def type_bytes(numeric):
    out = bytes(1 if n else 0 for n in numeric)
    if len(numeric) % 8:
        out += b"\0" * (8 - len(numeric) % 8)
    return out


def kind0(fields, record_length, width, flags=0, count=None):
    head = struct.pack("<H4xhh2xh8xH104x", 0xDADA, len(fields) if count is None else count,
                       record_length, width, flags)
    assert len(head) == 128
    return head + names(fields, 8)


def kind1(fields, record_length, width, flags=0, count=None):
    head = struct.pack("<Hh4xii12xH98x", 0xEEDA, width, len(fields) if count is None else count,
                       record_length, flags)
    assert len(head) == 128
    return head + names(fields, 8)


def kind2(fields, numeric, width, rows, complex_flag=0, count=None, second_word=0):
    head = struct.pack("<HHI12xiiii92x", 0, second_word, 0xEECACACA, rows,
                       len(fields) if count is None else count, complex_flag, width)
    assert len(head) == 128
    return head + names(fields, 8) + type_bytes(numeric)


def kind3(fields, numeric, width, rows, row_major=True, byte_order=0, magic=0xABCDEF02, complex_flag=0,
          count=None):
    head = struct.pack("<HH16xI4xI16xii8xi12xii40x", 0xFFFF, 0xFFFF, byte_order, magic, width,
                       complex_flag, 1 if row_major else 2, rows, len(fields) if count is None else count)
    assert len(head) == 128
    return head + names(fields, 32) + type_bytes(numeric)


def values(fmt, rows):
    return b"".join(struct.pack("<" + fmt, *row) for row in rows)


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


# Kind 0, doubles: the names AGE, AGE, AGE, AGE_2 and an 8-byte name without NUL; ten complete
# rows of five doubles (row r holds r, r + 0.5, -r, 1000 + r, r * 0.25) and five stray bytes.
write("ages.DHT", kind0(["AGE", "AGE", "AGE", "AGE_2", "LONGNAME"], 40, 8))
write("ages.DAT", values("5d", [(r, r + 0.5, -r, 1000 + r, r * 0.25) for r in range(10)]) + b"\1\2\3\4\5")

# Kind 1, 16-bit integers, record length 10 for four values (two bytes of each row unused); the
# data file's suffix is lower case. ID, X, Y, POP; -9999 is the missing code of the tests.
write("counts.DHT", kind1(["ID", "X", "Y", "POP"], 10, 2))
write("counts.dat", b"".join(struct.pack("<4h2x", *row) for row in
                             [(1, 10, 20, 100), (2, -11, 21, -9999), (3, 12, -22, 300), (4, 13, 23, 400)]))

# Kind 2 in the data file itself, doubles and one character field: ID, X, Y, NAME, P01, P02. Four
# rows; NAME holds an 8-byte text without NUL and the text -9999.
rows2 = [(1, 1.5, 2.5, b"Bern", 10.0, 11.0),
         (2, 3.25, 4.0, b"ZURICH12", -9999.0, 21.0),
         (3, -5.0, 6.5, b"-9999", 30.0, 31.0),
         (4, 7.0, 8.0, b"Chur", 40.0, 41.0)]
write("mixed.DAT", kind2(["ID", "X", "Y", "NAME", "P01", "P02"], [1, 1, 1, 0, 1, 1], 8, 4)
      + b"".join(struct.pack("<3d8s2d", *row) for row in rows2))

# Kind 3 row-major, singles: a 32-byte name without NUL, X and Y; two rows of values that singles
# hold exactly.
long_name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"
write("singles.DAT", kind3([long_name, "X", "Y"], [1, 1, 1], 4, 2)
      + values("3f", [(0.5, 1.25, -2.0), (1.5, 3.75, 1024.0)]))

# Kind 3 column-major, doubles, three fields by four rows: field f of row r holds 100 f + r, stored
# column after column.
write("columns.DAT", kind3(["F0", "F1", "F2"], [1, 1, 1], 8, 4, row_major=False)
      + b"".join(struct.pack("<d", 100 * f + r) for f in range(3) for r in range(4)))

# Kind 2 with dates: ID, X, Y, DATE (yyyymmdd, or 13 which is no date). Two good rows, then twelve
# rows with no date.
dated = [(1, 1.0, 1.0, 20010315), (2, 2.0, 2.0, 20020101)] + [(3 + i, 3.0 + i, 3.0, 13) for i in range(12)]
write("dated.DAT", kind2(["ID", "X", "Y", "DATE"], [1, 1, 1, 1], 8, len(dated)) + values("4d", dated))

# Row counts for the problem-file dialog: 50 and 49 rows of one double, and a header without rows.
write("rows50.DAT", kind2(["V"], [1], 8, 50) + values("d", [(r,) for r in range(50)]))
write("rows49.dat", kind2(["V"], [1], 8, 49) + values("d", [(r,) for r in range(49)]))
write("norows.DAT", kind2(["V"], [1], 8, 0))
# A regression problem's data for the 49 Columbus neighbourhoods: Y = 2 + X1 - X2 exactly.
write("regdata.DAT", kind2(["Y", "X1", "X2"], [1, 1, 1], 8, 49)
      + values("3d", [(2.0 + r - (r % 7), float(r), float(r % 7)) for r in range(49)]))

# A point far beyond any map: the third row's x coordinate is 1e194.
write("far.DAT", kind2(["X", "Y"], [1, 1], 8, 3) + values("2d", [(0.0, 0.0), (1.0, 1.0), (1e194, 0.0)]))

# Refused headers.
write("complex.DHT", kind0(["A"], 8, 8, flags=4))
write("complex.DAT", values("d", [(1.0,)]))
write("bigendian.DAT", kind3(["A"], [1], 8, 0, byte_order=0xFFFFFFFF))
write("badmagic.DAT", kind3(["A"], [1], 8, 0, magic=0xABCDEF01))
write("secondword.DAT", kind2(["A"], [1], 8, 0, second_word=1))
write("cut.DHT", kind0(["A", "B"], 16, 8)[:100])
write("cut.DAT", values("2d", [(1.0, 2.0)]))
write("fewnames.DHT", kind0(["A", "B"], 24, 8, count=3))
write("fewnames.DAT", values("3d", [(1.0, 2.0, 3.0)]))
write("orphan.dat", struct.pack("<H", 0xDADA) + b"\0" * 30)
write("lonely.DHT", kind0(["A"], 8, 8))

# Hostile headers: a record length of 0, two billion fields, width 3, names past the end of the file.
write("nolength.DHT", kind0(["A"], 0, 8))
write("nolength.DAT", values("d", [(1.0,), (2.0,)]))
write("billions.DHT", kind1(["A"], 16, 8, count=2000000000))
write("billions.DAT", values("d", [(1.0,), (2.0,)]))
write("billions3.DAT", kind3(["A"], [1], 8, 1, count=2000000000) + values("d", [(1.0,)]))
write("width3.DAT", kind2(["A"], [1], 3, 1) + b"\1\2\3")
write("pastend.DAT", kind2(["A", "B"], [1, 1], 8, 1, count=1000) + values("2d", [(1.0, 2.0)]))
