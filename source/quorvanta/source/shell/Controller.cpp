/*
 * Builds the main window and runs its commands on the project, its views and its docks. The
 * constructor makes the bare frame; a later InitializeControllerEvent builds actions, docks, menus
 * and toolbars in that order. Views live in mViews by id and actions in mActions by text, and
 * commands that change the project mark it modified. Opening a project goes through checking,
 * setting aside, closing and reading, with ways back if the reading fails. ProcessValues::busy is
 * raised around reading and writing; it disables commands and keeps the project from being closed.
 */
#include "shell/Controller.h"

#include "dialogs/AboutBox.h"
#include "dialogs/CreateCentroidGeographyDlg.h"
#include "dialogs/NewGridDlg.h"
#include "dialogs/NewRasterDlg.h"
#include "weightsview/MSpatialWeightsView.h"
#include "shell/ActionAvailability.h"
#include "AdHocVariogramGeneration.h"
#include "dialogs/AnimationStepDlg.h"
#include "ApplicationNames.h"
#include "shell/ControllerEvents.h"
#include "DefinitionDialogs.h"
#include "shell/DialogRequests.h"
#include "shell/DockContentWidth.h"
#include "variogram/MVariogramModelsView.h"
#include "layers/DrawableObjectTypes.h"
#include "base/LogTime.h"
#include "base/DialogOwner.h"
#include "base/ErrorReporting.h"
#include "exporters/ExportCommands.h"
#include "shell/FolderCleaner.h"
#include "shell/GeographyProperties.h"
#include "frames/GraphKindRegistry.h"
#include "frames/GraphRequests.h"
#include "base/HelpPages.h"
#include "dialogs/ImportFileDlg.h"
#include "dialogs/ImportGALDlg.h"
#include "graphwindows/GraphDialogs.h"
#include "shell/ExportDialogs.h"
#include "shell/GraphWindowMaker.h"
#include "shell/InstanceLock.h"
#include "shell/KeptProject.h"
#include "shell/LinkViewsDlg.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "shell/MapRequests.h"
#include "frames/MAnimatingWindow.h"
#include "dataview/MDataView.h"
#include "frames/MDockWidget.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "frames/MLogView.h"
#include "map/MMapWindow.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"
#include "dialogs/NewDatasetDlg.h"
#include "OwnedText.h"
#include "shell/ProblemFileImport.h"
#include "base/ProcessValues.h"
#include "base/WorkFolders.h"
#include "ProjectDataStore.h"
#include "shell/ProjectFile.h"
#include "shell/QvApplication.h"
#include "shell/RegistryFacts.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/SchemesFromInfo.h"
#include "importers/SpatialWeightsImport.h"
#include "shell/TableCommands.h"
#include "TimeStepParameter.h"
#include "shell/TimeSynchronisation.h"
#include "shell/UpdateCheck.h"
#include "shell/ViewCreationRules.h"
#include "shell/ViewRecordTypes.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "shell/WelcomeDlg.h"
#include "shell/WindowLayoutSettings.h"
#include "velt_error.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <unistd.h>

namespace {

// The one controller. The constructor sets it after asserting that it was null, and the destructor
// clears it as its last step, so Instance() is null outside that span.
Controller* sController = nullptr;

constexpr int blockStoreBudget = 20971520;
// Holds a list of project paths, latest first. CreateRecentProjectsMenu creates the key,
// AddRecentProject reorders the list and commandOpenRecentProject drops paths that are gone; each
// keeps the submenu's entries in step with it.
const QString recentProjectsKey = QStringLiteral("Recent projects");

// A QSettings cannot be copied or moved; the returned object is constructed directly in the
// caller, so this must stay a single return expression. The objects of separate calls see the same
// user settings.
QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, applicationVendor, applicationName);
}

// Shared by the instances that use the same data folder, so its contents are deleted only when
// mInstanceLock reports no other instance.
QString CacheFolder() { return ControllerBase::GetVELTDataPath() + QStringLiteral("/.cache"); }

QString InstanceFolder() { return ControllerBase::GetVELTDataPath() + QStringLiteral("/.instances"); }

QString ApplicationFolder() { return QCoreApplication::applicationDirPath(); }

// The texts of the Graphics commands of the kinds of graph: in the Graphics menu's order, or in the
// order of registration, as the toolbar shows them.
QStringList GraphCommandTexts(bool inMenuOrder)
{
    // A copy, so that sorting leaves the registry's order alone. The sort is stable: kinds of
    // equal rank keep their order of registration, so A, B and C with ranks 2, 1 and 1 come out as
    // B, C, A.
    QList<GraphKindRegistry::Kind> kinds = GraphKindRegistry::Kinds();
    if (inMenuOrder)
        std::stable_sort(kinds.begin(), kinds.end(),
                         [](const GraphKindRegistry::Kind& a, const GraphKindRegistry::Kind& b) {
            return a.menuRank < b.menuRank;
        });
    // Filters by the same two conditions as the loop in CreateActions, so that each text returned
    // has its action in mActions when the menu and the toolbar look it up.
    QStringList texts;
    for (const GraphKindRegistry::Kind& kind : kinds)
        if (!kind.menuText.isEmpty() && kind.command)
            texts << kind.menuText;
    return texts;
}

void Warn(const QString& text, const QString& title = QString())
{
    Controller::warningBox(title.isEmpty() ? applicationName : title, text);
}

// A refusal of a project file, with the file named below the reason.
void WarnNamingFile(const QString& path, const ProjectFile::Problem& problem)
{
    // The path is made absolute because a project named on the command line can come as a relative
    // one.
    Warn(problem.text + QStringLiteral("\n\n") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
         problem.title);
}

} // namespace

// Prepares what has to exist before a project is read; actions, docks and menus wait for
// DeferredInitialize. Until then mInitialized is false and the window closes without questions.
// The instance lock is created first because PrepareFolders and the destructor ask it before they
// delete anything from the shared folders.
Controller::Controller(const QStringList& arguments)
    : QMainWindow(nullptr), mArguments(arguments), mUpdateCheck(new UpdateCheck(this))
{
    mInstanceLock = std::make_unique<InstanceLock>(InstanceFolder());
    VELT_ASSERT_MSG(sController == nullptr, "sController == NULL");
    // A main window beside windowless services would serve nobody's views.
    VELT_ASSERT_MSG(ProgramServices::Instance() == this, "ProgramServices::Instance() == this");
    sController = this;
    new DialogOwner(this);
    mMethods = std::make_unique<MethodsInterface>(this);
    TimeStepParameter::setStepEditor(&AnimationStepDlg::EditStep);
    // Before any project is read: map layers keep their drawable objects in geometry stores.
    DrawableObjectTypes::Register();
    ViewRecordTypes::Register();
    GraphWindowMaker::Install(*this);
    GraphDialogs::Install();
    ExportDialogs::InstallMissing();

    QApplication::setApplicationName(applicationName);
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    // Qt shows an asterisk in place of [*] while the window is marked modified. Each later title
    // must contain the mark too, or setWindowModified has nowhere to show the state.
    setWindowTitle(applicationName + QStringLiteral("[*]"));
    resize(1024, 768);

    mMdiArea = new QMdiArea;
    mMdiArea->setBackground(QBrush(QColor(200, 200, 200, 255)));
    mMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mMdiArea->setTabsClosable(true);
    setCentralWidget(mMdiArea);

    setObjectName(QStringLiteral("VELT"));
    menuBar()->setObjectName(QStringLiteral("VELT_MenuBar"));
}

// Takes the window apart in the order of dependence: views, then dock contents, then geographies,
// then the data manager with its cache folder, and the methods after that.
Controller::~Controller()
{
    GraphWindowMaker::Uninstall();
    GraphDialogs::Uninstall();
    // mViews is emptied before the views go, so that a late signal from one of them finds no entry
    // in ViewDestroyed and neither touches actions nor marks the project.
    const QList<QWidget*> views = mViews.values();
    mViews.clear();
    for (QWidget* view : views) {
        // Deleting the parent sub-window deletes the view with it; the disconnect keeps the view's
        // destroyed signal from calling back into a window that is being taken apart.
        disconnect(view, nullptr, this, nullptr);
        delete view->parentWidget();
    }
    delete mDataView;
    delete mWeightsView;
    delete mTaskManagerView;
    delete mLogView;
    // From here AddToLog finds no log view and puts text into mEarlyLog, so a plug-in that writes
    // while mMethods is torn down below does not reach a deleted widget.
    mDataView = mWeightsView = mTaskManagerView = nullptr;
    mLogView = nullptr;

    // Geographies give their blocks back before the store and its folder go.
    qDeleteAll(mGeoData);
    mGeoData.clear();
    // Without a finished PrepareFolders there is no data manager to clear and no last folder of
    // this session to store.
    if (mInitialized) {
        ClearDataManager();
        if (!mInstanceLock->OtherInstanceRuns()) {
            const QString cache = CacheFolder();
            const QFileInfo cacheInfo(cache);
            // A link in place of the folder is left alone: emptying it would delete the contents
            // of its target. rmdir removes only an empty folder, so anything left over keeps the
            // folder in place.
            if (cacheInfo.isDir() && !cacheInfo.isSymLink()) {
                FolderCleaner::EmptyFolder(cache);
                QDir().rmdir(cache);
            }
        }
        UserSettings().setValue(QStringLiteral("LastPath"), ProcessValues::lastFolder);
    }
    mInstanceLock.reset();
    // sController is still set here, so Instance() keeps answering while the methods are
    // destroyed.
    mMethods.reset();
    sController = nullptr;
}

Controller* Controller::Instance() { return sController; }

// Two events of the program's own are handled here beside the window's: the one that finishes the
// start and the one that imports a geodatabase. Both return true, handled or dropped, and so do
// not go on to QMainWindow.
bool Controller::event(QEvent* event)
{
    if (event->type() == InitializeControllerEvent::type) {
        event->accept();
        DeferredInitialize();
        return true;
    }
    if (event->type() == QEvent::Resize && mInitialized)
        // Once the docks have their share of the new size: a smaller window takes its width from
        // the docks, a larger one gives the task manager back the width of its fields.
        QMetaObject::invokeMethod(
            this,
            [this] {
            DockContentWidth::GiveBack(*this, 600);
            if (auto* dock = qobject_cast<QDockWidget*>(mTaskManagerView->parentWidget()))
                DockContentWidth::Widen(*this, *dock, 600);
            },
            Qt::QueuedConnection);
    if (event->type() == ImportGDBEvent::type) {
        // A request that arrives while a long operation shows its progress is dropped.
        if (!VELT_Progress::UsingProgressBar()) {
            event->accept();
            ImportGeodatabase(static_cast<ImportGDBEvent*>(event)->GetPath());
        }
        return true;
    }
    return QMainWindow::event(event);
}

// An accepted event lets the window close. commandClose refuses while a read or write is under
// way, after Cancel, and when the save that was asked for fails; the window then stays and the
// stored layout is not touched. Before initialization there is no project to ask about.
void Controller::closeEvent(QCloseEvent* event)
{
    if (!mInitialized) {
        event->accept();
        return;
    }
    // Taken before the project closes, which docks the floating docks.
    const WindowLayoutSettings layout(*this);
    if (commandClose()) {
        layout.Store();
        event->accept();
    } else {
        event->ignore();
    }
}

