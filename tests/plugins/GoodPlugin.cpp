// A well-formed plug-in: methods with fixed and user ids, one never registered, one that fails in
// every way a method can, a saved state of twelve bytes and the data-change entry points.

#include "DatasetProps.h"
#include "GeoProps.h"
#include "PluginEntryPoints.h"
#include "StatsMethodInfo.h"
#include "TestPluginLog.h"
#include "VariogramModelProps.h"
#include "velt_error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QPointer>
#include <QRunnable>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QThread>
#include <QThreadPool>
#include <QToolBox>
#include <QVariant>

#include <new>
#include <stdexcept>

QV_TEST_PLUGIN_CALLS

namespace {

StatsMethodInfo Method(int id, const char* key, const char* name)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QString::fromLatin1(key);
    method.name = QString::fromLatin1(name);
    method.menuPath = QStringLiteral("Test");
    return method;
}

struct EmptyBadAlloc : std::bad_alloc
{
    const char* what() const noexcept override { return ""; }
};

struct NamedBadAlloc : std::bad_alloc
{
    const char* what() const noexcept override { return "block store full"; }
};

StatsMethodInfo TabMethod()
{
    StatsMethodInfo method = Method(652, "TabMethod", "Tab method");
    method.useTab = true;
    return method;
}

// The widgets this plug-in made for the program's tabs, by tab key.
QMap<int, QPointer<QToolBox>>& TabWidgets()
{
    static QMap<int, QPointer<QToolBox>> widgets;
    return widgets;
}

} // namespace

// A tool box of two pages that is no parameter panel: it can be paged but never run.
QV_PLUGIN_EXPORT QWidget* CreateMethodTabWidget(int methodId, int tabKey, const QList<GeoProps>&,
                                                const QMap<int, QMap<int, DatasetProps>>&,
                                                const QMap<int, VariogramModelProps>&, const QVector<MethodParameter>&)
{
    Calls().append(QStringLiteral("CreateMethodTabWidget %1 %2").arg(methodId).arg(tabKey));
    auto* box = new QToolBox;
    box->addItem(new QWidget, QStringLiteral("First"));
    box->addItem(new QWidget, QStringLiteral("Second"));
    TabWidgets().insert(tabKey, box);
    return box;
}

QV_PLUGIN_EXPORT void DeleteMethodTabWidget(int tabKey)
{
    QPointer<QToolBox> box = TabWidgets().take(tabKey);
    Calls().append(QStringLiteral("DeleteMethodTabWidget %1 %2").arg(tabKey).arg(box ? "alive" : "gone"));
    if (box) {
        box->setParent(nullptr);
        delete box;
    }
}

QV_PLUGIN_EXPORT void SaveMethodDialogSettings(QDataStream& stream, int tabKey)
{
    stream << qint32(tabKey) << qint32(99);
}

QV_PLUGIN_EXPORT bool TabMethod(const QVector<MethodParameter>&, MethodReport*) { return true; }

QV_PLUGIN_EXPORT bool RunTabMethod(int tabKey)
{
    Calls().append(QStringLiteral("RunTabMethod %1").arg(tabKey));
    return TabWidgets().contains(tabKey);
}

QV_PLUGIN_EXPORT void InitializeDLL() { Calls().append(QStringLiteral("InitializeDLL")); }
QV_PLUGIN_EXPORT void UninitializeDLL() { Calls().append(QStringLiteral("UninitializeDLL")); }

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    StatsMethodInfo fixed = Method(650, "Fixed", "Fixed method");
    fixed.parameters.append(MethodParameterInfo("Size", ParType_Integer));
    StatsMethodInfo userOne = Method(MethodInfo::UserMethodId, "UserOne", "First user method");
    userOne.description = QStringLiteral("<p>Counts the <b>wells</b> of a geography.</p>");
    return { fixed,
             userOne,
             Method(MethodInfo::DisabledMethodId, "Fixed", "Never registered"),
             Method(MethodInfo::UserMethodId, "UserTwo", "Second user method"),
             Method(651, "Failing", "Failing method"),
             TabMethod() };
}

QV_PLUGIN_EXPORT bool Fixed(const QVector<MethodParameter>& values, MethodReport*)
{
    Calls().append(QStringLiteral("Fixed %1").arg(values.value(0).integer));
    return values.value(0).integer > 0;
}

