// The main window's actions as the user meets them: which are enabled for which project, the
// methods menu, the recent projects, and the dock and workspace commands.

#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "frames/MDockWidget.h"
#include "frames/MLogView.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "methods/MethodsInterface.h"
#include "shell/ActionAvailability.h"
#include "shell/RegistryFacts.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <set>

namespace {

// GoogleTest has to know its environments before RUN_ALL_TESTS, and initialising this constant
// makes the call before main begins. GoogleTest owns and deletes the object, so nothing here may
// delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Every action or menu that has an enabling rule.
const char* const ruledTexts[] = { "New",
                                   "Open project",
                                   "Save",
                                   "Save as",
                                   "Geography/data file",
                                   "Esri geodatabase",
                                   "Quorvanta 1.x file",
                                   "Spatial weight set",
                                   "Geography",
                                   "Datasets",
                                   "Use tabbed workspace",
                                   "Data view",
                                   "Log view",
                                   "Spatial weights and variogram model view",
                                   "Task manager view",
                                   "Time-synchronize views",
                                   "Reset",
                                   "Close all",
                                   "Tile",
                                   "Cascade",
                                   "Map",
                                   "Scatterplot",
                                   "Histogram",
                                   "2D Histogram",
                                   "Box plot",
                                   "Time plot",
                                   "PC plot",
                                   "Table",
                                   "Variogram cloud",
                                   "Derive new dataset",
                                   "Create matching grid",
                                   "Create matching raster",
                                   "Create centroid geography",
                                   "Create spatial weight set",
                                   "Create variogram model",
                                   "Methods" };

// The commands this version carries out; every other action stays disabled whatever its rule.
const std::set<std::string> builtTexts = { "New",
                                           "Open project",
                                           "Save",
                                           "Save as",
                                           "Geography/data file",
                                           "Esri geodatabase",
                                           "Quorvanta 1.x file",
                                           "Spatial weight set",
                                           "Exit",
                                           "Use tabbed workspace",
                                           "Data view",
                                           "Log view",
                                           "Spatial weights and variogram model view",
                                           "Task manager view",
                                           "Close all",
                                           "Reset",
                                           "Tile",
                                           "Cascade",
                                           "Help",
                                           "Tutorials",
                                           "Time-synchronize views",
                                           "Time-synchronize all views",
                                           "Check for updates",
                                           "About",
                                           "Create centroid geography",
                                           "Derive new dataset",
                                           "Map",
                                           "Table",
                                           "2D Histogram",
                                           "Scatterplot",
                                           "Histogram",
                                           "Create matching grid",
                                           "Create matching raster",
                                           "Variogram cloud",
                                           "Box plot",
                                           "Time plot",
                                           "PC plot",
                                           "Datasets",
                                           "Geography" };

// The rules of an open project that is not busy and has no geography and no view.
const std::set<std::string> openProject = { "New",
                                            "Open project",
                                            "Save",
                                            "Save as",
                                            "Geography/data file",
                                            "Esri geodatabase",
                                            "Quorvanta 1.x file",
                                            "Use tabbed workspace",
                                            "Data view",
                                            "Log view",
                                            "Spatial weights and variogram model view",
                                            "Task manager view",
                                            "Time-synchronize views",
                                            "Reset" };

// Takes the base by value and changes that copy, so shared sets such as openProject stay as they
// are for the next case.
std::set<std::string> Plus(std::set<std::string> base, std::initializer_list<const char*> more)
{
    base.insert(more.begin(), more.end());
    return base;
}

// Erasing a text that is not in the set does nothing, so a misspelled entry here leaves the set
// unchanged without complaint.
std::set<std::string> Minus(std::set<std::string> base, std::initializer_list<const char*> less)
{
    for (const char* text : less)
        base.erase(text);
    return base;
}

// Names the set-up that the switch in the parameterised test carries out. A value without its own
// branch there leaves the registered id at -1, and the test stops before checking any action.
enum class Project { LineGeography, ImageRaster, PlaceholderPoints, BusyWithLines };

struct AvailabilityCase
{
    // Becomes the last part of the test's name. GoogleTest requires it to be unique within the
    // table and made of ASCII letters, digits and underscores, so it can hold no spaces.
    const char* name;
    Project project;
    // Holds what the rules allow, not what the window shows: an action is enabled only if its text
    // is also in builtTexts.
    std::set<std::string> enabled; // by rule, worked out from the table of rules by hand
};

// What a vector geography adds to openProject, whatever its type. "Map" is not here because
// placeholder points do not get it; the cases with lines add it themselves.
const std::set<std::string> withVector = { "Geography",
                                           "Datasets",
                                           "PC plot",
                                           "Table",
                                           "Scatterplot",
                                           "Histogram",
                                           "2D Histogram",
                                           "Box plot",
                                           "Time plot",
                                           "Derive new dataset",
                                           "Create matching grid",
                                           "Create matching raster" };

std::set<std::string> Union(const std::set<std::string>& a, const std::set<std::string>& b)
{
    std::set<std::string> result = a;
    result.insert(b.begin(), b.end());
    return result;
}

// The sets are built from openProject and withVector when the program starts, and objects in one
// source file are initialised in the order of their definitions, so this table must stay below
// both. "Close all", "Tile" and "Cascade" are in none of the cases, as no view is open. For Busy,
// Minus leaves Save, Save as and the three file entries of openProject, and adding the 12 vector
// entries and "Map" makes 18.
const AvailabilityCase availabilityCases[] = {
    { "OnlyALineGeography", Project::LineGeography, Plus(Union(openProject, withVector), { "Map", "Methods" }) },
    { "RasterWithOnlyAnImage", Project::ImageRaster,
      Plus(openProject, { "Map", "Derive new dataset", "Create matching grid", "Create spatial weight set",
                          "Create variogram model", "Methods" }) },
    { "PlaceholderPoints", Project::PlaceholderPoints,
      Plus(Union(openProject, withVector),
           { "Spatial weight set", "Create spatial weight set", "Create variogram model", "Methods" }) },
    { "Busy", Project::BusyWithLines,
      Minus(Plus(Union(openProject, withVector), { "Map" }),
            { "New", "Open project", "Use tabbed workspace", "Data view", "Log view",
              "Spatial weights and variogram model view", "Task manager view", "Time-synchronize views", "Reset" }) },
};

// Searches the menu's own entries, not those further down. Null means either that no entry has the
// text or that the entry is a plain action without a submenu; the methods test uses the second
// meaning to show that "Local" stayed a method.
QMenu* Submenu(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action->menu();
    return nullptr;
}

// Finds a menu by its object name, not by the title the user sees, and gives null when there is
// none.
QMenu* MenuBarMenu(Controller& controller, const char* objectName)
{
    return controller.menuBar()->findChild<QMenu*>(QString::fromLatin1(objectName));
}

// Separators become "-", so comparing the list checks the grouping and order of a menu as well as
// its entries. The menu must not be null.
QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST(ActionRules, WithoutAProjectOnlyTheWindowEntriesAreUsable)
{
    // The Graphics menu's commands take their rules from the kinds of graph, registered at start-up.
    ProgramGraphKinds::Register();
    // The facts are made by hand, with no geographies, no open project and nothing busy, so the
    // rules are tested without a window.
    const RegistryFacts facts = RegistryFacts::Gather({}, 0, false, false);
    const std::set<std::string> expected = { "New",
                                             "Open project",
                                             "Use tabbed workspace",
                                             "Data view",
                                             "Log view",
                                             "Spatial weights and variogram model view",
                                             "Task manager view",
                                             "Time-synchronize views",
                                             "Reset" };
    // Goes through every ruled text, not just the expected ones, so an entry that is enabled by
    // mistake fails too. The expected set is openProject without Save, Save as and the three file
    // entries.
    for (const char* text : ruledTexts)
        EXPECT_EQ(ActionAvailability::Enabled(QString::fromLatin1(text), facts), expected.count(text) == 1) << text;
    // "Exit" is not among the ruled texts, and a text without a rule counts as enabled.
    EXPECT_TRUE(ActionAvailability::Enabled(QStringLiteral("Exit"), facts));
}

// Serves both the parameterised test and a plain TEST_F further down. GetParam may be called only
// in the former, as a plain test has no parameter.
class Availability : public ShellFixture, public ::testing::WithParamInterface<AvailabilityCase>
{
};

TEST_P(Availability, ActionsFollowTheirRulesWhereTheirCommandIsBuilt)
{
    const AvailabilityCase& c = GetParam();
    // Creates the controller that every branch below registers its geography with, so it has to
    // come first.
    Start();
    ProgramGeographies geographies;
    int registered = -1;
    switch (c.project) {
    case Project::LineGeography:
        registered = geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
        break;
    case Project::ImageRaster:
        registered = geographies.AddRaster(*controller, QStringLiteral("photo"), true);
        // The image arrives after the geography was registered, as an import brings it.
        controller->UpdateActions();
        break;
    case Project::PlaceholderPoints:
        registered = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        // The tag is what makes these points a placeholder. It is set after the geography was
        // registered, so the actions still reflect ordinary points until UpdateActions runs.
        controller->GetGeography(registered)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
        controller->UpdateActions();
        break;
    case Project::BusyWithLines:
        // Must be set before the geography is added. This branch makes no UpdateActions call of
        // its own, so the refresh that comes with registering is the one that has to see the
        // program as busy.
        ProcessValues::busy = true;
        registered = geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
        break;
    }
    ASSERT_GE(registered, 0);

    // Rules and actions are checked apart, from the same project. If the first loop fails, the
    // rule is wrong; if just the second fails, the rule did not reach the action.
    const RegistryFacts facts = RegistryFacts::Gather(controller->GetGeoData(), 0, true, ProcessValues::busy);
    for (const char* text : ruledTexts)
        EXPECT_EQ(ActionAvailability::Enabled(QString::fromLatin1(text), facts), c.enabled.count(text) == 1) << text;
    for (const char* text : ruledTexts) {
        if (QAction* action = Action(text)) {
            // Needs both the rule and a built command. "Spatial weight set" is in builtTexts, for
            // example, so it is enabled for the placeholder points, whose rules allow it, and
            // disabled for the line geography, whose rules do not.
            EXPECT_EQ(action->isEnabled(), c.enabled.count(text) == 1 && builtTexts.count(text) == 1) << text;
        }
    }
    EXPECT_TRUE(Action("Exit")->isEnabled());
    // The weight-set and variogram-model submenus follow their rules.
    QMenu* tools = MenuBarMenu(*controller, "Tools");
    // These two submenus are checked by rule alone. They are not in builtTexts, so the condition
    // used for the actions above would expect them to be disabled in every case.
    for (const char* text : { "Create spatial weight set", "Create variogram model" })
        EXPECT_EQ(Submenu(tools, QString::fromLatin1(text))->isEnabled(), c.enabled.count(text) == 1) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, Availability, ::testing::ValuesIn(availabilityCases),
                         [](const ::testing::TestParamInfo<AvailabilityCase>& info) {
    return std::string(info.param.name);
});

TEST_F(Availability, ToolsSubmenusListEveryGeographyButLinesWithTheirIds)
{
    Start();
    ProgramGeographies geographies;
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    // Registered between the two others, so the expected lists show that lines are left out
    // without disturbing the order of the rest.
    geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    const int parcels = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    const int grid = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    for (const char* menuText : { "Create spatial weight set", "Create variogram model" }) {
        QMenu* menu = Submenu(MenuBarMenu(*controller, "Tools"), QString::fromLatin1(menuText));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Texts(menu),
                  (QStringList { QStringLiteral("wells"), QStringLiteral("parcels"), QStringLiteral("grid") }));
        QList<int> ids;
        // Each entry carries its geography's id as data. The ids are compared in the same order as
        // the names, since a right name with a wrong id would open the tool on another geography.
        for (QAction* action : menu->actions())
            ids.append(action->data().toInt());
        EXPECT_EQ(ids, (QList<int> { wells, parcels, grid }));
    }
    EXPECT_TRUE(Action("Create centroid geography")->isEnabled()); // a polygon geography is open
}

