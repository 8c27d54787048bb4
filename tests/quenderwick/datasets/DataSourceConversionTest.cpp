// Converting a dataset through its data source: which conversions make a dataset, its name,
// folder, history line and announcement, and what a refused or failed conversion leaves.

#include "MVectorDataSource.h"

#include "FreshBlockStore.h"
#include "PathLevels.h"
#include "QuotedAssertion.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so a test starts with a source that holds
// no dataset.
class DataSourceConversion : public FreshBlockStore
{
protected:
    // Stores one slice of two values in the requested type and returns the new dataset's id. The
    // slice covers [0, 10), so a read at time 5 finds it. The values suit the conversions: -3.24
    // has a digit to lose at one decimal, and "x" cannot be read as a number.
    int Make(DataType type)
    {
        const int id = source.NewVectorDataset(QString::fromUtf8("Größe"), type, MVectorDataset::TimeSlice, 1,
                                               QList<MDataset::pathLevel> { Named("folder") });
        const TimeStamp stamp(0, 10, true, false);
        if (type == DataTypeCode::Text)
            source.AddTimeSliceValues(id, 0, stamp, QVector<QString> { "12", "x" }, {}, true, false);
        else if (type == DataTypeCode::Integer)
            source.AddTimeSliceValues(id, 0, stamp, QVector<int> { 12, -3 }, {}, true, false);
        else
            source.AddTimeSliceValues(id, 0, stamp, QVector<double> { 12.5, -3.24 }, {}, true, false);
        return id;
    }

    // Two objects, to match the two values Make writes into its slice. Being a member, the source
    // is built after the base class and destroyed before it.
    MVectorDataSource source { QStringLiteral("g"), 2, 1 << 16 };
};

} // namespace

TEST_F(DataSourceConversion, EachTypeConvertsToTheOtherTwoOnly)
{
    struct Case
    {
        DataType from;
        DataType to;
        bool made;
        // Type word expected in the history line. It is null for refused conversions, whose rows
        // leave the loop body before it is read.
        const char* kind;
    } cases[] = {
        { DataTypeCode::Decimal, DataTypeCode::Integer, true, "decimal" },
        { DataTypeCode::Decimal, DataTypeCode::Text, true, "decimal" },
        { DataTypeCode::Decimal, DataTypeCode::Decimal, false, nullptr },
        { DataTypeCode::Integer, DataTypeCode::Decimal, true, "integer" },
        { DataTypeCode::Integer, DataTypeCode::Text, true, "integer" },
        { DataTypeCode::Integer, DataTypeCode::Integer, false, nullptr },
        { DataTypeCode::Text, DataTypeCode::Decimal, true, "string" },
        { DataTypeCode::Text, DataTypeCode::Integer, true, "string" },
        { DataTypeCode::Text, DataTypeCode::Text, false, nullptr },
        { DataTypeCode::Integer, 8, false, nullptr },
    };
    for (const Case& c : cases) {
        const int old = Make(c.from);
        // Counted after Make, because the source also keeps the datasets of earlier rows. A
        // refused conversion must leave this number as it is.
        const int before = source.GetDatasetIds().size();
        QList<QPair<QList<DataId>, bool>> added;
        const auto connection =
            QObject::connect(&source, &MDataSource::DatasetsAddedSignal, [&](const QList<DataId>& ids, bool visible) {
                added.append({ ids, visible });
            });
        // Taken before the conversion and put through the same text format as the history, which
        // drops the milliseconds. With a start at 18:59:41.650 and a history of 18:59:41,
        // comparing against the full time would fail.
        const QString earliest = QLocale::c().toString(QDateTime::currentDateTime(), "d MMM yyyy hh:mm:ss");
        const int made = source.ConvertDataset(old, "converted", c.to, 1);
        // The lambda refers to this row's list, which dies at the end of the loop body. A
        // connection left open would write to it in the next row, and announcements would be
        // counted more than once.
        QObject::disconnect(connection);
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        if (!c.made) {
            EXPECT_EQ(-1, made) << what;
            EXPECT_EQ(before, source.GetDatasetIds().size()) << what;
            EXPECT_EQ(0, added.count()) << what;
            continue;
        }
        // Stops the test here on failure, since the next line dereferences the dataset found under
        // this id.
        ASSERT_GE(made, 0) << what;
        EXPECT_EQ(c.to, source.GetVectorDataset(made)->GetDataType()) << what;
        EXPECT_EQ(QStringLiteral("converted"), source.GetDisplayName(made)) << what;
        QList<MDataset::pathLevel> path;
        source.GetHierarchyPath(made, path);
        EXPECT_EQ("folder", Levels(path)) << what;
        ASSERT_EQ(1, added.count()) << what;
        EXPECT_EQ(QList<DataId> { made }, added[0].first) << what;
        EXPECT_TRUE(added[0].second) << what;
        // "Converted from integer dataset ("Größe") on 19 Dec 2026 18:59:41" and a line feed.
        const QString history = source.GetLongDescription(made);
        // The backslashes keep the parentheses around the name literal, so group 1 is the date.
        const QRegularExpression form(QStringLiteral("Converted from %1 dataset \\(\"Größe\"\\) on "
                                                     "(\\d{1,2} [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d)\n$")
                                          .arg(QLatin1String(c.kind)));
        const auto match = form.match(history);
        ASSERT_TRUE(match.hasMatch()) << what << " " << qPrintable(history);
        const QDateTime when = QLocale::c().toDateTime(match.captured(1), "d MMM yyyy hh:mm:ss");
        EXPECT_GE(when, QLocale::c().toDateTime(earliest, "d MMM yyyy hh:mm:ss")) << what;
    }
}

TEST_F(DataSourceConversion, TheValuesAreTheDatasetsConversion)
{
    const int decimals = Make(DataTypeCode::Decimal);
    // The last argument is the number of decimals: -3.24 becomes "-3.2", while 12.5 already fits.
    const int text = source.ConvertDataset(decimals, "t", DataTypeCode::Text, 1);
    // One decimal, worked by hand.
    EXPECT_EQ(QStringLiteral("12.5"), source.GetVectorDataValue(text, 0, 0, 5, false).toString());
    EXPECT_EQ(QStringLiteral("-3.2"), source.GetVectorDataValue(text, 0, 1, 5, false).toString());
    const int words = Make(DataTypeCode::Text);
    const int numbers = source.ConvertDataset(words, "n", DataTypeCode::Integer, 0);
    EXPECT_EQ(12.0, source.GetVectorDataValue(numbers, 0, 0, 5, false).toDouble());
    // "x" gives a missing value and not 0, and it does not make the whole conversion fail.
    EXPECT_TRUE(source.GetVectorDataValue(numbers, 0, 1, 5, false).IsMissing());
}

// Unlike a refused type, which returns -1, an unknown id throws. The source is empty here, so the
// list also shows that nothing was added before the throw.
TEST_F(DataSourceConversion, AnIdOfNoDatasetIsAnInternalError)
{
    EXPECT_THROW(source.ConvertDataset(12345, "x", DataTypeCode::Text, 0), velt_error);
    EXPECT_TRUE(source.GetDatasetIds().isEmpty());
}
