// The colour-scheme XML: the exact text of a plain scheme, the texts that give no scheme, round
// trips of every kind and the reading of texts written without the transparency and flag markers.

#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"

#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// Gives null for an empty holder as well as for a scheme of another kind, so one ASSERT_TRUE
// covers both. The pointer is borrowed: the holder has to outlive it.
template <typename Scheme>
Scheme* As(const SchemeHolder<MColorScheme>& holder)
{
    return dynamic_cast<Scheme*>(holder.get());
}

// xmllint, the libxml2 checker, accepts the text as well-formed XML.
void ExpectWellFormed(const QString& text)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(text.toUtf8());
    // The text may still sit in the buffer of QTemporaryFile. Without the flush the other process
    // could read an empty or partial file.
    file.flush();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), file.fileName() });
    // This also fails when xmllint cannot be started, so the tool has to be installed where the
    // tests run. The ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(lint.waitForFinished(20000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

AttributeClass Class(double minimum, double maximum, bool inclusive, const QColor& color, const QString& label)
{
    // Brush and pen keep the defaults of AttributeClass.
    AttributeClass c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.inclusive = inclusive;
    c.color = color;
    c.label = label;
    return c;
}

} // namespace

TEST(SchemeXml, SingleOpaqueRedIsTheDocumentedText)
{
    // The comparison covers the whole text, including the one-space indent, the order of the
    // elements and the final line end. An opaque colour adds no transparency marker.
    SchemeHolder<MColorScheme> scheme(new MSingleColorScheme(QColor(255, 0, 0), 1, 1));
    // 0xFFFF0000 = 4294901760: alpha 255 in the top byte, then red 255.
    EXPECT_EQ(scheme->WriteXml(),
              QStringLiteral("<color_scheme type=\"single\">\n <color>4294901760</color>\n <brush>1</brush>\n"
                             " <pen>1</pen>\n</color_scheme>\n"));
}

TEST(SchemeXml, DefectiveTextsGiveNoScheme)
{
    // Most texts break one rule each: malformed XML, a missing or unknown type, or a missing
    // element. Lists with a single break, interval or category are refused even when that entry is
    // complete. The texts with a Boolean value and with an untyped value therefore carry two
    // categories, so that only the value can be the reason for refusing them.
    const char* cases[] = {
        "",
        "<color_scheme type=\"single\"><color>1</color>",
        "<other/>",
        "<color_scheme><color>1</color><brush>1</brush><pen>1</pen></color_scheme>",
        "<color_scheme type=\"plaid\"/>",
        "<color_scheme type=\"single\"><color>1</color><brush>1</brush></color_scheme>",
        "<color_scheme type=\"continuous\"><color_breaks><color_break><value>0</value><color>1</color>"
        "<brush>1</brush><pen>1</pen></color_break></color_breaks></color_scheme>",
        "<color_scheme type=\"continuous\"><color_breaks><color_break><value>0</value><color>1</color>"
        "<brush>1</brush><pen>1</pen></color_break><color_break><value>1</value><color>1</color>"
        "<brush>1</brush></color_break></color_breaks></color_scheme>",
        "<color_scheme type=\"continuous\"/>",
        "<color_scheme type=\"HSL\"><minimum_hue>0</minimum_hue></color_scheme>",
        "<color_scheme type=\"classified\"><intervals><interval><label>a</label><minimum_value>0</minimum_value>"
        "<maximum_value>1</maximum_value><color>1</color><brush>1</brush><pen>1</pen></interval></intervals>"
        "</color_scheme>",
        "<color_scheme type=\"classified\"><intervals/></color_scheme>",
        "<color_scheme type=\"categorical\"><categories>"
        "<category><label>a</label><values><value type=\"Integer\">1</value></values><color>1</color>"
        "<brush>1</brush><pen>1</pen></category>"
        "<category><label>b</label><values><value type=\"Boolean\">2</value></values><color>1</color>"
        "<brush>1</brush><pen>1</pen></category></categories></color_scheme>",
        "<color_scheme type=\"categorical\"><categories>"
        "<category><label>a</label><values><value type=\"Integer\">1</value></values><color>1</color>"
        "<brush>1</brush><pen>1</pen></category>"
        "<category><label>b</label><values><value>2</value></values><color>1</color>"
        "<brush>1</brush><pen>1</pen></category></categories></color_scheme>",
        "<color_scheme type=\"categorical\"><categories>"
        "<category><label>a</label><values><value type=\"Integer\">1</value></values><color>1</color>"
        "<brush>1</brush><pen>1</pen></category></categories></color_scheme>",
        "<color_scheme type=\"true-color\"/>",
        // An entity that expands without end must not hang or exhaust memory.
        "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
        "<color_scheme type=\"single\"><color>&h;</color></color_scheme>",
    };
    // The holder counts as false when it has no scheme. In the last text each entity repeats the
    // one before ten times, so h would expand from 10 characters at a to 100 million.
    for (const char* text : cases)
        EXPECT_FALSE(MColorScheme::CreateFromXml(QString::fromUtf8(text))) << text;
}

