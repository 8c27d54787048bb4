// The Map page of the variogram model dialog as a user meets it, offscreen, on meuse log(zinc):
// the page's tab clicked between "Plot" and "Cloud", the grid typed with keys, and the map then
// equal cell by cell to gstat's variogram map (tests/data/variogram/variogram_map.R: 11 x 11 cells
// of 97.31, lag (0, 0) in the middle, east a column to the right and north a row up), its cells
// drawn in the colours of their ranks in the grabbed image; the time slider moving the map to the
// interval whose values are twice log(zinc), where every cell is four times gstat's; and a stored
// model bringing back its grid, its smoothing and its left-out pair, which leaves the map without
// that pair in its two cells (gstat's cell recomputed by hand without it).

#include "CloudGestures.h"
#include "MeuseDialogFixture.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "TabDrag.h"
#include "UserKeys.h"
#include "../../variograms/computations/VariogramReference.h"
#include "variogram/VariogramCloudFrame.h"
#include "variogram/VariogramCloudWidget.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapWidget.h"

#include <QCheckBox>
#include <QPointer>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

using UserKeys::Next;
using UserKeys::Type;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double kWidth = 97.31;
constexpr int kBins = 5;
constexpr int kSide = 2 * kBins + 1;

struct GstatCell
{
    int column, row, pairs;
    double gamma;
};

// gstat's map of meuse log(zinc) with cells of 97.31 and a cutoff of five cells.
QVector<GstatCell> GstatMap()
{
    QVector<GstatCell> cells;
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("meuse_map.txt")))
        cells.append({ kBins + row.at(1).toInt(), kBins - row.at(2).toInt(), row.at(3).toInt(), row.at(4).toDouble() });
    return cells;
}

bool Settled(const VariogramMapFrame& frame)
{
    return !frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted && !frame.mCalculatePosted;
}

// The colour drawn at the middle of a cell of the grabbed frame.
QColor DrawnColour(VariogramMapFrame& frame, int column, int row)
{
    const int x = frame.frameWidth() + int((column + 0.5) / frame.mXBins * frame.mPixmap.width());
    const int y = frame.frameWidth() + int((row + 0.5) / frame.mYBins * frame.mPixmap.height());
    return frame.grab().toImage().pixelColor(x, y);
}

class MapTab : public MeuseDialogFixture
{
protected:
    // The Map tab clicked and the grid of gstat's map typed into its fields.
    VariogramMapWidget* ShowGstatGrid(VariogramModelDlg& dialog)
    {
        QTabBar* tabs = dialog.mGraphTabWidget->tabBar();
        const int index = 1;
        EXPECT_EQ(tabs->tabText(index), QStringLiteral("Map"));
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        VariogramMapWidget* page = dialog.mMapWidget;
        EXPECT_TRUE(page->isVisible());
        TypeGstatGrid(*page);
        return page;
    }

    static void TypeGstatGrid(VariogramMapWidget& page)
    {
        Type(page.mXBinCountLineEdit, QString::number(kBins));
        Type(page.mYBinCountLineEdit, QString::number(kBins));
        Type(page.mBinSizeEdit, QString::number(kWidth));
    }

    static void ExpectGstatCells(const VariogramMapFrame& frame, double scale, const char* what)
    {
        ASSERT_EQ(frame.mXBins, kSide) << what;
        ASSERT_EQ(frame.mYBins, kSide) << what;
        const QVector<GstatCell> cells = GstatMap();
        ASSERT_EQ(cells.size(), kSide * kSide) << what;
        for (const GstatCell& cell : cells) {
            const int at = cell.column + cell.row * kSide;
            EXPECT_EQ(frame.mPairCounts.value(at), cell.pairs) << what << " " << cell.column << "," << cell.row;
            EXPECT_NEAR(frame.mValues.value(at), scale * cell.gamma, 1e-12 * scale * cell.gamma)
                << what << " " << cell.column << "," << cell.row;
        }
    }
};

} // namespace

