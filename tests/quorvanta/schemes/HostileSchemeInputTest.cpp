// Damaged scheme texts and records, as a dataset's metadata or a project file may hold them: every
// cut and a seeded run of byte changes of good inputs read without a crash, a hang or an unbounded
// allocation; what reads back is either a scheme or a clear refusal.

#include "LoadingVersionScope.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerLabelScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "schemes/MCategoricalSizeScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "StreamBytes.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Feeds damaged input to the two ways schemes are read here: XML text through
// MColorScheme::CreateFromXml and binary layer bindings through operator>>. The good inputs come
// from the writers themselves, Damaged turns each into shortened and altered variants, and the
// tests read them one after another. No particular result is asserted for a single damaged
// variant: the test passes by getting through, with an empty result or a velt_error counting as a
// refusal. Exact checks cover only a few cases, such as unclosed nesting being rejected and a
// large well-formed text being read in full.
AttributeClass Range(double minimum, double maximum)
{
    AttributeClass c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.label = QStringLiteral("range");
    c.size = 3;
    c.symbol = 2;
    return c;
}

// Only the datum varies between callers, so it decides which value type ends up in the text or
// record: integer, decimal or text.
AttributeCategory Holding(const MDatum& value)
{
    AttributeCategory c;
    c.values = { value };
    c.label = QStringLiteral("cat");
    c.color = QColor(9, 8, 7);
    return c;
}

std::vector<QString> GoodTexts()
{
    std::vector<QString> texts;
    // The holders keep the schemes until the loop below has written them; only the texts leave the
    // function.
    std::vector<SchemeHolder<MColorScheme>> schemes;
    schemes.emplace_back(new MSingleColorScheme(QColor(1, 2, 3, 4), 1, 1));
    schemes.emplace_back(new MContinuousColorScheme(QStringLiteral("p"), Qt::red, Qt::blue, 0, 1));
    schemes.emplace_back(new MHSLColorScheme(0, 240, 0, 255, 0, 1, 0, 1, 1, 1));
    schemes.emplace_back(new MClassifiedColorScheme(QStringLiteral("p"), { Range(0, 1), Range(1, 2) }));
    schemes.emplace_back(new MCategoricalColorScheme({ Holding(MDatum(1LL)), Holding(MDatum(QStringLiteral("a"))) },
                                                     QStringLiteral("p")));
    for (const auto& scheme : schemes)
        texts.push_back(scheme->WriteXml());
    return texts;
}

// Every prefix, then seeded single-byte changes.
std::vector<QByteArray> Damaged(const QByteArray& good, unsigned seed)
{
    std::vector<QByteArray> inputs;
    // The empty input is included and the full one is not: 10 bytes give the prefixes of length 0
    // to 9.
    for (int cut = 0; cut < good.size(); ++cut)
        inputs.push_back(good.left(cut));
    // std::mt19937 yields the same sequence for a seed on every platform, so a failing input can
    // be reproduced.
    std::mt19937 random(seed);
    // The emptiness check keeps the modulo below from dividing by zero.
    for (int i = 0; i < 300 && !good.isEmpty(); ++i) {
        // Each change starts from the good bytes again, so changes do not add up. The random byte
        // may equal the old one, which leaves that input undamaged.
        QByteArray changed = good;
        changed[int(random() % unsigned(good.size()))] = char(random() % 256);
        inputs.push_back(changed);
    }
    return inputs;
}

// Reads a binding from the bytes; an internal error is a refusal, anything else must not happen.
template <typename Binding>
void ReadOrRefuse(const QByteArray& bytes)
{
    // A std::bad_alloc caused by an oversized count is not a velt_error, so it would leave this
    // function and fail the test.
    QDataStream in(bytes);
    Binding binding;
    try {
        in >> binding;
    } catch (const velt_error&) {
    }
}

} // namespace

TEST(HostileSchemeInput, DamagedXmlGivesASchemeOrNothing)
{
    unsigned seed = 1;
    int read = 0;
    for (const QString& text : GoodTexts()) {
        // The damage is done on UTF-8 bytes and may break the encoding; QString::fromUtf8 then
        // puts in replacement characters, so the parser still gets a string.
        for (const QByteArray& input : Damaged(text.toUtf8(), seed++)) {
            if (MColorScheme::CreateFromXml(QString::fromUtf8(input)))
                ++read;
        }
    }
    // Without this check the loop would also pass if the reader refused everything.
    EXPECT_GT(read, 0);
    // Deep nesting and a long run of repeated elements stay bounded by the text.
    QString deep = QStringLiteral("<color_scheme type=\"single\">");
    for (int i = 0; i < 20000; ++i)
        deep += QStringLiteral("<a>");
    // None of the 20000 elements is closed, so the text is not well-formed and must give no
    // scheme.
    EXPECT_FALSE(MColorScheme::CreateFromXml(deep));
    QString many = QStringLiteral("<color_scheme type=\"categorical\"><categories>");
    // Each category gets its own value, 0 to 4999, so the count below shows that none was dropped.
    for (int i = 0; i < 5000; ++i)
        many += QStringLiteral("<category><label/><values><value type=\"Integer\">%1</value></values><color>1</color>"
                               "<brush>1</brush><pen>1</pen></category>")
                    .arg(i);
    many += QStringLiteral("</categories></color_scheme>");
    const auto scheme = MColorScheme::CreateFromXml(many);
    ASSERT_TRUE(scheme);
    EXPECT_EQ(dynamic_cast<MCategoricalColorScheme*>(scheme.get())->GetCategoryCount(), 5000);
}

TEST(HostileSchemeInput, DamagedBindingRecordsReadOrRefuse)
{
    // The readers choose a record layout by the loading version, so it has to match the records
    // written below.
    LoadingVersionScope version(serializationVersionNumber);
    const QByteArray color = StreamBytes([](QDataStream& out) {
        out << MLayerColorScheme(new MCategoricalColorScheme({ Holding(MDatum(2.5)) }, QStringLiteral("p")), DataId());
    });
    const QByteArray size = StreamBytes([](QDataStream& out) {
        out << MLayerSizeScheme(new MCategoricalSizeScheme({ Holding(MDatum(QStringLiteral("x"))) }), DataId(), true);
    });
    const QByteArray symbol = StreamBytes([](QDataStream& out) {
        out << MLayerSymbolScheme(DataId(), new MClassifiedSymbolScheme({ Range(0, 1) }), false);
    });
    const QByteArray label =
        StreamBytes([](QDataStream& out) { out << MLayerLabelScheme(new MSimpleLabelScheme(), DataId()); });
    for (const QByteArray& input : Damaged(color, 11))
        ReadOrRefuse<MLayerColorScheme>(input);
    for (const QByteArray& input : Damaged(size, 12))
        ReadOrRefuse<MLayerSizeScheme>(input);
    for (const QByteArray& input : Damaged(symbol, 13))
        ReadOrRefuse<MLayerSymbolScheme>(input);
    for (const QByteArray& input : Damaged(label, 14))
        ReadOrRefuse<MLayerLabelScheme>(input);
    // Huge counts with nothing behind them.
    ReadOrRefuse<MLayerColorScheme>(StreamBytes([](QDataStream& out) { out << true << qint32(0x7FFFFFFF); }));
    // 0x7FFFFFFF is 2147483647, the largest qint32. The stream ends right after it, so reserving
    // room for that many elements before reading them would ask for gigabytes.
    ReadOrRefuse<MLayerSizeScheme>(StreamBytes(
        [](QDataStream& out) { out << qint8(0) << qint32(-1) << qint32(1) << qint32(4) << qint32(0x7FFFFFFF); }));
}
