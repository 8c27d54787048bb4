// Size, symbol and label schemes and their bindings: values by object, legend pairs, owner counts,
// loading per time and realization, and the binding records with their older layouts.

#include "LoadingVersionScope.h"
#include "SchemeData.h"
#include "StreamBytes.h"
#include "schemes/MCategoricalSizeScheme.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MLayerLabelScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "velt_error.h"

#include <limits>

namespace {

// Marks a gap in the decimal datasets. NaN equals nothing, itself included, so the tests look at
// the returned flag or at the text written for it, not at the value.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// One class list can feed both size and symbol schemes. The symbol is the size plus 100, so size 2
// goes with symbol 102, and a scheme that reads the wrong field gives a number that stands out.
// The label is the size as text, which the legend check on "9" relies on.
AttributeClass SizedClass(double minimum, double maximum, bool inclusive, int size)
{
    AttributeClass c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.inclusive = inclusive;
    c.size = size;
    c.symbol = size + 100;
    c.label = QString::number(size);
    return c;
}

// Follows the same rule of symbol = size + 100. Two categories may hold the same value, and the
// category test uses that to see which of them wins.
AttributeCategory SizedCategory(const QSet<MDatum>& values, int size)
{
    AttributeCategory c;
    c.values = values;
    c.size = size;
    c.symbol = size + 100;
    c.label = QString::number(size);
    return c;
}

// What a scheme gives for each object: the number, or -1 for none.
template <typename Scheme>
QList<int> Numbers(const Scheme& scheme, const VELT_ConstDataContainer& data, int count)
{
    QList<int> numbers;
    for (int i = 0; i < count; ++i) {
        // Starts again at -1 for each object and counts only when GetValue returns true, so a
        // number written by a call that returns false does not show up. Real sizes and symbols in
        // these tests must therefore not be -1.
        int n = -1;
        numbers.append(scheme.GetValue(data, i, &n) ? n : -1);
    }
    return numbers;
}

} // namespace

class SizeSymbolLabel : public SchemeData
{
};

TEST_F(SizeSymbolLabel, ClassesAndCategoriesGiveTheirNumbers)
{
    const QList<AttributeClass> classes { SizedClass(0, 10, false, 2), SizedClass(10, 20, true, 6) };
    SchemeHolder<MSizeScheme> sizes(new MClassifiedSizeScheme(classes));
    SchemeHolder<MSymbolScheme> symbols(new MClassifiedSymbolScheme(classes));
    const VELT_ConstDataContainer values = Load(Decimals(QStringLiteral("d"), { -5, 0, 10, 20, 25 }));
    // The classes meet at 10 and the first excludes its maximum, so 10 belongs to the second and
    // gives 6. Values outside the range take the nearest class: -5 gives 2 and 25 gives 6.
    EXPECT_EQ(Numbers(*sizes, values, 5), (QList<int> { 2, 2, 6, 6, 6 }));
    EXPECT_EQ(Numbers(*symbols, values, 5), (QList<int> { 102, 102, 106, 106, 106 }));
    const VELT_ConstDataContainer gaps = Load(Decimals(QStringLiteral("g"), { NaN, 1, 1, 1, 1 }));
    EXPECT_EQ(Numbers(*sizes, gaps, 1), (QList<int> { -1 }));
    const VELT_ConstDataContainer text = Load(Texts(QStringLiteral("t"), { "1", "2", "3", "4", "5" }));
    // Text is not converted for classification: even "5", which would lie inside the first class
    // as a number, gives nothing.
    EXPECT_EQ(Numbers(*sizes, text, 5), (QList<int> { -1, -1, -1, -1, -1 }));

    SchemeHolder<MSizeScheme> categorical(new MCategoricalSizeScheme(
        { SizedCategory({ MDatum(1LL), MDatum(2LL) }, 3), SizedCategory({ MDatum(3LL), MDatum(2LL) }, 5) }));
    const VELT_ConstDataContainer integers = Load(Integers(QStringLiteral("i"), { 1, 2, 3, 4, 0 }, { 4 }));
    // The value 2 is in both categories and the first one listed wins, giving 3. The values 4 and
    // 0 are in neither, so those objects get none.
    EXPECT_EQ(Numbers(*categorical, integers, 5), (QList<int> { 3, 3, 5, -1, -1 }));
    auto* sizeCategories = static_cast<MCategoricalSizeScheme*>(categorical.get());
    try {
        sizeCategories->GetCategory(MDatum(4LL));
        // Reached only when GetCategory returns instead of throwing. GetValue answers an
        // uncategorised value with false, while asking for its category directly is an error.
        FAIL();
    } catch (const velt_error& e) {
        // The size and symbol families keep their own text for an uncategorised value.
        EXPECT_NE(std::string(e.what()).find("No category for data value"), std::string::npos);
    }

    SchemeHolder<MSizeScheme> three(new MClassifiedSizeScheme(
        { SizedClass(0, 1, false, 3), SizedClass(1, 2, false, 9), SizedClass(2, 3, false, 5) }));
    // The largest size sits in the middle class, so taking the last class's size (5) or the
    // first's (3) would fail here. Without classes the maximum is 0.
    EXPECT_EQ(three->GetMaximumValue(), 9);
    SchemeHolder<MSizeScheme> none(new MClassifiedSizeScheme());
    EXPECT_EQ(none->GetMaximumValue(), 0);
    EXPECT_EQ(Numbers(*none, values, 1), (QList<int> { -1 }));
    EXPECT_EQ(three->GetLegendEntries().at(1), qMakePair(QStringLiteral("9"), 9));
}