class MethodsMenu : public ShellFixture
{
protected:
    // Registers a method that does nothing but report success, as the test looks at where methods
    // are filed and never runs one. A failed ASSERT_TRUE leaves just this helper: the failure is
    // recorded, but the test goes on.
    void Register(int id, const char* path, const char* name, bool listed = true)
    {
        StatsMethodInfo method;
        method.id = id;
        // Built from the id, so the two methods called "OLS" with the same path still have
        // different keys, key30 and key40.
        method.key = QStringLiteral("key%1").arg(id);
        method.menuPath = QString::fromUtf8(path);
        method.name = QString::fromUtf8(name);
        method.showInMenu = listed;
        method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
        ASSERT_TRUE(controller->GetMethodsInterface()->RegisterMethod(method));
    }
};

TEST_F(MethodsMenu, MethodsAreFiledByTheirPathsAndAConflictIsLogged)
{
    OwnSettings().setValue(QStringLiteral("NoWelcome"), QStringLiteral("true"));
    // The controller is created by hand instead of through Start, because the methods have to be
    // registered after it exists and before the event below initialises it.
    controller = std::make_unique<Controller>(QStringList { QStringLiteral("quorvanta") });
    Register(10, "Spatial", "Local");
    Register(20, "Spatial/Local", "Hotspots");   // "Local" in Spatial is a method: cannot be placed
    Register(30, "/Regression//Linear/", "OLS"); // empty parts are dropped
    Register(40, "Regression/Linear", "OLS");    // the same name twice in one menu: both placed
    Register(50, "Regression", "Hidden", false);
    Register(60, "Spatial/Global", "Moran");
    controller->show();
    // Qt takes ownership of a posted event and deletes it after delivery, so it has to be
    // allocated with new. It is delivered while qWaitFor runs the event loop.
    QCoreApplication::postEvent(controller.get(), new InitializeControllerEvent);
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller->IsProjectOpen(); }, 10000));

    QMenu* methods = MenuBarMenu(*controller, "Methods");
    // The plug-ins built into Methods/ beside the program file their methods under "Clustering"
    // and "Transforms", and "Zodederoz" in the menu itself; the geostatistics plug-in its kriging
    // in the menu itself and its smoothers under "Smoothing".
    QStringList own = Texts(methods);
    own.removeAll(QStringLiteral("Kriging"));
    own.removeAll(QStringLiteral("Smoothing"));
    own.removeAll(QStringLiteral("Clustering"));
    own.removeAll(QStringLiteral("Transforms"));
    own.removeAll(QStringLiteral("Zodederoz"));
    // The regression plug-in files two methods in the menu itself and the rest under "Regression",
    // which the methods registered here share.
    own.removeAll(QStringLiteral("Principal components"));
    own.removeAll(QStringLiteral("Discriminant analysis"));
    // The cluster plug-in files its methods under "Ratewick methods".
    own.removeAll(QStringLiteral("Ratewick methods"));
    // The case-control plug-in files its Q and Qf statistics under "Case-control methods".
    own.removeAll(QStringLiteral("Case-control methods"));
    // The menus stand in the order in which their first method was registered: Spatial with 10,
    // then Regression with 30.
    EXPECT_EQ(own, (QStringList { QStringLiteral("Spatial"), QStringLiteral("Regression") }));
    QMenu* spatial = Submenu(methods, QStringLiteral("Spatial"));
    // Method 20 is missing from here. Its path needs a submenu "Local", but method 10 already
    // holds that name as a plain entry, and it stays one.
    EXPECT_EQ(Texts(spatial), (QStringList { QStringLiteral("Local"), QStringLiteral("Global") }));
    EXPECT_EQ(Submenu(spatial, QStringLiteral("Local")), nullptr);
    EXPECT_EQ(Texts(Submenu(spatial, QStringLiteral("Global"))), QStringList { QStringLiteral("Moran") });
    QMenu* linear = Submenu(Submenu(methods, QStringLiteral("Regression")), QStringLiteral("Linear"));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(Texts(linear), (QStringList { QStringLiteral("OLS"), QStringLiteral("OLS") }));
    // The two entries look alike to the user, so the id in their data is what tells which method
    // is meant.
    EXPECT_EQ(linear->actions()[0]->data().toInt(), 30);
    EXPECT_EQ(linear->actions()[1]->data().toInt(), 40);
    // The methods open in the task manager; their submenus follow the availability rule.
    EXPECT_TRUE(linear->actions()[0]->isEnabled());

    const QString log = controller->GetLogView()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: Method, Hotspots, could not be added to the methods menu because "
                                            "its name conflicts with an existing method")))
        << qPrintable(log);
    // One warning for the whole set: neither the repeated "OLS" nor the method kept out of the
    // menu counts as a conflict.
    EXPECT_EQ(log.count(QStringLiteral("Warning:")), 1);
}

