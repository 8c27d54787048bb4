// Every kind of window of the workspace, opened with data and closed each way a user closes it:
// the close button of its frame's title bar, Window > Close all, File > New with the save
// question answered Save, and File > Exit with the same answer. After each the window is gone
// and the program still runs; the project's geography, datasets and weight set are as the test
// wrote them, in the open project or in the file the close saved. Also the weights view's dock
// closed with its close button; the residual map and predicted-against-actual scatterplot that an
// aspatial regression opens, asked for as the Regression plug-in asks and from a real run on
// columbus, closed by Close all; and the scatterplot that Graphics > Scatterplot opens on
// columbus, closed with its close button.

#include "GraphOpening.h"
#include "../firsthour/FirstHourFixture.h"

#include "AdjacencySet.h"
#include "ColorSchemeInfo.h"
#include "DialogDriving.h"
#include "EditableListParameter.h"
#include "GraphTypes.h"
#include "ModalAnswerer.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "SymbolSchemeInfo.h"
#include "TitleBarClose.h"
#include "geography/MGeoVectorData.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MBoxPlotWidget.h"
#include "graphwindows/MGraphWindow.h"
#include "plots/MHistogramWidget.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "plots/MVariogramCloudWidget.h"
#include "graphwindows/ScatterPlotInputDlg.h"
#include "map/MMapWindow.h"
#include "tables/MAbstractTableView.h"
#include "weightsview/MSpatialWeightsItem.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The wells' slices: before 30, from 30 to before 60, and from 60 on.
const TimeStamp kSlices[] = { TimeStamp(0, 30, true, false), TimeStamp(30, 60, true, false),
                              TimeStamp(60, 100, true, true) };

// The values the test writes, per dataset a slice of three wells each; what every check reads back.
const QVector<QVector<double>> kValues[] = {
    { { 1, 2, 4 }, { 2, 3, 7 }, { 5, 1, 3 } },
    { { 3, 1, 2 }, { 1, 5, 2 }, { 2, 2, 6 } },
    { { 9, 7, 8 }, { 7, 9, 8 }, { 8, 8, 9 } },
};
const char* const kNames[] = { "a", "b", "c" };

enum class Kind {
    Map,
    Table,
    Histogram,
    Histogram2D,
    Scatterplot,
    BoxPlot,
    TimePlot,
    TwoTimePlot,
    PCPlot,
    VariogramCloud,
    WeightsMap
};
enum class Way { CloseButton, CloseAll, NewProject, Exit };

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Map: return "Map";
    case Kind::Table: return "Table";
    case Kind::Histogram: return "Histogram";
    case Kind::Histogram2D: return "Histogram2D";
    case Kind::Scatterplot: return "Scatterplot";
    case Kind::BoxPlot: return "BoxPlot";
    case Kind::TimePlot: return "TimePlot";
    case Kind::TwoTimePlot: return "TwoTimePlot";
    case Kind::PCPlot: return "PCPlot";
    case Kind::VariogramCloud: return "VariogramCloud";
    case Kind::WeightsMap: return "WeightsMap";
    }
    return "?";
}

const char* WayName(Way way)
{
    switch (way) {
    case Way::CloseButton: return "CloseButton";
    case Way::CloseAll: return "CloseAll";
    case Way::NewProject: return "NewProject";
    case Way::Exit: return "Exit";
    }
    return "?";
}

// Whether the view is the kind's window, with the kind's graph.
bool IsKind(QWidget* view, Kind kind)
{
    auto* animated = qobject_cast<MAnimatedGraphWindow*>(view);
    auto* plain = qobject_cast<MGraphWindow*>(view);
    MGraphWidget* graph = animated ? animated->GetGraphWidget() : plain ? plain->GetGraphWidget() : nullptr;
    switch (kind) {
    case Kind::Map:
    case Kind::WeightsMap: return qobject_cast<MMapWindow*>(view) != nullptr;
    case Kind::Table: return qobject_cast<MAbstractTableView*>(view) != nullptr;
    case Kind::Histogram: return qobject_cast<MHistogramWidget*>(graph) != nullptr;
    case Kind::Histogram2D: return qobject_cast<M2DHistogramWidget*>(graph) != nullptr;
    case Kind::Scatterplot: return qobject_cast<MScatterPlotWidget*>(graph) != nullptr;
    case Kind::BoxPlot: return qobject_cast<MBoxPlotWidget*>(graph) != nullptr;
    case Kind::TimePlot: return qobject_cast<MTimePlotWidget*>(graph) != nullptr;
    case Kind::TwoTimePlot: return qobject_cast<M2TimeScatterPlotWidget*>(graph) != nullptr;
    case Kind::PCPlot: return qobject_cast<MPCPlotWidget*>(graph) != nullptr;
    case Kind::VariogramCloud: return qobject_cast<MVariogramCloudWidget*>(graph) != nullptr;
    }
    return false;
}

