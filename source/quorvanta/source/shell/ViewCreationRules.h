#pragma once
// The rules that decide how views are made, whoever asks for them: the bins of a histogram, the
// time format a map takes when a geography joins it, the title of a named map, and which plug-in
// requests for graphs name something that can be shown.

#include "GraphTypes.h"
#include "TimeAPI.h"

#include <QString>
#include <QVector>

class Controller;

class ViewCreationRules
{
public:
    // The larger of 4 and the square root of the object count, at most 100 and at most the
    // number of distinct values, and never below 1 (a dataset whose distinct values are not
    // known or are none still gets one bin).
    static int HistogramBins(unsigned objectCount, int distinctValues);
    // Whether a geography of one time format can join a map of another: equal formats, or dates
    // with dates and times, which the map then shows (joined).
    static bool JoinTimeFormats(TimeFormat mapFormat, TimeFormat geographyFormat, TimeFormat& joined);
    // "Map: " and the name, unless the name starts with it already.
    static QString MapTitle(const QString& mapName);
    // Whether a plug-in's graph request names a registered kind of graph and datasets of one
    // registered geography in a number the kind takes. A request refused for its geography gets
    // the text for the log; one refused for its kind or its count of datasets gets none.
    static bool GraphRequestIsValid(const Controller& controller, GraphTypes kind, const QVector<int>& datasetIds,
                                    QString& logText);
    // The geography id of a dataset id.
    static int GeographyOf(int datasetId) { return qint16(datasetId >> 16); }
};
