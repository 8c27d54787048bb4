// The two-dimensional histogram in its animated graph window: cells as R's cut, table and tapply
// count them on columbus, their colours from the palette, the marks of significant cells on the
// side of the overall mean, the tool tips, the ticks on the bin boundaries, the statistics of the
// selected objects, bad input refused with its message, a cancel during the permutations that
// leaves no graph, the rebuild after a change of values, and the record with the settings a user
// can give, corrupt ones refused.

#include "Histogram2DFixture.h"

#include "GraphRecords.h"
#include "ReferenceRecords.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "ProgramRandom.h"
#include "../variogram/CloudGestures.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/HistogramCells.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/MHistogramLayer.h"

#include <QBuffer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

// Builds graphs through the fixture's Open and compares what they show with figures from R or
// worked by hand. Open takes the two datasets with their bin counts and perhaps a cell dataset,
// and gives null when no graph came about. Settings are plain fields of the widget: a test changes
// them, calls CalculateHistogram, and then fetches the resulting cells with Shown. Messages to the
// user gather in warnings, so a test that expects certain ones clears it first. The constant below
// registers the application shell with GoogleTest during static initialisation, ahead of the
// tests, and GoogleTest owns the object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// One grid of tests/data/graphs/histogram2d.out with the counts and means (or proportions) R found.
struct RGrid
{
    QString x, y, cell;
    int nx = 0, ny = 0;
    // The order is x lower, x upper, y lower, y upper, as the comparison with the widget's bounds
    // relies on.
    double bounds[4] = {};
    // Cells run along x first: index = row * nx + column, with row 0 at the lowest y. In a 5 x 5
    // grid cell 5 is the first column of the second row.
    std::vector<int> counts;
    std::vector<double> values;
};

// A grid takes three records in a row: the header, the counts and the values. The loop moves on by
// one record, not three, and passes over the other two because their first word is not "grid".
QList<RGrid> ReadGrids(const ReferenceRecords& records)
{
    QList<RGrid> grids;
    // Stopping two short of the end keeps k + 1 and k + 2 valid for a header found at k.
    for (int k = 0; k + 2 < records.other.size(); ++k) {
        const QStringList& line = records.other[k];
        if (line[0] != QLatin1String("grid"))
            continue;
        RGrid grid;
        grid.x = line[1];
        grid.y = line[2];
        // The word "none" turns into an empty name, which the test below translates into an
        // invalid DataId, a histogram without a cell dataset.
        grid.cell = line[3] == QLatin1String("none") ? QString() : line[3];
        grid.nx = line[4].toInt();
        grid.ny = line[5].toInt();
        for (int i = 0; i < 4; ++i)
            grid.bounds[i] = line[6 + i].toDouble();
        const QStringList& counts = records.other[k + 1];
        const QStringList& values = records.other[k + 2];
        // The second word of the counts record is the number of cells, and the figures start at
        // the third. The values record has the same layout, so one index serves both.
        for (int i = 0; i < counts[1].toInt(); ++i) {
            grid.counts.push_back(counts[2 + i].toInt());
            // A cell without objects has no mean. R's "nan" is translated by hand into kNaN, so
            // that SameValue can tell it from a number.
            grid.values.push_back(values[2 + i] == QLatin1String("nan") ? kNaN : values[2 + i].toDouble());
        }
        grids << grid;
    }
    return grids;
}

// NaN equals nothing, itself included, so a cell without a value needs its own branch: where R has
// none, ours must have none either. Numbers may differ by a relative 1e-12, which leaves room for
// sums taken in another order.
bool SameValue(double ours, double theirs)
{
    return std::isnan(theirs) ? std::isnan(ours) : NearRelative(ours, theirs, 1e-12);
}

} // namespace