// A project of three wells with three datasets over three slices and a weight set, and the
// windows of the workspace opened on it.
class ClosingProject : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        programChooser = Controller::fileChooser;
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) { return projectPath; };
        StartWithWells();
    }

    void TearDown() override
    {
        answerer.reset();
        ShellFixture::TearDown();
        Controller::fileChooser = programChooser;
        // Exit asked every event loop to end; until the application's loop has run again, the
        // modal dialogs of the tests after this one would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    void StartWithWells()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        wells = controller->GetVectorGeography(
            geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells")));
        ASSERT_TRUE(wells);
        MVectorDataSource* source = wells->GetVectorDataSource();
        for (int d = 0; d < 3; ++d) {
            const int id = source->NewVectorDataset(QString::fromLatin1(kNames[d]), DataTypeCode::Decimal,
                                                    MVectorDataset::TimeSlice, 1);
            for (int s = 0; s < 3; ++s)
                ASSERT_TRUE(source->AddTimeSliceValues(id, 0, kSlices[s], kValues[d][s], {}, true, true));
            source->AnnounceNewDataset(DataId(id), false);
            datasets[d] = DataId(id);
        }
        AdjacencySet* set = MGeoData::CreateDefaultAdjacencySet(wells, false);
        weightSetName = set->GetName();
        ASSERT_TRUE(wells->AddSpatialWeightSet(set));
        weightSet = set->GetId();
        // Only the save question is expected; any other box fails the test with its text.
        answerer = std::make_unique<ModalAnswerer>([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            const QString text = box ? box->windowTitle() + QStringLiteral(": ") + box->text()
                                     : QString::fromLatin1(modal->metaObject()->className());
            if (box && box->text() == QStringLiteral("Save project?")) {
                ++saveQuestions;
                box->button(QMessageBox::Ok)->click();
                return;
            }
            ADD_FAILURE() << "unexpected dialog " << text.toStdString();
            modal->close();
        });
    }

    // The view the kind's command opened: the one view more than before, or null.
    QWidget* Open(Kind kind)
    {
        const QList<int> before = controller->GetViews().keys();
        switch (kind) {
        case Kind::Map: {
            ColorSchemeInfo colors;
            controller->CreateMapWindow(wells->GetId(), 0, QStringLiteral("Wells"), colors, colors, SymbolSchemeInfo());
            break;
        }
        case Kind::Table: controller->CreateTableWindow(wells); break;
        case Kind::Histogram: OpenGraph(*controller, MHistogramWidget::kRecordTag, wells, { datasets[0] }); break;
        case Kind::Histogram2D:
            Open2DHistogram(*controller, wells, datasets[0], datasets[2], DataId(), 2, 2, true);
            break;
        case Kind::Scatterplot:
            controller->CreateGraphWindow(ScatterPlotGraph, { int(datasets[1]), int(datasets[2]) }, 0, QString(),
                                          ColorSchemeInfo(), nullptr, nullptr);
            break;
        case Kind::BoxPlot: OpenGraph(*controller, MBoxPlotWidget::kRecordTag, wells, { datasets[1] }); break;
        case Kind::TimePlot: OpenGraph(*controller, MTimePlotWidget::kRecordTag, wells, { datasets[0] }); break;
        case Kind::TwoTimePlot: OpenTwoTimeScatterplot(*controller, wells, datasets[0], 10, 70); break;
        case Kind::PCPlot:
            OpenGraph(*controller, MPCPlotWidget::kRecordTag, wells->GetId(),
                      { int(datasets[0]), int(datasets[1]), int(datasets[2]) });
            break;
        case Kind::VariogramCloud: OpenVariogramCloud(*controller, wells, datasets[2], 5, 0, 90, 0); break;
        case Kind::WeightsMap: ShowWeightSetFromTheWeightsView(); break;
        }
        QWidget* opened = nullptr;
        for (int id : controller->GetViews().keys())
            if (!before.contains(id))
                opened = controller->GetViews().value(id);
        EXPECT_TRUE(opened) << KindName(kind);
        if (opened) {
            EXPECT_TRUE(IsKind(opened, kind)) << KindName(kind) << " opened " << opened->metaObject()->className();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(opened)) << KindName(kind);
        }
        return opened;
    }

    // The weights view's entry of the geography's weight set, or null.
    MSpatialWeightsItem* WeightsViewEntry(MGeoData* geography) const
    {
        QTreeWidgetItem* entry = controller->GetWeightsView()->FindItem(geography);
        for (int i = 0; entry && i < entry->childCount(); ++i)
            if (entry->child(i)->text(0) == weightSetName)
                return static_cast<MSpatialWeightsItem*>(entry->child(i));
        return nullptr;
    }

    // The weights view's "Show in map" on the wells' weight set, as its context menu offers it.
    void ShowWeightSetFromTheWeightsView()
    {
        MSpatialWeightsItem* setEntry = WeightsViewEntry(wells);
        ASSERT_TRUE(setEntry) << weightSetName.toStdString();
        const std::unique_ptr<QMenu> menu = setEntry->CreateContextMenu();
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Show in map"))
                action->trigger();
    }

    // The wells as the test wrote them: every dataset's values at every slice, and the weight set.
    void ExpectWellsIntact(const char* after)
    {
        MGeoVectorData* found = nullptr;
        for (MGeoVectorData* geography : controller->GetVectorGeographies())
            if (geography->GetName() == QStringLiteral("wells"))
                found = geography;
        ASSERT_TRUE(found) << after;
        EXPECT_EQ(found->GetObjectCount(), 3u) << after;
        MVectorDataSource* source = found->GetVectorDataSource();
        for (int d = 0; d < 3; ++d) {
            int id = -1;
            for (const DataId& candidate : source->GetDatasetIds())
                if (source->GetDisplayName(candidate) == QString::fromLatin1(kNames[d]))
                    id = candidate;
            ASSERT_GE(id, 0) << after << ": dataset " << kNames[d];
            for (int s = 0; s < 3; ++s) {
                QVector<double> values;
                QSet<int> missing;
                ASSERT_TRUE(source->GetVectorDataset(id)->GetValues(0, kSlices[s].startTime, values, missing, false))
                    << after << ": " << kNames[d] << " slice " << s;
                EXPECT_EQ(values, kValues[d][s]) << after << ": " << kNames[d] << " slice " << s;
                EXPECT_TRUE(missing.isEmpty()) << after;
            }
        }
        EXPECT_TRUE(found->GetSpatialWeightsNames().contains(weightSetName))
            << after << ": the weight set " << weightSetName.toStdString();
        EXPECT_TRUE(WeightsViewEntry(found)) << after << ": the weights view's entry of the set";
    }

    // The workspace holds no window.
    void ExpectNoWindow(const char* after) const
    {
        EXPECT_TRUE(controller->GetViews().isEmpty()) << after;
        EXPECT_TRUE(controller->GetWorkspace()->subWindowList().isEmpty()) << after;
        EXPECT_FALSE(Action("Close all")->isEnabled()) << after;
    }

    // Triggers the menu entry, from the event loop as a click on it runs it.
    void Choose(const char* entry) const
    {
        QAction* action = Action(entry);
        ASSERT_TRUE(action && action->isEnabled()) << entry;
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    }

    // Opens the saved project with File > Open project.
    void OpenSavedProject()
    {
        ASSERT_TRUE(QFile::exists(projectPath));
        Action("Open project")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(controller->IsProjectOpen() && !controller->GetVectorGeographies().isEmpty(), 20000);
    }

    QTemporaryDir folder;
    const QString projectPath = folder.filePath(QStringLiteral("closing.qzp"));
    ProgramServices::FileChooser programChooser;
    ProgramGeographies geographies;
    MGeoVectorData* wells = nullptr;
    DataId datasets[3];
    int weightSet = -1;
    QString weightSetName;
    int saveQuestions = 0;
    std::unique_ptr<ModalAnswerer> answerer;
};