TEST_F(ShellFixture, RecentProjectsKeepFiveAndForgetDeletedFiles)
{
    QTemporaryDir folder;
    QStringList projects;
    for (int i = 1; i <= 6; ++i) {
        projects.append(folder.filePath(QStringLiteral("p%1.qzp").arg(i)));
        QFile file(projects.last());
        // The files must really exist, as entries whose file is gone are dropped at start. Their
        // content does not matter; they stay empty, and the temporary folder removes them at the
        // end.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    OwnSettings().setValue(QStringLiteral("Recent projects"), projects);
    Start();
    QMenu* file = controller->menuBar()->actions().front()->menu();
    QMenu* recentMenu = Submenu(file, QStringLiteral("Recent projects"));
    ASSERT_NE(recentMenu, nullptr);
    // Six projects were stored and five are kept, so p6 goes. The menu shows the file name alone,
    // while the full path is in the entry's data.
    EXPECT_EQ(Texts(recentMenu), (QStringList { "p1.qzp", "p2.qzp", "p3.qzp", "p4.qzp", "p5.qzp" }));
    EXPECT_EQ(recentMenu->actions()[2]->data().toString(), projects[2]);
    EXPECT_EQ(OwnSettings().value(QStringLiteral("Recent projects")).toStringList(), projects.mid(0, 5));

    // The old controller goes before the file is deleted, so that the second start is the one that
    // finds p2 missing.
    controller.reset();
    QFile::remove(projects[1]);
    Start();
    // Fetched again, since the earlier menu pointers belonged to the controller that was
    // destroyed.
    file = controller->menuBar()->actions().front()->menu();
    EXPECT_EQ(Texts(Submenu(file, QStringLiteral("Recent projects"))),
              (QStringList { "p1.qzp", "p3.qzp", "p4.qzp", "p5.qzp" }));
    // Four entries remain. p6 does not move up into the free place, because the first start had
    // already taken it out of the stored list.
    EXPECT_EQ(OwnSettings().value(QStringLiteral("Recent projects")).toStringList(),
              (QStringList { projects[0], projects[2], projects[3], projects[4] }));
}

class Workspace : public ShellFixture
{
protected:
    // Gives null when no dock has that object name, so a test that uses the result directly
    // depends on the exact spelling.
    QDockWidget* Dock(const char* objectName) const
    {
        return controller->findChild<QDockWidget*>(QString::fromLatin1(objectName));
    }
};

TEST_F(Workspace, HidingTheLogAndClosingTheDataViewUncheckBoth)
{
    Start();
    EXPECT_TRUE(Action("Log view")->isChecked());
    EXPECT_TRUE(Action("Data view")->isChecked());
    EXPECT_FALSE(Action("Task manager view")->isChecked());

    Action("Log view")->trigger();
    EXPECT_FALSE(Dock("Log view widget")->isVisible());
    EXPECT_FALSE(Action("Log view")->isChecked());

    QDockWidget* dataDock = Dock("Data view widget");
    // This is the name Qt itself gives the close button in a dock's title bar. Clicking it hides
    // the dock without going through the menu action, so the check mark has to follow the dock and
    // not the other way round.
    auto* closeButton = dataDock->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([dataDock] { return !dataDock->isVisible(); }, 5000));
    EXPECT_FALSE(Action("Data view")->isChecked());
    // Closing the data view must not bring back the check mark of the log, which was hidden
    // through its action.
    EXPECT_FALSE(Action("Log view")->isChecked());

    Action("Log view")->trigger();
    EXPECT_TRUE(Dock("Log view widget")->isVisible());
    EXPECT_TRUE(Action("Log view")->isChecked());
}

