// Grid geographies: the lattice's dimensions and points as closed forms give them, the objects,
// times and "X"/"Y" datasets of plain and masked grids, the masked grid over NY8 against R's sf,
// and input that must be refused without touching the project or leaving a temporary file.

#include "CreationFixture.h"
#include "ProgressCanceller.h"
#include "ShellApplication.h"
#include "geography/GridGeographyBuilder.h"
#include "geography/GridLattice.h"

#include <cmath>
#include <limits>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

Rect2D Box(double xmin, double xmax, double ymin, double ymax) { return Rect2D { xmin, xmax, ymin, ymax }; }

TEST(GridLatticeTest, DimensionsAndPointsFollowTheClosedForms)
{
    const struct
    {
        const char* what;
        Rect2D extent;
        bool byWidth;
        double size;
        int rows, columns;
        double dx, dy;
    } cases[] = {
        // 10 x 5 by 100 columns: 50 rows of 0.1 by 0.1.
        { "by column", Box(0, 10, 0, 5), false, 100, 50, 100, 0.1, 0.1 },
        // w = 3 over 10 x 10: trunc(10 / 3) + 1 = 4 columns, 4 rows of 2.5.
        { "by width", Box(0, 10, 0, 10), true, 3, 4, 4, 2.5, 2.5 },
        // 1000 x 1 by 100 columns: trunc(0.1) = 0 rows becomes 1.
        { "flat strip", Box(0, 1000, 0, 1), false, 100, 1, 100, 10, 1 },
        // A width wider than the extent still gives one column.
        { "wide cell", Box(0, 10, 0, 20), true, 50, 2, 1, 10, 10 },
        // 10,000 x 10,000 cells is the largest grid allowed.
        { "largest", Box(0, 1, 0, 1), false, 10000, 10000, 10000, 1e-4, 1e-4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GridLattice lattice =
            c.byWidth ? GridLattice::ByWidth(c.extent, c.size) : GridLattice::ByColumns(c.extent, c.size);
        ASSERT_TRUE(lattice.IsValid());
        EXPECT_EQ(lattice.Rows(), c.rows);
        EXPECT_EQ(lattice.Columns(), c.columns);
        EXPECT_NEAR(lattice.CellWidth(), c.dx, 1e-12);
        EXPECT_NEAR(lattice.CellHeight(), c.dy, 1e-12);
        const QPointF first = lattice.Point(0);
        const QPointF last = lattice.Point(lattice.Count() - 1);
        EXPECT_NEAR(first.x(), c.extent.xmin + c.dx / 2, 1e-9);
        EXPECT_NEAR(first.y(), c.extent.ymax - c.dy / 2, 1e-9);
        EXPECT_NEAR(last.x(), c.extent.xmax - c.dx / 2, 1e-9);
        EXPECT_NEAR(last.y(), c.extent.ymin + c.dy / 2, 1e-9);
    }
    // The second point of the 10 x 5 grid is one cell to the right, the 101st one cell down.
    const GridLattice tenByFive = GridLattice::ByColumns(Box(0, 10, 0, 5), 100);
    const QVector<QPointF> points = tenByFive.Points();
    ASSERT_EQ(points.size(), 5000);
    EXPECT_NEAR(points[1].x(), 0.15, 1e-12);
    EXPECT_NEAR(points[100].y(), 4.85, 1e-12);
    EXPECT_EQ(points[4321], tenByFive.Point(4321));
}

TEST(GridLatticeTest, ExtentsWidthsAndSizesThatGiveNoGridAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        Rect2D extent;
        bool byWidth;
        double size;
        GridLattice::Refusal refusal;
    } cases[] = {
        { "one point", Box(5, 5, 7, 7), false, 100, GridLattice::Refusal::FlatExtent },
        { "vertical line of points", Box(5, 5, 0, 7), false, 100, GridLattice::Refusal::FlatExtent },
        { "horizontal line of points", Box(0, 5, 7, 7), true, 1, GridLattice::Refusal::FlatExtent },
        { "no objects", Box(HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL), false, 100, GridLattice::Refusal::FlatExtent },
        { "zero width", Box(0, 10, 0, 10), true, 0, GridLattice::Refusal::NonPositiveWidth },
        { "negative width", Box(0, 10, 0, 10), true, -2, GridLattice::Refusal::NonPositiveWidth },
        { "width not a number", Box(0, 10, 0, 10), true, nan, GridLattice::Refusal::NonPositiveWidth },
        // W / w = 1e12 columns would overflow an int.
        { "width 1e-9", Box(0, 1000, 0, 1000), true, 1e-9, GridLattice::Refusal::TooManyCells },
        { "10^6 x 10^6 cells", Box(0, 1, 0, 1), false, 1e6, GridLattice::Refusal::TooManyCells },
        // 100 columns over an extent 10^7 times as high as wide: 10^9 rows.
        { "elongated", Box(0, 1, 0, 1e7), false, 100, GridLattice::Refusal::TooManyCells },
        // One cell more than the largest grid.
        { "10,001 x 10,000", Box(0, 10001, 0, 10000), false, 10001, GridLattice::Refusal::TooManyCells },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GridLattice lattice =
            c.byWidth ? GridLattice::ByWidth(c.extent, c.size) : GridLattice::ByColumns(c.extent, c.size);
        EXPECT_FALSE(lattice.IsValid());
        EXPECT_EQ(int(lattice.refusal()), int(c.refusal));
    }
}

