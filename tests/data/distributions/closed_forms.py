#!/usr/bin/env python3
"""Expected values of the tables in tests/quenderwick/statistics/DistributionTest.cpp.

Closed forms and exact sums in Python's standard library only (Debian python3, no other package):
    python3 closed_forms.py           prints every case, one a line: table, arguments, value (repr)
    python3 closed_forms.py --check   compares them, digit for digit, with the tables in the test
"""

import math
import re
import sys
from fractions import Fraction
from pathlib import Path
from statistics import NormalDist

TEST_SOURCE = Path(__file__).resolve().parents[2] / "quenderwick" / "statistics" / "DistributionTest.cpp"


def normal_p(z):
    return 0.5 * math.erfc(-z / math.sqrt(2))


def normal_quantile(p):
    # Wichura's AS241, as R's qnorm uses.
    return NormalDist().inv_cdf(p)


def t_density(df):
    scale = math.exp(math.lgamma((df + 1) / 2) - math.lgamma(df / 2)) / math.sqrt(df * math.pi)
    return lambda x: scale * (1 + x * x / df) ** (-(df + 1) / 2)


def simpson(f, a, b, intervals):
    h = (b - a) / intervals
    total = f(a) + f(b)
    for i in range(1, intervals):
        total += (4 if i % 2 else 2) * f(a + i * h)
    return total * h / 3


def t_central(df, t):
    """P(|T| <= t) with df degrees of freedom."""
    t = abs(t)
    if df == 1:
        return 2 / math.pi * math.atan(t)
    if df == 2:
        return t / math.sqrt(2 + t * t)
    if df == 3:
        u = t / math.sqrt(3)
        return 2 / math.pi * (u / (1 + u * u) + math.atan(u))
    if df == 4:
        s = 1 + t * t / 4
        return 3 / 4 * t / math.sqrt(s) * (1 - t * t / (12 * s))
    return 2 * simpson(t_density(df), 0, t, 200000)


def f_upper(f, df1, df2):
    """P(F > f) for the closed-form cases df1 = 2 or df2 = 2."""
    if df1 == 2:
        return (1 + 2 * f / df2) ** (-df2 / 2)
    if df2 == 2:
        return 1 - (df1 * f / (2 + df1 * f)) ** (df1 / 2)
    raise ValueError("no closed form")


def chi_square_upper(df, x):
    if df == 1:
        return math.erfc(math.sqrt(x / 2))
    if df == 2:
        return math.exp(-x / 2)
    if df == 3:
        return math.erfc(math.sqrt(x / 2)) + math.sqrt(2 * x / math.pi) * math.exp(-x / 2)
    if df == 4:
        return math.exp(-x / 2) * (1 + x / 2)
    raise ValueError("no closed form")


def poisson_below(k, mean):
    return sum(math.exp(-mean) * mean ** i / math.factorial(i) for i in range(k))


def binomial_exactly(n, k, p):
    if n * p > 20 and n * (1 - p) > 20:
        # The normal approximation with continuity correction that the code uses there.
        mean, sd = n * p, math.sqrt(n * p * (1 - p))
        return 0.5 * (math.erf((k + 0.5 - mean) / sd / math.sqrt(2)) - math.erf((k - 0.5 - mean) / sd / math.sqrt(2)))
    return math.comb(n, k) * p ** k * (1 - p) ** (n - k)


def binomial_at_least(n, k, p):
    q = Fraction(p)  # the double's exact value; the sum is exact and rounded once
    return float(sum(math.comb(n, i) * q ** i * (1 - q) ** (n - i) for i in range(k, n + 1)))


def exact(fraction):
    """A value the test holds as an exact decimal worked by hand."""
    return lambda *arguments: float(fraction)


