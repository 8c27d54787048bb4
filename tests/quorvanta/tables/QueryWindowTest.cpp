// A map's query window on the squares map: entries for the visible layers, values under an
// inspected point, saved answers beside the current one, and two layers of one geography kept in
// step when its datasets come, go and are renamed.

#include "../mapcanvas/MapFixture.h"

#include "map/MQueryDataSetItem.h"
#include "map/MQueryLayerItem.h"
#include "map/MQueryWindow.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "QtWaitsFailTests.h"
#include "TreeTexts.h"

namespace {

// The header texts from left to right. Saved answers are columns of their own, so this also shows
// how many there are and in which order.
QStringList HeaderTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (int c = 0; c < tree->columnCount(); ++c)
        texts << tree->headerItem()->text(c);
    return texts;
}

// The layer entry's rows as "name=value".
QStringList Rows(const QTreeWidgetItem* entry)
{
    // Column 1 is the current answer; saved ones stand from column 2 on and are not included. A
    // row without a value reads "kind=".
    QStringList rows;
    for (int i = 0; i < entry->childCount(); ++i)
        rows << entry->child(i)->text(0) + QLatin1Char('=') + entry->child(i)->text(1);
    return rows;
}

} // namespace

// Gives each test a map window that shows the squares and wells and has finished drawing, so that
// queries find their objects.
class QueryWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        squares->SetName(QStringLiteral("squares"));
        window.resize(522, 222);
        FillMap(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Layers fill after the window is exposed, so the fixture polls for up to ten seconds
        // until the squares have settled.
        QTRY_VERIFY_WITH_TIMEOUT(Settled(*window.canvas, *squareLayer), 10000);
    }

    void TearDown() override
    {
        // The window is a member and outlives TearDown, so its layers are shut down here, before
        // the base class takes down what it set up.
        window.canvas->ShutDownLayers();
        MapFixture::TearDown();
    }

    StandInMapWindow window;
};

// The two fixed rows exist from the start with empty values, so layer entries begin at index 2 in
// the tests below. Clear has nothing to drop yet and is disabled.
TEST_F(QueryWindowTest, ANewWindowShowsOnlyTimeAndPointUnderItsHeaders)
{
    MQueryWindow query(DateOnly);
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Query information"));
    EXPECT_EQ(HeaderTexts(query.mListView), QStringList({ "Datasets", "Values" }));
    EXPECT_EQ(TopLevelTexts(query.mListView), QStringList({ "Inspect time", "Inspect point" }));
    EXPECT_TRUE(query.mListView->topLevelItem(0)->text(1).isEmpty());
    EXPECT_TRUE(query.mListView->topLevelItem(1)->text(1).isEmpty());
    EXPECT_FALSE(query.mClearInfoButton->isEnabled());
}

TEST_F(QueryWindowTest, LayersAddedLaterStandAboveEarlierOnesAndHiddenOnesAreLeftOut)
{
    MQueryWindow query(DateOnly);
    squareLayer->SetName(QStringLiteral("A squares"));
    pointLayer->SetName(QStringLiteral("B wells"));
    // Squares come first in the list and therefore end up lowest. The names are chosen so that
    // alphabetical order would give the opposite result.
    query.AddLayers({ squareLayer, pointLayer });
    EXPECT_EQ(TopLevelTexts(query.mListView), QStringList({ "Inspect time", "Inspect point", "B wells", "A squares" }));
    // The rows of an entry exist before any query, with empty values.
    EXPECT_EQ(Rows(query.mListView->topLevelItem(3)), QStringList({ "kind=" }));

    query.RemoveLayer(pointLayer);
    EXPECT_EQ(TopLevelTexts(query.mListView), QStringList({ "Inspect time", "Inspect point", "A squares" }));
    query.RemoveLayers();
    // Visibility is looked at when layers are added: the hidden wells get no entry although they
    // are in the list passed.
    pointLayer->SetVisible(false);
    query.AddLayers({ squareLayer, pointLayer });
    EXPECT_EQ(TopLevelTexts(query.mListView), QStringList({ "Inspect time", "Inspect point", "A squares" }));
}

