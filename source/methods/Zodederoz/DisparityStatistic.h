#pragma once
// One disparity statistic of a run (the rate difference or the rate ratio): its four output
// datasets, the per-object results of the interval being analysed, the significance labels and
// the map of those labels.

#include "MultipleTesting.h"
#include "NewDatasetList.h"
#include "PluginAPI.h"
#include "RateDisparity.h"

#include <QSet>
#include <QString>
#include <QVector>

class DisparityStatistic
{
public:
    // abbreviation "RD" or "RR"; neutral the value of no disparity (0 or 1), which splits the
    // significant objects into the two directions of a two-tailed test.
    DisparityStatistic(const char* abbreviation, double neutral);

    // The statistic, value, p value and label datasets, in that order, appended to the report.
    void CreateOutputs(NewDatasetList& list, const QVector<MethodParameter>& values, int geographyId,
                       const QString& folderPath, const char* statisticDescription, const char* valueDescription,
                       MethodReport* report);

    // Empty results for the objects of the next interval.
    void Begin(int objectCount);
    void SetMissing(int object);
    // The value is stored multiplied by scale; an invalid result makes the object missing.
    void Set(int object, const RateDisparity::Result& result, double scale = 1.0);
    // Objects made missing because the statistic does not exist for them (counted for the log).
    int UndefinedCount() const;
    const QSet<int>& Missing() const;

    void Label(double alpha, MultipleTesting::Correction correction, bool twoTailed);
    const QVector<QString>& Labels() const;
    void Store(const Interval& interval) const;

    int LabelDatasetId() const;
    // The categorical colour scheme of the label map.
    ColorSchemeInfo LabelScheme(bool twoTailed) const;

private:
    QString mAbbreviation;
    double mNeutral;
    QVector<int> mIds;
    QVector<double> mZ;
    QVector<double> mValues;
    QVector<double> mP;
    QVector<QString> mLabels;
    QSet<int> mMissing;
    int mUndefined = 0;
};
