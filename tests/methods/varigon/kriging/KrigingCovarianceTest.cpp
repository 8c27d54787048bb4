// The covariances of the kriging engine: the variogram structures against hand-worked values and
// against gstat's variogramLine, block averages against a double loop in R over the same points,
// raster cells by their signed offset, power models measured from their value at the diagonal,
// the cache that keeps cell and block averages, filled from many threads at once, and the fills of
// whole systems, which compute many pairs at once and take over those of the last system, against
// the same pairs one by one.

#include "CovariancePairs.h"
#include "KrigingCovarianceCache.h"
#include "KrigingGeometry.h"
#include "KrigingModel.h"
#include "KrigingSettings.h"
#include "KrigingSystem.h"
#include "NeighborCovariances.h"

#include "TestPaths.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

using Type = VariogramBasicModel::ModelType;

struct Structure
{
    Type type;
    double c, azimuth, minimumRange, maximumRange;
};

KrigingModel Model(const QVector<Structure>& structures, const QVector<double>& powerSills = {})
{
    VariogramModelAtT model;
    model.basicModels.clear();
    for (const Structure& s : structures)
        model.basicModels.append(VariogramBasicModel(s.type, s.c, s.azimuth, s.minimumRange, s.maximumRange));
    return KrigingModel(model, powerSills);
}

// The models of tests/data/kriging/covariances.R, by the names it writes.
QMap<QString, QVector<Structure>> RModels()
{
    const double pi = M_PI;
    return {
        { "sph", { { Type::Spherical, 2, 0, 10, 10 } } },
        { "exp", { { Type::Exponential, 1.5, 0, 12, 12 } } },
        { "gau", { { Type::Gaussian, 3, 0, 8, 8 } } },
        { "nug_sph", { { Type::Nugget, 0.4, 0, 0, 0 }, { Type::Spherical, 1.6, 0, 10, 10 } } },
        { "sph_aniso", { { Type::Spherical, 2, pi / 6, 5, 20 } } },
        { "nug_exp_aniso_gau",
          { { Type::Nugget, 0.25, 0, 0, 0 },
            { Type::Exponential, 1, pi / 4, 4, 16 },
            { Type::Gaussian, 0.5, -pi / 3, 6, 9 } } },
        { "pow", { { Type::Power, 0.5, 0, 1.5, 1.5 } } },
        { "pow_aniso", { { Type::Power, 0.5, pi / 3, 0.75, 1.5 } } },
        { "cubic", { { Type::Cubic, 2, 0, 10, 10 } } },
    };
}

QList<QStringList> CsvRows(const char* name)
{
    QFile file(TestPaths::Data(QStringLiteral("kriging/%1").arg(QLatin1String(name))));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QList<QStringList> rows;
    file.readLine();
    while (!file.atEnd()) {
        QStringList cells = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
        for (QString& cell : cells)
            cell = cell.trimmed();
        rows.append(cells);
    }
    return rows;
}

} // namespace

TEST(KrigingModel, StructuresGiveTheHandWorkedValues)
{
    const KrigingModel spherical = Model({ { Type::Spherical, 2, 0, 10, 10 } });
    EXPECT_DOUBLE_EQ(spherical.Variogram(5, 0), 1.375);
    EXPECT_DOUBLE_EQ(spherical.Variogram(10, 0), 2.0);
    EXPECT_DOUBLE_EQ(spherical.Variogram(25, 1), 2.0);
    EXPECT_DOUBLE_EQ(spherical.Covariance(5, 0), 0.625);
    EXPECT_DOUBLE_EQ(spherical.Covariance(0, 0), 2.0);
    EXPECT_EQ(spherical.Covariance(10, 0), 0.0);

    // Ranges 5 across and 20 along the azimuth 0: at h = 5 the range is reached across it only.
    const KrigingModel anisotropic = Model({ { Type::Spherical, 1, 0, 5, 20 } });
    EXPECT_DOUBLE_EQ(anisotropic.Variogram(5, M_PI / 2), 1.0);
    EXPECT_DOUBLE_EQ(anisotropic.Variogram(5, 0), 1.5 * 0.25 - 0.5 * 0.25 * 0.25 * 0.25);
    EXPECT_DOUBLE_EQ(anisotropic.Variogram(10, M_PI), anisotropic.Variogram(10, 0));

    // The cut-off of an exponential structure is where it is within 1e-6 of its contribution.
    const KrigingModel exponential = Model({ { Type::Exponential, 1.5, 0, 12, 12 } });
    const double cutoff = -12 * std::log(1e-6) / 3;
    EXPECT_NEAR(exponential.Cutoff(), cutoff, 1e-9);
    EXPECT_EQ(exponential.Variogram(cutoff + 1e-9, 0), 1.5);
    EXPECT_EQ(exponential.Covariance(cutoff + 1e-9, 0), 0.0);
    EXPECT_GT(exponential.Covariance(cutoff - 1e-3, 0), 0.0);

    const KrigingModel power = Model({ { Type::Power, 0.5, 0, 1.5, 1.5 } }, { 12.0 });
    EXPECT_DOUBLE_EQ(power.Variogram(4, 0), 4.0);
    EXPECT_TRUE(power.HasNoSill());
    EXPECT_EQ(power.Sill(), -1.0);
    EXPECT_EQ(power.Cutoff(), HUGE_VAL);

    const KrigingModel nugget = Model({ { Type::Nugget, 0.3, 0, 0, 0 } });
    EXPECT_EQ(nugget.Covariance(0, 0), 0.3);
    EXPECT_EQ(nugget.Covariance(1e-12, 0), 0.0);
    EXPECT_EQ(nugget.Variogram(0, 0), 0.3);
}

