// The main window as a desktop user meets it, with columbus and baltim imported: every dialog that
// the menus open with an accepting button has that button as its default, and Enter in the
// histogram, box plot and time plot dialogs makes the graph; a window opened over a maximized map
// opens maximized, filling the workspace, and over a framed one framed inside it; with a map
// active the keyboard reaches the main window's Methods menu, whose letter no view's own menu
// takes; and a main window made smaller with nine method tabs open gives the workspace its 600
// pixels back from the docks, a new map opening inside what the workspace shows; restored from
// maximized with five method tabs, it takes those pixels from the trees before the task manager,
// which gets its fields' width back when maximized again.

#include "FirstHourFixture.h"
#include "WindowManagerChecks.h"

#include "graphwindows/MAnimatedGraphWindow.h"
#include "shell/DockContentWidth.h"
#include "tables/MAbstractTableView.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The default buttons of a dialog, by their texts without the shortcut mark.
QStringList DefaultButtons(QWidget* dialog)
{
    QStringList texts;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible() && button->isDefault())
            texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

// The letters the menu bar's titles mark for Alt, lower case.
QSet<QChar> Mnemonics(const QMenuBar* bar)
{
    QSet<QChar> letters;
    for (const QAction* action : bar->actions()) {
        const QString text = action->text();
        const int mark = text.indexOf(QLatin1Char('&'));
        if (action->isVisible() && mark >= 0 && mark + 1 < text.size())
            letters.insert(text.at(mark + 1).toLower());
    }
    return letters;
}

