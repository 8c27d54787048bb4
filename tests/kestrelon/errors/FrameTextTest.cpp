/*
 * Resolves code addresses to stack text with GetFrameText, and checks that a failure keeps its
 * message and its stack in separate strings.
 */
#include "velt_error.h"

#include <gtest/gtest.h>

#include <string>

// Outside any namespace, so that the symbol reads FrameTextProbe(int) without a qualifier.
__attribute__((noinline)) int FrameTextProbe(int value) { return value * 3 + 1; }

TEST(FrameText, SymbolStartHasNoDisplacement)
{
    void* start = reinterpret_cast<void*>(&FrameTextProbe);
    const std::string atStart = GetFrameText(start);
    EXPECT_EQ(0u, atStart.rfind(" FrameTextProbe(int)", 0)) << atStart;
    EXPECT_EQ(std::string::npos, atStart.find("+0x")) << atStart;
    EXPECT_NE(std::string::npos, atStart.find(" in FrameTextTest.cpp(")) << atStart;

    // Four bytes in is still inside the function, so the name stays and the offset follows as
    // +0x4.
    const std::string inside = GetFrameText(static_cast<char*>(start) + 4);
    EXPECT_EQ(0u, inside.rfind(" FrameTextProbe(int)+0x4", 0)) << inside;
}

TEST(FrameText, UnknownAddressGivesAnEmptyText)
{
    EXPECT_EQ(std::string(), GetFrameText(reinterpret_cast<void*>(0x10)));
}

TEST(FrameText, MessageKeepsTheSourceNameAsGiven)
{
    // A shared source compiled from a sibling folder keeps its relative path, backslashes single.
    EXPECT_EQ(std::string("\"result\"\n(..\\Common\\DataManager.cpp, line 34)"),
              FormatAssertionMessage("result", "..\\Common\\DataManager.cpp", 34));
}

TEST(FrameText, WhatIsTheMessageAloneAndTheStackIsApart)
{
    try {
        VELT_FAIL("Invalid time stamp");
    } catch (const velt_error& e) {
        EXPECT_EQ(0u, std::string(e.what()).rfind(
                          "\"Invalid time stamp\"\n(tests/kestrelon/errors/FrameTextTest.cpp, line ", 0))
            << e.what();
        // GoogleTest builds the test's class name from suite and test name, so this text would
        // come from a stack frame.
        EXPECT_EQ(std::string::npos, std::string(e.what()).find("FrameText_WhatIs"));
        EXPECT_NE(std::string::npos, e.callStack.find("FrameText_WhatIsTheMessageAloneAndTheStackIsApart"))
            << e.callStack;
        // Every line: two spaces, the frame text, a line feed.
        size_t at = 0;
        // The ASSERT below also ends the loop: without it, npos + 1 would wrap to 0 and the scan
        // would start over for ever.
        while (at < e.callStack.size()) {
            EXPECT_EQ(0, e.callStack.compare(at, 2, "  "));
            const size_t end = e.callStack.find('\n', at);
            ASSERT_NE(std::string::npos, end);
            at = end + 1;
        }
    }
}
