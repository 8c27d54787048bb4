/*
 * Tests derived from the fixture build a geography, attach datasets and weight sets to it by id,
 * run a function resolved from a plug-in library with a positional parameter list, and read the
 * result back by dataset id and time. Plug-in calls reach whichever controller is installed, so
 * these helpers work only between SetUp and TearDown. That controller keeps log lines and window
 * requests as plain lists for the test to compare. Most helpers report failures as non-fatal
 * expectations, so a test runs on after one.
 */
#pragma once
// A plain controller that records the log and the display requests, installed for the plug-in
// functions, and helpers that build point geographies with datasets and weight sets and run the
// local-statistics plug-ins from bin/Methods as the host does.

#include "AdjacencySet.h"
#include "ColorSchemeInfo.h"
#include "GwtWeightSet.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginAPI.h"
#include "PluginGeographies.h"
#include "StatsMethodInfo.h"
#include "SymbolSchemeInfo.h"
#include "TestPaths.h"

#include <QFile>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

class RecordingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool) override
    {
        // The line is stored before the callback runs, so onLog already finds it at the end of
        // log. The cancel check comes last.
        log << text;
        if (onLog)
            onLog(text);
        // The emptiness check is needed because every QString contains the empty string: without
        // it, each log line would request a cancel.
        if (!cancelOnLog.isEmpty() && text.contains(cancelOnLog))
            VELT_Progress::RequestCancel();
    }
    int CreateMapWindow(int geographyId, qint64 time, const QString& title, const ColorSchemeInfo& colors,
                        const ColorSchemeInfo&, const SymbolSchemeInfo&) override
    {
        // One entry per request, at the same index as its colours in mapSchemes: geography 3, time
        // 50 and title "Clusters" give "3 50 Clusters". The title is filled in last, so a percent
        // sign in it is not taken for a placeholder.
        maps << QStringLiteral("%1 %2 %3").arg(geographyId).arg(time).arg(title);
        mapSchemes << colors;
        return -1;
    }
    int CreateGraphWindow(GraphTypes, const QVector<int>& ids, qint64 time, const QString& title,
                          const ColorSchemeInfo&, const QPointF*, const QRectF*) override
    {
        // QVector::value gives 0 past the end, so a graph of the single dataset 7 at time 50 is
        // recorded as "7 0 50" and its title.
        graphs << QStringLiteral("%1 %2 %3 %4").arg(ids.value(0)).arg(ids.value(1)).arg(time).arg(title);
        return -1;
    }

    QStringList log;
    QStringList maps;
    QVector<ColorSchemeInfo> mapSchemes;
    QStringList graphs;
    // A log line containing this text presses the progress dialog's cancel button.
    QString cancelOnLog;
    // Sees every log line as it is added, while the run goes on.
    std::function<void(const QString&)> onLog;
};

// Loads a plug-in from the build's Methods folder for the life of the object.
class MethodPlugin
{
public:
    explicit MethodPlugin(const char* name)
        : mLibrary((TestPaths::MethodsFolder() + QStringLiteral("/")) + QString::fromLatin1(name))
    {
        EXPECT_TRUE(mLibrary.load()) << mLibrary.errorString().toStdString();
    }
    // Null when the library has no such symbol. The cast checks nothing, so the key must name a
    // function with the MethodFunction signature.
    MethodFunction Method(const char* key) { return reinterpret_cast<MethodFunction>(mLibrary.resolve(key)); }
    std::vector<StatsMethodInfo> Methods()
    {
        const auto get = reinterpret_cast<GetStatsMethodsFunction>(mLibrary.resolve("GetStatsMethods"));
        return get ? get() : std::vector<StatsMethodInfo>();
    }

private:
    // Destroying a QLibrary does not unload it, so function pointers resolved here do not end with
    // this object.
    QLibrary mLibrary;
};

inline MethodParameter IntegerValue(qint64 value)
{
    // The kind says which field holds the value; the other value fields keep their defaults.
    MethodParameter parameter;
    parameter.kind = MethodParameter::Integer;
    parameter.integer = value;
    return parameter;
}

inline MethodParameter DecimalValue(double value)
{
    MethodParameter parameter;
    parameter.kind = MethodParameter::Decimal;
    parameter.decimal = value;
    return parameter;
}