TEST(KrigingModel, CovariancesEqualGstatsVariogramLineForEveryTypeAndAnisotropy)
{
    const QMap<QString, QVector<Structure>> models = RModels();
    const QList<QStringList> rows = CsvRows("covariances.csv");
    ASSERT_EQ(rows.size(), 8 * 5 * 8 + 8);
    // The power models' diagonal value, as the data library would give it.
    const double diagonal = 40.0;
    for (const QStringList& row : rows) {
        const QString name = row[0];
        const double h = row[1].toDouble();
        const double theta = row[2].toDouble();
        const double gamma = row[3].toDouble();
        SCOPED_TRACE(QStringLiteral("%1 h=%2 theta=%3").arg(name).arg(h).arg(theta).toStdString());
        ASSERT_TRUE(models.contains(name));
        const QVector<Structure>& structures = models[name];
        QVector<double> powerSills;
        double nuggets = 0.0;
        for (const Structure& s : structures) {
            powerSills.append(s.type == Type::Power
                                  ? VariogramBasicModel(s.type, s.c, s.azimuth, s.minimumRange, s.maximumRange)
                                        .GetBasicModelValue(diagonal, s.azimuth)
                                  : 0.0);
            if (s.type == Type::Nugget)
                nuggets += s.c;
        }
        const KrigingModel model = Model(structures, powerSills);
        // gstat's semivariance at lag 0 leaves the nugget out; ours holds it.
        EXPECT_NEAR(model.Variogram(h, theta), h == 0 ? gamma + nuggets : gamma, 1e-9 * std::max(1.0, gamma));
        if (model.HasNoSill()) {
            EXPECT_NEAR(model.Covariance(h, theta), model.SillSubstitute() - gamma, 1e-9 * model.SillSubstitute());
            EXPECT_GT(model.SillSubstitute(), 0.0);
        } else {
            // The cut-off leaves at most 1e-6 of the contribution.
            EXPECT_NEAR(model.Covariance(h, theta), row[4].toDouble(), 1e-6 * model.Sill());
        }
    }
}

