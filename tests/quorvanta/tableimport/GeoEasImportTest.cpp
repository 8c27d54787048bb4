/*
 * Imports small Geo-EAS text files through GeoEasImporter, as new point geographies or merged into
 * the fixture's target, and checks objects, values, metadata, warnings and log. Each test writes
 * its own file, so the expected numbers can be traced to the rows beside them. Options come from
 * NewPoints, DatedPoints or MergeAsData and are adjusted before Run, or before Open and Import
 * where something must happen in between. The cancel tests need a progress box to exist before
 * they request the cancel, and then check that datasets, history, geometry and the controller's
 * list are unchanged.
 */
#include "TableImportFixture.h"
#include "VELT_Progress.h"
#include "importers/GeoEasImporter.h"

#include "AdjacencySet.h"
#include "HilbertTree.h"
#include "Kestrels.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <vector>

// Expected objects and values come from the rows written in each test.

namespace {
using GeoEasImportTest = TableImportFixture;

TEST_F(GeoEasImportTest, NewStaticPointGeography)
{
    // The layout is a title, the number of columns, one name per line and then the rows. Lines end
    // in CR LF here, and the quoted "g, h" must stay one cell despite its comma.
    GeoEasImporter importer(Write("wells.txt", "Wells\r\n4\r\nx\r\ny\r\na\r\nb\r\n"
                                               "1,2,10,red\r\n3,4,20.5,blue\r\n5,6,30,\"g, h\"\r\n"));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(0, 1), message)) << message.toStdString();
    ASSERT_TRUE(created);
    EXPECT_EQ(controller->GetVectorGeography(created->GetId()), created);
    EXPECT_EQ(created->GetObjectCount(), 3u);
    EXPECT_TRUE(created->IsStatic());
    MVectorDataSource* source = created->GetVectorDataSource();
    // Without groups every column becomes a dataset of its own, the two coordinate columns
    // included.
    for (const char* name : { "x", "y", "a", "b" }) {
        const int dataset = Dataset(created, QString::fromLatin1(name));
        ASSERT_GE(dataset, 0) << name;
        // Values are kept as a time slice even though the geography is static.
        EXPECT_EQ(source->GetVectorDataset(dataset)->GetStorageType(), MVectorDataset::TimeSlice);
        EXPECT_EQ(source->GetMetaData(dataset, QStringLiteral("Origin")).toString(), QStringLiteral("wells.txt"));
    }
    EXPECT_DOUBLE_EQ(ValueAt(created, Dataset(created, "a"), 1, 0).toDouble(), 20.5);
    EXPECT_EQ(ValueAt(created, Dataset(created, "b"), 2, 0).toString(), QStringLiteral("g, h"));
    EXPECT_EQ(ValueAt(created, Dataset(created, "x"), 2, 0).toDouble(), 5.0);
    EXPECT_EQ(source->GetShortDescription(Dataset(created, "a")),
              QStringLiteral("Original data field(s): a in wells.txt"));
    EXPECT_TRUE(source->GetLongDescription(Dataset(created, "a")).endsWith("\nOriginal data field(s): a\n\n"));

    const QString history = created->GetMetaData()[QStringLiteral("History")].toString();
    // The start and the end are compared separately because the text between them changes with the
    // time of the run.
    EXPECT_TRUE(history.startsWith(QStringLiteral("Created from wells.txt on "))) << history.toStdString();
    EXPECT_TRUE(history.endsWith(QStringLiteral("\nHeader text: Wells\n"))) << history.toStdString();
    const QString log = LogText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Imported text file: wells.txt.\nx-coordinate dataset: x\ny-coordinate dataset: y")))
        << log.toStdString();
    EXPECT_TRUE(warnings.isEmpty());
}

