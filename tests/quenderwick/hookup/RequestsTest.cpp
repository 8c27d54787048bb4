// The application requests of the plug-in interface, seen from the controller that receives them.
#include "ApplicationAPI.h"
#include "ControllerInterface.h"
#include "RecordingController.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with empty lists and its
// first graph is number 21.
class Requests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeCInterface(&controller); }
    // Runs before the fixture and its controller member are destroyed, so the interface is not
    // left with a pointer to a dead controller.
    void TearDown() override { InitializeCInterface(nullptr); }

    RecordingController controller;
};

TEST_F(Requests, MethodLogHelpAndNameRequestsReachTheControllerUnchanged)
{
    // Three default parameters: their number is the 3 at the end of the recorded lines.
    QVector<MethodParameter> parameters(3);
    MethodReport report;
    EXPECT_EQ(VELT_ShowMethod(5, "Moran", parameters), 7);
    EXPECT_TRUE(VELT_ExecuteMethod(6, "Geary", parameters, report));
    // The 42 was added by the recording controller, so the caller's report made the whole trip.
    EXPECT_EQ(report.datasetIds, QVector<int>({ 42 }));
    // 65536 is 2^16, so an id squeezed into 16 bits on the way would arrive as 0.
    VELT_ShowSpatialWeightSetDialog(65536, true, false);
    VELT_ShowHelpTopic("kriging.html");
    EXPECT_EQ(VELT_GetInvocationString(8, "Rates", parameters), "invoke 8 Rates 3");
    EXPECT_EQ(VELT_GetMethodName(9, "Hotspots"), "name 9 Hotspots");
    EXPECT_EQ(VELT_GetUniqueGeographyName("Counties"), "Counties (g)");
    EXPECT_EQ(VELT_GetUniqueDatasetName(3, "Rate"), "Rate (3)");
    // Comparing the whole list also fixes the order, and shows that the invocation and name
    // requests add no line.
    EXPECT_EQ(controller.calls, QStringList({ "ShowMethod 5 Moran 3", "ExecuteMethod 6 Geary 3",
                                              "ShowSpatialWeightSetDialog 65536 1 0", "ShowHelpTopic kriging.html" }));

    // The QString form takes finished text, with no format arguments, and like the printf form it
    // asks for immediate logging.
    VELT_AddToLog(QStringLiteral("<b>done</b>"));
    EXPECT_EQ(controller.log, QStringList({ "<b>done</b>" }));
    EXPECT_EQ(controller.logNow, QList<bool>({ true }));
}

TEST_F(Requests, MapRequestsPassTheSchemesAndTheAnswer)
{
    ColorSchemeInfo fill;
    // The three fields set here are those the controller notes. Each has its own value, so schemes
    // passed in the wrong order would show.
    fill.type = 3;
    ColorSchemeInfo line;
    // As an unsigned number this is 4279246896, above the largest signed 32-bit value, so a signed
    // conversion on the way would print a negative number.
    line.color = 0xFF102030u;
    SymbolSchemeInfo symbols;
    symbols.dataId = 99;
    EXPECT_EQ(VELT_DisplayMap(4, 1000, "Rings", fill, line, symbols), 11);
    // 11 is the view id that the map request above answered with.
    EXPECT_TRUE(VELT_DisplayMapLayer(11, 5, fill, line, symbols));
    VELT_TimeSyncWindows({ 11, 21 }, 77);
    EXPECT_EQ(controller.calls,
              QStringList({ QStringLiteral("CreateMapWindow 4 1000 Rings 3 %1 99").arg(0xFF102030u),
                            QStringLiteral("CreateMapLayer 11 5 3 %1 99").arg(0xFF102030u), "SyncViews 77" }));
    EXPECT_EQ(controller.syncedIds, QList<int>({ 11, 21 }));
}

