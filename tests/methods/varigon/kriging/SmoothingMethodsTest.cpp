// Poisson smoothing and noise filtering before their kriging: the values they read, the kriging
// settings they ask for (as their method descriptions fix them), the fitted models they refuse and
// the warning for a period without data, which leaves no model behind.

#include "SmoothingMethods.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "MethodValues.h"
#include "ModalAnswerer.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "VariogramAPI.h"
#include "WidgetApplication.h"

#include <QMessageBox>

#include <gtest/gtest.h>

// The warning boxes of a refused run are widgets.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

namespace {

// Fills only the id, the type and the bounds; the other fields keep their defaults. The corner
// lies at (100, 200) rather than at the origin, so a radius worked out from coordinates instead of
// from width and height would come out wrong in the tests below. The id 7 is what they expect back
// as destGeographyId.
GeoProps Box(int type, double width, double height)
{
    GeoProps geography;
    geography.id = 7;
    geography.geoType = type;
    geography.bounds = QRectF(100, 200, width, height);
    return geography;
}

// Type 0 is the nugget, the one type that the refusal test lets pass without a range.
VariogramBasicModelProps Structure(int type, double sill, double minRange, double maxRange)
{
    VariogramBasicModelProps s;
    s.modelType = type;
    s.sill = sill;
    s.minRange = minRange;
    s.maxRange = maxRange;
    return s;
}

// Refusals are logged through the installed program.
class SmoothingRun : public InstalledController
{
};

} // namespace

// The values are told apart by position alone, so each number in the lists differs from the
// others: two entries read in the wrong order would fail a comparison.
TEST_F(SmoothingRun, TheMethodsReadTheirValuesInDescriptorOrder)
{
    PoissonSmoothingInputs poisson;
    // The times lie beyond 32 bits, so one cut to an int on the way would not compare equal. The
    // start is later than the end and the list is still read: Read does not check the order of the
    // period.
    const QVector<MethodParameter> values {
        Integer(5),  Integer(6), Integer(qint64(1) << 40), Integer(-(qint64(1) << 41)), Integer(3), Integer(1000),
        Text("Yes"), Text("m")
    };
    ASSERT_TRUE(poisson.Read(values));
    EXPECT_EQ(poisson.rateDatasetId, 5);
    EXPECT_EQ(poisson.populationDatasetId, 6);
    EXPECT_EQ(poisson.startTime, qint64(1) << 40);
    EXPECT_EQ(poisson.endTime, -(qint64(1) << 41));
    EXPECT_EQ(poisson.weightSetId, 3);
    EXPECT_EQ(poisson.unitsMultiplier, 1000);
    EXPECT_TRUE(poisson.arealDeconvolution);
    EXPECT_EQ(poisson.modelName, QStringLiteral("m"));
    // Only the exact text "Yes" turns deconvolution on; another case, a trailing blank or an empty
    // text means no and is not an error. The same object is read again, so the true left by the
    // first Read must be overwritten.
    for (const char* notYes : { "yes", "Yes ", "No", "" }) {
        QVector<MethodParameter> other = values;
        other[6] = Text(notYes);
        ASSERT_TRUE(poisson.Read(other));
        EXPECT_FALSE(poisson.arealDeconvolution) << notYes;
    }
    // Seven of the eight values, without the model name: a list that is too short is refused.
    EXPECT_FALSE(poisson.Read(values.mid(0, 7)));

    NoiseFilteringInputs noise;
    ASSERT_TRUE(noise.Read({ Integer(9), Integer(12), Integer(10), Integer(20), Text("n") }));
    EXPECT_EQ(noise.datasetId, 9);
    EXPECT_EQ(noise.neighbours, 12);
    EXPECT_EQ(noise.startTime, 10);
    EXPECT_EQ(noise.endTime, 20);
    EXPECT_EQ(noise.modelName, QStringLiteral("n"));
    EXPECT_FALSE(noise.Read({ Integer(9), Integer(12), Integer(10), Integer(20) }));
}

