#pragma once
// The graph windows that the program's commands and views ask for, and the input dialogs those
// commands run first. A request names its kind of graph (GraphKindRegistry) by the kind's record
// tag; a kind with a window of its own answers it, any other goes to the window maker, which the
// main window installs: without a main window there is no window to open. The graph parts of the
// program install their dialogs here.

#include "DataId.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class MGeoData;
class MGeoVectorData;
class ProgramServices;

class GraphRequests
{
public:
    // One window request; only the fields of its kind are set.
    struct Request
    {
        // The record tag of the kind of graph (GraphKindRegistry).
        int kind = 0;
        MGeoData* geography = nullptr;
        // In axis order: horizontal, vertical and, for a 2-D histogram, the cell dataset; a PC
        // plot's axes; one dataset for the other kinds.
        QList<DataId> datasets;
        QString title;
        MLayerColorScheme colors;
        MLayerSizeScheme sizes;
        qint64 firstTime = 0;
        qint64 secondTime = 0;
        int horizontalBins = 0;
        int verticalBins = 0;
        bool equalIntervals = false;
        double range = 0.0;
        double angle = 0.0;
        double angleTolerance = 0.0;
        double bandwidth = 0.0;
        // A plug-in's graph: the time to show; for a scatterplot also its reference point and the
        // world rectangle to show.
        std::optional<qint64> time;
        std::optional<QPointF> referencePoint;
        std::optional<QRectF> worldRect;
    };

    // What the scatterplot dialog hands back: two datasets with point schemes, or, in its
    // two-time mode, one dataset at two times.
    struct ScatterplotChoice
    {
        MGeoData* geography = nullptr;
        bool twoTimes = false;
        DataId x;
        DataId y;
        MLayerColorScheme colors;
        MLayerSizeScheme sizes;
        DataId timeDataset;
        qint64 firstTime = 0;
        qint64 secondTime = 0;
    };

    struct Histogram2DChoice
    {
        MGeoData* geography = nullptr;
        DataId x;
        DataId y;
        // Invalid unless the cells show the mean of a dataset.
        DataId cell;
        int horizontalBins = 0;
        int verticalBins = 0;
        bool equalIntervals = true;
    };

    struct VariogramCloudChoice
    {
        MGeoData* geography = nullptr;
        DataId dataset;
        // The field's text as the user left it.
        QString range;
        double angle = 0.0;
        double angleTolerance = 0.0;
        double bandwidth = 0.0;
    };

    using WindowMaker = std::function<void(const Request& request)>;
    // Each dialog runs modally over the geographies, preset with the given datasets (-1: none),
    // and is true, with the user's choice, when accepted.
    using ScatterplotDialog = std::function<bool(const QMap<int, MGeoData*>& geographies, DataId first, DataId second,
                                                 ScatterplotChoice& choice)>;
    using Histogram2DDialog =
        std::function<bool(const QMap<int, MGeoData*>& geographies, DataId x, DataId y, Histogram2DChoice& choice)>;
    using VariogramCloudDialog = std::function<bool(const QMap<int, MGeoVectorData*>& geographies, DataId dataset,
                                                    VariogramCloudChoice& choice)>;

    static WindowMaker windowMaker;
    static ScatterplotDialog scatterplotDialog;
    static Histogram2DDialog histogram2DDialog;
    static VariogramCloudDialog variogramCloudDialog;

    // A request of the kind for the datasets of the geography, with its title (empty: the kind's own).
    static Request Of(int kind, MGeoData* geography, const QList<DataId>& datasets, const QString& title = QString());
    // Hands the request to its kind when the kind opens a window of its own, else to the window
    // maker; a kind that is not registered is an internal error.
    static void Open(ProgramServices& controller, const Request& request);
    // What keeps the request from making its graph, as the end of a sentence; empty when nothing.
    static QString Fault(const Request& request);
    // Notes in the log what keeps the request from making its graph; false when nothing does.
    static bool Refused(ProgramServices& controller, const Request& request);
};
