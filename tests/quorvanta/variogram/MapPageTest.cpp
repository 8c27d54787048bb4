// The "Map" page as a user meets it, offscreen, in a small host of its own: the default grid from
// the extent, the bin fields typed with keys, cells drawn at their pixels in the colours of their
// ranks and read back from the grabbed image, the read-outs under the mouse, smoothing without a
// new computation, the deferred work while hidden or while the host's progress bar is up, a
// cancelled computation, excluded pairs and a raster's pixel offsets.
//
// The drawn fixture: points at x = 0, 1 and 3 (y = 0) with values 0, 2 and 2 on a grid of bin size
// 1 and 20 bins each side (41 by 41, centre cell 20). The pairs' lags 1, 3 and 2 fall in columns
// 21, 23 and 22 of row 20 and, mirrored, in 19, 17 and 18, with semivariances (2-0)^2/2 = 2,
// (2-0)^2/2 = 2 and 0. Ranked ascending (equal values in cell order): 18 and 22 (value 0, white),
// then 17, 19, 21, 23; cell 21 has rank 4 of 6 and the colour of 1 - 4/6 = 1/3, two thirds of the
// way from orange (255, 128, 0) to yellow: (255, 128 + 2/3 x 127 = 212, 0). Smoothed, every cell
// becomes the pair-weighted mean of its 3 by 3 neighbourhood: cells 18 and 22 (0 + 2 + 2) / 3 = 4/3,
// the others (2 + 0) / 2 = 1, so cell 22 now ranks last (5 of 6): the colour of 1/6, five sixths of
// the way from red to orange, (255, 5/6 x 128 = 106, 0).

#include "InstalledController.h"
#include "MDatum.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "ShellApplication.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "pluginapi/GeographyAccessAPI.h"
#include "variogram/CenteringFrame.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotLabelFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class MapHost : public VariogramPlotHost
{
public:
    QVector<TimeStamp> GetTimeStamps() const override { return stamps; }
    QVector<TimeStamp> GetModelTimeStamps() const override { return stamps; }
    QMap<TimeStamp, QVector<QPointF>> GetCentroidMap() const override { return centroids; }
    bool UsesCustomCentroids() const override { return false; }
    QVector<float> GetPixelOffsetAngles() const override { return {}; }
    QVector<float> GetPixelOffsetDistances() const override { return {}; }
    void SetProgressText(const QString& text) override { progressText = text; }
    void BeginProgress() override
    {
        ++mProgressBarUsage;
        ++begun;
    }
    bool UpdateProgress(int) override { return !cancel; }
    void EndProgress() override
    {
        --mProgressBarUsage;
        emit ProgressBarFinished();
    }

    QVector<TimeStamp> stamps { TimeStamp(0, 100, true, true) };
    QMap<TimeStamp, QVector<QPointF>> centroids;
    QString progressText;
    int begun = 0;
    bool cancel = false;
};

GeoProps Box(double width, double height)
{
    GeoProps box;
    box.geoType = GeoProps::Points;
    box.bounds = QRectF(0, 0, width, height);
    return box;
}

void Type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A click on the box's indicator, where the user clicks it (the box is as wide as the map).
void Tick(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
}

bool Settled(const VariogramMapFrame& frame)
{
    return !frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted && !frame.mCalculatePosted;
}

// The frame pixel at the middle of a cell.
QPoint CellCentre(const VariogramMapFrame& frame, int column, int row)
{
    const int x = int((column + 0.5) / frame.mXBins * frame.mPixmap.width());
    const int y = int((row + 0.5) / frame.mYBins * frame.mPixmap.height());
    return QPoint(x, y) + QPoint(frame.frameWidth(), frame.frameWidth());
}

QColor CellColour(const VariogramMapFrame& frame, int column, int row)
{
    // Grabbing paints the frame, which is not const.
    return const_cast<VariogramMapFrame&>(frame).grab().toImage().pixelColor(CellCentre(frame, column, row));
}