// A model's covariance is the sum, in structure order, of what the data library's structures give:
// bit for bit, for every type, at lag 0, at and around each range and cut-off, beyond them, and at
// a lag that is not a number, isotropic or not.
// Just inside its range a compact structure's covariance is its contribution less a sum of terms
// near it, which rounding can leave below 0 where the true value is near 1e-20; the kriging fills
// read a negative covariance as one that cannot be had, so it never is negative. The anisotropic
// structure goes through the data library's own value, the others through the plain structures.
TEST(KrigingModel, CompactStructuresAreNeverNegativeJustInsideTheirRange)
{
    struct Case
    {
        const char* name;
        QVector<Structure> structures;
    };
    const QVector<Case> cases = {
        { "cubic", { { Type::Nugget, 0.2, 0, 0, 0 }, { Type::Cubic, 1.0, 0, 1.00001, 1.00001 } } },
        { "spherical", { { Type::Spherical, 0.7, 0, 3.0000001, 3.0000001 } } },
        { "anisotropic cubic", { { Type::Cubic, 1.0, 0, 1.00001, 1.500015 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrigingModel model = Model(c.structures);
        const VariogramBasicModel& compact = model.Model().basicModels.last();
        // The last 1e-4 of the range, in both of its directions when it has two.
        std::vector<double> lags;
        for (double range : { compact.minimumRange, compact.maximumRange })
            for (int i = 0; i <= 4000; ++i)
                lags.push_back(range * (1.0 - i * 2.5e-8));
        int negative = 0;
        for (double direction : { 0.0, M_PI / 2 })
            for (double h : lags) {
                for (int l = 0; l < model.StructureCount(); ++l)
                    negative += model.StructureCovariance(l, h, direction) >= 0 ? 0 : 1;
                const double covariance = model.Covariance(h, direction);
                negative += covariance >= 0 ? 0 : 1;
            }
        EXPECT_EQ(negative, 0);
        if (!model.IsAnisotropic()) {
            std::vector<double> squared;
            for (double h : lags)
                squared.push_back(h * h);
            std::vector<double> values(squared.size(), 0.0);
            model.CovariancesAtSquaredLags(squared.data(), values.data(), int(values.size()));
            EXPECT_EQ(std::count_if(values.begin(), values.end(), [](double v) { return !(v >= 0); }), 0);
        }
    }
}

TEST(KrigingModel, CovariancesAreTheStructuresOwnBitForBit)
{
    struct Case
    {
        const char* name;
        QVector<Structure> structures;
    };
    const QVector<Case> cases = {
        { "nugget and spherical", { { Type::Nugget, 0.1, 0, 0, 0 }, { Type::Spherical, 0.9, 0, 100, 100 } } },
        { "two sphericals and a nugget",
          { { Type::Spherical, 0.5, 0, 10, 10 },
            { Type::Nugget, 0.2, 0, 0, 0 },
            { Type::Spherical, 0.3, 0, 80, 80 } } },
        { "exponential", { { Type::Exponential, 1.5, 0, 12, 12 } } },
        { "gaussian and nugget", { { Type::Gaussian, 2.0, 0, 30, 30 }, { Type::Nugget, 0.25, 0, 0, 0 } } },
        { "cubic", { { Type::Cubic, 0.7, 0, 45, 45 } } },
        { "three structures",
          { { Type::Spherical, 0.3, 0, 10, 10 },
            { Type::Exponential, 0.2, 0, 50, 50 },
            { Type::Cubic, 0.5, 0, 80, 80 } } },
        { "a structure of range 0", { { Type::Spherical, 0.4, 0, 0, 0 }, { Type::Gaussian, 0.6, 0, 7, 7 } } },
        { "anisotropic", { { Type::Spherical, 1.0, 0.3, 20, 60 }, { Type::Nugget, 0.2, 0, 0, 0 } } },
    };
    std::mt19937 random(17);
    std::uniform_real_distribution<double> lag(0, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrigingModel model = Model(c.structures);
        std::vector<double> lags = { 0.0, 1e-300, 1e-12, std::nan("") };
        for (int i = 0; i < model.StructureCount(); ++i)
            for (double at : { model.StructureCutoff(i), model.Model().basicModels[i].maximumRange })
                for (double h : { at, std::nextafter(at, 0.0), std::nextafter(at, HUGE_VAL), 2 * at })
                    lags.push_back(h);
        for (int i = 0; i < 200; ++i)
            lags.push_back(lag(random));
        for (double h : lags)
            for (double direction : { 0.0, 1.1 }) {
                double sum = 0.0;
                for (int i = 0; i < model.StructureCount(); ++i)
                    sum += model.StructureCovariance(i, h, direction);
                const double covariance = model.Covariance(h, direction);
                const bool same = std::isnan(sum) ? std::isnan(covariance) : covariance == sum;
                EXPECT_TRUE(same) << "h = " << h << ": " << covariance << " against " << sum;
            }
    }
}

TEST(KrigingCovarianceCache, BlockAveragesEqualAnRDoubleLoopOverTheSamePoints)
{
    const QMap<QString, QVector<Structure>> models = RModels();
    const QList<QStringList> rows = CsvRows("blocks.csv");
    ASSERT_EQ(rows.size(), 6);
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.join(QLatin1Char(',')).toStdString());
        const QRectF first(row[1].toDouble(), row[2].toDouble(), row[3].toDouble(), row[4].toDouble());
        const QRectF second(row[6].toDouble(), row[7].toDouble(), row[8].toDouble(), row[9].toDouble());
        KrigingSettings k;
        k.srcSupport = 2;
        k.srcGeoProps.geoType = GeoProps::Polygons;
        k.model = Model(models[row[0]]);
        k.srcDiscretization = { BuildCellGrid(first, row[5].toInt()), BuildCellGrid(second, row[10].toInt()) };
        k.srcBounds = { first, second };
        KrigingCovarianceCache cache(k);
        EXPECT_NEAR(cache.SourceCovariance(0, 1), row[11].toDouble(), 2e-6);
        EXPECT_EQ(cache.SourceCovariance(1, 0), cache.SourceCovariance(0, 1));
        if (first == second) {
            EXPECT_NEAR(cache.SourceCovariance(0, 0), row[11].toDouble(), 2e-6);
        }
    }
}

TEST(KrigingGeometry, TheCellGridAndCellRectanglesFollowTheRasterConventions)
{
    // A 10 x 5 cell with 20 points: 6 by 3 of them, at x + 10 i / 7 and y + 5 j / 4.
    const Discretization grid = BuildCellGrid(QRectF(100, 50, 10, 5), 20);
    ASSERT_EQ(grid.size(), 18);
    EXPECT_DOUBLE_EQ(grid[0].x, 100 + 10.0 / 7);
    EXPECT_DOUBLE_EQ(grid[0].y, 50 + 5.0 / 4);
    EXPECT_DOUBLE_EQ(grid[17].x, 100 + 60.0 / 7);
    EXPECT_DOUBLE_EQ(grid[17].y, 50 + 15.0 / 4);
    GeoProps raster;
    raster.geoType = GeoProps::Raster;
    raster.bounds = QRectF(10, 20, 6, 8);
    raster.columns = 3;
    raster.rows = 4;
    raster.pixelWidth = 2;
    raster.pixelHeight = 2;
    EXPECT_EQ(RasterCellRect(raster, 0), QRectF(10, 26, 2, 2)); // row 0 is the top row
    EXPECT_EQ(RasterCellCentre(raster, 4), QPointF(13, 25));
    EXPECT_EQ(RasterCellRow(raster, 4), 1);
    EXPECT_EQ(RasterCellColumn(raster, 5), 2);
    GeoProps polygons;
    polygons.geoType = GeoProps::Polygons;
    EXPECT_THROW(RasterCellRow(polygons, 0), std::logic_error);
    struct Case
    {
        QRectF a, b;
        double distance;
    };
    const Case cases[] = {
        { { 0, 0, 1, 1 }, { 2, 0, 1, 1 }, 1.0 }, // side by side
        { { 0, 0, 1, 1 }, { 4, 5, 1, 1 }, 5.0 }, // corner to corner
        { { 0, 0, 2, 2 }, { 1, 1, 2, 2 }, 0.0 }, // overlapping
        { { 0, 0, 1, 1 }, { 1, 1, 1, 1 }, 0.0 }, // touching at a corner
        { { 0, 0, 1, 1 }, { 0.5, -3, 1, 1 }, 2.0 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RectToRectDistance(c.a, c.b), c.distance);
        EXPECT_DOUBLE_EQ(RectToRectDistance(c.b, c.a), c.distance);
    }
    EXPECT_DOUBLE_EQ(PointToRectDistance(QPointF(4, 5), QRectF(0, 0, 1, 1)), 5.0);
    EXPECT_EQ(PointToRectDistance(QPointF(0.5, 1), QRectF(0, 0, 1, 1)), 0.0);
}

namespace {

// Source cells of 10 x 10 in a raster of the given columns and rows.
KrigingSettings RasterCells(const KrigingModel& model, int columns = 4, int rows = 3, int gridPoints = 9)
{
    KrigingSettings k;
    k.srcSupport = 1;
    k.srcGeoProps.geoType = GeoProps::Raster;
    k.srcGeoProps.bounds = QRectF(0, 0, 10 * columns, 10 * rows);
    k.srcGeoProps.columns = columns;
    k.srcGeoProps.rows = rows;
    k.srcGeoProps.pixelWidth = k.srcCellWidth = 10;
    k.srcGeoProps.pixelHeight = k.srcCellHeight = 10;
    k.srcCellGrid = BuildRasterCellGrid(k.srcGeoProps, gridPoints);
    k.model = model;
    return k;
}

// The mean covariance over the two cells' own grids, laid out from their rectangles.
double CellPairByHand(const KrigingSettings& k, int i, int j)
{
    const Discretization a = BuildCellGrid(RasterCellRect(k.srcGeoProps, i), 9);
    const Discretization b = BuildCellGrid(RasterCellRect(k.srcGeoProps, j), 9);
    double sum = 0;
    for (const DiscretizationPoint& p : a)
        for (const DiscretizationPoint& q : b)
            sum += k.model.Covariance(std::hypot(q.x - p.x, q.y - p.y), std::atan2(q.y - p.y, q.x - p.x));
    return sum / (a.size() * b.size());
}

} // namespace

TEST(KrigingCovarianceCache, RasterCellsKeepTheSignOfTheirOffset)
{
    // Oblique anisotropy: the diagonal neighbours down-right and down-left differ.
    const KrigingSettings oblique = RasterCells(Model({ { Type::Spherical, 1, M_PI / 4, 8, 30 } }));
    KrigingCovarianceCache cache(oblique);
    // Cells 0 | 1 over 4 | 5 (4 columns): 0 -> 5 runs down-right, 1 -> 4 down-left.
    const double downRight = cache.SourceCovariance(0, 5);
    const double downLeft = cache.SourceCovariance(1, 4);
    EXPECT_NEAR(downRight, CellPairByHand(oblique, 0, 5), 1e-12);
    EXPECT_NEAR(downLeft, CellPairByHand(oblique, 1, 4), 1e-12);
    EXPECT_GT(std::abs(downRight - downLeft), 0.05);
    EXPECT_EQ(cache.SourceCovariance(5, 0), downRight);
    EXPECT_EQ(cache.SourceCovariance(6, 11), downRight); // the same offset elsewhere
    EXPECT_EQ(cache.CachedCount(), 2u);
    EXPECT_NEAR(cache.SourceCovariance(3, 3),
                KrigingCovarianceCache::SupportVariance(oblique.model, oblique.srcCellGrid), 1e-15);

    // Along the axes the two diagonals agree.
    const KrigingSettings axis = RasterCells(Model({ { Type::Spherical, 1, 0, 8, 30 } }));
    KrigingCovarianceCache straight(axis);
    EXPECT_NEAR(straight.SourceCovariance(0, 5), straight.SourceCovariance(1, 4), 1e-12);

    KrigingSettings notRaster = oblique;
    notRaster.srcGeoProps.geoType = GeoProps::Polygons;
    KrigingCovarianceCache wrong(notRaster);
    EXPECT_THROW(wrong.SourceCovariance(0, 1), std::logic_error);
}

TEST(KrigingCovarianceCache, PointsPowerModelsBlocksAndSourcesToDestinations)
{
    // A power structure is measured from its value at the diagonal: the diagonal stays positive.
    KrigingSettings k;
    k.model = Model({ { Type::Nugget, 0.5, 0, 0, 0 }, { Type::Power, 0.5, 0, 1.5, 1.5 } }, { 0.0, 32.0 });
    k.srcPoints = { { 0, 0 }, { 4, 0 } };
    k.destPoints = { { 0, 4 } };
    KrigingCovarianceCache points(k);
    EXPECT_DOUBLE_EQ(points.SourceCovariance(1, 1), 32.5);
    EXPECT_DOUBLE_EQ(points.SourceCovariance(0, 1), 32.0 - 4.0);
    EXPECT_DOUBLE_EQ(points.SourceDestinationCovariance(0, 0), 28.0);
    // One structure alone, without averaging.
    EXPECT_DOUBLE_EQ(points.SourceDestinationCovariance(0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(points.SourceDestinationCovariance(0, 0, 1), 28.0);
    EXPECT_EQ(points.CachedCount(), 0u); // point pairs are not kept

    KrigingSettings b;
    b.srcSupport = b.destSupport = 2;
    b.supportCase = 3;
    b.srcGeoProps.geoType = b.destGeoProps.geoType = GeoProps::Polygons;
    b.model = Model({ { Type::Spherical, 1, 0, 10, 10 } });
    b.srcDiscretization = { BuildCellGrid({ 0, 0, 4, 4 }, 4), {}, BuildCellGrid({ 0, 20, 4, 4 }, 4), {} };
    b.srcBounds = { { 0, 0, 4, 4 }, { 100, 0, 4, 4 }, { 0, 20, 4, 4 }, { 2, 2, 4, 4 } };
    b.destDiscretization = { BuildCellGrid({ 5, 0, 2, 2 }, 4), {} };
    b.destBounds = { { 5, 0, 2, 2 }, { 5, 5, 1, 1 } };
    KrigingCovarianceCache blocks(b);
    // Farther apart than the range: 0 without points; the empty block near by cannot be computed.
    EXPECT_EQ(blocks.SourceCovariance(0, 1), 0.0);
    EXPECT_EQ(blocks.SourceCovariance(0, 2), 0.0);
    EXPECT_EQ(blocks.SourceCovariance(0, 3), -1.0);
    EXPECT_EQ(blocks.SourceCovariance(1, 1), -1.0);
    EXPECT_EQ(blocks.DestinationCovariance(0, 1), 0.0);
    EXPECT_EQ(blocks.DestinationCovariance(1, 1), -1.0);
    const double sd = blocks.SourceDestinationCovariance(0, 0);
    EXPECT_NEAR(sd, MeanCovariance(b.model, b.srcDiscretization[0], b.destDiscretization[0], QPointF(), -1), 1e-15);
    EXPECT_GT(sd, 0.0);
    EXPECT_EQ(blocks.SourceDestinationCovariance(2, 0), 0.0);
}

TEST(KrigingCovarianceCache, ManyThreadsFillTheCacheWithTheValuesOfOne)
{
    KrigingSettings k;
    k.srcSupport = 2;
    k.srcGeoProps.geoType = GeoProps::Polygons;
    k.model = Model({ { Type::Nugget, 0.1, 0, 0, 0 }, { Type::Exponential, 1, 0.3, 6, 15 } });
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 60);
    for (int i = 0; i < 60; ++i) {
        const QRectF rect(place(random), place(random), 3, 2);
        k.srcDiscretization.append(BuildCellGrid(rect, 6));
        k.srcBounds.append(rect);
    }
    QVector<QPair<int, int>> pairs;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j)
            pairs.append({ i, j });
    KrigingCovarianceCache serial(k);
    QVector<double> expected;
    for (const auto& pair : pairs)
        expected.append(serial.SourceCovariance(pair.first, pair.second));
    for (int threads : { 2, 8 }) {
        KrigingCovarianceCache shared(k);
        // Every pair asked four times, in both orders, the threads taking turns through the list.
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int n = t; n < 4 * pairs.size(); n += threads) {
                    const QPair<int, int>& pair = pairs[n % pairs.size()];
                    if (n & 1)
                        shared.SourceCovariance(pair.second, pair.first);
                    else
                        shared.SourceCovariance(pair.first, pair.second);
                }
            });
        for (std::thread& worker : workers)
            worker.join();
        for (int p = 0; p < pairs.size(); ++p)
            ASSERT_EQ(shared.SourceCovariance(pairs[p].first, pairs[p].second), expected[p]) << threads;
        EXPECT_EQ(shared.CachedCount(), size_t(60 * 61 / 2));
    }
}

