// The kriging and simulation tabs in the running program, opened from the Methods menu and filled
// in with the keyboard as a new user fills them: meuse's log(zinc) kriged onto meuse.grid by
// ordinary, simple, universal and external-drift kriging, and onto the grid's 40 m cells as
// blocks, gives the estimates and variances of gstat in tests/data/kriging/kriging.R; the
// simulation tab's ensembles of the normal scores agree with gstat's (tests/data/simulation);
// the project saved, closed and reopened shows both tabs as they were; and a project that names
// a matrix file which is already there asks before the file is written.

#include "../../methods/varigon/kriging/KrigingTestData.h"
#include "../../methods/varigon/runs/SimulationEnsembles.h"
#include "../parameters/ChooseItem.h"

#include "ApplicationAPI.h"
#include "BoolParameter.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "../importdialogs/DialogScript.h"
#include "DatasetAccessAPI.h"
#include "DatasetValuesAPI.h"
#include "VELT_ConstDataContainer.h"
#include "DecimalParameter.h"
#include "FileLocationParameter.h"
#include "GeographyParameter.h"
#include "GeographyAccessAPI.h"
#include "GeographyBuildingAPI.h"
#include "IntegerParameter.h"
#include "NumberParameter.h"
#include "ModalAnswerer.h"
#include "ParameterList.h"
#include "RasterAPI.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StringParameter.h"
#include "UserKeys.h"
#include "VariogramModel.h"
#include "VariogramModelParameter.h"
#include "MDataSource.h"
#include "frames/MLogView.h"
#include "methods/CustomTaskTab.h"
#include "methods/MTaskManagerView.h"
#include "shell/DialogRequests.h"

#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <functional>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A point geography of the program's project with the name, one object per point over [0, 100].
int NamedPoints(const QString& name, const QVector<QPointF>& points)
{
    QRectF box;
    for (const QPointF& p : points)
        box = box.united(QRectF(p, QSizeF(1, 1)));
    if (!VELT_StartNewVectorGeography(box.adjusted(-10, -10, 10, 10), 0, 100, -1))
        return -1;
    for (const QPointF& p : points)
        if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100))) {
            VELT_AbortNewVectorGeography();
            return -1;
        }
    return VELT_FinishVectorGeography(name, QString(), DateOnly);
}

// A decimal dataset with its statistics, as an imported one has them.
int NamedValues(int geography, const QString& name, const QVector<double>& values)
{
    const int id =
        VELT_NewVectorDataset(geography, name, MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1, QString());
    EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, {}, false, true)) << name.toStdString();
    return id;
}

// Nugget 0.05 and a spherical structure of 0.59 with range 897 over [0, 100], stored with the
// dataset as the variogram dialog stores a fitted model.
void StoreModel(Controller& controller, int datasetId, const QString& name)
{
    const DataId id(datasetId);
    VariogramModel model(id);
    model.name = name;
    VariogramModelAtT atT;
    atT.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.05, 0, 0, 0),
                        VariogramBasicModel(VariogramBasicModel::Spherical, 0.59, 0, 897, 897) };
    // Point data: the point-support model is the one fitted at the points.
    model.centroidModel.insert(TimeStamp(0, 100, true, true), atT);
    model.deconvolutionModel = model.centroidModel;
    MGeoData* geography = controller.GetGeoData().value(id.GeoId(), nullptr);
    ASSERT_NE(geography, nullptr);
    ASSERT_TRUE(geography->GetDataSource()->AddVariogramModel(id, model));
}

// The values of one realization of a result, which holds the times of the run's interval; NaN
// where missing.
QVector<double> Values(int datasetId, int realization = 0)
{
    const VELT_ConstDataContainer data(datasetId, VELT_GetDatasetProperties(datasetId).timeBounds.startTime,
                                       realization, false);
    QVector<double> values;
    for (int i = 0; i < data.count(); ++i)
        values.append(data.isMissing(i) ? std::nan("") : data.value(i));
    return values;
}