class WindowClosing : public ClosingProject, public ::testing::WithParamInterface<std::tuple<Kind, Way>>
{
};

} // namespace

TEST_P(WindowClosing, TheWindowGoesAndTheProjectStays)
{
    const Kind kind = std::get<0>(GetParam());
    const Way way = std::get<1>(GetParam());
    QPointer<QWidget> view = Open(kind);
    ASSERT_TRUE(view);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_TRUE(frame);
    const QString title = view->windowTitle();
    const char* after = WayName(way);

    switch (way) {
    case Way::CloseButton:
        ASSERT_NO_FATAL_FAILURE(ClickTitleBarClose(frame));
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull() && frame.isNull(), 5000);
        ExpectNoWindow(after);
        EXPECT_TRUE(controller->IsProjectOpen());
        ExpectWellsIntact(after);
        break;
    case Way::CloseAll:
        ASSERT_NO_FATAL_FAILURE(Choose("Close all"));
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull() && frame.isNull(), 5000);
        ExpectNoWindow(after);
        EXPECT_TRUE(controller->IsProjectOpen());
        ExpectWellsIntact(after);
        break;
    case Way::NewProject:
        ASSERT_NO_FATAL_FAILURE(Choose("New"));
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull() && controller->IsProjectOpen() && controller->GetGeoData().isEmpty(),
                                 10000);
        EXPECT_EQ(saveQuestions, 1);
        ExpectNoWindow(after);
        // The saved project holds the wells and the window, which opens again.
        ASSERT_NO_FATAL_FAILURE(OpenSavedProject());
        ExpectWellsIntact(after);
        ASSERT_EQ(controller->GetViews().size(), 1);
        EXPECT_TRUE(IsKind(controller->GetViews().first(), kind));
        EXPECT_EQ(controller->GetViews().first()->windowTitle(), title);
        break;
    case Way::Exit:
        ASSERT_NO_FATAL_FAILURE(Choose("Exit"));
        QTRY_VERIFY_WITH_TIMEOUT(view.isNull() && !controller->isVisible(), 10000);
        EXPECT_EQ(saveQuestions, 1);
        EXPECT_TRUE(controller->GetViews().isEmpty());
        // The program started again on the saved file finds the wells and the window.
        controller.reset();
        answerer.reset();
        ASSERT_NO_FATAL_FAILURE(Start({ projectPath }));
        QTRY_VERIFY_WITH_TIMEOUT(!controller->GetVectorGeographies().isEmpty(), 20000);
        ExpectWellsIntact(after);
        ASSERT_EQ(controller->GetViews().size(), 1);
        EXPECT_TRUE(IsKind(controller->GetViews().first(), kind));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryWay, WindowClosing,
    ::testing::Combine(::testing::Values(Kind::Map, Kind::Table, Kind::Histogram, Kind::Histogram2D, Kind::Scatterplot,
                                         Kind::BoxPlot, Kind::TimePlot, Kind::TwoTimePlot, Kind::PCPlot,
                                         Kind::VariogramCloud, Kind::WeightsMap),
                       ::testing::Values(Way::CloseButton, Way::CloseAll, Way::NewProject, Way::Exit)),
    [](const ::testing::TestParamInfo<std::tuple<Kind, Way>>& info) {
    return std::string(KindName(std::get<0>(info.param))) + "_" + WayName(std::get<1>(info.param));
    });

