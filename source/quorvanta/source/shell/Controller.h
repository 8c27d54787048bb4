#pragma once
// The main window and, at the same time, the application that the data library and the method
// plug-ins talk to: the geography registry, the open views, the log, the menus and docks.
//
// A command that has nothing to run it with (an export whose dialog is not installed) keeps its
// action in its place, disabled; UpdateActions enables an action only when its rule holds and its
// command can run.

#include "DataId.h"
#include "base/ProgramServices.h"
#include "shell/ProjectFile.h"

#include <QMainWindow>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class InstanceLock;
class KeptProject;
class MAnimatedCanvasWindow;
class MAnimatingWindow;
class MFrameWindow;
class MDataSource;
class MDataView;
class MSpatialWeightsView;
class MVariogramModelsView;
class MDockWidget;
class MGeoRasterData;
class MGeoVectorData;
class MLayer;
class MLayerColorScheme;
class MLayerSizeScheme;
class MLogView;
class MMapWindow;
class MethodsInterface;
class MTaskManagerView;
class QAction;
class QIODevice;
class QMdiArea;
class QMenu;
class QTabWidget;
class UpdateCheck;

class Controller : public QMainWindow, public ProgramServices
{
    Q_OBJECT

public:
    // Takes the process arguments, program path first. A second controller is an internal error.
    explicit Controller(const QStringList& arguments);
    ~Controller() override;

    static Controller* Instance();

    // The start-up work that waits for the first pass of the event loop. False, after telling the
    // user, when the program cannot run (its data or cache folder cannot be made); the event loop
    // is then asked to end.
    bool DeferredInitialize();

