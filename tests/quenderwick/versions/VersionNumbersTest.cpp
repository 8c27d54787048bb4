/*
 * Sets the loading version from text and checks the number and text kept for it.
 */
#include "VersionNumbers.h"

#include <gtest/gtest.h>

TEST(VersionNumbers, TextToNumber)
{
    struct Case
    {
        const char* text;
        int number;
    };
    // a*100000 + b*1000 + c, worked by hand.
    const Case cases[] = {
        { "4.00.021", 400021 }, { "1.7.0", 107000 }, { "2.1.44", 201044 },
        { "3", 300000 },        { "3.x.5", 300005 }, { "", 0 },
    };
    for (const Case& c : cases) {
        SetQuenderwickVersionLoading(QString::fromLatin1(c.text));
        EXPECT_EQ(c.number, loadingVersionNumber) << c.text;
        EXPECT_EQ(QString::fromLatin1(c.text), loadingVersionText);
    }
    // Loading other versions leaves the number used for writing alone: 4 * 100000 + 0 * 1000 + 21.
    EXPECT_EQ(400021, serializationVersionNumber);
}