// Several windows at once, each kind's, go with one Close all.
TEST_F(ClosingProject, CloseAllClosesEveryKindAtOnce)
{
    QList<QPointer<QWidget>> views;
    for (Kind kind : { Kind::Map, Kind::Table, Kind::Histogram, Kind::Histogram2D, Kind::Scatterplot, Kind::BoxPlot,
                       Kind::TimePlot, Kind::TwoTimePlot, Kind::PCPlot, Kind::VariogramCloud, Kind::WeightsMap }) {
        views << QPointer<QWidget>(Open(kind));
        ASSERT_TRUE(views.last()) << KindName(kind);
    }
    ASSERT_NO_FATAL_FAILURE(Choose("Close all"));
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(views.begin(), views.end(), [](const QPointer<QWidget>& v) { return v.isNull(); }), 10000);
    ExpectNoWindow("Close all");
    ExpectWellsIntact("Close all");
}

// The weights view's dock closed with its close button and shown again from the Window menu: the
// weight set is still listed and still the geography's.
TEST_F(ClosingProject, TheWeightsViewClosesWithItsDockAndComesBack)
{
    QDockWidget* dock = nullptr;
    for (QWidget* up = controller->GetWeightsView(); up && !dock; up = up->parentWidget())
        dock = qobject_cast<QDockWidget*>(up);
    ASSERT_TRUE(dock);
    QAction* toggle = Action("Spatial weights and variogram model view");
    ASSERT_TRUE(toggle);
    if (!dock->isVisible())
        toggle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), 5000);
    ASSERT_TRUE(WeightsViewEntry(wells));
    auto* closeButton = dock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_TRUE(closeButton && closeButton->isVisible());
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dock->isVisible(), 5000);
    EXPECT_FALSE(toggle->isChecked());
    ExpectWellsIntact("the dock's close button");
    Choose("Spatial weights and variogram model view");
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), 5000);
    EXPECT_TRUE(toggle->isChecked());
    ExpectWellsIntact("the dock shown again");
}