TEST_F(SizeSymbolLabel, SingleSchemesGiveWithoutDataOrForPresentValues)
{
    SchemeHolder<MSizeScheme> size(new MSingleSizeScheme(4));
    SchemeHolder<MSymbolScheme> symbol(new MSingleSymbolScheme(7));
    const VELT_ConstDataContainer values = Load(Decimals(QStringLiteral("d"), { NaN, 1, 1, 1, 1 }));
    // A single size needs no number from the data, yet an object whose value is NaN still gets
    // none. With an empty container there is nothing to be missing, so every object asked for gets
    // the size.
    EXPECT_EQ(Numbers(*size, values, 2), (QList<int> { -1, 4 }));
    EXPECT_EQ(Numbers(*size, VELT_ConstDataContainer(), 2), (QList<int> { 4, 4 }));
    EXPECT_EQ(Numbers(*symbol, values, 2), (QList<int> { -1, 7 }));
    EXPECT_EQ(size->GetLegendEntries(), (QList<QPair<QString, int>> { qMakePair(QStringLiteral("Single size"), 4) }));
    EXPECT_EQ(symbol->GetLegendEntries().first().first, QStringLiteral("Single size"));
}

TEST_F(SizeSymbolLabel, LabelsWriteValuesAsText)
{
    SchemeHolder<MLabelScheme> holder(new MSimpleLabelScheme());
    auto* labels = static_cast<MSimpleLabelScheme*>(holder.get());
    labels->SetMissingText(QStringLiteral("n/a"));
    // C's printf("%.6g") gives 1.23457e+06 and 0.5.
    const VELT_ConstDataContainer decimals = Load(Decimals(QStringLiteral("d"), { 1234567.891, 0.5, NaN, -2, 1e-7 }));
    const QString expected[] = { "1.23457e+06", "0.5", "n/a", "-2", "1e-07" };
    for (int i = 0; i < 5; ++i) {
        // Reset for each object, so the "n/a" expected for object 2 proves that GetLabel writes
        // the missing text even though it returns false.
        QString label = QStringLiteral("before");
        EXPECT_EQ(labels->GetLabel(decimals, i, &label), i != 2);
        EXPECT_EQ(label, expected[i]);
    }
    const VELT_ConstDataContainer texts = Load(Texts(QStringLiteral("t"), { "Zürich", "b", "c", "d", "e" }));
    QString label;
    EXPECT_TRUE(labels->GetLabel(texts, 0, &label));
    EXPECT_EQ(label, QStringLiteral("Zürich"));
    const VELT_ConstDataContainer integers = Load(Integers(QStringLiteral("i"), { -42, 0, 0, 0, 0 }));
    EXPECT_TRUE(labels->GetLabel(integers, 0, &label));
    EXPECT_EQ(label, QStringLiteral("-42"));
    // No data at all differs from a missing value: GetLabel returns false as before, but leaves
    // the caller's string untouched instead of writing "n/a".
    label = QStringLiteral("kept");
    EXPECT_FALSE(labels->GetLabel(VELT_ConstDataContainer(), 0, &label));
    EXPECT_EQ(label, QStringLiteral("kept"));
    EXPECT_EQ(labels->GetLegendEntries(), QList<QString> { QStringLiteral("Label") });
}