TEST(KrigingCovarianceCache, SourcesToRasterCellsAverageOverEachCellsOwnGrid)
{
    KrigingSettings k;
    k.model = Model({ { Type::Spherical, 1, M_PI / 4, 8, 30 } });
    k.srcPoints = { { 5, 25 }, { 200, 200 } };
    k.destSupport = 1;
    k.supportCase = 1;
    k.destGeoProps.geoType = GeoProps::Raster;
    k.destGeoProps.bounds = QRectF(0, 0, 40, 30);
    k.destGeoProps.columns = 4;
    k.destGeoProps.rows = 3;
    k.destGeoProps.pixelWidth = k.destCellWidth = 10;
    k.destGeoProps.pixelHeight = k.destCellHeight = 10;
    k.destCellGrid = BuildRasterCellGrid(k.destGeoProps, 9);
    KrigingCovarianceCache cache(k);
    for (int cell : { 0, 3, 5, 11 }) {
        SCOPED_TRACE(cell);
        const Discretization own = BuildCellGrid(RasterCellRect(k.destGeoProps, cell), 9);
        double sum = 0;
        for (const DiscretizationPoint& t : own)
            sum += k.model.Covariance(std::hypot(t.x - 5, t.y - 25), std::atan2(t.y - 25, t.x - 5));
        EXPECT_NEAR(cache.SourceDestinationCovariance(0, cell), sum / own.size(), 1e-12);
    }
    // Beyond the range of every point of the cell: 0.
    EXPECT_EQ(cache.SourceDestinationCovariance(1, 0), 0.0);
}

