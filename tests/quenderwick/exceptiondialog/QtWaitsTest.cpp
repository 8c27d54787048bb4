// QtTest's waits in a GoogleTest test, whose source includes only QtTest's own header: a wait that
// runs out fails the test, at its own or at QtTest's default timeout of 5 s, and a wait whose
// condition comes to hold ends as it does.
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

bool Never() { return false; }
int Seven() { return 7; }

} // namespace

TEST(QtWaits, AWaitThatRunsOutFailsTheTest)
{
    EXPECT_FATAL_FAILURE(QTRY_VERIFY_WITH_TIMEOUT(Never(), 50), "waited 50 ms for Never()");
    EXPECT_FATAL_FAILURE(QTRY_VERIFY2_WITH_TIMEOUT(Never(), "no answer", 50), "waited 50 ms for Never(): no answer");
    EXPECT_FATAL_FAILURE(QTRY_COMPARE_WITH_TIMEOUT(Seven(), 8, 50), "after waiting 50 ms");
    EXPECT_FATAL_FAILURE(QTRY_VERIFY(Never()), "waited 5000 ms for Never()");
    EXPECT_FATAL_FAILURE(QTRY_VERIFY2(Never(), "no answer"), "waited 5000 ms for Never(): no answer");
    EXPECT_FATAL_FAILURE(QTRY_COMPARE(Seven(), 8), "after waiting 5000 ms");
}

TEST(QtWaits, AWaitEndsOnceItsConditionHolds)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    QTRY_VERIFY2(ticks >= 5, "the timer stopped");
    QTRY_COMPARE_WITH_TIMEOUT(ticks >= 7, true, 5000);
    QTRY_COMPARE(ticks >= 9, true);
}
