#!/usr/bin/env python3
"""Runs the check of thrown-away waits on small sources made here: it must refuse each wait whose
result a test drops (a statement of its own, a cast to void, a QSignalSpy's wait however the spy is
held) and let through each wait whose result is checked or used, and the words of one in a comment
or a string.

Usage: TestWaitsCheckTest.py <CheckTestWaits.py>"""

import os
import subprocess
import sys
import tempfile

SPY = "QSignalSpy spy(&object, &QObject::destroyed);\n"

CASES = [
    # (name, body of a test function, the line the check must name, or None for a pass)
    ("a statement of its own", "QTest::qWaitFor([] { return ready; }, 100);\n", 1),
    ("cast to void", "(void)QTest::qWaitFor([] { return ready; });\n", 1),
    ("cast to void with static_cast",
     "static_cast<void>(QTest::qWaitFor(\n    [&] {\n        int a = 1;\n        return a == 2;\n    },\n    100));\n", 1),
    ("a window's activation", "x = 1;\nQTest::qWaitForWindowActive(&window);\n", 2),
    ("a window shown, unqualified", "{ qWaitForWindowExposed(&window); }\n", 1),
    ("the body of an if", "if (ready)\n    QTest::qWaitFor([] { return ready; });\n", 2),
    ("the body of an else", "if (ready) {\n} else QTest::qWaitForWindowExposed(&window);\n", 2),
    ("a spy's wait", SPY + "spy.wait(100);\n", 2),
    ("a spy's wait cast to void", SPY + "(void)spy.wait();\n", 2),
    ("a spy held by a smart pointer", "auto spy = std::make_unique<QSignalSpy>(&o, &O::s);\nspy->wait(10);\n", 2),
    ("a spy member", "std::unique_ptr<QSignalSpy> mSpy;\nvoid F() { mSpy->wait(); }\n", 2),
    ("checked", "ASSERT_TRUE(QTest::qWaitFor([] { return ready; }, 100)) << \"not ready\";\n", None),
    ("kept", "const bool shown = QTest::qWaitForWindowExposed(&window);\nEXPECT_TRUE(shown);\n", None),
    ("returned", "return QTest::qWaitFor([] { return ready; });\n", None),
    ("a condition", "if (!QTest::qWaitFor([] { return ready; }, 2000))\n    ADD_FAILURE();\n", None),
    ("a spy's wait checked", SPY + "EXPECT_TRUE(spy.wait(100));\nif (!spy.wait())\n    return;\n", None),
    ("a spy's wait in a conjunction", SPY + "ok = ok && spy.wait();\n", None),
    ("another class's wait", "std::condition_variable ready;\nready.wait(lock);\n", None),
    ("in comments and strings",
     "// (void)QTest::qWaitFor(x);\n/* spy.wait();\n QTest::qWaitFor(x); */\n"
     "const char* text = \"QTest::qWaitFor(x);\";\nconst char* raw = R\"(spy.wait();)\";\n" + SPY, None),
]


def run_check(script, body):
    with tempfile.TemporaryDirectory() as root:
        path = os.path.join(root, "tests", "WaitTest.cpp")
        os.makedirs(os.path.dirname(path))
        with open(path, "w", encoding="utf-8") as out:
            out.write(body)
        done = subprocess.run([sys.executable, script, os.path.dirname(path)], capture_output=True, text=True)
        return done.returncode, (done.stdout + done.stderr).replace(root + os.sep, "")


def main():
    script = sys.argv[1]
    failures = 0
    for name, body, line in CASES:
        code, output = run_check(script, body)
        expected = "tests/WaitTest.cpp:%d: the result of" % line if line else "0 waits whose result is thrown away"
        if (code == 0) != (line is None) or expected not in output or output.count(": the result of") > 1:
            failures += 1
            print("%s: exit %d, expected %s and \"%s\"; output:\n%s"
                  % (name, code, "a pass" if line is None else "a failure", expected, output))
    print("%d of %d cases as expected" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