// Square A holds kind 1 and square B a missing value of "depth"; between the squares nothing is
// found and the layer's values are emptied.
TEST_F(QueryWindowTest, InspectingShowsValuesMissingAsACentredDashAndNothingAsEmpty)
{
    MVectorDataSource* source = squares->GetVectorDataSource();
    const int depth =
        source->NewVectorDataset(QStringLiteral("depth"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    // The set names object 1 as missing, so the 0 stored in its place must never appear; square B
    // shows a dash instead.
    ASSERT_TRUE(source->AddTimeSliceValues(depth, 0, TimeStamp(0, 100, true, true), QVector<double> { 2.25, 0, 7 },
                                           QSet<int> { 1 }, true, true));
    MQueryWindow query(DateOnly);
    query.AddLayer(squareLayer);
    QTreeWidgetItem* entry = query.mListView->topLevelItem(2);

    // The values are those at the layer's time; the time shown is the one given, day 50 after
    // 14 September 1752.
    query.QueryLocation({ squareLayer }, QPointF(5, 5), 50 * 86400);
    EXPECT_EQ(Rows(entry), QStringList({ "kind=1", "depth=2.25" }));
    EXPECT_EQ(query.mListView->topLevelItem(0)->text(1), QStringLiteral("3 Nov 1752"));
    EXPECT_EQ(query.mListView->topLevelItem(1)->text(1), QStringLiteral("(5.0, 5.0)"));
    // The mask drops the vertical bits of the alignment. An ordinary value is checked first, so
    // the centring further down is known to come from the dash.
    EXPECT_EQ(entry->child(1)->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));

    // Inside square B, which is found: kind has a value and only depth is missing.
    query.QueryLocation({ squareLayer }, QPointF(21.5, 5), 50);
    EXPECT_EQ(Rows(entry), QStringList({ "kind=2", "depth=-" }));
    EXPECT_EQ(entry->child(1)->textAlignment(1) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));

    // No square lies here, so the values become empty and not dashes; a dash is kept for an object
    // that was found but has no value.
    query.QueryLocation({ squareLayer }, QPointF(15, 9), 50);
    EXPECT_EQ(Rows(entry), QStringList({ "kind=", "depth=" }));
}

TEST_F(QueryWindowTest, ThePointIsWrittenInAtMostTenCharactersPerCoordinate)
{
    MQueryWindow query(DateOnly);
    // No layers are passed, so this also shows that the point is written without an entry to fill.
    // One decimal is kept even for a whole number.
    query.QueryLocation({}, QPointF(1234.5, 0), 0);
    EXPECT_EQ(query.mListView->topLevelItem(1)->text(1), QStringLiteral("(1234.5, 0.0)"));
}

TEST_F(QueryWindowTest, ThreeSavesStandNewestFirstAndClearDropsThem)
{
    MQueryWindow query(DateOnly);
    query.AddLayer(squareLayer);
    // Taken once and used throughout, because saving adds columns to the existing rows and does
    // not rebuild them.
    QTreeWidgetItem* kind = query.mListView->topLevelItem(2)->child(0);
    // One point in each square, whose kinds are 1, 2 and 3, so each saved column can be told from
    // the others.
    const QPointF points[] = { { 5, 5 }, { 25, 1.5 }, { 45, 5 } };
    for (const QPointF& p : points) {
        query.QueryLocation({ squareLayer }, p, 50);
        QTest::mouseClick(query.mSaveInfoButton, Qt::LeftButton);
    }
    // Each save inserts its column right after the current values and moves the older ones to the
    // right, so after three saves columns 2, 3 and 4 hold the kinds 3, 2 and 1.
    EXPECT_EQ(HeaderTexts(query.mListView),
              QStringList({ "Datasets", "Values", "Inspect 3", "Inspect 2", "Inspect 1" }));
    EXPECT_EQ(kind->text(1), QStringLiteral("3"));
    EXPECT_EQ(kind->text(2), QStringLiteral("3"));
    EXPECT_EQ(kind->text(3), QStringLiteral("2"));
    EXPECT_EQ(kind->text(4), QStringLiteral("1"));
    // The fixed rows are saved as well: the oldest column still shows the first point.
    EXPECT_EQ(query.mListView->topLevelItem(1)->text(4), QStringLiteral("(5.0, 5.0)"));
    EXPECT_TRUE(query.mClearInfoButton->isEnabled());

    QTest::mouseClick(query.mClearInfoButton, Qt::LeftButton);
    EXPECT_EQ(HeaderTexts(query.mListView), QStringList({ "Datasets", "Values" }));
    EXPECT_FALSE(query.mClearInfoButton->isEnabled());
    // Numbering starts again at 1 after a clear and does not go on with 4.
    QTest::mouseClick(query.mSaveInfoButton, Qt::LeftButton);
    EXPECT_EQ(HeaderTexts(query.mListView), QStringList({ "Datasets", "Values", "Inspect 1" }));
}