TEST(CovariancePairs, PairTablesHoldEachPairOnceAndTemplatesTheirShiftedPairs)
{
    PairTable pairs;
    EXPECT_FALSE(BuildPairTable({}, pairs));
    ASSERT_TRUE(BuildPairTable({ { 3, 4, 2 } }, pairs));
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].weight, 2.0) << "half of 2 x 2 on the diagonal";

    // Points (0, 0) and (1, 0) weighing 3 and 5, whose weights a template ignores.
    const Discretization two { { 0, 0, 3 }, { 1, 0, 5 } };
    const double r2 = std::sqrt(2.0);
    const struct
    {
        bool offsetX, offsetY;
        QPointF offset;
        QVector<PointPair> expected;
        double least, greatest;
        const char* what;
    } cases[] = {
        { false, false, { 7, 7 }, { { 0, 0, 0.5 }, { 1, 0, 1 }, { 0, 0, 0.5 } }, 0, 0, "compact: n (n + 1) / 2 pairs" },
        { true, false, { 2, 0 }, { { 2, 0, 1 }, { 3, 0, 1 }, { 1, 0, 1 }, { 2, 0, 1 } }, 1, 3, "shifted along x" },
        { false,
          true,
          { 0, 1 },
          { { 1, M_PI / 2, 1 }, { r2, M_PI / 4, 1 }, { r2, 3 * M_PI / 4, 1 }, { 1, M_PI / 2, 1 } },
          1,
          r2,
          "shifted along y" },
        { true,
          true,
          { -1, 0 },
          { { 1, M_PI, 1 }, { 0, 0, 1 }, { 2, M_PI, 1 }, { 1, M_PI, 1 } },
          0,
          2,
          "shifted back onto the first point" },
    };
    for (const auto& c : cases) {
        double least = -5, greatest = -5;
        BuildTemplatePairTable(two, c.offsetX, c.offsetY, c.offset, pairs, least, greatest);
        ASSERT_EQ(pairs.size(), c.expected.size()) << c.what;
        for (int k = 0; k < pairs.size(); ++k) {
            EXPECT_NEAR(pairs[k].distance, c.expected[k].distance, 1e-12) << c.what << " " << k;
            EXPECT_NEAR(pairs[k].angle, c.expected[k].angle, 1e-12) << c.what << " " << k;
            EXPECT_EQ(pairs[k].weight, c.expected[k].weight) << c.what << " " << k;
        }
        EXPECT_NEAR(least, c.least, 1e-12) << c.what;
        EXPECT_NEAR(greatest, c.greatest, 1e-12) << c.what;
    }
}

