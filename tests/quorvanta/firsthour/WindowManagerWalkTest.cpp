// A walk through the program's windows on an X display with a window manager, as a user takes it:
// columbus and baltim imported, a map, a table, a graph of each kind (the PC plot among them) and
// the variogram cloud opened from their menus, each closed with its title bar's close button but
// the last two, which go with the table by Window > Close all; the variogram model dialog with its
// map page, the grid, weight set, weights file import and import dialogs and message boxes opened
// and answered. Every dialog and message box is transient for a shown window of the program, so the
// window manager keeps it above that window: a click on the main window while the variogram model
// dialog is open leaves the dialog on top.
// Every new window opens raised and active in the workspace; the kriging panel fits the task
// manager as it opens, every label whole; pictures of the panel, a fresh map and the variogram
// dialog and its map page are kept. The dates typed into an import's time stamp and a method panel's
// times outlast every other key a keyboard sends. Runs only where a window manager runs on the
// display (quorvanta.firsthour.openbox).

#include "FirstHourFixture.h"
#include "WindowManagerChecks.h"

#include "DateFieldKeys.h"
#include "TimeParameter.h"

#include "dataview/MDataSetItem.h"
#include "dataview/MDataView.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "weightsview/MSpatialWeightsView.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramModelDlg.h"
#include "UserKeys.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QToolBox>
#include <QTreeWidgetItem>

#include <iostream>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using namespace WindowManagerChecks;

class WindowManagerWalk : public FirstHourFixture
{
protected:
    void SetUp() override
    {
        if (!WindowManagerRuns())
            GTEST_SKIP() << "no window manager on this display";
        script.Watch([this](QWidget* modal) {
            seen << QString::fromLatin1(modal->metaObject()->className());
            const QString fault = OwnerFault(modal);
            if (!fault.isEmpty())
                faults << fault;
        });
        FirstHourFixture::SetUp();
    }