TEST_F(Histogram2DTest, CellsEqualRsCutTableAndTapplyOnColumbus)
{
    const QList<RGrid> grids = ReadGrids(records);
    // Without this count an empty or shortened reference file would let the loop below pass
    // without comparing anything.
    ASSERT_EQ(grids.size(), 5);
    for (const RGrid& r : grids) {
        // Names the grid in each failure, since the five of them run through the same lines.
        const std::string what =
            QStringLiteral("%1 by %2 (%3) %4 x %5").arg(r.x, r.y, r.cell).arg(r.nx).arg(r.ny).toStdString();
        M2DHistogramWidget* graph =
            Open(columbus, ids[r.x], r.nx, ids[r.y], r.ny, r.cell.isEmpty() ? DataId() : ids[r.cell]);
        ASSERT_TRUE(graph) << what;
        const HistogramCells* cells = Shown(graph);
        ASSERT_TRUE(cells) << what;
        // An assertion rather than an expectation, because the loop below uses the graph's cell
        // numbers as indexes into R's vectors.
        ASSERT_EQ(cells->BinCount(), r.nx * r.ny) << what;
        EXPECT_DOUBLE_EQ(graph->mXMin, r.bounds[0]) << what;
        EXPECT_DOUBLE_EQ(graph->mXMax, r.bounds[1]) << what;
        EXPECT_DOUBLE_EQ(graph->mYMin, r.bounds[2]) << what;
        EXPECT_DOUBLE_EQ(graph->mYMax, r.bounds[3]) << what;
        for (int cell = 0; cell < cells->BinCount(); ++cell) {
            EXPECT_EQ(cells->Count(cell), r.counts[size_t(cell)]) << what << " cell " << cell;
            EXPECT_TRUE(SameValue(cells->Value(cell), r.values[size_t(cell)]))
                << what << " cell " << cell << ": " << cells->Value(cell) << " against " << r.values[size_t(cell)];
        }
        // QRectF takes its top left corner first. In world coordinates that is the lower bound of
        // both axes, so the smaller y stands in the place of the top.
        EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect(),
                  QRectF(QPointF(r.bounds[0], r.bounds[2]), QPointF(r.bounds[1], r.bounds[3])))
            << what;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("2D Histogram: %1 by %2 (columbus)").arg(r.x, r.y)) << what;
        EXPECT_TRUE(warnings.isEmpty()) << what;
    }
}

TEST_F(Histogram2DTest, ANewHistogramTakesItsLookAndColoursItsCellsFromThePalette)
{
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5, ids["CRIME"]);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->mPalette.GetName(), QStringLiteral("Blue-yellow-red"));
    EXPECT_EQ(graph->mAlpha, 0.05);
    EXPECT_EQ(graph->mRandomizations, 999);
    EXPECT_EQ(graph->mCorrection, 0);
    EXPECT_EQ(graph->mSigLowColor, QColor(100, 100, 255));
    EXPECT_EQ(graph->mSigHighColor, QColor(255, 100, 100));
    EXPECT_TRUE(graph->mEqualIntervalColorClasses);
    EXPECT_FALSE(graph->mProportion);
    // The largest mean (cell 0, 52.8) takes the palette's last anchor, the smallest (cell 3, 0.18)
    // its first, and a cell without objects is white.
    const HistogramCells* cells = Shown(graph);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->Fill(0), QColor(215, 48, 39));
    EXPECT_EQ(cells->Fill(3), QColor(69, 117, 180));
    EXPECT_EQ(cells->Fill(2), QColor(255, 255, 255));
    // An invalid colour stands for "no mark". Cells 0, 3 and 5 get one in the next test, but not
    // here, where mAssessSignificance has been left as it was.
    for (int cell = 0; cell < cells->BinCount(); ++cell)
        EXPECT_FALSE(cells->Mark(cell).isValid()) << cell;
    // The cells' means come from the cell dataset: a change or the loss of it reaches the graph.
    EXPECT_TRUE(graph->UsesAnyDataset({ ids["CRIME"] }));
}

TEST_F(Histogram2DTest, SignificantCellsAreMarkedOnTheirSideOfTheOverallMean)
{
    // R's brute-force P values of these cells (9,999 permutations): cells 0 (52.8) and 5 (43.2)
    // lie above the overall mean of 35.1 with P 0.0008 and 0.013, cell 3 (0.18) below it with
    // 0.0174; cells 1, 7, 8 have P of 0.28 and more. 999 permutations keep each of them on its side
    // of alpha 0.05 by four standard errors.
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5, ids["CRIME"]);
    ASSERT_TRUE(graph);
    // Setting the field alone changes nothing on display; the marks and P values come with the
    // CalculateHistogram call below.
    graph->mAssessSignificance = true;
    // The seed goes in directly before the calculation, so that random numbers drawn while the
    // graph was opened cannot shift the permutations.
    ProgramRandom::Seed(20261219);
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    const HistogramCells* cells = Shown(graph);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->Mark(0), QColor(255, 100, 100));
    EXPECT_EQ(cells->Mark(5), QColor(255, 100, 100));
    EXPECT_EQ(cells->Mark(3), QColor(100, 100, 255));
    for (int cell : { 1, 7, 8 })
        EXPECT_FALSE(cells->Mark(cell).isValid()) << cell;
    // Cells without a mean are never significant and have P 1.
    EXPECT_FALSE(cells->Mark(2).isValid());
    EXPECT_EQ(cells->PValue(2), 1.0);
    // The limit is the graph's default alpha, which this test leaves alone; a cell marked as
    // significant must have a P value that agrees with its mark.
    EXPECT_LT(cells->PValue(0), 0.05);
}