// Readies the data and cache folders, then starts the data manager in the cache. Files are deleted
// only when no other instance runs, since it works in the same folders. False means that the cache
// folder cannot be used, and DeferredInitialize then ends the program with 1.
bool Controller::PrepareFolders()
{
    const QString dataFolder = GetVELTDataPath();
    const QString cache = CacheFolder();
    const bool otherInstance = mInstanceLock->OtherInstanceRuns();
    if (QDir().mkpath(dataFolder) && !otherInstance)
        FolderCleaner::RemoveTemporaryFiles(dataFolder);

    const QFileInfo cacheInfo(cache);
    // A plain file or a link under the cache's name is removed; for a link that removes the link
    // itself, not what it points to.
    if (cacheInfo.exists() && (!cacheInfo.isDir() || cacheInfo.isSymLink())) {
        if (!otherInstance)
            QFile::remove(cache);
    } else if (cacheInfo.isDir() && !otherInstance) {
        FolderCleaner::EmptyFolder(cache);
    }
    // Looked at again because the name can still be taken: with another instance running, a link
    // to a folder was left in place above, mkpath succeeds on it, and the isSymLink test refuses
    // it.
    const QFileInfo made(cache);
    if (!QDir().mkpath(cache) || !made.isDir() || made.isSymLink()) {
        QMessageBox::critical(this, applicationName,
                              tr("The cache folder %1 cannot be created. %2 cannot run without it.")
                                  .arg(QDir::toNativeSeparators(cache), applicationName));
        return false;
    }
    InitializeDataManager(cache, blockStoreBudget);
    return true;
}

// The second half of the construction. The order matters: menus and toolbars take their actions
// from mActions, the methods menu needs the scanned plug-ins, and UpdateActions reads docks and
// menus, so each must exist before the step that uses it. False means that the folders could not
// be prepared.
bool Controller::DeferredInitialize()
{
    ProcessValues::highlightColor = QColor(255, 146, 0, 255);
    mTabbedWorkspace = false;
    mMdiArea->setViewMode(QMdiArea::SubWindowView);
    setIconSize(QSize(16, 16));
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);

    if (!PrepareFolders()) {
        QCoreApplication::exit(1);
        return false;
    }
    // Set once the data manager exists: from now on closing the window asks about the project, and
    // the destructor clears the data manager and stores the last folder.
    mInitialized = true;
    // The parameter panels' "define" button for weight sets opens the weight-set dialog.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::WeightSet, true);
    // Its variogram-model button opens the variogram model dialog.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::VariogramModel, bool(DialogRequests::variogramModelDialog));
    // Its neutral-model button opens the randomization-scheme dialog when the program has one.
    DefinitionDialogs::SetAvailable(DefinitionDialogs::NeutralModel, bool(DialogRequests::neutralModelDialog));

    CreateActions();
    CreateDockWindows();
    // The methods menu lists the methods of the plug-ins.
    mMethods->ScanPlugins();
    CreateMenus();
    CreateControlToolBar();
    CreateVisualizationToolBar();
    // The size and place the window had when the program last ended.
    WindowLayoutSettings::RestoreGeometry(*this);
    UpdateActions();
    // Lets pending layout and show events run, so that KeepDockWidths reads the width the dock was
    // given rather than one from before the layout.
    QCoreApplication::processEvents();
    KeepDockWidths();
    AddApplicationShortcuts();

    // The version is cut from one number by integer division: 402000 gives 402000 / 100000 = 4 and
    // 402 % 10 = 2, shown as 4.2. The digits below the thousands are not shown.
    AddToLog(QString::asprintf("<b>Welcome to Quorvanta %d.%d</b>\n", productVersionNumber / 100000,
                               (productVersionNumber / 1000) % 10),
             true);

    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, applicationVendor, applicationName);
    ProcessValues::helpFolder =
        machine.value(QStringLiteral("HelpPath"), ApplicationFolder() + QStringLiteral("/Help")).toString();
    // The destructor stores this value under the same key, so the next session starts from the
    // folder where the last one ended; a first start falls back to the program's own folder.
    ProcessValues::lastFolder = UserSettings().value(QStringLiteral("LastPath"), ApplicationFolder()).toString();

    const QString argument = mArguments.size() >= 2 ? mArguments.at(1) : QString();
    const bool projectArgument = argument.endsWith(QLatin1String(".qzp")) || argument.endsWith(QLatin1String(".qzv"));
    // A new project is needed when no project was named, and also when a named one was refused
    // before anything was opened. After a failure later in OpenProjectFile a project can already
    // be open again, hence the test of mProjectOpen.
    if (!projectArgument || !OpenProjectFile(argument)) {
        if (!mProjectOpen)
            commandNew();
        // A project file brings its own arrangement of docks; a new project has the one the
        // program last ended with.
        WindowLayoutSettings::RestoreDocks(*this);
    }
    UpdateActions();

    statusBar()->showMessage(QString());
    QCoreApplication::processEvents();
    // Restoring docks and laying out views above can mark a loaded project modified, although the
    // user has changed nothing yet.
    MarkProjectClean();

    // The greeting appears only on a start without arguments. Just the presence of the NoWelcome
    // key is tested, not its value.
    if (mArguments.size() < 2) {
        if (!UserSettings().contains(QStringLiteral("NoWelcome"))) {
            WelcomeDlg welcome;
            const int result = welcome.exec();
            if (welcome.NotAgain())
                UserSettings().setValue(QStringLiteral("NoWelcome"), QStringLiteral("true"));
            // The greeting's result picks the follow-up: 2 opens the help page on problem files, 3
            // starts their import, and other results lead straight to the main window.
            if (result == 2)
                HelpPages::OpenHelpPage("Data_Preparation/import_problem_files/Importing_Problem_Files.htm", this);
            // The greeting has no parent window, so nothing hands the keyboard back to the main
            // window when it closes: Ctrl+O and the other keys would go nowhere.
            activateWindow();
            if (result == 3)
                commandImportProblemFile();
        }
    } else if (argument.endsWith(QLatin1String(".gdb"))) {
        ImportGeodatabase(argument);
    }
    return true;
}

void Controller::KeepDockWidths()
{
    // Until a dock is sized, Qt sizes each dock area by its content's size hint: the task manager
    // would widen under the pointer whenever its method panel showed a wider page. Sizing one dock
    // as it was laid out makes every area keep its size, and a dock shown later keep the size it is
    // first shown with.
    if (auto* dock = qobject_cast<QDockWidget*>(mDataView->parentWidget()); dock && dock->width() > 0)
        resizeDocks({ dock }, { dock->width() }, Qt::Horizontal);
}

void Controller::FitTaskManagerDock()
{
    // Once the dock has been laid out at its new content: the method's pages show whole, as far
    // as the workspace keeps the width of a new map window.
    QMetaObject::invokeMethod(
        this,
        [this] {
        if (auto* dock = qobject_cast<QDockWidget*>(mTaskManagerView->parentWidget()))
            DockContentWidth::Widen(*this, *dock, 600);
        },
        Qt::QueuedConnection);
}

// Creates an action and files it in mActions under its text, which is also its object name.
// Look-ups use the same translated text, and ActionAvailability gets it to find the rule, so a
// changed text must change in all these places. An action passed as not built is left out of
// mBuiltActions, and UpdateActions keeps it disabled whatever its rule says.
QAction* Controller::NewAction(const QString& text, const char* icon, const QKeySequence& shortcut, bool built)
{
    auto* action = icon ? new QAction(QIcon(QString::fromLatin1(icon)), text, this) : new QAction(text, this);
    action->setObjectName(text);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    mActions.insert(text, action);
    if (built)
        mBuiltActions.insert(action);
    return action;
}

