#pragma once
// Builds geography files from ESRI shapefiles and their dBASE tables: objects go through a
// VELTBuilder, records that cannot be used are reported, and id values are mapped to chain ids.

#include "kestrelon_export.h"

#include "KRDatum.h"
#include "ProgressCallback.h"
#include "timeRange.h"

#include <QMap>
#include <QPair>
#include <QVector>

class Kestrels;

// Why a record or chain was not imported as it stands, in the problem lists.
enum ShapeImportProblem {
    ShapeNoTime = 0,       // record: the time callback gave no valid time
    ShapeNoObject = 1,     // record: no usable object (damaged shape, open ring, a multipoint of several points...)
    ShapeNotSimple = 2,    // chain: holds a polygon that is not simple
    ShapeNoId = 3,         // record: the id cell is empty
    ShapeOutsideBounds = 4 // record: an object lies outside the geography's bounds
};

// Each record holds over the range that timeOfRecord gives it; records with equal values in the id
// column become one chain. With a target, ids found in datum2ChainIdMap add to those chains. The
// output file is named in UTF-8, the shapefile in the local encoding. True
// when the output file was written; otherwise the reason is in Kestrels::KRError.
KESTRELON_EXPORT bool BuildFromShapeFile(Kestrels* target, bool newWins, const char* shpPath, const char* outputFile,
                                         int idField, bool (*timeOfRecord)(int record, timeRange& range),
                                         QVector<QPair<int, int>>& chainProblems,
                                         QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& datum2ChainIdMap,
                                         bool polygonFlag, ProgressCallback progress);

// Every object holds over one range. Without a fuse field each object becomes a chain of its own;
// with one, the records sharing a value are fused (polygon rings gathered into one polygon).
KESTRELON_EXPORT bool BuildFromShapeFile(Kestrels* target, bool newWins, const char* shpPath, const char* outputFile,
                                         int mergeField, int fuseField, const timeRange& range,
                                         QVector<QPair<int, int>>& chainProblems,
                                         QVector<QPair<int, int>>& recordProblems, QMap<KRDatum, int>& datum2ChainIdMap,
                                         bool polygonFlag, ProgressCallback progress);