    // ControllerBase
    void MarkProjectClean() override;
    void MarkProjectDirty() override;
    int ShowMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters) override;
    bool ExecuteMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters,
                       MethodReport& report) override;
    QString GetInvocationStringForMethod(int methodId, const QString& methodKey,
                                         const QVector<MethodParameter>& parameters) override;
    QString GetMethodName(int methodId, const QString& methodKey) override;
    void AddToLog(const QString& text, bool now) override;
    void ShowHelpTopic(const char* topic) override;
    // Links the named animated views with each other at the time; other ids are left out.
    void SyncViews(QList<int> viewIds, qint64 time) override;
    // Plug-in requests for maps and graphs: ids that name nothing are logged and refused.
    int CreateMapWindow(int geographyId, qint64 time, const QString& title, const ColorSchemeInfo& colors,
                        const ColorSchemeInfo& outlineColors, const SymbolSchemeInfo& symbols) override;
    bool CreateMapLayer(int mapId, int geographyId, const ColorSchemeInfo& colors, const ColorSchemeInfo& outlineColors,
                        const SymbolSchemeInfo& symbols) override;
    bool ShowSpatialWeightsInMap(int mapId, int geographyId, int weightSetId) override;
    // A layer of the geography in the map (null: a new map window, stored back); see MapRequests.
    MLayer* NewMapWindow(const QString& layerName, int position, MGeoData* geography, MMapWindow*& map,
                         const QString& mapName, const DataId& dataset) override;
    MLayer* ShowWeightSetInNewMap(MGeoData* geography, int weightSetId, const QString& name) override;
    int CreateGraphWindow(GraphTypes kind, const QVector<int>& datasetIds, qint64 time, const QString& title,
                          const ColorSchemeInfo& colors, const QPointF* point, const QRectF* rectangle) override;
    // The dialogs that make a weight set or a variogram model for a geography or dataset; see
    // DialogRequests for the checks made first.
    void ShowSpatialWeightSetDialog(int geographyId, bool includeEgo, bool egoChoice) override;
    void ShowVariogramModelDialog(VariogramModel& model, bool datasetChoice, int estimatorFlags, bool tabFlag) override;
    // The dialog that makes neutral-model realizations of the dataset.
    void ShowNeutralModelDialog(const DataId& dataset) override;
    // The ad hoc model of a point, polygon or raster dataset from its settings, its common time
    // intervals and object places; false when the dataset's geography is not in the project or the
    // model cannot be made.
    bool GenerateVariogramModel(VariogramModel& model, const DataId& datasetId, const Interval& interval,
                                VariogramModel::EstimatorTypes estimator, const DataId& secondDatasetId, int option,
                                bool fit, double fitValue, bool discretize) override;

    // The properties dialog of the geography that owns the data source; it renames the geography
    // when the user changed the name.
    void ShowGeographyProperties(const MDataSource* source, QWidget* parent) override;
    // Removes the objects selected in the geography's shared selection, after asking once when a
    // variogram model depends on its data. Geographies derived from it lose their links to the
    // removed objects (parent object id -1).
    void RemoveObjects(MGeoVectorData* geography) override;
    // Asks for a polygon geography, a name and whether datasets are copied, then builds its centroids.
    void CreateCentroidGeography(int parentGeoId = -1) override;
    // Registers the geography of the chosen objects that the geography builds; nothing for no
    // objects, and a warning when it cannot be built.
    void CreateSubsetGeography(MGeoVectorData* geography, const QString& name, bool copy,
                               const QSet<int>& objectIndexes) override;
    // The grid geography dialog over every geography, which adds the grid itself.
    void CreateGridGeography(int geoId = -1) override;
    // The raster geography dialog over the vector geographies; its raster joins the project.
    void CreateRasterGeography(int geoId = -1) override;
    // Opens a table window of the geography's datasets.
    void CreateTableWindow(MGeoVectorData* geography) override;
    // The open map windows in view-id order, as the map submenus list them.
    QList<MMapWindow*> GetMapWindows() const override;

    // The open views: a view becomes a sub-window of the workspace under the next view id and
    // leaves the map when it is destroyed.
    int AddView(QWidget* view);
    // Gives a view just added its frame's size (an invalid size: the framed window's own size
    // hint), whole inside the visible workspace; a view that joined maximized neighbours stays
    // maximized and takes that size when it is restored.
    void SizeNewView(QWidget* view, const QSize& size);
    // A view read from a project file joins the workspace under the number it was stored under
    // (the next free id when that number is taken), maximized when the file says so.
    void AddRestoredView(int viewNumber, MFrameWindow* view, bool maximized);
    // Completes and shows every view read from a project file, in view-number order.
    void FinishRestoringViews();
    const QMap<int, QWidget*>& GetViews() const override { return mViews; }
    QString GetUniqueViewTitle(const QString& title) const;
    // The current time of the first animated view in id order; -1 when none is open.
    qint64 GetFirstAnimatedViewTime() const;
    // Whether new animated views start at the time of the first one (the link-all command's state).
    bool AreAllViewsLinked() const { return mAllViewsLinked; }
    // The Synchronize views dialog with the view chosen.
    void ShowLinkViewsDialog(int viewId) override;

    MethodsInterface* GetMethodsInterface() const override { return mMethods.get(); }
    MTaskManagerView* GetTaskManager() const;
    QMdiArea* GetWorkspace() const { return mMdiArea; }
    MLogView* GetLogView() const { return mLogView; }
    MDataView* GetDataView() const;
    // The "Weight sets" tree of the spatial weights dock.
    MSpatialWeightsView* GetWeightsView() const;
    MVariogramModelsView* GetVariogramModelsView() const { return mVariogramModelsView; }
    // The action with the given text, or null.
    QAction* GetAction(const QString& text) const { return mActions.value(text, nullptr); }
    bool IsProjectOpen() const { return mProjectOpen; }
    // The file of the open project; empty for a project never saved.
    QString GetProjectPath() const { return mProjectPath; }
    bool IsTabbedWorkspace() const { return mTabbedWorkspace; }
    void SetTabbedWorkspace(bool tabbed);
    // The page shown by the tab widget of the weight-set and variogram-model trees.
    int WeightsPage() const;
    void SetWeightsPage(int page);

    // Opens and loads a project file. A file that cannot be read, is not a project of this or an
    // older version, or is damaged anywhere is refused before the open project is closed, with a
    // warning that names the file. A load that fails all the same (damage in the views of an older
    // file, an internal failure, Cancel) brings the open project back as it was, from the copy set
    // aside before it was closed when its file did not hold it, else from its file (a new project
    // when it has none).
    bool OpenProjectFile(const QString& path);
    // Writes the whole project safely: into a new file beside the target that replaces it only
    // once it is complete, so the path always holds the whole old or the whole new project.
    bool WriteProjectFile(const QString& path);
    void AddRecentProject(const QString& path);

    // The file dialogs of fileChooser belong to the main window.
    QWidget* DialogParent() override { return this; }

    // Enables the actions by their rules, refills the Tools submenus.
    void UpdateActions();
    // Rebuilds the methods menu from the host's registered methods.
    void BuildMethodsMenu();