TEST(GridLatticeTest, TheSizeFieldsFollowEachOtherWithinTheSpinBoxRange)
{
    // A parent 1000 wide: trunc(1000 / w) + 1 columns, held within 10 and 1,000,000.
    const struct
    {
        const char* width;
        int columns;
    } cases[] = { { "30", 34 },        { "0.5", 2001 },      { "500", 10 },     { "10", 101 },
                  { "0", 10 },         { "-3", 10 },         { "12a", 10 },     { "", 10 },
                  { "1e-9", 1000000 }, { "0.001", 1000000 }, { "0.01", 100001 } };
    for (const auto& c : cases)
        EXPECT_EQ(GridLattice::ColumnsForWidth(1000, QString::fromLatin1(c.width)), c.columns) << c.width;
    EXPECT_EQ(GridLattice::WidthText(1000, 100), QStringLiteral("10"));
    EXPECT_EQ(GridLattice::WidthText(1000, 30), QStringLiteral("33.3333"));
    EXPECT_EQ(GridLattice::WidthText(121000, 7), QStringLiteral("17285.7"));
}

using GridGeographies = CreationFixture;

TEST_F(GridGeographies, APlainGridHasEveryCellForTheParentsWholeTimeWithItsCoordinates)
{
    // Two points span 10 x 5 from (100, 200); the parent exists over [0, 100).
    const RectInT bounds(Box(100, 110, 200, 205), timeRange(0, 100, true, false));
    MGeoVectorData* parent = Add(QStringLiteral("wells"),
                                 { { { timeRange(0, 100, true, false), { { 100, 200 } } } },
                                   { { timeRange(0, 100, true, false), { { 110, 205 } } } } },
                                 bounds);
    ASSERT_TRUE(parent);
    parent->SetStatic(true);
    const int before = controller->GetGeoData().size();

    GridGeographyBuilder::Choice choice;
    choice.parent = parent;
    choice.name = QStringLiteral("wells grid");
    choice.columns = 20;
    MGeoVectorData* grid = Grid(GridGeographyBuilder::Create(choice));
    ASSERT_TRUE(grid) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(controller->GetGeoData().size(), before + 1);
    EXPECT_EQ(grid->GetName(), QStringLiteral("wells grid"));
    EXPECT_EQ(grid->GetKestrels()->GetGeographyType(), GeoPoints);
    EXPECT_TRUE(grid->IsStatic());
    EXPECT_TRUE(warnings.isEmpty());
    // 20 columns of 0.5 over a width of 10, and trunc(5 / 10 * 20) = 10 rows of 0.5.
    ASSERT_EQ(grid->GetObjectCount(), 200u);
    const QVector<GridObject> objects = Objects(grid);
    const QVector<double> xs = Values(grid, QStringLiteral("X"));
    const QVector<double> ys = Values(grid, QStringLiteral("Y"));
    ASSERT_EQ(xs.size(), 200);
    ASSERT_EQ(ys.size(), 200);
    for (int k = 0; k < 200; ++k) {
        const QPointF expected(100.25 + 0.5 * (k % 20), 204.75 - 0.5 * (k / 20));
        EXPECT_NEAR(objects[k].point.x(), expected.x(), 1e-9) << k;
        EXPECT_NEAR(objects[k].point.y(), expected.y(), 1e-9) << k;
        EXPECT_DOUBLE_EQ(xs[k], objects[k].point.x()) << k;
        EXPECT_DOUBLE_EQ(ys[k], objects[k].point.y()) << k;
        ASSERT_EQ(objects[k].times.size(), 1) << k;
        EXPECT_EQ(objects[k].times[0].tmin, 0);
        EXPECT_EQ(objects[k].times[0].tmax, 100);
        EXPECT_EQ(objects[k].times[0].closedEnds, 0xF0) << k;
    }
    const QString history = grid->GetMetaData()[QStringLiteral("History")].toString();
    EXPECT_TRUE(history.startsWith(QStringLiteral("Grid created on "))) << history.toStdString();
    EXPECT_TRUE(history.contains(QStringLiteral(" from wells geography.\n10 rows by20 columns\n")))
        << history.toStdString();
    MVectorDataSource* source = grid->GetVectorDataSource();
    for (const DataId& id : source->GetDatasetIds()) {
        EXPECT_EQ(source->GetDataset(id)->GetMetaData(QStringLiteral("Origin")).toString(),
                  QStringLiteral("Create new grid"));
    }
    EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(GridGeographies, AMaskedGridKeepsCoveredCellsForTheTimesTheyAreCoveredWhateverTheThreads)
{
    const RectInT bounds(Box(0, 4, 0, 2), timeRange(0, 100, true, true));
    // A 4 x 2 parent gives 4 columns of 1 and 2 rows: centres (0.5 + j, 1.5 - i).
    MGeoVectorData* parent =
        Add(QStringLiteral("field"), { { { timeRange(0, 100, true, true), Square(0, 0, 4, 2) } } }, bounds);
    // The left square covers the top-left cell over [0, 50); the wide one covers the top row's
    // first three cells over [50, 100]; a third exists only at the instant 75 over the
    // bottom-right cell. Cell (0, 1) lies in both of the first two, each at its own times.
    MGeoVectorData* mask = Add(QStringLiteral("zones"),
                               { { { timeRange(0, 50, true, false), Square(0, 1, 1.2, 2) } },
                                 { { timeRange(50, 100, true, true), Square(0, 1, 3.2, 2) } },
                                 { { timeRange(75, 75, true, true), Square(3, 0, 4, 1) } } },
                               bounds);
    ASSERT_TRUE(parent && mask);

    QVector<QVector<GridObject>> runs;
    for (int threads : { 1, 3, 8 }) {
        SCOPED_TRACE(threads);
        GridGeographyBuilder::Choice choice;
        choice.parent = parent;
        choice.mask = mask;
        choice.name = QStringLiteral("masked %1").arg(threads);
        choice.columns = 4;
        MGeoVectorData* grid = Grid(GridGeographyBuilder::Create(choice, threads));
        ASSERT_TRUE(grid) << warnings.join(QLatin1Char('\n')).toStdString();
        runs.append(Objects(grid));
        const QVector<double> xs = Values(grid, QStringLiteral("X"));
        const QVector<double> ys = Values(grid, QStringLiteral("Y"));
        ASSERT_EQ(xs.size(), runs.last().size());
        for (int i = 0; i < xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(xs[i], runs.last()[i].point.x());
            EXPECT_DOUBLE_EQ(ys[i], runs.last()[i].point.y());
        }
        const QString history = grid->GetMetaData()[QStringLiteral("History")].toString();
        EXPECT_TRUE(history.contains(QStringLiteral(" from field geography, masked by zones geography.\n")))
            << history.toStdString();
    }
    // Cells 0, 1, 2 of the top row and cell 7 at the bottom right, in lattice order.
    const QVector<GridObject>& objects = runs[0];
    ASSERT_EQ(objects.size(), 4);
    const QPointF points[] = { { 0.5, 1.5 }, { 1.5, 1.5 }, { 2.5, 1.5 }, { 3.5, 0.5 } };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(objects[i].point, points[i]) << i;
    // The merged times of the mask are [0, 50), [50, 75), [75, 75] and (75, 100]; the top-left
    // cell is covered at all of them, the next two from 50 on, the last only at 75.
    const auto expectTimes = [](const GridObject& object, const QVector<std::pair<double, double>>& spans) {
        ASSERT_EQ(object.times.size(), spans.size());
        for (int k = 0; k < spans.size(); ++k) {
            EXPECT_EQ(object.times[k].tmin, spans[k].first);
            EXPECT_EQ(object.times[k].tmax, spans[k].second);
        }
    };
    expectTimes(objects[0], { { 0, 50 }, { 50, 75 }, { 75, 75 }, { 75, 100 } });
    expectTimes(objects[1], { { 50, 75 }, { 75, 75 }, { 75, 100 } });
    expectTimes(objects[2], { { 50, 75 }, { 75, 75 }, { 75, 100 } });
    expectTimes(objects[3], { { 75, 75 } });
    // An instant is closed at both ends; [50, 75) is open at its end.
    EXPECT_EQ(objects[3].times[0].closedEnds, 0xFF);
    EXPECT_EQ(objects[1].times[0].closedEnds, 0xF0);
    for (int r = 1; r < runs.size(); ++r)
        for (int i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(runs[r][i].point, objects[i].point);
            EXPECT_EQ(runs[r][i].times.size(), objects[i].times.size());
        }
}

TEST_F(GridGeographies, CentresOnAMaskPolygonsBoundaryAreCovered)
{
    // A 4 x 2 parent: centres (0.5 + j, 1.5 - i), cell k = 4 i + j.
    const RectInT bounds(Box(0, 4, 0, 2), timeRange(0, 100, true, true));
    MGeoVectorData* parent =
        Add(QStringLiteral("field"), { { { timeRange(0, 100, true, true), Square(0, 0, 4, 2) } } }, bounds);
    ASSERT_TRUE(parent);
    const struct
    {
        const char* what;
        QVector<QPointF> ring;
        QVector<int> cells;
    } cases[] = {
        // Corners on four centres: the rows through the vertices are tested centre by centre.
        { "square on centres", Square(0.5, 0.5, 1.5, 1.5), { 0, 1, 4, 5 } },
        // The edge x + y = 3 runs through (1.5, 1.5) and (2.5, 0.5).
        { "triangle through centres", { { 0, 0 }, { 3, 0 }, { 0, 3 } }, { 0, 1, 4, 5, 6 } },
        // x + y = 3.2 passes just beyond them.
        { "triangle short of centres", { { 0, 0 }, { 3.2, 0 }, { 0, 3.2 } }, { 0, 1, 4, 5, 6 } },
        // x + y = 2.9 leaves them outside.
        { "triangle inside centres", { { 0, 0 }, { 2.9, 0 }, { 0, 2.9 } }, { 0, 4, 5 } },
        // A sliver between the rows covers no centre; a polygon far off covers none either.
        { "sliver", Square(0, 0.8, 4, 1.2), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        MGeoVectorData* mask = Add(QString::fromLatin1(c.what), { { { timeRange(0, 100, true, true), c.ring } } },
                                   RectInT(Box(0, 4, 0, 4), timeRange(0, 100, true, true)));
        ASSERT_TRUE(mask);
        GridGeographyBuilder::Choice choice;
        choice.parent = parent;
        choice.mask = mask;
        choice.name = QStringLiteral("cover");
        choice.columns = 4;
        MGeoVectorData* grid = Grid(GridGeographyBuilder::Create(choice, 2));
        if (c.cells.isEmpty()) {
            EXPECT_EQ(grid, nullptr);
            EXPECT_EQ(warnings.join(QLatin1Char('|')).toStdString(),
                      "Quorvanta: The mask geography covers no grid cell");
            continue;
        }
        ASSERT_TRUE(grid);
        QVector<int> cells;
        for (unsigned i = 0; i < grid->GetObjectCount(); ++i)
            cells.append(grid->GetKestreletId(i));
        EXPECT_EQ(cells, c.cells);
    }
}

// NY8_utm18 (tests/data/spdata) masked by itself over 100 columns equals the centres that
// sf::st_make_grid lays and sf::st_intersects keeps (tests/data/creation/ny8_grid.R).
TEST_F(GridGeographies, TheMaskedGridOverNy8IsTheOneSfMakes)
{
    const SfGrid sf = ReadSfGrid();
    const double* box = sf.box;
    const QMap<int, QPointF>& cells = sf.cells;
    ASSERT_EQ(sf.columns, 100);
    ASSERT_EQ(sf.rows, 129);
    ASSERT_GT(cells.size(), 1000);
    MGeoVectorData* ny8 = ImportNy8();
    ASSERT_TRUE(ny8);
    const RectInT extent = ny8->GetBoundingRect();
    EXPECT_NEAR(extent.xmin, box[0], 1e-6);
    EXPECT_NEAR(extent.xmax, box[1], 1e-6);
    EXPECT_NEAR(extent.ymin, box[2], 1e-6);
    EXPECT_NEAR(extent.ymax, box[3], 1e-6);

    GridGeographyBuilder::Choice choice;
    choice.parent = ny8;
    choice.mask = ny8;
    choice.name = QStringLiteral("NY8 grid");
    choice.columns = 100;
    MGeoVectorData* grid = Grid(GridGeographyBuilder::Create(choice));
    ASSERT_TRUE(grid) << warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(grid->GetObjectCount(), unsigned(cells.size()));
    const QVector<double> xs = Values(grid, QStringLiteral("X"));
    const QVector<double> ys = Values(grid, QStringLiteral("Y"));
    int i = 0;
    for (auto cell = cells.constBegin(); cell != cells.constEnd(); ++cell, ++i) {
        EXPECT_EQ(grid->GetKestreletId(unsigned(i)), cell.key()) << i;
        EXPECT_NEAR(xs[i], cell.value().x(), 1e-5) << cell.key();
        EXPECT_NEAR(ys[i], cell.value().y(), 1e-5) << cell.key();
    }
    // The grid keeps the parent's coordinate system.
    EXPECT_EQ(grid->GetKestrels()->GetProjectionSettings().GetProjectedCSName(),
              ny8->GetKestrels()->GetProjectionSettings().GetProjectedCSName());

    // The grid's store came straight from the builder: saved and read back it is the same store,
    // and saved again the same bytes.
    const auto saved = [](Kestrels& store) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        EXPECT_TRUE(store.Save(out, nullptr));
        return bytes;
    };
    const QByteArray bytes = saved(*grid->GetKestrels());
    Kestrels reread;
    QDataStream in(bytes);
    ASSERT_TRUE(reread.Open(in, nullptr)) << Kestrels::KRError();
    EXPECT_TRUE(saved(reread) == bytes);
    EXPECT_EQ(reread.GetProjectionSettings().GetProjectedCSName(),
              grid->GetKestrels()->GetProjectionSettings().GetProjectedCSName());
    ASSERT_EQ(reread.GetObjectChains().keys(), grid->GetKestrels()->GetObjectChains().keys());
    for (int id : reread.GetObjectChains().keys()) {
        const auto expected = reread.GetChainById(id)->GetObservations();
        const auto handed = grid->GetKestrels()->GetChainById(id)->GetObservations();
        ASSERT_EQ(handed.size(), expected.size()) << id;
        for (int k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(handed[k].second, expected[k].second) << id;
            EXPECT_EQ(handed[k].first.tmin, expected[k].first.tmin) << id;
            EXPECT_EQ(handed[k].first.tmax, expected[k].first.tmax) << id;
            EXPECT_EQ(handed[k].first.closedEnds, expected[k].first.closedEnds) << id;
        }
    }
}

TEST_F(GridGeographies, InputThatGivesNoGridIsRefusedWithItsMessageAndLeavesNothingBehind)
{
    const RectInT bounds(Box(0, 10, 0, 10), timeRange(0, 100, true, true));
    MGeoVectorData* single = Add(QStringLiteral("one point"), { { { timeRange(0, 100, true, true), { { 5, 5 } } } } },
                                 RectInT(Box(5, 5, 5, 5), timeRange(0, 100, true, true)));
    MGeoVectorData* square =
        Add(QStringLiteral("square"), { { { timeRange(0, 100, true, true), Square(0, 0, 10, 10) } } }, bounds);
    // A polygon that lies outside the square's extent covers none of its cells.
    MGeoVectorData* away =
        Add(QStringLiteral("away"), { { { timeRange(0, 100, true, true), Square(50, 50, 60, 60) } } },
            RectInT(Box(50, 60, 50, 60), timeRange(0, 100, true, true)));
    ASSERT_TRUE(single && square && away);
    const QString flat = QStringLiteral("Invalid geography: A grid can't be created.  The geography has a width or "
                                        "height of zero (or consists of a single point)");
    const QString tooMany = QStringLiteral("Invalid parameter: A grid can have at most 100,000,000 cells.  Choose "
                                           "fewer columns or a wider cell.");
    const struct
    {
        const char* what;
        MGeoVectorData* parent;
        MGeoVectorData* mask;
        bool byWidth;
        double size;
        QString warning;
    } cases[] = {
        { "one-point parent", single, nullptr, false, 100, flat },
        { "width 1e-9", square, nullptr, true, 1e-9, tooMany },
        { "10^6 x 10^6 cells", square, nullptr, false, 1e6, tooMany },
        { "width 0", square, nullptr, true, 0,
          QStringLiteral("Invalid parameter: The pixel width must be greater than zero") },
        { "empty mask", square, away, false, 10, QStringLiteral("Quorvanta: The mask geography covers no grid cell") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        const QList<int> before = controller->GetGeoData().keys();
        GridGeographyBuilder::Choice choice;
        choice.parent = c.parent;
        choice.mask = c.mask;
        choice.name = QStringLiteral("refused");
        choice.byWidth = c.byWidth;
        choice.columns = int(c.size);
        choice.width = c.size;
        EXPECT_EQ(GridGeographyBuilder::Create(choice), -1);
        EXPECT_EQ(warnings.join(QLatin1Char('|')).toStdString(), c.warning.toStdString());
        EXPECT_EQ(controller->GetGeoData().keys(), before);
        EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(GridGeographies, ACancelWhileTheCellsAreMadeLeavesTheProjectAsItWas)
{
    const RectInT bounds(Box(0, 10, 0, 10), timeRange(0, 100, true, true));
    MGeoVectorData* square =
        Add(QStringLiteral("square"), { { { timeRange(0, 100, true, true), Square(0, 0, 10, 10) } } }, bounds);
    ASSERT_TRUE(square);
    for (MGeoVectorData* mask : { static_cast<MGeoVectorData*>(nullptr), square }) {
        SCOPED_TRACE(mask ? "masked" : "plain");
        const QList<int> before = controller->GetGeoData().keys();
        GridGeographyBuilder::Choice choice;
        choice.parent = square;
        choice.mask = mask;
        choice.name = QStringLiteral("cancelled");
        choice.columns = 300;
        ProgressCanceller canceller;
        EXPECT_EQ(GridGeographyBuilder::Create(choice), -1);
        canceller.Stop();
        EXPECT_GT(canceller.Presses(), 0);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(controller->GetGeoData().keys(), before);
        EXPECT_TRUE(TemporaryFiles().isEmpty());
    }
}

} // namespace