namespace {

bool SameDouble(double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; }

// Points drawn uniformly in the square from (0, 0) to (50, 50).
QVector<QPointF> ScatteredPoints(int count, std::mt19937& random)
{
    std::uniform_real_distribution<double> place(0, 50);
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double x = place(random);
        points.append(QPointF(x, place(random)));
    }
    return points;
}

} // namespace

// Covariances of many squared lags at once are those of each lag's root one by one, bit for bit: at
// 0 and just above, at and around every range and cut-off, for a lag that is not a number, for runs
// longer than the batch the lags are taken in and for one lag left over from the pairs.
TEST(KrigingModel, CovariancesOfManyLagsAreThoseOfEachLagBitForBit)
{
    struct Case
    {
        const char* name;
        QVector<Structure> structures;
        QVector<double> powerSills;
    };
    const QVector<Case> cases = {
        { "nugget and spherical", { { Type::Nugget, 0.1, 0, 0, 0 }, { Type::Spherical, 0.9, 0, 40, 40 } }, {} },
        { "exponential", { { Type::Exponential, 1.5, 0, 12, 12 } }, {} },
        { "gaussian and nugget", { { Type::Gaussian, 2.0, 0, 30, 30 }, { Type::Nugget, 0.25, 0, 0, 0 } }, {} },
        { "cubic and nugget", { { Type::Cubic, 0.7, 0, 45, 45 }, { Type::Nugget, 0.3, 0, 0, 0 } }, {} },
        { "three structures",
          { { Type::Spherical, 0.3, 0, 10, 10 },
            { Type::Exponential, 0.2, 0, 50, 50 },
            { Type::Cubic, 0.5, 0, 80, 80 } },
          {} },
        { "a structure of range 0", { { Type::Spherical, 0.4, 0, 0, 0 }, { Type::Gaussian, 0.6, 0, 7, 7 } }, {} },
        { "a negative contribution", { { Type::Spherical, -0.5, 0, 20, 20 }, { Type::Nugget, 1, 0, 0, 0 } }, {} },
        { "power, computed by the library",
          { { Type::Nugget, 0.5, 0, 0, 0 }, { Type::Power, 0.5, 0, 1.5, 1.5 } },
          { 0.0, 32.0 } },
    };
    std::mt19937 random(29);
    std::uniform_real_distribution<double> lag(0, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrigingModel model = Model(c.structures, c.powerSills);
        std::vector<double> squared = { 0.0, 1e-300, 1e-24, std::nan(""), HUGE_VAL };
        for (int i = 0; i < model.StructureCount(); ++i)
            for (double at : { model.StructureCutoff(i), model.Model().basicModels[i].maximumRange }) {
                if (!std::isfinite(at))
                    continue;
                const double a2 = at * at;
                for (double s : { a2, std::nextafter(a2, 0.0), std::nextafter(a2, HUGE_VAL), 4 * a2 })
                    squared.push_back(s);
                // Squares whose roots fall just either side of the range.
                for (double h : { std::nextafter(at, 0.0), at, std::nextafter(at, HUGE_VAL) })
                    squared.push_back(h * h);
            }
        while (squared.size() < 203)
            squared.push_back(std::pow(lag(random), 2));
        for (size_t count : { size_t(1), size_t(2), size_t(3), size_t(64), size_t(65), squared.size() }) {
            std::vector<double> values(count, -7.0);
            model.CovariancesAtSquaredLags(squared.data(), values.data(), int(count));
            for (size_t k = 0; k < count; ++k) {
                const double one = model.Covariance(std::sqrt(squared[k]), 0.0);
                ASSERT_TRUE(SameDouble(values[k], one))
                    << "lag^2 " << squared[k] << " of " << count << ": " << values[k] << " against " << one;
            }
            // In place, as the cache asks for them.
            std::vector<double> inPlace(squared.begin(), squared.begin() + long(count));
            model.CovariancesAtSquaredLags(inPlace.data(), inPlace.data(), int(count));
            for (size_t k = 0; k < count; ++k)
                ASSERT_TRUE(SameDouble(inPlace[k], values[k])) << k;
        }
    }
}

