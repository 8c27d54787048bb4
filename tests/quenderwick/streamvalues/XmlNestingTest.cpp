// How deep XML from a file nests, measured before a DOM parser sees it: texts measured by the
// streaming reader, and the texts of binary records whose layout the measure does not know. The
// depths are counted by hand from the texts.

#include "XmlNesting.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

TEST(XmlNesting, TextsAreMeasuredToTheFirstElementPastTheLimit)
{
    const QString hundredThousand = QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000);
    const struct
    {
        const char* what;
        QString text;
        int deepest;
        XmlNesting::Depth depth;
    } cases[] = {
        { "one element", QStringLiteral("<a/>"), 1, XmlNesting::Within },
        { "a child at depth 2, limit 2", QStringLiteral("<a><b/></a>"), 2, XmlNesting::Within },
        { "a child at depth 2, limit 1", QStringLiteral("<a><b/></a>"), 1, XmlNesting::TooDeep },
        { "siblings stay at depth 2", QStringLiteral("<a><b/><c></c><d/></a>"), 2, XmlNesting::Within },
        { "declaration and comment are no elements", QStringLiteral("<?xml version=\"1.0\"?><!-- <x><y> --><a/>"), 1,
          XmlNesting::Within },
        { "empty", QString(), 16, XmlNesting::Unreadable },
        { "not closed", QStringLiteral("<a><b>"), 16, XmlNesting::Unreadable },
        { "100,000 levels", hundredThousand, 16, XmlNesting::TooDeep },
        { "100,000 levels, cut before they close", QStringLiteral("<a>").repeated(100000), 16, XmlNesting::TooDeep },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlNesting::Measure(c.text, c.deepest), c.depth) << c.what;
}

// Fields as a record of Qt's data stream holds them around its texts.
QByteArray Record(int leadingBytes, const QStringList& texts)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QDataStream out(&device);
    for (int i = 0; i < leadingBytes; ++i)
        out << qint8(7);
    for (const QString& text : texts)
        out << qint32(12345) << text;
    out << double(2.5);
    return bytes;
}

TEST(XmlNesting, TheTextsOfARecordAreMeasuredAtEitherAlignment)
{
    const QString three = QStringLiteral("<Parameters><p><p a=\"1\"/></p></Parameters>");
    const QString twoOpen = QStringLiteral("<a><b>");
    const struct
    {
        const char* what;
        QStringList texts;
        int deepest;
        bool within;
    } cases[] = {
        { "three levels, limit 3", { three }, 3, true },
        { "three levels, limit 2", { three }, 2, false },
        { "closed by \"/>\" and \"</\"", { QStringLiteral("<a/><b/><c></c><d/>") }, 1, true },
        // The count before the second text holds zero characters: a text ends there.
        { "two texts left open, each two deep", { twoOpen, twoOpen }, 2, true },
        { "one text of four open elements", { twoOpen + twoOpen }, 3, false },
        { "no text", {}, 1, true },
    };
    for (const auto& c : cases)
        for (int leading : { 0, 1 })
            EXPECT_EQ(XmlNesting::RecordTextsWithin(Record(leading, c.texts), c.deepest), c.within)
                << c.what << ", after " << leading << " bytes";
}

} // namespace
