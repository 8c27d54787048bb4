// Writes the seed inputs of the harnesses that need the program's shell into <folder>/<harness>/,
// with the program's own writers: the sections of a project with views and task tabs, the whole
// project file, colour-scheme XML, method parameters and drop payloads.

#include "DeepNestingInputs.h"
#include "frames/RichTextCost.h"
#include "FuzzController.h"
#include "FuzzInput.h"
#include "FuzzProject.h"
#include "frames/GraphRequests.h"
#include "frames/MFrameWindow.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/HistogramSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MBoxPlotWidget.h"
#include "graphwindows/MGraphWindow.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MVariogramCloudWidget.h"
#include "map/MMapStack.h"
#include "map/MMapStackWindow.h"
#include "map/MMapWindow.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"
#include "methods/TaskTab.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "shell/Controller.h"
#include "dataview/MDataView.h"
#include "variogram/MVariogramModelsView.h"
#include "weightsview/MSpatialWeightsView.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "VariogramModel.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {
// Seed resolves its paths against this, so main sets it before the first seeding function runs;
// until then it stands for the current folder.
QDir gOut;

void Seed(const char* harness, const QString& name, const QByteArray& bytes)
{
    // Asked for with every seed, as mkpath also succeeds when the folder is already there. The
    // bytes are stored as given: callers put the leading version or method byte in front
    // themselves.
    gOut.mkpath(QLatin1String(harness));
    FuzzInput::WriteFile(gOut.filePath(QLatin1String(harness) + QLatin1Char('/') + name), bytes);
}

// Written through a seekable device, as the project writer writes, in its stream version.
QByteArray Written(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QDataStream out(&device);
    // MethodSeeds reads a record back with this same version; change both together.
    out.setVersion(QDataStream::Qt_5_4);
    write(out);
    return bytes;
}

// The first byte that makes FuzzInput::TakeVersion read the current layout.
const QByteArray currentVersion(1, char(0xFF));

void SchemeSeeds()
{
    // The two classes meet at 1: low ends there and high runs from 1 to 2. Low keeps the defaults
    // for whatever is not set, so the XML shows both default and explicit values.
    AttributeClass low, high;
    low.maximum = 1;
    low.label = QStringLiteral("low");
    high.minimum = 1;
    high.maximum = 2;
    high.inclusive = true;
    // The fourth number is the alpha, so this colour is partly transparent, unlike the plain red
    // and blue used below.
    high.color = QColor(10, 20, 30, 40);
    // Between them the two categories hold an integer, a real number and a string, and the first
    // has more than one value.
    AttributeCategory one, text;
    one.values = { MDatum(1LL), MDatum(2.5) };
    one.label = QStringLiteral("one");
    text.values = { MDatum(QStringLiteral("a")) };
    text.color = QColor(Qt::red);
    const std::vector<std::pair<const char*, MColorScheme*>> schemes {
        { "single", new MSingleColorScheme(QColor(1, 2, 3, 4), 1, 1) },
        { "continuous", new MContinuousColorScheme(QStringLiteral("Greens"), Qt::red, Qt::blue, 0, 1) },
        { "hue-saturation", new MHSLColorScheme(0, 240, 0, 255, 0, 1, 0, 1, 1, 1) },
        { "classified", new MClassifiedColorScheme(QStringLiteral("Pinks"), { low, high }) },
        { "categorical", new MCategoricalColorScheme({ one, text }, QStringLiteral("p")) },
        { "true-color", new MTrueColorScheme(24) },
    };
    for (const auto& scheme : schemes) {
        // The schemes are made with a bare new and nothing here deletes them; each one is handed
        // to a holder before its use.
        const SchemeHolder<MColorScheme> held(scheme.second);
        Seed("schemexml", QLatin1String(scheme.first), held->WriteXml().toUtf8());
    }
}

