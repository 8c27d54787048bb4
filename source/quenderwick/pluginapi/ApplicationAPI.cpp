/*
 * Lets callers open maps and graphs, run methods, show dialogs and write to the log, mostly by
 * forwarding to the one installed controller. The functions keep no state of their own, so a
 * controller must be in place before a forwarding call is made. The graph calls meet in ShowGraph
 * and differ in graph type, dataset list and the optional arguments they fill in. The warning and
 * exception dialogs are built here instead of by the controller.
 */
#include "ApplicationAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "GraphTypes.h"
#include "LogFormat.h"
#include "TimeStamp.h"
#include "VELTExceptionDlg.h"
#include "VELT_TestingMode.h"
#include "VariogramBasicModel.h"
#include "VariogramModel.h"
#include "OwnedText.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdarg>

namespace {
// Seconds since 14 September 1752 of 1 January 2000 and 1 January 2001 (days between the dates
// times 86400).
constexpr qint64 year2000Start = 7803907200LL;
// The two constants differ by 31622400 seconds, which is 366 days of 86400, as 2000 was a leap
// year.
constexpr qint64 year2001Start = 7835529600LL;

// Precondition of the forwarding calls: a controller is installed, since the pointer is
// dereferenced without a test.
ControllerBase& Controller() { return *InstalledController(); }

// The model a request without a dataset opens: one spherical structure over the year 2000.
VariogramModel DefaultNonConditionalModel()
{
    VariogramModel model;
    VariogramModelAtT atTime;
    atTime.basicModels = { VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0.0, 100.0, 100.0) };
    model.centroidModel.insert(TimeStamp(year2000Start, year2001Start, true, false), atTime);
    model.startAngle = 0.0;
    model.angleLag = 90.0;
    model.angleCount = 1;
    return model;
}

// The estimator the flags ask for; flags naming none of the three give the traditional one.
int EstimatorFromFlags(int flags)
{
    // The tests run in a fixed order, so the first match wins when several bits are set: 0x14
    // gives Poisson although it also holds the 0x4 bit.
    if (flags & 0x1)
        return VariogramModel::Traditional;
    if (flags & 0x10)
        return VariogramModel::Poisson;
    if (flags & 0x4)
        return VariogramModel::Residuals;
    return VariogramModel::Traditional;
}

// Point and rect are optional: the box plot, histogram and time plot calls pass null for both.
int ShowGraph(GraphTypes type, const QVector<int>& datasetIds, qint64 time, const QString& title,
              const ColorSchemeInfo& scheme, const QPointF* point, const QRectF* rect)
{
    return Controller().CreateGraphWindow(type, datasetIds, time, title, scheme, point, rect);
}
} // namespace

int VELT_ShowMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters)
{
    return Controller().ShowMethod(methodId, methodKey, parameters);
}

bool VELT_ExecuteMethod(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters,
                        MethodReport& report)
{
    return Controller().ExecuteMethod(methodId, methodKey, parameters, report);
}

void VELT_ShowSpatialWeightSetDialog(int geographyId, bool includeEgo, bool egoChoice)
{
    Controller().ShowSpatialWeightSetDialog(geographyId, includeEgo, egoChoice);
}

void VELT_ShowVariogramModelDialog(const QString& name, int datasetId, int centroidWeightDatasetId, int estimatorFlags,
                                   int estimatorDatasetId, int populationDenominator, int discretizationScheme,
                                   int discretizationGeographyId, int discretizationWeightDatasetId,
                                   int discretizationMaxPointCount, int discretizationRandomPointCount,
                                   bool datasetChoice, bool tabFlag)
{
    // A negative id asks for a model without data. The name, weight, estimator and discretization
    // arguments are then ignored, and so are the caller's datasetChoice and tabFlag, which fixed
    // values replace.
    if (datasetId < 0) {
        VariogramModel model = DefaultNonConditionalModel();
        Controller().ShowVariogramModelDialog(model, true, 1, true);
        return;
    }
    VariogramModel model(OwnedText(name), datasetId, centroidWeightDatasetId, EstimatorFromFlags(estimatorFlags),
                         estimatorDatasetId, populationDenominator, discretizationScheme, discretizationGeographyId,
                         discretizationWeightDatasetId, discretizationMaxPointCount, discretizationRandomPointCount);
    // The estimator flags are used twice: reduced to a single estimator for the model above, and
    // passed on unreduced to the dialog here.
    Controller().ShowVariogramModelDialog(model, datasetChoice, estimatorFlags, tabFlag);
}

