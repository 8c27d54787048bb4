/*
 * Stands in for the application: each override notes its arguments, gives a fixed or computed
 * answer, or does both. Most requests become one line of text in calls, while graphs, variogram
 * models, log entries and view ids go into lists of their own. The four overrides that return text
 * record nothing, since their answer already shows the arguments. A test installs an instance,
 * sends requests through the plug-in interface and then reads the public members directly.
 */
#pragma once
// A controller that records each request it receives and answers with set values, so tests see
// exactly what reached the application.

#include "ColorSchemeInfo.h"
#include "ControllerBase.h"
#include "GraphTypes.h"
#include "MethodParameter.h"
#include "MethodReport.h"
#include "SymbolSchemeInfo.h"
#include "VariogramModel.h"

#include <QStringList>

// Nothing here empties the lists, so an instance gathers requests for its whole life. A test that
// counts entries or relies on graph ids needs a fresh one.
class RecordingController : public ControllerBase
{
public:
    // Keeps point and rect as the bare addresses received, so a test can check that the same
    // pointer arrived. They are valid just as long as the caller's objects.
    struct Graph
    {
        GraphTypes type;
        QVector<int> ids;
        qint64 time;
        QString title;
        ColorSchemeInfo scheme;
        const QPointF* point;
        const QRectF* rect;
    };
    // Holds the model by value, because the request passes it by reference and it may be gone when
    // the test looks.
    struct VariogramRequest
    {
        VariogramModel model;
        bool datasetChoice;
        int estimatorFlags;
        bool tabFlag;
    };

    int ShowMethod(int id, const QString& key, const QVector<MethodParameter>& parameters) override
    {
        // Each arg call fills the lowest-numbered marker left, so the order of the calls fixes the
        // layout. Of the parameters, just the number is noted.
        calls << QStringLiteral("ShowMethod %1 %2 %3").arg(id).arg(key).arg(parameters.size());
        return 7;
    }
    bool ExecuteMethod(int id, const QString& key, const QVector<MethodParameter>& parameters,
                       MethodReport& report) override
    {
        calls << QStringLiteral("ExecuteMethod %1 %2 %3").arg(id).arg(key).arg(parameters.size());
        // Appends to the caller's own report, which shows that the reference came through rather
        // than a copy.
        report.datasetIds << 42;
        return true;
    }
    void ShowSpatialWeightSetDialog(int id, bool a, bool b) override
    {
        // The two flags print as 1 or 0.
        calls << QStringLiteral("ShowSpatialWeightSetDialog %1 %2 %3").arg(id).arg(a).arg(b);
    }
    void ShowVariogramModelDialog(VariogramModel& model, bool datasetChoice, int flags, bool tab) override
    {
        variogramRequests.push_back({ model, datasetChoice, flags, tab });
    }
    int CreateMapWindow(int id, qint64 time, const QString& title, const ColorSchemeInfo& fill,
                        const ColorSchemeInfo& line, const SymbolSchemeInfo& symbols) override
    {
        // Notes a different field of each scheme (type, color, dataId), so that swapped fill, line
        // or symbol arguments change the text.
        calls << QStringLiteral("CreateMapWindow %1 %2 %3 %4 %5 %6")
                     .arg(id)
                     .arg(time)
                     .arg(title)
                     .arg(fill.type)
                     .arg(line.color)
                     .arg(symbols.dataId);
        return 11;
    }
    bool CreateMapLayer(int view, int id, const ColorSchemeInfo& fill, const ColorSchemeInfo& line,
                        const SymbolSchemeInfo& symbols) override
    {
        calls << QStringLiteral("CreateMapLayer %1 %2 %3 %4 %5")
                     .arg(view)
                     .arg(id)
                     .arg(fill.type)
                     .arg(line.color)
                     .arg(symbols.dataId);
        return true;
    }
    void SyncViews(QList<int> ids, qint64 time) override
    {
        // Replaced by each request, so this holds the ids of the latest one, while the times pile
        // up in calls.
        syncedIds = ids;
        calls << QStringLiteral("SyncViews %1").arg(time);
    }
    int CreateGraphWindow(GraphTypes type, const QVector<int>& ids, qint64 time, const QString& title,
                          const ColorSchemeInfo& scheme, const QPointF* point, const QRectF* rect) override
    {
        graphs.push_back({ type, ids, time, title, scheme, point, rect });
        // Counted after the push, so the first graph answers 21 and the second 22.
        return 20 + static_cast<int>(graphs.size());
    }
    void AddToLog(const QString& text, bool now) override
    {
        // Both lists grow together: logNow[i] belongs to log[i].
        log << text;
        logNow << now;
    }
    void ShowHelpTopic(const char* topic) override { calls << QStringLiteral("ShowHelpTopic %1").arg(topic); }
    QString GetInvocationStringForMethod(int id, const QString& key, const QVector<MethodParameter>& p) override
    {
        return QStringLiteral("invoke %1 %2 %3").arg(id).arg(key).arg(p.size());
    }
    QString GetMethodName(int id, const QString& key) override { return QStringLiteral("name %1 %2").arg(id).arg(key); }
    // The suffix makes an answer from here differ from the name passed in.
    QString GetUniqueGeographyName(const QString& name) const override { return name + QStringLiteral(" (g)"); }
    QString GetUniqueDatasetName(int id, const QString& name) const override
    {
        return name + QStringLiteral(" (%1)").arg(id);
    }

    QStringList calls;
    QStringList log;
    QList<bool> logNow;
    QList<int> syncedIds;
    std::vector<Graph> graphs;
    std::vector<VariogramRequest> variogramRequests;
};
