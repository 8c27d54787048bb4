// The scatterplot command as a new user meets it: columbus imported, Graphics > Scatterplot, the
// datasets chosen with the keyboard in the dialog, OK, and the window's points where the canvas's
// transform puts them, with R's correlation and least-squares line (tests/data/graphs/scatter.R).
// The windows of scatterplot requests are opened here through the graph window set-up and the
// scatterplot widget, by a window maker of the test's own.

#include "../firsthour/FirstHourFixture.h"

#include "graphs/GraphWindowSetup.h"
#include "graphs/MAnimatedGraphWindow.h"
#include "graphs/MScatterPlotWidget.h"
#include "graphs/ScatterPlotInputDlg.h"
#include "graphs/ScatterPointLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "schemes/MSingleColorScheme.h"

#include <QComboBox>
#include <QPointer>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// R on columbus (tests/data/graphs/scatter.out, "pair CRIME HOVAL all"): cor, and coef(lm(HOVAL ~ CRIME)).
constexpr double kR = -0.57448674718534964;
constexpr double kIntercept = 60.708666801851983;
constexpr double kSlope = -0.63402186185225984;
// The first polygon's CRIME and HOVAL, as the shapefile holds them.
constexpr double kFirstCrime = 15.72598;
constexpr double kFirstHoval = 80.467003;

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
        && std::abs(a.blue() - b.blue()) <= 2;
}

// The entry chosen with the arrow keys, from the top of the list.
void ChooseWithKeys(QComboBox* combo, const QString& text)
{
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), text);
}

} // namespace

class ScatterplotCommand : public FirstHourFixture
{
protected:
    void SetUp() override
    {
        FirstHourFixture::SetUp();
        GraphRequests::windowMaker = [this](const GraphRequests::Request& request) { Open(request); };
    }
    void TearDown() override
    {
        delete window.data();
        FirstHourFixture::TearDown();
    }

    void Open(const GraphRequests::Request& request)
    {
        requests << request;
        if (request.kind != GraphRequests::Scatterplot)
            return;
        window = new MAnimatedGraphWindow(request.geography->GetTheTimeFormat());
        window->resize(600, 450);
        auto* widget = new MScatterPlotWidget;
        MDataSource* source = request.geography->GetDataSource();
        const DataId x = request.datasets.value(0), y = request.datasets.value(1);
        GraphWindowSetup::Graph graph;
        graph.widget = widget;
        graph.defaultTitle = QStringLiteral("Scatterplot: %1 vs. %2 (%3)")
                                 .arg(source->GetDisplayName(x), source->GetDisplayName(y), request.geography->GetName());
        graph.span = GraphWindowSetup::SharedSpan(request.geography, x, y);
        graph.buildLayer = [=]() -> MGeoLayer* {
            auto* layer = dynamic_cast<ScatterPointLayer*>(widget->AddScatterLayer(
                request.geography, x, y, source->GetDisplayName(x), source->GetDisplayName(y), nullptr));
            if (layer)
                layer->SetPointSchemes(request.colors, request.sizes);
            return layer;
        };
        GraphWindowSetup::Run(*window, MAnimatedGraphWindow::ScatterplotKind, request.title, graph);
    }

    static DataId DatasetNamed(MGeoData* geography, const QString& name)
    {
        MDataSource* source = geography->GetDataSource();
        for (const DataId& id : source->GetDatasetIds())
            if (source->GetDisplayName(id) == name)
                return id;
        return DataId();
    }

    QList<GraphRequests::Request> requests;
    QPointer<MAnimatedGraphWindow> window;
};

TEST_P(ScatterplotCommand, TheDialogsDatasetsGiveTheScatterplotWithRsLine)
{
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    bool shown = false;
    script.On("ScatterPlotInputDlg", [&shown](QWidget* modal) {
        auto* dialog = qobject_cast<ScatterPlotInputDlg*>(modal);
        ASSERT_TRUE(dialog);
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create scatterplot "));
        dialog->geographyComboBox->setFocus();
        ChooseWithKeys(dialog->geographyComboBox, QStringLiteral("columbus"));
        dialog->XDataSetComboBox->setFocus();
        ChooseWithKeys(dialog->XDataSetComboBox, QStringLiteral("CRIME"));
        dialog->YDataSetComboBox->setFocus();
        ChooseWithKeys(dialog->YDataSetComboBox, QStringLiteral("HOVAL"));
        QTest::keyClick(dialog->YDataSetComboBox, Qt::Key_Return);
    });
    ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Scatterplot"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.isEmpty(); }, 10000)) << script.boxes.join(" | ").toStdString() << script.unexpected.join(" ").toStdString();
    EXPECT_TRUE(shown);
    const GraphRequests::Request& request = requests.front();
    EXPECT_EQ(request.kind, GraphRequests::Scatterplot);
    EXPECT_EQ(request.geography, columbus);
    EXPECT_EQ(request.datasets, (QList<DataId> { DatasetNamed(columbus, "CRIME"), DatasetNamed(columbus, "HOVAL") }));
    EXPECT_TRUE(request.title.isEmpty());
    EXPECT_FALSE(request.colors.IsValid()) << "grey points without a colour dataset";
    EXPECT_TRUE(dynamic_cast<MSingleColorScheme*>(request.colors.GetScheme()));

    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: CRIME vs. HOVAL (columbus)"));
    auto* graph = dynamic_cast<MScatterPlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    graph->ShowRegressionLines(true);
    EXPECT_NEAR(graph->GetSlope(), kSlope, 1e-12);
    EXPECT_NEAR(graph->GetIntercept(), kIntercept, 1e-10);
    const QStringList lines = graph->GetStatEntries(false, window->GetCurrentTime());
    EXPECT_EQ(lines.value(0), QStringLiteral("Number of points: 49"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Corr. coeff. (r): ") + FormatNumberToWidth(kR, 8));
    // The first polygon's point, grey, where the transform puts it.
    MGeoLayerCanvas* canvas = graph->GetLayerCanvas();
    const QPoint pixel = canvas->mapFromScene(QPointF(kFirstCrime, kFirstHoval));
    QTRY_VERIFY_WITH_TIMEOUT(Near(canvas->viewport()->grab().toImage().pixelColor(pixel), QColor(128, 128, 128)), 5000);
}

INSTANTIATE_TEST_SUITE_P(Screen, ScatterplotCommand, ::testing::Values(QSize(1280, 1024)));