// The answers 21 to 24 follow the order of the requests, so a new request put between them shifts
// the ids and the indexes used below.
TEST_F(Requests, GraphRequestsNameTheKindTheDatasetsAndTheDefaultScheme)
{
    ColorSchemeInfo scheme;
    scheme.type = 1;
    // The addresses of these two locals are compared later, so they have to live until the end of
    // the test.
    const QPointF point(1, 2);
    const QRectF rect(0, 0, 3, 4);
    EXPECT_EQ(VELT_DisplayScatterplot(101, 202, 5, "xy", scheme, &point, &rect), 21);
    EXPECT_EQ(VELT_DisplayBoxplot(303, 6, "box"), 22);
    EXPECT_EQ(VELT_DisplayHistogram(404, 7, "hist"), 23);
    EXPECT_EQ(VELT_DisplayTimePlot(505, "time"), 24);

    // An ASSERT, because the code below indexes the list.
    ASSERT_EQ(controller.graphs.size(), 4u);
    const auto& scatter = controller.graphs[0];
    EXPECT_EQ(scatter.type, 0);
    EXPECT_EQ(scatter.ids, QVector<int>({ 101, 202 })); // x first
    EXPECT_EQ(scatter.time, 5);
    EXPECT_EQ(scatter.scheme.type, 1);
    EXPECT_EQ(scatter.point, &point);
    EXPECT_EQ(scatter.rect, &rect);

    struct Expected
    {
        int kind;
        int id;
        qint64 time;
        const char* title;
    };
    // The time plot request takes no time, so 0 is expected for it. The kinds are 1, 2 and 4, not
    // consecutive numbers.
    const Expected expected[] = { { 1, 303, 6, "box" }, { 2, 404, 7, "hist" }, { 4, 505, 0, "time" } };
    for (int i = 0; i < 3; ++i) {
        // Skips entry 0, the scatterplot, which was checked above.
        const auto& graph = controller.graphs[static_cast<size_t>(i) + 1];
        // Adds the title to a failure message, which would otherwise not tell which graph failed.
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(graph.type, expected[i].kind);
        EXPECT_EQ(graph.ids, QVector<int>({ expected[i].id }));
        EXPECT_EQ(graph.time, expected[i].time);
        EXPECT_EQ(graph.title, expected[i].title);
        EXPECT_EQ(graph.point, nullptr);
        EXPECT_EQ(graph.rect, nullptr);
        // The default request: single colour 0, settings 64, 1, 1, every list empty.
        const ColorSchemeInfo& s = graph.scheme;
        EXPECT_EQ(s.type, 0);
        EXPECT_TRUE(s.dataIds.isEmpty());
        EXPECT_EQ(s.color, 0u);
        EXPECT_EQ(s.bitDepth, 64);
        EXPECT_EQ(s.fillPattern, 1);
        EXPECT_EQ(s.lineStyle, 1);
        EXPECT_TRUE(s.colors.isEmpty() && s.values.isEmpty() && s.classes.isEmpty() && s.categories.isEmpty());
    }
}

