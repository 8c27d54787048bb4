#!/usr/bin/env python3
"""Expected values of the nested anisotropic model in tests/quenderwick/variogram/VariogramStructureTest.cpp.

gstat's parameterisation written out in Python's standard library (Debian python3, no other package):
Exp(c, a) = c (1 - exp(-3h/a)) and Gau(c, a) = c (1 - exp(-3 (h/a)^2)) for a practical range a, geoR's
cubic, the spherical model, and gstat's two-dimensional anisotropy, which stretches the lag component
across the principal direction by 1/ratio before the model is evaluated at the major range.
    python3 nested_model.py           prints the rows of the table and the power values, as in the test (%.15g)
    python3 nested_model.py --check   compares them, digit for digit, with the test
"""

import math
import re
import sys
from pathlib import Path

TEST_SOURCE = Path(__file__).resolve().parents[2] / "quenderwick" / "variogram" / "VariogramStructureTest.cpp"

AZIMUTH = 0.3
LAGS = (0, 1, 4, 7.5, 12, 25)
# The directions as the test writes them, and their values.
DIRECTIONS = (("0.3", 0.3), ("0.3 + M_PI / 2", 0.3 + math.pi / 2), ("0.0", 0.0), ("1.0", 1.0), ("2.5", 2.5))


def spherical(h, a):
    r = h / a
    return 1.5 * r - 0.5 * r ** 3 if r < 1 else 1.0


def exponential(h, a):
    return 1 - math.exp(-3 * h / a)


def gaussian(h, a):
    return 1 - math.exp(-3 * (h / a) ** 2)


def cubic(h, a):
    r = h / a
    return 7 * r ** 2 - 8.75 * r ** 3 + 3.5 * r ** 5 - 0.75 * r ** 7 if r < 1 else 1.0


def stretched(h, direction, ratio):
    """The lag h in the given direction as a distance along the principal direction."""
    along = h * math.cos(direction - AZIMUTH)
    across = h * math.sin(direction - AZIMUTH)
    return math.sqrt(along ** 2 + (across / ratio) ** 2)


# Contribution, model, major range, minor / major range.
STRUCTURES = (
    (2, spherical, 20, 0.25),
    (1, exponential, 12, 0.5),
    (0.7, gaussian, 8, 1.0),
    (1.2, cubic, 15, 0.2),
)
NUGGET = 0.5


def nested(h, direction):
    if h == 0:
        return 0.0
    return NUGGET + sum(c * model(stretched(h, direction, ratio), a) for c, model, a, ratio in STRUCTURES)


def text(value):
    return "%.15g" % value


def computed_rows():
    for name, direction in DIRECTIONS:
        yield name, [text(nested(h, direction)) for h in LAGS]


def power_values():
    """gstat's Pow(2, 1.5): 2 h^1.5 at 7.5 and 12."""
    return [text(2 * h ** 1.5) for h in (7.5, 12)]


def check():
    source = TEST_SOURCE.read_text()
    theirs = [(direction.strip(), [v.strip() for v in values.split(",")])
              for direction, values in re.findall(r"\{ ([^{}]*), \{ ([^{}]*) \} \}", source)]
    ours = list(computed_rows())
    failures = sum(a != b for a, b in zip(ours, theirs)) + abs(len(ours) - len(theirs))
    for a, b in zip(ours, theirs):
        if a != b:
            print(f"differs: {a}  test: {b}")
    for value in power_values():
        if f"EXPECT_NEAR({value}," not in source:
            failures += 1
            print(f"power value {value} not in the test")
    count = sum(len(values) for _, values in ours)
    print(f"{len(ours)} rows of {len(LAGS)} values ({count}) and {len(power_values())} power values:",
          "all agree" if failures == 0 else f"{failures} differ", f"with {TEST_SOURCE.name}")
    return failures == 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(0 if check() else 1)
    for name, values in computed_rows():
        print(f"{{ {name}, {{ {', '.join(values)} }} }},")
    print("power", *power_values())