class KrigingTabs : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        QVector<QPointF> cells;
        QVector<double> logZinc, sampleDistance, cellDistance;
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_logzinc.csv"))) {
            samples.append({ r[0], r[1] });
            logZinc.append(r[2]);
            sampleDistance.append(r[3]);
        }
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_grid_dist.csv"))) {
            cells.append({ r[0], r[1] });
            cellDistance.append(r[2]);
        }
        meuse = NamedPoints(QStringLiteral("meuse"), samples);
        grid = NamedPoints(QStringLiteral("meuse.grid"), cells);
        ASSERT_GE(meuse, 0);
        ASSERT_GE(grid, 0);
        zinc = NamedValues(meuse, QStringLiteral("log zinc"), logZinc);
        NamedValues(meuse, QStringLiteral("sqrt dist"), sampleDistance);
        NamedValues(grid, QStringLiteral("sqrt dist"), cellDistance);
        StoreModel(*controller, zinc, QStringLiteral("log zinc model"));
        QVector<double> scores;
        for (const QStringList& r : SimulationCsv(QStringLiteral("meuse_scores.csv")))
            scores.append(r[2].toDouble());
        StoreModel(*controller, NamedValues(meuse, QStringLiteral("zinc scores"), scores),
                   QStringLiteral("score model"));
        controller->resize(1024, 768);
    }