# (test name, function, cases); each case lists the arguments in the order of the test's table,
# optionally followed by a function that replaces the table's for that case.
TABLES = [
    ("ProbabilitiesAgreeWithErfcIncludingTails", normal_p,
     [(z,) for z in (-8, -6, -5, -3, -1.96, -1, -0.5, 0, 0.3, 1, 1.96, 2.5, 4, 6, 10)]),
    ("QuantilesAgreeWithAS241", normal_quantile,
     [(p,) for p in (1e-10, 1e-05, 0.001, 0.01, 0.02425, 0.025, 0.1, 0.3, 0.7, 0.975, 0.99, 0.999, 0.999999,
                     1e-50, 1e-300)]),
    ("CentralProbabilityAgreesWithClosedForms", t_central,
     [(1, 0.5), (1, 1), (1, 10), (1, 50), (2, 0.5), (2, 2.5), (2, 50), (3, 1), (3, 10), (3, 50), (4, 0.5),
      (4, 2.5), (4, 50), (10, 2.228), (30, 1.5), (30, -1.5)]),
    # F = 3 on (2, 10): 1.6^-5 = (5/8)^5 = 3125/32768 by hand; the formula above rounds to 0.09536743164062497.
    ("UpperProbabilityAgreesWithClosedForms", f_upper,
     [(3, 2, 10, exact(Fraction(5, 8) ** 5)), (0.5, 2, 4), (10, 2, 30), (1, 4, 2), (5, 6, 2), (0.2, 3, 2),
      (1000, 2, 10)]),
    ("BothTailsAgreeWithClosedForms", chi_square_upper,
     [(1, 0.001), (1, 3.841), (1, 40), (2, 0.5), (2, 10), (2, 40), (3, 0.5), (3, 10), (3, 40), (4, 0.001),
      (4, 3.841), (4, 40), (2, 200), (4, 100)]),
    ("FewerThanKEvents", poisson_below,
     [(1, 2), (3, 2), (1, 0.1), (5, 4.5), (20, 10), (60, 40), (2, 30)]),
    # 5 of 5 at 0.2: 0.2^5 = 0.00032 by hand; the formula rounds to 0.0003200000000000001.
    ("ExactlyKSuccesses", binomial_exactly,
     [(10, 3, 0.5), (20, 0, 0.3), (20, 7, 0.3), (30, 29, 0.9), (5, 5, 0.2, exact(Fraction(1, 5) ** 5)),
      (100, 50, 0.5), (200, 70, 0.3)]),
    ("AtLeastKSuccesses", binomial_at_least,
     [(10, 3, 0.5), (10, 1, 0.1), (20, 15, 0.6), (40, 1, 0.01), (12, 12, 0.7)]),
]


def computed():
    """(test name, arguments, value text) for every case, in the order of the test."""
    for name, function, cases in TABLES:
        for case in cases:
            if callable(case[-1]):
                arguments, how = case[:-1], case[-1]
            else:
                arguments, how = case, function
            yield name, arguments, repr(how(*arguments))


def committed():
    """(test name, argument texts, value text) for every row of the test's tables."""
    text = TEST_SOURCE.read_text()
    for name, body in re.findall(r"TEST\(\w+, (\w+)\)(.*?)\n}", text, re.S):
        table = re.search(r"cases\[\] = \{(.*?)\n    \};", body, re.S)
        if not table:
            continue
        for row in re.findall(r"\{([^{}]*)\}", table.group(1)):
            fields = [f.strip() for f in row.split(",")]
            yield name, fields[:-1], fields[-1]


def check():
    ours = list(computed())
    theirs = list(committed())
    failures = 0
    for (name, arguments, value), (their_name, their_arguments, their_value) in zip(ours, theirs):
        same_case = name == their_name and [float(a) for a in arguments] == [float(a) for a in their_arguments]
        if not same_case or value != their_value:
            failures += 1
            print(f"differs: {name} {arguments} {value}  test: {their_name} {their_arguments} {their_value}")
    if len(ours) != len(theirs):
        failures += 1
        print(f"{len(ours)} values here, {len(theirs)} in the test")
    print(f"{len(ours) - failures} of {len(ours)} values agree with {TEST_SOURCE.name}")
    return failures == 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        sys.exit(0 if check() else 1)
    for name, arguments, value in computed():
        print(name, *arguments, value)