// Rows geocoded to one address make points of one key: 100,000 of them import, their tree built with
// the keys that follow that key one by one, in seconds, where making the keys unique took minutes.
TEST_F(GeoEasImportTest, ManyPointsAtOnePlaceImportInSeconds)
{
    // Every row has the point 5,5 and differs in v alone, so all points start from the same
    // spatial key.
    constexpr int n = 100000;
    QByteArray rows = "One place\n3\nx\ny\nv\n";
    for (int i = 0; i < n; ++i)
        rows += "5,5," + QByteArray::number(i) + "\n";
    GeoEasImporter importer(Write("place.txt", rows));
    QString message;
    QElapsedTimer clock;
    // The clock starts once the file is written, so it measures opening and importing but not the
    // test's own output.
    clock.start();
    ASSERT_TRUE(Run(importer, NewPoints(0, 1), message)) << message.toStdString();
    const qint64 elapsed = clock.elapsed();
    ASSERT_EQ(created->GetObjectCount(), unsigned(n));
    // Under 2 s in a release build; the bound leaves room for the sanitizers and a loaded machine.
    EXPECT_LT(elapsed, 30000);

    // The tree is read directly because the keys cannot be seen through objects or values.
    const HilbertTree* tree = created->GetKestrels()->GetRTree();
    std::vector<quint64> keys;
    for (int id : tree->GetAllRecordIds()) {
        coreHilbertRecord core;
        ASSERT_TRUE(tree->GetCoreRecord(id, core, nullptr));
        keys.push_back(core.mIndex);
    }
    ASSERT_EQ(keys.size(), size_t(n));
    // adjacent_find compares neighbours only, so equal keys must first be brought together by
    // sorting.
    std::sort(keys.begin(), keys.end());
    // Distinct, and as far apart as the first and the last of n consecutive keys.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    // Together with the check above this leaves no gap: 100,000 distinct integers whose ends lie
    // 99,999 apart must fill the whole range.
    EXPECT_EQ(keys.back() - keys.front(), quint64(n - 1));
}

TEST_F(GeoEasImportTest, AColumnFeedsEveryDatasetThatNamesItAndATextCodeIsMissing)
{
    // Column b makes two slices of one dataset and the one slice of another; each gets every row.
    GeoEasImporter importer(Write("shared.txt", "T\n3\nx\ny\nb\n1,2,red\n3,4,-9999\n5,6,\"g, h\"\n"));
    ImportOptions options = NewPoints(0, 1);
    // The span 0 to 100 encloses both slices, 0 to 10 and 20 to 30, and is itself the stamp of the
    // dataset "again".
    options.geographyTimeStamp = TimeStamp(0, 100, true, true);
    options.useMissingValueCode = true;
    options.missingValueCode = QStringLiteral("-9999");
    const TimeStamp early(0, 10, true, true);
    const TimeStamp late(20, 30, true, true);
    // A group is one dataset and its fields are the slices. Column 2 is named three times, so its
    // cells must be kept until the last of the three has been filled.
    const QList<DatasetGroup> groups {
        DatasetGroup {
            QStringLiteral("both"),
            { ImportField { QStringLiteral("b"), 2, 4, early }, ImportField { QStringLiteral("b"), 2, 4, late } } },
        DatasetGroup { QStringLiteral("again"),
                       { ImportField { QStringLiteral("b"), 2, 4, options.geographyTimeStamp } } },
    };
    QString message;
    ASSERT_TRUE(importer.Open(message)) << message.toStdString();
    ASSERT_TRUE(Import(importer, options, message, groups)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 3u);
    const int both = Dataset(created, "both");
    const int again = Dataset(created, "again");
    // Time 5 falls in the early slice, 25 in the late one and 50 in the single slice of "again",
    // so each use of the column is read once.
    for (const auto& [dataset, time] : { std::pair { both, 5 }, std::pair { both, 25 }, std::pair { again, 50 } }) {
        EXPECT_EQ(ValueAt(created, dataset, 0, time).toString(), QStringLiteral("red")) << time;
        // Column b is text, so the code has to match the cell's characters, not a number.
        EXPECT_TRUE(ValueAt(created, dataset, 1, time).IsMissing()) << time;
        EXPECT_EQ(ValueAt(created, dataset, 2, time).toString(), QStringLiteral("g, h")) << time;
    }
}