TEST_F(Histogram2DTest, ToolTipsTellTheCellsFigures)
{
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5);
    ASSERT_TRUE(graph);
    // Cell 0 holds 7 of 49 objects; row 0 holds 7 + 1 + 1 = 9, column 0 holds 7 + 14 + 4 = 25
    // (counts of R's table).
    const QString proportion = QString::asprintf(
        "Object proportion in bin: %f\nRow proportion: %f\nColumn proportion: %f", 7.0 / 49, 9.0 / 49, 25.0 / 49);
    // With the six decimals of %f the three lines end in 0.142857, 0.183673 and 0.510204. The row
    // is the cells sharing the y bin, the column those sharing the x bin, and all three shares are
    // of the 49 objects, not of the row or column.
    EXPECT_EQ(graph->CellText(Centre(graph, 0)), proportion);
    EXPECT_EQ(graph->CellText(Centre(graph, 2)), QString()) << "an empty cell has no tool tip";
    // A point 100 units to the right of the last bin lies in no cell and gives the same empty text
    // as an empty cell.
    EXPECT_EQ(graph->CellText(QPointF(graph->mXMax + 100, graph->mYMin)), QString());

    // The same bins again, now with a cell dataset: the tool tip then starts with the means in
    // place of the proportions.
    graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5, ids["CRIME"]);
    ASSERT_TRUE(graph);
    const std::vector<double>& crime = records.values["CRIME"];
    EXPECT_TRUE(
        graph->CellText(Centre(graph, 0))
            .startsWith(QString::asprintf("Mean bin value for CRIME: %f\nMean row value: ", 52.777295285714281)));
    // The P value has a line of its own only once significance has been assessed, which happens
    // just below.
    EXPECT_FALSE(graph->CellText(Centre(graph, 0)).contains(QStringLiteral("P value")));
    graph->mAssessSignificance = true;
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    const QString text = graph->CellText(Centre(graph, 0));
    // This test sets no seed, so the expected P value is read from the cells and not written down
    // as a number. What is checked is that the text and the cell agree.
    EXPECT_TRUE(text.contains(QString::asprintf("\nP value: %f", Shown(graph)->PValue(0)))) << text.toStdString();
    EXPECT_FALSE(crime.empty());
}

TEST_F(Histogram2DTest, LabelledBinsPutTheTicksOnTheBinBoundaries)
{
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 8);
    ASSERT_TRUE(graph);
    graph->SetLabelBins(true);
    // Bins have one boundary more than their number: 5 bins along x give 6 ticks, 8 along y give
    // 9.
    EXPECT_EQ(graph->GetXTickCount(), 6);
    EXPECT_EQ(graph->GetYTickCount(), 9);
    graph->SetLabelBins(false);
    // Turning the labels off goes back to two ticks an axis and does not keep the bin boundaries.
    EXPECT_EQ(graph->GetXTickCount(), 2);
    EXPECT_EQ(graph->GetYTickCount(), 2);
}

