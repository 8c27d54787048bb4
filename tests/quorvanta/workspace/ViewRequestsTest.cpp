// The rules for making views: histogram bins, time formats of maps, map titles, and the checks of
// plug-in requests for maps and graphs with their log texts.

#include "ColorSchemeInfo.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StandInViews.h"
#include "SymbolSchemeInfo.h"
#include "frames/MLogView.h"
#include "shell/ViewCreationRules.h"

#include <QMessageBox>

namespace {

// Checks the pure rules for bins, time formats and titles without a fixture, then sends map and
// graph requests through a started controller. A refused request shows itself by its return value,
// -1 or false, and by the exact text left in the log view. The log therefore has to be empty
// before each request whose text is compared. The fixture supplies a point, a line and a raster
// geography, so that requests can fail on the kind of geography as well as on its id.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The limits apply in order: 1000000 objects give a root of 1000, cut to 100, and 5000 distinct
// values leave that alone. With 0 or -1 distinct values the minimum drops to 0 or -1, and the last
// step lifts it to 1.
TEST(ViewCreationRules, HistogramBinsFollowTheClosedFormAndNeverFallBelowOne)
{
    // min(u, min(100, floor(max(4, sqrt(n))))), at least 1; worked by hand.
    const struct
    {
        unsigned objects;
        // Signed, unlike the object count, so that -1 can be passed.
        int distinct;
        int bins;
    } cases[] = { { 9, 2, 2 },         // sqrt 3 -> 4, then 2 values
                  { 10000, 500, 100 }, // sqrt 100
                  { 30, 50, 5 },       // sqrt 5.47
                  { 1, 10, 4 },        // at least 4 before the value limit
                  { 1000000, 5000, 100 },
                  { 10, 0, 1 }, // no distinct value known
                  { 10, -1, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(ViewCreationRules::HistogramBins(c.objects, c.distinct), c.bins) << c.objects << " " << c.distinct;
}

TEST(ViewCreationRules, DatesJoinDatesAndTimesAndOtherFormatsMustMatch)
{
    // Starts as a format that no successful join here yields, so the first comparison proves that
    // the call wrote its result.
    TimeFormat joined = PlainNumber;
    EXPECT_TRUE(ViewCreationRules::JoinTimeFormats(DateOnly, DateAndTime, joined));
    EXPECT_EQ(joined, DateAndTime);
    // The same pair in the other order: the result does not depend on which format comes first.
    EXPECT_TRUE(ViewCreationRules::JoinTimeFormats(DateAndTime, DateOnly, joined));
    EXPECT_EQ(joined, DateAndTime);
    EXPECT_TRUE(ViewCreationRules::JoinTimeFormats(TimeOfDay, TimeOfDay, joined));
    EXPECT_EQ(joined, TimeOfDay);
    EXPECT_FALSE(ViewCreationRules::JoinTimeFormats(DateOnly, TimeOfDay, joined));
    EXPECT_FALSE(ViewCreationRules::JoinTimeFormats(PlainNumber, DateAndTime, joined));
    EXPECT_EQ(ViewCreationRules::MapTitle(QStringLiteral("Map: Town")), QStringLiteral("Map: Town"));
    EXPECT_EQ(ViewCreationRules::MapTitle(QStringLiteral("Town")), QStringLiteral("Map: Town"));
    // The prefix is matched by case, so a lower-case one counts as part of the name and a second
    // prefix goes in front.
    EXPECT_EQ(ViewCreationRules::MapTitle(QStringLiteral("map: Town")), QStringLiteral("Map: map: Town"));
}

class ViewRequests : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        roads = geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
        grid = geographies.AddRaster(*controller, QStringLiteral("grid"), true);
        // Leaves the log empty for the first map request, which reads it without clearing it.
        controller->GetLogView()->clear();
    }

    // Packs the geography id above the low 16 bits and the dataset number into them: Dataset(900,
    // 1) is 900 * 65536 + 1 = 58982401. The number must stay below 65536 or it would change the
    // geography part. The dataset itself need not exist.
    static int Dataset(int geographyId, int n) { return (geographyId << 16) + n; }

    QString Log() const { return controller->GetLogView()->toPlainText(); }

    ProgramGeographies geographies;
    int wells = -1, roads = -1, grid = -1;
    ColorSchemeInfo colors;
    SymbolSchemeInfo symbols;
};

TEST_F(ViewRequests, GraphRequestsAreCheckedAndLogged)
{
    const QString invalidGeography = QStringLiteral("Graph could not be generated (invalid geography id)");
    const QString vectorRequired = QStringLiteral("Graph could not be generated (vector geography required)");
    // An empty log text means that the request is refused silently, as happens with too few or too
    // many datasets for the kind of graph. Datasets from two geographies are reported as an
    // invalid geography id, although both ids exist. The raster rows have an acceptable number of
    // datasets, so what stops them is the kind of geography.
    const struct
    {
        GraphTypes kind;
        QVector<int> ids;
        QString log;
    } refused[] = {
        { ScatterPlotGraph, {}, QString() },
        { ScatterPlotGraph, { Dataset(wells, 1), Dataset(roads, 1) }, invalidGeography },
        { HistogramGraph, { Dataset(900, 1) }, invalidGeography },
        { ScatterPlotGraph, { Dataset(wells, 1) }, QString() },
        { BoxPlotGraph, { Dataset(wells, 1), Dataset(wells, 2) }, QString() },
        { ParallelCoordinatePlotGraph, { Dataset(wells, 1) }, QString() },
        { ParallelCoordinatePlotGraph, { Dataset(grid, 1), Dataset(grid, 2) }, vectorRequired },
        { TimePlotGraph, { Dataset(grid, 1) }, vectorRequired },
        { GraphTypes(7), { Dataset(wells, 1) }, QString() },
    };
    for (const auto& request : refused) {
        // The whole log is compared, so text from the row before would fail this one.
        controller->GetLogView()->clear();
        EXPECT_EQ(controller->CreateGraphWindow(request.kind, request.ids, 0, QString(), colors, nullptr, nullptr), -1);
        if (request.log.isEmpty())
            EXPECT_TRUE(Log().isEmpty()) << int(request.kind) << qPrintable(Log());
        else
            EXPECT_EQ(Log(), request.log) << int(request.kind);
    }
    // A request that passes the checks opens its window: a PC plot of datasets the wells do not hold
    // tells the user that they have no values, and no window stays.
    controller->GetLogView()->clear();
    const int views = controller->GetViews().size();
    QStringList boxes;
    // Accepting the box ends its modal loop so that the request can return. The answerer has to
    // exist before the request is sent, and it is declared after the list it fills, so it is
    // destroyed first.
    const ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
        }
    });
    // This also returns -1, like the refusals above; the message box is what shows that the
    // request got past the checks.
    EXPECT_EQ(controller->CreateGraphWindow(ParallelCoordinatePlotGraph, { Dataset(wells, 1), Dataset(wells, 2) }, 0,
                                            QString(), colors, nullptr, nullptr),
              -1);
    EXPECT_EQ(boxes, QStringList { "Invalid dataset: The PC plot could not be created.  One or more datasets are "
                                   "empty or contain no valid values." });
    EXPECT_EQ(controller->GetViews().size(), views);
}