TEST_F(GeoEasImportTest, TextCellsKeepTheirCharactersWhateverTheirLength)
{
    // UTF-8 and Latin-1 cells, a blank one (missing), and one longer than any buffer of a line.
    const QByteArray longText(20000, 'w');
    // A hex escape takes in all hex digits that follow it, so \xbc may stand before r and \xe9
    // before a space, but a letter from a to f there would become part of the escape.
    GeoEasImporter importer(Write("texts.txt", "T\n3\nx\ny\nname\n1,2,Z\xc3\xbcrich \xe6\x9d\xb1\n3,4,\n5,6," + longText
                                                   + "\n7,8,caf\xe9 noir\n"));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(0, 1), message)) << message.toStdString();
    ASSERT_EQ(created->GetObjectCount(), 4u);
    const int name = Dataset(created, "name");
    EXPECT_EQ(ValueAt(created, name, 0, 0).toString(), QString::fromUtf8("Z\xc3\xbcrich \xe6\x9d\xb1"));
    // A blank text cell counts as missing, not as an empty string.
    EXPECT_TRUE(ValueAt(created, name, 1, 0).IsMissing());
    EXPECT_EQ(ValueAt(created, name, 2, 0).toString(INT_MAX), QString::fromLatin1(longText));
    // The lone byte E9 before a space is not valid UTF-8, so this cell is read as Latin-1 although
    // row 1 of the same file is UTF-8. The encoding therefore cannot be settled once for the file.
    EXPECT_EQ(ValueAt(created, name, 3, 0).toString(), QString::fromLatin1("caf\xe9 noir"));
}

TEST_F(GeoEasImportTest, RowsWithoutUsableCoordinatesAreSkipped)
{
    // A coordinate that is no number, or too large for the spatial index, puts no point at 0.
    GeoEasImporter importer(Write("coords.txt", "T\n3\nx\ny\nv\nnorth,1,1\n1e308,2,2\n3,,3\n4,4,4\n"));
    QString message;
    ASSERT_TRUE(Run(importer, NewPoints(0, 1), message)) << message.toStdString();
    // Rows 1 to 3 fail in three ways: text in x, a finite number far too large, and a blank y.
    // 1e308 is still a valid double, so a check for infinity alone would let it pass.
    EXPECT_EQ(created->GetObjectCount(), 1u);
    // Object 0 is row 4 of the file: skipped rows take no object number, so objects and rows need
    // not line up.
    EXPECT_EQ(ValueAt(created, Dataset(created, "v"), 0, 0).toDouble(), 4.0);
    EXPECT_TRUE(Logged(QStringLiteral("Some rows were skipped because their x or y coordinate fields are empty.  "
                                      "Row numbers in file: 1, 2, 3")));
}

TEST_F(GeoEasImportTest, OneStampForTheImportAndTheLogKeepsFileNamesAsText)
{
    // In markup <b> is a bold tag. If the log took the name that way, the tag would vanish from
    // its text and the last check would fail.
    GeoEasImporter importer(Write("a<b>.txt", "T\n3\nx\ny\nv\n1,2,10\n3,4,20\n"));
    ImportOptions options = NewPoints(0, 1);
    options.geographyTimeStamp = TimeStamp(10, 20, true, true);
    QString message;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    EXPECT_FALSE(created->IsStatic());
    const int v = Dataset(created, "v");
    // The import's stamp must reach the slice unchanged, as the only interval of object 0.
    EXPECT_EQ(created->GetVectorDataSource()->GetTimeSliceIntervals(v, 0),
              QList<TimeStamp> { options.geographyTimeStamp });
    EXPECT_EQ(ValueAt(created, v, 1, 15).toDouble(), 20.0);
    EXPECT_TRUE(LogText().contains(QStringLiteral("Imported text file: a<b>.txt."))) << LogText().toStdString();
}