TEST(SmoothingMethods, AskTheKrigingRunForTheirFixedSettings)
{
    PoissonSmoothingInputs poisson;
    poisson.rateDatasetId = 5;
    poisson.populationDatasetId = 6;
    poisson.startTime = 10;
    poisson.endTime = 20;
    poisson.weightSetId = 3;
    poisson.unitsMultiplier = 1000;
    poisson.modelName = QStringLiteral("entered name");
    // Scheme 3 needs both polygons and the deconvolution answer. Points with deconvolution asked
    // for still get scheme 1, as polygons without it do.
    const struct
    {
        int geoType;
        bool deconvolution;
        int scheme;
    } schemes[] = { { GeoProps::Polygons, true, 3 }, { GeoProps::Polygons, false, 1 }, { GeoProps::Points, true, 1 } };
    for (const auto& s : schemes) {
        poisson.arealDeconvolution = s.deconvolution;
        // A 30 x 40 box: half its diagonal is 25.
        const KrigingArguments a = PoissonSmoothingArguments(poisson, Box(s.geoType, 30, 40), 44);
        SCOPED_TRACE(s.scheme);
        EXPECT_EQ(a.srcDiscScheme, s.scheme);
        EXPECT_EQ(a.destDiscScheme, s.scheme);
        EXPECT_EQ(a.srcDatasetId, 5);
        EXPECT_FALSE(a.srcCustomCentroids || a.destCustomCentroids);
        // This 25 is a fixed count and only happens to equal the radius of this box; the noise
        // filtering case below, with a radius of 5, keeps the two apart.
        EXPECT_EQ(a.srcRandomPointCount, 25);
        EXPECT_EQ(a.destRandomPointCount, 25);
        EXPECT_EQ(a.destGeographyId, 7);
        EXPECT_EQ(a.populationAdjustment, 1);
        EXPECT_EQ(a.populationDatasetId, 6);
        EXPECT_EQ(a.populationDenominator, 1000);
        EXPECT_EQ(a.estimationType, 0);
        EXPECT_EQ(a.basicKrigingType, 1);
        EXPECT_EQ(a.globalMean, 0.0);
        EXPECT_FALSE(a.factorial);
        EXPECT_EQ(a.variogramModelId, 44);
        EXPECT_TRUE(a.useWeightSet);
        EXPECT_EQ(a.weightSetId, 3);
        EXPECT_EQ(a.searchType, 0);
        // Poisson smoothing accepts a node without neighbours and caps them at a fixed 16, while
        // noise filtering needs at least one and takes its cap from the entered number.
        EXPECT_EQ(a.minObservations, 0);
        EXPECT_EQ(a.maxObservations, 16);
        EXPECT_EQ(a.distanceMetric, 0);
        EXPECT_EQ(a.majorRadius, 25.0);
        EXPECT_EQ(a.minorRadius, 25.0);
        EXPECT_EQ(a.azimuth, 0.0);
        EXPECT_FALSE(a.backTransform || a.useLowerTail || a.useUpperTail);
        EXPECT_EQ(a.startTime, 10);
        EXPECT_EQ(a.endTime, 20);
        EXPECT_FALSE(a.outputTrendCoefficients || a.writeMatrixFile);
        // The entered model name travels as the output folder; the names of the two datasets stay
        // fixed.
        EXPECT_EQ(a.outputFolder, QStringLiteral("entered name"));
        EXPECT_EQ(a.estimateName, QStringLiteral("estimate"));
        EXPECT_EQ(a.varianceName, QStringLiteral("estimation variance"));
        EXPECT_TRUE(a.logNewDatasets);
    }

    NoiseFilteringInputs noise;
    noise.datasetId = 9;
    noise.neighbours = 12;
    noise.startTime = 10;
    noise.endTime = 20;
    // A 6 x 8 box has a diagonal of 10, hence the radii of 5 below.
    const KrigingArguments a = NoiseFilteringArguments(noise, Box(GeoProps::Raster, 6, 8), 45);
    EXPECT_EQ(a.srcDiscScheme, 0);
    EXPECT_EQ(a.destDiscScheme, 0);
    EXPECT_EQ(a.srcRandomPointCount, 25);
    EXPECT_EQ(a.srcDatasetId, 9);
    EXPECT_EQ(a.destGeographyId, 7);
    EXPECT_EQ(a.populationAdjustment, 0);
    EXPECT_EQ(a.basicKrigingType, 1);
    EXPECT_TRUE(a.factorial);
    EXPECT_EQ(a.variogramModelId, 45);
    EXPECT_FALSE(a.useWeightSet);
    EXPECT_EQ(a.minObservations, 1);
    EXPECT_EQ(a.maxObservations, 12);
    EXPECT_EQ(a.majorRadius, 5.0);
    EXPECT_EQ(a.minorRadius, 5.0);
    EXPECT_TRUE(a.outputFolder.isEmpty());
    EXPECT_EQ(a.estimateName, QStringLiteral("estimate"));
    EXPECT_EQ(a.varianceName, QStringLiteral("estimation variance"));
    EXPECT_FALSE(a.logNewDatasets);
}

