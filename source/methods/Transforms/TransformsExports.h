#pragma once
// What the Transforms plug-in exports to the host: its method records, the four methods, the
// back transform's tab entry points and the data-change notifications that its open tabs hear,
// each declared with the type the host calls it through.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"

QV_EXPORT_ENTRY_POINT(GetStatsMethods);

QV_EXPORT_METHOD_ENTRY_POINT(ZScoreTransform);
QV_EXPORT_METHOD_ENTRY_POINT(TimeWeightedZScore);
QV_EXPORT_METHOD_ENTRY_POINT(NormalScoreTransform);
QV_EXPORT_METHOD_ENTRY_POINT(NormalScoreBackTransform);

// Every call makes a back-transform panel, whatever the method id.
QV_EXPORT_TAB_ENTRY_POINTS();

QV_EXPORT_DATA_NOTICES();