    // The button of the dialog whose text is the given one, without its shortcut mark.
    static QAbstractButton* Button(QWidget* dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text().remove(QLatin1Char('&')).compare(text, Qt::CaseInsensitive) == 0)
                return button;
        return nullptr;
    }

    // The OK button clicked from the dialog's event loop.
    static DialogScript::Step PressOk()
    {
        return [](QWidget* dialog) {
            QAbstractButton* ok = Button(dialog, QStringLiteral("OK"));
            ASSERT_TRUE(ok) << dialog->metaObject()->className();
            DialogScript::Later(dialog, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
        };
    }

    // The dialog left with its Cancel button, or with Escape where it has none.
    static DialogScript::Step Leave()
    {
        return [](QWidget* dialog) {
            QAbstractButton* cancel = Button(dialog, QStringLiteral("Cancel"));
            DialogScript::Later(dialog, [dialog, cancel] {
                if (cancel)
                    QTest::mouseClick(cancel, Qt::LeftButton);
                else
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
        };
    }

    QMdiSubWindow* Frame(QWidget* view) const { return qobject_cast<QMdiSubWindow*>(view->parentWidget()); }

    // Runs the command and answers its dialog with OK; the one new view, checked to open raised
    // and active at a size that shows its window, or null.
    QWidget* OpenRaised(const QString& what, const char* dialogClass, const std::function<void()>& command)
    {
        if (dialogClass)
            script.On(dialogClass, PressOk());
        QWidget* view = ViewOpenedBy(command);
        EXPECT_TRUE(view) << what.toStdString() << " did not open";
        if (!view)
            return nullptr;
        QMdiSubWindow* frame = Frame(view);
        EXPECT_TRUE(frame) << what.toStdString();
        if (!frame)
            return view;
        QMdiArea* workspace = controller->GetWorkspace();
        EXPECT_TRUE(QTest::qWaitFor([&] { return workspace->activeSubWindow() == frame; }, 5000))
            << what.toStdString() << " is not the active window";
        EXPECT_EQ(workspace->subWindowList(QMdiArea::StackingOrder).last(), frame)
            << what.toStdString() << " opened behind another window";
        EXPECT_TRUE(frame->isVisible()) << what.toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), workspace->viewport()->size()).intersects(frame->geometry()))
            << what.toStdString() << " opened out of sight";
        EXPECT_GE(view->width(), 300) << what.toStdString();
        EXPECT_GE(view->height(), 200) << what.toStdString();
        return view;
    }

    // The view closed with the close button of its frame's title bar: the window is gone from the
    // workspace and the program goes on.
    void Close(QWidget* view, const QString& what)
    {
        if (!view)
            return;
        QPointer<QWidget> closing(view);
        const int id = controller->GetViews().key(view, -1);
        EXPECT_GE(id, 0) << what.toStdString() << " is not a view of the workspace";
        ClickTitleBarClose(Frame(view));
        EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull() && !controller->GetViews().contains(id); }, 5000))
            << what.toStdString() << " stays open";
        EXPECT_TRUE(controller->isVisible());
    }

    // The PC plot dialog answered as a user answers it: columbus chosen, two of its datasets
    // clicked into the plot, OK.
    static DialogScript::Step PlotTwoDatasets()
    {
        return [](QWidget* dialog) {
            DialogScript::Later(dialog, [dialog] {
                ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("geographyComboBox")),
                           QStringLiteral("columbus"));
                auto* available = dialog->findChild<QListWidget*>(QStringLiteral("availableDSListBox"));
                ASSERT_TRUE(available);
                for (const char* name : { "CRIME", "HOVAL" }) {
                    QListWidgetItem* item = available->findItems(QString::fromLatin1(name), Qt::MatchExactly).value(0);
                    ASSERT_TRUE(item) << name;
                    available->scrollToItem(item);
                    QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                                      available->visualItemRect(item).center());
                }
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
            });
        };
    }

    // The variogram model dialog's map page as a user opens it: the first dataset chosen, the Map
    // tab clicked; the map of the pairs' semivariances is drawn in more than one colour.
    static void ShowMapPage(QWidget* dialog)
    {
        auto* model = qobject_cast<VariogramModelDlg*>(dialog);
        ASSERT_TRUE(model);
        UserKeys::Next(model->mDatasetCombo);
        ASSERT_GE(model->mDatasetCombo->currentData().toInt(), 0) << "no dataset offered";
        QTabBar* tabs = model->mGraphTabWidget->tabBar();
        int map = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String("Map"))
                map = i;
        ASSERT_GE(map, 0) << "no Map tab";
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(map).center());
        const VariogramMapFrame& frame = *model->mMapWidget->mMapFrame;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
            return model->mGraphTabWidget->currentWidget() == model->mMapWidget && frame.isVisible()
                   && !frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted && !frame.mCalculatePosted;
            },
            20000))
            << "the map page did not come up drawn";
        const QImage image = const_cast<VariogramMapFrame&>(frame).grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 2) << "the map page is blank";
        KeepScreenshot(dialog->grab().toImage(), QStringLiteral("walk-variogram-map-page"));
    }

    // The Tools submenu's entry for the geography, triggered.
    void ToolsForGeography(const char* submenu, const QString& geography)
    {
        auto* menu = controller->findChild<QMenu*>(QString::fromLatin1(submenu));
        ASSERT_TRUE(menu) << submenu;
        controller->UpdateActions();
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == geography) {
                action->trigger();
                return;
            }
        FAIL() << submenu << " has no entry " << geography.toStdString();
    }

    // The widest label of the widget cut by its own width, as "name: needs x of y"; empty when none.
    static QString CutLabel(QWidget* area)
    {
        for (QLabel* label : area->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()
                && label->sizeHint().width() > label->width())
                return QStringLiteral("\"%1\" needs %2 of %3")
                    .arg(label->text())
                    .arg(label->sizeHint().width())
                    .arg(label->width());
        return QString();
    }

    QStringList seen;   // class names of the dialogs that came up
    QStringList faults; // dialogs without an owner the window manager knows
};

} // namespace

