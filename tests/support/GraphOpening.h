#pragma once
// Opens graphs as the program's commands do, through a graph request of the kind (the record tag
// of its plot) handed to the program's services.

#include "DataId.h"
#include "MGeoData.h"
#include "base/ProgramServices.h"
#include "frames/GraphRequests.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MVariogramCloudWidget.h"

#include <QList>
#include <QString>

// A graph of the kind over the datasets of the geography.
inline void OpenGraph(ProgramServices& services, int kind, MGeoData* geography, const QList<DataId>& datasets,
                      const QString& title = QString())
{
    GraphRequests::Open(services, GraphRequests::Of(kind, geography, datasets, title));
}

// The parallel-coordinate plot of the datasets of the geography of the id.
inline void OpenGraph(ProgramServices& services, int kind, int geographyId, const QList<int>& datasetIds)
{
    QList<DataId> datasets;
    for (int id : datasetIds)
        datasets.append(DataId(id));
    OpenGraph(services, kind, services.GetGeography(geographyId), datasets);
}

// One dataset at two times.
inline void OpenTwoTimeScatterplot(ProgramServices& services, MGeoData* geography, const DataId& dataset,
                                   qint64 firstTime, qint64 secondTime)
{
    GraphRequests::Request request = GraphRequests::Of(M2TimeScatterPlotWidget::kRecordTag, geography, { dataset });
    request.firstTime = firstTime;
    request.secondTime = secondTime;
    GraphRequests::Open(services, request);
}

inline void Open2DHistogram(ProgramServices& services, MGeoData* geography, const DataId& x, const DataId& y,
                            const DataId& cell, int horizontalBins, int verticalBins, bool equalIntervals)
{
    GraphRequests::Request request = GraphRequests::Of(M2DHistogramWidget::kRecordTag, geography, { x, y, cell });
    request.horizontalBins = horizontalBins;
    request.verticalBins = verticalBins;
    request.equalIntervals = equalIntervals;
    GraphRequests::Open(services, request);
}

inline void OpenVariogramCloud(ProgramServices& services, MGeoData* geography, const DataId& dataset, double range,
                               double angle, double angleTolerance, double bandwidth)
{
    GraphRequests::Request request = GraphRequests::Of(MVariogramCloudWidget::kRecordTag, geography, { dataset });
    request.range = range;
    request.angle = angle;
    request.angleTolerance = angleTolerance;
    request.bandwidth = bandwidth;
    GraphRequests::Open(services, request);
}