// What a regression shows when it has run: the residual map and the scatterplot of the fitted
// against the observed values with reference lines through the origin, asked for as the
// Regression plug-in asks the program for them; Close all closes both.
TEST_F(ClosingProject, TheRegressionsPredictedVersusActualPlotGoesWithCloseAll)
{
    ColorSchemeInfo residualColors;
    residualColors.type = 1;
    residualColors.dataIds = { int(datasets[2]) };
    residualColors.colors = { 0xff1b7837u, 0xffffffffu, 0xff762a83u };
    residualColors.values = { 7.0, 8.0, 9.0 };
    const int map = controller->CreateMapWindow(wells->GetId(), 10, QStringLiteral("Residuals"), residualColors,
                                                ColorSchemeInfo(), SymbolSchemeInfo());
    ASSERT_GE(map, 0);
    const QPointF origin(0, 0);
    const int plot = controller->CreateGraphWindow(ScatterPlotGraph, { int(datasets[0]), int(datasets[1]) }, 10,
                                                   QStringLiteral("Predicted vs actual dependent variable"),
                                                   ColorSchemeInfo(), &origin, nullptr);
    ASSERT_GE(plot, 0);
    QPointer<QWidget> mapView = controller->GetViews().value(map);
    QPointer<QWidget> plotView = controller->GetViews().value(plot);
    ASSERT_TRUE(mapView && plotView);
    EXPECT_TRUE(IsKind(plotView, Kind::Scatterplot));
    EXPECT_EQ(plotView->windowTitle().toStdString(), "Scatterplot: Predicted vs actual dependent variable");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plotView));
    ASSERT_NO_FATAL_FAILURE(Choose("Close all"));
    QTRY_VERIFY_WITH_TIMEOUT(mapView.isNull() && plotView.isNull(), 10000);
    ExpectNoWindow("Close all");
    ExpectWellsIntact("Close all");
}

// Columbus imported as a new user imports it, and the windows its commands open.
class ColumbusWindows : public FirstHourFixture
{
protected:
    // No window left, the project open with columbus's 49 polygons and the datasets it had, and no
    // dialog the test did not expect.
    void ExpectWindowsGoneColumbusStays(MGeoVectorData* columbus, int datasets)
    {
        EXPECT_TRUE(controller->GetViews().isEmpty());
        EXPECT_TRUE(controller->IsProjectOpen());
        ASSERT_EQ(Geography(QStringLiteral("columbus")), columbus);
        EXPECT_EQ(columbus->GetObjectCount(), 49u);
        EXPECT_EQ(columbus->GetDataSource()->GetDatasetIds().size(), datasets);
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(QLatin1Char(' ')).toStdString();
    }
};

