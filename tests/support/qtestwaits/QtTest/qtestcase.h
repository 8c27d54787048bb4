#pragma once
// Every test program has the folder above on its include path ahead of Qt's (qv_add_test_program),
// so that QtTest's own <QtTest/qtestcase.h>, which each of QtTest's headers reaches, brings the
// checks that fail a GoogleTest test with it: no source that waits can be left with QtTest's, under
// which a wait that runs out passes.

#include_next <QtTest/qtestcase.h>

#include "../../QtWaitsFailTests.h"