TEST_F(SizeSymbolLabel, BindingsShareAndCountTheirSchemes)
{
    auto* scheme = new MSingleSizeScheme(3);
    {
        MLayerSizeScheme first(scheme, DataId(-1), false);
        EXPECT_EQ(scheme->GetOwnerCount(), 1);
        MLayerSizeScheme copy(first);
        EXPECT_EQ(scheme->GetOwnerCount(), 2);
        copy = copy;
        EXPECT_EQ(scheme->GetOwnerCount(), 2);
        // Assigning an empty binding gives up one hold on the scheme. The count falls from 2 to 1,
        // and the scheme lives on through the copy, which still reports its maximum of 3.
        first = MLayerSizeScheme();
        EXPECT_EQ(scheme->GetOwnerCount(), 1);
        EXPECT_EQ(copy.GetMaxValue(), 3);
        // Without a dataset nothing loads, and the single size still reaches every object.
        EXPECT_FALSE(copy.UpdateData(10, 0));
        int size = 0;
        EXPECT_TRUE(copy.GetValue(4, &size));
        EXPECT_EQ(size, 3);
    }
    auto* symbols = new MSingleSymbolScheme(2);
    MLayerSymbolScheme symbol(DataId(-1), symbols, false);
    MLayerSymbolScheme& alias = symbol;
    // Self-assignment with a sole owner. Letting go of the old scheme before taking hold of the
    // new one would pass through 0 owners here, which the same check above, made with two owners,
    // cannot show.
    symbol = alias;
    EXPECT_EQ(symbols->GetOwnerCount(), 1);
    // A null scheme is refused when it is passed in, although a default-constructed binding may be
    // without one.
    EXPECT_THROW(MLayerSizeScheme(nullptr, DataId(-1), false), velt_error);
}

TEST_F(SizeSymbolLabel, BindingsLoadTheLastRealizationAndReportChanges)
{
    const int id = Decimals(QStringLiteral("r"), { 1, 2, 3, 4, 5 }, 3);
    MLayerSizeScheme size(new MClassifiedSizeScheme({ SizedClass(0, 100, true, 1) }), id, false);
    EXPECT_EQ(size.GetRealizationCount(), 3);
    // The dataset has realizations 0 to 2, so a request for 7 loads the last, 2. Asking for 7
    // again changes nothing and returns false, while asking for 0 loads afresh and returns true.
    EXPECT_TRUE(size.UpdateData(10, 7));
    EXPECT_EQ(size.GetData().realization(), 2);
    EXPECT_EQ(size.GetData().value(0), 3.0); // 1 + realization 2
    EXPECT_FALSE(size.UpdateData(10, 7));
    EXPECT_TRUE(size.UpdateData(10, 0));
    EXPECT_EQ(size.GetData().value(0), 1.0);

    MLayerSymbolScheme symbol(id, new MSingleSymbolScheme(1), false);
    EXPECT_TRUE(symbol.UpdateData(10, 5));
    EXPECT_EQ(symbol.GetData().realization(), 2);
    EXPECT_FALSE(symbol.UpdateData(10, 5));

    const int single = Decimals(QStringLiteral("s"), { 1, 2, 3, 4, 5 });
    MLayerLabelScheme label(new MSimpleLabelScheme(), single);
    EXPECT_TRUE(label.UpdateData(10, 4));
    // With a single realization the request for 4 comes down to 0, so a binding can follow a
    // project whose other datasets have more.
    EXPECT_EQ(label.GetData().realization(), 0);
    QString text;
    EXPECT_TRUE(label.GetLabel(1, &text));
    EXPECT_EQ(text, QStringLiteral("2"));
}