TEST_F(Histogram2DTest, StatisticsOfBothDatasetsForAllAndSelectedObjects)
{
    // A widget that never went through Open has no layer and no datasets, yet its statistics must
    // come back as a full list of placeholders.
    M2DHistogramWidget empty;
    const QStringList placeholder = { "Number of points: -", "Minimum: -",
                                      "Maximum: -",          "Mean: -",
                                      "Std dev.: -",         "Coef. of var.: -",
                                      "Coef. of skew.: -",   "Coef. of kurt.: -" };
    // Two blocks of a heading and eight lines with an empty line between them make 1 + 8 + 1 + 1 +
    // 8 = 19 entries, the same number as for a graph with data.
    const QStringList noLayer =
        QStringList { "Statistics:" } + placeholder + QStringList { QString(), "Statistics:" } + placeholder;
    EXPECT_EQ(empty.GetStatEntries(false, 0), noLayer);

    MGeoVectorData* four = Objects(4, QStringLiteral("four"));
    const DataId x = Values(four, "x", { 1, 2, 3, 4 }), y = Values(four, "y", { 10, 20, 30, 50 });
    M2DHistogramWidget* graph = Open(four, x, 2, y, 2);
    ASSERT_TRUE(graph);
    graph->SetTime(0);
    const QStringList all = graph->GetStatEntries(false, 0);
    // The y block repeats the x block ten entries further on: the minimum is at 2 and 12, the mean
    // at 4 and 14. The size is asserted first because the lines below index into the list.
    ASSERT_EQ(all.size(), 19);
    EXPECT_EQ(all[0], QStringLiteral("x statistics:"));
    EXPECT_EQ(all[1], QStringLiteral("Number of data: 4"));
    EXPECT_EQ(all[4], QStringLiteral("Mean: ") + FormatNumberToWidth(2.5, 8));
    EXPECT_EQ(all[9], QString());
    EXPECT_EQ(all[10], QStringLiteral("y statistics:"));
    // (10 + 20 + 30 + 50) / 4 = 27.5. The uneven last value keeps the y mean from being simply ten
    // times the x mean of 2.5.
    EXPECT_EQ(all[14], QStringLiteral("Mean: ") + FormatNumberToWidth(27.5, 8));
    // The selection is layer 1 of the geography's attributes; layer 0 holds every object.
    four->GetAttributes(0)->SetAttributeIds(1, QVector<unsigned> { 3 }, true);
    // Object 3 has x 4 and y 50, so these become the minima at 2 and 12. One object alone has a
    // standard deviation of 0, shown as a number and not as the placeholder.
    const QStringList one = graph->GetStatEntries(true, 0);
    EXPECT_EQ(one[1], QStringLiteral("Number of data: 1"));
    EXPECT_EQ(one[2], QStringLiteral("Minimum: ") + FormatNumberToWidth(4, 8));
    EXPECT_EQ(one[5], QStringLiteral("Std dev.: ") + FormatNumberToWidth(0, 8));
    EXPECT_EQ(one[12], QStringLiteral("Minimum: ") + FormatNumberToWidth(50, 8));
}

TEST_F(Histogram2DTest, AClickOnACellSelectsItsObjectsAndTheCellShowsTheirShare)
{
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5);
    ASSERT_TRUE(graph);
    MHistogramLayer* layer = graph->GetHistogramLayer();
    // With false the click replaces the selection by the cell's objects; with true, as further
    // down, it adds them.
    ASSERT_TRUE(layer->SelectAtPoint(Centre(graph, 5), false));
    const QVector<unsigned> selected = columbus->GetAttributes(0)->GetIdsByState(1, true);
    EXPECT_EQ(selected.size(), 14);
    // The cell's own count of selected objects has to follow the geography's attributes, which
    // were read two lines above.
    EXPECT_EQ(Shown(graph)->Selected(5), 14);
    // The ids are those of cell 5: HOVAL in its first column and INC in its second row.
    for (unsigned id : selected)
        EXPECT_EQ(Shown(graph)->CellAt(QPointF(records.values["HOVAL"][id], records.values["INC"][id])), 5) << id;
    ASSERT_TRUE(layer->SelectAtPoint(Centre(graph, 0), true));
    // 14 objects of cell 5 and 7 of cell 0. No object lies in two cells, so the numbers simply add
    // up.
    EXPECT_EQ(layer->GetSelectedCount(), 21);
}