TEST_F(QueryWindowTest, TwoLayersOfOneGeographyFollowItsDatasetsTogether)
{
    // A second layer on the same geography, so one dataset has a row in two entries and each
    // notice has to reach both.
    auto* second = new MMapLayer(MLayer::Polygons, squares);
    ASSERT_TRUE(second->CreateGraphicsItems());
    window.canvas->AddGeoLayer(second, 0);
    // Brings the new layer to the time of the window; the wait below then lets it fill before it
    // is queried.
    window.canvas->UpdateTime(window.time, DateOnly);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*window.canvas, *second), 10000);
    MQueryWindow query(DateOnly);
    query.AddLayers({ squareLayer, second });
    QTreeWidgetItem* upper = query.mListView->topLevelItem(2);
    QTreeWidgetItem* lower = query.mListView->topLevelItem(3);

    MVectorDataSource* source = squares->GetVectorDataSource();
    const int depth =
        source->NewVectorDataset(QStringLiteral("depth"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(depth, 0, TimeStamp(0, 100, true, true), QVector<double> { 4, 5, 6 }, {},
                                           true, true));
    // The entries were built before depth existed, so they learn of it only from this call. Its
    // values stay empty, as nothing has been inspected yet.
    query.DatasetsAdded({ DataId(depth) });
    EXPECT_EQ(Rows(upper), QStringList({ "kind=", "depth=" }));
    EXPECT_EQ(Rows(lower), QStringList({ "kind=", "depth=" }));

    // Both layers find square C and both entries take its values.
    query.QueryLocation({ squareLayer, second }, QPointF(45, 5), 50);
    EXPECT_EQ(Rows(upper), QStringList({ "kind=3", "depth=6.0" }));
    EXPECT_EQ(Rows(lower), QStringList({ "kind=3", "depth=6.0" }));

    source->SetDisplayName(depth, "level");
    // The source is renamed first and the window told afterwards. The value 6.0 stays in place
    // without a new query.
    query.DatasetNameChanged(DataId(depth), QStringLiteral("level"));
    EXPECT_EQ(Rows(upper), QStringList({ "kind=3", "level=6.0" }));
    EXPECT_EQ(Rows(lower), QStringList({ "kind=3", "level=6.0" }));

    // Sent while the dataset still exists and followed by its removal, so the window drops its
    // rows before the data is gone.
    query.DatasetsDying({ DataId(depth) });
    source->RemoveDataset(DataId(depth));
    EXPECT_EQ(Rows(upper), QStringList({ "kind=3" }));
    EXPECT_EQ(Rows(lower), QStringList({ "kind=3" }));
    // A query after the removal must work with the remaining dataset alone and bring no depth row
    // back.
    query.QueryLocation({ squareLayer, second }, QPointF(5, 5), 50);
    EXPECT_EQ(Rows(upper), QStringList({ "kind=1" }));
    EXPECT_EQ(Rows(lower), QStringList({ "kind=1" }));
}
