#pragma once
// The inputs the case and population cluster methods share: the two datasets, the time range, the
// number of randomizations, alpha and the name stem, read by position from the values the caller
// passes, with the checks every caller gets whatever its panel let through.

#include "PluginAPI.h"

#include <QString>
#include <QVector>

struct ClusterRunInputs
{
    static constexpr int Count = 8;

    // Reads the values but the fifth (the method's own); false, with the refusal shown and logged
    // in the method's words ("Turnbull's method"), for values no run can take.
    bool Read(const QVector<MethodParameter>& values, const QString& method);

    int caseDatasetId = -1;
    int populationDatasetId = -1;
    qint64 startTime = 0;
    qint64 endTime = 0;
    int randomizations = 0;
    double alpha = 0.05;
    QString stem;

    int geographyId = -1;
    GeoProps geography;
    DatasetProps caseDataset;

    // "%s/<%d>": the output folder below the case dataset.
    QString OutputFolder() const;
    bool IsProvisional() const;
};

// A refusal of the caller's values: the warning box and the same text in the log; false.
bool RefuseValues(const QString& title, const QString& text);