TEST_F(GeoEasImportTest, TimeSeriesFromDateFields)
{
    // Rows 1 and 2 are one object, id 1, in two years; row 3 is id 2 in 2001 alone. Row 4 is lost
    // to its date and row 5 to its blank id.
    GeoEasImporter importer(Write("series.txt",
                                  "T\n5\nid\nx\ny\nyear\nv\n"
                                  "1,0,0,2001,5\n1,0,0,2002,6\n2,1,1,2001,7\n3,2,2,19999,8\n,3,3,2001,9\n"));
    QString message;
    ASSERT_TRUE(Run(importer, DatedPoints(1, 2, 0, 3), message)) << message.toStdString();
    // Rows sharing an id become one object with several stamps, so three usable rows give two
    // objects.
    EXPECT_EQ(created->GetObjectCount(), 2u);
    EXPECT_FALSE(created->IsStatic());
    const int v = Dataset(created, "v");
    const int id = Dataset(created, "id");
    EXPECT_EQ(created->GetVectorDataSource()->GetVectorDataset(v)->GetStorageType(), MVectorDataset::TimeSeries);
    const qint64 mid2001 = TimeAPI::ConvertFromDate(QDate(2001, 6, 1));
    const qint64 mid2002 = TimeAPI::ConvertFromDate(QDate(2002, 6, 1));
    // The order of the objects is not assumed: first is whichever object has id 1, and 1 - first
    // is the other one.
    const int first = ValueAt(created, id, 0, mid2001).toDouble() == 1.0 ? 0 : 1;
    EXPECT_EQ(ValueAt(created, v, first, mid2001).toDouble(), 5.0);
    EXPECT_EQ(ValueAt(created, v, first, mid2002).toDouble(), 6.0);
    EXPECT_EQ(ValueAt(created, v, 1 - first, mid2001).toDouble(), 7.0);
    // Id 2 has no row for 2002, and its value of 2001 must not carry over.
    EXPECT_TRUE(ValueAt(created, v, 1 - first, mid2002).IsMissing());
    // Row 4's date has five digits; row 5 has no id. Data rows count from 1.
    EXPECT_TRUE(Logged(QStringLiteral("Some rows were skipped due to invalid time stamps.  Row numbers in file: 4")));
    EXPECT_TRUE(
        Logged(QStringLiteral("Some rows were skipped because the ID field is empty.  Row numbers in file: 5")));
    // One date column serves as start and end, so year is logged for both.
    EXPECT_TRUE(LogText().contains(QStringLiteral("Id field: id.\nStart date field: year.\nEnd date field: year.")));
    // Two causes of skipping give two log lines but a single warning.
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Import warning: Some rows were skipped due to invalid or missing "
                                                     "values\nSee the log for details.") });
}

TEST_F(GeoEasImportTest, MergeAsDataMatchesIdsAndSkipsTheMissingValueCode)
{
    MGeoVectorData* target = Target();
    // The code -9999 appears both as a value, w of id 1, and as an id in the last row; the two
    // cases end differently below.
    GeoEasImporter importer(Write("merge.txt", "T\n3\nid\nv\nw\n1,10,-9999\n2,20,4\n99,990,5\n-9999,5,6\n"));
    ImportOptions options = MergeAsData(target);
    options.useMissingValueCode = true;
    options.missingValueCode = QStringLiteral("-9999");
    QString message;
    {
        VELT_Progress box("Import", "Importing file...", "Cancel");
        ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    }
    EXPECT_EQ(created, target);
    EXPECT_EQ(target->GetObjectCount(), 3u);
    const int v = Dataset(target, "v");
    const int w = Dataset(target, "w");
    EXPECT_EQ(ValueAt(target, v, 0, 50).toDouble(), 10.0);
    EXPECT_EQ(ValueAt(target, v, 1, 50).toDouble(), 20.0);
    // No row names id 3, so object 2 gets no value in either new dataset.
    EXPECT_TRUE(ValueAt(target, v, 2, 50).IsMissing());
    EXPECT_TRUE(ValueAt(target, w, 0, 50).IsMissing());
    EXPECT_EQ(ValueAt(target, w, 1, 50).toDouble(), 4.0);
    EXPECT_TRUE(ValueAt(target, w, 2, 50).IsMissing());
    // Only 99 is reported. The id -9999 is read as missing, so its row is skipped and does not
    // count as an unmatched id.
    EXPECT_EQ(warnings,
              QStringList { QStringLiteral("Unmatched ids: \"99\" could not be matched to any existing ids.") });
    EXPECT_TRUE(LogText().contains(QStringLiteral("Merged text file, merge.txt, with target (id dataset = id).")))
        << LogText().toStdString();
    EXPECT_TRUE(target->GetMetaData()[QStringLiteral("History")].toString().contains(
        QStringLiteral("Merged with merge.txt on ")));
}

