// The ad hoc variogram model that plug-ins ask for: its common time intervals, where the points
// lie at each object time, the classes of separations, and the progress service left as found.
// Expected values are worked by hand from the fixture: three points existing over [0, 100],
// [0, 40] and [60, 100], whose object times are therefore [0, 40], (40, 60) and [60, 100].

#include "MVectorDataset.h"
#include "ProgramGeographies.h"
#include "ProgressTexts.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "VELT_Progress.h"
#include "VariogramModel.h"
#include "geography/MGeoVectorData.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "TestPaths.h"
#include "pluginapi/RandomAPI.h"
#include "pluginapi/RasterAPI.h"
#include "pluginapi/VariogramAPI.h"
#include "AdHocVariogramGeneration.h"
#include "VariogramRegularization.h"
#include "PoolSizes.h"

#include <QFile>
#include <QProgressDialog>
#include <QTextStream>
#include <QThreadPool>

#include <cmath>

namespace {

// Initialising this constant registers the application while the program's globals are set up,
// before the tests run. googletest takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Both ends belong to the interval, so Closed(20, 20) still holds the instant 20, while an
// interval from 5 to 5 that is open at both ends holds nothing.
// CommonIntervalsOfGeographyDatasetsAndRequest relies on that difference.
Interval Closed(qint64 start, qint64 end) { return Interval { start, end, true, true }; }

// Equal here means the same intervals in the same order, each compared as a TimeStamp. The sizes
// are compared first because the loop runs over a and would otherwise index past the end of a
// shorter b.
bool SameIntervals(const QVector<Interval>& a, const QVector<Interval>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (TimeStamp(a.at(i)) != TimeStamp(b.at(i)))
            return false;
    return true;
}

class VariogramGeneration : public ShellFixture
{
protected:
    // The base fixture and Start() come first because AddWells() needs the controller. If the
    // wells can't be made, the fatal assertion makes googletest skip the test body, so the tests
    // can take mWells as a valid geography.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        mWells = AddWells();
        ASSERT_GE(mWells, 0);
    }

