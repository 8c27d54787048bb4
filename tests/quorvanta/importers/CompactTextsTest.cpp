#include "importers/CompactTexts.h"

#include <QStringList>

#include <gtest/gtest.h>

// Each text must come back as it went in: the expected texts are the appended ones.

namespace {
TEST(CompactTextsTest, EveryTextComesBackAsItWentIn)
{
    const QString longText = QString(70000, QChar(u'é')) + QStringLiteral("end");
    const QStringList texts {
        QStringLiteral("site 1"),
        QString(),                                     // a blank cell
        QStringLiteral(""),                            // an empty one
        QStringLiteral("Zürich, Łódź"),                // Latin-1 and beyond
        QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac"), // 東京
        QString::fromUtf8("\xf0\x9f\x8c\x8d x"),       // a surrogate pair
        longText,
        QStringLiteral("  spaces kept  "),
        QStringLiteral("last"),
    };
    CompactTexts compact;
    for (const QString& text : texts)
        compact.Append(text);
    ASSERT_EQ(compact.Size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(compact.At(i), texts[i]) << i;
        EXPECT_EQ(compact.View(i).size(), texts[i].size()) << i;
        EXPECT_TRUE(compact.View(i) == QStringView(texts[i])) << i;
    }
    EXPECT_TRUE(compact.At(1).isEmpty());
    EXPECT_EQ(compact.At(6).size(), 70003);
}

TEST(CompactTextsTest, ClearedTextsHoldNoneAndTakeNewOnes)
{
    CompactTexts compact;
    compact.Append(QStringLiteral("a"));
    compact.Append(QStringLiteral("bc"));
    compact.Clear();
    EXPECT_EQ(compact.Size(), 0);
    compact.Append(QStringLiteral("d"));
    ASSERT_EQ(compact.Size(), 1);
    EXPECT_EQ(compact.At(0), QStringLiteral("d"));
}
} // namespace
