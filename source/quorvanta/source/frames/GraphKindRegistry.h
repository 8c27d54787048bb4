#pragma once
// The kinds of graph, one description each: the name and record tag of its plot, the datasets a
// request for it takes, the code plug-ins ask for it by, its commands in the Graphics menu and
// the Data view, when the Graphics menu's command is enabled, and how its window is made, filled,
// rebuilt and given its properties dialog, in the animated or the plain graph window. Requests and
// project records name a kind by its plot's record tag.
// The program's kinds are registered at start-up (ProgramGraphKinds); a new kind of graph is its
// own classes and one registration.

#include "base/MSerial.h"
#include "frames/GraphRequests.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class DataId;
class MGeoLayer;
class MGraphWidget;
class QWidget;

class GraphKindRegistry
{
public:
    // What the animated graph window shows for a kind: its frame's icon, whether it shows the
    // pointer's position, the prefix of a title the user gives, the progress dialog's title and
    // text, the warnings when nothing could be drawn or memory ran out, the task that error
    // reports name, the statistics dock (and whether it opens shown, when made and when restored),
    // the graph's tool modes and whether the view toolbar takes a row of its own below them.
    struct WindowTexts
    {
        const char* icon = "";
        bool showPosition = false;
        const char* titlePrefix = "";
        const char* progressTitle = "";
        const char* progressText = "";
        const char* failureText = "";
        const char* memoryText = "";
        const char* taskText = "";
        bool statistics = false;
        bool statisticsShown = false;
        bool modeTools = false;
        bool statisticsShownOnRestore = false;
        bool ownToolRow = false;
    };

    // What the project must hold, besides being open, for the Graphics menu's command to be
    // enabled: values (a vector geography, or a raster dataset that is not an image), objects (a
    // vector geography), a vector geography that is not static, a displayable geography, and
    // points or polygons.
    struct Needs
    {
        bool values = false;
        bool objects = false;
        bool timeDependent = false;
        bool displayable = false;
        bool pointsOrPolygons = false;
    };

    struct Kind
    {
        // The kind's name among the views a project stores.
        QString name;
        // The tag its plot's records carry, which requests name the kind by, and the tags earlier
        // versions wrote for the same plot.
        int tag = 0;
        QList<int> olderTags;
        // An empty plot for the record reader.
        MSerialCreator create = nullptr;
        // What the log calls the graph when a request for it is refused.
        const char* noteName = "graph";

        // A request takes between leastDatasets and mostDatasets (-1: no upper bound) of one
        // geography, a geography of objects when objectsOnly; datasetsText says how many.
        int leastDatasets = 1;
        int mostDatasets = 1;
        const char* datasetsText = "one dataset";
        bool objectsOnly = false;

        // The GraphTypes code plug-ins ask for the kind by, -1 for none; with pointSchemes a
        // plug-in's request also hands over its colours, reference point and world rectangle.
        int pluginCode = -1;
        bool pointSchemes = false;

        // The Graphics menu's command: its action's text and icon, its place in the menu (the
        // toolbar shows the commands in the order of registration), and what it does with the
        // datasets selected in the project tree. No text: no command.
        QString menuText;
        QString menuIcon;
        int menuRank = 0;
        std::function<void(ProgramServices& services, const QList<DataId>& selected)> command;
        Needs menuNeeds;

        // The Data view's "Create graph" entry for a dataset: its text and icon, the datasets that
        // offer it, and what it does with the dataset (its dialogs over the parent). No text: none.
        enum Offer { OfferedOnAny, OfferedOnObjects, OfferedOnPoints };
        QString datasetMenuText;
        QString datasetMenuIcon;
        Offer offeredOn = OfferedOnAny;
        std::function<void(ProgramServices& services, const DataId& dataset, QWidget* parent)> datasetCommand;
        // The Data view's entry for two selected datasets of one geography, with the same icon.
        QString pairMenuText;
        std::function<void(ProgramServices& services, const DataId& first, const DataId& second)> pairCommand;

        // The window: an animated graph window at frameSize, or the plain graph window; setUp
        // fills the new window for the request and is its graph's layer, or null when nothing
        // could be drawn (the user has been told why, or cancelled).
        bool animated = true;
        QSize frameSize { 600, 450 };
        // In the animated graph window: the code the window's records keep for the kind (-1 for
        // none), and what the window shows for it.
        int windowKind = -1;
        WindowTexts window;
        std::function<MGeoLayer*(QWidget& window, const GraphRequests::Request& request)> setUp;
        // A kind that opens a window of its own for a request, instead of the window maker.
        GraphRequests::WindowMaker open;
        // In the plain graph window: the code the window's records keep for the kind (-1 for
        // none), whether the window gives the graph the canvas tools when read back under the code
        // and when its animation controls change, and whether it makes the statistics dock when
        // read back.
        int plainWindowKind = -1;
        bool plainModeTools = false;
        bool plainStatistics = false;
        // The properties dialog that the plain graph window runs, modally over the window, for a
        // graph whose record tag is the kind's; null for a kind without.
        std::function<void(MGraphWidget& graph, QWidget* window)> plainPropertiesDialog;
        // Give the graph windows the kind's properties dialog, and its rebuild after its datasets
        // changed; null for a kind without.
        std::function<void()> installPropertiesDialog;
        std::function<void()> installRebuild;

        // Whether a request for the kind may name that many datasets.
        bool TakesDatasets(int count) const
        {
            return count >= leastDatasets && (mostDatasets < 0 || count <= mostDatasets);
        }
    };

    // Adds the kind and hands the record reader its plot's creator under its tags; a kind
    // registered before under one of them gives way to it.
    static void Register(const Kind& kind);
    // Takes the kind of the tag out, and its plot's tags out of the record reader.
    static void Unregister(int tag);

    // The kind whose requests and records carry the tag; null when none.
    static const Kind* Find(int tag);
    // The kind plug-ins ask for by the code; null when none.
    static const Kind* ForPluginCode(int code);
    // The kind that the animated graph window's records keep under the code; null when none.
    static const Kind* ForWindowKind(int windowKind);
    // The kind that the plain graph window's records keep under the code; null when none.
    static const Kind* ForPlainWindowKind(int plainWindowKind);
    // The kinds in the order of registration.
    static const QList<Kind>& Kinds();

    // What keeps the request from making its graph, as the end of a sentence; empty when nothing.
    static QString DatasetFault(const Kind& kind, const GraphRequests::Request& request);
};
