#pragma once
// Builds geography files from a feature class of a File Geodatabase: each row's shape becomes an
// object held over a time range, rows that cannot be used are reported, and each row's chains are
// handed back so that the caller pairs rows with objects whatever rows were left out.

#include "kestrelon_export.h"

#include "KRDatum.h"
#include "ProgressCallback.h"
#include "timeRange.h"

#include <QMap>
#include <QPair>
#include <QVector>

class GDBTable;
class Kestrels;
struct GDBFieldValue;

// Why a row was not imported as it stands, in recordProblems.
enum GDBImportProblem {
    GDBNoTime = 0,   // the row's range ends before it starts (first element: the row)
    GDBNoObject = 1, // the row yields no object (the row)
    GDBNoId = 3,     // the row's id value is null (the row's object id)
    GDBCurves = 4    // the row's shape has curve segments (the row)
};

// The id a field value stands for: integers, reals and text as they are, a date as its yyyymmdd;
// missing for nulls and fields of other types.
KESTRELON_EXPORT KRDatum GDBIdValue(const GDBFieldValue& value);

// Every row holds over range. With a target, rows join the chains of their ids found in
// datum2ChainIdMap (ids converted to the kind of its keys) or make new ones; without one, every row
// makes chains of its own. rowChains receives, per row in object id order, the ids of the chains
// its objects went to (none for a refused row); a multipoint row keeps all its points, the first in
// the chain of its id, the others in chains of their own. The output file is named in UTF-8. True
// when it was written; otherwise the reason is in Kestrels::KRError.
KESTRELON_EXPORT bool BuildFromGeodatabase(Kestrels* target, bool newWins, GDBTable& table, const char* outputFile,
                                           int idField, const timeRange& range, QVector<QPair<int, int>>& chainProblems,
                                           QVector<QPair<int, int>>& recordProblems,
                                           QMap<KRDatum, int>& datum2ChainIdMap, QVector<QVector<int>>& rowChains,
                                           bool polygonFlag, ProgressCallback progress);

// Row k holds over rowRanges[k]; rows with equal id values join one chain, also without a target.
// A row without a range of its own (beyond the list, or ending before it starts) is reported.
KESTRELON_EXPORT bool BuildFromGeodatabase(Kestrels* target, bool newWins, GDBTable& table, const char* outputFile,
                                           int idField, const QVector<timeRange>& rowRanges,
                                           QVector<QPair<int, int>>& chainProblems,
                                           QVector<QPair<int, int>>& recordProblems,
                                           QMap<KRDatum, int>& datum2ChainIdMap, QVector<QVector<int>>& rowChains,
                                           bool polygonFlag, ProgressCallback progress);