// One task tab of every method: its parameter XML, and the task manager's section with them all.
void MethodSeeds(Controller& controller)
{
    // The tabs are left open at the end: main calls this before ViewAndProjectSeeds, so they are
    // still in the window when the whole project is written.
    MTaskManagerView* tasks = controller.GetTaskManager();
    const QList<StatsMethodInfo> methods = controller.GetMethodsInterface()->GetMethods().values();
    for (int i = 0; i < methods.size(); ++i) {
        // Each tab gets a number of its own, 100 for the first method, 101 for the second and so
        // on.
        TaskTab* tab = tasks->AddTaskTab(
            controller.GetMethodsInterface()->FindMethodId(methods[i].id, methods[i].Identifier()), 100 + i, {});
        // A method without a tab gives no seed, but i still counts it. The index must stay the
        // method's place in the list, because the harness uses it to find the method again.
        if (!tab)
            continue;
        // The task tab seed is the method's index, the version byte and then these settings, in
        // the order FuzzTaskTabRecords takes them off. It draws on the same list of methods, so
        // index 3 of 20 comes back as 3 % 20 = 3.
        const QByteArray saved = Written([tab](QDataStream& out) { tab->saveSettings(out); });
        // Named by the method, since which index is which depends on the plug-ins found.
        Seed("tasktabs", QStringLiteral("method-%1-%2").arg(i, 2, 10, QLatin1Char('0')).arg(methods[i].key),
             QByteArray(1, char(i)) + currentVersion + saved);
        QDataStream in(saved);
        in.setVersion(QDataStream::Qt_5_4);
        // Takes the first string of the settings as the parameter XML, which relies on
        // saveSettings writing it ahead of anything else.
        QString xml;
        in >> xml;
        // Plain UTF-8 without the length a stream would put before a string, since
        // FuzzMethodParameters treats everything after the first byte as text. The index is padded
        // to two digits, so method 3 becomes method-03.
        Seed("parameters", QStringLiteral("method-%1").arg(i, 2, 10, QLatin1Char('0')),
             QByteArray(1, char(i)) + xml.toUtf8());
    }
    Seed("pluginstates", QStringLiteral("current"),
         currentVersion + Written([&](QDataStream& out) { controller.GetMethodsInterface()->SaveDLLStates(out); }));
}

// Records the same window in three states, one after another: as it stands, with its first dock
// floating, and with its first two docks sharing a tab. Each saveState uses 0, the number
// FuzzDockLayout restores with.
void DockSeeds(Controller& controller)
{
    Seed("docklayout", QStringLiteral("own"), controller.saveState(0));
    // Direct children only, so that a dock widget deeper inside some view is not mistaken for one
    // of the window's own.
    const QList<QDockWidget*> docks = controller.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!docks.isEmpty()) {
        docks.first()->setFloating(true);
        Seed("docklayout", QStringLiteral("floating"), controller.saveState(0));
        // Docked again before the next step, so that the tabbed layout does not start from a
        // floating dock.
        docks.first()->setFloating(false);
        // Needs two docks. With a single one the seed below holds the layout as it is after
        // docking again.
        if (docks.size() > 1)
            controller.tabifyDockWidget(docks[0], docks[1]);
        Seed("docklayout", QStringLiteral("tabbed"), controller.saveState(0));
    }
}

void DropSeeds(const FuzzProject& project)
{
    auto ints = [](std::initializer_list<qint32> values) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QDataStream writes big-endian unless told otherwise; with this, 1 becomes the bytes 01
        // 00 00 00.
        out.setByteOrder(QDataStream::LittleEndian);
        for (qint32 value : values)
            out << value;
        return bytes;
    };
    // Format 0: a dataset; 1: a geography; onto the legend (odd second byte) or the project tree.
    Seed("dragdrop", QStringLiteral("dataset-on-legend"), QByteArray("\x00\x01", 2) + ints({ 1, project.decimals }));
    // The length 2 is spelled out because some of these headers begin with a zero byte, where a C
    // string would end. A geography is given by its id alone, while the dataset payloads put a
    // count before their ids.
    Seed("dragdrop", QStringLiteral("geography-on-legend"), QByteArray("\x01\x03", 2) + ints({ project.grid }));
    // The count of 2 matches the two ids after it, and the even second byte sends the drop to the
    // project tree.
    Seed("dragdrop", QStringLiteral("datasets-on-tree"),
         QByteArray("\x00\x04", 2) + ints({ 2, project.integers, project.decimals }));
    Seed("dragdrop", QStringLiteral("layer-on-legend"), QByteArray("\x03\x01", 2) + ints({ 7 }));
}