TEST_F(MapTab, MeuseMapIsGstatsCellByCellAndDrawnByRank)
{
    auto dialog = Open();
    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Plot"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Cloud"));
    // The 4000 wide box of the fixture: 20 bins of 4000 / 20.5, and 25 bins up its 5000.
    VariogramMapWidget* page = dialog->mMapWidget;
    EXPECT_EQ(page->mXBinCountLineEdit->text(), QStringLiteral("20"));
    EXPECT_EQ(page->mYBinCountLineEdit->text(), QStringLiteral("25"));
    EXPECT_EQ(page->mBinSizeEdit->text(), QStringLiteral("195.122"));

    Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    ShowGstatGrid(*dialog);
    VariogramMapFrame& frame = *page->mMapFrame;
    QTRY_VERIFY_WITH_TIMEOUT(Settled(frame), 10000);
    ExpectGstatCells(frame, 1.0, "log zinc");

    // Every cell of gstat's map holds pairs, and a cell and its mirror hold the same ones: ranked
    // ascending, equal values in cell order (row by row), the two lowest cells take the scale at
    // 1 - 0 / 121 (violet) and at 1 - 1 / 121, the last step from blue (0, 0, 255) to violet
    // (128, 0, 255) at t = 5 x 120 / 121 - 4 = 0.959: red 122. The two highest take 1 - 119 / 121
    // and 1 - 120 / 121, the first step from red (255, 0, 0) to orange (255, 128, 0) at t = 10 / 121
    // and 5 / 121: green 10.6 and 5.3, truncated 10 and 5.
    const QVector<GstatCell> cells = GstatMap();
    GstatCell lowest = cells.first(), highest = cells.first();
    for (const GstatCell& cell : cells) {
        ASSERT_GT(cell.pairs, 0);
        if (cell.gamma < lowest.gamma)
            lowest = cell;
        if (cell.gamma > highest.gamma)
            highest = cell;
    }
    const auto inCellOrder = [](const GstatCell& cell) {
        const QPoint at(cell.column, cell.row), mirror(kSide - 1 - cell.column, kSide - 1 - cell.row);
        return at.y() * kSide + at.x() < mirror.y() * kSide + mirror.x() ? std::make_pair(at, mirror)
                                                                         : std::make_pair(mirror, at);
    };
    const struct
    {
        const char* name;
        QPoint cell;
        QColor colour;
    } ranks[] = {
        { "lowest", inCellOrder(lowest).first, QColor(128, 0, 255) },
        { "its mirror", inCellOrder(lowest).second, QColor(122, 0, 255) },
        { "highest, first in cell order", inCellOrder(highest).first, QColor(255, 10, 0) },
        { "its mirror", inCellOrder(highest).second, QColor(255, 5, 0) },
    };
    for (const auto& rank : ranks)
        EXPECT_EQ(DrawnColour(frame, rank.cell.x(), rank.cell.y()), rank.colour) << rank.name;

    // The grid goes into the model OK builds.
    const VariogramModel model = dialog->GetVariogramModel();
    EXPECT_EQ(model.mapXBinCount, kBins);
    EXPECT_EQ(model.mapYBinCount, kBins);
    EXPECT_DOUBLE_EQ(model.mapBinSize, kWidth);
    EXPECT_FALSE(model.smoothMap);
}