// Graphics > Scatterplot, INC across and CRIME up, closed with its close button.
TEST_P(ColumbusWindows, TheScatterplotClosesWithItsCloseButton)
{
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    const int datasetCount = columbus->GetDataSource()->GetDatasetIds().size();
    script.On("ScatterPlotInputDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<ScatterPlotInputDlg*>(modal);
        ASSERT_TRUE(dialog);
        DialogScript::Later(dialog, [dialog] {
            DialogDriving::Choose(dialog->XDataSetComboBox, QStringLiteral("INC"));
            DialogDriving::Choose(dialog->YDataSetComboBox, QStringLiteral("CRIME"));
            QTest::keyClick(dialog->YDataSetComboBox, Qt::Key_Return);
        });
    });
    ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Scatterplot"));
    QTRY_VERIFY_WITH_TIMEOUT(ViewsOf<MAnimatedGraphWindow>().size() == 1, 10000);
    QPointer<MAnimatedGraphWindow> window = ViewsOf<MAnimatedGraphWindow>().front();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: INC vs. CRIME (columbus)"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_NO_FATAL_FAILURE(ClickTitleBarClose(qobject_cast<QMdiSubWindow*>(window->parentWidget())));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
    ExpectWindowsGoneColumbusStays(columbus, datasetCount);
}

// Methods > Regression > Aspatial regression of CRIME on INC and HOVAL, made with Create and run
// with Run: the residual map and the predicted-against-actual scatterplot it opens go with
// Window > Close all, and the datasets the run wrote stay in the project.
TEST_P(ColumbusWindows, TheAspatialRegressionsWindowsGoWithCloseAll)
{
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    QAction* method = MethodEntry(QStringLiteral("Aspatial regression"));
    ASSERT_TRUE(method);
    method->trigger();
    EditableListParameter* models = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((models =
                                  [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* list = qobject_cast<EditableListParameter*>(widget))
                if (list->objectName() == QLatin1String("regressionModelsPar") && list->isVisible())
                    return list;
        return static_cast<EditableListParameter*>(nullptr);
                             }())
                             != nullptr,
                             10000);
    script.On("TermsDlg", [](QWidget* modal) {
        DialogScript::Later(modal, [modal] {
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(modal, "mDependentVarComboBox"),
                                  QStringLiteral("CRIME"));
            auto* candidates = DialogDriving::Child<QListWidget>(modal, "mIndependentVarsListBox");
            ASSERT_TRUE(candidates);
            for (const char* name : { "INC", "HOVAL" }) {
                const QList<QListWidgetItem*> found =
                    candidates->findItems(QString::fromLatin1(name), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1) << name;
                candidates->scrollToItem(found[0]);
                QTest::mouseClick(candidates->viewport(), Qt::LeftButton, {},
                                  candidates->visualItemRect(found[0]).center());
                Press(modal, "mAddLinearTermButton");
            }
            Press(modal, "OKButton");
        });
    });
    QTest::mouseClick(models->createButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(models->listWidget()->count() == 1, 10000);
    const int datasetsBefore = columbus->GetDataSource()->GetDatasetIds().size();
    QPushButton* run = TaskManager()->runButton();
    ASSERT_TRUE(run->isEnabled());
    QTest::mouseClick(run, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        run->isEnabled() && ViewsOf<MAnimatedGraphWindow>().size() == 1 && ViewsOf<MMapWindow>().size() == 1, 60000);
    QPointer<MAnimatedGraphWindow> plot = ViewsOf<MAnimatedGraphWindow>().front();
    QPointer<MMapWindow> map = ViewsOf<MMapWindow>().front();
    EXPECT_TRUE(plot->windowTitle().contains(QStringLiteral("Predicted vs actual")))
        << plot->windowTitle().toStdString();
    EXPECT_TRUE(IsKind(plot, Kind::Scatterplot));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    const int datasetsAfterRun = columbus->GetDataSource()->GetDatasetIds().size();
    EXPECT_GT(datasetsAfterRun, datasetsBefore);

    ChooseFromMenuBar(QStringLiteral("Window"), QStringLiteral("Close all"));
    QTRY_VERIFY_WITH_TIMEOUT(plot.isNull() && map.isNull(), 10000);
    ExpectWindowsGoneColumbusStays(columbus, datasetsAfterRun);
}

INSTANTIATE_TEST_SUITE_P(Screen, ColumbusWindows, ::testing::Values(QSize(1280, 1024)));
