#!/usr/bin/python3
"""Writes the Excel 97-2003 workbooks of the Excel importer's tests with xlwt (Debian python3-xlwt).

Run from this folder with the Debian python: /usr/bin/python3 make_fixtures.py. The tests expect the
values written here (xlrd, Debian python3-xlrd, reads them back the same). Built-in number formats
come from xlwt's names for them: "M/D/YY" is 14, "D-MMM" 16, "MMM-YY" 17, "h:mm" 20, "h:mm:ss" 21,
"M/D/YY h:mm" 22 and "@" (text) 49; other format strings are stored as custom formats.
"""
import datetime
import xlwt

TEXT = xlwt.easyxf(num_format_str="@")


def style(fmt):
    return xlwt.easyxf(num_format_str=fmt)


def points():
    # Two empty rows, then the header on the third row (row index 2). Column 9 (index 8) holds a
    # value without a label. Row index 6 has no x, row index 7 a formula for x.
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("points")
    for c, name in enumerate(["ID", "X", "Y", "POP", "RATE", "NAME", "CODE"]):
        ws.write(2, c, name)
    rows = [
        (1, 10.5, 20.25, 100, 1, "alpha", 7),
        (2, 11.5, 21.25, 200, 2, "\u00e9t\u00e9", 8),
        (3, 12.5, 22.25, 300, 3.5, None, 9),
        (4, None, 23.25, 400, 4, "delta", 10),
        (5, "formula", 24.25, 500, 5, "epsilon", 11),
        (6, 13.5, 25.5, None, 6, "zeta", 12),
    ]
    for r, (ident, x, y, pop, rate, name, code) in enumerate(rows, start=3):
        ws.write(r, 0, ident)
        if x == "formula":
            ws.write(r, 1, xlwt.Formula("1+2"))
        elif x is not None:
            ws.write(r, 1, x)
        ws.write(r, 2, y)
        if pop is not None:
            ws.write(r, 3, pop)
        ws.write(r, 4, rate)
        if name is not None:
            ws.write(r, 5, name)
        ws.write(r, 6, code, TEXT)
    ws.write(4, 8, 99)
    wb.add_sheet("second").write(0, 0, "ignored")
    wb.save("points.xls")


def labels():
    # Labels "Name", a blank text, "Name" again and the number 1990; "Name" holds 1 and a text;
    # columns 6 and 8 (indices 5 and 7) hold values without labels.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("labels")
    ws.write(0, 0, "Name")
    ws.write(0, 1, " ")
    ws.write(0, 2, "Name")
    ws.write(0, 3, 1990)
    ws.write(1, 0, 1)
    ws.write(2, 0, "a")
    ws.write(1, 1, 2)
    ws.write(1, 2, 3)
    ws.write(1, 3, 4)
    ws.write(1, 5, 5)
    ws.write(2, 7, 6)
    wb.save("labels.xls")


def header_only():
    wb = xlwt.Workbook()
    ws = wb.add_sheet("s")
    ws.write(0, 0, "A")
    ws.write(0, 1, "B")
    wb.save("headeronly.xls")


def one_column():
    wb = xlwt.Workbook()
    ws = wb.add_sheet("s")
    ws.write(0, 0, "A")
    ws.write(1, 0, 1)
    wb.save("onecolumn.xls")


def formulas():
    # A formula in a value column only: the formula warning, no row skipped.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("s")
    for c, name in enumerate(["X", "Y", "V"]):
        ws.write(0, c, name)
    ws.write(1, 0, 1.5)
    ws.write(1, 1, 2.5)
    ws.write(1, 2, xlwt.Formula("2*3"))
    ws.write(2, 0, 3.5)
    ws.write(2, 1, 4.5)
    ws.write(2, 2, 7)
    wb.save("formulas.xls")


def no_coordinates():
    wb = xlwt.Workbook()
    ws = wb.add_sheet("s")
    for c, name in enumerate(["X", "Y", "V"]):
        ws.write(0, c, name)
    ws.write(1, 1, 2.5)
    ws.write(1, 2, 1)
    ws.write(2, 1, 4.5)
    ws.write(2, 2, 2)
    wb.save("nocoordinates.xls")