public:
    MTaskManagerView* Manager() const { return controller->GetTaskManager(); }

    // The method's entry anywhere under the Methods menu, triggered; the new tab's panel.
    ParameterList* Open(const char* entry)
    {
        auto* methods = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Methods"));
        EXPECT_NE(methods, nullptr);
        const int tabs = Manager()->tabWidget()->count();
        std::function<bool(QMenu*)> trigger = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu() ? trigger(action->menu()) : action->text() == QLatin1String(entry)) {
                    if (!action->menu())
                        action->trigger();
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(methods && trigger(methods)) << entry;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Manager()->tabWidget()->count() == tabs + 1; }, 10000)) << entry;
        return Panel();
    }
    // The simulation has no menu entry: the host opens its tab when a plug-in asks, as the P-field
    // tab's simulation button does.
    ParameterList* OpenSimulation()
    {
        const int tabs = Manager()->tabWidget()->count();
        VELT_ShowMethod(810, QString(), {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return Manager()->tabWidget()->count() == tabs + 1; }, 10000));
        return Panel();
    }
    ParameterList* Panel() const
    {
        auto* tab = qobject_cast<CustomTaskTab*>(Manager()->tabWidget()->currentWidget());
        return tab ? qobject_cast<ParameterList*>(tab->pluginWidget()) : nullptr;
    }

    template <class Widget>
    Widget* Find(const char* name) const
    {
        Widget* widget = Panel() ? Panel()->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The page holding the widget opened, as the user opens it before using it.
    void Show(QWidget* widget) const
    {
        ParameterList* panel = Panel();
        for (int page = 0; page < panel->count(); ++page)
            if (panel->widget(page)->isAncestorOf(widget))
                panel->setCurrentIndex(page);
    }
    void ChooseDataset(const char* parameter, const char* geography, const char* dataset) const
    {
        auto* widget = Find<DatasetParameter>(parameter);
        Show(widget);
        if (widget->getShowGeoCombo())
            ChooseItem(widget->geographyCombo(), QString::fromLatin1(geography));
        ChooseItem(widget->datasetCombo(), QString::fromLatin1(dataset));
    }
    void ChooseGeography(const char* parameter, const QString& geography) const
    {
        auto* widget = Find<GeographyParameter>(parameter);
        Show(widget);
        ChooseItem(widget->geographyCombo(), geography);
    }
    void Choose(QComboBox* combo, const char* entry) const
    {
        Show(combo);
        ChooseItem(combo, QString::fromUtf8(entry));
    }
    void Type(const char* parameter, const QString& text) const
    {
        auto* widget = Find<NumberParameter>(parameter);
        Show(widget);
        UserKeys::Type(widget->editor(), text);
    }
    // A radio button or check box toggled with the space bar.
    void Press(const char* button) const
    {
        auto* widget = Find<QAbstractButton>(button);
        Show(widget);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Space);
    }
    void Answer(const char* parameter, const char* answer) const
    {
        auto* widget = Find<BoolParameter>(parameter);
        Choose(widget->combo(), answer);
    }

    // Next through every page, then Run; the boxes the run showed, each answered with `button`
    // (or its first button), as "title: text".
    QStringList Run(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        while (Manager()->nextButton()->isEnabled())
            QTest::mouseClick(Manager()->nextButton(), Qt::LeftButton);
        QStringList boxes;
        if (!Manager()->runButton()->isEnabled()) {
            ADD_FAILURE() << "Run is disabled:\n" << Review().toStdString();
            return boxes;
        }
        // Every run, whatever its outcome, ends its log with a line of dashes.
        const QString separator(80, QLatin1Char('-'));
        const int runs = Log().count(separator);
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                QAbstractButton* answer = box->button(button) ? box->button(button) : box->buttons().first();
                answer->click();
            } else {
                boxes << QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        QTest::mouseClick(Manager()->runButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Log().count(separator) > runs && Manager()->runButton()->isEnabled(); }, 240000))
            << boxes.join('\n').toStdString() << "\n"
            << Log().toStdString();
        return boxes;
    }
    QString Log() const { return controller->GetLogView()->toPlainText(); }
    QString Review() const { return Find<QTextEdit>("settingsBrowser")->toPlainText(); }

    // The datasets of the geography that the last run added, in the order of their ids.
    QList<int> NewDatasets(int geography, QSet<int>& known) const
    {
        QList<int> added;
        for (const DataId& id : VELT_GetGeographyProperties(geography).datasetIds)
            if (!known.contains(int(id)))
                added.append(int(id));
        std::sort(added.begin(), added.end());
        for (int id : added)
            known.insert(id);
        return added;
    }

    // The source, destination, model and search window every kriging run starts from.
    void KrigingBasics(const QString& destination)
    {
        ChooseDataset("sourceDatasetParameter", "meuse", "log zinc");
        ChooseGeography("destGeoParameter", destination);
        Choose(Find<VariogramModelParameter>("variogramModelParameter")->modelCombo(), "log zinc model");
        Type("mMaximumEllipseRadiusParameter", QStringLiteral("5000"));
        Type("mMinimumEllipseRadiusParameter", QStringLiteral("5000"));
    }

    QVector<QPointF> samples;
    int meuse = -1, grid = -1, zinc = -1;
};

bool Near(double value, double expected) { return std::fabs(value - expected) <= 1e-8 * std::fabs(expected); }

} // namespace