// A system's covariances filled at once, taking over the pairs of the worker's last system, are the
// pairs one by one, SourceCovariance(neighbour i, neighbour j) for i <= j, in both triangles: for
// points with and without anisotropy (where a pair in the other order is another double), raster
// cells and blocks, through lists that overlap, reverse, come again unchanged, repeat an id, shrink,
// grow and part, and after a fill through another cache with the same ids.
TEST(NeighborCovariances, FilledSystemsHoldThePairsOneByOne)
{
    std::mt19937 random(41);
    const QVector<QPointF> points = ScatteredPoints(40, random);

    KrigingSettings isotropic;
    isotropic.model = Model({ { Type::Nugget, 0.1, 0, 0, 0 }, { Type::Spherical, 0.9, 0, 30, 30 } });
    isotropic.srcPoints = points;
    KrigingSettings other = isotropic;
    other.model = Model({ { Type::Exponential, 2.0, 0, 25, 25 } });
    KrigingSettings anisotropic = isotropic;
    anisotropic.model = Model({ { Type::Spherical, 1.0, 0.7, 10, 40 }, { Type::Nugget, 0.2, 0, 0, 0 } });
    const KrigingSettings cells = RasterCells(Model({ { Type::Spherical, 1, M_PI / 4, 15, 35 } }), 8, 5, 4);
    KrigingSettings blocks;
    blocks.srcSupport = 2;
    blocks.srcGeoProps.geoType = GeoProps::Polygons;
    blocks.model = Model({ { Type::Nugget, 0.1, 0, 0, 0 }, { Type::Exponential, 1, 0.3, 6, 15 } });
    for (const QPointF& corner : ScatteredPoints(40, random)) {
        const QRectF rect(corner, QSizeF(3, 2));
        blocks.srcDiscretization.append(BuildCellGrid(rect, 4));
        blocks.srcBounds.append(rect);
    }

    const QVector<QVector<int>> lists = {
        { 0, 1, 2, 3, 4, 5, 6, 7 },
        { 1, 2, 3, 4, 5, 6, 7, 8 },
        { 8, 7, 6, 5, 4, 3, 2, 1 },
        { 8, 7, 6, 5, 4, 3, 2, 1 },
        { 3, 9, 5, 1, 7, 11, 2, 8 },
        { 3, 9, 5, 5, 7, 11, 2 },
        { 3, 9, 5, 5, 7, 11, 2 },
        { 30, 31, 32, 33 },
        {},
        { 32, 30, 12, 13, 14, 33, 31, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26 },
        { 39 },
        { 24, 25, 26, 39, 38, 37, 1, 0 },
    };
    struct Case
    {
        const char* name;
        const KrigingSettings* settings;
    };
    const Case cases[] = {
        { "points", &isotropic },
        { "anisotropic points", &anisotropic },
        { "raster cells", &cells },
        { "blocks", &blocks },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KrigingCovarianceCache cache(*c.settings);
        KrigingCovarianceCache oneByOne(*c.settings);
        KrigingCovarianceCache elsewhere(other);
        NeighborCovariances kept;
        for (int pass = 0; pass < 2; ++pass) {
            for (int l = 0; l < lists.size(); ++l) {
                const QVector<int>& list = lists[l];
                const int n = list.size();
                // A system with room for constraint rows beside the covariances, which stay as they were.
                const size_t rows = size_t(n) + 2;
                std::vector<double> matrix(rows * rows, -9.0);
                ASSERT_TRUE(kept.Fill(list, cache, matrix.data(), rows)) << l;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i <= j; ++i) {
                        const double expected = oneByOne.SourceCovariance(list[i], list[j]);
                        ASSERT_EQ(matrix[size_t(i) + size_t(j) * rows], expected) << "list " << l << " " << i << j;
                        ASSERT_EQ(matrix[size_t(j) + size_t(i) * rows], expected) << "list " << l << " " << j << i;
                    }
                for (size_t r = 0; r < rows; ++r)
                    for (size_t col = size_t(n); col < rows; ++col)
                        ASSERT_EQ(matrix[r + col * rows], -9.0);
            }
            // Another cache with the same ids: none of the kept pairs belong to it.
            if (c.settings == &isotropic) {
                std::vector<double> matrix(64, 0.0);
                const QVector<int> list = { 25, 26, 39, 1 };
                ASSERT_TRUE(kept.Fill(list, elsewhere, matrix.data(), 4));
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i <= j; ++i)
                        ASSERT_EQ(matrix[size_t(i) + size_t(j) * 4], elsewhere.SourceCovariance(list[i], list[j]));
            }
        }
    }
}