class DesktopWindows : public FirstHourFixture
{
protected:
    void SetUp() override
    {
        FirstHourFixture::SetUp();
        columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
        ASSERT_TRUE(columbus);
        baltim = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("baltim"));
        ASSERT_TRUE(baltim);
        controller->UpdateActions();
    }

    QMdiArea* Workspace() const { return controller->GetWorkspace(); }

    static QMdiSubWindow* Frame(QWidget* view) { return qobject_cast<QMdiSubWindow*>(view->parentWidget()); }

    // Graphics > Map, columbus chosen, OK.
    MMapWindow* OpenMap()
    {
        script.On("MNewMapDlg", [](QWidget* dialog) {
            DialogScript::Later(dialog, [dialog] {
                EXPECT_TRUE(HoldsKeyboard(dialog)) << "the new map dialog did not take the keyboard";
                ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("mGeographyCombo")),
                           QStringLiteral("columbus"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            });
        });
        auto* map = qobject_cast<MMapWindow*>(
            ViewOpenedBy([this] { ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Map")); }));
        EXPECT_TRUE(map) << "Graphics > Map opened no map";
        if (map) {
            EXPECT_TRUE(QTest::qWaitFor([map] { return Settled(map); }, 20000)) << "the new map did not settle";
        }
        return map;
    }

    // Graphics > Table, columbus chosen, OK.
    MAbstractTableView* OpenTable()
    {
        script.On("MInputDataDialog", [](QWidget* dialog) {
            DialogScript::Later(dialog, [dialog] {
                EXPECT_TRUE(HoldsKeyboard(dialog)) << "the table's input dialog did not take the keyboard";
                ChooseItem(dialog->findChild<QComboBox*>(QStringLiteral("geographyCombo")), QStringLiteral("columbus"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            });
        });
        auto* table = qobject_cast<MAbstractTableView*>(
            ViewOpenedBy([this] { ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Table")); }));
        EXPECT_TRUE(table) << "Graphics > Table opened no table";
        return table;
    }

    // Waits until the frame is the workspace's active window. A window manager gives the keyboard
    // back to the main window a moment after a dialog over it has closed, and until then no window
    // of the workspace is active.
    void WaitUntilActive(QMdiSubWindow* frame, const char* what) const
    {
        ASSERT_TRUE(frame) << what;
        const bool active = QTest::qWaitFor([&] { return Workspace()->activeSubWindow() == frame; }, 20000);
        const QMdiSubWindow* current = Workspace()->activeSubWindow();
        ASSERT_TRUE(active) << what << " is not the active window of the workspace but "
                            << (current ? current->windowTitle().toStdString() : "none") << ", and the main window "
                            << (QApplication::activeWindow() == controller.get() ? "has" : "has not")
                            << " the keyboard";
    }

    // A shown dock of the area floated with its float button, as the user floats it.
    void FloatADock(Qt::DockWidgetArea area) const
    {
        QDockWidget* floated = nullptr;
        for (QDockWidget* dock : controller->findChildren<QDockWidget*>())
            if (!floated && dock->isVisible() && !dock->isFloating() && controller->dockWidgetArea(dock) == area)
                floated = dock;
        ASSERT_TRUE(floated) << "no dock in the area " << area;
        auto* floatButton = floated->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
        ASSERT_TRUE(floatButton);
        QTest::mouseClick(floatButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(floated->isFloating() && floated->isVisible(), 5000);
    }

    // File > Save as, the path typed into its file dialog.
    void SaveAs(const QString& project)
    {
        script.On("QFileDialog", DialogScript::TypePath(project));
        BackToMainWindow();
        ChooseFromMenuBar(QStringLiteral("File"), QStringLiteral("Save as"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(project) && !controller->isWindowModified(), 20000);
    }

    // The frame lies whole inside what the workspace shows.
    void ExpectInsideWorkspace(QMdiSubWindow* frame, const char* what) const
    {
        const QRect shown = Workspace()->viewport()->rect();
        EXPECT_TRUE(shown.contains(frame->geometry()))
            << what << " at " << frame->x() << "," << frame->y() << " " << frame->width() << " x " << frame->height()
            << " in a workspace of " << shown.width() << " x " << shown.height();
    }

    // The first tabs of the Methods menu's entries, each opened from its entry and every page of
    // its panel looked at.
    void OpenMethodTabs(int count) const
    {
        QList<QAction*> entries;
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    collect(action->menu());
                else if (action->data().isValid() && action->isEnabled())
                    entries << action;
            }
        };
        for (QAction* action : controller->menuBar()->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("Methods"))
                collect(action->menu());
        ASSERT_GE(entries.size(), count);
        QTabWidget* tabs = TaskManager()->tabWidget();
        for (int i = 0; i < count; ++i) {
            const int before = tabs->count();
            entries[i]->trigger();
            ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->count() == before + 1; }, 10000))
                << entries[i]->text().toStdString();
            VisitEveryPage();
            QCoreApplication::processEvents();
        }
    }

    MGeoVectorData* columbus = nullptr;
    MGeoVectorData* baltim = nullptr;
};

struct DialogCase
{
    const char* menu;
    const char* submenu; // null for an entry of the menu itself
    const char* entry;
    const char* dialog;
    const char* accepting; // the text of the button that accepts the dialog
    bool enterMakesGraph;  // Enter pressed in the dialog opens a graph window
};

} // namespace

TEST_P(DesktopWindows, TheAcceptingButtonIsTheDefaultAndEnterMakesTheGraph)
{
    const DialogCase cases[] = {
        { "Graphics", nullptr, "Map", "MNewMapDlg", "OK", false },
        { "Graphics", nullptr, "Scatterplot", "ScatterPlotInputDlg", "OK", false },
        { "Graphics", nullptr, "Histogram", "MInputDataDialog", "OK", true },
        { "Graphics", nullptr, "2D Histogram", "Histogram2DInputDlg", "OK", false },
        { "Graphics", nullptr, "Box plot", "MInputDataDialog", "OK", true },
        { "Graphics", nullptr, "Time plot", "MInputDataDialog", "OK", true },
        { "Graphics", nullptr, "PC plot", "CreatePCPPlotDlg", "OK", false },
        { "Graphics", nullptr, "Variogram cloud", "VarioCloudDlg", "OK", false },
        { "Graphics", nullptr, "Table", "MInputDataDialog", "OK", false },
        { "Tools", nullptr, "Derive new dataset", "NewDatasetDlg", "OK", false },
        { "Tools", nullptr, "Create matching grid", "NewGridDlg", "OK", false },
        { "Tools", nullptr, "Create centroid geography", "CreateCentroidGeographyDlg", "OK", false },
        { "Tools", "Create spatial weight set", "columbus", "CreateAdjacencySetDlg", "OK", false },
        { "File", "Export", "Datasets", "ExportDatasetDlg", "Save", false },
        { "Help", nullptr, "About", "AboutBox", "OK", false },
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.entry);
        QString title;
        QStringList defaults;
        bool shown = false;
        bool heldKeyboard = false;
        script.On(c.dialog, [&, c](QWidget* dialog) {
            shown = true;
            title = dialog->windowTitle();
            // The buttons as the user meets them, once the dialog has the keyboard: a button that is
            // default by itself becomes so when it takes the focus, which the dialog gives out then.
            heldKeyboard = HoldsKeyboard(dialog);
            defaults = DefaultButtons(dialog);
            DialogScript::Later(dialog, [dialog, c] {
                QPointer<QDialog> open(qobject_cast<QDialog*>(dialog));
                QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QTest::keyClick(focus, c.enterMakesGraph ? Qt::Key_Return : Qt::Key_Escape);
                // A dialog that the key did not close fails here instead of holding the test.
                if (!QTest::qWaitFor([open] { return !open || !open->isVisible(); }, 20000)) {
                    ADD_FAILURE() << c.dialog << " stays open after " << (c.enterMakesGraph ? "Enter" : "Escape");
                    open->reject();
                }
            });
        });
        const int views = controller->GetViews().size();
        BackToMainWindow();
        controller->UpdateActions();
        if (c.submenu)
            ChooseFromSubmenu(QString::fromLatin1(c.menu), QString::fromLatin1(c.submenu),
                              QString::fromLatin1(c.entry));
        else
            ChooseFromMenuBar(QString::fromLatin1(c.menu), QString::fromLatin1(c.entry));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 20000)) << c.dialog << " did not open";
        EXPECT_TRUE(heldKeyboard) << c.dialog << " did not take the keyboard";
        EXPECT_EQ(defaults, QStringList { QString::fromLatin1(c.accepting) })
            << c.dialog << " \"" << title.toStdString() << "\"";
        if (c.enterMakesGraph) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return controller->GetViews().size() == views + 1; }, 20000))
                << "Enter in \"" << title.toStdString() << "\" made no graph";
            for (QWidget* view : controller->GetViews())
                if (qobject_cast<MAnimatedGraphWindow*>(view) || view->inherits("MGraphWindow"))
                    if (QMdiSubWindow* frame = Frame(view))
                        frame->close();
            QTRY_VERIFY_WITH_TIMEOUT(controller->GetViews().size() == views, 10000);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(controller->GetViews().size(), views) << "Escape in \"" << title.toStdString() << "\"";
        }
    }
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