void VELT_AddToLog(const QString& text) { Controller().AddToLog(text, true); }

// A plain string literal binds to this overload and not to the QString one, so it is treated as a
// format and its percent signs go through FormatLogText.
void VELT_AddToLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = FormatLogText(format, args);
    va_end(args);
    Controller().AddToLog(text, true);
}

void VELT_ShowHelpTopic(const char* topic) { Controller().ShowHelpTopic(topic); }

QString VELT_GetInvocationString(int methodId, const QString& methodKey, const QVector<MethodParameter>& parameters)
{
    return Controller().GetInvocationStringForMethod(methodId, methodKey, parameters);
}

QString VELT_GetMethodName(int methodId, const QString& methodKey)
{
    return Controller().GetMethodName(methodId, methodKey);
}

QString VELT_GetUniqueGeographyName(const QString& base) { return Controller().GetUniqueGeographyName(base); }

QString VELT_GetUniqueDatasetName(int geographyId, const QString& base)
{
    return Controller().GetUniqueDatasetName(geographyId, base);
}

int VELT_DisplayMap(int geographyId, qint64 time, const QString& title, ColorSchemeInfo fill, ColorSchemeInfo line,
                    SymbolSchemeInfo symbols)
{
    return Controller().CreateMapWindow(geographyId, time, title, fill, line, symbols);
}

bool VELT_DisplayMapLayer(int mapViewId, int geographyId, ColorSchemeInfo fill, ColorSchemeInfo line,
                          SymbolSchemeInfo symbols)
{
    return Controller().CreateMapLayer(mapViewId, geographyId, fill, line, symbols);
}

int VELT_DisplayScatterplot(int xDatasetId, int yDatasetId, qint64 time, const QString& title, ColorSchemeInfo scheme,
                            const QPointF* point, const QRectF* rect)
{
    // The x dataset comes first in the list and the y dataset second; the order is what tells the
    // axes apart.
    return ShowGraph(ScatterPlotGraph, { xDatasetId, yDatasetId }, time, title, scheme, point, rect);
}

int VELT_DisplayBoxplot(int datasetId, qint64 time, const QString& title)
{
    return ShowGraph(BoxPlotGraph, { datasetId }, time, title, ColorSchemeInfo(), nullptr, nullptr);
}

int VELT_DisplayHistogram(int datasetId, qint64 time, const QString& title)
{
    return ShowGraph(HistogramGraph, { datasetId }, time, title, ColorSchemeInfo(), nullptr, nullptr);
}

int VELT_DisplayTimePlot(int datasetId, const QString& title)
{
    // The caller names no time for this graph, so 0 fills that argument.
    return ShowGraph(TimePlotGraph, { datasetId }, 0, title, ColorSchemeInfo(), nullptr, nullptr);
}

void VELT_TimeSyncWindows(const QList<int>& viewIds, qint64 time) { Controller().SyncViews(viewIds, time); }

void VELT_ShowWarningDialog(const QString& title, const QString& text)
{
    // A modal box would hold up an unattended run until somebody closed it.
    if (VELT_TestingMode::IsOn())
        return;
    // A message box needs a widget application; a process without one gets the warning on stderr.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The text is passed as an argument and not as the format, so a percent sign in it is
        // printed as it stands.
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        return;
    }
    // The active window becomes the parent, or none if no window is active. The call returns only
    // after the user has closed the box.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void VELT_ShowExceptionDialog(const QString& message, const QString& error, const QString& details)
{
    VELTExceptionDlg dialog(message, error, details);
    dialog.exec();
}