inline MethodParameter TextValue(const QString& value)
{
    MethodParameter parameter;
    parameter.kind = MethodParameter::Text;
    parameter.text = value;
    return parameter;
}

// The eight values of a method over a time range.
inline QVector<MethodParameter> IntervalMethodValues(int datasetId, qint64 start, qint64 end, int permutations,
                                                     int weightSetId, double alpha, bool simes,
                                                     const QString& folder = QStringLiteral("Results"))
{
    // The plug-in receives these by position, so the order is part of the call.
    return { IntegerValue(datasetId),
             IntegerValue(start),
             IntegerValue(end),
             IntegerValue(permutations),
             IntegerValue(weightSetId),
             DecimalValue(alpha),
             TextValue(simes ? QStringLiteral("Yes") : QStringLiteral("No")),
             TextValue(folder) };
}

class LocalStatsTest : public InstalledController
{
protected:
    void SetUp() override
    {
        // Calls the block store's SetUp directly, skipping the parent's, so that recorder is
        // installed and not the inherited controller.
        FreshBlockStore::SetUp();
        InitializeCInterface(&recorder);
    }
    void TearDown() override
    {
        // Uninstalled first, so that no pointer to recorder outlives this fixture object.
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // n points on a row, each observed over [0, 100].
    int Points(int n)
    {
        QVector<QPointF> points;
        for (int i = 0; i < n; ++i)
            points << QPointF(i, 0);
        return PointGeography(points);
    }

    // A decimal dataset with the values over [start, end]; NaN values are missing.
    int Dataset(int geographyId, const QVector<double>& values, qint64 start = 0, qint64 end = 100,
                const QString& name = QStringLiteral("x"))
    {
        const int id =
            VELT_NewVectorDataset(geographyId, name, MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1, QString());
        QSet<int> missing;
        // NaN is the only value unequal to itself: { 1, NaN, 3 } marks index 1 as missing.
        for (int i = 0; i < values.size(); ++i)
            if (values[i] != values[i])
                missing.insert(i);
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(start, end), values, missing, true, true));
        return id;
    }

    // A weight set read from GWT text (objects numbered from 1) for [0, 100].
    int GwtWeights(int geographyId, const QString& path, const QString& name = QStringLiteral("w"))
    {
        // The id must belong to a vector geography of the installed controller, since the pointer
        // is dereferenced unchecked.
        MVectorData* geography = VectorGeography(geographyId);
        QString error;
        const int id = AddGwtWeightSet(*geography, path, name, TimeStamp(0, 100, true, true), error);
        EXPECT_GE(id, 0) << error.toStdString();
        return id;
    }

    int GwtWeightsText(int geographyId, const QByteArray& text, const QString& name = QStringLiteral("w"))
    {
        // The set's name is also its file name, so a second set of the same name in one test
        // overwrites the first file.
        const QString path = mDir.filePath(name + QStringLiteral(".gwt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The header line is supplied here; the text holds only the neighbour lines.
        file.write("0 0 test id\n" + text);
        // Closing flushes the buffered text before the file is read by its path.
        file.close();
        return GwtWeights(geographyId, path, name);
    }

    static QVector<double> Values(int datasetId, qint64 time)
    {
        const VELT_ConstDataContainer data(datasetId, time, 0, false);
        // Missing values stay NaN, which compares unequal even to itself, so tests must check them
        // with isnan.
        QVector<double> values(data.count(), std::numeric_limits<double>::quiet_NaN());
        for (int i = 0; i < values.size(); ++i)
            if (!data.isMissing(i))
                values[i] = data.value(i);
        return values;
    }

    static QStringList Texts(int datasetId, qint64 time)
    {
        const VELT_ConstDataContainer data(datasetId, time, 0, false);
        QStringList texts;
        // A missing value becomes a null string, which compares equal to an empty text.
        for (int i = 0; i < data.count(); ++i)
            texts << (data.isMissing(i) ? QString() : data.strvalue(i));
        return texts;
    }

    static QStringList DatasetNames(int geographyId)
    {
        QStringList names;
        const GeoProps geography = VELT_GetGeographyProperties(geographyId);
        for (const DataId& id : geography.datasetIds)
            names << VELT_GetDatasetProperties(id).name;
        // Sorted so that expectations do not depend on the order of the ids; duplicate names are
        // kept.
        names.sort();
        return names;
    }

    RecordingController recorder;
    QTemporaryDir mDir;
};
