// Classes built from a dataset as a whole: equal-interval breaks and natural-breaks memberships of
// columbus CRIME and NY8 POP8 as R's classInt gives them, counts as R's table(cut(...)) gives them
// (tests/data/classes/classes.R), and the hand-worked cases of the one-class-per-value path.

#include "ColouringData.h"

#include <QSignalSpy>

#include "AssertionText.h"
#include "layerproperties/ClassBuilding.h"
#include "schemes/ProjectDatasets.h"
#include "layerproperties/MClassificationTable.h"
#include "schemes/PointSymbols.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QList<PaletteItem> Greys(int n)
{
    QList<PaletteItem> items;
    for (int i = 0; i < n; ++i)
        items << PaletteItem { QColor(10 * i, 10 * i, 10 * i), 1 + i % 3, 1 };
    return items;
}

AttributeClass make(double minimum, double maximum, bool inclusive)
{
    AttributeClass c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.inclusive = inclusive;
    return c;
}

// The class (from 1) that holds the value, 0 for none.
int ClassOf(const QList<AttributeClass>& classes, double value)
{
    for (int i = 0; i < classes.size(); ++i)
        if (classes[i].Contains(value))
            return i + 1;
    return 0;
}

} // namespace

class ClassBuildingTest : public ColouringData
{
protected:
    DataId ReferenceDataset(const QString& name)
    {
        const std::vector<double>& v = records.values[name];
        MGeoVectorData* geography = Points(int(v.size()), name);
        return Decimals(geography, QVector<double>(v.begin(), v.end()), name);
    }

    ClassRecords records = ClassRecords::Read();
};

TEST_F(ClassBuildingTest, EqualIntervalsAndCountsAreThoseOfClassIntAndCut)
{
    for (const QString& name : { QStringLiteral("CRIME"), QStringLiteral("POP8") }) {
        SCOPED_TRACE(name.toStdString());
        const int n = records.classes.value(name);
        ASSERT_GT(n, 1);
        const DataId id = ReferenceDataset(name);
        const QList<AttributeClass> classes = ClassBuilding::ColorClasses(Greys(n), n, id, MDataset::EqualIntervals);
        const std::vector<double>& brks = records.equal[name];
        ASSERT_EQ(classes.size(), n);
        ASSERT_EQ(int(brks.size()), n + 1);
        const double tolerance = 1e-9 * (brks.back() - brks.front());
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(classes[i].minimum, brks[size_t(i)], tolerance) << i;
            EXPECT_NEAR(classes[i].maximum, brks[size_t(i) + 1], tolerance) << i;
            EXPECT_EQ(classes[i].inclusive, i == n - 1) << i;
            EXPECT_EQ(classes[i].color, Greys(n)[i].color) << i;
            EXPECT_EQ(classes[i].brush, Greys(n)[i].brush) << i;
        }
        const QVector<int> counts = ClassBuilding::Counts(id, classes);
        EXPECT_EQ(std::vector<int>(counts.begin(), counts.end()), records.counts[name]);
    }
}

