#pragma once
// The plug-in interface's requests to the application: each forwards to one operation of the
// installed controller and returns its answer unchanged. A controller must be installed.

#include "quenderwick_export.h"

#include "ColorSchemeInfo.h"
#include "MethodParameter.h"
#include "MethodReport.h"
#include "SymbolSchemeInfo.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

QUENDERWICK_EXPORT int VELT_ShowMethod(int methodId, const QString& methodKey,
                                       const QVector<MethodParameter>& parameters);
QUENDERWICK_EXPORT bool VELT_ExecuteMethod(int methodId, const QString& methodKey,
                                           const QVector<MethodParameter>& parameters, MethodReport& report);
QUENDERWICK_EXPORT void VELT_ShowSpatialWeightSetDialog(int geographyId, bool includeEgo, bool egoChoice);
// A negative dataset id asks for a model without data (a default spherical model over the year
// 2000); otherwise the model is built from the name and the ten integers in constructor order.
QUENDERWICK_EXPORT void VELT_ShowVariogramModelDialog(const QString& name, int datasetId, int centroidWeightDatasetId,
                                                      int estimatorFlags, int estimatorDatasetId,
                                                      int populationDenominator, int discretizationScheme,
                                                      int discretizationGeographyId, int discretizationWeightDatasetId,
                                                      int discretizationMaxPointCount,
                                                      int discretizationRandomPointCount, bool datasetChoice,
                                                      bool tabFlag);
QUENDERWICK_EXPORT void VELT_AddToLog(const QString& text);
// printf-style: each directive is formatted by the C rules in the C locale. "%s" takes UTF-8, "%ls"
// UTF-16 text (char16_t*), "%lc" a UTF-16 unit; "%n" takes its pointer but stores nothing.
QUENDERWICK_EXPORT void VELT_AddToLog(const char* format, ...);
QUENDERWICK_EXPORT void VELT_ShowHelpTopic(const char* topic);
QUENDERWICK_EXPORT QString VELT_GetInvocationString(int methodId, const QString& methodKey,
                                                    const QVector<MethodParameter>& parameters);
QUENDERWICK_EXPORT QString VELT_GetMethodName(int methodId, const QString& methodKey);
QUENDERWICK_EXPORT QString VELT_GetUniqueGeographyName(const QString& base);
QUENDERWICK_EXPORT QString VELT_GetUniqueDatasetName(int geographyId, const QString& base);

QUENDERWICK_EXPORT int VELT_DisplayMap(int geographyId, qint64 time, const QString& title, ColorSchemeInfo fill,
                                       ColorSchemeInfo line, SymbolSchemeInfo symbols);
QUENDERWICK_EXPORT bool VELT_DisplayMapLayer(int mapViewId, int geographyId, ColorSchemeInfo fill, ColorSchemeInfo line,
                                             SymbolSchemeInfo symbols);
QUENDERWICK_EXPORT int VELT_DisplayScatterplot(int xDatasetId, int yDatasetId, qint64 time, const QString& title,
                                               ColorSchemeInfo scheme, const QPointF* point, const QRectF* rect);
QUENDERWICK_EXPORT int VELT_DisplayBoxplot(int datasetId, qint64 time, const QString& title);
QUENDERWICK_EXPORT int VELT_DisplayHistogram(int datasetId, qint64 time, const QString& title);
QUENDERWICK_EXPORT int VELT_DisplayTimePlot(int datasetId, const QString& title);
QUENDERWICK_EXPORT void VELT_TimeSyncWindows(const QList<int>& viewIds, qint64 time);

// A modal warning box with an OK button; nothing in testing mode or without a widget application.
QUENDERWICK_EXPORT void VELT_ShowWarningDialog(const QString& title, const QString& text);

// Runs the application-error dialog modally with the three texts and returns when it closes.
QUENDERWICK_EXPORT void VELT_ShowExceptionDialog(const QString& message, const QString& error, const QString& details);