// A graph window of each graph kind the program opens, over the polygons' two datasets.
void GraphWindowSeeds(Controller& controller, const FuzzProject& project)
{
    MGeoData* polygons = controller.GetGeography(project.polygons);
    // For graphs whose layer the widget makes itself. The caller creates graph and layer first;
    // here the window is initialised, given the graph, then the layer, and only then added to the
    // workspace. Without a layer the window is still added, with an empty graph.
    auto plain = [&](MGraphWidget* graph, MGeoLayer* layer) {
        auto* window = new MGraphWindow;
        window->InitializeWindow();
        window->SetGraph(graph, 0);
        if (layer)
            window->AttachGraphLayer(layer);
        controller.AddView(window);
    };
    // The pattern for the windows that a setup function fills: on success the controller takes the
    // window, on failure nobody else has it, so it is deleted here and that kind is missing from
    // the seeds.
    auto* histogram = new MGraphWindow;
    histogram->InitializeWindow();
    if (HistogramSetup::Open(histogram, polygons, project.decimals, 3, QString()))
        controller.AddView(histogram);
    else
        delete histogram;
    auto* scatter = new MScatterPlotWidget;
    // The layer is an argument, so the widget creates it before plain makes the window.
    plain(scatter, scatter->AddScatterLayer(polygons, project.integers, project.decimals, QStringLiteral("X"),
                                            QStringLiteral("Y"), nullptr));
    auto* box = new MBoxPlotWidget;
    plain(box, box->CreateBoxPlotLayer(polygons, project.decimals, QStringLiteral("Values")));
    auto* animated = new MAnimatedGraphWindow(DateAndTime);
    if (GraphWindowSetup::SetupHistogram(3, project.integers, *animated, polygons, QString()))
        controller.AddView(animated);
    else
        delete animated;
    auto* twoTimes = new MGraphWindow;
    twoTimes->InitializeWindow();
    if (MGraphWindow::SetupScatterPlot(10, 20, twoTimes, polygons, project.decimals, nullptr, QString()))
        controller.AddView(twoTimes);
    else
        delete twoTimes;
    auto* timePlot = new MGraphWindow;
    timePlot->InitializeWindow();
    if (MGraphWindow::SetupTimePlot(project.decimals, QString(), timePlot, polygons))
        controller.AddView(timePlot);
    else
        delete timePlot;
    auto* coordinates = new MAnimatedGraphWindow(DateAndTime);
    // Takes a list of datasets where the other setups name theirs one by one; both datasets of the
    // polygons go in.
    if (GraphWindowSetup::SetupPCPlot(QString(), *coordinates, polygons, { project.integers, project.decimals }))
        controller.AddView(coordinates);
    else
        delete coordinates;
    auto* cells = new MAnimatedGraphWindow(DateAndTime);
    if (GraphWindowSetup::Setup2DHistogram(project.integers, 3, *cells, polygons, project.decimals, 2, project.decimals,
                                           true, QString()))
        controller.AddView(cells);
    else
        delete cells;
    // The cloud of the polygons' centres: the four centres over [0, 100] are all within range.
    GraphRequests::Request cloudRequest;
    cloudRequest.kind = MVariogramCloudWidget::kRecordTag;
    cloudRequest.geography = polygons;
    cloudRequest.datasets = { project.decimals };
    // Two points of a 100 by 100 square lie at most about 141.4 apart, so 200 leaves no pair of
    // centres out.
    cloudRequest.range = 200;
    cloudRequest.angleTolerance = 90;
    auto* cloud = new MAnimatedGraphWindow(DateAndTime);
    if (GraphWindowSetup::SetUp(*cloud, cloudRequest))
        controller.AddView(cloud);
    else
        delete cloud;
}

// Views of every kind the project reader restores, then their records and the whole project.
void ViewAndProjectSeeds(Controller& controller, const FuzzProject& project)
{
    // Null until the first call makes a window. The second call is given that same window, so the
    // grid joins the parcels in one map and does not open another.
    MMapWindow* map = nullptr;
    controller.NewMapWindow(QStringLiteral("parcels"), 0, controller.GetGeography(project.polygons), map,
                            QStringLiteral("Map"), project.integers);
    if (map)
        controller.NewMapWindow(QStringLiteral("grid"), 1, controller.GetGeography(project.grid), map, QString(),
                                DataId());
    // Both layers are in place before the controller gets the window, so it is added complete.
    auto* stack = new MMapStackWindow;
    stack->GetMapStack()->CreateLayer(controller.GetGeography(project.grid), QStringLiteral("grid"), DataId(-1), 0);
    stack->GetMapStack()->CreateLayer(controller.GetGeography(project.polygons), QStringLiteral("parcels"),
                                      project.decimals, 1);
    controller.AddView(stack);
    controller.CreateTableWindow(controller.GetVectorGeography(project.polygons));
    GraphWindowSeeds(controller, project);
    QList<MFrameWindow*> views;
    // Stacking order lists the topmost window last, so the records run from back to front. Windows
    // whose widget is no MFrameWindow are passed over.
    for (QMdiSubWindow* window : controller.GetWorkspace()->subWindowList(QMdiArea::StackingOrder))
        if (auto* view = qobject_cast<MFrameWindow*>(window->widget()))
            views.append(view);
    // One version byte stands before all the records together, not one before each:
    // FuzzViewRecords takes it once and then reads pairs of number and record.
    QByteArray all = currentVersion;
    for (int i = 0; i < views.size(); ++i) {
        MFrameWindow* view = views[i];
        // The id goes before the view because the harness reads the view number first and then the
        // record.
        const QByteArray record = Written([view](QDataStream& out) { out << qint32(view->GetViewId()) << *view; });
        // The index keeps apart the names of views of one class, as there are several graph
        // windows of the same type.
        Seed("viewrecords", QStringLiteral("%1-%2").arg(QString::fromLatin1(view->metaObject()->className())).arg(i),
             currentVersion + record);
        all += record;
    }
    Seed("viewrecords", QStringLiteral("all"), all);

    // The trees of the docks, with a model under the polygons' decimal dataset.
    VariogramModel model;
    // Added before the trees and the project are saved, so that the variogram tree has a model to
    // write and the project file contains it too.
    model.name = QStringLiteral("spherical");
    model.datasetId = project.decimals;
    controller.GetGeography(project.polygons)->GetDataSource()->AddVariogramModel(project.decimals, model);
    Seed("projecttree", QStringLiteral("tree"),
         currentVersion + Written([&](QDataStream& out) { controller.GetDataView()->Save(out); }));
    Seed("weightsettree", QStringLiteral("tree"),
         currentVersion + Written([&](QDataStream& out) { controller.GetWeightsView()->WriteItems(out); }));
    Seed("variogramtree", QStringLiteral("tree"),
         currentVersion + Written([&](QDataStream& out) { controller.GetVariogramModelsView()->SaveTree(out); }));

    // Static, so the temporary folder stays until the program ends and is removed then.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed.qzp"));
    // When the project cannot be written or read back, these two seeds are left out and the rest
    // stand.
    if (controller.WriteProjectFile(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            Seed("projectfile", QStringLiteral("views-and-tasks.qzp"), bytes);
            // Both harnesses take a whole project file, so the same bytes serve for each.
            Seed("refusedfile", QStringLiteral("views-and-tasks.qzp"), bytes);
        }
    }
}
} // namespace