    // Builds the three points whose creation order, 0 to 2, is the object number used in the
    // tests' tables. The box is 300 by 400, so its diagonal is 500 and half of it is the 250
    // expected as cloudMaxDistance. Returns -1 when the builder can't finish, which SetUp() turns
    // into a failure.
    int AddWells()
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 300, 0, 400 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        const QPointF places[] = { { 0, 0 }, { 300, 400 }, { 100, 200 } };
        const timeRange lives[] = { timeRange(0, 100, true, true), timeRange(0, 40, true, true),
                                    timeRange(60, 100, true, true) };
        for (int i = 0; i < 3; ++i)
            builder.CreateChain({ new KRPoint(places[i].x(), places[i].y()) }, { lives[i] }, -1);
        const QString path = mFolder.filePath(QStringLiteral("wells"));
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return -1;
        return controller->AddNewVectorGeography(path, QStringLiteral("wells"), QString(), PlainNumber, -1, nullptr);
    }

    // A grid of side x side squares of 100 over [0, 100], numbered row by row, with a dataset whose
    // values vary smoothly with the squares' places and a little from square to square.
    DataId AddParcels(int side)
    {
        const double size = 100;
        VELTBuilder builder(RectInT(Rect2D { 0, side * size, 0, side * size }, timeRange(0, 100, true, true)), nullptr,
                            nullptr);
        // Filled in the same loop that creates the squares, so value k belongs to square k.
        // Changing the order of either loop must keep the two in step.
        QVector<double> values;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                const double x = column * size, y = row * size;
                builder.CreateChain({ new KRPolygon(QVector<QPointF> {
                                        { x, y }, { x + size, y }, { x + size, y + size }, { x, y + size } }) },
                                    { timeRange(0, 100, true, true) }, -1);
                // The last term takes one of five levels from 0 to 1.2, so neighbours differ
                // without any random input. For row 1 and column 2 it is (7 + 6) % 5 = 3, which
                // adds 0.9 to the smooth part.
                values.append(std::sin(x / 150) + std::cos(y / 220) + 0.3 * ((row * 7 + column * 3) % 5));
            }
        const QString path = mFolder.filePath(QStringLiteral("parcels"));
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return DataId(-1);
        const int geography =
            controller->AddNewVectorGeography(path, QStringLiteral("parcels"), QString(), PlainNumber, -1, nullptr);
        const int id = VELT_NewVectorDataset(geography, QStringLiteral("yield"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        // An EXPECT and not an ASSERT, because googletest's fatal assertions return without a
        // value and so can't be used in a function that returns one.
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Closed(0, 100), values, {}, false, false));
        return DataId(id);
    }

    // A decimal dataset of the geography with values over each interval.
    static DataId Dataset(int geographyId, const QString& name, const QVector<Interval>& intervals)
    {
        const int id =
            VELT_NewVectorDataset(geographyId, name, MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1, QString());
        // Every interval gets the same three values, one for each object, which suits the
        // geographies of three objects such as the wells and the unit squares.
        for (const Interval& interval : intervals)
            EXPECT_TRUE(VELT_AddDataValues(id, 0, interval, QVector<double> { 1, 2, 3 }, {}, false, false));
        return DataId(id);
    }

    // Asks as a plug-in asks: the traditional estimator, no second dataset, the nugget fitted.
    bool Generate(VariogramModel& model, const DataId& dataset, const Interval& interval, bool discretize = false)
    {
        return controller->GenerateVariogramModel(model, dataset, interval, VariogramModel::Traditional, DataId(), 0,
                                                  true, 0.0, discretize);
    }

    // meuse of package sp (tests/data/variogram/meuse_points.txt) over [0, 100], with log(zinc)
    // times (1 + step x i) over [10 i, 10 i + 5] for i < intervals.
    DataId AddMeuse(int intervals, double step)
    {
        QVector<QPointF> places;
        QVector<double> values;
        QFile file(TestPaths::Data(QStringLiteral("variogram/meuse_points.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Skips blank lines, lines with fewer than three fields and comment lines starting
            // with #. The count of 155 checked after the loop shows whether this dropped or kept
            // too much.
            if (row.size() < 3 || row.at(0).startsWith(QLatin1Char('#')))
                continue;
            places.append({ row.at(0).toDouble(), row.at(1).toDouble() });
            values.append(row.at(2).toDouble());
        }
        EXPECT_EQ(places.size(), 155);
        // QSizeF() is the invalid size of -1 by -1, not zero. The rectangle is therefore not null,
        // and united(), which ignores null rectangles, counts it as reaching one unit left of and
        // above its point. Points at x = 10 and x = 20 give a box from 9 to 20, so every point
        // lies within it.
        QRectF box(places.at(0), QSizeF());
        for (const QPointF& place : places)
            box = box.united(QRectF(place, QSizeF()));
        VELTBuilder builder(
            RectInT(Rect2D { box.left(), box.right(), box.top(), box.bottom() }, timeRange(0, 100, true, true)),
            nullptr, nullptr);
        for (const QPointF& place : places)
            builder.CreateChain({ new KRPoint(place.x(), place.y()) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(QStringLiteral("meuse"));
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return DataId(-1);
        const int geography =
            controller->AddNewVectorGeography(path, QStringLiteral("meuse"), QString(), PlainNumber, -1, nullptr);
        const int id = VELT_NewVectorDataset(geography, QStringLiteral("log zinc"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        // The factor makes the intervals differ: with a step of 0.15, i = 7 multiplies the values
        // by 2.05 and so their semivariances by 2.05 squared, about 4.2. Models put in the wrong
        // order of time would then be noticed. With a step of 0 the values stay as read.
        for (int i = 0; i < intervals; ++i) {
            QVector<double> scaled = values;
            for (double& value : scaled)
                value *= 1.0 + step * i;
            EXPECT_TRUE(VELT_AddDataValues(id, 0, Closed(10 * i, 10 * i + 5), scaled, {}, false, false));
        }
        return DataId(id);
    }

    // The bar shows a value as given only while no section of the operation is left pushed.
    static int ShownFor(int percent)
    {
        VELT_Progress::UpdateProgress(percent, nullptr);
        return VELT_Progress::ProgressValue();
    }

    // Holds the files that the builders write. QTemporaryDir removes the folder with the fixture,
    // and googletest makes a new fixture for each test, so fixed file names such as "wells" don't
    // collide between tests.
    QTemporaryDir mFolder;
    ProgramGeographies mGeographies;
    int mWells = -1;
};

// An expected interval is the overlap of the first dataset's intervals, the second's if one is
// given, and the request. With both datasets, [10, 20] and [70, 80] meet [15, 75] in [15, 20] and
// [70, 75], and a request ending at 72 cuts the latter to [70, 72].
TEST_F(VariogramGeneration, CommonIntervalsOfGeographyDatasetsAndRequest)
{
    const DataId first = Dataset(mWells, QStringLiteral("depth"), { Closed(10, 20), Closed(70, 80) });
    const DataId second = Dataset(mWells, QStringLiteral("flow"), { Closed(15, 75) });
    // The last case builds its id by hand, with the geography's number above the low 16 bits and
    // 99 below them. It names the right geography but a dataset the test never made, and that must
    // give no intervals rather than be treated like the absent second dataset of DataId().
    const struct
    {
        DataId second;
        Interval requested;
        QVector<Interval> expected;
    } cases[] = {
        { DataId(), Closed(0, 1000), { Closed(10, 20), Closed(70, 80) } },
        { second, Closed(0, 1000), { Closed(15, 20), Closed(70, 75) } },
        { second, Closed(0, 72), { Closed(15, 20), Closed(70, 72) } },
        { DataId(), Closed(200, 300), {} },                // after every value
        { DataId(), Interval { 5, 5, false, false }, {} }, // holds no time
        { DataId(), Interval { 50, 5, true, true }, {} },  // ends before it starts
        { DataId(), Closed(20, 20), { Closed(20, 20) } },
        { DataId((mWells << 16) | 99), Closed(0, 1000), {} }, // a second dataset without values
    };
    for (const auto& c : cases)
        EXPECT_TRUE(
            SameIntervals(AdHocVariogramGeneration::CommonIntervals(mWells, first, c.second, c.requested), c.expected))
            << c.requested.startTime << " to " << c.requested.endTime;
}

TEST_F(VariogramGeneration, AbsentPointsAreMissingNotPlacedAtInfinity)
{
    const AdHocVariogramGeneration::ObjectLocations locations = AdHocVariogramGeneration::PointLocations(mWells);
    ASSERT_EQ(locations.stamps.size(), 3);
    // One time is taken inside each object time. Object 1 lives over [0, 40] and is absent at 50
    // and 80; object 2 lives over [60, 100] and is absent at 20 and 50; object 0 is always there.
    const struct
    {
        qint64 time;
        QSet<int> absent;
    } cases[] = { { 20, { 2 } }, { 50, { 1, 2 } }, { 80, { 1 } } };
    const QPointF places[] = { { 0, 0 }, { 300, 400 }, { 100, 200 } };
    const GeoProps properties = controller->GetGeography(mWells)->GetProperties();
    for (const auto& c : cases) {
        const int stamp = locations.StampContaining(c.time);
        // Fatal because the stamp is used as an index from here on, and StampContaining() answers
        // -1 for a time outside every object time, as the check at 101 shows.
        ASSERT_GE(stamp, 0) << c.time;
        EXPECT_EQ(locations.absent.at(stamp), c.absent) << c.time;
        const VELT_MissingData missing = AdHocVariogramGeneration::MissingRecord(properties, locations, stamp);
        for (int object = 0; object < 3; ++object) {
            // An absent object keeps its place in the list, so an index means the same object at
            // every stamp. Its coordinates must be finite but are otherwise unchecked: only the
            // absent set and the missing record say that they are not to be used.
            const QPointF point = locations.points.at(stamp).at(object);
            EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y())) << c.time << " " << object;
            EXPECT_EQ(missing.isMissing(object), c.absent.contains(object)) << c.time << " " << object;
            if (!c.absent.contains(object)) {
                EXPECT_EQ(point, places[object]) << c.time << " " << object;
            }
        }
    }
    EXPECT_EQ(locations.StampContaining(101), -1);
}

TEST_F(VariogramGeneration, SeparationClasses)
{
    VariogramModel model;
    model.lagCount = 20;
    model.lagSize = 12.5;
    model.lagTolerance = 6.25;
    model.angleCount = 3;
    model.startAngle = 10.0;
    model.angleLag = 45.0;
    model.angleTolerance = 22.5;
    const QVector<AdHocVariogramGeneration::Bounds> lags = AdHocVariogramGeneration::LagClasses(model);
    ASSERT_EQ(lags.size(), 20);
    // Class k starts at k times the lag size and is twice the tolerance wide. With a lag of 12.5
    // and a tolerance of 6.25, class 0 is [0, 12.5] and class 3 is [37.5, 50].
    EXPECT_DOUBLE_EQ(lags.at(0).first, 0.0);
    EXPECT_DOUBLE_EQ(lags.at(0).second, 12.5);
    EXPECT_DOUBLE_EQ(lags.at(3).first, 37.5);
    EXPECT_DOUBLE_EQ(lags.at(3).second, 50.0);
    // A model saved from the dialog holds the tolerance as its page wrote it, half the lag to six
    // digits (0.1668655 as 0.166865): its lags still join end to end. A wider one overlaps them.
    model.lagSize = 0.333731;
    // Twice this tolerance is 0.33373, which is 0.000001 short of the lag. Taken literally, it
    // would leave a gap of that width between neighbouring classes, and a pair whose distance fell
    // there would belong to no class.
    model.lagTolerance = 0.166865;
    const QVector<AdHocVariogramGeneration::Bounds> joined = AdHocVariogramGeneration::LagClasses(model);
    ASSERT_EQ(joined.size(), 20);
    // Compared with EXPECT_EQ and not EXPECT_DOUBLE_EQ: the end of one class and the start of the
    // next must be the same number, since even a rounding difference would leave a gap or an
    // overlap.
    for (int k = 0; k + 1 < joined.size(); ++k)
        EXPECT_EQ(joined.at(k).second, joined.at(k + 1).first) << k;
    model.lagTolerance = 0.2;
    // A tolerance clearly above half the lag is used as given. Class 3 ends at 1.001193 + 0.4 =
    // 1.401193, beyond the start of class 4 at 1.334924, so a pair at 1.35 lies in both.
    EXPECT_DOUBLE_EQ(AdHocVariogramGeneration::LagClasses(model).at(3).second, 3 * 0.333731 + 0.4);
    const QVector<AdHocVariogramGeneration::Bounds> directions = AdHocVariogramGeneration::DirectionClasses(model);
    ASSERT_EQ(directions.size(), 3);
    // Direction 2: 10 + 2 x 45 = 100 degrees, +- 22.5.
    EXPECT_DOUBLE_EQ(directions.at(2).first, 77.5 * M_PI / 180.0);
    // The bounds come in radians although the model's angles are set in degrees.
    EXPECT_DOUBLE_EQ(directions.at(2).second, 122.5 * M_PI / 180.0);
}

TEST_F(VariogramGeneration, AnsweredWithSettingsAndTheProgressServiceAsFound)
{
    const DataId depth = Dataset(mWells, QStringLiteral("depth"), { Closed(0, 100) });
    // Plays the plug-in's own operation, already running when the model is asked for. It must
    // outlive the checks at the end, which read the text and value of the progress service after
    // Generate() has returned.
    VELT_Progress progress("Method", "Working", "Cancel");
    VariogramModel model;
    EXPECT_TRUE(Generate(model, depth, Closed(0, 100)));
    EXPECT_EQ(model.name, QStringLiteral("Ad hoc model"));
    EXPECT_DOUBLE_EQ(model.cloudMaxDistance, 250.0); // half the diagonal of 300 x 400
    // At most two of the three wells at a time give at most one pair: too few to fit, so every
    // object time gets the default model, which the store refuses later.
    ASSERT_EQ(model.centroidModel.size(), 3);
    for (const VariogramModelAtT& fitted : model.centroidModel)
        EXPECT_EQ(fitted, VariogramModelAtT());
    EXPECT_EQ(model.deconvolutionModel, model.centroidModel);
    EXPECT_EQ(VELT_Progress::ProgressText(), QString::fromLatin1(AdHocVariogramGeneration::calculatingText));
    EXPECT_EQ(ShownFor(40), 40);
}

TEST_F(VariogramGeneration, NoCommonIntervalIsFalseWithoutProgress)
{
    const DataId depth = Dataset(mWells, QStringLiteral("depth"), { Closed(0, 100) });
    VELT_Progress progress("Method", "Working", "Cancel");
    VariogramModel model;
    EXPECT_FALSE(Generate(model, depth, Closed(500, 600)));
    // The name "Ad hoc model" is set on success, so its absence shows that a refused request left
    // the model unnamed. The text still being "Working" shows that the request was refused before
    // any progress was shown.
    EXPECT_NE(model.name, QStringLiteral("Ad hoc model"));
    EXPECT_EQ(VELT_Progress::ProgressText(), QStringLiteral("Working"));
    EXPECT_EQ(ShownFor(40), 40);
}

TEST_F(VariogramGeneration, CancelAtTheFirstTextEnds)
{
    const DataId depth = Dataset(mWells, QStringLiteral("depth"), { Closed(0, 100) });
    VELT_Progress progress("Method", "Working", "Cancel");
    // The cancel is already pending when generation starts. Since creatingText is the text left
    // afterwards, the run stopped there and never went on to calculatingText.
    VELT_Progress::RequestCancel();
    VariogramModel model;
    EXPECT_FALSE(Generate(model, depth, Closed(0, 100)));
    EXPECT_NE(model.name, QStringLiteral("Ad hoc model"));
    EXPECT_EQ(VELT_Progress::ProgressText(), QString::fromLatin1(AdHocVariogramGeneration::creatingText));
}

TEST_F(VariogramGeneration, PolygonsArePlacedAtTheirCentroidsAndDiscretizedInside)
{
    // Three unit squares [i, i + 1] x [1, 2] over [0, 100].
    const int parcels = mGeographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    // With a count of 0 a null pointer is passed, so the centroids are still worked out but no
    // discretization is filled in. With 15, the one stamp gets its settings with 15 points in each
    // square.
    for (const int count : { 0, 15 }) {
        VariogramModel discretization;
        discretization.discretizationScheme = 2;
        discretization.discretizationRandomPointCount = count;
        AdHocVariogramGeneration::ObjectLocations locations;
        ASSERT_TRUE(
            AdHocVariogramGeneration::PolygonLocations(parcels, count > 0 ? &discretization : nullptr, {}, locations));
        ASSERT_EQ(locations.stamps.size(), 1);
        ASSERT_EQ(locations.points.at(0).size(), 3);
        EXPECT_TRUE(locations.absent.at(0).isEmpty());
        ASSERT_EQ(locations.discretization.size(), count > 0 ? 1 : 0);
        for (int object = 0; object < 3; ++object) {
            // Object numbers start at 0 while the squares start at x = 1, so object 0 covers [1,
            // 2] x [1, 2] and its centroid is (1.5, 1.5).
            const QRectF square(object + 1, 1, 1, 1);
            EXPECT_EQ(locations.points.at(0).at(object), square.center()) << object;
            if (count == 0)
                continue;
            const VariogramCalcSettings& settings = locations.discretization.at(0);
            EXPECT_EQ(settings.objectExtents.at(object), square) << object;
            ASSERT_EQ(settings.objectPoints.at(object).size(), count) << object;
            for (const DiscretizationPoint& point : settings.objectPoints.at(object)) {
                EXPECT_TRUE(square.contains(point.x, point.y)) << object;
                EXPECT_EQ(point.weight, 1.0);
            }
        }
    }
    const DataId area = Dataset(parcels, QStringLiteral("area"), { Closed(0, 100) });
    for (const bool discretize : { false, true }) {
        VELT_Progress progress("Method", "Working", "Cancel");
        VariogramModel model;
        EXPECT_TRUE(Generate(model, area, Closed(0, 100), discretize));
        EXPECT_EQ(model.discretizationScheme, discretize ? 2 : 0);
        EXPECT_EQ(model.centroidModel.size(), 1);
        EXPECT_EQ(model.deconvolutionModel.size(), 1);
        // Without discretization the point-support model is the centroid model itself. With it the
        // two may differ, so only their number is checked.
        if (!discretize)
            EXPECT_EQ(model.deconvolutionModel.first(), model.centroidModel.first());
        EXPECT_EQ(ShownFor(40), 40);
    }
}

// Discretized polygons take their points from the library's seeded generator: two runs from one
// seed give the same point-support model, and the user's progress dialog shows the discretization
// and then the centroids; without discretization the centroids alone.
TEST_F(VariogramGeneration, APolygonModelIsTheSameInTwoRunsFromOneSeed)
{
    // 8 x 8 squares give 64 objects and 2016 pairs, enough for a fitted model, where three objects
    // give three pairs at most.
    const DataId area = AddParcels(8);
    ASSERT_TRUE(area.isValid());
    const QString discretizing = QString::fromLatin1(AdHocVariogramGeneration::discretizingText);
    const QString centroids = QString::fromLatin1(AdHocVariogramGeneration::centroidsText);
    const struct
    {
        bool discretize;
        QStringList texts;
    } cases[] = { { true, { discretizing, centroids } }, { false, { centroids } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discretize ? "discretized" : "at the centroids");
        QVector<VariogramModel> models;
        for (int run = 0; run < 2; ++run) {
            VELT_Progress progress("Method", "Working", "Cancel");
            ProgressTexts texts;
            // Seeded again before each run. Otherwise the second run would carry on from where the
            // first left the generator and draw other points in the polygons.
            VELT_SetRandomSeed(20);
            VariogramModel model;
            EXPECT_TRUE(Generate(model, area, Closed(0, 100), c.discretize));
            texts.Stop();
            EXPECT_EQ(texts.ShownOf({ discretizing, centroids }), c.texts)
                << texts.Shown().join(QLatin1Char('|')).toStdString();
            models.append(model);
        }
        ASSERT_EQ(models.at(0).deconvolutionModel.size(), 1);
        // Without this check, two runs that both failed to fit would each give the default model
        // and pass the comparison below.
        EXPECT_TRUE(models.at(0).deconvolutionModel.first().isValid());
        EXPECT_EQ(models.at(1).deconvolutionModel, models.at(0).deconvolutionModel);
        EXPECT_EQ(models.at(1).centroidModel, models.at(0).centroidModel);
    }
}

TEST_F(VariogramGeneration, LinesAndUnknownGeographiesAreFalse)
{
    const int roads = mGeographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    const DataId length = Dataset(roads, QStringLiteral("length"), { Closed(0, 100) });
    VariogramModel model;
    EXPECT_FALSE(Generate(model, length, Closed(0, 100)));
    // An id whose upper part names geography 77, which the test never made. The model is shared
    // with the request for lines, so the last check covers both refusals.
    EXPECT_FALSE(Generate(model, DataId(77 << 16), Closed(0, 100)));
    EXPECT_NE(model.name, QStringLiteral("Ad hoc model"));
}

// The model a plug-in asks for on meuse log(zinc) is stored with the dataset, and fits the
// empirical variogram at least as well as gstat's fit.variogram of a nugget and a spherical or an
// exponential structure on the same bins (meuse_adhoc.txt, variogram_fit.R): its candidates
// include those and nested pairs of them.
TEST_F(VariogramGeneration, MeuseModelIsStoredAndFitsAsWellAsGstat)
{
    const DataId zinc = AddMeuse(1, 0.0);
    const VariogramModelProps summary = VELT_GenerateVariogramModel(QStringLiteral("zinc model"), int(zinc),
                                                                    Closed(0, 100), 0, -1, 0, true, 0.0, false, true);
    ASSERT_GE(summary.id, 0);
    // The summary keeps the application's name; the stored model carries the one asked for.
    EXPECT_EQ(summary.name, QStringLiteral("Ad hoc model"));
    ASSERT_EQ(summary.models.size(), 1);
    // The stored model is reached in two ways, through the plug-in function that lists the ids and
    // through the dataset itself, so a summary returned without anything being stored would fail.
    EXPECT_TRUE(VELT_GetVariogramModelIds(int(zinc)).contains(summary.id));
    const MDataset* dataset = controller->GetGeography(zinc.GeoId())->GetDataSource()->GetDataset(zinc);
    ASSERT_NE(dataset, nullptr);
    VariogramModel stored;
    ASSERT_TRUE(dataset->GetVariogramModel(summary.id, stored));
    EXPECT_EQ(stored.name, QStringLiteral("zinc model"));
    ASSERT_EQ(stored.centroidModel.size(), 1);
    const VariogramModelAtT fitted = stored.centroidModel.first();
    EXPECT_TRUE(fitted.isValid());
    EXPECT_NEAR(summary.models.first().sill, fitted.GetSill(), 1e-12);

    double sse = 0.0;
    double gstatSse = HUGE_VAL;
    int bins = 0;
    QFile file(TestPaths::Data(QStringLiteral("variogram/meuse_adhoc.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A "bin" line gives a distance in field 3 and its semivariance in field 4, and the
        // squared differences from the fitted model are summed. An "sse" line gives a reference
        // sum in field 2, of which the smallest is kept, so the fit is measured against the better
        // one. value(0) gives an empty string on a blank line, where at(0) would be out of range.
        if (row.value(0) == QLatin1String("bin")) {
            const double residual = row.at(4).toDouble() - fitted.GetModelValue(row.at(3).toDouble(), 0.0);
            sse += residual * residual;
            ++bins;
        } else if (row.value(0) == QLatin1String("sse")) {
            gstatSse = std::min(gstatSse, row.at(2).toDouble());
        }
    }
    // Guards the comparison after it: if no bin were read, the sum would stay 0 and pass against
    // any reference.
    EXPECT_EQ(bins, 20);
    EXPECT_LE(sse, 1.01 * gstatSse);
}

// A raster's pixels pair through the offset tables: a smooth field of 30 by 30 pixels of 1 gets
// a valid model, the same as the point-support one without deconvolution.
TEST_F(VariogramGeneration, ARasterGetsItsModel)
{
    const int grid =
        controller->AddNewRasterGeography(QStringLiteral("field"), 30, 30, QRectF(0, 0, 30, 30),
                                          TimeStamp(0, 100, true, true), PlainNumber, QString(), QString());
    ASSERT_GE(grid, 0);
    const int pixels = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(pixels, 0);
    // 900 values row by row, the column running fastest. Both waves are long compared with a
    // pixel, so near pixels are alike and distant ones differ, which gives the variogram a rise to
    // fit.
    QVector<double> values;
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 30; ++column)
            values.append(std::sin(column / 5.0) + std::cos(row / 7.0));
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Closed(0, 100), values, -9999.0, true, false));
    VariogramModel model;
    ASSERT_TRUE(Generate(model, DataId(pixels), Closed(0, 100)));
    ASSERT_EQ(model.centroidModel.size(), 1);
    EXPECT_TRUE(model.centroidModel.first().isValid());
    EXPECT_EQ(model.deconvolutionModel, model.centroidModel);
}

TEST_F(VariogramGeneration, TheSameModelsOnOneTwoAndEightThreads)
{
    const DataId zinc = AddMeuse(8, 0.15);
    // Remembered so that the global pool, which all tests in the process share, gets its own size
    // back after the loop. PoolSizeScope lives for one pass only, so each model is calculated
    // under its own thread count.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QVector<VariogramModel> models;
    for (int count : PoolSizes()) {
        const PoolSizeScope size(count);
        VariogramModel model;
        EXPECT_TRUE(Generate(model, zinc, Closed(0, 100)));
        models.append(model);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    ASSERT_EQ(models.at(0).centroidModel.size(), 8);
    // Each interval must have a real fit, since default models would be equal on any number of
    // threads. The comparisons below then check all eight models, in their order, against those of
    // the first pool size.
    for (const VariogramModelAtT& fitted : models.at(0).centroidModel)
        EXPECT_TRUE(fitted.isValid());
    EXPECT_EQ(models.at(1).centroidModel, models.at(0).centroidModel);
    EXPECT_EQ(models.at(2).centroidModel, models.at(0).centroidModel);
}

} // namespace
