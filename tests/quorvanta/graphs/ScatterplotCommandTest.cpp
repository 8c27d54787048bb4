// The scatterplot command as a new user meets it: columbus imported, Graphics > Scatterplot, the
// datasets chosen with the keyboard in the dialog, OK, and the window's points where the canvas's
// transform puts them, with R's correlation and least-squares line (tests/data/graphs/scatter.R).

#include "../firsthour/FirstHourFixture.h"

#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/ScatterPlotInputDlg.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/ScatterPointLayer.h"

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
    // The scatterplot window the command opened in the workspace.
    MAnimatedGraphWindow* Window() const
    {
        const QList<MAnimatedGraphWindow*> windows = ViewsOf<MAnimatedGraphWindow>();
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    static DataId DatasetNamed(MGeoData* geography, const QString& name)
    {
        MDataSource* source = geography->GetDataSource();
        for (const DataId& id : source->GetDatasetIds())
            if (source->GetDisplayName(id) == name)
                return id;
        return DataId();
    }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window() != nullptr; }, 10000))
        << script.boxes.join(" | ").toStdString() << script.unexpected.join(" ").toStdString();
    EXPECT_TRUE(shown);
    MAnimatedGraphWindow* window = Window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: CRIME vs. HOVAL (columbus)"));
    auto* graph = dynamic_cast<MScatterPlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetXVariable(), DatasetNamed(columbus, "CRIME"));
    EXPECT_EQ(graph->GetYVariable(), DatasetNamed(columbus, "HOVAL"));
    auto* points = qobject_cast<ScatterPointLayer*>(graph->GetLayerCanvas()->GetGeoLayers().value(0));
    ASSERT_TRUE(points);
    EXPECT_FALSE(points->LookFollowsSchemes()) << "grey points without a colour dataset";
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