TEST_F(ClassBuildingTest, NaturalBreaksPutEveryValueInTheClassOfClassIntsFisherStyle)
{
    for (const QString& name : { QStringLiteral("CRIME"), QStringLiteral("POP8") }) {
        SCOPED_TRACE(name.toStdString());
        const int n = records.classes.value(name);
        const DataId id = ReferenceDataset(name);
        const QList<AttributeClass> classes = ClassBuilding::ColorClasses(Greys(n), n, id, MDataset::JenksIntervals);
        ASSERT_EQ(classes.size(), n);
        const std::vector<double>& values = records.values[name];
        const std::vector<int>& expected = records.fisher[name];
        ASSERT_EQ(values.size(), expected.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(ClassOf(classes, values[i]), expected[i]) << "value " << values[i];
    }
}

TEST_F(ClassBuildingTest, QuantileClassesHoldTheFloorOrCeilingOfTheirShareOfDistinctValues)
{
    // 37 distinct values in scattered order; k quantile classes each hold floor(37 / k) or
    // ceil(37 / k) of them, the lower classes the fewer (counts worked by hand: class j ends at
    // position floor(37 j / k)).
    QVector<double> values;
    for (int i = 0; i < 37; ++i)
        values << 0.25 * ((i * 17) % 37) * ((i * 17) % 37) - 3.0;
    const DataId id = Decimals(Points(values.size()), values);
    const struct
    {
        int k;
        QVector<int> counts;
    } cases[] = {
        { 2, { 18, 19 } },
        { 3, { 12, 12, 13 } },
        { 4, { 9, 9, 9, 10 } },
        { 5, { 7, 7, 8, 7, 8 } },
        { 7, { 5, 5, 5, 6, 5, 5, 6 } },
        { 10, { 3, 4, 4, 3, 4, 4, 3, 4, 4, 4 } },
        { 12, { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        const QList<AttributeClass> classes = ClassBuilding::ColorClasses(Greys(c.k), c.k, id, MDataset::Quantiles);
        ASSERT_EQ(classes.size(), c.k);
        EXPECT_EQ(ClassBuilding::Counts(id, classes), c.counts);
    }
    // As many classes as distinct values: one value each, the first class included.
    const DataId four = Decimals(Points(6), { 2, 8, 4, 8, 16, 2 });
    const QList<AttributeClass> classes = ClassBuilding::ColorClasses(Greys(4), 4, four, MDataset::Quantiles);
    ASSERT_EQ(classes.size(), 4);
    EXPECT_EQ(ClassBuilding::Counts(four, classes), (QVector<int> { 2, 1, 2, 1 }));
}

TEST_F(ClassBuildingTest, FewDistinctValuesGiveOneClassPerValue)
{
    struct Case
    {
        QVector<double> values;
        int classes;
        QVector<double> expected;
        int inclusiveClass; // -1 for none
    };
    // With no more distinct values than classes every value is a class of its own; only a class
    // count equal to the number of values marks the last class as holding its maximum.
    const Case cases[] = {
        { { 3, 1, 2, 1, 3 }, 5, { 1, 2, 3 }, -1 },
        { { 5, 4, 3, 2, 1, 1 }, 5, { 1, 2, 3, 4, 5 }, 4 },
        { { 7, 7, 7 }, 2, { 7 }, -1 },
    };
    for (const Case& c : cases) {
        const DataId id = Decimals(Points(c.values.size()), c.values);
        const QList<AttributeClass> classes = ClassBuilding::SizeClasses(id, c.classes, MDataset::EqualIntervals);
        ASSERT_EQ(classes.size(), c.expected.size());
        for (int i = 0; i < classes.size(); ++i) {
            EXPECT_EQ(classes[i].minimum, c.expected[i]);
            EXPECT_EQ(classes[i].maximum, c.expected[i]);
            EXPECT_EQ(classes[i].inclusive, i == c.inclusiveClass);
            EXPECT_EQ(classes[i].size, i + 1);
        }
    }
}

TEST_F(ClassBuildingTest, TwelveValuesInFiveEqualClassesRunFromTheMinimumToTheMaximum)
{
    // 0 .. 11 in five classes: breaks 0, 2.2, 4.4, 6.6, 8.8, 11.
    const DataId id = Ramp(12);
    const QList<AttributeClass> classes = ClassBuilding::SizeClasses(id, 5, MDataset::EqualIntervals);
    ASSERT_EQ(classes.size(), 5);
    const double breaks[] = { 0, 2.2, 4.4, 6.6, 8.8, 11 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(classes[i].minimum, breaks[i], 1e-12);
        EXPECT_NEAR(classes[i].maximum, breaks[i + 1], 1e-12);
        EXPECT_EQ(classes[i].inclusive, i == 4);
    }
    EXPECT_EQ(classes[0].label, QStringLiteral("0.0 to 2.2"));
    EXPECT_EQ(classes[4].label, QStringLiteral("8.8 to 11.0"));
    // Counts over [b_i, b_i+1), the last closed: 0 1 2 | 3 4 | 5 6 | 7 8 | 9 10 11.
    EXPECT_EQ(ClassBuilding::Counts(id, classes), (QVector<int> { 3, 2, 2, 2, 3 }));
}

// The classes of an integer dataset are labelled with whole numbers where their bounds are whole:
// one class per value of few values, and equal intervals whose breaks fall on integers; a break
// between two integers keeps its decimals. Decimal data keep the decimal form.
TEST_F(ClassBuildingTest, AnIntegerDatasetsClassesAreLabelledWithWholeNumbers)
{
    const DataId few = Integers(Points(5), { 4, 1, 2, 1, 4 });
    const QList<AttributeClass> values = ClassBuilding::ColorClasses({}, 5, few, MDataset::EqualIntervals);
    QStringList labels;
    for (const AttributeClass& c : values)
        labels << c.label;
    EXPECT_EQ(labels, (QStringList { "1", "2", "4" }));
    // 0 .. 10 in two equal classes: breaks 0, 5 and 10; in four: 0, 2.5, 5, 7.5, 10.
    QVector<int> ramp;
    for (int i = 0; i <= 10; ++i)
        ramp << i;
    const DataId many = Integers(Points(ramp.size()), ramp);
    labels.clear();
    for (const AttributeClass& c : ClassBuilding::ColorClasses({}, 2, many, MDataset::EqualIntervals))
        labels << c.label;
    EXPECT_EQ(labels, (QStringList { "0 to 5", "5 to 10" }));
    labels.clear();
    for (const AttributeClass& c : ClassBuilding::ColorClasses({}, 4, many, MDataset::EqualIntervals))
        labels << c.label;
    EXPECT_EQ(labels, (QStringList { "0 to 2.5", "2.5 to 5", "5 to 7.5", "7.5 to 10" }));
    const DataId decimals = Decimals(Points(3), { 4, 1, 2 });
    labels.clear();
    for (const AttributeClass& c : ClassBuilding::ColorClasses({}, 5, decimals, MDataset::EqualIntervals))
        labels << c.label;
    EXPECT_EQ(labels, (QStringList { "1.0", "2.0", "4.0" }));
}

TEST_F(ClassBuildingTest, SymbolsRunThroughTheCatalogueAndStartAgain)
{
    const int n = PointSymbols::kCount + 3;
    const DataId id = Ramp(n + 10, true);
    const QList<AttributeClass> classes = ClassBuilding::SymbolClasses(id, n, MDataset::EqualIntervals);
    ASSERT_EQ(classes.size(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(classes[i].symbol, i % PointSymbols::kCount) << i;
}

TEST_F(ClassBuildingTest, CountsFollowTheClassBoundsAndSkipValuesOfNoClass)
{
    const DataId id = Decimals(Points(6), { 0, 5, 10, 20, 25, std::nan("") });
    struct Case
    {
        QList<AttributeClass> classes;
        QVector<int> counts;
    };
    const Case cases[] = {
        // 0, 5 | 10, 20: the last class holds its maximum.
        { { make(0, 10, false), make(10, 20, true) }, { 2, 2 } },
        // Without the inclusive end 20 falls out.
        { { make(0, 10, false), make(10, 20, false) }, { 2, 1 } },
        // A one-value class holds exactly its value; 25 lies in no class.
        { { make(5, 5, false), make(20, 20, false), make(30, 40, true) }, { 1, 1, 0 } },
        // Classes in descending order are counted alike.
        { { make(10, 30, true), make(0, 10, false) }, { 3, 2 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassBuilding::Counts(id, c.classes), c.counts);
}

TEST_F(ClassBuildingTest, ADatasetWithoutValuesGivesNoClass)
{
    const DataId id = Decimals(Points(3), { std::nan(""), std::nan(""), std::nan("") });
    EXPECT_TRUE(ClassBuilding::ColorClasses(Greys(4), 4, id, MDataset::Quantiles).isEmpty());
    EXPECT_TRUE(ClassBuilding::SizeClasses(DataId(), 4, MDataset::Quantiles).isEmpty());
}

TEST_F(ClassBuildingTest, ANewTableWithoutPaletteColoursItsClassesYellowToGreen)
{
    const DataId id = Ramp(20);
    qRegisterMetaType<QList<AttributeClass>>();
    MClassificationTable table;
    table.SetTableType(FillTable);
    QSignalSpy changes(&table, &MClassificationTable::ColorClassesChanged);
    ASSERT_TRUE(table.CreateColorClasses(id, MDataset::EqualIntervals, 3, nullptr));
    const QList<AttributeClass> classes = table.GetClasses();
    ASSERT_EQ(classes.size(), 3);
    // (255, 255, 204) to (0, 104, 55) in three steps, truncating: the middle is (128, 180, 130).
    EXPECT_EQ(classes[0].color, QColor(255, 255, 204));
    EXPECT_EQ(classes[1].color, QColor(128, 180, 130));
    EXPECT_EQ(classes[2].color, QColor(0, 104, 55));
    EXPECT_EQ(changes.count(), 0);
    // No class: the rows stay.
    const DataId empty = Decimals(Points(2), { std::nan(""), std::nan("") });
    EXPECT_FALSE(table.CreateColorClasses(empty, MDataset::EqualIntervals, 3, nullptr));
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_THROW(table.CreateColorClasses(id, MDataset::EqualIntervals, 0, nullptr), velt_error);
}

// A dataset's value table stops taking values beyond its limit of distinct values and, built
// again over more values than that, holds a sample; the counts of its classes still take every
// value stored, over every time slice.
TEST_F(ClassBuildingTest, CountsTakeEveryStoredValueWhenTheValueTableCannotHoldThemAll)
{
    const int limit = MVectorDataset::FrequencyLimit;
    // 6000 distinct values 0 .. 5999, above the table's limit.
    QVector<double> distinct;
    for (int i = 0; i < 6000; ++i)
        distinct << i;
    const DataId many = Decimals(Points(6000, QStringLiteral("many")), distinct, QStringLiteral("many"));
    // 12 000 values of ten kinds, 1200 each, their table built again from a sample.
    QVector<int> kinds;
    for (int i = 0; i < 12000; ++i)
        kinds << i % 10;
    const DataId sampled = Integers(Points(12000, QStringLiteral("kinds")), kinds, QStringLiteral("kinds"));
    MDataset* sampledDataset = ProjectDatasets::DataSource(sampled)->GetDataset(sampled);
    ASSERT_TRUE(sampledDataset);
    sampledDataset->RecalculateFrequencies();
    // Two slices of 3000 points, 0 .. 2999 and 3000 .. 5999.
    MGeoVectorData* halves = Points(3000, QStringLiteral("halves"));
    MVectorDataSource* source = halves->GetVectorDataSource();
    const DataId sliced(
        source->NewVectorDataset(QStringLiteral("sliced"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1));
    ASSERT_TRUE(
        source->AddTimeSliceValues(sliced, 0, TimeStamp(0, 50, true, false), distinct.mid(0, 3000), {}, true, true));
    ASSERT_TRUE(
        source->AddTimeSliceValues(sliced, 0, TimeStamp(50, 100, true, true), distinct.mid(3000), {}, true, true));

    // The tables cannot count them: one is full, one a sample.
    bool capped = false;
    EXPECT_GT(ProjectDatasets::Dataset(many)->UniqueValueCount(&capped), limit);
    EXPECT_TRUE(capped);
    qint64 tabled = 0;
    for (const int n : sampledDataset->GetDataFrequencies())
        tabled += n;
    EXPECT_NE(tabled, 12000);

    struct Case
    {
        const char* what;
        DataId id;
        QList<AttributeClass> classes;
        QVector<int> counts;
    };
    const Case cases[] = {
        { "distinct values beyond the limit",
          many,
          { make(0, 1000, false), make(1000, 3000, false), make(3000, 5999, true) },
          { 1000, 2000, 3000 } },
        { "a sampled table", sampled, { make(0, 5, false), make(5, 9, true) }, { 6000, 6000 } },
        { "one value of a sampled table", sampled, { make(9, 9, false) }, { 1200 } },
        { "both slices", sliced, { make(0, 3000, false), make(2500, 5999, true) }, { 3000, 3500 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassBuilding::Counts(c.id, c.classes), c.counts) << c.what;
}