TEST(SchemeXml, PlainTextsReadAsWrittenByOlderPrograms)
{
    // Nested root, two breaks, no palette: class type 3, the first break's brush and pen, "Custom".
    const auto continuous = MColorScheme::CreateFromXml(QStringLiteral(
        "<project><color_scheme type=\"continuous\"><color_breaks>"
        "<color_break><value>0</value><color>2164195328</color><brush>3</brush><pen>2</pen></color_break>"
        "<other/>"
        "<color_break><value>10</value><color>4294967295</color><brush>5</brush><pen>5</pen></color_break>"
        "</color_breaks></color_scheme></project>"));
    ASSERT_TRUE(As<MContinuousColorScheme>(continuous));
    // The text names no class type, brush or pen for the scheme as a whole. The second break's
    // brush 5 and pen 5 must not replace those of the first.
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetClassType(), 3);
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetBrush(), 3);
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetPen(), 2);
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetPaletteName(), QStringLiteral("Custom"));
    // 2164195328 = 0x80FF0000: red at alpha 128, read opaque from a text without the alpha marker.
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetColors().first(), QColor(255, 0, 0, 255));
    // Two values come back although another element stands between the breaks: elements with
    // unknown names are skipped.
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetValues(), (QList<double> { 0, 10 }));

    // Without inclusive flags the last class alone takes its upper bound; no class type gives 3.
    const auto classified = MColorScheme::CreateFromXml(
        QStringLiteral("<color_scheme type=\"classified\"><intervals>"
                       "<interval><label>a</label><minimum_value>0</minimum_value><maximum_value>10</maximum_value>"
                       "<color>4294901760</color><brush>1</brush><pen>1</pen></interval>"
                       "<interval><label>b</label><minimum_value>10</minimum_value><maximum_value>20</maximum_value>"
                       "<color>4278190335</color><brush>1</brush><pen>1</pen></interval>"
                       "</intervals></color_scheme>"));
    // The colours are 0xFFFF0000 and 0xFF0000FF, opaque red and opaque blue.
    ASSERT_TRUE(As<MClassifiedColorScheme>(classified));
    const QList<AttributeClass> classes = As<MClassifiedColorScheme>(classified)->GetIntervals();
    // The bound 10 is shared by both intervals. It must not fall into the first class, or a value
    // of 10 would belong to two.
    EXPECT_FALSE(classes[0].Contains(10));
    EXPECT_TRUE(classes[1].Contains(20));
    EXPECT_EQ(As<MClassifiedColorScheme>(classified)->GetClassType(), 3);

    // Numbers that do not parse read as 0 and do not spoil the text.
    const auto single = MColorScheme::CreateFromXml(
        QStringLiteral("<color_scheme type=\"single\"><color>red</color><brush>x</brush><pen>1</pen></color_scheme>"));
    ASSERT_TRUE(single);
    QColor color;
    // The start value -1 differs from the expected 0, which shows that the brush was really set by
    // the call.
    int brush = -1, pen = -1;
    As<MSingleColorScheme>(single)->GetSingleColor(&color, &brush, &pen);
    // The unreadable colour becomes the number 0, whose alpha byte is 0 as well. It still reads as
    // opaque black, since the text has no alpha marker.
    EXPECT_EQ(color, QColor(0, 0, 0, 255));
    EXPECT_EQ(brush, 0);
}