// Values that nearly tie make cells 1.5e-12 a side: the canvas's first brush also asks which cells
// its starting rectangle, (0, 0) to (1, 1), meets, an edge some 10^11 bins past them, and a brush
// over the first cell selects its two objects; a rectangle far past the cells on every side meets
// them all. Bins [0, 3e-12] / 2 on both axes, worked by hand: objects 0 and 1 in the first cell,
// 2 and 3 in the last.
TEST_F(Histogram2DTest, BrushesFarOutOfNarrowBinsMeetTheRightCells)
{
    MGeoVectorData* near = Objects(4, QStringLiteral("near"));
    const std::vector<double> ties { 0, 1e-12, 2e-12, 3e-12 };
    M2DHistogramWidget* graph = Open(near, Values(near, "x", ties), 2, Values(near, "y", ties), 2);
    ASSERT_TRUE(graph);
    // The drag below is given in viewport pixels, so the window must be on screen with its final
    // size before world points are mapped to them.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const HistogramCells* cells = Shown(graph);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->Count(0), 2);
    ASSERT_EQ(cells->Count(3), 2);
    // The ids are sorted because the expected lists are in ascending order and the selection is
    // not relied on to be.
    auto selected = [near] {
        QVector<unsigned> ids = near->GetAttributes(0)->GetIdsByState(1, true);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const QRectF first = cells->GetGeometry().CellRect(0);
    // A quarter of the cell to each side of its centre: the drag covers the middle half of the
    // cell and stays clear of its neighbours even after rounding to whole pixels.
    const QPointF quarter(first.width() / 4, first.height() / 4);
    const MLayerCanvas* canvas = graph->GetLayerCanvas();
    CloudGestures::Drag(canvas->viewport(), canvas->mapFromScene(first.center() - quarter),
                        canvas->mapFromScene(first.center() + quarter));
    EXPECT_EQ(selected(), (QVector<unsigned> { 0, 1 }));
    // The edge at 1 lies 1 / 1.5e-12, about 6.7e11, bins away, while a 32-bit int ends near 2.1e9.
    // A bin number must therefore be limited to the grid before it becomes an int, or the wrong
    // cells would be met.
    ASSERT_TRUE(graph->GetHistogramLayer()->SelectInRects(QRectF(QPointF(-1, -1), QPointF(1, 1)), QRectF(), false));
    EXPECT_EQ(selected(), (QVector<unsigned> { 0, 1, 2, 3 }));
}

TEST_F(Histogram2DTest, BadInputGivesItsMessageAndNoGraph)
{
    // Each case ends with this general message, after the one that gives the particular reason.
    const QString invalid = QStringLiteral(
        "Invalid dataset: The histogram could not be created.  The dataset is empty or contains no valid values.");
    const QString range = QStringLiteral("Invalid bin range: The specified bin ranges don't encompass any values");
    MGeoVectorData* four = Objects(4, QStringLiteral("few"));
    // Two distinct values cannot fill the three quantile bins that the loop asks for, whereas four
    // distinct ones can.
    const DataId twoValues = Values(four, "two", { 1, 1, 2, 2 }), spread = Values(four, "spread", { 1, 2, 3, 4 });
    const DataId missing = Values(four, "missing", { kNaN, kNaN, kNaN, kNaN });
    // The time stamp 200 to 300 is meant to share no moment with that of the other datasets, so no
    // grid can be formed although both datasets hold valid values.
    const DataId later = Values(four, "later", { 1, 2, 3, 4 }, TimeStamp(200, 300, true, true));
    struct Case
    {
        const char* what;
        DataId x, y, cell;
        bool equalIntervals;
        // In the order in which they appear; the comparison below is of the whole list, so an
        // extra or a repeated message fails too.
        QStringList messages;
    };
    const Case cases[] = {
        { "fewer distinct x values than quantile bins",
          twoValues,
          spread,
          DataId(),
          false,
          { QStringLiteral("Quantile calculation: The x-axis quantiles could not be calculated.  Try reducing the "
                           "number of bins or using equal-interval bins instead"),
            invalid } },
        { "fewer distinct y values than quantile bins",
          spread,
          twoValues,
          DataId(),
          false,
          { QStringLiteral("Quantile calculation: The y-axis quantiles could not be calculated.  Try reducing the "
                           "number of bins or using equal-interval bins instead"),
            invalid } },
        { "all x missing", missing, spread, DataId(), true, { range, invalid } },
        { "all cell values missing", spread, spread, missing, true, { range, invalid } },
        { "no common time stamp", spread, later, DataId(), true, { range, invalid } },
    };
    for (const Case& c : cases) {
        // Leaves only the messages of this case for the comparison.
        warnings.clear();
        EXPECT_FALSE(Open(four, c.x, 3, c.y, 3, c.cell, c.equalIntervals)) << c.what;
        EXPECT_EQ(warnings, c.messages) << c.what;
    }
}

TEST_F(Histogram2DTest, ACancelDuringThePermutationsLeavesNoGraph)
{
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5, ids["CRIME"]);
    ASSERT_TRUE(graph);
    graph->mAssessSignificance = true;
    graph->mRandomizations = M2DHistogramWidget::kMaxRandomizations;
    // Has to exist during the calculation: the timer below reaches its dialog through the static
    // Dialog(), and tests that for null first.
    VELT_Progress progress("Histogram", "Creating 2D histogram...", "Cancel");
    // The bar lets events through once while binning 49 objects, once after the cell means and
    // then after every permutation: the fifth pass is the third permutation's.
    int passes = 0;
    // A timer with interval 0 fires whenever events are processed, so it counts the times the
    // calculation lets events through, without depending on the speed of the machine.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (++passes == 5 && VELT_Progress::Dialog())
            VELT_Progress::Dialog()->cancel();
    });
    watch.start(0);
    warnings.clear();
    EXPECT_FALSE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    // Stopped long before the 9,999 permutations were through.
    EXPECT_GE(passes, 5);
    EXPECT_LT(passes, 100);
    // A cancel is the user's own choice, so no message follows it, unlike the failures in the test
    // above.
    EXPECT_TRUE(warnings.isEmpty());
    // Open had already filled the layer with cells. They must be gone as well, or the window would
    // show a grid that does not belong to the settings.
    EXPECT_TRUE(graph->GetHistogramLayer()->AllCells().isEmpty());
}