TEST_F(Workspace, ResetBringsAFloatingTaskManagerBackIntoTheWindow)
{
    Start();
    Action("Task manager view")->trigger();
    QDockWidget* tasks = Dock("Task manager widget");
    ASSERT_TRUE(tasks->isVisible());
    EXPECT_TRUE(Action("Task manager view")->isChecked());
    auto* floatButton = tasks->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton"));
    ASSERT_NE(floatButton, nullptr);
    QTest::mouseClick(floatButton, Qt::LeftButton);
    // An assertion, not an expectation: if the dock never floated, Reset would have nothing to
    // undo and the checks after it would prove nothing. The hidden log is set up the same way.
    ASSERT_TRUE(QTest::qWaitFor([tasks] { return tasks->isFloating(); }, 5000));
    Action("Log view")->trigger();
    ASSERT_FALSE(Dock("Log view widget")->isVisible());

    Action("Reset")->trigger();
    EXPECT_FALSE(tasks->isFloating());
    EXPECT_TRUE(tasks->isVisible());
    EXPECT_TRUE(Dock("Log view widget")->isVisible());
    // Being docked again is not enough; the task manager has to return to the right-hand area.
    EXPECT_EQ(controller->dockWidgetArea(tasks), Qt::RightDockWidgetArea);
}