TEST(SmoothingMethods, RefuseModelsWithAStructureWithoutContributionOrRange)
{
    // A nugget, type 0, passes even with neither contribution nor range. The other types need a
    // positive sill and both ranges, so a single zero among the three is enough to refuse.
    const struct
    {
        QVector<VariogramBasicModelProps> structures;
        bool degenerate;
        const char* what;
    } cases[] = {
        { { Structure(0, 0.5, 0, 0), Structure(1, 1, 5, 5) }, false, "a nugget needs no range" },
        { { Structure(0, 0, 0, 0) }, false, "nor a contribution" },
        { { Structure(1, 0, 5, 5) }, true, "no contribution" },
        { { Structure(2, 1, 0, 5) }, true, "no first range" },
        { { Structure(3, 1, 5, 0) }, true, "no second range" },
    };
    for (const auto& c : cases) {
        VariogramModelProps model;
        // Each model holds a sound period, 0 to 10, beside the period under test, 10 to 20. One
        // degenerate structure in one period must condemn the whole model, which a check content
        // with the sound period would miss.
        VariogramModelAtTProps fine;
        fine.structures = { Structure(1, 1, 5, 5) };
        VariogramModelAtTProps atT;
        atT.structures = c.structures;
        model.models.insert(TimeStamp(0, 10, true, false), fine);
        model.models.insert(TimeStamp(10, 20, true, false), atT);
        EXPECT_EQ(HasDegenerateStructure(model), c.degenerate) << c.what;
    }
}

// Both methods run from their raw value lists, so the order of the entries is the one the reading
// test fixes.
TEST_F(SmoothingRun, APeriodWithoutDataWarnsAndFitsNoModel)
{
    const int points = PointGeography({ { 0, 0 }, { 1, 0 }, { 0, 1 } });
    // Makes a new decimal dataset on the three points with a single time slice t, one value for
    // each point, and returns its id.
    const auto dataset = [&](const Interval& t) {
        const int id = VELT_NewVectorDataset(points, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, t, QVector<double> { 1, 2, 3 }, {}, false, false));
        return id;
    };
    // The requested 0 to 100 covers both slices, so the Poisson case is refused because 0 to 10
    // and 50 to 60 do not meet, not because either dataset is empty in the period. The noise
    // filtering case asks for 20 to 40, after the rates have ended.
    const int rates = dataset(Span(0, 10));
    const int population = dataset(Span(50, 60));
    const struct
    {
        bool poisson;
        QVector<MethodParameter> values;
        int dataset;
        const char* what;
    } cases[] = {
        { true,
          { Integer(rates), Integer(population), Integer(0), Integer(100), Integer(-1), Integer(100), Text("No"),
            Text("m") },
          rates,
          "population without a time of the rates" },
        { false, { Integer(rates), Integer(24), Integer(20), Integer(40), Text("m") }, rates, "start after the data" },
    };
    for (const auto& c : cases) {
        // Declared anew for each case, so a run that shows no box leaves it empty and fails the
        // comparison instead of passing on the text of the case before.
        QString warning;
        // Has to be in place before the run starts: the warning is modal and would hold up the
        // test until someone closed it. It notes title and text, then accepts the box so that the
        // run can return.
        ModalAnswerer answerer([&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                warning = box->windowTitle() + QLatin1Char('/') + box->text();
                box->accept();
            }
        });
        MethodReport report;
        EXPECT_FALSE(c.poisson ? RunPoissonSmoothing(c.values, &report) : RunNoiseFiltering(c.values, &report))
            << c.what;
        EXPECT_EQ(warning, QStringLiteral("Invalid time range/No data exist in the specified time range")) << c.what;
        // A model fitted before the refusal would be listed under the rates, the dataset that both
        // cases name.
        EXPECT_TRUE(VELT_GetVariogramModelIds(c.dataset).isEmpty()) << c.what;
        EXPECT_TRUE(report.datasetIds.isEmpty());
    }
}