TEST_F(Histogram2DTest, ChangedValuesRebuildTheGraphWithItsSettings)
{
    // Comes before the change of values, because the window's slot needs the rebuilds to be in
    // place when it is called.
    GraphWindowSetup::InstallRebuilds();
    MGeoVectorData* four = Objects(4, QStringLiteral("four"));
    const DataId x = Values(four, "x", { 1, 2, 3, 3.5 }), y = Values(four, "y", { 1, 2, 3, 4 });
    M2DHistogramWidget* graph = Open(four, x, 2, y, 2);
    ASSERT_TRUE(graph);
    // A name and colours unlike those of a new histogram, so that a rebuild with default settings
    // would be noticed.
    graph->mPalette = MClassPalette({ QColor(0, 0, 0), QColor(255, 255, 255) }, QStringLiteral("Black to white"));
    // Bounds of 0 to 8 give bins 4 wide that stay put when the data change. Bounds taken from the
    // data would move along with the values, and the objects would not all change column.
    graph->mSpecifyXBounds = true;
    graph->mXMin = 0;
    graph->mXMax = 8;
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    graph->SetLabelBins(true);
    // x 1 .. 3.5 in [0, 4) and [4, 8]: every object in column 0, and after the change in column 1.
    EXPECT_EQ(Shown(graph)->Count(0) + Shown(graph)->Count(2), 4);
    MVectorDataSource* source = four->GetVectorDataSource();
    ASSERT_TRUE(source->AddTimeSliceValues(int(x), 0, TimeStamp(0, 100, true, true), QVector<double> { 5, 6, 7, 8 }, {},
                                           true, true));
    // Called by name through Qt's meta-object system. Caller and window live in the same thread,
    // so the slot has finished when the call returns and the new widget can be fetched at once.
    QMetaObject::invokeMethod(window, "DatasetsChangedSlot", Q_ARG(QList<DataId>, QList<DataId> { x }));
    auto* rebuilt = dynamic_cast<M2DHistogramWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(rebuilt);
    // The window now holds a new widget. From here on the old pointer serves for this comparison
    // of addresses and must not be followed.
    EXPECT_NE(rebuilt, graph);
    EXPECT_EQ(rebuilt->mPalette.GetName(), QStringLiteral("Black to white"));
    EXPECT_TRUE(rebuilt->mSpecifyXBounds);
    EXPECT_EQ(rebuilt->mXMax, 8);
    EXPECT_TRUE(rebuilt->mLabelBins);
    EXPECT_EQ(rebuilt->GetXTickCount(), 3);
    ASSERT_TRUE(Shown(rebuilt));
    // 5, 6, 7 and 8 all lie in [4, 8]. The 8 sits on the upper bound and counts because the last
    // bin is closed.
    EXPECT_EQ(Shown(rebuilt)->Count(1) + Shown(rebuilt)->Count(3), 4);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(Histogram2DTest, EachSharedTimeStampHasItsOwnGrid)
{
    MGeoVectorData* four = Objects(4, QStringLiteral("four"));
    MVectorDataSource* source = four->GetVectorDataSource();
    // One dataset with two time slices: x changes at 50, while y keeps its values.
    const int x = source->NewVectorDataset(QStringLiteral("x"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(
        source->AddTimeSliceValues(x, 0, TimeStamp(0, 49, true, true), QVector<double> { 1, 1, 1, 4 }, {}, true, true));
    ASSERT_TRUE(source->AddTimeSliceValues(x, 0, TimeStamp(50, 100, true, true), QVector<double> { 4, 4, 4, 1 }, {},
                                           true, true));
    const DataId y = Values(four, "y", { 1, 2, 3, 4 });
    // Two bins over 1 .. 4 each way: y 1 and 2 in row 0, 3 and 4 in row 1.
    M2DHistogramWidget* graph = Open(four, DataId(x), 2, y, 2);
    ASSERT_TRUE(graph);
    // One grid for each of the two stretches of time, both made when the graph was opened.
    ASSERT_EQ(graph->GetHistogramLayer()->AllCells().size(), 2);
    struct Step
    {
        qint64 time;
        QVector<int> counts;
    };
    // The bins divide at 2.5. At time 10 objects 0 and 1 fall in cell 0, object 2 in cell 2 and
    // object 3 in cell 3; at 60 the x values swap sides, so objects 0 and 1 move to cell 1, 2 to
    // cell 3 and 3 to cell 2. The third step goes back to 10, to show that the earlier grid
    // returns unchanged.
    for (const Step& step : { Step { 10, { 2, 0, 1, 1 } }, Step { 60, { 0, 2, 1, 1 } }, Step { 10, { 2, 0, 1, 1 } } }) {
        graph->SetTime(step.time);
        const HistogramCells* cells = Shown(graph);
        ASSERT_TRUE(cells) << step.time;
        QVector<int> counts;
        for (int cell = 0; cell < cells->BinCount(); ++cell)
            counts << cells->Count(cell);
        EXPECT_EQ(counts, step.counts) << step.time;
    }
}

class Histogram2DRecordTest : public Histogram2DTest
{
protected:
    // The window's record read back as a project reads it; null when it was refused.
    std::unique_ptr<MAnimatedGraphWindow> RoundTrip(bool& atEnd)
    {
        // atEnd tells whether reading stopped exactly at the end of the record, which matters for
        // a refused record as much as for an accepted one.
        return ReadRecordAs<MAnimatedGraphWindow>(SavedRecord(*window), atEnd);
    }
};

TEST_F(Histogram2DRecordTest, SettingsAndLookComeBack)
{
    M2DHistogramWidget* graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 4, ids["CRIME"]);
    ASSERT_TRUE(graph);
    graph->mPalette = MClassPalette({ QColor(0, 0, 0), QColor(240, 240, 240) }, QStringLiteral("Black to white"));
    // This and the settings below differ from those of a new histogram, so a field left out of the
    // record would come back with its default and fail.
    graph->mEqualIntervalColorClasses = false;
    graph->mCorrection = 2;
    graph->mAlpha = 0.1;
    graph->mRandomizations = 99;
    graph->mSigLowColor = QColor(1, 2, 3);
    graph->mSigHighColor = QColor(4, 5, 6);
    graph->mSpecifyYBounds = true;
    graph->mYMin = 0;
    graph->mYMax = 40;
    // Recalculated with the y bounds of 0 to 40, so that the grid on display, with which the
    // restored one is compared at the end, belongs to the settings being saved.
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    graph->SetLabelBins(true);
    bool atEnd = false;
    std::unique_ptr<MAnimatedGraphWindow> back = RoundTrip(atEnd);
    ASSERT_TRUE(back);
    EXPECT_TRUE(atEnd);
    auto* restored = dynamic_cast<M2DHistogramWidget*>(back->GetGraphWidget());
    ASSERT_TRUE(restored);
    EXPECT_EQ(back->GetGraphKind(), int(MAnimatedGraphWindow::Histogram2DKind));
    EXPECT_EQ(restored->mXDataId, ids["HOVAL"]);
    EXPECT_EQ(restored->mYDataId, ids["INC"]);
    EXPECT_EQ(restored->mCellDataId, ids["CRIME"]);
    EXPECT_EQ(restored->mXBinCount, 5);
    EXPECT_EQ(restored->mYBinCount, 4);
    EXPECT_EQ(restored->mPalette.GetName(), QStringLiteral("Black to white"));
    EXPECT_FALSE(restored->mEqualIntervalColorClasses);
    EXPECT_EQ(restored->mCorrection, 2);
    // Compared exactly: the record has to keep the full double, since a value passed through a
    // float would no longer equal 0.1.
    EXPECT_EQ(restored->mAlpha, 0.1);
    EXPECT_EQ(restored->mRandomizations, 99);
    EXPECT_EQ(restored->mSigLowColor, QColor(1, 2, 3));
    EXPECT_EQ(restored->mSigHighColor, QColor(4, 5, 6));
    EXPECT_TRUE(restored->mSpecifyYBounds);
    EXPECT_EQ(restored->mYMax, 40);
    EXPECT_TRUE(restored->mLabelBins);
    // Labelled bins again give one tick more than bins: 6 for the 5 along x and 5 for the 4 along
    // y.
    EXPECT_EQ(restored->GetXTickCount(), 6);
    EXPECT_EQ(restored->GetYTickCount(), 5);
    EXPECT_EQ(restored->GetXAxisTitle(), QStringLiteral("HOVAL"));
    EXPECT_EQ(restored->GetYAxisTitle(), QStringLiteral("INC"));
    ASSERT_TRUE(Shown(restored));
    // 5 x 4 bins make 20 cells. Equal counts show that the restored graph was calculated from its
    // datasets and bounds and did not merely get its fields back.
    for (int cell = 0; cell < 20; ++cell)
        EXPECT_EQ(Shown(restored)->Count(cell), Shown(graph)->Count(cell)) << cell;
}

TEST_F(Histogram2DRecordTest, SettingsNoDialogGivesAreRefusedAsCorrupt)
{
    MGeoVectorData* four = Objects(4, QStringLiteral("four"));
    const DataId x = Values(four, "x", { 1, 2, 3, 4 });
    struct Case
    {
        const char* what;
        std::function<void(M2DHistogramWidget*)> spoil;
    };
    // Several cases lie one step outside a limit: 0 and 1001 bins, 0 and 10000 permutations.
    // INT_MIN and INT_MAX would overflow in arithmetic such as bins - 1 or bins + 1 done ahead of
    // the check. NaN has its own case because comparisons such as alpha <= 0 are false for it, so
    // a check written that way would let it through.
    const Case cases[] = {
        { "no x bins", [](M2DHistogramWidget* g) { g->mXBinCount = 0; } },
        { "negative y bins", [](M2DHistogramWidget* g) { g->mYBinCount = -1; } },
        { "the smallest int of bins", [](M2DHistogramWidget* g) { g->mXBinCount = INT_MIN; } },
        { "1001 bins", [](M2DHistogramWidget* g) { g->mYBinCount = 1001; } },
        { "the largest int of bins", [](M2DHistogramWidget* g) { g->mXBinCount = INT_MAX; } },
        { "one tick", [](M2DHistogramWidget* g) { g->SetXTickCount(1); } },
        { "descending bounds", [](M2DHistogramWidget* g) { g->mSpecifyXBounds = true; g->mXMin = 4; g->mXMax = 1; } },
        { "infinite bound", [](M2DHistogramWidget* g) {
             g->mSpecifyYBounds = true;
             g->mYMax = std::numeric_limits<double>::infinity();
         } },
        { "no permutations", [](M2DHistogramWidget* g) { g->mRandomizations = 0; } },
        { "ten thousand permutations", [](M2DHistogramWidget* g) { g->mRandomizations = 10000; } },
        { "alpha 0", [](M2DHistogramWidget* g) { g->mAlpha = 0; } },
        { "alpha NaN", [](M2DHistogramWidget* g) { g->mAlpha = kNaN; } },
    };
    for (const Case& c : cases) {
        // A new graph for each case, so that one spoilt field is not carried over into the next.
        M2DHistogramWidget* graph = Open(four, x, 2, x, 2);
        ASSERT_TRUE(graph) << c.what;
        // The field is changed without a recalculation: the record is written with the bad value
        // in it, and the refusal is left to the reading.
        c.spoil(graph);
        bool atEnd = false;
        EXPECT_FALSE(RoundTrip(atEnd)) << c.what;
        // Passed over by its length: the project goes on after it.
        EXPECT_TRUE(atEnd) << c.what;
    }
    // 1 and 1000 bins are what a record may hold.
    for (int bins : { 1, 1000 }) {
        M2DHistogramWidget* graph = Open(four, x, 2, x, 2);
        ASSERT_TRUE(graph);
        // Both ends of the range must be accepted, next to 0 and 1001, which are refused above;
        // together they fix the limits exactly.
        graph->mXBinCount = bins;
        bool atEnd = false;
        EXPECT_TRUE(RoundTrip(atEnd)) << bins;
    }
}
