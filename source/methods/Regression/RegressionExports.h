#pragma once
// What the Regression plug-in exports to the host: its life, its six methods and their tabs, its
// model store in the project, the data-change notices, whether datasets are in use, and the import
// of first-generation problems, each declared with the type the host calls it through.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"

QV_EXPORT_ENTRY_POINT(InitializeDLL);
QV_EXPORT_ENTRY_POINT(UninitializeDLL);
QV_EXPORT_ENTRY_POINT(GetStatsMethods);

QV_EXPORT_METHOD_ENTRY_POINT(AspatialRegression);
QV_EXPORT_METHOD_ENTRY_POINT(GWR);
QV_EXPORT_METHOD_ENTRY_POINT(MixedModelRegression);
QV_EXPORT_METHOD_ENTRY_POINT(SpatialRegression);
QV_EXPORT_METHOD_ENTRY_POINT(PCA);
QV_EXPORT_METHOD_ENTRY_POINT(Discriminant);

// Null, creating nothing, for a method id the plug-in does not offer.
QV_EXPORT_TAB_ENTRY_POINTS();

QV_EXPORT_ENTRY_POINT(SaveDLLState);
QV_EXPORT_ENTRY_POINT(RestoreDLLState);
QV_EXPORT_ENTRY_POINT(VELTDatasetsInUse);

QV_EXPORT_DATA_NOTICES();

QV_EXPORT_ENTRY_POINT(ImportQuorvantaProblem);
