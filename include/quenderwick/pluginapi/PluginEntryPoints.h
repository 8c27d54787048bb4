#pragma once
// The entry points a method plug-in may export, each with the one type the host calls it through.
// The host looks every export up with QV_ENTRY_POINT and so has no function type of its own; a
// plug-in declares its exports from these types with QV_EXPORT_ENTRY_POINT and
// QV_EXPORT_METHOD_ENTRY_POINT and checks each with QV_CHECK_ENTRY_POINT (or
// QV_CHECK_METHOD_ENTRY_POINT for the export of a method key), so an export of another type does
// not compile. The host binds a method key only through the checked export that
// QV_CHECK_METHOD_ENTRY_POINT leaves beside it, so a key that names an export of another type is
// never called as a method.

#include "DatasetProps.h"
#include "GeoProps.h"
#include "MethodParameter.h"
#include "MethodReport.h"
#include "StatsMethodInfo.h"
#include "VariogramModelProps.h"

#include <QByteArray>
#include <QDataStream>
#include <QLibrary>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <type_traits>
#include <vector>

class QWidget;

namespace EntryPoint {
// Life of the plug-in: right after loading and before unloading.
using InitializeDLL = void (*)();
using UninitializeDLL = void (*)();

using GetStatsMethods = GetStatsMethodsFunction;
// The export of a method key, when the method's record carries no entry point of its own.
using Method = MethodFunction;

// A plug-in's own tab for a method: made, saved, restored, run and deleted by tab key.
using CreateMethodTabWidget = QWidget* (*)(int methodId, int tabKey, const QList<GeoProps>& geographies,
                                           const QMap<int, QMap<int, DatasetProps>>& datasets,
                                           const QMap<int, VariogramModelProps>& variogramModels,
                                           const QVector<MethodParameter>& presets);
using DeleteMethodTabWidget = void (*)(int tabKey);
using SaveMethodDialogSettings = void (*)(QDataStream& stream, int tabKey);
using RestoreMethodDialogSettings = bool (*)(QDataStream& stream, int tabKey, int version);
// The geostatistics plug-in gives the result of its dialog's Run (false for a key it has not
// filed); the other plug-ins return whether a tab of that key ran. The host ignores the result.
using RunTabMethod = bool (*)(int tabKey);

// The plug-in's own record in the project file.
using SaveDLLState = void (*)(QDataStream& stream);
using RestoreDLLState = void (*)(QDataStream& stream, int version);
// Whether any of the packed dataset ids is in use by the plug-in, asked before datasets are deleted.
using VELTDatasetsInUse = bool (*)(const QList<int>& datasetIds);

// Notices of changed project data.
using VELTGeographyChanged = void (*)(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change);
using VELTDatasetsChanged = void (*)(int geographyId, const QList<DatasetProps>& datasets, int change);
using VELTWeightSetChanged = void (*)(const GeoProps& geography);
using VELTVariogramModelChanged = void (*)(const DatasetProps& dataset);

// The import of a first-generation problem into the regression plug-in.
using ImportQuorvantaProblem = bool (*)(int problemIndex, int geographyId, const QString& name, int modelType,
                                        const QList<int>& weightSetIds, bool zeroIntercept, int dependentId,
                                        int laggedDependentId, const QList<int>& independentIds,
                                        const QList<int>& laggedIndependentIds, int structuralId,
                                        const QList<int>& expansionIds, const QList<int>& heteroskedasticIds,
                                        const QList<int>& instrumentalIds, int trendOrder, int expansionOrder);

// The export of the given name in the library as the given type; null when the library or the
// export is missing.
template <typename Function>
Function LookUp(QLibrary* library, const char* name)
{
    return library ? reinterpret_cast<Function>(library->resolve(name)) : nullptr;
}

// The method export of the key that the plug-in checked with QV_CHECK_METHOD_ENTRY_POINT; null
// when the library did not check an export of that name (it may have one of another type).
inline Method LookUpMethod(QLibrary* library, const QByteArray& key)
{
    QByteArray name("QvMethodEntryPoint_");
    name += key;
    const auto* checked = library ? reinterpret_cast<const Method*>(library->resolve(name.constData())) : nullptr;
    return checked ? *checked : nullptr;
}
} // namespace EntryPoint

