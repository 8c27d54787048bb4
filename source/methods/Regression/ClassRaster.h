#pragma once
// The raster that holds the most likely class of every pixel: as narrow as its labels allow, 8, 16
// or 32 signed bits, so that no label wraps. The smallest value of the chosen width marks the
// pixels without a class, so the labels must lie above it.

#include "PluginAPI.h"

#include <QSet>
#include <QVector>

// 8 when every label lies in [-127, 127], 16 in [-32767, 32767], else 32.
int ClassRasterBits(const QVector<int>& labels);

// The bits for the labels an integer group dataset holds at any time (each cut to 32 bits, as the
// classes take them); 32 when they cannot be read.
int ClassRasterBitsOfGroup(int groupDatasetId);

// One image of the class raster of the given bits; the pixels in missing get the marker.
bool AddClassImage(int datasetId, int bits, const Interval& interval, const QVector<int>& labels,
                   const QSet<int>& missing);