// With dataset -1 the other arguments do not come through: flags 0x14 arrive as 1, both false
// flags arrive as true, and the name arrives empty.
TEST_F(Requests, VariogramRequestWithoutDatasetOpensTheDefaultModelOverTheYear2000)
{
    // The arguments differ from the defaults expected below, so one that slipped through would be
    // noticed.
    VELT_ShowVariogramModelDialog("ignored", -1, 3, 0x14, 4, 5, 6, 7, 8, 9, 10, false, false);
    ASSERT_EQ(controller.variogramRequests.size(), 1u);
    const auto& request = controller.variogramRequests[0];
    EXPECT_TRUE(request.datasetChoice);
    EXPECT_EQ(request.estimatorFlags, 1);
    EXPECT_TRUE(request.tabFlag);
    const VariogramModel& model = request.model;
    EXPECT_TRUE(model.name.isEmpty());
    EXPECT_EQ(static_cast<int>(model.datasetId), -1);
    // Has to hold before firstKey and first are used, as neither may be called on an empty map.
    ASSERT_EQ(model.centroidModel.size(), 1);
    // 1 Jan 2000 and 1 Jan 2001 in seconds since 14 Sep 1752:
    // python3 (date(2000,1,1)-date(1752,9,14)).days*86400 = 7803907200, for 2001 7835529600.
    const TimeStamp stamp = model.centroidModel.firstKey();
    // The two bounds lie 31622400 seconds apart, which is 366 days of 86400, because 2000 was a
    // leap year.
    EXPECT_EQ(stamp, TimeStamp(7803907200LL, 7835529600LL, true, false));
    const auto& structures = model.centroidModel.first().basicModels;
    ASSERT_EQ(structures.size(), 1);
    EXPECT_EQ(structures[0].type, VariogramBasicModel::Spherical);
    EXPECT_EQ(structures[0].contribution, 1.0);
    EXPECT_EQ(structures[0].azimuth, 0.0);
    // Equal minimum and maximum ranges make the structure the same in all directions, so the
    // azimuth of 0 has no effect on it.
    EXPECT_EQ(structures[0].minimumRange, 100.0);
    EXPECT_EQ(structures[0].maximumRange, 100.0);
    EXPECT_EQ(model.startAngle, 0.0);
    EXPECT_EQ(model.angleLag, 90.0);
    EXPECT_EQ(model.angleCount, 1);
}

TEST_F(Requests, VariogramRequestBuildsTheModelWithTheEstimatorOfTheFlags)
{
    // flags -> estimator code: 11 (0x1|0x2|0x8) -> 0, 4 -> 2, 0x14 -> 4, 0x15 -> 0, none -> 0.
    const int flags[] = { 11, 4, 0x14, 0x15, 0x2 };
    // Entry i answers flags[i]. 0x14 and 0x15 differ just in bit 0x1, yet give 4 and 0, so that
    // bit overrides the others in this pair.
    const int codes[] = { 0, 2, 4, 0, 0 };
    // The dataset ids 65537 to 65540 are distinct and would shrink to 1 to 4 if cut to 16 bits.
    // The last two flags are opposites in each round and alternate, so swapping or fixing them
    // would be caught.
    for (int i = 0; i < 5; ++i)
        VELT_ShowVariogramModelDialog("Rate model", 65537, 65538, flags[i], 65539, 2, 1, 3, 65540, 500, 50, i % 2 == 0,
                                      i % 2 == 1);
    ASSERT_EQ(controller.variogramRequests.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(flags[i]);
        const auto& request = controller.variogramRequests[static_cast<size_t>(i)];
        EXPECT_EQ(request.model.estimator, codes[i]);
        // The flags reach the controller as given, although the model carries the code derived
        // from them.
        EXPECT_EQ(request.estimatorFlags, flags[i]);
        EXPECT_EQ(request.datasetChoice, i % 2 == 0);
        EXPECT_EQ(request.tabFlag, i % 2 == 1);
        const VariogramModel& m = request.model;
        EXPECT_EQ(m.name, "Rate model");
        EXPECT_EQ(static_cast<int>(m.datasetId), 65537);
        EXPECT_EQ(static_cast<int>(m.centroidWeightDatasetId), 65538);
        EXPECT_EQ(static_cast<int>(m.estimatorDatasetId), 65539);
        // The small values 2, 1 and 3 all differ, so neighbouring integer arguments in the wrong
        // order would be caught.
        EXPECT_EQ(m.populationDenominator, 2);
        EXPECT_EQ(m.discretizationScheme, 1);
        EXPECT_EQ(m.discretizationGeographyId, 3);
        EXPECT_EQ(static_cast<int>(m.discretizationWeightDatasetId), 65540);
        EXPECT_EQ(m.discretizationMaxPointCount, 500);
        EXPECT_EQ(m.discretizationRandomPointCount, 50);
    }
}

} // namespace
