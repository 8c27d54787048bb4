#pragma once
// Internal checks of the data containers and missing-value records. They name the data-container
// source, as the logs of plug-in callers expect, whichever file raised them.

#include "velt_error.h"

#define CONTAINER_ASSERT(condition)                                \
    do {                                                           \
        if (!(condition))                                          \
            ThrowAssertion(#condition, "dataContainer", __LINE__); \
    } while (false)
#define CONTAINER_ASSERT_MSG(condition, text)                \
    do {                                                     \
        if (!(condition))                                    \
            ThrowAssertion(text, "dataContainer", __LINE__); \
    } while (false)
#define CONTAINER_FAIL(text) ThrowAssertion(text, "dataContainer", __LINE__)
