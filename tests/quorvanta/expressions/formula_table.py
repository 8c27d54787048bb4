#!/usr/bin/env python3
"""Expected values of the formula table in ExpressionLanguageTest.cpp, worked independently of the
program with Python's own arithmetic (math.fmod, math.pow, 64-bit range checks). Run it and paste
its output into the table's rows.

Kinds: I integer, D decimal, T text, M missing (value None)."""
import math

I64_MIN, I64_MAX = -2**63, 2**63 - 1


def i64(x):
    """An integer result, missing outside the signed 64-bit range."""
    return ('I', x) if I64_MIN <= x <= I64_MAX else ('M', None)


def d(x):
    return ('D', float(x))


def truncmod(a, b):
    """C's integer remainder: truncating toward zero, the sign of the dividend."""
    return a - b * int(a / b) if b != 0 else None


M = ('M', None)
cases = [
    # Precedence and lexing.
    ("2 + 3 * 4", i64(2 + 3 * 4)),
    ("2 ^ 3 ^ 2", d(math.pow(2, math.pow(3, 2)))),          # 2^(3^2) = 512
    ("8 / 4 / 2", d((8 / 4) / 2)),                          # (8/4)/2 = 1, not 8/(4/2) = 4
    ("8 / 2 * 2", d((8 / 2) * 2)),                          # (8/2)*2 = 8, not 8/(2*2) = 2
    ("10 - 4 - 3", i64((10 - 4) - 3)),                      # (10-4)-3 = 3, not 10-(4-3) = 9
    ("-2 ^ 2", d(-math.pow(2, 2))),                          # -(2^2)
    ("2 ^ -1", d(math.pow(2, -1))),
    ("3 = 2 < 1", i64(int(3 == int(2 < 1)))),               # 3 = (2 < 1) = 0
    ("0 = 2 < 1", i64(int(0 == int(2 < 1)))),
    ("1 OR 0 AND 0", i64(1)),                               # 1 OR (0 AND 0)
    ("1.5e3", d(1.5e3)),
    (".5 + 5.", d(0.5 + 5.0)),
    ("1e-3", d(1e-3)),
    ("12.34.56", None),                                     # 12.34 then .56: see the error table
    ("2 ! = 2", i64(1)),                                    # the ! is skipped: 2 = 2
    ("1_2", None),                                          # two integers in a row: error table
    # Evaluation.
    ("7 / 2", d(7 / 2)),
    ("7 * 2", i64(14)),
    ("7 * 2.0", d(14.0)),
    ("MOD(7, 2)", i64(truncmod(7, 2))),
    ("MOD(-7, 2)", i64(truncmod(-7, 2))),
    ("MOD(7.5, 2)", d(math.fmod(7.5, 2))),
    ("MOD(5, 0)", M),
    ("5 / 0", M),
    ("2147483647 + 1", i64(2147483647 + 1)),
    ("2147483647 + 1.0", d(2147483648.0)),
    ("9223372036854775807 + 1", i64(I64_MAX + 1)),
    ("-9223372036854775807 - 2", i64(-I64_MAX - 2)),
    ("3037000500 * 3037000500", i64(3037000500 * 3037000500)),
    ("\"ab\" + \"cd\"", ('T', "abcd")),
    ("\"a\" < \"b\"", i64(1)),
    ("\"B\" < \"a\"", i64(int(ord('B') < ord('a')))),
    ("1 = 1.0", i64(1)),
    ("0.1 + 0.2 = 0.3", i64(int(0.1 + 0.2 == 0.3))),
    ("IF(0, 1, 2)", i64(2)),
    ("IF(\"x\", 1, 2)", i64(1)),
    ("IF(MISSING(), 1, 2)", M),
    ("IF(1, 2, MISSING())", i64(2)),
    ("ISMISSING(MISSING())", i64(1)),
    ("ISMISSING(0)", i64(0)),
    ("INTEGER(2.9)", i64(math.trunc(2.9))),
    ("INTEGER(-2.9)", i64(math.trunc(-2.9))),
    ("DECIMAL(3)", d(3.0)),
    ("DECIMAL(\"4\")", d(4.0)),
    ("STRING(42, 8)", ('T', "42")),
    ("STRING(\"abc\", 1)", ('T', "abc")),
    ("STRING(1.5, MISSING())", M),
    ("1 OR MISSING()", i64(1)),
    ("MISSING() OR 1", M),
    ("0 AND MISSING()", i64(0)),
    ("MISSING() AND 0", M),
    ("SQRT(-1)", M),
    ("LOG(0)", M),
    ("EXP(1000)", M),
    ("sqrt(16)", d(math.sqrt(16))),
    ("ABS(-2)", d(2.0)),
    ("2 ^ 0.5", d(math.pow(2, 0.5))),
    ("2 ^ 2", d(4.0)),
    ("SUM(1, MISSING(), 2)", d(3)),                        # the kinds differ: a decimal
    ("SUM(MISSING(), MISSING())", M),
    ("SUM(1, 2)", i64(3)),
    ("SUM(1, 2.5)", d(3.5)),
    ("-(MISSING())", M),
    ("MISSING() + 1", M),
    ("-9223372036854775807 - 1", i64(I64_MIN)),
    ("-(-9223372036854775807 - 1)", i64(-I64_MIN)),
]

for formula, expected in cases:
    if expected is None:
        continue
    kind, value = expected
    if kind == 'T':
        shown = '"%s"' % value
    elif kind == 'D':
        shown = repr(value)
    elif kind == 'I':
        shown = str(value)
    else:
        shown = "missing"
    print('%-32s %s %s' % (formula, kind, shown))