TEST_F(KrigingTabs, KrigingTypesFilledInWithKeysGiveGstatsEstimates)
{
    struct Case
    {
        const char* what;
        const char* expected;
        std::function<void(KrigingTabs&)> fill;
    };
    const Case cases[] = {
        { "ordinary", "ok16.csv", [](KrigingTabs&) {} },
        { "simple around 5.9", "sk16.csv",
          [](KrigingTabs& t) {
              t.Press("mSimpleKrigingWithNoSecInfoRadioButton");
              t.Type("mSimpleKrigingWithNoSecInfoGlobalMeanParameter", QStringLiteral("5.9"));
          } },
        { "universal, x + y", "uk16.csv", [](KrigingTabs& t) { t.Press("mTrendKrigingWithNoSecInfoRadioButton"); } },
        { "external drift sqrt(dist)", "ked16.csv",
          [](KrigingTabs& t) {
              t.Choose(t.Find<ComboBoxParameter>("mEstimationTypeParameter")->combo(),
                       "Continuous attributes with secondary information");
              t.Press("mDriftKrigingWithSecInfoRadioButton");
              t.Press("mSpecifyDriftDataset1CheckBox");
              t.ChooseDataset("mDriftKrigingPair1aDatasetParameter", "meuse", "sqrt dist");
              t.ChooseDataset("mDriftKrigingPair1bDatasetParameter", "meuse.grid", "sqrt dist");
          } },
    };
    QSet<int> known;
    NewDatasets(grid, known);
    const QVector<QVector<double>> cells = KrigingCsv(QStringLiteral("meuse_grid_dist.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Open("Kriging"), nullptr);
        KrigingBasics(QStringLiteral("meuse.grid"));
        c.fill(*this);
        const QStringList boxes = Run();
        EXPECT_EQ(boxes, QStringList { "Method completed: Univariate kriging completed.  See the Log view for more "
                                       "information" });
        const QList<int> added = NewDatasets(grid, known);
        ASSERT_EQ(added.size(), 2) << Review().toStdString();
        const QVector<double> estimates = Values(added[0]);
        const QVector<double> variances = Values(added[1]);
        const QVector<QVector<double>> expected = KrigingCsv(QString::fromLatin1(c.expected));
        ASSERT_EQ(estimates.size(), expected.size());
        int wrong = 0;
        for (int cell = 0; cell < expected.size(); ++cell)
            if (!Near(estimates[cell], expected[cell][0]) || !Near(variances[cell], expected[cell][1]))
                if (++wrong <= 3)
                    ADD_FAILURE() << "cell " << cell << ": " << estimates[cell] << " (" << expected[cell][0] << "), "
                                  << variances[cell] << " (" << expected[cell][1] << ")";
        EXPECT_EQ(wrong, 0);
    }
}

// The grid's 40 m cells as a raster, each discretized by 16 points (4 by 4 at fifths of the cell,
// as the engine lays them out): gstat's block kriging on the same points, the nugget added back
// to its variance since gstat leaves it out of a block with itself. Cells with a sample on one of
// their points are left out, as there the two differ by the nugget as well.
TEST_F(KrigingTabs, BlocksOfTheGridsCellsGiveGstatsBlockKriging)
{
    const int raster =
        VELT_CreateNewRasterGeography(QStringLiteral("meuse cells"), 104, 78, QRectF(178440, 329600, 78 * 40, 104 * 40),
                                      Span(0, 100), DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    ASSERT_NE(Open("Kriging"), nullptr);
    KrigingBasics(QStringLiteral("meuse cells"));
    Press("mDestinationDiscretizationByPointsRadioButton");
    auto* count = Find<QSpinBox>("mDestinationDiscretizationRandomPointCountSpinBox");
    Show(count);
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("16"));
    QTest::keyClick(count, Qt::Key_Tab);
    EXPECT_EQ(Find<QLabel>("mDestinationGridPointsLabel")->text(), QStringLiteral("(4 by 4 grid)"));
    QSet<int> known;
    EXPECT_EQ(Run(),
              QStringList { "Method completed: Univariate kriging completed.  See the Log view for more information" });
    const QList<int> added = NewDatasets(raster, known);
    ASSERT_EQ(added.size(), 2);
    const QVector<double> estimates = Values(added[0]);
    const QVector<double> variances = Values(added[1]);
    ASSERT_EQ(estimates.size(), 78 * 104);
    const QVector<QVector<double>> grid = KrigingCsv(QStringLiteral("meuse_grid_dist.csv"));
    const QVector<QVector<double>> expected = KrigingCsv(QStringLiteral("okcell16.csv"));
    int wrong = 0, compared = 0;
    for (int cell = 0; cell < grid.size(); ++cell) {
        if (SampleOnACellPoint(samples, QPointF(grid[cell][0], grid[cell][1])))
            continue;
        // Row 0 is the top row.
        const int pixel =
            int(std::lround((333740 - grid[cell][1]) / 40)) * 78 + int(std::lround((grid[cell][0] - 178460) / 40));
        ++compared;
        if (!Near(estimates[pixel], expected[cell][0]) || !Near(variances[pixel], expected[cell][1] + 0.05 / 16))
            if (++wrong <= 3)
                ADD_FAILURE() << "cell " << cell << ": " << estimates[pixel] << " (" << expected[cell][0] << ")";
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, 3000);
}

// Conditioned on meuse's normal scores with the score model (which the run rescales to a unit
// sill), simple kriging from 16 data and 16 earlier nodes, a new path per realization, seed 1234,
// 200 realizations onto meuse.grid: the per-cell means and variances and the variogram of the
// realizations lie as close to gstat's first ensemble as its second does (the script's margins).
TEST_F(KrigingTabs, ASimulationFilledInWithKeysAgreesWithGstatsEnsembles)
{
    ASSERT_NE(OpenSimulation(), nullptr);
    ChooseGeography("destGeoParameter", QStringLiteral("meuse.grid"));
    Answer("conditionedSimulationParameter", "Yes");
    ChooseDataset("sourceDatasetParameter", "meuse", "zinc scores");
    Choose(Find<VariogramModelParameter>("variogramModelParameter")->modelCombo(), "score model");
    Type("mRandomSeedParameter", QStringLiteral("1234"));
    Answer("mPathForEachRealizationParameter", "Yes");
    Type("mNRealizationsParameter", QStringLiteral("200"));
    Press("mSimpleKrigingWithNoSecInfoRadioButton");
    Type("mMaximumEllipseRadiusParameter", QStringLiteral("5000"));
    Type("mMinimumEllipseRadiusParameter", QStringLiteral("5000"));
    QSet<int> known;
    NewDatasets(grid, known);
    EXPECT_EQ(Run(), QStringList { "Method completed: Sequential Gaussian simulation completed.  See the Log view for "
                                   "more information" });
    const QList<int> added = NewDatasets(grid, known);
    ASSERT_EQ(added.size(), 1);
    QVector<QVector<double>> realizations;
    for (int r = 0; r < 200; ++r)
        realizations.append(Values(added[0], r));
    ASSERT_EQ(realizations.first().size(), 3103);
    const Ensemble e = Moments(realizations);
    QVector<double> means, variances;
    for (const QStringList& r : SimulationCsv(QStringLiteral("conditional.csv"))) {
        means.append(r[0].toDouble());
        variances.append(r[1].toDouble());
    }
    const QStringList limit = SimulationCsv(QStringLiteral("limits.csv")).first();
    ASSERT_EQ(limit[0], QStringLiteral("conditional"));
    EXPECT_LT(MeanAbsoluteDifference(e.means, means), limit[1].toDouble());
    EXPECT_LT(MeanAbsoluteDifference(e.variances, variances), limit[2].toDouble());
    QVector<QPointF> cells;
    for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_grid_dist.csv")))
        cells.append({ r[0], r[1] });
    const QVector<double> gamma = Variogram10(cells, realizations);
    const QVector<QStringList> variograms = SimulationCsv(QStringLiteral("variograms.csv"));
    for (int lag = 0; lag < 10; ++lag) {
        ASSERT_EQ(variograms[lag][0], QStringLiteral("conditional"));
        EXPECT_LT(std::fabs(gamma[lag] - variograms[lag][2].toDouble()), limit[3].toDouble()) << "lag " << lag + 1;
    }
}

namespace {
// The search ellipse the tab's view shows: its rectangle and its turn.
QGraphicsEllipseItem* Ellipse(QGraphicsView* view)
{
    for (QGraphicsItem* item : view->scene()->items())
        if (item->zValue() == 1)
            return qgraphicsitem_cast<QGraphicsEllipseItem*>(item);
    return nullptr;
}
} // namespace

// Both tabs set up, the project saved, closed and opened again: the tabs come back with the same
// review of their settings, the simulation tab with its drift pair, and each view's ellipse drawn
// from the restored radii and azimuth around the middle of the source's extent.
// "Create new" beside the variogram model runs the model dialog for the chosen dataset; the model
// it defines is stored with the dataset and becomes the tab's choice.
TEST_F(KrigingTabs, CreateNewDefinesTheModelTheTabThenUses)
{
    const DialogRequests::VariogramModelDialog installed = DialogRequests::variogramModelDialog;
    QList<int> asked;
    DialogRequests::variogramModelDialog = [&](const QMap<int, MGeoData*>&, MGeoData&,
                                               const DialogRequests::VariogramStart& start,
                                               QWidget*) -> std::optional<VariogramModel> {
        const VariogramModel* preset = start.preset;
        EXPECT_NE(preset, nullptr);
        if (!preset)
            return std::nullopt;
        asked.append(int(preset->datasetId));
        VariogramModel made = *preset;
        made.name = QStringLiteral("made here");
        VariogramModelAtT atT;
        atT.basicModels = { VariogramBasicModel(VariogramBasicModel::Spherical, 0.6, 0, 900, 900) };
        made.centroidModel.insert(TimeStamp(0, 100, true, true), atT);
        made.deconvolutionModel = made.centroidModel;
        return made;
    };
    ASSERT_NE(Open("Kriging"), nullptr);
    ChooseDataset("sourceDatasetParameter", "meuse", "log zinc");
    auto* model = Find<VariogramModelParameter>("variogramModelParameter");
    Show(model);
    ASSERT_TRUE(model->defineButton()->isEnabled());
    EXPECT_EQ(model->modelCombo()->currentText(), QStringLiteral("log zinc model"));
    QTest::mouseClick(model->defineButton(), Qt::LeftButton);
    DialogRequests::variogramModelDialog = installed;
    EXPECT_EQ(asked, QList<int> { zinc });
    EXPECT_EQ(model->modelCombo()->count(), 2);
    EXPECT_EQ(model->modelCombo()->currentText(), QStringLiteral("made here"));
}

TEST_F(KrigingTabs, BothTabsComeBackWithTheProject)
{
    ASSERT_NE(Open("Kriging"), nullptr);
    KrigingBasics(QStringLiteral("meuse.grid"));
    Type("mMaximumEllipseRadiusParameter", QStringLiteral("3000"));
    Type("mMinimumEllipseRadiusParameter", QStringLiteral("1500"));
    Type("mEllipseAzimuthParameter", QStringLiteral("30"));
    Press("mTrendKrigingWithNoSecInfoRadioButton");
    Type("mMaximumObservationsParameter", QStringLiteral("12"));
    const QString krigingReview = Review();

    ASSERT_NE(OpenSimulation(), nullptr);
    ChooseGeography("destGeoParameter", QStringLiteral("meuse.grid"));
    Answer("conditionedSimulationParameter", "Yes");
    ChooseDataset("sourceDatasetParameter", "meuse", "zinc scores");
    Choose(Find<ComboBoxParameter>("mEstimationTypeParameter")->combo(),
           "Continuous attributes with secondary information");
    Press("mDriftKrigingWithSecInfoRadioButton");
    Press("mSpecifyDriftDataset2CheckBox");
    ChooseDataset("mDriftKrigingPair2aDatasetParameter", "meuse", "sqrt dist");
    ChooseDataset("mDriftKrigingPair2bDatasetParameter", "meuse.grid", "sqrt dist");
    Type("mRandomSeedParameter", QStringLiteral("99"));
    Type("mNRealizationsParameter", QStringLiteral("7"));
    Type("mMaximumEllipseRadiusParameter", QStringLiteral("2000"));
    Type("mMinimumEllipseRadiusParameter", QStringLiteral("800"));
    Type("mEllipseAzimuthParameter", QStringLiteral("120"));
    const QString simulationReview = Review();
    ASSERT_TRUE(simulationReview.contains(QStringLiteral("Drift datasets: meuse: sqrt dist and meuse.grid: sqrt dist")))
        << simulationReview.toStdString();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tabs.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    Action("New")->trigger();
    ASSERT_EQ(Manager()->tabWidget()->count(), 0);
    ASSERT_TRUE(controller->OpenProjectFile(path));
    ASSERT_EQ(Manager()->tabWidget()->count(), 2);

    const GeoProps source = VELT_GetGeographyProperties(meuse);
    const QPointF middle = source.bounds.center();
    const struct
    {
        const QString& review;
        double major, minor, azimuth;
    } tabs[] = { { krigingReview, 3000, 1500, 30 }, { simulationReview, 2000, 800, 120 } };
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        Manager()->tabWidget()->setCurrentIndex(t);
        EXPECT_EQ(Review().toStdString(), tabs[t].review.toStdString());
        QGraphicsEllipseItem* ellipse = Ellipse(Find<QGraphicsView>("mSearchEllipseView"));
        ASSERT_NE(ellipse, nullptr);
        EXPECT_EQ(ellipse->rect(),
                  QRectF(middle.x() - tabs[t].major, middle.y() - tabs[t].minor, 2 * tabs[t].major, 2 * tabs[t].minor));
        EXPECT_EQ(ellipse->rotation(), tabs[t].azimuth);
        EXPECT_EQ(ellipse->transformOriginPoint(), middle);
    }
}