TEST_F(GeoEasImportTest, MergeAsDataTakesTheLastRowOfAnIdAndABlankCellMakesItMissing)
{
    // Rows set their object's value in file order, so the last row of an id wins (w); a blank cell
    // on any row of an id leaves that object missing (v of ids 2 and 3).
    MGeoVectorData* target = Target();
    // For w the last rows give 3, 4 and 6. For v, id 1 ends at 7, while id 2 goes from blank to 8
    // and id 3 from 9 to blank; both end missing, so the order of blank and value does not matter.
    GeoEasImporter importer(Write("repeats.txt", "T\n3\nid\nv\nw\n1,5,1\n2,,2\n1,7,3\n2,8,4\n3,9,5\n3,,6\n"));
    QString message;
    ASSERT_TRUE(Run(importer, MergeAsData(target), message)) << message.toStdString();
    const int v = Dataset(target, "v");
    const int w = Dataset(target, "w");
    EXPECT_EQ(ValueAt(target, v, 0, 50).toDouble(), 7.0);
    EXPECT_TRUE(ValueAt(target, v, 1, 50).IsMissing());
    EXPECT_TRUE(ValueAt(target, v, 2, 50).IsMissing());
    // Indexed by object: ids 1, 2 and 3 are objects 0, 1 and 2.
    const QVector<double> last = { 3, 4, 6 };
    for (int object = 0; object < 3; ++object)
        EXPECT_EQ(ValueAt(target, w, object, 50).toDouble(), last[object]) << object;
}

TEST_F(GeoEasImportTest, ManyUnmatchedIdsAreListedTenAtMost)
{
    MGeoVectorData* target = Target();
    QByteArray rows = "T\n2\nid\nv\n";
    // Ids 11 to 22 are twelve, two more than the list shows.
    for (int i = 11; i <= 22; ++i)
        rows += QByteArray::number(i) + ",1\n";
    // The one row that matches the target, so the merge has a value to store.
    rows += "1,5\n";
    GeoEasImporter importer(Write("many.txt", rows));
    QString message;
    VELT_Progress box("Import", "Importing file...", "Cancel");
    ASSERT_TRUE(Run(importer, MergeAsData(target), message)) << message.toStdString();
    // The message gives the full count, 12, and then quotes the first ten ids in file order.
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Unmatched ids: 12 ids could not be matched to existing ids:\n"
                                                     "\"11\", \"12\", \"13\", \"14\", \"15\", \"16\", \"17\", \"18\", "
                                                     "\"19\", \"20\", ...") });
}

TEST_F(GeoEasImportTest, MergeByNameNeedsTypeAndStorageToAgree)
{
    MGeoVectorData* target = Target();
    MVectorDataSource* source = target->GetVectorDataSource();
    // Type 2 is integer, like the file's Rainfall column. The names differ in case only, and that
    // still counts as a match.
    const int rainfall = source->NewVectorDataset(QStringLiteral("RAINFALL"), 2, MVectorDataset::TimeSlice, 1);
    // Type 1 is decimal, while the file's depth column holds integers, so the equal name is not
    // enough.
    const int depth = source->NewVectorDataset(QStringLiteral("depth"), 1, MVectorDataset::TimeSlice, 1);
    const int before = source->GetDatasetIds().size();
    GeoEasImporter importer(Write("byname.txt", "T\n3\nid\nRainfall\ndepth\n1,7,3\n2,8,4\n3,9,5\n"));
    ImportOptions options = MergeAsData(target);
    options.mergeByName = true;
    QString message;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    // The merged value lands in the dataset that was already there.
    EXPECT_EQ(ValueAt(target, rainfall, 2, 50).toDouble(), 9.0);
    EXPECT_TRUE(ValueAt(target, depth, 2, 50).IsMissing());
    // "id" matches the id dataset; "depth" is integer here and decimal there, so it is new.
    EXPECT_EQ(source->GetDatasetIds().size(), before + 1);
    EXPECT_TRUE(source->GetLongDescription(rainfall).contains(
        QStringLiteral("Merged with field(s) (Rainfall) in byname.txt on ")));
}