TEST_F(MapTab, DraggedOutItDrawsInItsWindowAndComesBackBetweenPlotAndCloud)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    QTabBar* bar = dialog->mGraphTabWidget->tabBar();
    ASSERT_EQ(bar->tabText(1), QStringLiteral("Map"));
    // Released well to the right of the pages.
    TabDrag::DragTab(bar, 1, QPoint(dialog->mGraphTabWidget->width() + 300, bar->height() / 2));
    QPointer<VariogramGraphTabWidget> window = TabDrag::WindowTitled(QStringLiteral("Variogram Map"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetPage(), dialog->mMapWidget);
    EXPECT_EQ(bar->count(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    VariogramMapWidget* page = dialog->mMapWidget;
    ASSERT_TRUE(page->isVisible());
    TypeGstatGrid(*page);
    VariogramMapFrame& frame = *page->mMapFrame;
    QTRY_VERIFY_WITH_TIMEOUT(Settled(frame), 10000);
    ExpectGstatCells(frame, 1.0, "in its window");

    // Closed: the page is the dialog's Map tab again, between Plot and Cloud, with its map.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 5000);
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Plot"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("Map"));
    EXPECT_EQ(bar->tabText(2), QStringLiteral("Cloud"));
    EXPECT_EQ(dialog->mGraphTabWidget->widget(1), page);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible() && Settled(frame), 10000);
    ExpectGstatCells(frame, 1.0, "back in the dialog");
}

TEST_F(MapTab, PairsTheCloudPageLeavesOutLeaveTheMap)
{
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    ASSERT_EQ(tabs->tabText(2), QStringLiteral("Cloud"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    VariogramCloudWidget* cloud = dialog->mCloudWidget;
    VariogramCloudFrame* cloudFrame = cloud->mCloudView;
    Type(cloud->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
    QTest::mouseClick(cloud->mShowFrequencyRasterCheckBox, Qt::LeftButton);
    ASSERT_FALSE(cloud->mShowFrequencyRasterCheckBox->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!cloudFrame->mDirty && !cloudFrame->mUpdatePosted, 10000);
    // The upper half of the cloud of the pairs within 500 dragged over and left out.
    QWidget* viewport = cloudFrame->viewport();
    CloudGestures::Drag(viewport, QPoint(1, 1), QPoint(viewport->width() - 2, viewport->height() / 2));
    CloudGestures::ContextCommand(viewport, QPoint(viewport->width() / 2, viewport->height() / 4),
                                  QStringLiteral("Exclude data pairs"));
    const TimeStamp stamp = dialog->GetCurrentTimeStamp();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->GetVariogramModel().excludedPairs.value(stamp).isEmpty(), 5000);
    const QSet<qint64> out = dialog->GetVariogramModel().excludedPairs.value(stamp);

    VariogramMapFrame& frame = *ShowGstatGrid(*dialog)->mMapFrame;
    QTRY_VERIFY_WITH_TIMEOUT(Settled(frame), 10000);
    // Each pair left out leaves its cell and the mirror cell, by its lag in cells of 97.31 (east
    // a column right, north a row up): per cell, (2 np gamma - the squared differences gone) over
    // twice the pairs left.
    const MeuseSamples meuse = MeuseSamples::Read();
    QVector<int> gone(kSide * kSide, 0);
    QVector<double> goneSquares(kSide * kSide, 0.0);
    int inGrid = 0;
    for (qint64 key : out) {
        const int i = int(quint64(key) >> 32), j = int(quint64(key) & 0xffffffffu);
        const QPointF lag = meuse.places.at(j) - meuse.places.at(i);
        const int column = kBins + int(std::lround(lag.x() / kWidth));
        const int row = kBins - int(std::lround(lag.y() / kWidth));
        if (column < 0 || column >= kSide || row < 0 || row >= kSide)
            continue;
        ++inGrid;
        const double squared = std::pow(zinc.at(j) - zinc.at(i), 2);
        for (const int at : { column + row * kSide, (kSide - 1 - column) + (kSide - 1 - row) * kSide }) {
            ++gone[at];
            goneSquares[at] += squared;
        }
    }
    EXPECT_GT(inGrid, 0);
    for (const GstatCell& cell : GstatMap()) {
        const int at = cell.column + cell.row * kSide;
        const int pairs = cell.pairs - gone.at(at);
        EXPECT_EQ(frame.mPairCounts.value(at), pairs) << cell.column << "," << cell.row;
        if (pairs > 0) {
            const double gamma = (2.0 * cell.pairs * cell.gamma - goneSquares.at(at)) / (2.0 * pairs);
            EXPECT_NEAR(frame.mValues.value(at), gamma, 1e-12 * cell.gamma) << cell.column << "," << cell.row;
        }
    }

    // "Include all data pairs" gives the map its pairs back.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
    CloudGestures::ContextCommand(viewport, QPoint(viewport->width() / 2, viewport->height() / 4),
                                  QStringLiteral("Include all data pairs"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->GetVariogramModel().excludedPairs.value(stamp).isEmpty(), 5000);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QTRY_VERIFY_WITH_TIMEOUT(frame.mExcludedDataPairs.value(stamp).isEmpty() && Settled(frame), 10000);
    ExpectGstatCells(frame, 1.0, "every pair back");
}

TEST_F(MapTab, TimeSliderMovesTheMapToItsInterval)
{
    // Slices of log zinc scaled by 1, 1.5 and 2: squared differences by 1, 2.25 and 4.
    ASSERT_GE(AddSlices(), 0);
    auto dialog = Open();
    ASSERT_NO_FATAL_FAILURE(PickDataset(*dialog, QStringLiteral("slices")));
    ASSERT_EQ(dialog->GetModelTimeStamps().size(), 3);
    VariogramMapFrame& frame = *ShowGstatGrid(*dialog)->mMapFrame;
    QTRY_VERIFY_WITH_TIMEOUT(Settled(frame), 10000);
    EXPECT_EQ(frame.mModelTimeIndex, 0);
    ExpectGstatCells(frame, 1.0, "first interval");

    dialog->mTimeIntervalSlider->setFocus();
    QTest::keyClick(dialog->mTimeIntervalSlider, Qt::Key_End);
    QTRY_VERIFY_WITH_TIMEOUT(frame.mModelTimeIndex == 2 && Settled(frame), 10000);
    EXPECT_EQ(frame.mDataTimeIndex, 0);
    ExpectGstatCells(frame, 4.0, "last interval");
    QTest::keyClick(dialog->mTimeIntervalSlider, Qt::Key_Left);
    QTRY_VERIFY_WITH_TIMEOUT(frame.mModelTimeIndex == 1 && Settled(frame), 10000);
    ExpectGstatCells(frame, 2.25, "middle interval");
}

TEST_F(MapTab, StoredModelBringsBackItsGridAndLeavesItsPairOut)
{
    // Samples 0 and 1 of meuse, (181072, 333611) and (181025, 333558): 47 west and 53 south, the
    // cell of (0, -1) widths, column 5 and row 6, and its mirror, column 5 and row 4.
    const MeuseSamples meuse = MeuseSamples::Read();
    ASSERT_EQ(std::lround((meuse.places.at(1).x() - meuse.places.at(0).x()) / kWidth), 0);
    ASSERT_EQ(std::lround((meuse.places.at(1).y() - meuse.places.at(0).y()) / kWidth), -1);
    const double squared = std::pow(zinc.at(1) - zinc.at(0), 2);
    const TimeStamp stamp(0, 50, true, true);
    VariogramModel stored;
    stored.name = QStringLiteral("stored");
    stored.datasetId = DataId(zincId);
    stored.mapXBinCount = kBins;
    stored.mapYBinCount = kBins;
    stored.mapBinSize = kWidth;
    stored.smoothMap = true;
    stored.excludedPairs.insert(stamp, { qint64(VariogramPairKey(0, 1)) });

    auto dialog = Open();
    ASSERT_TRUE(dialog->SetVariogramModel(stored));
    VariogramMapWidget* page = dialog->mMapWidget;
    EXPECT_EQ(page->mXBinCountLineEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(page->mYBinCountLineEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(page->mBinSizeEdit->text(), QStringLiteral("97.31"));
    EXPECT_TRUE(page->mSmoothMapCheckBox->isChecked());

    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    VariogramMapFrame& frame = *page->mMapFrame;
    QTRY_VERIFY_WITH_TIMEOUT(Settled(frame), 10000);
    ASSERT_EQ(frame.mXBins, kSide);
    EXPECT_TRUE(frame.mSmooth);
    // A cell's gamma is the sum of its squared differences over twice its pairs: without the pair,
    // (2 np gamma - d) / (2 (np - 1)).
    for (const GstatCell& cell : GstatMap()) {
        const bool holdsThePair = cell.column == kBins && (cell.row == kBins + 1 || cell.row == kBins - 1);
        const int at = cell.column + cell.row * kSide;
        const int pairs = holdsThePair ? cell.pairs - 1 : cell.pairs;
        const double gamma = holdsThePair ? (2.0 * cell.pairs * cell.gamma - squared) / (2.0 * pairs) : cell.gamma;
        EXPECT_EQ(frame.mPairCounts.value(at), pairs) << cell.column << "," << cell.row;
        EXPECT_NEAR(frame.mValues.value(at), gamma, 1e-12 * gamma) << cell.column << "," << cell.row;
    }

    // Smoothing off by a click, and the model OK builds has it off, with the same grid and pair.
    QTest::mouseClick(page->mSmoothMapCheckBox, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, page->mSmoothMapCheckBox->height() / 2));
    EXPECT_FALSE(page->mSmoothMapCheckBox->isChecked());
    QTRY_VERIFY(!frame.mSmooth && Settled(frame));
    const VariogramModel rebuilt = dialog->GetVariogramModel();
    EXPECT_FALSE(rebuilt.smoothMap);
    EXPECT_EQ(rebuilt.mapXBinCount, kBins);
    EXPECT_DOUBLE_EQ(rebuilt.mapBinSize, kWidth);
    EXPECT_EQ(rebuilt.excludedPairs.value(stamp), QSet<qint64> { qint64(VariogramPairKey(0, 1)) });
}

TEST_F(MapTab, StoredGridsTheFieldsNeverAcceptKeepTheFields)
{
    // A model read from a project file may hold any numbers: counts outside 2 to 99 and bin sizes
    // that are not positive and finite leave the fields at the extent's grid (20, 25 and 4000 / 20.5).
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        int xBins, yBins;
        double binSize;
        const char* x;
        const char* y;
        const char* size;
    } cases[] = {
        { "unset", 0, 0, 0.0, "20", "25", "195.122" },
        { "one bin and a hundred", 1, 100, -5.0, "20", "25", "195.122" },
        { "the largest counts", std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), inf, "20", "25",
          "195.122" },
        { "not a number", 3, 99, std::nan(""), "3", "99", "195.122" },
        { "the field's bounds", 2, 99, 1e-3, "2", "99", "0.001" },
    };
    for (const auto& c : cases) {
        VariogramModel stored;
        stored.name = QStringLiteral("stored");
        stored.datasetId = DataId(zincId);
        stored.mapXBinCount = c.xBins;
        stored.mapYBinCount = c.yBins;
        stored.mapBinSize = c.binSize;
        auto dialog = Open();
        ASSERT_TRUE(dialog->SetVariogramModel(stored)) << c.name;
        const VariogramMapWidget* page = dialog->mMapWidget;
        EXPECT_EQ(page->mXBinCountLineEdit->text(), QString::fromLatin1(c.x)) << c.name;
        EXPECT_EQ(page->mYBinCountLineEdit->text(), QString::fromLatin1(c.y)) << c.name;
        EXPECT_EQ(page->mBinSizeEdit->text(), QString::fromLatin1(c.size)) << c.name;
        EXPECT_EQ(page->mMapFrame->mXBins, 2 * QString::fromLatin1(c.x).toInt() + 1) << c.name;
        EXPECT_EQ(page->mMapFrame->mYBins, 2 * QString::fromLatin1(c.y).toInt() + 1) << c.name;
    }
}

TEST_F(MapTab, RasterPixelsPairedByTheirOffsetsWithinTheGrid)
{
    // Unit pixels, row 0: 1 2 4; row 1: 8 16 32. Two bins of 1 each side (5 x 5 cells, centre
    // (2, 2)) search within 2: column offset 0 reaches 2 rows, 1 reaches 1 (sqrt 3), 2 none. The
    // pairs by lag (columns right, rows down), each in its cell and the mirror cell:
    //   (0, 1): 1-8, 2-16, 4-32, squares 49, 196, 784: 1029 / 6 = 171.5 in (2, 3) and (2, 1);
    //   (1, 0): 1-2, 8-16, 2-4, 16-32, squares 1, 64, 4, 256: 325 / 8 = 40.625 in (3, 2) and (1, 2);
    //   (1, 1): 1-16, 2-32, squares 225, 900: 1125 / 4 = 281.25 in (3, 3) and (1, 1);
    //   (1, -1): 8-2, 16-4, squares 36, 144: 180 / 4 = 45 in (3, 1) and (1, 3);
    //   (2, 0): 1-4, 8-32, squares 9, 576: 585 / 4 = 146.25 in (4, 2) and (0, 2).
    int values = -1;
    const int grid = Raster("grid", 3, 2, { 1, 2, 4, 8, 16, 32 }, &values);
    ASSERT_GE(grid, 0);
    VariogramModelDlg dialog(controller.GetGeoData(), controller.GetGeoData().value(grid));
    ASSERT_FALSE(dialog.IsInitializationCancelled());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Six pixels may leave a search unconverged: its warning is answered.
    NextDatasetAnsweringWarnings(dialog);
    ASSERT_EQ(dialog.mDatasetCombo->currentData().toInt(), values);
    QTabBar* tabs = dialog.mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    VariogramMapWidget* page = dialog.mMapWidget;
    Type(page->mXBinCountLineEdit, QStringLiteral("2"));
    Type(page->mYBinCountLineEdit, QStringLiteral("2"));
    Type(page->mBinSizeEdit, QStringLiteral("1"));
    VariogramMapFrame& frame = *page->mMapFrame;
    QTRY_VERIFY_WITH_TIMEOUT(Settled(frame), 10000);
    ASSERT_EQ(frame.mXBins, 5);
    ASSERT_EQ(frame.mYBins, 5);
    const struct
    {
        int column, row, pairs;
        double value;
    } cells[] = {
        { 2, 3, 3, 171.5 },  { 2, 1, 3, 171.5 }, { 3, 2, 4, 40.625 }, { 1, 2, 4, 40.625 }, { 3, 3, 2, 281.25 },
        { 1, 1, 2, 281.25 }, { 3, 1, 2, 45.0 },  { 1, 3, 2, 45.0 },   { 4, 2, 2, 146.25 }, { 0, 2, 2, 146.25 },
    };
    int counted = 0;
    for (int count : frame.mPairCounts)
        counted += count;
    EXPECT_EQ(counted, 26);
    for (const auto& cell : cells) {
        EXPECT_EQ(frame.mPairCounts.value(cell.column + cell.row * 5), cell.pairs) << cell.column << "," << cell.row;
        EXPECT_DOUBLE_EQ(frame.mValues.value(cell.column + cell.row * 5), cell.value) << cell.column << "," << cell.row;
    }
    // Ten cells ranked ascending, ties in cell order: (1, 2) first, violet; (3, 2) at 1 - 1 / 10,
    // halfway from blue to violet, (64, 0, 255); (1, 1) and (3, 3) last at 1 - 8 / 10 and 1 - 9 / 10,
    // orange (255, 128, 0) and halfway from red to orange, (255, 64, 0), a channel that lands on a
    // whole number possibly one lower; the centre and the corners hold no pair and stay white.
    const struct
    {
        int column, row;
        QColor colour;
    } colours[] = {
        { 1, 2, QColor(128, 0, 255) }, { 3, 2, QColor(64, 0, 255) }, { 1, 1, QColor(255, 128, 0) },
        { 3, 3, QColor(255, 64, 0) },  { 2, 2, QColor(Qt::white) },  { 0, 0, QColor(Qt::white) },
    };
    for (const auto& c : colours) {
        const QColor drawn = DrawnColour(frame, c.column, c.row);
        EXPECT_LE(std::abs(drawn.red() - c.colour.red()) + std::abs(drawn.green() - c.colour.green())
                      + std::abs(drawn.blue() - c.colour.blue()),
                  1)
            << c.column << "," << c.row << " " << qPrintable(drawn.name());
    }
}
