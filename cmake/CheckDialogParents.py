#!/usr/bin/env python3
"""Fails when a source opens a message box or a standard dialog with no parent window: a window
manager keeps a dialog above the window it belongs to only when it has one. Prints each place.

Usage: CheckDialogParents.py <source folder>...

Dialogs whose own classes are built without a parent are owned by the program at run time
(base/DialogOwner); the standard ones are given their parent where they are opened."""

import os
import re
import sys

NO_PARENT = "(?:nullptr|NULL|0)"
PATTERNS = [
    (re.compile(r"QMessageBox::(?:warning|information|critical|question|about)\(\s*" + NO_PARENT + r"\s*,"),
     "message box without a parent"),
    (re.compile(r"Q(?:File|Input)Dialog::get\w+\(\s*" + NO_PARENT + r"\s*,"), "standard dialog without a parent"),
    # The font dialog's parent follows the answer flag and the first font.
    (re.compile(r"QFontDialog::getFont\([^;,]*,[^;,]*,\s*" + NO_PARENT + r"\s*[,)]"), "font dialog without a parent"),
    (re.compile(r"QColorDialog::getColor\([^;]*?,\s*" + NO_PARENT + r"\s*[,)]"), "colour dialog without a parent"),
    # A message box made as an object, its last argument its buttons: no parent follows them.
    (re.compile(r"QMessageBox\s+\w+\(\s*QMessageBox::\w+\s*,[^;]*?QMessageBox::\w+\s*\)\s*;"),
     "message box without a parent"),
]


def sources(folder):
    for directory, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(directory, name)


def main():
    found = []
    for folder in sys.argv[1:]:
        for path in sources(folder):
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for pattern, what in PATTERNS:
                for match in pattern.finditer(text):
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{path}:{line}: {what}: {' '.join(match.group(0).split())}")
    for place in found:
        print(place)
    if found:
        sys.exit(f"FAILED: {len(found)} dialogs without a parent window")
    print("OK: every message box and standard dialog has a parent window")


if __name__ == "__main__":
    main()
