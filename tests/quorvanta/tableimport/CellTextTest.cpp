#include "importers/CellText.h"

#include <gtest/gtest.h>

// Valid UTF-8 is read as UTF-8, anything else byte for byte as Latin-1, wherever in the cell the
// byte that is not UTF-8 stands, the last place included.
TEST(CellText, ReadsUtf8OrElseLatin1)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        { "ASCII", QByteArray("cafe"), QStringLiteral("cafe") },
        { "UTF-8", QByteArray("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9") },
        { "Latin-1 inside", QByteArray("caf\xe9s"), QString::fromLatin1("caf\xe9s") },
        { "Latin-1 last", QByteArray("caf\xe9"), QString::fromLatin1("caf\xe9") },
        { "a UTF-8 lead byte alone", QByteArray("\xc3"), QString::fromLatin1("\xc3") },
        { "UTF-8 cut off", QByteArray("x\xe2\x82"), QString::fromLatin1("x\xe2\x82") },
        { "empty", QByteArray(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, CellText::Decode(c.bytes)) << c.what;
}