// Within one unit per channel: the map's colours truncate their channels.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1 && a.alpha() == b.alpha();
}

int Count(const VariogramMapFrame& frame, int column, int row)
{
    return frame.mPairCounts.value(column + row * frame.mXBins, -1);
}

class MapPage : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        const QVector<QPointF> places { { 0, 0 }, { 1, 0 }, { 3, 0 } };
        mGeography = PointGeography(places);
        ASSERT_GE(mGeography, 0);
        mDataset = VELT_NewVectorDataset(mGeography, QStringLiteral("z"), VectorStorage::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mDataset, 0, Span(0, 100), QVector<double> { 0, 2, 2 }, {}, false, false));
        mHost.centroids.insert(TimeStamp(mHost.stamps.first().timeInInterval()), places);
    }

    // A 20.5 wide square: 20 bins each side of bin size 20.5 / 20.5 = 1.
    void Show(VariogramMapWidget& page)
    {
        page.Initialize(Box(20.5, 20.5), &mHost);
        page.resize(582, 347);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.SetDataAndTime(50, DataId(mDataset), 0, DataId(), 1, Traditional);
        QTRY_VERIFY(Settled(*page.mMapFrame));
    }

    MapHost mHost;
    int mGeography = -1;
    int mDataset = -1;
};

} // namespace

TEST(MapColours, FractionsAndRanks)
{
    // Linear between the six palette colours at fifths, each channel truncated.
    const struct
    {
        double fraction;
        QColor colour;
    } fractions[] = {
        { 0.0, QColor(255, 0, 0) },   { 0.1, QColor(255, 64, 0) },  { 0.2, QColor(255, 128, 0) },
        { 0.5, QColor(127, 255, 0) }, { 0.7, QColor(0, 127, 127) }, { 1.0, QColor(128, 0, 255) },
        { 0.9, QColor(64, 0, 255) },
    };
    for (const auto& f : fractions)
        EXPECT_EQ(VariogramMapFrame::ValueToColor(f.fraction), f.colour) << f.fraction;

    // The cells with pairs ranked by value: cell 5 (0, white), then 2, 4 and 0 at 1 - 1/4, 1/2 and
    // 1/4: three quarters from green to blue, yellow-green, a quarter from orange to yellow. Cells
    // without pairs are white whatever their value.
    const QColor white(Qt::white);
    EXPECT_EQ(VariogramMapFrame::CellColors({ 3, 0, 1, 5, 2, 0 }, { 1, 0, 1, 0, 1, 1 }),
              (QVector<QColor> { QColor(255, 159, 0), white, QColor(0, 63, 191), white, QColor(127, 255, 0), white }));
    // Values 1, 2, 3: violet, then the colours of 2/3 (a third from green to blue) and of 1/3 (two
    // thirds from orange to yellow); a channel that lands on a whole number may come out one lower.
    const QVector<QColor> ranks = VariogramMapFrame::CellColors({ 1, 2, 3 }, { 2, 1, 4 });
    const QColor expected[] = { QColor(128, 0, 255), QColor(0, 170, 85), QColor(255, 212, 0) };
    ASSERT_EQ(ranks.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(ranks.at(i), expected[i])) << i << ": " << qPrintable(ranks.at(i).name());
}

