#pragma once
// What the geostatistics plug-in exports to the host: its method list, the method entry points,
// the tab entry points of its dialogs and the data-change notifications that its open dialogs hear,
// each declared with the type the host calls it through; and the runs that the program calls
// directly, with the types it calls them through.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"
#include "varigon/VarigonEntryPoints.h"

QV_EXPORT_ENTRY_POINT(GetStatsMethods);

QV_EXPORT_METHOD_ENTRY_POINT(UnivariateKriging);
QV_EXPORT_METHOD_ENTRY_POINT(PoissonSmoothing);
QV_EXPORT_METHOD_ENTRY_POINT(NoiseFiltering);

QV_DECLARE_EXPORT(VarigonEntryPoint::UniKriging, UniKriging);
QV_DECLARE_EXPORT(VarigonEntryPoint::SGS, SGS);
QV_DECLARE_EXPORT(VarigonEntryPoint::PField, PField);

// A dialog for the methods of a tab (kriging, SGS and P-field simulation); null for every other id.
QV_EXPORT_TAB_ENTRY_POINTS();

QV_EXPORT_DATA_NOTICES();
QV_EXPORT_ENTRY_POINT(VELTVariogramModelChanged);