TEST_P(DesktopWindows, AWindowOverAMaximizedMapOpensMaximizedAndOverAFramedOneFramed)
{
    MMapWindow* map = OpenMap();
    ASSERT_TRUE(map);
    QMdiSubWindow* mapFrame = Frame(map);
    ASSERT_NO_FATAL_FAILURE(ClickTitleBarButton(mapFrame, QStyle::SC_TitleBarMaxButton));
    QTRY_VERIFY_WITH_TIMEOUT(mapFrame->isMaximized(), 5000);
    const QSize shown = Workspace()->viewport()->size();
    QTRY_COMPARE_WITH_TIMEOUT(mapFrame->size(), shown, 5000);

    MAbstractTableView* table = OpenTable();
    ASSERT_TRUE(table);
    QMdiSubWindow* tableFrame = Frame(table);
    ASSERT_NO_FATAL_FAILURE(WaitUntilActive(tableFrame, "the new table"));
    // The table fills the workspace as its maximized neighbour did, not a frameless corner of it:
    // the workspace maximizes the window it activates, once the main window has the keyboard.
    QTRY_VERIFY_WITH_TIMEOUT(tableFrame->isMaximized(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(tableFrame->geometry(), QRect(QPoint(0, 0), shown), 20000);
    EXPECT_TRUE(table->isVisible());
    KeepScreenshot(controller->grab().toImage(), QStringLiteral("table-over-maximized-map"));

    // Restored, it takes the framed size it opened with, inside the workspace.
    tableFrame->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!tableFrame->isMaximized(), 5000);
    EXPECT_GE(tableFrame->height(), table->minimumSizeHint().height());
    EXPECT_LT(tableFrame->width(), shown.width());
    ExpectInsideWorkspace(tableFrame, "the restored table");
    mapFrame->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!mapFrame->isMaximized(), 5000);

    // Over framed windows, a new table opens framed at its own size.
    MAbstractTableView* second = OpenTable();
    ASSERT_TRUE(second);
    QMdiSubWindow* secondFrame = Frame(second);
    EXPECT_FALSE(secondFrame->isMaximized());
    EXPECT_GE(secondFrame->height(), second->minimumSizeHint().height());
    ExpectInsideWorkspace(secondFrame, "the table over framed windows");
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

TEST_P(DesktopWindows, WithAMapActiveTheKeyboardReachesTheMethodsMenu)
{
    MMapWindow* map = OpenMap();
    ASSERT_TRUE(map);
    ASSERT_NO_FATAL_FAILURE(WaitUntilActive(Frame(map), "the new map"));
    // No view's own menu takes a letter of the main window's menus.
    const QSet<QChar> main = Mnemonics(controller->menuBar());
    const QSet<QChar> mapLetters = Mnemonics(map->menuBar());
    EXPECT_FALSE(mapLetters.isEmpty());
    EXPECT_FALSE(main.intersects(mapLetters));
    MAbstractTableView* table = OpenTable();
    ASSERT_TRUE(table);
    EXPECT_FALSE(main.intersects(Mnemonics(table->menuBar())));
    ASSERT_NO_FATAL_FAILURE(WaitUntilActive(Frame(table), "the new table"));
    Workspace()->setActiveSubWindow(Frame(map));
    ASSERT_NO_FATAL_FAILURE(WaitUntilActive(Frame(map), "the map made active again"));
    MMapCanvas* canvas = map->GetMapCanvas();
    canvas->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(canvas->hasFocus(), 20000);

    QMenu* methods = nullptr;
    for (QAction* action : controller->menuBar()->actions())
        if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("Methods"))
            methods = action->menu();
    ASSERT_TRUE(methods);
    const QString title = methods->menuAction()->text();
    const int mark = title.indexOf(QLatin1Char('&'));
    ASSERT_GE(mark, 0) << "Methods has no letter for Alt";
    const QKeySequence keys(QStringLiteral("Alt+") + title.at(mark + 1).toUpper());
    ASSERT_NO_FATAL_FAILURE(Type(keys));
    const bool reached = QTest::qWaitFor([methods] { return QApplication::activePopupWidget() == methods; }, 20000);
    QWidget* open = QApplication::activePopupWidget();
    const std::string opened = open ? qobject_cast<QMenu*>(open) ? qobject_cast<QMenu*>(open)->title().toStdString()
                                                                 : open->metaObject()->className()
                                    : "nothing";
    while (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
    EXPECT_TRUE(reached) << keys.toString().toStdString() << " with a map active opened " << opened;
    BackToMainWindow();
}

TEST_P(DesktopWindows, AMainWindowMadeSmallerGivesTheWorkspaceItsWidthBack)
{
    // The window manager answers a resize of the main window in its own time.
    controller->resize(1600, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(controller->size(), QSize(1600, 1000), 20000);
    // Nine method tabs, each opened from the Methods menu's entries.
    ASSERT_NO_FATAL_FAILURE(OpenMethodTabs(9));
    KeepScreenshot(controller->grab().toImage(), QStringLiteral("nine-tabs-wide"));

    controller->resize(1024, 768);
    QTRY_COMPARE_WITH_TIMEOUT(controller->size(), QSize(1024, 768), 20000);
    const bool given = QTest::qWaitFor([this] { return Workspace()->width() >= 600; }, 20000);
    std::string docks;
    for (QDockWidget* dock : controller->findChildren<QDockWidget*>())
        if (dock->isVisible() && !dock->isFloating())
            docks += " " + dock->windowTitle().toStdString() + " " + std::to_string(dock->width()) + " (least "
                     + std::to_string(dock->minimumSizeHint().width()) + ")";
    EXPECT_TRUE(given) << "the workspace is " << Workspace()->width() << " wide beside" << docks;
    KeepScreenshot(controller->grab().toImage(), QStringLiteral("nine-tabs-shrunk"));

    // A new map opens whole inside what the workspace shows.
    MMapWindow* map = OpenMap();
    ASSERT_TRUE(map);
    ExpectInsideWorkspace(Frame(map), "the new map");
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// Maximized with five method tabs, then restored to the size the window had: the workspace keeps
// its 600 pixels, and the docks beside it give them, those whose pages would then be cut (the task
// manager's) last: while the task manager's fields lack width, every dock across from it is at its
// least width. Maximized again, the task manager shows its fields whole. Under a window manager,
// which maximizes and restores the window.
TEST_P(DesktopWindows, ARestoredWindowTakesTheWorkspacesWidthFromTheTreesBeforeTheTaskManager)
{
    if (!WindowManagerChecks::WindowManagerRuns())
        GTEST_SKIP() << "no window manager on this display";
    QDockWidget* taskDock = qobject_cast<QDockWidget*>(TaskManager()->parentWidget());
    ASSERT_TRUE(taskDock);
    const auto lacking = [taskDock] { return DockContentWidth::Lacking(*taskDock->widget()); };
    // Whether the visible docks across the workspace from the task manager, which share their
    // side's width, are at the least width of that side.
    const auto othersAtLeast = [this, taskDock](std::string& widths) {
        QList<QDockWidget*> others;
        int floor = 0;
        for (QDockWidget* dock : controller->findChildren<QDockWidget*>()) {
            const Qt::DockWidgetArea area = controller->dockWidgetArea(dock);
            if (dock == taskDock || !dock->isVisible() || dock->isFloating()
                || area == controller->dockWidgetArea(taskDock) || area == Qt::BottomDockWidgetArea)
                continue;
            others << dock;
            floor = std::max(floor, std::max(dock->minimumSizeHint().width(), dock->minimumWidth()));
        }
        bool least = true;
        widths = " docks of least width " + std::to_string(floor) + ":";
        for (QDockWidget* dock : others) {
            widths += " " + dock->windowTitle().toStdString() + " " + std::to_string(dock->width());
            least = least && dock->width() <= floor;
        }
        return least;
    };
    controller->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(controller->isMaximized() && controller->size() != GetParam(), 10000);
    ASSERT_NO_FATAL_FAILURE(OpenMethodTabs(5));
    QTRY_COMPARE_WITH_TIMEOUT(lacking(), 0, 5000);

    controller->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(controller->size(), GetParam(), 10000);
    std::string widths;
    const bool shared =
        QTest::qWaitFor([&] { return Workspace()->width() >= 600 && (lacking() == 0 || othersAtLeast(widths)); }, 5000);
    othersAtLeast(widths);
    EXPECT_TRUE(shared) << "restored: the workspace is " << Workspace()->width() << " wide, the task manager "
                        << taskDock->width() << " lacking " << lacking() << " beside" << widths;
    KeepScreenshot(controller->grab().toImage(), QStringLiteral("five-tabs-restored"));

    controller->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(controller->isMaximized() && controller->size() != GetParam(), 10000);
    const bool whole = QTest::qWaitFor([&] { return lacking() == 0; }, 5000);
    EXPECT_TRUE(whole) << "maximized again, the task manager is " << taskDock->width() << " wide, lacking "
                       << lacking();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// File > Exit right after a save, with a map maximized and a dock floating, asks nothing: the main
// window asks and closes before the floating dock, which closed first would hide, giving the
// workspace its width and the map and its legend a new size, so that the unchanged project asked
// "Save project?".
TEST_P(DesktopWindows, ExitRightAfterASaveWithADockFloatingAsksNothing)
{
    MMapWindow* map = OpenMap();
    ASSERT_TRUE(map);
    Frame(map)->showMaximized();
    ASSERT_NO_FATAL_FAILURE(FloatADock(Qt::LeftDockWidgetArea));
    ASSERT_TRUE(QTest::qWaitFor([map] { return Settled(map); }, 20000));

    const QString project = folder.filePath(QStringLiteral("floating dock.qzp"));
    ASSERT_NO_FATAL_FAILURE(SaveAs(project));

    // A question, if one comes, is cancelled so that the window stays for the checks.
    script.On("QMessageBox",
              [](QWidget* box) { DialogScript::Later(box, [box] { static_cast<QMessageBox*>(box)->reject(); }); });
    script.boxes.clear();
    BackToMainWindow();
    ChooseFromMenuBar(QStringLiteral("File"), QStringLiteral("Exit"));
    QTRY_VERIFY_WITH_TIMEOUT(!controller->isVisible() || !script.boxes.isEmpty(), 10000);
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join(", ").toStdString();
    EXPECT_FALSE(controller->isVisible()) << "Exit left the main window open";
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// A project with a map and its legend, saved from a session that ends with the main window
// maximized and a dock floating, is named on the command line of the next start, as a file manager
// starts the program, while the window manager is too busy to answer: it maximizes the main window
// and frames the floating dock only once the project is open, and the docks, the map and its
// legend take their sizes then. The opened project stays unmodified, and File > Open project
// asks nothing; the user's own change of the layout, a dock floated with its button, marks it
// modified.
TEST_P(DesktopWindows, AProjectOpenedAtTheStartStaysUnmodifiedWhileTheWindowManagerLaysItOut)
{
    if (!WindowManagerChecks::WindowManagerRuns())
        GTEST_SKIP() << "no window manager on this display";
    ASSERT_TRUE(OpenMap());
    ASSERT_NO_FATAL_FAILURE(FloatADock(Qt::LeftDockWidgetArea));
    // A size to come back to that fits on the screen with the window's frame, or the next start
    // would not take the stored one.
    const QSize before = GetParam().boundedTo(controller->screen()->availableSize() - QSize(100, 100));
    controller->resize(before);
    QTRY_COMPARE_WITH_TIMEOUT(controller->size(), before, 20000);
    controller->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(controller->isMaximized() && controller->size() != before, 20000);
    const QSize maximized = controller->size();
    const QString project = folder.filePath(QStringLiteral("laid out.qzp"));
    ASSERT_NO_FATAL_FAILURE(SaveAs(project));
    EXPECT_TRUE(controller->close());
    controller.reset();

    {
        WindowManagerChecks::HeldStill manager;
        ASSERT_TRUE(manager.held) << "the window manager could not be held still";
        ASSERT_NO_FATAL_FAILURE(Start({ project }));
        ASSERT_NE(controller->size(), maximized) << "the main window was maximized without the window manager";
    }
    const auto mapOf = [this] { return controller->findChild<MMapWindow*>(); };
    QDockWidget* floating = nullptr;
    for (QDockWidget* dock : controller->findChildren<QDockWidget*>())
        if (dock->isFloating() && dock->isVisible())
            floating = dock;
    ASSERT_TRUE(floating) << "the project's floating dock did not come back";
    ASSERT_TRUE(mapOf());
    // Settled: the window manager has maximized the main window and shows the floating dock.
    const bool settled = QTest::qWaitFor(
        [&] {
        return controller->size() == maximized && controller->windowHandle()->isExposed()
               && floating->windowHandle()->isExposed() && Settled(mapOf());
        },
        20000);
    ASSERT_TRUE(settled) << "the main window is " << controller->width() << " x " << controller->height() << " of "
                         << maximized.width() << " x " << maximized.height() << ", "
                         << (controller->windowHandle()->isExposed() ? "shown" : "not shown") << ", the floating "
                         << (floating->windowHandle()->isExposed() ? "dock shown" : "dock not shown") << ", the map "
                         << (Settled(mapOf()) ? "settled" : "not settled");
    EXPECT_FALSE(controller->isWindowModified()) << controller->windowTitle().toStdString();
    EXPECT_FALSE(controller->IsProjectDirty());

    const QPointer<MMapWindow> opened = mapOf();
    script.On("QFileDialog", DialogScript::TypePath(project));
    script.boxes.clear();
    BackToMainWindow();
    ChooseFromMenuBar(QStringLiteral("File"), QStringLiteral("Open project"));
    QTRY_VERIFY_WITH_TIMEOUT(!opened && mapOf() && Settled(mapOf()), 20000);
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join(", ").toStdString();
    EXPECT_FALSE(controller->isWindowModified()) << controller->windowTitle().toStdString();

    ASSERT_NO_FATAL_FAILURE(FloatADock(Qt::BottomDockWidgetArea));
    QTRY_VERIFY_WITH_TIMEOUT(controller->isWindowModified(), 5000);
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, DesktopWindows, ::testing::Values(QSize(1024, 768), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