// Makes the actions of the fixed commands and graph kinds once; menus, toolbars and pop-ups share
// them, so enabling or checking one shows everywhere. It has to run before anything looks into
// mActions, where a text that is not found yields a null pointer.
void Controller::CreateActions()
{
    // The file commands answer the desktop's own keys anywhere in the main window: Ctrl+N, Ctrl+O
    // and Ctrl+S, and those of Save As and Quit where the desktop has them.
    QAction* newProject = NewAction(tr("New"), nullptr, QKeySequence(tr("Ctrl+N")), true);
    newProject->setStatusTip(tr("Create a new project"));
    connect(newProject, &QAction::triggered, this, &Controller::commandNew);
    connect(NewAction(tr("Open project"), ":/file images/folder.png", QKeySequence(tr("Ctrl+O")), true),
            &QAction::triggered, this, &Controller::commandOpen);
    connect(NewAction(tr("Save"), ":/file images/save.png", QKeySequence(tr("Ctrl+S")), true), &QAction::triggered,
            this, &Controller::commandSave);
    QAction* saveAs = NewAction(tr("Save as"), nullptr, {}, true);
    saveAs->setShortcuts(QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, this, &Controller::commandSaveAs);
    connect(NewAction(tr("Geography/data file"), nullptr, {}, true), &QAction::triggered, this,
            &Controller::commandImportVectorData);
    connect(NewAction(tr("Esri geodatabase"), nullptr, {}, true), &QAction::triggered, this,
            &Controller::commandImportGeodatabase);
    connect(NewAction(tr("Quorvanta 1.x file"), nullptr, {}, true), &QAction::triggered, this,
            &Controller::commandImportProblemFile);
    connect(NewAction(tr("Spatial weight set"), nullptr, {}, true), &QAction::triggered, this,
            [this] { commandImportSpatialWeights(); });
    // The availability is passed as the built flag: in a program without this exporter the entry
    // still stands in the Export menu but stays disabled.
    connect(NewAction(tr("Geography"), nullptr, {}, ExportCommands::GeographyExportAvailable()), &QAction::triggered,
            this, [this] { commandExportShapeFile(); });
    connect(NewAction(tr("Datasets"), nullptr, {}, ExportCommands::DatasetExportAvailable()), &QAction::triggered, this,
            [this] { commandExportDatasets(); });
    QAction* exit = NewAction(tr("Exit"), nullptr, {}, true);
    exit->setShortcuts(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, [this] {
        // The main window asks about the project first, while the floating docks are still shown:
        // closed before it, they would hide and the views beside them resize, marking an unchanged
        // project modified before the question and storing a layout without them.
        if (close())
            QApplication::closeAllWindows();
    });
    connect(NewAction(tr("Map"), ":/visualization images/map_trans.png", {}, true), &QAction::triggered, this,
            &Controller::commandMap);
    // Each registered kind with a menu text and a command gets an action like the fixed ones. The
    // command is copied into the slot, which therefore does not depend on the loop's reference
    // after the loop has ended.
    for (const GraphKindRegistry::Kind& kind : GraphKindRegistry::Kinds()) {
        if (kind.menuText.isEmpty() || !kind.command)
            continue;
        // A variable of its own keeps the bytes alive while NewAction reads the pointer; a kind
        // without an icon passes null and gets a text-only action.
        const QByteArray icon = kind.menuIcon.toUtf8();
        connect(NewAction(kind.menuText, icon.isEmpty() ? nullptr : icon.constData(), {}, true), &QAction::triggered,
                this, [this, command = kind.command] {
                    // The selection is read at each click. The data view does not exist yet when
                    // this slot is connected.
                    QList<DataId> selected;
                    if (MDataView* tree = GetDataView())
                        selected = tree->GetSelectedDatasets();
                    command(*this, selected);
                });
    }
    connect(NewAction(tr("Table"), ":/visualization images/table.png", {}, true), &QAction::triggered, this,
            &Controller::commandTable);
    QAction* tabbed = NewAction(tr("Use tabbed workspace"), nullptr, {}, true);
    tabbed->setCheckable(true);
    connect(tabbed, &QAction::triggered, this, &Controller::commandTabbedWorkspace);
    connect(NewAction(tr("Time-synchronize views"), nullptr, {}, true), &QAction::triggered, this,
            &Controller::commandLinkViews);
    QAction* linkAll = NewAction(tr("Time-synchronize all views"), nullptr, {}, true);
    linkAll->setCheckable(true);
    linkAll->setChecked(true);
    connect(linkAll, &QAction::triggered, this, &Controller::commandLinkAllViews);
    const struct
    {
        QString text;
        const char* key;
        void (Controller::*slot)();
    } docks[] = { { tr("Data view"), "Ctrl+1", &Controller::commandDataView },
                  { tr("Log view"), "Ctrl+2", &Controller::commandLogView },
                  { tr("Spatial weights and variogram model view"), "Ctrl+3", &Controller::commandSpatialWeightsView },
                  { tr("Task manager view"), "Ctrl+4", &Controller::commandTaskManagerView } };
    for (const auto& dock : docks) {
        QAction* action = NewAction(dock.text, nullptr, QKeySequence(tr(dock.key)), true);
        // The application-wide shortcuts of the same keys do the work; these act only in the
        // action's own widget.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, dock.slot);
    }
    connect(NewAction(tr("Close all"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandCloseAll);
    connect(NewAction(tr("Reset"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandReset);
    connect(NewAction(tr("Tile"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandTile);
    connect(NewAction(tr("Cascade"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandCascade);
    connect(NewAction(tr("Derive new dataset"), ":/data view images/calculator.png", {}, true), &QAction::triggered,
            this, [this] { NewDatasetDlg::Run(GetGeoData(), -1); });
    connect(NewAction(tr("Create matching grid"), ":/data view images/grid.png", {}, true), &QAction::triggered, this,
            [this] { CreateGridGeography(); });
    connect(NewAction(tr("Create matching raster"), ":/data view images/raster.png", {}, true), &QAction::triggered,
            this, [this] { CreateRasterGeography(); });
    connect(NewAction(tr("Create centroid geography"), ":/data view images/point.png", {}, true), &QAction::triggered,
            this, [this] { CreateCentroidGeography(); });
    connect(NewAction(tr("Help"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandHelp);
    connect(NewAction(tr("Tutorials"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandTutorials);
    connect(NewAction(tr("Check for updates"), nullptr, {}, true), &QAction::triggered, this,
            &Controller::commandUpdate);
    connect(NewAction(tr("About"), nullptr, {}, true), &QAction::triggered, this, &Controller::commandAbout);
}

// Creates the four docks with their contents and connects the contents to the geography notices.
// Each content is a child of its dock, and the rest of the class relies on that: it reaches a dock
// through parentWidget() of the content.
void Controller::CreateDockWindows()
{
    auto makeDock = [this](const QString& objectName, const QString& title, QWidget* content, QObject* filter,
                           Qt::DockWidgetArea area, Qt::DockWidgetAreas allowed) {
        auto* dock = new MDockWidget(title, this);
        dock->setObjectName(objectName);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                          | QDockWidget::DockWidgetFloatable);
        dock->setAllowedAreas(allowed);
        content->setParent(dock);
        dock->setWidget(content);
        // The filter sees the dock's events before the dock does. It is the content itself except
        // in the weights dock, whose content is the tab widget and whose filter is the weight-set
        // view.
        dock->installEventFilter(filter);
        connect(dock, &MDockWidget::DockWindowClosed, this, &Controller::DockWindowClosed);
        addDockWidget(area, dock);
        return dock;
    };

    mDataView = new MDataView(this, nullptr);
    mDataView->setObjectName(QStringLiteral("DataView"));
    makeDock(QStringLiteral("Data view widget"), tr("Data view"), mDataView, mDataView, Qt::LeftDockWidgetArea,
             Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    mLogView = new MLogView(nullptr);
    connect(mLogView, &QTextEdit::textChanged, this, &Controller::LogViewChanged);
    makeDock(QStringLiteral("Log view widget"), tr("Log view"), mLogView, mLogView, Qt::BottomDockWidgetArea,
             Qt::AllDockWidgetAreas);
    // Text logged before this point has waited in mEarlyLog. It goes in first and in its order, so
    // the log reads as things happened.
    for (const QString& text : mEarlyLog)
        mLogView->AppendText(text);
    mEarlyLog.clear();

    mWeightsTabs = new QTabWidget;
    mWeightsView = new MSpatialWeightsView(this);
    mVariogramModelsView = new MVariogramModelsView;
    connect(&Notices(), &GeographyNotices::NewGeographyCreated, mVariogramModelsView,
            &MVariogramModelsView::NewGeographyCreatedSlot);
    // String-based connections are matched at run time: if the signal or the slot is renamed, this
    // still compiles, but the view is no longer told that a geography is dying.
    connect(&Notices(), SIGNAL(GeographyDying(MGeoData*)), mVariogramModelsView, SLOT(GeographyDying(MGeoData*)));
    AddNonConVariogramModelListener(mVariogramModelsView);
    // Defining and viewing models need the model dialog, which the program may not have.
    mVariogramModelsView->SetModelDialog([this]() -> MVariogramModelsView::ModelDialog {
        // The hook is read whenever the view asks, not when the docks are made, so a dialog
        // installed later is found too. An empty function stands for having no dialog.
        if (!DialogRequests::variogramModelDialog)
            return {};
        return [this](MGeoData& geography, const VariogramModel* preset, const DataId& dataset, QWidget* parent) {
            DialogRequests::VariogramStart start;
            start.preset = preset;
            start.dataset = dataset;
            return DialogRequests::variogramModelDialog(GetGeoData(), geography, start, parent);
        };
    });
    mWeightsTabs->addTab(mWeightsView, tr("Weight sets"));
    mWeightsTabs->addTab(mVariogramModelsView, tr("Variogram models"));
    makeDock(QStringLiteral("Spatial weights view widget"), tr("Spatial weight sets and variogram models"),
             mWeightsTabs, mWeightsView, Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* taskManager = new MTaskManagerView(mMethods.get(), nullptr);
    connect(&Notices(), &GeographyNotices::NewGeographyCreated, taskManager,
            &MTaskManagerView::NewGeographyCreatedSlot);
    connect(&Notices(), SIGNAL(GeographyDying(MGeoData*)), taskManager, SLOT(GeographyDying(MGeoData*)));
    connect(&Notices(), SIGNAL(GeographyChanged(MGeoData*)), taskManager, SLOT(GeographyChanged(MGeoData*)));
    AddNonConVariogramModelListener(taskManager);
    mTaskManagerView = taskManager;
    MDockWidget* taskDock =
        makeDock(QStringLiteral("Task manager widget"), tr("Task manager"), mTaskManagerView, mTaskManagerView,
                 Qt::RightDockWidgetArea, Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // features() is read back so that the flags set in makeDock stay; the vertical title bar is
    // added to them.
    taskDock->setFeatures(taskDock->features() | QDockWidget::DockWidgetVerticalTitleBar);
    taskDock->resize(500, 600);
    taskDock->move(400, 200);
    // Starts hidden. Choosing a method from the menu, ShowMethod, the view's own command and Reset
    // bring it up; commandNew shows the other three docks only.
    taskDock->hide();

    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    // The task manager takes the window's whole height beside the log, so that a method's page
    // shows more than a few of its rows under its section titles.
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setIconSize(QSize(16, 16));
}

// Fills the submenu from the stored list and writes the cleaned list back. The list is cut to the
// limit first and then loses paths that no longer exist: with a limit of 2, the list A, B, C with
// B deleted becomes A alone, as C was already cut.
void Controller::CreateRecentProjectsMenu()
{
    mRecentProjectsMenu = mFileMenu->addMenu(tr("Recent projects"));
    mRecentProjectsMenu->setObjectName(QStringLiteral("Recent projects"));
    connect(mRecentProjectsMenu, &QMenu::triggered, this, &Controller::commandOpenRecentProject);
    QSettings settings = UserSettings();
    // The key must exist from here on: AddRecentProject does nothing without it, and
    // commandOpenRecentProject asserts it.
    if (!settings.contains(recentProjectsKey))
        settings.setValue(recentProjectsKey, QStringList());
    QStringList projects = settings.value(recentProjectsKey).toStringList();
    while (projects.size() > mRecentProjectsLimit)
        projects.removeLast();
    for (auto it = projects.begin(); it != projects.end();) {
        if (QFileInfo::exists(*it)) {
            // The entry shows only the file's name; the path in its data is what opening,
            // reordering and removal go by.
            QAction* action = mRecentProjectsMenu->addAction(QFileInfo(*it).fileName());
            action->setData(*it);
            ++it;
        } else {
            it = projects.erase(it);
        }
    }
    settings.setValue(recentProjectsKey, projects);
}

// Requires CreateActions and the plug-in scan to have run. The recent-projects, methods and
// geography menus are enabled or refilled later through their members, so UpdateActions must not
// run between CreateActions and this.
void Controller::CreateMenus()
{
    mFileMenu = menuBar()->addMenu(tr("&File"));
    mFileMenu->addAction(mActions.value(tr("New")));
    mFileMenu->addAction(mActions.value(tr("Open project")));
    CreateRecentProjectsMenu();
    mFileMenu->addSeparator();
    mFileMenu->addAction(mActions.value(tr("Save")));
    mFileMenu->addAction(mActions.value(tr("Save as")));
    mFileMenu->addSeparator();
    QMenu* import = mFileMenu->addMenu(QIcon(QStringLiteral(":/file images/import.png")), tr("Import"));
    for (const QString& text :
         { tr("Geography/data file"), tr("Esri geodatabase"), tr("Quorvanta 1.x file"), tr("Spatial weight set") })
        import->addAction(mActions.value(text));
    QMenu* exportMenu = mFileMenu->addMenu(QIcon(QStringLiteral(":/file images/export.png")), tr("Export"));
    exportMenu->setObjectName(QStringLiteral("Export"));
    exportMenu->addAction(mActions.value(tr("Geography")));
    exportMenu->addAction(mActions.value(tr("Datasets")));
    mFileMenu->addSeparator();
    mFileMenu->addAction(mActions.value(tr("Exit")));

    mGraphicsMenu = menuBar()->addMenu(tr("&Graphics"));
    mGraphicsMenu->setObjectName(QStringLiteral("Graphics"));
    for (const QString& text : QStringList { tr("Map") } + GraphCommandTexts(true) + QStringList { tr("Table") })
        mGraphicsMenu->addAction(mActions.value(text));

    // The view windows' own menus take Alt+M (Map), Alt+T (Toolbars) and Alt+A (Animation); the
    // main menus keep letters of their own, so that they answer the keyboard whichever view is active.
    mMethodsMenu = menuBar()->addMenu(tr("M&ethods"));
    mMethodsMenu->setObjectName(QStringLiteral("Methods"));
    BuildMethodsMenu();

    mToolsMenu = menuBar()->addMenu(tr("T&ools"));
    mToolsMenu->setObjectName(QStringLiteral("Tools"));
    mToolsMenu->addAction(mActions.value(tr("Derive new dataset")));
    mToolsMenu->addAction(mActions.value(tr("Create matching grid")));
    mToolsMenu->addAction(mActions.value(tr("Create matching raster")));
    mToolsMenu->addAction(mActions.value(tr("Create centroid geography")));
    mWeightSetMenu = mToolsMenu->addMenu(QIcon(QStringLiteral(":/weight set images/weightset.png")),
                                         tr("Create spatial weight set"));
    // UpdateActions hands this object name to ActionAvailability as the rule's text, so the name
    // has to match the rule. The same goes for the variogram submenu.
    mWeightSetMenu->setObjectName(QStringLiteral("Create spatial weight set"));
    mVariogramModelMenu = mToolsMenu->addMenu(QIcon(QStringLiteral(":/weight set images/variogram model.png")),
                                              tr("Create variogram model"));
    mVariogramModelMenu->setObjectName(QStringLiteral("Create variogram model"));
    // The chosen entry arrives with the signal; its data is the geography id that
    // FillGeographyMenu stored. Being made to the menu and not to its entries, the connection
    // outlasts each refill.
    connect(mWeightSetMenu, &QMenu::triggered, this, qOverload<QAction*>(&Controller::ShowSpatialWeightSetDialog));
    connect(mVariogramModelMenu, &QMenu::triggered, this, qOverload<QAction*>(&Controller::ShowVariogramModelDialog));

    mWindowMenu = menuBar()->addMenu(tr("&Window"));
    mWindowMenu->setObjectName(QStringLiteral("Window"));
    // This signal comes for each entry of the menu, commands too; ShowViewSlot picks out the views
    // by their data. The refresh before each opening keeps the titles current, since nothing here
    // tells the menu when a view's title changes.
    connect(mWindowMenu, &QMenu::triggered, this, &Controller::ShowViewSlot);
    connect(mWindowMenu, &QMenu::aboutToShow, this, &Controller::RefreshWindowMenu);
    RefreshWindowMenu();

    mHelpMenu = menuBar()->addMenu(tr("&Help"));
    mHelpMenu->setObjectName(QStringLiteral("Help"));
    mHelpMenu->addAction(mActions.value(tr("Help")));
    mHelpMenu->addAction(mActions.value(tr("Tutorials")));
    mHelpMenu->addSeparator();
    mHelpMenu->addAction(mActions.value(tr("About")));
}

// Places each method under the submenus named in its path, creating those that do not exist yet. A
// path of Clusters/Local puts the method into Local inside Clusters; an empty path puts it into
// the menu itself, and doubled slashes count as one because empty parts are skipped.
void Controller::BuildMethodsMenu()
{
    mMethodsMenu->clear();
    const QMap<int, StatsMethodInfo>& methods = mMethods->GetMethods();
    // Methods come in ascending id. When a path needs a submenu where an earlier method already
    // stands with the same text, the later method is logged and left out, and the loop goes on
    // with the next.
    for (auto it = methods.cbegin(); it != methods.cend(); ++it) {
        const StatsMethodInfo& method = it.value();
        if (!method.showInMenu)
            continue;
        QMenu* menu = mMethodsMenu;
        bool placeable = true;
        for (const QString& part : method.menuPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            QAction* entry = nullptr;
            // Only the current level is searched, so the same submenu name may occur under
            // different parents.
            for (QAction* candidate : menu->actions())
                if (candidate->text() == part) {
                    entry = candidate;
                    break;
                }
            if (!entry) {
                menu = menu->addMenu(part);
                menu->setObjectName(part);
            } else if (entry->menu()) {
                menu = entry->menu();
            } else {
                AddToLog(QStringLiteral("<b>Warning:</b> Method, %1, could not be added to the methods menu because "
                                        "its name conflicts with an existing method")
                             .arg(method.name),
                         true);
                placeable = false;
                break;
            }
        }
        if (!placeable)
            continue;
        QAction* action = menu->addAction(method.name);
        action->setData(it.key());
        connect(action, &QAction::triggered, this, [this, action] { InvokeMenuMethod(action); });
    }
}

// mTaskManagerView is typed as a plain widget; CreateDockWindows fills it with an
// MTaskManagerView, which makes the static cast valid. GetDataView and GetWeightsView rest on the
// same rule.
MTaskManagerView* Controller::GetTaskManager() const { return static_cast<MTaskManagerView*>(mTaskManagerView); }

// Brings up the task manager with the method of the chosen entry. An entry without data counts as
// id -1 and is ignored.
void Controller::InvokeMenuMethod(QAction* action)
{
    const int id = action->data().isValid() ? action->data().toInt() : -1;
    if (id < 0)
        return;
    QWidget* dock = mTaskManagerView->parentWidget();
    // Taken before show(), which would wipe out the difference between the two cases below.
    const bool wasVisible = dock->isVisible();
    dock->show();
    mActions.value(tr("Task manager view"))->setChecked(true);
    // A hidden task manager brings back the method's tab; a visible one opens another.
    GetTaskManager()->ShowTaskTab(id, wasVisible);
    FitTaskManagerDock();
    MarkProjectDirty();
}

void Controller::CreateControlToolBar()
{
    QToolBar* bar = addToolBar(tr("Control toolbar"));
    bar->setObjectName(QStringLiteral("Control toolbar"));
    bar->addAction(mActions.value(tr("Open project")));
    bar->addAction(mActions.value(tr("Save")));
    // The pop-up lists hold the same action objects as the File menu, so UpdateActions enables or
    // disables both at once.
    auto addPopup = [this, bar](const char* icon, const QString& tip, const QStringList& texts) {
        auto* button = new QToolButton(bar);
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setToolTip(tip);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        for (const QString& text : texts)
            menu->addAction(mActions.value(text));
        button->setMenu(menu);
        bar->addWidget(button);
    };
    addPopup(":/file images/import.png", tr("Import"),
             { tr("Geography/data file"), tr("Esri geodatabase"), tr("Quorvanta 1.x file"), tr("Spatial weight set") });
    addPopup(":/file images/export.png", tr("Export"), { tr("Geography"), tr("Datasets") });
}

void Controller::CreateVisualizationToolBar()
{
    QToolBar* bar = addToolBar(tr("Visualization toolbar"));
    bar->setObjectName(QStringLiteral("Visualization toolbar"));
    bar->setIconSize(QSize(16, 16));
    for (const QString& text : QStringList { tr("Map") } + GraphCommandTexts(false) + QStringList { tr("Table") })
        bar->addAction(mActions.value(text));
}

// The application-wide context makes the keys work in floating docks and other windows of the
// program too. The menu actions show the same keys but act only in widget context; were both in
// force at once, Qt would find the key ambiguous and trigger neither.
void Controller::AddApplicationShortcuts()
{
    const struct
    {
        const char* key;
        void (Controller::*slot)();
    } shortcuts[] = { { "Ctrl+1", &Controller::commandDataView },
                      { "Ctrl+2", &Controller::commandLogView },
                      { "Ctrl+3", &Controller::commandSpatialWeightsView },
                      { "Ctrl+4", &Controller::commandTaskManagerView } };
    for (const auto& entry : shortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(tr(entry.key)), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, entry.slot);
    }
}

// Brings actions, menus and check marks in line with the present state. Call it after a change of
// the geographies, of the open project or of the busy flag. Before CreateActions it does nothing;
// after that it needs the docks and menus to exist, since it reads and fills them.
void Controller::UpdateActions()
{
    if (mActions.isEmpty())
        return;
    // One set of facts serves the whole pass, so that the rules all judge the same state.
    const RegistryFacts facts = RegistryFacts::Gather(mGeoData, mViews.size(), mProjectOpen, ProcessValues::busy);
    for (QAction* action : mActions)
        action->setEnabled(mBuiltActions.contains(action) && ActionAvailability::Enabled(action->text(), facts));
    mActions.value(tr("Use tabbed workspace"))->setChecked(mTabbedWorkspace);
    // Recent projects open as Open does.
    mRecentProjectsMenu->setEnabled(ActionAvailability::Enabled(tr("Open project"), facts));
    mActions.value(tr("Data view"))->setChecked(mDataView->isVisible());
    mActions.value(tr("Log view"))->setChecked(mLogView->isVisible());
    mActions.value(tr("Spatial weights and variogram model view"))->setChecked(mWeightsView->isVisible());
    mActions.value(tr("Task manager view"))->setChecked(mTaskManagerView->isVisible());

    // A submenu whose dialog the program does not have stays disabled.
    const QPair<QMenu*, bool> geographyMenus[] = { { mWeightSetMenu, bool(DialogRequests::weightSetDialog) },
                                                   { mVariogramModelMenu,
                                                     bool(DialogRequests::variogramModelDialog) } };
    for (const auto& entry : geographyMenus) {
        entry.first->setEnabled(entry.second && ActionAvailability::Enabled(entry.first->objectName(), facts));
        FillGeographyMenu(entry.first);
    }
    // Setting the top level is enough: a disabled submenu cannot be opened, so the methods inside
    // need no state of their own.
    for (QAction* action : mMethodsMenu->actions())
        action->setEnabled(ActionAvailability::Enabled(QStringLiteral("Methods"), facts));
}

// Rebuilds a submenu with one entry for each geography offered to its dialog: rasters, and vector
// data other than lines. The id goes into the entry's data for the slot that opens the dialog.
// Vector data whose GetKestrels() is null counts as GeoNone and is listed without an icon.
void Controller::FillGeographyMenu(QMenu* menu)
{
    menu->clear();
    for (MGeoData* geography : mGeoData) {
        const char* icon = nullptr;
        if (qobject_cast<MRasterData*>(geography)) {
            icon = ":/data view images/raster.png";
        } else {
            const MDataSource* source = geography->GetDataSource();
            auto* vector = qobject_cast<MVectorData*>(geography);
            // A geography whose source says it is a vector source must be MVectorData, or the
            // assertion reports it. Anything else that is neither raster nor vector is skipped.
            VELT_ASSERT_MSG(vector || !source || source->GetType() != MDataSource::VectorSource, "cast");
            if (!vector)
                continue;
            const GeoTypes kind = vector->GetKestrels() ? vector->GetKestrels()->GetGeographyType() : GeoNone;
            if (kind == GeoLines)
                continue;
            if (kind == GeoPoints)
                icon = ":/data view images/point.png";
            else if (kind == GeoPolygons)
                icon = ":/data view images/polygon.png";
        }
        QAction* action = icon ? menu->addAction(QIcon(QString::fromLatin1(icon)), geography->GetName())
                               : menu->addAction(geography->GetName());
        action->setData(geography->GetId());
    }
}

// Rebuilds the menu as the views in id order, then the fixed commands. clear() deletes the view
// entries, which the menu owns, but only takes out the commands, which belong to the main window
// and are put back below.
void Controller::RefreshWindowMenu()
{
    mWindowMenu->clear();
    for (auto it = mViews.cbegin(); it != mViews.cend(); ++it) {
        QAction* action = mWindowMenu->addAction(it.value()->parentWidget()->windowTitle());
        action->setData(it.key());
    }
    mWindowMenu->addSeparator();
    for (const QString& text : { tr("Close all"), tr("Reset"), tr("Tile"), tr("Cascade") })
        mWindowMenu->addAction(mActions.value(text));
    mWindowMenu->addSeparator();
    for (const QString& text :
         { tr("Use tabbed workspace"), tr("Time-synchronize views"), tr("Time-synchronize all views") })
        mWindowMenu->addAction(mActions.value(text));
    mWindowMenu->addSeparator();
    for (const QString& text :
         { tr("Data view"), tr("Log view"), tr("Spatial weights and variogram model view"), tr("Task manager view") })
        mWindowMenu->addAction(mActions.value(text));
}

// Commands in the same menu carry no number, so toInt reports failure and they are left to their
// own slots. An id whose view has closed since is ignored as well.
void Controller::ShowViewSlot(QAction* action)
{
    bool isView = false;
    const int viewId = action->data().toInt(&isView);
    if (!isView || !mViews.contains(viewId))
        return;
    QWidget* view = mViews.value(viewId);
    mMdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    view->show();
    MarkProjectDirty();
}

// Keeps the base class's flag and the asterisk in the title together; MarkProjectDirty is the
// counterpart.
void Controller::MarkProjectClean()
{
    ControllerBase::MarkProjectClean();
    setWindowModified(false);
}

// For a project whose views have just been laid out. The application is also told to settle the
// layout, and MarkProjectDirty ignores calls while it reports the window system as settling, so
// late resizes do not count as changes.
void Controller::MarkLaidOutProjectClean()
{
    MarkProjectClean();
    if (auto* application = qobject_cast<QvApplication*>(QCoreApplication::instance()))
        application->SettleLayout();
}

// False when the application object is not a QvApplication, so that changes then count at once.
bool Controller::WindowSystemSettles()
{
    const auto* application = qobject_cast<const QvApplication*>(QCoreApplication::instance());
    return application && application->IsWindowSystemSettling();
}

// A call without any geography is ignored, so a new, still empty project closes without a
// question. Code that adds the first geography must therefore add it before calling this.
void Controller::MarkProjectDirty()
{
    if (mGeoData.isEmpty() || WindowSystemSettles())
        return;
    ControllerBase::MarkProjectDirty();
    setWindowModified(true);
}

// Opens a task tab for a method with the given parameters and returns the tab's key, or -1 when
// the method is unknown. The key comes from a counter shared through nextTaskTabKey(): at 7 this
// tab gets 7 and the counter moves to 8. Unlike InvokeMenuMethod, it adds a tab whether or not the
// task manager was showing.
int Controller::ShowMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters)
{
    const int id = mMethods->FindMethodId(methodId, methodKey);
    if (id < 0)
        return -1;
    mTaskManagerView->parentWidget()->show();
    mActions.value(tr("Task manager view"))->setChecked(true);
    const int key = MTaskManagerView::nextTaskTabKey()++;
    GetTaskManager()->AddTaskTab(id, key, parameters);
    FitTaskManagerDock();
    MarkProjectDirty();
    return key;
}

// Runs the method without a task tab. False stands both for an unknown method, when the report is
// not touched, and for a run that itself returned false.
bool Controller::ExecuteMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters,
                               MethodReport& report)
{
    const int id = mMethods->FindMethodId(methodId, methodKey);
    return id >= 0 && mMethods->ExecuteMethod(id, parameters, &report);
}

QString Controller::GetInvocationStringForMethod(int methodId, const QString& methodKey,
                                                 const QVector<MethodParameter>& parameters)
{
    return mMethods->BuildInvocationString(methodId, methodKey, parameters);
}

QString Controller::GetMethodName(int methodId, const QString& methodKey)
{
    return mMethods->GetMethodName(methodId, methodKey);
}

// Text goes one of three ways: into the view at once, into the view's pending text when it may
// wait, or into mEarlyLog while there is no view, whatever the second argument says.
// CreateDockWindows replays what mEarlyLog has gathered.
void Controller::AddToLog(const QString& text, bool now)
{
    if (mLogView && now) {
        mLogView->AppendText(text);
        return;
    }
    // A fragment that waits is a copy of its own: a plug-in's literal lies in its library, which can
    // go first, as when a plug-in writes from its UninitializeDLL after the log view has closed.
    const QString waiting = OwnedText(text);
    if (!mLogView)
        mEarlyLog.append(waiting);
    else
        mLogView->mPendingText.append(waiting);
}

void Controller::ShowHelpTopic(const char* topic)
{
    // Plug-ins ask from their own dialogs, which the report of a missing page goes over.
    QWidget* over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    HelpPages::OpenHelpPage(topic, over ? over : this);
}

// False when the dataset's geography is not in the project or when the generation returns false.
// The braces fill the request in the order of its fields, so the arguments must keep that order.
bool Controller::GenerateVariogramModel(VariogramModel& model, const DataId& datasetId, const Interval& interval,
                                        VariogramModel::EstimatorTypes estimator, const DataId& secondDatasetId,
                                        int option, bool fit, double fitValue, bool discretize)
{
    const MGeoData* geography = GetGeography(datasetId.GeoId());
    return geography
           && AdHocVariogramGeneration::Generate(
               model, *geography,
               { datasetId, interval, estimator, secondDatasetId, option, fit, fitValue, discretize });
}

MDataView* Controller::GetDataView() const { return static_cast<MDataView*>(mDataView); }

MSpatialWeightsView* Controller::GetWeightsView() const { return static_cast<MSpatialWeightsView*>(mWeightsView); }

void Controller::ShowGeographyProperties(const MDataSource* source, QWidget* parent)
{
    GeographyProperties::Show(*this, source, parent);
}

// Removes the objects that attribute layer 0 holds in state 1, after a warning if variogram models
// depend on them, and then updates the geographies derived from this one. Declining the warning
// leaves everything as it was.
void Controller::RemoveObjects(MGeoVectorData* geography)
{
    MDataSource* source = geography->GetDataSource();
    for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>()) {
        const MDataset* dataset = source->GetDataset(id);
        if (!dataset || dataset->GetVariogramModelIds().isEmpty())
            continue;
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, tr("Variogram models"),
            tr("Removing objects will affect the fit of the variogram models associated with the geography.  Still "
               "remove the objects?"),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
        // One consent covers the whole geography: the first dataset with models asks, and the
        // remaining ones are not looked at.
        break;
    }

    WaitCursor busy;
    // Collected before the removal, because the derived geographies below need the same indexes
    // once the objects are gone.
    QSet<int> removed;
    if (MAttributes* layers = geography->GetAttributes(0))
        for (unsigned index : layers->GetIdsByState(1, true))
            removed.insert(int(index));
    geography->RemoveObjects(removed);

    for (MGeoVectorData* derived : GetVectorGeographies())
        if (derived->GetParentId() == geography->GetId())
            derived->ClearParentObjectIds(removed);
}

void Controller::CreateCentroidGeography(int parentGeoId)
{
    CreateCentroidGeographyDlg dialog(GetVectorGeographies(), parentGeoId, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.ParentGeography())
        return;
    // The geography builds, registers and reports its own failures.
    dialog.ParentGeography()->BuildCentroidGeography(dialog.GeographyName(), dialog.IncludeDatasets());
}

void Controller::CreateGridGeography(int geoId)
{
    if (GetGeoData().isEmpty())
        return;
    NewGridDlg dialog(GetGeoData(), geoId);
    // The dialog has added the grid itself.
    if (dialog.exec() == QDialog::Accepted)
        MarkProjectDirty();
}

void Controller::CreateRasterGeography(int geoId)
{
    QMap<int, MGeoData*> vectors;
    for (MGeoVectorData* geography : GetVectorGeographies())
        vectors.insert(geography->GetId(), geography);
    if (vectors.isEmpty())
        return;
    NewRasterDlg dialog(vectors, geoId);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetRasterGeography())
        return;
    AddGeoData(dialog.TakeRasterGeography());
    MarkProjectDirty();
}

void Controller::CreateTableWindow(MGeoVectorData* geography) { TableCommands::Open(this, geography, true); }

void Controller::commandTable() { TableCommands::ChooseAndOpen(this); }

// An empty selection makes nothing, not an empty geography. A null result from the build is taken
// as lack of memory and reported as that.
void Controller::CreateSubsetGeography(MGeoVectorData* geography, const QString& name, bool copy,
                                       const QSet<int>& objectIndexes)
{
    if (objectIndexes.isEmpty())
        return;
    if (MGeoVectorData* subset = geography->BuildSubsetGeography(name, copy, objectIndexes)) {
        AddGeoData(subset);
        MarkProjectDirty();
        return;
    }
    Warn(tr("The subset geography is too large to create"), tr("Insufficient memory"));
}

// Puts a view into the workspace and returns the id it got, which can differ from the one it
// brought. Frame windows bring an id; other widgets take mNextViewId.
int Controller::AddView(QWidget* view)
{
    auto* frame = qobject_cast<MFrameWindow*>(view);
    int viewId = frame ? frame->GetViewId() : mNextViewId;
    if (mViews.contains(viewId)) {
        // A taken id is replaced by one above the highest: with views 1, 2 and 5, a second view 2
        // becomes 6. The window is told, since its GetViewId is what the closing slots pass on.
        viewId = mViews.lastKey() + 1;
        if (frame)
            frame->SetViewId(viewId);
    }
    QMdiSubWindow* window = mMdiArea->addSubWindow(view);
    window->show();
    // A new window comes to the front of the workspace and keeps the keyboard when the main window
    // is activated again after the dialog that asked for it: the workspace activates the window
    // whose widget gets the focus, and the main window gives it back to its last focus widget.
    mMdiArea->setActiveSubWindow(window);
    view->setFocus(Qt::OtherFocusReason);
    RegisterView(viewId, view);
    if (frame)
        ConnectFrameWindow(frame);
    return viewId;
}

// Gives a new view the wanted size, or its size hint when none is given, as far as the workspace
// allows, and moves it so that it lies inside. It works only for a view that already sits in a
// sub-window; others are left alone.
void Controller::SizeNewView(QWidget* view, const QSize& size)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    if (!frame)
        return;
    // A sub-window resized while maximized stays marked maximized but is drawn at that size
    // without its frame: the size is given to the restored window instead.
    const bool maximized = frame->isMaximized();
    if (maximized)
        frame->showNormal();
    // Docks first shown at their content's width may have left the workspace narrow.
    DockContentWidth::GiveBack(*this, 600);
    // Applies the pending layout now; otherwise the viewport below could still have its size from
    // before GiveBack.
    if (layout())
        layout()->activate();
    const QRect room = mMdiArea->viewport()->rect();
    const QSize wanted = size.isValid() ? size : frame->sizeHint().expandedTo(frame->minimumSizeHint());
    // The wanted size is cut to the workspace but kept at the minimum where that fits. In a room
    // of 800 x 500, a wanted 1000 x 400 with a minimum of 200 x 150 becomes 800 x 400, and a
    // window at 50, 200 then moves to 0, 100, so that its right and lower edges stay inside.
    const QSize fitted = wanted.boundedTo(room.size()).expandedTo(frame->minimumSizeHint().boundedTo(room.size()));
    const QPoint at(std::max(0, std::min(frame->x(), room.width() - fitted.width())),
                    std::max(0, std::min(frame->y(), room.height() - fitted.height())));
    frame->setGeometry(QRect(at, fitted));
    if (maximized)
        frame->showMaximized();
}

// Keeps the number stored with the view when it is free; a negative or taken one is replaced by a
// number above those in use. With 5 as the highest view and mNextViewId at 8 it becomes 8. A view
// that is not maximized is not shown here: FinishRestoringViews shows the views once they are all
// there.
void Controller::AddRestoredView(int viewNumber, MFrameWindow* view, bool maximized)
{
    if (viewNumber < 0 || mViews.contains(viewNumber))
        viewNumber = qMax(mNextViewId, mViews.isEmpty() ? 0 : mViews.lastKey() + 1);
    view->SetViewId(viewNumber);
    QMdiSubWindow* window = mMdiArea->addSubWindow(view);
    ConnectFrameWindow(view);
    if (maximized)
        window->showMaximized();
    RegisterView(viewNumber, view);
}

void Controller::FinishRestoringViews()
{
    // A view shown after a maximized one would take the workspace's maximized state: those stored
    // maximized come last.
    QList<MFrameWindow*> maximized;
    for (QWidget* view : mViews)
        if (auto* frame = qobject_cast<MFrameWindow*>(view)) {
            if (frame->IsRestoredMaximized())
                maximized.append(frame);
            else
                frame->ShowView();
        }
    for (MFrameWindow* frame : maximized)
        frame->ShowView();
}

// Enters the view under an id that the caller has found free. mNextViewId only grows: after id 7
// it is at least 8, whether or not view 7 is closed later.
void Controller::RegisterView(int viewId, QWidget* view)
{
    mNextViewId = qMax(mNextViewId, viewId + 1);
    mViews.insert(viewId, view);
    // The id is captured because destroyed is emitted from the QObject destructor, when the view
    // can no longer be asked for it.
    connect(view, &QObject::destroyed, this, [this, viewId] { ViewDestroyed(viewId); });
    MarkProjectDirty();
    UpdateViewActions();
}

// A view can announce its end through several signals, one for each of these classes it belongs
// to, and through destroyed. Their slots all lead to ViewDestroyed, which acts on the first and
// ignores the rest.
void Controller::ConnectFrameWindow(MFrameWindow* view)
{
    connect(view, &MFrameWindow::ViewDyingSignal, this, &Controller::FrameWindowDyingSlot);
    if (auto* animating = qobject_cast<MAnimatingWindow*>(view))
        connect(animating, qOverload<MAnimatingWindow*>(&MAnimatingWindow::ViewDyingSignal), this,
                &Controller::AnimatingWindowDyingSlot);
    if (auto* canvas = qobject_cast<MAnimatedCanvasWindow*>(view))
        connect(canvas, qOverload<MAnimatedCanvasWindow*>(&MAnimatedCanvasWindow::ViewDyingSignal), this,
                &Controller::AnimatedCanvasWindowDyingSlot);
    connect(view, &MFrameWindow::ShowViewMaximizedSignal, this, &Controller::ShowViewMaximizedSlot);
    connect(view, &MFrameWindow::ShowViewNormalSignal, this, &Controller::ShowViewNormalSlot);
}

void Controller::FrameWindowDyingSlot(MFrameWindow* view) { ViewDestroyed(view->GetViewId()); }

void Controller::AnimatingWindowDyingSlot(MAnimatingWindow* view) { ViewDestroyed(view->GetViewId()); }

void Controller::AnimatedCanvasWindowDyingSlot(MAnimatedCanvasWindow* view) { ViewDestroyed(view->GetViewId()); }

void Controller::ViewDestroyed(int viewId)
{
    // take() both finds and removes the entry, so a second signal for the same view ends here. The
    // view may already be half destroyed: it is used only for the disconnect, which needs no more
    // than its QObject part.
    QWidget* closed = mViews.take(viewId);
    if (!closed)
        return;
    disconnect(closed, nullptr, this, nullptr);
    // The views that followed it do not any more.
    for (QWidget* view : mViews)
        if (auto* synced = dynamic_cast<MTimeSyncedView*>(view))
            synced->RemoveTimeSyncWindow(viewId);
    UpdateViewActions();
    MarkProjectDirty();
}

// The part of UpdateActions that depends on the number of views, for the moments when a view comes
// or goes. Its condition repeats the rule of these three texts in ActionAvailability and must
// change with it.
void Controller::UpdateViewActions()
{
    if (mActions.isEmpty())
        return;
    for (const QString& text : { tr("Close all"), tr("Tile"), tr("Cascade") })
        mActions.value(text)->setEnabled(!mViews.isEmpty() && !ProcessValues::busy);
    mActions.value(tr("Reset"))->setEnabled(true);
}

void Controller::SyncViews(QList<int> viewIds, qint64 time) { TimeSynchronisation::Sync(mViews, viewIds, time); }

int Controller::CreateMapWindow(int geographyId, qint64 time, const QString& title, const ColorSchemeInfo& colors,
                                const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols)
{
    return MapRequests::CreateMapWindow(*this, geographyId, time, title, colors, outlineColors, symbols);
}

bool Controller::CreateMapLayer(int mapId, int geographyId, const ColorSchemeInfo& colors,
                                const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols)
{
    return MapRequests::CreateMapLayer(*this, mapId, geographyId, colors, outlineColors, symbols);
}

bool Controller::ShowSpatialWeightsInMap(int mapId, int geographyId, int weightSetId)
{
    return MapRequests::ShowSpatialWeightsInMap(*this, mapId, geographyId, weightSetId);
}

MLayer* Controller::NewMapWindow(const QString& layerName, int position, MGeoData* geography, MMapWindow*& map,
                                 const QString& mapName, const DataId& dataset)
{
    return MapRequests::NewMapWindow(*this, layerName, position, geography, map, mapName, dataset);
}

MLayer* Controller::ShowWeightSetInNewMap(MGeoData* geography, int weightSetId, const QString& name)
{
    return MapRequests::ShowWeightSetInNewMap(*this, geography, weightSetId, name);
}

void Controller::commandMap() { MapRequests::ShowNewMapDialog(*this, tr("Create new map")); }

// Opens a graph window from a plug-in's request. A refused request gives -1, with the reason in
// the log when there is one; otherwise the result is that of OpenView.
int Controller::CreateGraphWindow(GraphTypes kind, const QVector<int>& datasetIds, qint64 time, const QString& title,
                                  const ColorSchemeInfo& colors, const QPointF* point, const QRectF* rect)
{
    QString problem;
    // Must come first: the code below looks up the kind and reads the first dataset id on the
    // strength of this check. That first dataset also decides the geography of the graph.
    if (!ViewCreationRules::GraphRequestIsValid(*this, kind, datasetIds, problem)) {
        if (!problem.isEmpty())
            AddToLog(problem, true);
        return -1;
    }
    const GraphKindRegistry::Kind* graph = GraphKindRegistry::ForPluginCode(kind);
    GraphRequests::Request request;
    request.kind = graph->tag;
    request.geography = GetGeography(DataId(datasetIds.first()).GeoId());
    for (int id : datasetIds)
        request.datasets.append(DataId(id));
    // The title as it comes back through the local 8-bit encoding.
    request.title = QString::fromLocal8Bit(title.toLocal8Bit());
    request.time = time;
    // Only kinds with point schemes take the colours, the point size, the reference point and the
    // rectangle; for other kinds these arguments are ignored. A null point or rectangle leaves the
    // request's own default.
    if (graph->pointSchemes) {
        // The plug-in's colours; every point at the size of 5.
        request.colors = CreateColorSchemeFromInfo(colors);
        auto* size = new MSingleSizeScheme(5);
        request.sizes = MLayerSizeScheme(size, DataId(), false);
        if (point)
            request.referencePoint = *point;
        if (rect)
            request.worldRect = *rect;
    }
    return GraphWindowMaker::OpenView(*this, request);
}

// The maps come in ascending view id, the order of mViews.
QList<MMapWindow*> Controller::GetMapWindows() const
{
    QList<MMapWindow*> maps;
    for (QWidget* view : mViews)
        if (auto* map = qobject_cast<MMapWindow*>(view))
            maps.append(map);
    return maps;
}

qint64 Controller::GetFirstAnimatedViewTime() const { return TimeSynchronisation::FirstAnimatedViewTime(mViews); }

// The choice is remembered even without animated views, but the project counts as modified only
// when there are some to link or unlink.
void Controller::commandLinkAllViews(bool link)
{
    mAllViewsLinked = link;
    if (TimeSynchronisation::AnimatedViewIds(mViews).isEmpty())
        return;
    TimeSynchronisation::LinkAll(mViews, link);
    MarkProjectDirty();
}

void Controller::commandLinkViews() { ShowLinkViewsDialog(-1); }

// A negative id opens the dialog with no view selected beforehand.
void Controller::ShowLinkViewsDialog(int viewId)
{
    const bool done = ErrorReporting::RunCommand(tr("in the synchronize-views dialog"), [this, viewId] {
        LinkViewsDlg dialog(mViews, this);
        if (viewId >= 0)
            dialog.SelectView(viewId);
        if (dialog.exec() == QDialog::Accepted)
            MarkProjectDirty();
    });
    // A dialog that failed partway can have changed links already, so the project counts as
    // modified then too.
    if (!done)
        MarkProjectDirty();
}

// Compares with the titles of the sub-windows and numbers from 2: with Map and Map 2 open, Map
// becomes Map 3. A gap is filled, so with Map and Map 3 open it becomes Map 2. The loop ends
// because only a finite number of titles is taken.
QString Controller::GetUniqueViewTitle(const QString& title) const
{
    QSet<QString> titles;
    for (QWidget* view : mViews)
        titles.insert(view->parentWidget()->windowTitle());
    if (!titles.contains(title))
        return title;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(title).arg(n);
        if (!titles.contains(candidate))
            return candidate;
    }
}

void Controller::commandImportSpatialWeights(MGeoVectorData* preselected)
{
    ErrorReporting::RunCommand(tr("importing spatial weights"), [this, preselected] {
        QList<MVectorData*> geographies;
        for (MGeoVectorData* geography : GetVectorGeographies())
            geographies.append(geography);
        QList<MGeoVectorData*> offered;
        // The cast back relies on Candidates choosing from the list it was given, which holds only
        // MGeoVectorData.
        for (MVectorData* geography : SpatialWeightsImport::Candidates(geographies))
            offered.append(static_cast<MGeoVectorData*>(geography));
        ImportGALDlg dialog(offered, preselected);
        dialog.mStartFolder = ProcessValues::lastFolder;
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Remembered before the import runs, so a file that is refused still leaves its folder for
        // the next try.
        ProcessValues::lastFolder = QFileInfo(dialog.mFileName).absolutePath();
        // -1 stands for no id dataset, when the box is not ticked.
        const int idDataset = dialog.useIdDatasetCheckBox->isChecked() ? dialog.idComboBox->currentData().toInt() : -1;
        SpatialWeightsImport::Warning warning;
        if (!SpatialWeightsImport::Import(*dialog.mGeography, dialog.mFileName, dialog.mNameLineEdit->text(),
                                          dialog.mTimeStamp, idDataset, warning))
            Warn(warning.text, warning.title);
    });
}

void Controller::commandExportShapeFile(MGeoVectorData* preselected)
{
    ExportCommands::ExportGeography(GetVectorGeographies(), preselected, this, mProjectPath);
}

void Controller::commandExportDatasets(MGeoVectorData* preselected)
{
    ExportCommands::ExportDatasets(mGeoData, preselected, this);
}

void Controller::ShowSpatialWeightSetDialog(int geographyId, bool includeEgo, bool egoChoice)
{
    DialogRequests::ShowSpatialWeightSetDialog(*this, geographyId, includeEgo, egoChoice, this);
}

void Controller::ShowSpatialWeightSetDialog(QAction* action)
{
    ShowSpatialWeightSetDialog(action->data().toInt(), false, true);
}

void Controller::ShowVariogramModelDialog(VariogramModel& model, bool datasetChoice, int estimatorFlags, bool tabFlag)
{
    DialogRequests::ShowVariogramModelDialog(*this, model, { datasetChoice, estimatorFlags, tabFlag }, this);
}

void Controller::ShowVariogramModelDialog(QAction* action)
{
    DialogRequests::ShowVariogramModelDialog(*this, action->data().toInt(), this);
}

void Controller::ShowNeutralModelDialog(const DataId& dataset)
{
    DialogRequests::ShowNeutralModelDialog(*this, dataset);
}

void Controller::commandImportVectorData()
{
    ErrorReporting::RunCommand(tr("in the file import dialog"), [this] {
        ImportFileDlg dialog(GetVectorGeographies(), 15, this);
        if (dialog.exec() == QDialog::Accepted)
            ProcessValues::lastFolder = dialog.mLastFolder;
    });
    // Run whatever the outcome of the dialog, as new geographies change which commands are
    // allowed.
    UpdateActions();
}

void Controller::commandImportGeodatabase() { ImportGeodatabase(QString()); }

// Serves the menu command with an empty path, a .gdb folder named on the command line, and
// ImportGDBEvent. The lambda may hold the folder by reference because RunCommand has run it before
// this function returns.
void Controller::ImportGeodatabase(const QString& folder)
{
    ErrorReporting::RunCommand(tr("in the file import dialog"), [this, &folder] {
        ImportFileDlg dialog(GetVectorGeographies(), 16, this);
        // A null folder leaves the dialog without a file.
        dialog.CreateImporter(folder.isEmpty() ? QString() : folder);
        if (dialog.exec() == QDialog::Accepted)
            ProcessValues::lastFolder = dialog.mLastFolder;
    });
    UpdateActions();
}

void Controller::commandImportProblemFile()
{
    ProblemFileImport::Run(*this);
    UpdateActions();
}

void Controller::commandAbout()
{
    AboutBox about(this);
    about.exec();
}

void Controller::commandUpdate() { mUpdateCheck->Start(); }

void Controller::commandHelp() { HelpPages::OpenHelpPage("Welcome_to_Quorvanta_4.0.htm", this); }

void Controller::commandTutorials() { HelpPages::OpenHelpPage("tutorials/Tutorials.htm", this); }

void Controller::commandTile()
{
    mMdiArea->tileSubWindows();
    MarkProjectDirty();
}

void Controller::commandCascade()
{
    mMdiArea->cascadeSubWindows();
    MarkProjectDirty();
}

// Text that changes while the log is quiet does not count as a change of the project.
void Controller::LogViewChanged()
{
    if (!IsLogQuiet())
        MarkProjectDirty();
}

// Sets the check mark from the view's real state after the change rather than flipping it: the
// command also comes from a shortcut, which does not toggle the action.
void Controller::ToggleDock(QWidget* content, QAction* action)
{
    QWidget* dock = content->parentWidget();
    dock->setVisible(!content->isVisible());
    action->setChecked(content->isVisible());
    MarkProjectDirty();
}

void Controller::commandDataView() { ToggleDock(mDataView, mActions.value(tr("Data view"))); }

void Controller::commandLogView() { ToggleDock(mLogView, mActions.value(tr("Log view"))); }

void Controller::commandSpatialWeightsView()
{
    QWidget* dock = mWeightsTabs->parentWidget();
    dock->setVisible(!dock->isVisible());
    mActions.value(tr("Spatial weights and variogram model view"))->setChecked(mWeightsView->isVisible());
    MarkProjectDirty();
}

void Controller::commandTaskManagerView() { ToggleDock(mTaskManagerView, mActions.value(tr("Task manager view"))); }

// The dock is recognized as the parent of its content. Only the check mark is updated, and a dock
// that is none of the four is ignored.
void Controller::DockWindowClosed(MDockWidget* dock)
{
    const QPair<QWidget*, QString> docks[] = { { mDataView, tr("Data view") },
                                               { mLogView, tr("Log view") },
                                               { mWeightsTabs, tr("Spatial weights and variogram model view") },
                                               { mTaskManagerView, tr("Task manager view") } };
    for (const auto& entry : docks)
        if (entry.first->parentWidget() == dock) {
            mActions.value(entry.second)->setChecked(false);
            return;
        }
}

void Controller::commandReset()
{
    // The casts give the list one type, QWidget*. Each content's parent is its dock, as
    // CreateDockWindows arranged; the task manager is shown too, unlike in a new project.
    for (QWidget* content :
         { mDataView, static_cast<QWidget*>(mLogView), static_cast<QWidget*>(mWeightsTabs), mTaskManagerView }) {
        auto* dock = qobject_cast<QDockWidget*>(content->parentWidget());
        VELT_ASSERT_MSG(dock, "dw");
        dock->setFloating(false);
        dock->show();
    }
    mActions.value(tr("Data view"))->setChecked(true);
    mActions.value(tr("Log view"))->setChecked(true);
    mActions.value(tr("Spatial weights and variogram model view"))->setChecked(true);
    mActions.value(tr("Task manager view"))->setChecked(true);
    mMdiArea->cascadeSubWindows();
    MarkProjectDirty();
}

void Controller::commandCloseAll()
{
    // A copy, because closing a view can take it out of mViews while the loop runs. close() sends
    // each window a close event, where CloseProject deletes the windows outright.
    const QList<QWidget*> views = mViews.values();
    for (QWidget* view : views)
        view->parentWidget()->close();
    MarkProjectDirty();
}

void Controller::commandTabbedWorkspace()
{
    SetTabbedWorkspace(!mTabbedWorkspace);
    MarkProjectDirty();
}

void Controller::SetTabbedWorkspace(bool tabbed)
{
    mTabbedWorkspace = tabbed;
    mMdiArea->setViewMode(mTabbedWorkspace ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (mTabbedWorkspace)
        mMdiArea->setTabsClosable(true);
    // setChecked does not emit triggered, so this does not come back through
    // commandTabbedWorkspace. Before CreateActions there is no action to check.
    if (QAction* action = mActions.value(tr("Use tabbed workspace"), nullptr))
        action->setChecked(mTabbedWorkspace);
}

int Controller::WeightsPage() const { return mWeightsTabs ? mWeightsTabs->currentIndex() : 0; }

// A page outside the tabs is ignored: with two tabs, 0 and 1 are taken, while 2 or -1 change
// nothing. Before the docks exist the call has no effect.
void Controller::SetWeightsPage(int page)
{
    if (mWeightsTabs && page >= 0 && page < mWeightsTabs->count())
        mWeightsTabs->setCurrentIndex(page);
}

// study.qzp and study.qzv both show as study; other endings stay in the title. The [*] must
// follow, as the place of the modified mark.
void Controller::SetProjectTitle(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".qzv")) || name.endsWith(QLatin1String(".qzp")))
        name.chop(4);
    setWindowTitle(name + QStringLiteral("[*]"));
}

// With a project open, closing it comes first and can be refused, which leaves that project as it
// is. When this is called after a failed open, the project is already closed and no question is
// asked. The cleared path makes the first Save ask for a place.
void Controller::commandNew()
{
    if (mProjectOpen && !commandClose())
        return;
    ErrorReporting::RunCommand(tr("closing the project"), [this] {
        ResetDataManager();
        mProjectOpen = true;
        mProjectPath.clear();
        setWindowTitle(QStringLiteral("[*]"));
        AddToLog(QStringLiteral("New project created on ") + LogTimeNow() + QLatin1Char('\n'), true);
        MarkProjectClean();
        for (QWidget* content : { mDataView, static_cast<QWidget*>(mLogView), static_cast<QWidget*>(mWeightsTabs) })
            content->parentWidget()->show();
        UpdateActions();
    });
}

void Controller::commandOpen()
{
    const QString path = fileChooser(tr("Choose a project file to open"), ProcessValues::lastFolder,
                                     tr("Projects (*.qzp *.qzs *.qzv)"), false);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        Warn(tr("File could not be opened"));
        return;
    }
    // The folder is remembered before the project is read, so it stays even when the opening
    // fails.
    ProcessValues::lastFolder = QFileInfo(path).absolutePath();
    ErrorReporting::RunCommand(tr("opening the project"), [this, &path] { OpenProjectFile(path); });
}

// An entry whose project file is gone is reported and then removed from both the stored list and
// the submenu, so that the two stay alike.
void Controller::commandOpenRecentProject(QAction* action)
{
    const QString path = action->data().toString();
    if (QFileInfo::exists(path)) {
        ErrorReporting::RunCommand(tr("opening the project"), [this, &path] { OpenProjectFile(path); });
        return;
    }
    Warn(tr("The project has been moved or deleted"));
    ErrorReporting::RunCommand(tr("opening the project"), [this, action, &path] {
        QSettings settings = UserSettings();
        VELT_ASSERT_MSG(settings.contains(recentProjectsKey), "settings.contains(\"Recent projects\")");
        QStringList projects = settings.value(recentProjectsKey).toStringList();
        projects.removeAll(path);
        settings.setValue(recentProjectsKey, projects);
        mRecentProjectsMenu->removeAction(action);
        // Deferred, because this code runs inside the signal of that very action.
        action->deleteLater();
    });
}

// Returns true only when the named project has been loaded. After a refusal the open project is
// still there, untouched. After a failed load it has been restored from the copy set aside or read
// again from its own file, or else a new project has been started. If no project was open and the
// file is refused at once, none is open afterwards either, which DeferredInitialize allows for.
bool Controller::OpenProjectFile(const QString& path)
{
    // The whole file is read and checked before anything of the open project is given up, so that
    // a file refused leaves it as it was, its unsaved changes too. The file stays open: a save that
    // replaces it meanwhile leaves the checked bytes to be loaded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        WarnNamingFile(path, { QString(), tr("The project file couldn't opened for reading") });
        return false;
    }
    const ProjectFile::Problem problem = ProjectFile::Check(file);
    if (!problem.IsEmpty()) {
        WarnNamingFile(path, problem);
        return false;
    }
    // A load can still fail once the open project is closed: the views of files older than their
    // record lengths only the views themselves can read, and the user may cancel. A project that
    // its file does not hold as it is (changed, never saved, or that very file, about to be read
    // over it) is set aside first, to come back as it was.
    KeptProject kept;
    QString previous;
    if (mProjectOpen) {
        if (!MayCloseProject())
            return false;
        // Read after the question, because saving an untitled project there gives it a path and
        // clears its modified state, and then it may need no copy.
        previous = mProjectPath;
        // After the answer No the project is still modified, so its changes are kept until the new
        // one has loaded. An unmodified project with another path is not copied; if the load
        // fails, it is read again from its own file.
        if (IsProjectDirty() || previous.isEmpty() || previous == path) {
            QString failure;
            if (!kept.Keep(*this, failure)) {
                if (!failure.isEmpty())
                    WarnNamingFile(path, { QString(), tr("The project was not opened: the open project could not be "
                                                         "set aside while the file is read.\n")
                                                          + failure });
                return false;
            }
        }
        if (!CloseProject())
            return false;
    }
    // Check has read through this same device, so it is set back to the start before loading.
    if (file.seek(0) && LoadProjectFile(path, file, false))
        return true;
    // The copy comes before the project's own file, as it alone can hold unsaved changes. If
    // restoring it fails too, that file is the next choice, unless it is the very one that has
    // just failed to load.
    if (kept.IsKept() && RestoreKeptProject(kept))
        return false;
    QFile previousFile(previous);
    if (!previous.isEmpty() && previous != path && previousFile.open(QIODevice::ReadOnly)
        && LoadProjectFile(previous, previousFile, true)) {
        AddToLog(QStringLiteral("The project %1 was opened again.").arg(QFileInfo(previous).fileName().toHtmlEscaped()),
                 true);
        MarkProjectClean();
        return false;
    }
    // Nothing could be brought back. The project is closed by now, so commandNew starts an empty
    // one without a question.
    commandNew();
    return false;
}

// Takes the program from a closed project to an open one. A quiet load passes on no path for
// messages and writes no opening line to the log; it serves the reopening of the previous project.
// The project is marked clean only after the reading, which can itself mark it modified.
bool Controller::LoadProjectFile(const QString& path, QIODevice& file, bool quiet)
{
    if (!ReadIntoClosedProject(file, quiet ? QString() : path, { "Loading project..." }))
        return false;
    SetProjectTitle(path);
    mProjectOpen = true;
    mProjectPath = path;
    // A project opened again after a failed open has its own line.
    if (!quiet)
        AddToLog(
            QStringLiteral("Project %1 opened on %2\n").arg(QFileInfo(path).fileName().toHtmlEscaped(), LogTimeNow()),
            true);
    MarkLaidOutProjectClean();
    UpdateActions();
    AddRecentProject(path);
    return true;
}

// Brings back the project that was set aside with its path, title and modified state, as if it had
// not been closed. The list of recent projects is not touched. The modified state has to be set
// after the reading, because MarkProjectDirty ignores a project without geographies.
bool Controller::RestoreKeptProject(KeptProject& kept)
{
    QIODevice* file = kept.Rewound();
    // Without a Cancel button: a cancelled read would lose the project.
    if (!file || !ReadIntoClosedProject(*file, QString(), { "Restoring the open project...", nullptr }))
        return false;
    mProjectOpen = true;
    mProjectPath = kept.Path();
    setWindowTitle(kept.Title());
    if (kept.WasModified())
        MarkProjectDirty();
    else
        MarkLaidOutProjectClean();
    UpdateActions();
    return true;
}

// Reads a project into a freshly reset data manager. The caller must have closed the open project,
// and on true it has still to set the path, the title and mProjectOpen. While busy is set,
// MayCloseProject refuses, so a half-read project cannot be closed from outside. An empty
// shownPath keeps failures silent.
bool Controller::ReadIntoClosedProject(QIODevice& file, const QString& shownPath, ProjectFile::Progress progress)
{
    ResetDataManager();
    ProcessValues::busy = true;
    UpdateActions();
    ProjectFile::Problem problem;
    bool loaded = false;
    // An exception from the reading becomes a failed read like any other, so that the busy flag is
    // cleared and the partly read project is closed below.
    try {
        loaded = ProjectFile::Read(*this, file, problem, progress);
    } catch (...) {
        if (!shownPath.isEmpty())
            ErrorReporting::Report(std::current_exception(),
                                   ErrorReporting::CommandFailureText(tr("opening the project")));
        problem = { QString(), tr("This project appears to be corrupted and could not be read.") };
    }
    // Cleared before CloseProject, whose UpdateActions would otherwise judge the actions as if the
    // reading went on.
    ProcessValues::busy = false;
    if (loaded) {
        // Sections that this version cannot read yet may have ended the reading before the tree.
        GetDataView()->ShowAllGeographies();
        FollowStoredChanges();
        return true;
    }
    if (!shownPath.isEmpty() && !problem.IsEmpty())
        WarnNamingFile(shownPath, problem);
    // Removes whatever was read before the failure, so that the caller's next attempt starts from
    // an empty project.
    CloseProject();
    return false;
}

// The order matters: after Cancel or a failed save the first part is false and nothing is closed.
bool Controller::commandClose() { return MayCloseProject() && CloseProject(); }

// Tells whether the project may go, without closing it. An unmodified project gives true at once.
// Cancel gives false, No gives true and lets the changes go, and Ok gives true only when
// commandSave succeeded, so a failed save keeps the project open.
bool Controller::MayCloseProject()
{
    if (ProcessValues::busy)
        return false;
    if (!IsProjectDirty())
        return true;
    const QMessageBox::StandardButton answer =
        questionBox(applicationName, tr("Save project?"), QMessageBox::Ok | QMessageBox::No | QMessageBox::Cancel);
    return answer != QMessageBox::Cancel && (answer != QMessageBox::Ok || commandSave());
}

// Closes without asking; MayCloseProject must have been asked before. False means that a step
// failed inside RunCommand. Views and task tabs go before the geographies, and MarkProjectClean
// comes last because removing the views marks the project modified on the way.
bool Controller::CloseProject()
{
    return ErrorReporting::RunCommand(tr("closing the project"), [this] {
        WaitCursor wait;
        // A copy, since each deleted sub-window takes its view along, and the view's destroyed
        // signal removes the entry from mViews during the loop.
        const QList<QWidget*> views = mViews.values();
        for (QWidget* view : views)
            delete view->parentWidget();
        mViews.clear();
        GetTaskManager()->RemoveAllTaskTabs();
        RemoveAllGeographies();
        GetDataView()->Clear();
        GetWeightsView()->Clear();
        RemoveAllNonConVariogramModels();
        mLogView->clear();
        for (QWidget* content :
             { mDataView, static_cast<QWidget*>(mLogView), static_cast<QWidget*>(mWeightsTabs), mTaskManagerView })
            if (auto* dock = qobject_cast<QDockWidget*>(content->parentWidget()))
                dock->setFloating(false);
        ClearDataManager();
        mProjectOpen = false;
        mProjectPath.clear();
        setWindowTitle(QStringLiteral("[*]"));
        UpdateActions();
        MarkProjectClean();
    });
}

// Returns true only when the project has been written; MayCloseProject relies on that before it
// lets the project go. A project without a path is handed to commandSaveAs, whose result counts
// instead.
bool Controller::commandSave()
{
    if (mProjectPath.isEmpty())
        return commandSaveAs();
    if (!QFileInfo(mProjectPath).isWritable()) {
        Warn(tr("The current project file is read-only."));
        return false;
    }
    // Set only by a write that ran to its end, so an exception caught by RunCommand counts as not
    // saved too.
    bool saved = false;
    ErrorReporting::RunCommand(tr("saving the project"), [this, &saved] { saved = WriteProjectFile(mProjectPath); });
    if (!saved)
        return false;
    AddRecentProject(mProjectPath);
    return true;
}

bool Controller::commandSaveAs()
{
    // An untitled project is first offered the folder the user last chose, unless it is one of the
    // program's own (the tutorials on a first start) or is gone.
    QString path = fileChooser(tr("Choose a location for the file"),
                               mProjectPath.isEmpty() ? WorkFolders::ForSaving(QString()) : mProjectPath,
                               QStringLiteral("*.qzp"), true);
    if (path.isEmpty())
        return false;
    // A typed name of study becomes study.qzp. The path is completed before it is checked for
    // being read-only and compared with mProjectPath.
    if (!path.endsWith(QLatin1String(".qzp")))
        path += QStringLiteral(".qzp");
    const QFileInfo info(path);
    ProcessValues::lastFolder = info.absolutePath();
    if (info.exists() && !info.isWritable()) {
        Warn(tr("The selected project file is read-only"));
        return false;
    }
    // The path is not empty here, so commandSave cannot come back to this function.
    if (path == mProjectPath)
        return commandSave();
    bool saved = false;
    ErrorReporting::RunCommand(tr("saving the project"), [this, &saved, &path] { saved = WriteProjectFile(path); });
    if (!saved)
        return false;
    // Changed only after the write: when that fails, the project keeps its old path and title, and
    // the next Save goes to the old file.
    mProjectPath = path;
    SetProjectTitle(path);
    AddRecentProject(path);
    return true;
}

// QSaveFile writes to a temporary file, and commit() puts that in the place of the target. A
// return before the commit therefore leaves the old project file untouched, and true is returned
// only after it.
bool Controller::WriteProjectFile(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Warn(tr("The project file can't be created in this location or overwritten"));
        return false;
    }
    // MayCloseProject refuses while this is set, so an attempt to close the window during the
    // write leaves the project open.
    ProcessValues::busy = true;
    UpdateActions();
    // The busy flag is cleared however the write ends.
    struct BusyEnd
    {
        Controller* controller;
        ~BusyEnd()
        {
            ProcessValues::busy = false;
            controller->UpdateActions();
        }
    } busyEnd { this };
    QString failedSection;
    // An unfinished QSaveFile is discarded: the old file stays as it was.
    if (!ProjectFile::Write(*this, file, failedSection)) {
        // After Cancel there is nothing to say.
        if (!failedSection.isEmpty())
            Warn(tr("The project could not be saved.\nWriting %1 failed.").arg(failedSection));
        return false;
    }
    // A write cut short (a full disk, a file-size limit) can pass unnoticed by the buffered device:
    // the file must hold every byte written, on disk, before it replaces the old one.
    const bool whole = file.flush() && file.size() == file.pos() && ::fsync(file.handle()) == 0;
    if (!whole || !file.commit()) {
        // Only a failed commit shows the device's own error text; an incomplete file gets a fixed
        // one.
        if (whole)
            Warn(tr("The project could not be saved.\n") + file.errorString());
        else
            Warn(tr("The project could not be saved.\nThe file could not be written completely."));
        return false;
    }
    MarkProjectClean();
    return true;
}

// Moves the path to the front of the stored list and of the submenu. With a limit of 3, adding C
// to A, B, C gives C, A, B; adding D instead gives D, A, B and drops C's entry. A path already in
// front changes nothing.
void Controller::AddRecentProject(const QString& path)
{
    QSettings settings = UserSettings();
    if (!mRecentProjectsMenu || !settings.contains(recentProjectsKey))
        return;
    QStringList projects = settings.value(recentProjectsKey).toStringList();
    const int at = projects.indexOf(path);
    if (at == 0)
        return;
    QAction* entry = nullptr;
    for (QAction* action : mRecentProjectsMenu->actions())
        if (action->data().toString() == path)
            entry = action;
    // A position above 0 means a known path, moved without changing the list's length. -1 means a
    // new one, and only then can the list outgrow the limit.
    if (at > 0) {
        projects.move(at, 0);
    } else {
        projects.prepend(path);
        while (projects.size() > mRecentProjectsLimit)
            projects.removeLast();
        VELT_ASSERT_MSG(QFileInfo::exists(path), "finfo.exists()");
    }
    if (!entry) {
        entry = new QAction(QFileInfo(path).fileName(), mRecentProjectsMenu);
        entry->setData(path);
    }
    const QList<QAction*> current = mRecentProjectsMenu->actions();
    // insertAction moves an entry that is already in the submenu, so it does not appear twice. A
    // null position appends, which covers the empty submenu.
    mRecentProjectsMenu->insertAction(current.isEmpty() ? nullptr : current.first(), entry);
    // The submenu holds exactly the entries of the list.
    for (QAction* action : mRecentProjectsMenu->actions())
        if (!projects.contains(action->data().toString())) {
            mRecentProjectsMenu->removeAction(action);
            action->deleteLater();
        }
    settings.setValue(recentProjectsKey, projects);
}
