#!/usr/bin/python3
"""Writes the Excel 97-2003 workbooks of the workbook reader's tests with xlwt (Debian python3-xlwt).

Run from this folder with the Debian python: /usr/bin/python3 make_fixtures.py [big.xls]. The tests
expect the values written here; `python3 -c "import xlrd; ..."` (Debian python3-xlrd) reads them back
the same. With an argument only the large workbook (above 7 MB, so its allocation table needs MSAT
sectors) is written, under that name: the test writes it when it runs instead of storing it.
"""
import datetime
import sys
import xlwt


def types():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("data")
    day = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    for c, name in enumerate(["ID", "VALUE", "NAME", "DAY", "FLAG"]):
        ws.write(0, c, name)
    rows = [
        (1, 2.5, "alpha", datetime.date(2005, 7, 15), True),
        (2, -0.01, "\u00e9t\u00e9", datetime.date(1900, 3, 1), False),
        (3, 12345678901.25, "\u65e5\u672c", datetime.date(2009, 7, 6), True),
        (40000, 1e-300, "", datetime.date(1900, 1, 1), False),
    ]
    for r, row in enumerate(rows, start=1):
        ws.write(r, 0, row[0])
        ws.write(r, 1, row[1])
        if row[2]:
            ws.write(r, 2, row[2])
        ws.write(r, 3, row[3], day)
        ws.write(r, 4, row[4])
    # A formula cell whose value is a number: skipped, but noted.
    ws.write(5, 0, xlwt.Formula("A2+A3"))
    wb.save("types.xls")


def date1904():
    wb = xlwt.Workbook()
    wb.dates_1904 = True
    ws = wb.add_sheet("s")
    ws.write(0, 0, "DAY")
    ws.write(0, 1, "N")
    ws.write(1, 0, datetime.date(2013, 7, 7), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
    ws.write(1, 1, 1)
    wb.save("date1904.xls")


def hidden_first():
    wb = xlwt.Workbook()
    first = wb.add_sheet("hidden")
    first.visibility = 1
    first.write(0, 0, "A")
    first.write(1, 0, 7)
    second = wb.add_sheet("visible")
    second.write(0, 0, "B")
    second.write(1, 0, 8)
    wb.save("hidden.xls")


def many_strings():
    # 1000 distinct strings: the shared-string table runs over several CONTINUE records; every
    # third string holds a character beyond Latin-1 and is stored in two bytes per character.
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("s")
    for i in range(1000):
        text = "string %04d %s" % (i, "\u0416" if i % 3 == 0 else "\u00e9")
        ws.write(i, 0, text)
        ws.write(i, 1, i)
    wb.save("strings.xls")


def big(name):
    # 65,536 rows of 15 decimals: about 17 MB, far above the 109 SAT sectors of the header.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("big")
    for r in range(65536):
        row = ws.row(r)
        for c in range(15):
            row.write(c, r + c / 16.0 + 0.001)
        if r % 1000 == 999:
            ws.flush_row_data()
    wb.save(name)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        big(sys.argv[1])
    else:
        types()
        date1904()
        hidden_first()
        many_strings()