TEST_F(GeoEasImportTest, DateAndTimeMergeTurnsADateGeographyIntoDateAndTime)
{
    MGeoVectorData* target = Target();
    // If the target already had times, the final check would pass without any conversion.
    ASSERT_EQ(target->GetTheTimeFormat(), DateOnly);
    GeoEasImporter importer(Write("times.txt", "T\n2\nid\nv\n1,1\n"));
    ImportOptions options = MergeAsData(target);
    options.timeFormat = DateAndTime;
    QString message;
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    EXPECT_EQ(target->GetTheTimeFormat(), DateAndTime);
}

TEST_F(GeoEasImportTest, MergeAsPointsAsksBeforeWeightSetsGo)
{
    MGeoVectorData* target = Target();
    target->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(target, false));
    ASSERT_EQ(target->GetSpatialWeightsIds().size(), 1);
    const QString path = Write("points.txt", "T\n3\nid\nx\ny\n1,1,1\n4,40,40\n");
    ImportOptions options = MergeAsData(target);
    // Naming x and y columns turns the merge of data into a merge of points, which can add
    // objects.
    options.xColumn = 1;
    options.yColumn = 2;
    QString message;
    // The fixture's answer is what the question about losing the weight set returns.
    answer = false;
    GeoEasImporter refused(path);
    EXPECT_FALSE(Run(refused, options, message));
    EXPECT_EQ(message, QStringLiteral("File import was canceled"));
    EXPECT_EQ(target->GetObjectCount(), 3u);
    EXPECT_EQ(target->GetSpatialWeightsIds().size(), 1);
    // After a refusal the id dataset is still the only one, so nothing of the file was stored
    // before the question.
    EXPECT_EQ(target->GetVectorDataSource()->GetDatasetIds().size(), 1);

    answer = true;
    GeoEasImporter accepted(path);
    ASSERT_TRUE(Run(accepted, options, message)) << message.toStdString();
    // Id 1 is already in the target and id 4 is new, so three objects become four, not five.
    EXPECT_EQ(target->GetObjectCount(), 4u);
    EXPECT_EQ(ValueAt(target, idDataset, 0, 50).toDouble(), 1.0);
}

// A cancel while the values are read, before any is stored, leaves the merged geography as it
// was: no dataset is added and its history does not name the file.
TEST_F(GeoEasImportTest, CancelledMergeAsDataAddsNothing)
{
    MGeoVectorData* target = Target();
    MVectorDataSource* source = target->GetVectorDataSource();
    GeoEasImporter importer(Write("cancel.txt", "T\n3\nid\nv\nw\n1,10,100\n2,20,200\n"));
    // Comparing the next id as well as the list would also reveal a dataset that was added and
    // then removed again.
    const int nextDataset = source->GetNextDatasetId();
    QString message;
    // The file is opened before the cancel is requested, so the request meets Import and not the
    // reading of the header.
    ASSERT_TRUE(importer.Open(message));
    {
        VELT_Progress box("Import", "Importing file...", "Cancel");
        // Small files meet the first cancel check after their first field's values are read.
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(Import(importer, MergeAsData(target), message));
    }
    EXPECT_EQ(message, QStringLiteral("File import was canceled"));
    // A finished merge sets created to the target; a cancelled one leaves it null.
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(source->GetDatasetIds(), QList<DataId> { DataId(idDataset) });
    EXPECT_EQ(source->GetNextDatasetId(), nextDataset);
    EXPECT_TRUE(Logged(QStringLiteral("File import canceled"))) << LogText().toStdString();
    EXPECT_FALSE(LogText().contains(QStringLiteral("Merged text file"))) << LogText().toStdString();
    EXPECT_FALSE(target->GetMetaData()[QStringLiteral("History")].toString().contains(QStringLiteral("cancel.txt")));
}

