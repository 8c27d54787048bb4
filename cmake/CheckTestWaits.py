#!/usr/bin/env python3
"""Fails when a test throws away whether a wait ended in time: a call of QtTest's qWaitFor,
qWaitForWindowActive, qWaitForWindowExposed or qWaitForWindowShown, or of a QSignalSpy's wait, that
is a statement of its own or is cast to void. A wait that runs out must fail its test, or the test
must act on its result; QtTest's QTRY_ macros already fail the test (tests/support/qtestwaits/).

Usage: CheckTestWaits.py <folder>...

Comments and literals are left out. A QSignalSpy is known by its declaration in the same file (a
variable, member, pointer or smart pointer of the type)."""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h")
QTEST_WAIT = re.compile(r"\b(?:QTest\s*::\s*)?(qWaitFor(?:WindowActive|WindowExposed|WindowShown)?)\s*\(")
SPY_DECLARATIONS = [
    re.compile(r"\bQSignalSpy\s*[*&]?\s*(\w+)\s*[({=;]"),
    re.compile(r"<\s*QSignalSpy\s*>\s*[*&]?\s*(\w+)\s*[({=;]"),
    re.compile(r"\bauto\s*[*&]?\s*(\w+)\s*=\s*(?:new\s+QSignalSpy\b|std\s*::\s*make_\w+\s*<\s*QSignalSpy\s*>)"),
]
VOID_CAST = re.compile(r"(?:\(\s*void\s*\)|static_cast\s*<\s*void\s*>\s*\()\s*$")
# What ends the statement before a call that is a statement of its own; "::" is a qualification.
STATEMENT_START = re.compile(r"(?:\A|[;{})]|(?<!:):|\belse|\bdo)\s*$")


def without_comments_and_literals(text):
    """The text with comments, string and character literals blanked out, lines kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren] if open_paren >= 0 else ""
            end = text.find(")" + delimiter + '"', open_paren + 1) if open_paren >= 0 else -1
            end = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)  # a digit separator, as in 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            closed = j < n and text[j] == c
            out.append(c + " " * (j - i - 1) + (c if closed else ""))
            i = j + 1 if closed else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing_parenthesis(text, open_at):
    """The index after the parenthesis that closes the one at open_at, or -1."""
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i + 1
    return -1


def thrown_away(text, start, open_at):
    """Whether the call that begins at start, with its argument list opening at open_at, has its
    result cast to void or stands as a statement of its own."""
    before = text[:start]
    if VOID_CAST.search(before):
        return True
    end = closing_parenthesis(text, open_at)
    if end < 0:
        return False
    after = text[end:].lstrip()
    return after.startswith(";") and STATEMENT_START.search(before) is not None


def waits_thrown_away(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        text = without_comments_and_literals(source.read())
    spies = set()
    for declaration in SPY_DECLARATIONS:
        spies.update(m.group(1) for m in declaration.finditer(text))
    calls = [(m.start(), m.end() - 1, m.group(1)) for m in QTEST_WAIT.finditer(text)]
    if spies:
        spy_wait = re.compile(r"\b(%s)\s*(?:\.|->)\s*wait\s*\(" % "|".join(sorted(map(re.escape, spies))))
        calls += [(m.start(), m.end() - 1, "the wait of the QSignalSpy " + m.group(1))
                  for m in spy_wait.finditer(text)]
    found = []
    for start, open_at, what in sorted(calls):
        if thrown_away(text, start, open_at):
            found.append((text.count("\n", 0, start) + 1, what))
    return found


def sources(folders):
    for folder in folders:
        for directory, subfolders, names in os.walk(folder):
            subfolders.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(directory, name)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    faults = []
    checked = 0
    for path in sources(sys.argv[1:]):
        checked += 1
        for line, what in waits_thrown_away(path):
            faults.append("%s:%d: the result of %s is thrown away; a wait that runs out must fail the test "
                          "(ASSERT_TRUE or EXPECT_TRUE it, or act on it)" % (path, line, what))
    for fault in faults:
        print(fault)
    print("%d sources checked, %d waits whose result is thrown away" % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