TEST_F(SizeSymbolLabel, BindingRecordsRoundTripAndReadOlderLayouts)
{
    const int id = Decimals(QStringLiteral("d"), { 1, 2, 3, 4, 5 }, 2);
    {
        LoadingVersionScope version(serializationVersionNumber);
        MLayerSizeScheme written(new MClassifiedSizeScheme({ SizedClass(0, 1, false, 4), SizedClass(1, 2, true, 8) }),
                                 id, true);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { out << written; });
        MLayerSizeScheme read;
        QDataStream in(bytes);
        in >> read;
        // The reader must take exactly the bytes the writer produced. A field too many or too few
        // would shift whatever follows the binding in a project stream.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(read.GetDataId(), DataId(id));
        EXPECT_TRUE(read.GetInterpolate());
        EXPECT_EQ(read.GetMaxValue(), 8);
        EXPECT_EQ(read.GetRealizationCount(), 2);
        EXPECT_EQ(static_cast<MClassifiedSizeScheme*>(read.GetScheme())->GetIntervals(),
                  static_cast<MClassifiedSizeScheme*>(written.GetScheme())->GetIntervals());

        // A binding without a scheme ends with the type 0.
        EXPECT_EQ(StreamBytes([](QDataStream& out) { out << MLayerSymbolScheme(); }),
                  StreamBytes([](QDataStream& out) { out << qint8(0) << qint32(-1) << qint32(0); }));
        // The label record has no interpolate byte, so an empty one is the dataset id -1 and the
        // type 0: 8 bytes against the symbol record's 9.
        EXPECT_EQ(StreamBytes([](QDataStream& out) { out << MLayerLabelScheme(); }),
                  StreamBytes([](QDataStream& out) { out << qint32(-1) << qint32(0); }));

        MLayerLabelScheme label(new MSimpleLabelScheme(), id);
        static_cast<MSimpleLabelScheme*>(label.GetScheme())->SetMissingText(QStringLiteral("?"));
        MLayerLabelScheme labelRead;
        QDataStream labelIn(StreamBytes([&](QDataStream& out) { out << label; }));
        labelIn >> labelRead;
        EXPECT_EQ(static_cast<MSimpleLabelScheme*>(labelRead.GetScheme())->GetMissingText(), QStringLiteral("?"));

        // A type no version wrote is a damaged record: the stream says so and the binding stays.
        for (int type : { 2, 5, 10 }) {
            // Begins as a copy that has a scheme, so the check below shows that a failed read
            // keeps it. The symbol binding covers the other case, starting and staying without
            // one. Type 10 is valid for labels but not for sizes or symbols, so each family has to
            // check its own types.
            MLayerSizeScheme bad(written);
            QDataStream badIn(
                StreamBytes([&](QDataStream& out) { out << qint8(0) << qint32(-1) << qint32(0) << qint32(type); }));
            badIn >> bad;
            EXPECT_EQ(badIn.status(), QDataStream::ReadCorruptData) << type;
            EXPECT_EQ(bad.GetScheme(), written.GetScheme()) << type;
            MLayerSymbolScheme badSymbol;
            QDataStream badSymbolIn(
                StreamBytes([&](QDataStream& out) { out << qint8(0) << qint32(-1) << qint32(type); }));
            badSymbolIn >> badSymbol;
            EXPECT_EQ(badSymbolIn.status(), QDataStream::ReadCorruptData) << type;
            EXPECT_EQ(badSymbol.GetScheme(), nullptr) << type;
        }
        MLayerLabelScheme badLabel(label);
        QDataStream badLabelIn(StreamBytes([](QDataStream& out) { out << qint32(-1) << qint32(3); }));
        badLabelIn >> badLabel;
        EXPECT_EQ(badLabelIn.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(badLabel.GetScheme(), label.GetScheme());
    }
    {
        // 100999: no interpolate byte; 179999: classes as size, label and bounds, last inclusive.
        LoadingVersionScope version(100999);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            out << qint32(id) << qint32(6) << qint32(3) << qint32(3) << qint32(2);
            out << qint32(2) << QStringLiteral("a") << 0.0 << 1.0;
            out << qint32(6) << QStringLiteral("b") << 1.0 << 2.0;
        });
        MLayerSizeScheme read;
        QDataStream in(bytes);
        in >> read;
        EXPECT_TRUE(in.atEnd());
        // Nothing in this layout carries the flag, so it has to come out false. Reading a byte for
        // it anyway would eat into the dataset id and misplace every field after it.
        EXPECT_FALSE(read.GetInterpolate());
        const QList<AttributeClass> classes = static_cast<MClassifiedSizeScheme*>(read.GetScheme())->GetIntervals();
        ASSERT_EQ(classes.size(), 2);
        EXPECT_EQ(classes[1].size, 6);
        // No inclusive flags are written in this layout; they follow from position. The class from
        // 0 to 1 leaves 1 to its neighbour, and the last class, from 1 to 2, keeps its upper
        // bound.
        EXPECT_FALSE(classes[0].inclusive);
        EXPECT_TRUE(classes[1].inclusive);
    }
    {
        // 201029: a label record without its type always holds a simple label scheme.
        LoadingVersionScope version(201029);
        MLayerLabelScheme read;
        QDataStream in(StreamBytes([&](QDataStream& out) { out << qint32(id) << QStringLiteral("none"); }));
        in >> read;
        EXPECT_TRUE(in.atEnd());
        // The type was not in the bytes, which hold just the dataset id and the missing text, so
        // the reader supplies it.
        EXPECT_EQ(read.GetType(), 10);
        EXPECT_EQ(static_cast<MSimpleLabelScheme*>(read.GetScheme())->GetMissingText(), QStringLiteral("none"));
    }
}
