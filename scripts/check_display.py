#!/usr/bin/env python3
"""Inside a virtual display: starts scripts/run.sh (or the program named after the home folder), finds
the main window, grabs the screen, checks the colour at the window's centre, sends SIGTERM and checks
the exit code and the cache folder.

Usage: check_display.py HOME [PROGRAM]"""
import os
import re
import signal
import struct
import subprocess
import sys
import time

GREY = (200, 200, 200)
TIMEOUT = 120.0


def main_window():
    """(x, y, width, height) of the largest top-level window titled "Quorvanta", or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    best = None
    for line in tree.splitlines():
        m = re.search(r'"Quorvanta":.*?\s(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)', line)
        if m:
            w, h, x, y = (int(v) for v in m.groups())
            if best is None or w * h > best[2] * best[3]:
                best = (x, y, w, h)
    return best if best and best[2] >= 400 else None


def pixel(x, y):
    """The colour of the screen at (x, y), read from an X window dump of the root window."""
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, bits_per_pixel, bytes_per_line = fields[0], fields[11], fields[12]
    byte_order, ncolors = fields[7], fields[19]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    offset = header_size + ncolors * 12 + y * bytes_per_line + x * bits_per_pixel // 8
    raw = data[offset:offset + bits_per_pixel // 8]
    value = int.from_bytes(raw, "little" if byte_order == 0 else "big")

    def channel(mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift
    return channel(red_mask), channel(green_mask), channel(blue_mask)


def main():
    home = sys.argv[1]
    cache = os.path.join(home, ".cache", "Quorvanta", ".cache")
    command = sys.argv[2:] or ["bash", "scripts/run.sh"]  # run.sh ends by executing the program
    program = subprocess.Popen(command)
    deadline = time.monotonic() + TIMEOUT
    colour = None
    window = None
    while time.monotonic() < deadline and program.poll() is None:
        window = main_window()
        if window:
            x, y, w, h = window
            colour = pixel(x + w // 2, y + h // 2)
            # The splash screen stands in front of the window for its first two seconds.
            if colour == GREY:
                break
        time.sleep(0.25)
    print(f"main window {window}, colour at its centre {colour}")
    if colour != GREY:
        program.kill()
        sys.exit("FAILED: the workspace grey was not found at the window's centre")
    if not os.path.isdir(cache):
        program.kill()
        sys.exit(f"FAILED: no cache folder at {cache} while the program runs")

    program.send_signal(signal.SIGTERM)
    try:
        code = program.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        program.kill()
        sys.exit("FAILED: the program did not end after SIGTERM")
    print(f"exit code after SIGTERM: {code}")
    if code != 0:
        sys.exit("FAILED: exit code is not 0")
    if os.path.exists(cache):
        sys.exit(f"FAILED: the cache folder {cache} is still there")
    print("OK: grey workspace at the window's centre, exit 0 on SIGTERM, cache folder removed")


if __name__ == "__main__":
    main()