namespace {
// Projects whose nested sections go one level past what their readers take: small, kept as the
// reader's regression files (the deep ones the replay makes itself).
void DeepNestingSeeds(Controller& controller)
{
    // One saved base serves all the projects below; each is that base with a single section or log
    // replaced. If it cannot be saved, none of these seeds is written.
    DeepNestingInputs deep;
    if (!deep.SaveBase(controller))
        return;
    const struct
    {
        DeepNestingInputs::Section section;
        const char* name;
        int levels;
    } inputs[] = {
        { DeepNestingInputs::VariogramTree, "deep-variogram-model-tree", 9 },
        { DeepNestingInputs::TaskTabXml, "deep-task-tab-parameter-xml", 17 },
        { DeepNestingInputs::ColorSchemeXml, "deep-dataset-colour-scheme", 17 },
        { DeepNestingInputs::MapInMap, "map-window-as-layer-of-a-map-window", 2 },
        { DeepNestingInputs::LogTables, "log-tables-20-deep", 20 },
        { DeepNestingInputs::LogDivs, "log-divisions-one-past-the-limit", RichTextCost::kDeepestElements - 1 },
    };
    for (const auto& input : inputs)
        Seed("projectfile", QStringLiteral("%1.qzp").arg(QString::fromLatin1(input.name)),
             deep.Nested(input.section, input.levels));
    // And the logs whose nesting hides in character references or in what the view writes back, as
    // projects and as the log's HTML.
    for (const DeepNestingInputs::Log& log :
         DeepNestingInputs::HiddenLogs() + DeepNestingInputs::LogsWrittenBackPastTheLimits()) {
        // The project and the bare HTML share a name, so a finding in one is easily tried in the
        // other. The loghtml harness gets only the log's text, without a project around it.
        const QString name = QString::fromLatin1(log.name);
        Seed("projectfile", name + QStringLiteral(".qzp"), deep.WithLog(log.html));
        Seed("loghtml", name + QStringLiteral(".html"), log.html.toUtf8());
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Exactly one folder is expected; anything else ends with 2 before the costly window is made.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    Controller& controller = FuzzController();
    gOut = QDir(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder itself, with any missing parents.
    gOut.mkpath(QStringLiteral("."));
    // First, while the window holds no project: the base of these starts a new one.
    DeepNestingSeeds(controller);
    // Fills the window with the project whose ids the functions below use, so it must come before
    // DropSeeds and ViewAndProjectSeeds.
    const FuzzProject& project = FuzzProject::Get();
    SchemeSeeds();
    DockSeeds(controller);
    DropSeeds(project);
    MethodSeeds(controller);
    ViewAndProjectSeeds(controller, project);
    // Views, tabs and a variogram model were added along the way; this clears the modified mark,
    // so the window ends with no changes waiting to be saved.
    controller.MarkProjectClean();
    return 0;
}