// A project from elsewhere names a matrix file that is already there: Run asks first; No leaves
// the file as it was, with the run's warning and log line, and Yes writes it.
TEST_F(KrigingTabs, AProjectFromElsewhereAsksBeforeItsMatrixFileIsWritten)
{
    QTemporaryDir folder;
    const QString matrix = folder.filePath(QStringLiteral("systems.txt"));
    ASSERT_NE(Open("Kriging"), nullptr);
    KrigingBasics(QStringLiteral("meuse.grid"));
    Answer("mGenerateMatrixFileParameter", "Yes");
    auto* location = Find<FileLocationParameter>("outputFileParameter");
    Show(location);
    {
        // Set, and the name typed into the file dialog.
        ModalAnswerer answerer(DialogScript::TypePath(matrix));
        auto* set = location->findChild<QPushButton*>();
        ASSERT_NE(set, nullptr);
        set->setFocus();
        QTest::keyClick(set, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !location->pathField()->text().isEmpty(); }, 20000));
    }
    ASSERT_EQ(location->pathField()->text(), matrix);
    const QString path = folder.filePath(QStringLiteral("from elsewhere.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    Action("New")->trigger();
    {
        QFile file(matrix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
    }
    ASSERT_TRUE(controller->OpenProjectFile(path));
    ASSERT_NE(Panel(), nullptr);
    const QString question =
        QStringLiteral("Kriging matrix file: The kriging matrix file %1 already exists.  Replace it?")
            .arg(QDir::toNativeSeparators(matrix));
    QSet<int> known;
    NewDatasets(grid, known);
    EXPECT_EQ(
        Run(QMessageBox::No),
        QStringList({ question, QStringLiteral("Method warning: The matrix output file already exists and was not "
                                               "replaced: %1")
                                    .arg(matrix) }));
    EXPECT_TRUE(NewDatasets(grid, known).isEmpty());
    {
        QFile file(matrix);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("someone else's file"));
    }
    EXPECT_EQ(
        Run(QMessageBox::Yes),
        QStringList({ question, QStringLiteral("Method completed: Univariate kriging completed.  See the Log view "
                                               "for more information") }));
    EXPECT_EQ(NewDatasets(grid, known).size(), 2);
    QFile file(matrix);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Kriging matrix for destination object id: 0.\r\n"));
}

namespace {
// Pixels that stand out from the background, where text or a frame is drawn.
int DrawnPixels(const QImage& image, const QRect& rect, QRgb background)
{
    int drawn = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            drawn += std::abs(qGray(image.pixel(x, y)) - qGray(background)) > 40 ? 1 : 0;
    return drawn;
}
} // namespace

// In the main window at 1024 x 768, its task manager as wide as the pages need, every page of both
// tabs shows its controls whole: in the picture of the task manager every label, button and field
// across the page's visible rows lies inside them, with its text or frame drawn.
TEST_F(KrigingTabs, EveryPageOfBothTabsShowsItsControlsWholeAt1024By768)
{
    controller->showNormal();
    controller->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->width() == 1024 && controller->height() == 768; }, 5000));
    ASSERT_NE(Open("Kriging"), nullptr);
    KrigingBasics(QStringLiteral("meuse.grid"));
    ASSERT_NE(OpenSimulation(), nullptr);
    ChooseGeography("destGeoParameter", QStringLiteral("meuse.grid"));
    Answer("conditionedSimulationParameter", "Yes");
    ChooseDataset("sourceDatasetParameter", "meuse", "zinc scores");
    // The task manager's dock starts narrower than the widest page: the user drags its edge until
    // no page scrolls sideways.
    QDockWidget* dock = nullptr;
    for (QWidget* w = Manager(); w && !dock; w = w->parentWidget())
        dock = qobject_cast<QDockWidget*>(w);
    ASSERT_NE(dock, nullptr);
    for (int round = 0; round < 6; ++round) {
        int wider = 0;
        for (int t = 0; t < 2; ++t) {
            Manager()->tabWidget()->setCurrentIndex(t);
            for (int page = 0; page < Panel()->count(); ++page) {
                Panel()->setCurrentIndex(page);
                QApplication::processEvents();
                auto* area = qobject_cast<QScrollArea*>(Panel()->widget(page)->parentWidget()->parentWidget());
                ASSERT_NE(area, nullptr);
                wider = std::max(wider, area->horizontalScrollBar()->maximum());
            }
        }
        if (wider == 0)
            break;
        controller->resizeDocks({ dock }, { dock->width() + wider + 4 }, Qt::Horizontal);
        QApplication::processEvents();
    }
    // Beside the dock the window keeps room for its views.
    EXPECT_LT(dock->width(), 640);
    std::cout << "task manager width the pages need: " << dock->width() << " of 1024\n";
    for (int t = 0; t < 2; ++t) {
        Manager()->tabWidget()->setCurrentIndex(t);
        ParameterList* panel = Panel();
        ASSERT_NE(panel, nullptr);
        for (int page = 0; page < panel->count(); ++page) {
            SCOPED_TRACE(panel->itemText(page).toStdString());
            panel->setCurrentIndex(page);
            QApplication::processEvents();
            QWidget* content = panel->widget(page);
            auto* area =
                qobject_cast<QScrollArea*>(content->parentWidget() ? content->parentWidget()->parentWidget() : nullptr);
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "the page is wider than the task manager";
            const QImage image = Manager()->grab().toImage();
            const QRect visible(area->viewport()->mapTo(Manager(), QPoint(0, 0)), area->viewport()->size());
            const QRgb background = image.pixel(visible.topLeft() + QPoint(1, 1));
            int checked = 0;
            for (QWidget* widget : content->findChildren<QWidget*>()) {
                const bool labelled = (qobject_cast<QLabel*>(widget) && !static_cast<QLabel*>(widget)->text().isEmpty())
                                      || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget)
                                      || qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
                                      || qobject_cast<QTextEdit*>(widget);
                if (!labelled || !widget->isVisibleTo(Manager()) || widget->width() <= 0)
                    continue;
                const QRect rect(widget->mapTo(Manager(), QPoint(0, 0)), widget->size());
                // Below the fold the page scrolls; what lies across the visible rows must be whole.
                if (rect.top() >= visible.bottom() || rect.bottom() > visible.bottom())
                    continue;
                ++checked;
                EXPECT_TRUE(visible.contains(rect))
                    << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " at "
                    << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height() << " outside "
                    << visible.x() << "," << visible.y() << " " << visible.width() << "x" << visible.height();
                EXPECT_GT(DrawnPixels(image, rect.intersected(image.rect()), background), 0)
                    << widget->metaObject()->className() << " " << widget->objectName().toStdString();
            }
            EXPECT_GT(checked, 0);
        }
    }
}
