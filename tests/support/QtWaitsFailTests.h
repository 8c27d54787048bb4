#pragma once
// QtTest's QTRY_ macros report a timeout to QtTest's own result log and return, which under
// GoogleTest ends the test as passed. A test that waits includes this header after its other
// includes, so that a wait that times out fails the GoogleTest test instead.

#include <QTest>

#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout) \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return bool(expr); }, timeout)) << "waited " << (timeout) << " ms for " #expr

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                   \
    do {                                                                                     \
        static_cast<void>(QTest::qWaitFor([&]() { return (expr) == (expected); }, timeout)); \
        ASSERT_EQ(expr, expected) << "after waiting " << (timeout) << " ms";                 \
    } while (false)

#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 5000)