QV_PLUGIN_EXPORT bool UserOne(const QVector<MethodParameter>&, MethodReport*) { return true; }
QV_PLUGIN_EXPORT bool UserTwo(const QVector<MethodParameter>&, MethodReport*) { return true; }

// Fails the way the first value's text names.
QV_PLUGIN_EXPORT bool Failing(const QVector<MethodParameter>& values, MethodReport*)
{
    const QString how = values.value(0).text;
    if (how == QLatin1String("velt_error"))
        throw velt_error("\"values.isEmpty()\"\n(Failing.cpp, line 3)", "  frame\n");
    if (how == QLatin1String("bad_alloc"))
        throw NamedBadAlloc();
    if (how == QLatin1String("bad_alloc without text"))
        throw EmptyBadAlloc();
    if (how == QLatin1String("C string"))
        throw "matrix is singular";
    if (how == QLatin1String("int"))
        throw 42;
    return true;
}

QV_PLUGIN_EXPORT void SaveDLLState(QDataStream& stream) { stream << qint32(1) << qint32(2) << qint32(3); }

QV_PLUGIN_EXPORT void RestoreDLLState(QDataStream& stream, int version)
{
    qint32 a = 0, b = 0, c = 0;
    stream >> a >> b >> c;
    Calls().append(QStringLiteral("RestoreDLLState %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(version));
}

QV_PLUGIN_EXPORT bool VELTDatasetsInUse(const QList<int>& ids) { return ids.contains(0x10002); }

QV_PLUGIN_EXPORT void VELTGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                           int change)
{
    Calls().append(QStringLiteral("VELTGeographyChanged %1 %2 %3").arg(geography.id).arg(datasets.size()).arg(change));
}

// Every plug-in that hears of a change adds its name to one list the whole process shares.
static void Heard(const char* name)
{
    QStringList heard = qApp->property("heard").toStringList();
    heard.append(QString::fromLatin1(name));
    qApp->setProperty("heard", heard);
}

QV_PLUGIN_EXPORT void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    Heard("Good");
    QStringList ids;
    for (const DatasetProps& dataset : datasets)
        ids.append(QString::number(dataset.id, 16));
    Calls().append(
        QStringLiteral("VELTDatasetsChanged %1 [%2] %3").arg(geographyId).arg(ids.join(QLatin1Char(' '))).arg(change));
}

namespace {

// Work a plug-in leaves running on the program's thread pool: its code, and its destructor, live in
// this library.
class LingeringTask : public QRunnable
{
public:
    explicit LingeringTask(int milliseconds) : mMilliseconds(milliseconds) {}
    void run() override { QThread::msleep(static_cast<unsigned long>(mMilliseconds)); }

private:
    int mMilliseconds;
};

} // namespace

QV_PLUGIN_EXPORT void StartLingeringTask(int milliseconds)
{
    QThreadPool::globalInstance()->start(new LingeringTask(milliseconds));
}

// A row of an item view in one of this plug-in's panels, laid out by the style as a view paints
// it: the style keeps the row, and its text lies in this library.
QV_PLUGIN_EXPORT void LayOutItemRow(const QRect& rect)
{
    QStyleOptionViewItem row;
    row.features = QStyleOptionViewItem::HasDisplay;
    row.rect = rect;
    row.text = QStringLiteral("A row of the plug-in's panel");
    QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &row, nullptr);
}

QV_CHECK_ENTRY_POINT(CreateMethodTabWidget);
QV_CHECK_ENTRY_POINT(DeleteMethodTabWidget);
QV_CHECK_ENTRY_POINT(SaveMethodDialogSettings);
QV_CHECK_ENTRY_POINT(RunTabMethod);
QV_CHECK_ENTRY_POINT(InitializeDLL);
QV_CHECK_ENTRY_POINT(UninitializeDLL);
QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_ENTRY_POINT(SaveDLLState);
QV_CHECK_ENTRY_POINT(RestoreDLLState);
QV_CHECK_ENTRY_POINT(VELTDatasetsInUse);
QV_CHECK_ENTRY_POINT(VELTGeographyChanged);
QV_CHECK_ENTRY_POINT(VELTDatasetsChanged);
QV_CHECK_METHOD_ENTRY_POINT(TabMethod);
QV_CHECK_METHOD_ENTRY_POINT(Fixed);
QV_CHECK_METHOD_ENTRY_POINT(UserOne);
QV_CHECK_METHOD_ENTRY_POINT(UserTwo);
QV_CHECK_METHOD_ENTRY_POINT(Failing);