public slots:
    void commandNew();
    void commandOpen();
    void commandOpenRecentProject(QAction* action);
    bool commandClose();
    bool commandSave();
    bool commandSaveAs();

    // Reads a GAL, GWT or Gauss matrix file into a new weight set of a point or polygon geography;
    // the geography given is the one the dialog offers first.
    void commandImportSpatialWeights(MGeoVectorData* preselected = nullptr) override;
    // The import dialog for a shapefile, table or workbook, as a new geography or merged.
    void commandImportVectorData();
    // The import dialog in its geodatabase mode; with a folder, that geodatabase is opened in it first.
    void commandImportGeodatabase();
    void ImportGeodatabase(const QString& folder);
    // Checks a first-generation problem file and hands its problems to the Regression plug-in.
    void commandImportProblemFile();
    // The New map dialog and the map or layer it describes.
    void commandMap();

    // Export a vector geography with datasets, or datasets alone; the geography given is the one
    // the dialog selects first.
    void commandExportShapeFile(MGeoVectorData* preselected = nullptr) override;
    void commandExportDatasets(MGeoVectorData* preselected = nullptr) override;
    // The entries of the Tools submenus, whose data is a geography id.
    void ShowSpatialWeightSetDialog(QAction* action);
    void ShowVariogramModelDialog(QAction* action);

    void commandHelp();
    void commandAbout();
    // Asks the maker's server for a newer version; the answer comes later, in its own dialog.
    void commandUpdate();
    void commandTutorials();
    void commandTile();
    void commandCascade();
    void LogViewChanged();
    void RefreshWindowMenu();
    void ShowViewSlot(QAction* action);
    // A method chosen in the methods menu opens in the task manager.
    void InvokeMenuMethod(QAction* action);

    void commandDataView();
    void commandLogView();
    void commandSpatialWeightsView();
    void commandTaskManagerView();
    void DockWindowClosed(MDockWidget* dock);
    void commandReset();
    void commandCloseAll();
    void commandTabbedWorkspace();
    void commandLinkViews();
    void commandLinkAllViews(bool link);
    void commandTable();

    void FrameWindowDyingSlot(MFrameWindow* view);
    void AnimatingWindowDyingSlot(MAnimatingWindow* view);
    void AnimatedCanvasWindowDyingSlot(MAnimatedCanvasWindow* view);
    // Kept for the views' signals; a view's window state is its own.
    void ShowViewMaximizedSlot(MFrameWindow*) {}
    void ShowViewNormalSlot(MFrameWindow*) {}

protected:
    bool event(QEvent* event) override;
    // The Tools submenus list the registry's geographies.
    void RegistryChanged() override { UpdateActions(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateDockWindows();
    void CreateMenus();
    void CreateRecentProjectsMenu();
    void CreateControlToolBar();
    void CreateVisualizationToolBar();
    void AddApplicationShortcuts();
    void FillGeographyMenu(QMenu* menu);
    void UpdateViewActions();
    bool PrepareFolders();
    void KeepDockWidths();
    void FitTaskManagerDock();
    QAction* NewAction(const QString& text, const char* icon, const QKeySequence& shortcut, bool built);
    void ToggleDock(QWidget* content, QAction* action);
    void ViewDestroyed(int viewId);
    void RegisterView(int viewId, QWidget* view);
    void ConnectFrameWindow(MFrameWindow* view);
    void SetProjectTitle(const QString& path);
    // Loads the checked file, opened from path, into the closed project.
    bool LoadProjectFile(const QString& path, QIODevice& file, bool quiet);
    // Reads the project set aside back into the closed project, with its file, title and modified flag.
    bool RestoreKeptProject(KeptProject& kept);
    // Reads a checked file into the closed project; one that fails leaves it closed, its problem
    // shown naming shownPath unless that is empty.
    bool ReadIntoClosedProject(QIODevice& file, const QString& shownPath, ProjectFile::Progress progress);
    // The save question of a modified project; false when the project must stay open (Cancel, a
    // save that failed, or a save or load under way).
    bool MayCloseProject();
    // Closes the project without asking.
    bool CloseProject();
    // Marks the project just read in clean; until the user acts, the window system settling its
    // windows leaves it so.
    void MarkLaidOutProjectClean();
    // Whether what now marks the project modified is the window system settling a layout just opened.
    static bool WindowSystemSettles();

    QStringList mArguments;
    UpdateCheck* mUpdateCheck;
    std::unique_ptr<InstanceLock> mInstanceLock;
    std::unique_ptr<MethodsInterface> mMethods;
    QMdiArea* mMdiArea;
    QMap<QString, QAction*> mActions;
    QSet<QAction*> mBuiltActions;
    QMap<int, QWidget*> mViews;
    int mNextViewId = 1;
    bool mProjectOpen = false;
    QString mProjectPath;
    bool mTabbedWorkspace = false;
    bool mAllViewsLinked = true;
    bool mInitialized = false;
    int mRecentProjectsLimit = 5;
    QStringList mEarlyLog;

    QMenu* mFileMenu = nullptr;
    QMenu* mGraphicsMenu = nullptr;
    QMenu* mMethodsMenu = nullptr;
    QMenu* mToolsMenu = nullptr;
    QMenu* mWindowMenu = nullptr;
    QMenu* mHelpMenu = nullptr;
    QMenu* mRecentProjectsMenu = nullptr;
    QMenu* mWeightSetMenu = nullptr;
    QMenu* mVariogramModelMenu = nullptr;

    QWidget* mDataView = nullptr;
    MLogView* mLogView = nullptr;
    QTabWidget* mWeightsTabs = nullptr;
    QWidget* mWeightsView = nullptr;
    MVariogramModelsView* mVariogramModelsView = nullptr;
    QWidget* mTaskManagerView = nullptr;
};