TEST(MapColours, SmoothingWeighsNeighboursByPairs)
{
    // A 3 by 2 grid: (2 pairs of 1) (0) (1 of 4) / (0) (1 of 7) (0).
    const QVector<double> values { 1, 9, 4, 9, 7, 9 };
    const QVector<int> counts { 2, 0, 1, 0, 1, 0 };
    const QVector<double> smooth = VariogramMapFrame::Smoothed(values, counts, 3, 2);
    // Corner (0,0) sees (0,0), (1,0), (0,1), (1,1): (2 + 7) / 3; the middle of the top row sees all.
    const QVector<double> expected { 9.0 / 3, 13.0 / 4, 11.0 / 2, 9.0 / 3, 13.0 / 4, 11.0 / 2 };
    ASSERT_EQ(smooth.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(smooth.at(i), expected.at(i)) << i;
    // No pairs anywhere near: 0.
    EXPECT_EQ(VariogramMapFrame::Smoothed({ 5, 5 }, { 0, 0 }, 2, 1), (QVector<double> { 0, 0 }));
}

TEST_F(MapPage, DefaultGridFromTheExtent)
{
    const struct
    {
        const char* name;
        GeoProps geography;
        const char* xBins;
        const char* yBins;
        double binSize;
        double halfWidth;
        double halfHeight;
    } cases[] = {
        { "100 by 50", Box(100, 50), "20", "10", 100 / 20.5, 100, 50 },
        { "twice as high as wide", Box(50, 100), "20", "40", 50 / 20.5, 50, 100 },
        // Flat: 20 x 1/40 would be half a bin; tall: 20 x 10 beyond the fields' 99.
        { "forty times as wide as high", Box(400, 10), "20", "2", 400 / 20.5, 400, 10 },
        { "ten times as high as wide", Box(10, 100), "20", "99", 10 / 20.5, 10, 100 },
        // Without width the height is binned.
        { "no width", Box(0, 41), "2", "20", 2.0, 0, 41 },
    };
    for (const auto& c : cases) {
        VariogramMapWidget page;
        page.Initialize(c.geography, &mHost);
        EXPECT_EQ(page.mXBinCountLineEdit->text(), QString::fromLatin1(c.xBins)) << c.name;
        EXPECT_EQ(page.mYBinCountLineEdit->text(), QString::fromLatin1(c.yBins)) << c.name;
        EXPECT_EQ(page.mBinSizeEdit->text(), QString::number(c.binSize, 'g', 6)) << c.name;
        EXPECT_EQ(page.mMapFrame->mXBins, 2 * QString::fromLatin1(c.xBins).toInt() + 1) << c.name;
        EXPECT_EQ(page.mMapFrame->mYBins, 2 * QString::fromLatin1(c.yBins).toInt() + 1) << c.name;
        EXPECT_EQ(page.mXAxisMapLabelFrame->LowerLabel().toDouble(), -c.halfWidth) << c.name;
        EXPECT_EQ(page.mXAxisMapLabelFrame->UpperLabel().toDouble(), c.halfWidth) << c.name;
        EXPECT_EQ(page.mYAxisMapLabelFrame->LowerLabel().toDouble(), -c.halfHeight) << c.name;
        EXPECT_EQ(page.mYAxisMapLabelFrame->UpperLabel().toDouble(), c.halfHeight) << c.name;
        EXPECT_EQ(page.mXAxisMapLabelFrame->title, QStringLiteral("h(x)")) << c.name;
        EXPECT_EQ(page.mYAxisMapLabelFrame->title, QStringLiteral("h(y)")) << c.name;
    }
    // 100 by 50 makes a grid of 41 by 21 cells: 20 and 10 bins on each side of the centre cell.
    VariogramMapWidget page;
    page.Initialize(Box(100, 50), &mHost);
    EXPECT_EQ(page.mMapFrame->mXBins, 41);
    EXPECT_EQ(page.mMapFrame->mYBins, 21);
    EXPECT_EQ(page.mBinSizeEdit->text(), QStringLiteral("4.87805"));
}

TEST_F(MapPage, UnitLabelOnlyWithADistanceUnit)
{
    GeoProps metres = Box(10, 10);
    metres.metaData.insert(QStringLiteral("Distance unit"), QStringLiteral("m"));
    VariogramMapWidget withUnit;
    withUnit.Initialize(metres, &mHost);
    withUnit.show();
    EXPECT_EQ(withUnit.mUnitLabel->text(), QStringLiteral("(unit: m)"));
    EXPECT_TRUE(withUnit.mUnitLabel->isVisible());
    VariogramMapWidget without;
    without.Initialize(Box(10, 10), &mHost);
    without.show();
    EXPECT_FALSE(without.mUnitLabel->isVisible());
}

TEST_F(MapPage, BinFieldsTypedWithKeys)
{
    VariogramMapWidget page;
    page.Initialize(Box(100, 50), &mHost);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Type(page.mXBinCountLineEdit, QStringLiteral("5"));
    Type(page.mYBinCountLineEdit, QStringLiteral("3"));
    Type(page.mBinSizeEdit, QStringLiteral("2"));
    EXPECT_EQ(page.mMapFrame->mXBins, 11);
    EXPECT_EQ(page.mMapFrame->mYBins, 7);
    EXPECT_EQ(page.mMapFrame->mBinSize, 2.0);
    // The grid's reach from its centre to its outer edges: (5 + 0.5) x 2 and (3 + 0.5) x 2.
    EXPECT_EQ(page.mXAxisMapLabelFrame->UpperLabel().toDouble(), 11.0);
    EXPECT_EQ(page.mXAxisMapLabelFrame->LowerLabel().toDouble(), -11.0);
    EXPECT_EQ(page.mYAxisMapLabelFrame->UpperLabel().toDouble(), 7.0);
    // The map keeps the grid's aspect ratio, 11 : 7, within a pixel.
    QTRY_VERIFY(page.mMapFrame->width() > 20);
    EXPECT_NEAR(double(page.mMapFrame->width()) / page.mMapFrame->height(), 11.0 / 7.0, 1.5 / page.mMapFrame->height());
    EXPECT_EQ(page.mXAxisMapLabelFrame->width(), page.mMapFrame->width());
    EXPECT_EQ(page.mYAxisMapLabelFrame->height(), page.mMapFrame->height());
    EXPECT_EQ(page.mXAxisMapLabelFrame->pos(), page.mMapFrame->pos() + QPoint(0, page.mMapFrame->height()));

    // "1" reverts to the last acceptable count; a third digit cannot be typed.
    Type(page.mXBinCountLineEdit, QStringLiteral("1"));
    EXPECT_EQ(page.mXBinCountLineEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(page.mMapFrame->mXBins, 11);
    Type(page.mYBinCountLineEdit, QStringLiteral("100"));
    EXPECT_EQ(page.mYBinCountLineEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(page.mMapFrame->mYBins, 21);
}

TEST_F(MapPage, RasterSearchFollowsTheLargerReach)
{
    // 100 by 100 pixels of 10 by 10: 20 and 30 bins of 10 search within 300, that is 30 columns to
    // the right; column offset k reaches sqrt(300^2 - (10 k)^2) / 10 rows: 30, 24 for k = 18, 0 for 30.
    GeoProps raster = Box(1000, 1000);
    raster.geoType = GeoProps::Raster;
    raster.columns = 100;
    raster.rows = 100;
    VariogramMapWidget page;
    page.Initialize(raster, &mHost);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Half the diagonal of the raster at first, sqrt(2) x 500 = 707.1: 70 columns, column 60 reaching
    // sqrt(500000 - 600^2) / 10 = 37.4 rows.
    EXPECT_EQ(page.mMapFrame->mSearchExtents.value(60), 37);
    EXPECT_EQ(page.mMapFrame->mSearchExtents.value(71), -1);
    Type(page.mXBinCountLineEdit, QStringLiteral("20"));
    Type(page.mYBinCountLineEdit, QStringLiteral("30"));
    Type(page.mBinSizeEdit, QStringLiteral("10"));
    const QVector<int>& extents = page.mMapFrame->mSearchExtents;
    ASSERT_EQ(extents.size(), 100);
    EXPECT_EQ(extents.at(0), 30);
    EXPECT_EQ(extents.at(18), 24);
    EXPECT_EQ(extents.at(30), 0);
    EXPECT_EQ(extents.at(31), -1);
}

TEST_F(MapPage, CellsAtTheirPixelsInTheColoursOfTheirRanks)
{
    VariogramMapWidget page;
    Show(page);
    const VariogramMapFrame& frame = *page.mMapFrame;
    EXPECT_EQ(mHost.progressText, QStringLiteral("Calculating map values:"));
    EXPECT_EQ(mHost.begun, 1);
    ASSERT_EQ(frame.mXBins, 41);
    ASSERT_EQ(frame.mYBins, 41);
    for (int column : { 17, 18, 19, 21, 22, 23 })
        EXPECT_EQ(Count(frame, column, 20), 1) << column;
    EXPECT_EQ(Count(frame, 20, 20), 0);
    EXPECT_EQ(Count(frame, 21, 19), 0);
    EXPECT_DOUBLE_EQ(frame.mValues.at(21 + 20 * 41), 2.0);
    EXPECT_DOUBLE_EQ(frame.mValues.at(22 + 20 * 41), 0.0);

    const QColor white(Qt::white);
    EXPECT_EQ(CellColour(frame, 21, 20), QColor(255, 212, 0));
    // Ranks 3 and 5 of 6: fractions 1/2 and 1/6.
    EXPECT_EQ(CellColour(frame, 19, 20), QColor(127, 255, 0));
    EXPECT_EQ(CellColour(frame, 23, 20), QColor(255, 106, 0));
    for (const QPoint cell : { QPoint(22, 20), QPoint(18, 20), QPoint(20, 20), QPoint(21, 21), QPoint(0, 0) })
        EXPECT_EQ(CellColour(frame, cell.x(), cell.y()), white) << cell.x() << "," << cell.y();

    // Smoothing draws again from the values kept: no computation, and cell 22 takes a colour.
    Tick(page.mSmoothMapCheckBox);
    QTRY_VERIFY(Settled(frame));
    EXPECT_EQ(mHost.begun, 1);
    EXPECT_EQ(CellColour(frame, 22, 20), QColor(255, 106, 0));
    // Cell 23 now ranks 3 of 6 (17, 19, 21, 23 equal at 1, then 18 and 22).
    EXPECT_EQ(CellColour(frame, 23, 20), QColor(127, 255, 0));
    Tick(page.mSmoothMapCheckBox);
    QTRY_VERIFY(Settled(frame));
    EXPECT_EQ(CellColour(frame, 22, 20), white);
    EXPECT_EQ(mHost.begun, 1);
}

TEST_F(MapPage, ReadoutsUnderTheMouse)
{
    VariogramMapWidget page;
    Show(page);
    VariogramMapFrame& frame = *page.mMapFrame;
    // The frame's middle row is the grid's centre row: east of the centre the angle is 0.
    const int middle = frame.rect().center().y();
    QTest::mouseMove(&frame, QPoint(CellCentre(frame, 21, 20).x(), middle));
    QTRY_COMPARE(page.mMapObservationsLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(page.mMapAngleLabel->text(), QStringLiteral("0"));
    // One cell from the centre is one bin size, to within a pixel's share of the grid's reach.
    const double pixel = 41.0 / frame.mPixmap.width();
    EXPECT_NEAR(page.mMapDistanceLabel->text().toDouble(), 1.0, 2 * pixel);
    // Ten cells straight up: 90 degrees, distance 10, no pairs.
    QTest::mouseMove(&frame, QPoint(frame.rect().center().x(), CellCentre(frame, 20, 10).y()));
    EXPECT_EQ(page.mMapAngleLabel->text(), QStringLiteral("90"));
    EXPECT_EQ(page.mMapObservationsLabel->text(), QStringLiteral("0"));
    EXPECT_NEAR(page.mMapDistanceLabel->text().toDouble(), 10.0, 2 * 41.0 / frame.mPixmap.height());
    // The direction line through the centre and the cursor is grey where the map is white.
    const QImage image = frame.grab().toImage();
    EXPECT_EQ(image.pixelColor(QPoint(frame.rect().center().x(), CellCentre(frame, 20, 5).y())), QColor(150, 150, 150));
}

TEST_F(MapPage, WorkWaitsWhileHiddenOrWhileTheHostIsBusy)
{
    VariogramMapWidget page;
    page.Initialize(Box(20.5, 20.5), &mHost);
    page.resize(582, 347);
    page.SetDataAndTime(50, DataId(mDataset), 0, DataId(), 1, Traditional);
    QTest::qWait(50);
    EXPECT_EQ(mHost.begun, 0);
    EXPECT_TRUE(page.mMapFrame->mUpdateWhenShown);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY(Settled(*page.mMapFrame));
    EXPECT_EQ(mHost.begun, 1);

    // While the host's bar is up a new grid is only noted; its end computes it, once.
    ++mHost.mProgressBarUsage;
    Type(page.mXBinCountLineEdit, QStringLiteral("4"));
    QTest::qWait(50);
    EXPECT_EQ(mHost.begun, 1);
    EXPECT_TRUE(page.mMapFrame->mValuesStale);
    --mHost.mProgressBarUsage;
    emit mHost.ProgressBarFinished();
    QTRY_VERIFY(Settled(*page.mMapFrame));
    EXPECT_EQ(mHost.begun, 2);
    EXPECT_EQ(page.mMapFrame->mXBins, 9);
    EXPECT_EQ(Count(*page.mMapFrame, 5, 20), 1);
    EXPECT_EQ(Count(*page.mMapFrame, 7, 20), 1);
}

TEST_F(MapPage, EmptyMapsForWhatCannotBeComputed)
{
    VariogramMapWidget page;
    Show(page);
    VariogramMapFrame& frame = *page.mMapFrame;
    const struct
    {
        const char* name;
        qint64 time;
        int estimator;
        bool notice;
    } cases[] = {
        // No model interval holds time 500: an empty map that says so.
        { "no model time", 500, Traditional, true },
        // Poisson without its population dataset: white, nothing computed.
        { "estimator without its dataset", 50, Poisson, false },
    };
    for (const auto& c : cases) {
        const int begun = mHost.begun;
        page.SetDataAndTime(c.time, DataId(mDataset), 0, DataId(), 1, c.estimator);
        QTRY_VERIFY(!frame.mRedrawPosted && !frame.mCalculatePosted);
        QTest::qWait(20);
        EXPECT_EQ(mHost.begun, begun) << c.name;
        EXPECT_EQ(!frame.mNotice.isEmpty(), c.notice) << c.name;
        int pairs = 0;
        for (int count : frame.mPairCounts)
            pairs += count;
        EXPECT_EQ(pairs, 0) << c.name;
        // The notice is written across the middle of the map; without one the middle is white.
        if (!c.notice) {
            EXPECT_EQ(CellColour(frame, 21, 20), QColor(Qt::white)) << c.name;
        }
        EXPECT_EQ(mHost.mProgressBarUsage, 0) << c.name;
    }
    // Back to a computable time: the cells return.
    page.SetDataAndTime(50, DataId(mDataset), 0, DataId(), 1, Traditional);
    QTRY_VERIFY(Settled(frame));
    EXPECT_TRUE(frame.mNotice.isEmpty());
    EXPECT_EQ(CellColour(frame, 21, 20), QColor(255, 212, 0));
}

TEST_F(MapPage, ExcludedPairsAndTimeMoves)
{
    VariogramMapWidget page;
    Show(page);
    VariogramMapFrame& frame = *page.mMapFrame;
    // Pair (0, 1) left out: its cells 21 and 19 empty, the others as they were.
    page.SetExcludedPairs({ { mHost.stamps.first(), { VariogramPairKey(0, 1) } } });
    QTRY_VERIFY(Settled(frame));
    EXPECT_EQ(mHost.begun, 2);
    EXPECT_EQ(Count(frame, 21, 20), 0);
    EXPECT_EQ(Count(frame, 19, 20), 0);
    EXPECT_EQ(Count(frame, 23, 20), 1);
    EXPECT_EQ(CellColour(frame, 21, 20), QColor(Qt::white));
    // A time within the same stamps changes nothing; one outside them empties the map.
    page.SetTime(60);
    QTRY_VERIFY(!frame.mRedrawPosted);
    EXPECT_EQ(mHost.begun, 2);
    page.SetTime(150);
    QTRY_VERIFY(!frame.mRedrawPosted && !frame.mCalculatePosted);
    EXPECT_EQ(frame.mModelTimeIndex, -1);
    EXPECT_FALSE(frame.mNotice.isEmpty());
}

TEST_F(MapPage, CancelKeepsThePairsSeenAndEndsTheProgress)
{
    VariogramMapWidget page;
    mHost.cancel = true;
    QString warning;
    ModalAnswerer answer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warning = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    Show(page);
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(warning, QStringLiteral("Variogram map|Creation of the variogram map was terminated before it was "
                                      "complete."));
    EXPECT_EQ(mHost.mProgressBarUsage, 0);
    // The first object's pairs were seen: lags 1 and 3.
    const VariogramMapFrame& frame = *page.mMapFrame;
    for (int column : { 17, 19, 21, 23 })
        EXPECT_EQ(Count(frame, column, 20), 1) << column;
    EXPECT_EQ(Count(frame, 22, 20), 0);
    EXPECT_EQ(Count(frame, 18, 20), 0);
}

TEST_F(MapPage, RasterPixelsByTheirOffsets)
{
    // Two columns 3 wide and two rows 4 high, in row order; the last pixel missing. With bins of 1
    // (5 each side, centre 5): pixels 0 and 1 are 3 apart across (columns 8 and 2 of row 5, (2-1)^2/2
    // = 0.5), 0 and 2 are 4 apart down (rows 9 and 1 of column 5, (4-1)^2/2 = 4.5), and 2 to 1 is
    // 3 across and 4 up (column 8 row 1 and column 2 row 9, (2-4)^2/2 = 2).
    const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 6, 8), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(grid, 0);
    const int pixels = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(pixels, 0);
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Span(0, 100), QVector<double> { 1, 2, 4, -9 }, -9.0, true, false));
    VariogramMapWidget page;
    page.Initialize(VELT_GetGeographyProperties(grid), &mHost);
    page.resize(582, 347);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Type(page.mXBinCountLineEdit, QStringLiteral("5"));
    Type(page.mYBinCountLineEdit, QStringLiteral("5"));
    Type(page.mBinSizeEdit, QStringLiteral("1"));
    page.SetDataAndTime(50, DataId(pixels), 0, DataId(), 1, Traditional);
    const VariogramMapFrame& frame = *page.mMapFrame;
    QTRY_VERIFY(Settled(frame));
    const struct
    {
        int column;
        int row;
        double value;
    } cells[] = { { 8, 5, 0.5 }, { 2, 5, 0.5 }, { 5, 9, 4.5 }, { 5, 1, 4.5 }, { 8, 1, 2 }, { 2, 9, 2 } };
    int pairs = 0;
    for (int count : frame.mPairCounts)
        pairs += count;
    EXPECT_EQ(pairs, 6);
    for (const auto& c : cells) {
        EXPECT_EQ(Count(frame, c.column, c.row), 1) << c.column << "," << c.row;
        EXPECT_DOUBLE_EQ(frame.mValues.value(c.column + c.row * 11), c.value) << c.column << "," << c.row;
    }
}
