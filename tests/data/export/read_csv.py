#!/usr/bin/env python3
"""Reads exported CSV files with Python's csv module in strict mode (RFC 4180 quoting: a malformed
quote is an error) and prints, one line per file, its columns as JSON:
{"names": [...], "columns": [[...]]}, every cell as the text the reader found.
    python3 read_csv.py FILE..."""
import csv
import json
import sys

for path in sys.argv[1:]:
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, strict=True))
    names, body = rows[0], rows[1:]
    if any(len(row) != len(names) for row in body):
        sys.exit(path + ": rows of unequal length")
    json.dump({"names": names, "columns": [[row[j] for row in body] for j in range(len(names))]}, sys.stdout,
              ensure_ascii=False)
    sys.stdout.write("\n")
