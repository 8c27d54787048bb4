#pragma once
// QtTest's QTRY_ macros report a timeout to QtTest's own result log and return, which under
// GoogleTest ends the test as passed; so do its QVERIFY, QCOMPARE, QFAIL and QSKIP. Here the waits
// fail the GoogleTest test when they run out, and the other checks do not compile. Every test
// source has these in place of QtTest's once it includes any of QtTest's headers
// (qtestwaits/QtTest/qtestcase.h beside this header).

#include <QTest>

#include <gtest/gtest.h>

#undef QTRY_VERIFY2_WITH_TIMEOUT
#define QTRY_VERIFY2_WITH_TIMEOUT(expr, message, timeout)               \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout)) \
        << "waited " << (timeout) << " ms for " #expr ": " << (message)

#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, 5000)

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout)) << "waited " << (timeout) << " ms for " #expr

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

// The last reading decides, as in QtTest, and is printed beside the expected value.
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                       \
    do {                                                                         \
        if (!QTest::qWaitFor([&]() { return (expr) == (expected); }, timeout)) { \
            ASSERT_EQ(expr, expected) << "after waiting " << (timeout) << " ms"; \
        }                                                                        \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 5000)

#define QV_QTEST_CHECK_IN_GOOGLETEST \
    "QtTest's checks do not fail a GoogleTest test: use ASSERT_TRUE, ASSERT_EQ, FAIL or GTEST_SKIP"
#undef QVERIFY
#define QVERIFY(...) static_assert(false, QV_QTEST_CHECK_IN_GOOGLETEST)
#undef QVERIFY2
#define QVERIFY2(...) static_assert(false, QV_QTEST_CHECK_IN_GOOGLETEST)
#undef QCOMPARE
#define QCOMPARE(...) static_assert(false, QV_QTEST_CHECK_IN_GOOGLETEST)
#undef QFAIL
#define QFAIL(...) static_assert(false, QV_QTEST_CHECK_IN_GOOGLETEST)
#undef QSKIP
#define QSKIP(...) static_assert(false, QV_QTEST_CHECK_IN_GOOGLETEST)
#undef QVERIFY_EXCEPTION_THROWN
#define QVERIFY_EXCEPTION_THROWN(...) static_assert(false, QV_QTEST_CHECK_IN_GOOGLETEST)
