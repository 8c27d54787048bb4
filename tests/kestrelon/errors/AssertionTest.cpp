/*
 * Makes VELT_ASSERT fail and compares the message and call stack carried by velt_error with the
 * source line of the check, then covers the sentence form of the message and copying.
 */
#include "velt_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The line of the check below, which the message and the stack's first frame name.
int checkLine = 0;

// Kept out of line so that the function has a stack frame of its own for the first stack line to
// name.
__attribute__((noinline)) void CheckPositive(int value)
{
    // Set before the check, since the throw leaves the function. The + 1 holds only while the
    // assertion stands on the very next line.
    checkLine = __LINE__ + 1;
    VELT_ASSERT(value > 0);
}
} // namespace

TEST(Assertion, MessageNamesConditionSourceAndLine)
{
    try {
        CheckPositive(-1);
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        const std::string expected =
            "\"value > 0\"\n(tests/kestrelon/errors/AssertionTest.cpp, line " + std::to_string(checkLine) + ")";
        EXPECT_EQ(expected, e.what());
        // The stack text starts in the checking function and names it.
        const std::string firstLine = e.callStack.substr(0, e.callStack.find('\n'));
        EXPECT_NE(std::string::npos, firstLine.find("CheckPositive")) << e.callStack;
        EXPECT_NE(std::string::npos, firstLine.find("AssertionTest.cpp(" + std::to_string(checkLine) + ")"))
            << e.callStack;
        // With position 0, rfind can match only at the start, so this is a prefix test.
        EXPECT_EQ(0u, e.callStack.rfind("   ", 0)) << "each line starts with two spaces and the frame's space";
    }
}

TEST(Assertion, FixedSentenceForm)
{
    EXPECT_EQ(std::string("\"Invalid time stamp\"\n(TimeStamp.cpp, line 12)"),
              FormatAssertionMessage("Invalid time stamp", "TimeStamp.cpp", 12));
}

TEST(Assertion, CopyKeepsMessageAndStack)
{
    velt_error original("message", "  frame\n");
    velt_error copy(original);
    EXPECT_STREQ("message", copy.what());
    EXPECT_EQ("  frame\n", copy.callStack);
}