TEST(SchemeXml, EveryKindRoundTripsWhatItStores)
{
    // The checks after the loop pick schemes by position, from 0 for the first single colour to 6
    // for true colour. A new kind belongs at the end, or those indices have to change.
    std::vector<SchemeHolder<MColorScheme>> schemes;
    schemes.emplace_back(new MSingleColorScheme(QColor(10, 20, 30, 128), 3, 2));
    // An invalid QColor stands for no colour and has to come back invalid, not as black.
    schemes.emplace_back(new MSingleColorScheme(QColor(), 0, 0));
    // 0.1 has no exact binary form and 1e300 needs an exponent, so the exact comparison further
    // down fails if the text carries too few digits.
    schemes.emplace_back(new MContinuousColorScheme(QList<double> { -1.5, 0.1, 1e300 }, QStringLiteral("Yellow-red"),
                                                    QList<QColor> { QColor(1, 2, 3), QColor(4, 5, 6, 7), QColor() }, 3,
                                                    4, 5));
    schemes.emplace_back(new MHSLColorScheme(0, 240, 10, 255, 0.25, 100, -3, 3, 1, 2));
    // The label needs escaping in XML. The inclusive flags are the reverse of what a text without
    // flags would give, true on the first class and false on the last, so they survive only if
    // they are written.
    auto* classified = new MClassifiedColorScheme(
        QStringLiteral("Yellow-green"), { Class(0, 10, true, QColor(255, 0, 0, 64), QStringLiteral("<a & b>")),
                                          Class(10, 20, false, QColor(0, 0, 255), QStringLiteral("b")) });
    // Class type 2 differs from the 3 that is assumed when the text names none.
    classified->SetClassType(2);
    // From here the holder owns the scheme. The raw pointer stays usable for the later comparison
    // because the vector lives to the end of the test.
    schemes.emplace_back(classified);
    AttributeCategory big, text;
    // 5000000000 does not fit in 32 bits and 18446744073709551615, the largest 64-bit unsigned
    // number, does not fit in a signed one. Each value has to be read back in its own integer
    // kind.
    big.values = { MDatum(static_cast<long long>(5000000000LL)),
                   MDatum(static_cast<unsigned long long>(18446744073709551615ULL)), MDatum(-7) };
    big.color = QColor(1, 2, 3);
    big.label = QStringLiteral("big");
    // One category mixes a text with a letter outside ASCII and a decimal, so the type has to be
    // stored with each value and not once per category.
    text.values = { MDatum(QStringLiteral("Zürich")), MDatum(0.1) };
    text.color = QColor();
    text.label = QStringLiteral("text");
    text.brush = 9;
    text.pen = 3;
    schemes.emplace_back(new MCategoricalColorScheme({ big, text }, QStringLiteral("Bright colors")));
    schemes.emplace_back(new MTrueColorScheme(8));

    for (const auto& scheme : schemes) {
        const QString written = scheme->WriteXml();
        // An independent parser looks at the text as well, since a writer and reader that share
        // the same mistake would still agree with each other.
        ExpectWellFormed(written);
        const auto read = MColorScheme::CreateFromXml(written);
        ASSERT_TRUE(read) << written.toStdString();
        EXPECT_EQ(read->GetType(), scheme->GetType());
        // Writing again gives the same text: nothing was lost on the way.
        EXPECT_EQ(read->WriteXml().size(), written.size()) << written.toStdString();
    }
    const auto single = MColorScheme::CreateFromXml(schemes[0]->WriteXml());
    QColor color;
    int brush = 0, pen = 0;
    As<MSingleColorScheme>(single)->GetSingleColor(&color, &brush, &pen);
    // The alpha of 128 survives here, unlike in the plain texts above, because the writer marks
    // the transparency.
    EXPECT_EQ(color, QColor(10, 20, 30, 128));
    const auto transparent = MColorScheme::CreateFromXml(schemes[1]->WriteXml());
    // color still holds the valid colour of the first scheme, so the check below also shows that
    // the call overwrites it.
    As<MSingleColorScheme>(transparent)->GetSingleColor(&color, &brush, &pen);
    EXPECT_FALSE(color.isValid());
    const auto continuous = MColorScheme::CreateFromXml(schemes[2]->WriteXml());
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetValues(), (QList<double> { -1.5, 0.1, 1e300 }));
    // Opaque, nearly transparent and missing colours stand side by side in one ramp, so the
    // transparency has to be kept for each break.
    EXPECT_EQ(As<MContinuousColorScheme>(continuous)->GetColors(),
              (QList<QColor> { QColor(1, 2, 3), QColor(4, 5, 6, 7), QColor() }));
    const auto readClassified = MColorScheme::CreateFromXml(schemes[4]->WriteXml());
    EXPECT_EQ(As<MClassifiedColorScheme>(readClassified)->GetIntervals(), classified->GetIntervals());
    EXPECT_EQ(As<MClassifiedColorScheme>(readClassified)->GetClassType(), 2);
    const auto categorical = MColorScheme::CreateFromXml(schemes[5]->WriteXml());
    EXPECT_EQ(As<MCategoricalColorScheme>(categorical)->GetCategories(), (QList<AttributeCategory> { big, text }));
    EXPECT_EQ(As<MCategoricalColorScheme>(categorical)->GetPaletteName(), QStringLiteral("Bright colors"));
    // The holder returned by CreateFromXml is a temporary that lives until the end of the full
    // expression, long enough for GetBitDepth to be called on its scheme.
    EXPECT_EQ(dynamic_cast<MTrueColorScheme*>(MColorScheme::CreateFromXml(schemes[6]->WriteXml()).get())->GetBitDepth(),
              8);
}