// Points merged into a geography are built and their values read before the geography's store is
// replaced: a cancel until then leaves its geometry, its weight set (whose loss the user had
// agreed to), its datasets and their values as they were. The same import uncancelled merges.
TEST_F(GeoEasImportTest, CancelledMergeLeavesTheGeographyAsItWas)
{
    MGeoVectorData* target = Target();
    target->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(target, false));
    MVectorDataSource* source = target->GetVectorDataSource();
    const int v = source->NewVectorDataset(QStringLiteral("v"), 2, MVectorDataset::TimeSlice, 1);
    // Old values 5, 6 and 7 differ from the file's 10 and 40, so an overwritten value would show.
    ASSERT_TRUE(source->AddTimeSliceValues(v, 0, TimeStamp(0, 100, true, true), QVector<int> { 5, 6, 7 }, QSet<int>(),
                                           true, true));
    const QList<DataId> datasets = source->GetDatasetIds();
    // The address is kept to tell whether the store was replaced, even by one with equal contents.
    const Kestrels* store = target->GetKestrels();
    const QString path = Write("points.txt", "T\n4\nid\nx\ny\nv\n1,1,1,10\n4,40,40,40\n");
    ImportOptions options = MergeAsData(target);
    options.xColumn = 1;
    options.yColumn = 2;
    // With this set, the file's v goes into the existing v, so a late cancel would put stored
    // values at risk and not just add a dataset.
    options.mergeByName = true;
    QString message;
    {
        GeoEasImporter importer(path);
        VELT_Progress box("Import", "Importing file...", "Cancel");
        // The question on the weight set comes after the build and before the values: cancel there.
        ImportPrompts::question = [](const QString&, const QString&) {
            VELT_Progress::RequestCancel();
            // The answer has to be yes: a refusal ends with the same message, and the test could
            // not tell it from the cancel.
            return true;
        };
        EXPECT_FALSE(Run(importer, options, message));
    }
    EXPECT_EQ(message, QStringLiteral("File import was canceled"));
    EXPECT_TRUE(Logged(QStringLiteral("File import canceled"))) << LogText().toStdString();
    EXPECT_EQ(target->GetKestrels(), store);
    // The loop below reads objects 0 to 2, so the count must hold before it runs.
    ASSERT_EQ(target->GetObjectCount(), 3u);
    EXPECT_EQ(target->GetSpatialWeightsIds().size(), 1);
    EXPECT_EQ(source->GetDatasetIds(), datasets);
    for (int o = 0; o < 3; ++o) {
        EXPECT_EQ(ValueAt(target, idDataset, o, 50).toDouble(), o + 1.0);
        EXPECT_EQ(ValueAt(target, v, o, 50).toDouble(), o + 5.0);
    }

    // The handler set above is still installed and would request another cancel, so it is replaced
    // before the second import.
    ImportPrompts::question = [](const QString&, const QString&) { return true; };
    GeoEasImporter importer(path);
    ASSERT_TRUE(Run(importer, options, message)) << message.toStdString();
    EXPECT_EQ(target->GetObjectCount(), 4u);
    // Object 0 goes from 5 to 10, and the new object 3, id 4, takes its 40 from the same existing
    // dataset.
    EXPECT_EQ(ValueAt(target, v, 0, 50).toDouble(), 10.0);
    EXPECT_EQ(ValueAt(target, v, 3, 50).toDouble(), 40.0);
}

TEST_F(GeoEasImportTest, CancelledCreationAddsNoGeography)
{
    GeoEasImporter importer(Write("cancel.txt", "T\n3\nx\ny\nv\n1,10,100\n2,20,200\n"));
    QString message;
    ASSERT_TRUE(importer.Open(message));
    VELT_Progress box("Import", "Importing file...", "Cancel");
    // The request is already pending when Import starts, so the outcome does not depend on timing.
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(Import(importer, NewPoints(0, 1), message));
    // A cancelled creation has its own wording, different from the "File import was canceled" of
    // the merges.
    EXPECT_EQ(message, QStringLiteral("Import process canceled."));
    EXPECT_EQ(created, nullptr);
    // The list is empty rather than back at an earlier count, because this test makes no target.
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}
} // namespace