TEST_F(ViewRequests, MapRequestsNameWhatTheyMiss)
{
    EXPECT_EQ(controller->CreateMapWindow(999, 0, QString(), colors, colors, symbols), -1);
    EXPECT_EQ(Log(), QStringLiteral("Map could not be generated (invalid geography id)"));

    // A view the controller knows but which is not a map, so its id is a real view id and still no
    // valid map id.
    auto* graph = new StandInGraph;
    controller->AddView(graph);
    const struct
    {
        int map;
        int geography;
        // In the first row both ids are wrong and the log names the geography, so the geography is
        // checked before the map. The other two rows show that a view of the wrong kind and an id
        // without a view get the same text.
        QString log;
    } layers[] = { { graph->GetViewId(), 999,
                     QStringLiteral("Map layer could not be generated (invalid geography id)") },
                   { graph->GetViewId(), wells, QStringLiteral("Map could not be generated (invalid map id)") },
                   { 4242, wells, QStringLiteral("Map could not be generated (invalid map id)") } };
    for (const auto& layer : layers) {
        controller->GetLogView()->clear();
        EXPECT_FALSE(controller->CreateMapLayer(layer.map, layer.geography, colors, colors, symbols));
        EXPECT_EQ(Log(), layer.log);
    }

    controller->GetLogView()->clear();
    // The geography is valid here, so the non-map view alone causes the refusal.
    EXPECT_FALSE(controller->ShowSpatialWeightsInMap(graph->GetViewId(), wells, 0));
    EXPECT_EQ(Log(), QStringLiteral("Spatial weight set could not be shown (invalid map id)"));
}

} // namespace