def dates():
    # Stamps from START and END date cells (the same value in both): object 1 has rows at the top
    # and at the bottom of the sheet; row indices 8 and 9 hold no date.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("dates")
    for c, name in enumerate(["ID", "X", "Y", "START", "END", "V"]):
        ws.write(0, c, name)
    rows = [
        (1, 38534, style("MMM-YY"), 10),                            # July 2005
        (2, 2005, None, 20),                                        # the year 2005
        (3, datetime.date(2006, 3, 4), style("dd/mm/yyyy"), 30),    # 4 March 2006
        (4, datetime.date(2007, 5, 6), style("mmm yyyy"), 40),      # May 2007
        (5, datetime.date(2008, 9, 10), style("yyyy"), 50),         # the year 2008
        (6, datetime.date(2009, 7, 6), style("M/D/YY"), 60),        # 6 July 2009
        (7, 200507, None, 70),                                      # July 2005
        (8, "soon", None, 80),                                      # no date
        (9, datetime.date(2009, 7, 6), style("D-MMM"), 90),         # day and month only: no date
        (1, 20060715, None, 11),                                    # 15 July 2006
    ]
    for r, (ident, when, fmt, v) in enumerate(rows, start=1):
        ws.write(r, 0, ident)
        ws.write(r, 1, float(ident))
        ws.write(r, 2, float(ident) * 2)
        for c in (3, 4):
            if fmt is None:
                ws.write(r, c, when)
            else:
                ws.write(r, c, when, fmt)
        ws.write(r, 5, v)
    wb.save("dates.xls")


def clock():
    # Times of day: 14:30 (h:mm), 23:59 (h:mm), 23:59:59 (h:mm:ss), and the integer 233000 (hhmmss).
    wb = xlwt.Workbook()
    ws = wb.add_sheet("clock")
    for c, name in enumerate(["ID", "X", "Y", "T1", "T2"]):
        ws.write(0, c, name)
    rows = [
        (1, datetime.time(14, 30), style("h:mm")),
        (2, datetime.time(23, 59), style("h:mm")),
        (3, datetime.time(23, 59, 59), style("h:mm:ss")),
        (4, 233000, None),
    ]
    for r, (ident, when, fmt) in enumerate(rows, start=1):
        ws.write(r, 0, ident)
        ws.write(r, 1, float(ident))
        ws.write(r, 2, float(ident))
        for c in (3, 4):
            if fmt is None:
                ws.write(r, c, when)
            else:
                ws.write(r, c, when, fmt)
    wb.save("clock.xls")


def date_times():
    # Date and time from format-22 cells: 15 March 2001 09:30 in all four columns.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("s")
    for c, name in enumerate(["ID", "X", "Y", "D1", "T1", "D2", "T2"]):
        ws.write(0, c, name)
    when = datetime.datetime(2001, 3, 15, 9, 30)
    ws.write(1, 0, 1)
    ws.write(1, 1, 1.0)
    ws.write(1, 2, 1.0)
    for c in (3, 4, 5, 6):
        ws.write(1, c, when, style("M/D/YY h:mm"))
    wb.save("datetimes.xls")


def merge():
    # Rows merged as data by ID into objects with ids 1, 2 and 3: -9999 is the missing code, 99
    # matches nothing, row index 5 has no id.
    wb = xlwt.Workbook()
    ws = wb.add_sheet("merge")
    ws.write(0, 0, "ID")
    ws.write(0, 1, "V")
    for r, (ident, v) in enumerate([(1, 10.5), (2, 20.5), (-9999, 30.5), (99, 40.5), (None, 50.5)], start=1):
        if ident is not None:
            ws.write(r, 0, ident)
        ws.write(r, 1, v)
    wb.save("merge.xls")


if __name__ == "__main__":
    points()
    labels()
    header_only()
    one_column()
    formulas()
    no_coordinates()
    dates()
    clock()
    date_times()
    merge()