TEST_P(WindowManagerWalk, EveryDialogStaysOverItsWindowAndEveryWindowOpensRaised)
{
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    MGeoVectorData* baltim = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("baltim"));
    ASSERT_TRUE(baltim);

    // A fresh map of columbus: the window shows its polygons beside its legend.
    QWidget* map = OpenRaised(QStringLiteral("map"), nullptr, [&] {
        script.On("MNewMapDlg", [](QWidget* dialog) {
            DialogScript::Later(dialog, [dialog] {
                ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("mGeographyCombo")),
                           QStringLiteral("columbus"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            });
        });
        ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Map"));
    });
    if (auto* mapWindow = qobject_cast<MMapWindow*>(map)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Settled(mapWindow); }, 20000));
        // A new map's frame is 600 x 300 with a legend 200 wide: the canvas keeps the larger part.
        QWidget* canvas = mapWindow->GetMapCanvas();
        QWidget* legend = mapWindow->GetLegendPane();
        EXPECT_EQ(Frame(map)->size(), QSize(600, 300));
        EXPECT_GT(canvas->width(), legend->width()) << "the legend takes more of the map than its canvas";
        EXPECT_GE(canvas->height(), 150) << "the map shows a strip";
        KeepScreenshot(controller->grab().toImage(), QStringLiteral("walk-fresh-map"));
    }
    Close(map, QStringLiteral("map"));

    BackToMainWindow();
    QWidget* table = OpenRaised(QStringLiteral("table"), "MInputDataDialog",
                                [&] { ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Table")); });

    // Each graph opens over the table; all but the last two are closed with their close buttons,
    // those two and the table with Window > Close all.
    struct Graph
    {
        const char* entry;
        const char* dialog;
        DialogScript::Step answer;
    };
    const std::vector<Graph> graphs {
        { "Histogram", "MInputDataDialog", PressOk() },       { "Box plot", "MInputDataDialog", PressOk() },
        { "Time plot", "MInputDataDialog", PressOk() },       { "Scatterplot", "ScatterPlotInputDlg", PressOk() },
        { "2D Histogram", "Histogram2DInputDlg", PressOk() }, { "PC plot", "CreatePCPPlotDlg", PlotTwoDatasets() },
        { "Variogram cloud", "VarioCloudDlg", PressOk() }
    };
    QList<QPointer<QWidget>> leftOpen { table };
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        const Graph& graph = graphs[i];
        SCOPED_TRACE(graph.entry);
        BackToMainWindow();
        controller->UpdateActions();
        script.On(graph.dialog, graph.answer);
        QWidget* view = OpenRaised(QString::fromLatin1(graph.entry), nullptr, [&] {
            ChooseFromMenuBar(QStringLiteral("Graphics"), QString::fromLatin1(graph.entry));
        });
        if (HasFatalFailure())
            return;
        if (i + 2 < graphs.size())
            Close(view, QString::fromLatin1(graph.entry));
        else
            leftOpen << view;
    }
    ChooseFromMenuBar(QStringLiteral("Window"), QStringLiteral("Close all"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->GetViews().isEmpty(); }, 5000))
        << controller->GetViews().size() << " windows stay open after Window > Close all";
    for (const QPointer<QWidget>& view : leftOpen)
        EXPECT_TRUE(view.isNull()) << "a window closed by Window > Close all is still there";
    EXPECT_TRUE(controller->GetWorkspace()->subWindowList().isEmpty());
    EXPECT_TRUE(controller->isVisible());

    // The variogram model dialog of baltim stays above the main window when the user clicks the
    // main window beside it.
    bool modelDialogSeen = false;
    script.On("VariogramModelDlg", [&](QWidget* dialog) {
        modelDialogSeen = true;
        KeepScreenshot(dialog->grab().toImage(), QStringLiteral("walk-variogram-dialog"));
        const QRect dialogArea(dialog->mapToGlobal(QPoint(0, 0)), dialog->frameGeometry().size());
        QPoint beside;
        for (const QPoint& p :
             { QPoint(controller->width() - 20, controller->height() - 20), QPoint(20, controller->height() - 20),
               QPoint(controller->width() - 20, 60), QPoint(20, 60) })
            if (!dialogArea.adjusted(-30, -30, 30, 30).contains(controller->mapToGlobal(p)))
                beside = p;
        EXPECT_FALSE(beside.isNull()) << "the dialog covers the whole main window";
        if (!beside.isNull()) {
            // The window manager takes the click on a blocked window for itself; a click on the
            // dialog's margin after it comes back once the window manager has dealt with the first.
            ReleasesSeen releases(dialog);
            EXPECT_TRUE(Click(controller.get(), beside));
            EXPECT_TRUE(Click(dialog, QPoint(2, dialog->height() / 2)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return releases.count > 0; }, 5000))
                << "the click did not reach the dialog";
            EXPECT_TRUE(Above(dialog, controller.get()))
                << "the click sent the variogram model dialog behind the main window";
            EXPECT_TRUE(dialog->isVisible());
        }
        ShowMapPage(dialog);
        Leave()(dialog);
    });
    ToolsForGeography("Create variogram model", QStringLiteral("baltim"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return modelDialogSeen && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_TRUE(modelDialogSeen);

    // The grid dialog, left again; the weight set dialog, accepted with its proposed set.
    BackToMainWindow();
    script.On("NewGridDlg", Leave());
    ChooseFromMenuBar(QStringLiteral("Tools"), QStringLiteral("Create matching grid"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return seen.contains(QStringLiteral("NewGridDlg")) && !QApplication::activeModalWidget(); }, 10000));
    BackToMainWindow();
    script.On("CreateAdjacencySetDlg", PressOk());
    ToolsForGeography("Create spatial weight set", QStringLiteral("columbus"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return seen.contains(QStringLiteral("CreateAdjacencySetDlg")) && !QApplication::activeModalWidget(); },
        10000));
    BackToMainWindow();
    script.On("ImportGALDlg", Leave());
    ChooseFromSubmenu(QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Spatial weight set"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return seen.contains(QStringLiteral("ImportGALDlg")) && !QApplication::activeModalWidget(); }, 10000));

    // The weights view: columbus's first weight set shown in a new map, which opens raised.
    BackToMainWindow();
    auto* weights = controller->findChild<MSpatialWeightsView*>();
    ASSERT_TRUE(weights);
    weights->expandAll();
    QTreeWidgetItem* set = nullptr;
    for (int i = 0; i < weights->topLevelItemCount(); ++i)
        if (weights->topLevelItem(i)->text(0) == QLatin1String("columbus")
            && weights->topLevelItem(i)->childCount() > 0)
            set = weights->topLevelItem(i)->child(0);
    EXPECT_TRUE(set) << "columbus has no weight set in the weights view";
    if (set) {
        QWidget* weightsMap = OpenRaised(QStringLiteral("weight set map"), nullptr, [&] {
            EXPECT_TRUE(TableWindowChecks::ChooseInContextMenu(weights, set, QStringLiteral("Show in map")));
        });
        Close(weightsMap, QStringLiteral("weight set map"));
    }

    // A message box without a parent of its own: deleting a dataset in the data view, cancelled.
    BackToMainWindow();
    MDataView* tree = controller->GetDataView();
    QTreeWidgetItem* crime = tree->FindDatasetItem(DataId(Dataset(columbus, QStringLiteral("CRIME"))));
    ASSERT_TRUE(crime);
    tree->scrollToItem(crime);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(crime).center());
    script.On("QMessageBox", [](QWidget* box) {
        QAbstractButton* cancel = Button(box, QStringLiteral("Cancel"));
        ASSERT_TRUE(cancel);
        DialogScript::Later(box, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    });
    QTest::keyClick(tree->viewport(), Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return seen.contains(QStringLiteral("QMessageBox")) && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_GE(Dataset(columbus, QStringLiteral("CRIME")), 0) << "the cancelled deletion deleted";

    // The kriging panel fits the task manager as it opens: no page scrolls sideways, no label is cut.
    BackToMainWindow();
    QAction* kriging = MethodEntry(QStringLiteral("Kriging"));
    ASSERT_TRUE(kriging);
    kriging->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TaskManager()->tabWidget()->count() > 0; }, 10000));
    auto* panel = TaskManager()->tabWidget()->currentWidget()->findChild<QToolBox*>();
    ASSERT_TRUE(panel);
    QApplication::processEvents();
    for (int page = 0; page < panel->count(); ++page) {
        SCOPED_TRACE(panel->itemText(page).toStdString());
        panel->setCurrentIndex(page);
        QApplication::processEvents();
        QWidget* content = panel->widget(page);
        auto* area =
            qobject_cast<QScrollArea*>(content->parentWidget() ? content->parentWidget()->parentWidget() : nullptr);
        ASSERT_TRUE(area);
        // The task manager widens only as far as the workspace keeps the width of a new map: in a
        // window 1024 wide the workspace has no more than that, and the widest pages scroll.
        if (GetParam().width() >= 1600) {
            EXPECT_TRUE(QTest::qWaitFor([area] { return area->horizontalScrollBar()->maximum() == 0; }, 2000))
                << "the page is " << area->horizontalScrollBar()->maximum() << " pixels wider than the task manager";
        }
        EXPECT_EQ(CutLabel(content), QString());
        KeepScreenshot(controller->grab().toImage(), QStringLiteral("walk-kriging-page-%1").arg(page));
        if (page == 0) {
            EXPECT_GE(area->viewport()->height(), content->sizeHint().height() / 2) << "the page shows a few rows only";
        }
    }

    // The program goes on: a click on the main window gives it the keyboard.
    ReleasesSeen releases(controller.get());
    EXPECT_TRUE(Click(controller.get(), QPoint(controller->width() / 3, controller->height() / 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return releases.count > 0 && controller->isActiveWindow(); }, 5000));

    for (const char* dialog :
         { "WelcomeDlg", "ImportFileDlg", "QFileDialog", "MNewMapDlg", "VariogramModelDlg", "NewGridDlg",
           "CreateAdjacencySetDlg", "ImportGALDlg", "CreatePCPPlotDlg", "QMessageBox" })
        EXPECT_TRUE(seen.contains(QString::fromLatin1(dialog))) << dialog << " did not come up";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    std::cout << "dialogs seen: " << seen.join(QStringLiteral(", ")).toStdString() << "\n";
}

