#pragma once
// Reading the XML definition the geodatabase keeps for each of its tables.

#include <QString>

// GDAL writes a feature class's definition four levels deep (a field's name within its field list)
// and ArcGIS's index lists go a few levels further; the limit leaves ample room while keeping Qt's
// DOM parser, which recurses once per level, off deep input.
constexpr int kDeepestDefinition = 64;

// Whether a layer's definition may be handed to the DOM parser: well-formed and nested no deeper
// than kDeepestDefinition.
bool GDBDefinitionParsable(const QString& definition);
