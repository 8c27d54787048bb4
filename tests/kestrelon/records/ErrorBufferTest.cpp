/*
 * Pins down the error text that the static calls of Kestrels share: a set replaces the whole text,
 * at most 999 characters are kept, and clearing or setting null leaves an empty string.
 */
#include "Kestrels.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorBuffer, LongTextIsCutAt999Characters)
{
    std::string text;
    for (int i = 0; i < 1200; ++i)
        text += static_cast<char>('a' + i % 26);
    Kestrels::sSetKRError(text.c_str());
    EXPECT_EQ(text.substr(0, 999), std::string(Kestrels::KRError()));
}

TEST(ErrorBuffer, SetReplacesAndClearEmpties)
{
    Kestrels::sSetKRError("Unknown projection code");
    EXPECT_STREQ("Unknown projection code", Kestrels::KRError());
    Kestrels::sSetKRError("x");
    EXPECT_STREQ("x", Kestrels::KRError());
    Kestrels::sClearKRError();
    EXPECT_STREQ("", Kestrels::KRError());
    // 999 characters is the longest text that survives whole.
    const std::string exact(999, 'z');
    Kestrels::sSetKRError(exact.c_str());
    EXPECT_EQ(exact, std::string(Kestrels::KRError()));
    Kestrels::sSetKRError(nullptr);
    EXPECT_STREQ("", Kestrels::KRError());
}