// The library's export of one of the entry points above, typed by its alias.
#define QV_ENTRY_POINT(library, name) EntryPoint::LookUp<EntryPoint::name>(library, #name)

// Declares the plug-in's export name with the function type that the pointer type Alias points to,
// so that the export's signature is the alias's and only its definition writes it out again.
#define QV_DECLARE_EXPORT(Alias, name) extern "C" Q_DECL_EXPORT std::remove_pointer_t<Alias> name
// The export of one of the entry points above, and of a method key.
#define QV_EXPORT_ENTRY_POINT(name) QV_DECLARE_EXPORT(EntryPoint::name, name)
#define QV_EXPORT_METHOD_ENTRY_POINT(name) QV_DECLARE_EXPORT(EntryPoint::Method, name)
// The declarations of the five tab entry points and of the three notices of changed data that
// QV_CHECK_TAB_ENTRY_POINTS and QV_CHECK_DATA_NOTICES check.
#define QV_EXPORT_TAB_ENTRY_POINTS()                    \
    QV_EXPORT_ENTRY_POINT(CreateMethodTabWidget);       \
    QV_EXPORT_ENTRY_POINT(DeleteMethodTabWidget);       \
    QV_EXPORT_ENTRY_POINT(SaveMethodDialogSettings);    \
    QV_EXPORT_ENTRY_POINT(RestoreMethodDialogSettings); \
    QV_EXPORT_ENTRY_POINT(RunTabMethod)
#define QV_EXPORT_DATA_NOTICES()                 \
    QV_EXPORT_ENTRY_POINT(VELTGeographyChanged); \
    QV_EXPORT_ENTRY_POINT(VELTDatasetsChanged);  \
    QV_EXPORT_ENTRY_POINT(VELTWeightSetChanged)

// In a plug-in, after the export's definition: stops the build when its type is not the alias's, or
// when a definition of other parameters left the declared export beside it undefined.
#define QV_CHECK_ENTRY_POINT(name)                                     \
    static_assert(std::is_same_v<decltype(&::name), EntryPoint::name>, \
                  "The export " #name " does not have the type the host calls it through")
// The method check also exports the checked entry point under "QvMethodEntryPoint_" and the
// export's name, the one form in which the host takes a method key's export; it defines that
// export, so it stands in one source file of the plug-in.
#define QV_CHECK_METHOD_ENTRY_POINT(name)                                                          \
    static_assert(std::is_same_v<decltype(&::name), EntryPoint::Method>,                           \
                  "The method export " #name " does not have the type the host calls it through"); \
    extern "C" __attribute__((visibility("default"), used)) const EntryPoint::Method QvMethodEntryPoint_##name = &::name
// The five tab entry points of a plug-in with tabs of its own, and the three notices of changed
// geographies, datasets and weight sets that its open tabs hear.
#define QV_CHECK_TAB_ENTRY_POINTS()                    \
    QV_CHECK_ENTRY_POINT(CreateMethodTabWidget);       \
    QV_CHECK_ENTRY_POINT(DeleteMethodTabWidget);       \
    QV_CHECK_ENTRY_POINT(SaveMethodDialogSettings);    \
    QV_CHECK_ENTRY_POINT(RestoreMethodDialogSettings); \
    QV_CHECK_ENTRY_POINT(RunTabMethod)
#define QV_CHECK_DATA_NOTICES()                 \
    QV_CHECK_ENTRY_POINT(VELTGeographyChanged); \
    QV_CHECK_ENTRY_POINT(VELTDatasetsChanged);  \
    QV_CHECK_ENTRY_POINT(VELTWeightSetChanged)
