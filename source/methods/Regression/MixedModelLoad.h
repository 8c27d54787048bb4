#pragma once
// Reads the datasets of one mixed-model interval at one time: the dependent variable, the datasets
// of every term, the subject variable and, when the model has one, a decimal weight dataset.

#include "VELT_ConstDataContainer.h"
#include "VELT_MissingData.h"

#include <QMap>
#include <QSet>
#include <QVector>

// A model term's two lists of dataset ids; both are read alike.
struct MixedModelTermDatasets
{
    QVector<int> first;
    QVector<int> second;
};

// The subject (read when readSubject is set) and weight (read when weightId >= 0) values and
// their missing ids.
struct MixedModelGroupingValues
{
    QVector<double> subject;
    QSet<int> subjectMissing;
    QVector<double> weight;
    QSet<int> weightMissing;
};

// False when the dependent dataset has no valid value at the time (cancelled untouched), or when
// the user cancels between terms (cancelled set to 1). Each term's missing records are merged into
// missing; the dependent's own are not.
bool LoadMixedModelIntervalData(int dependentId, qint64 time, bool readSubject, int subjectId, int weightId,
                                const QVector<MixedModelTermDatasets>& terms, VELT_ConstDataContainer& dependent,
                                QMap<int, VELT_ConstDataContainer>& firstTerms,
                                QMap<int, VELT_ConstDataContainer>& secondTerms, VELT_MissingData& missing,
                                MixedModelGroupingValues& grouping, char& cancelled);