// A pair that cannot be had, a block without points, fails the fill, which keeps nothing of it; the
// vector of a destination, filled at once, is the covariances one by one.
TEST(NeighborCovariances, AFailedFillKeepsNothingAndVectorsAreThePairsOneByOne)
{
    KrigingSettings blocks;
    blocks.srcSupport = 2;
    blocks.srcGeoProps.geoType = GeoProps::Polygons;
    blocks.model = Model({ { Type::Spherical, 1, 0, 10, 10 } });
    blocks.srcDiscretization = { BuildCellGrid({ 0, 0, 4, 4 }, 4), {}, BuildCellGrid({ 0, 5, 4, 4 }, 4) };
    blocks.srcBounds = { { 0, 0, 4, 4 }, { 2, 2, 4, 4 }, { 0, 5, 4, 4 } };
    KrigingCovarianceCache cache(blocks);
    NeighborCovariances kept;
    std::vector<double> matrix(9, 0.0);
    ASSERT_TRUE(kept.Fill({ 0, 2 }, cache, matrix.data(), 3));
    EXPECT_FALSE(kept.Fill({ 0, 1, 2 }, cache, matrix.data(), 3));
    ASSERT_TRUE(kept.Fill({ 2, 0 }, cache, matrix.data(), 3));
    EXPECT_EQ(matrix[1], cache.SourceCovariance(2, 0));
    EXPECT_GT(matrix[1], 0.0);

    KrigingSettings k;
    std::mt19937 random(43);
    k.srcPoints = ScatteredPoints(20, random);
    k.destPoints = ScatteredPoints(20, random);
    k.destGeoProps.id = 1;
    for (const KrigingModel& model :
         { Model({ { Type::Nugget, 0.1, 0, 0, 0 }, { Type::Spherical, 0.9, 0, 30, 30 } }),
           Model({ { Type::Gaussian, 1.0, 0, 20, 20 } }), Model({ { Type::Spherical, 1.0, 0.7, 10, 40 } }) }) {
        k.model = model;
        KrigingCovarianceCache points(k);
        QVector<int> neighbors;
        for (int i = 19; i >= 0; i -= 2)
            neighbors.append(i);
        velt_vector vector(neighbors.size() + 1, -9.0);
        for (int destination : { 0, 7, 19 }) {
            ASSERT_TRUE(FillKrigingVector(k, neighbors, points, destination, vector));
            for (int i = 0; i < neighbors.size(); ++i)
                ASSERT_EQ(vector[i], points.SourceDestinationCovariance(neighbors[i], destination)) << i;
            EXPECT_EQ(vector[neighbors.size()], -9.0);
        }
    }
}