TEST_P(WindowManagerWalk, TypedDatesOutlastEveryOtherKey)
{
    // File > Import of columbus with its stamp typed, every other key pressed between.
    MGeoVectorData* columbus = ImportTypingTheStampThroughEveryKey(QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    EXPECT_EQ(columbus->GetTimeBounds(), StampTypedThroughEveryKey());

    // The local Moran panel's start and end times, on columbus, the one geography there is; the
    // weight set the panel offers to make is declined.
    BackToMainWindow();
    script.Always("CreateAdjacencySetDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] { static_cast<QDialog*>(dialog)->reject(); });
    });
    QAction* moran = MethodEntry(QStringLiteral("Univariate local Moran"));
    ASSERT_TRUE(moran);
    moran->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentPanel() != nullptr; }, 10000));
    BackToMainWindow();
    const QString typed[] = { QStringLiteral("6-1-1995"), QStringLiteral("7-4-1996") };
    const qint64 times[] = { Date(1995, 6, 1), Date(1996, 7, 4) };
    int walked = 0;
    for (TimeParameter* time : CurrentPanel()->findChildren<TimeParameter*>()) {
        SCOPED_TRACE(time->getParName().toStdString());
        ASSERT_EQ(time->shownPage(), 0) << "the time does not show the geography's dates";
        RolloverDateTimeEdit* editor = time->dateEditor();
        for (int guard = 0; guard < 20 && !editor->isVisible() && TaskManager()->nextButton()->isEnabled(); ++guard)
            QTest::mouseClick(TaskManager()->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(editor->isVisible());
        DateFieldKeys::PressEach(editor, typed, [&](int which) { EXPECT_EQ(time->getTime(), times[which]); });
        ++walked;
    }
    EXPECT_EQ(walked, 2);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, WindowManagerWalk, ::testing::Values(QSize(1024, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
});