TEST_F(Workspace, TabsAndBackKeepEveryView)
{
    Start();
    EXPECT_FALSE(Action("Close all")->isEnabled());
    for (const char* title : { "Map", "Map 2" }) {
        auto* view = new QWidget;
        view->setWindowTitle(QString::fromLatin1(title));
        controller->AddView(view);
    }
    EXPECT_TRUE(Action("Close all")->isEnabled());
    // "Map" and "Map 2" are taken, so the next free title is "Map 3". A title that no view uses,
    // such as "Table", comes back without a number.
    EXPECT_EQ(controller->GetUniqueViewTitle(QStringLiteral("Map")), QStringLiteral("Map 3"));
    EXPECT_EQ(controller->GetUniqueViewTitle(QStringLiteral("Table")), QStringLiteral("Table"));

    QMdiArea* workspace = controller->GetWorkspace();
    Action("Use tabbed workspace")->trigger();
    EXPECT_EQ(workspace->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(Action("Use tabbed workspace")->isChecked());
    // Changing the view mode must neither close nor duplicate a window, in either direction. The
    // controller's own list is compared afterwards, as it could drift from the workspace's.
    EXPECT_EQ(workspace->subWindowList().size(), 2);
    Action("Use tabbed workspace")->trigger();
    EXPECT_EQ(workspace->viewMode(), QMdiArea::SubWindowView);
    EXPECT_FALSE(Action("Use tabbed workspace")->isChecked());
    EXPECT_EQ(workspace->subWindowList().size(), 2);
    EXPECT_EQ(controller->GetViews().size(), 2);

    Action("Close all")->trigger();
    // Waits up to five seconds with the event loop running, since the views may still be in the
    // controller's list when the action returns.
    EXPECT_TRUE(QTest::qWaitFor([this] { return controller->GetViews().isEmpty(); }, 5000));
    EXPECT_FALSE(Action("Close all")->isEnabled());
    EXPECT_TRUE(Action("Reset")->isEnabled());
}

TEST_F(Workspace, TheEmptyWorkspaceIsGrey)
{
    Start();
    QMdiArea* workspace = controller->GetWorkspace();
    const QImage image = workspace->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The middle pixel shows the background only while no view is open, so nothing may be added to
    // the workspace before the picture is taken.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(200, 200, 200));
}

TEST_F(Workspace, TheWindowMenuListsTheViewsThenTheWindowCommands)
{
    Start();
    auto* view = new QWidget;
    view->setWindowTitle(QStringLiteral("Table"));
    controller->AddView(view);
    QMenu* window = MenuBarMenu(*controller, "Window");
    // The menu is never opened here, so the test sends the signal that Qt would send just before
    // showing it. The entries are read after that, when the list of views is up to date.
    emit window->aboutToShow();
    EXPECT_EQ(Texts(window),
              (QStringList { "Table", "-", "Close all", "Reset", "Tile", "Cascade", "-", "Use tabbed workspace",
                             "Time-synchronize views", "Time-synchronize all views", "-", "Data view", "Log view",
                             "Spatial weights and variogram model view", "Task manager view" }));
}

// Ctrl+1 to Ctrl+4 work from whichever window of the program has the focus.
TEST_F(Workspace, ControlTwoTogglesTheLogFromAnyWindow)
{
    Start();
    // Has no parent, so it is a window of its own and the key press does not pass through the main
    // window.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // Shortcuts depend on which window is active, and activation takes time, so the key must not
    // be sent earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_2, Qt::ControlModifier);
    EXPECT_FALSE(Dock("Log view widget")->isVisible());
    EXPECT_FALSE(Action("Log view")->isChecked());
    QTest::keyClick(&other, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(Dock("Log view widget")->isVisible());
    EXPECT_TRUE(Action("Log view")->isChecked());
}

TEST_F(Workspace, ChoosingAViewInTheWindowMenuActivatesIt)
{
    Start();
    auto* first = new QWidget;
    first->setWindowTitle(QStringLiteral("Map"));
    auto* second = new QWidget;
    second->setWindowTitle(QStringLiteral("Table"));
    const int firstId = controller->AddView(first);
    controller->AddView(second);
    QMdiArea* workspace = controller->GetWorkspace();
    // The second view is made active first; otherwise "Map" might be active already and choosing
    // it would show nothing.
    workspace->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    QMenu* window = MenuBarMenu(*controller, "Window");
    emit window->aboutToShow();
    QAction* choice = window->actions().front();
    ASSERT_EQ(choice->text(), QStringLiteral("Map"));
    // The entry's data is the id that AddView returned, which identifies the view even if its
    // title changes.
    EXPECT_EQ(choice->data().toInt(), firstId);
    choice->trigger();
    // The workspace wraps each view in a QMdiSubWindow, so the active window is compared with the
    // view's parent and not with the view itself.
    EXPECT_EQ(workspace->activeSubWindow(), first->parentWidget());
}
