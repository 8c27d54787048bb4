#pragma once
// The datasets a univariate kriging run creates and fills: estimates and variances, the kriged
// trend, trend coefficients, factorial components, their back-transformed twins and the
// cross-validation residuals, created before the first interval in one fixed order and written
// interval by interval; with the cross-validation and back transform of each interval.

#include "BackTransform.h"
#include "varigon/KrigingArguments.h"
#include "KrigingDestinations.h"
#include "KrigingSettings.h"
#include "NewDatasetList.h"

#include <QString>
#include <QVector>

class KrigingRunOutputs
{
public:
    // Datasets go into the list; the arguments and settings must outlive this record.
    KrigingRunOutputs(const KrigingArguments& arguments, const KrigingSettings& kSettings,
                      const VariogramModelProps& model, NewDatasetList& list);

    // Creates every dataset of the run. Throws std::logic_error "kSettings.trendCoefficients.size()"
    // for trend coefficients of a trend without terms.
    void Create();

    // The interval's values with the destination checker's marks (the results' own added).
    void Write(const Interval& interval, const KrigingOutput& results, const VELT_MissingData& missing);
    // Residuals and SSR of an interval kriged onto its own sources, logged as means.
    void CrossValidate(const Interval& interval, const KrigingOutput& results,
                       const VELT_MissingValueChecker& destChecker);
    // False when the user cancelled. intervalIndex of intervalCount places the progress.
    bool BackTransform(const Interval& interval, qint64 t, int intervalIndex, int intervalCount,
                       const KrigingOutput& results, const VELT_MissingValueChecker& destChecker);

    // Every dataset created, in creation order.
    const QVector<int>& Created() const { return mCreated; }
    int EstimateId() const { return mEstimate; }
    int VarianceId() const { return mVariance; }
    // The interval as the log names it, in the source's time format.
    QString IntervalText(const Interval& interval) const;

private:
    struct Pair
    {
        int estimate = -1;
        int variance = -1;
    };
    int Add(int geography, const QString& name);
    Pair AddPair(int geography, const QString& estimate, const QString& variance);
    // Means of the residuals, their absolute values and the SSR, over the finite terms.
    void LogMeans(const char* const texts[3], const QString& intervalText, const QVector<double>& residuals,
                  const QVector<double>& ssr, const QVector<char>& counted) const;

    const KrigingArguments& mArguments;
    const KrigingSettings& kSettings;
    const VariogramModelProps& mModel;
    NewDatasetList& mList;
    QString mFolder;
    bool mCreateEstimates = false;
    bool mCoefficients = false;
    VELT_DataContainer::DataType mType = VELT_DataContainer::VectorDouble;
    QVector<int> mCreated;
    QVector<double> mQuantiles;

    int mEstimate = -1;
    int mVariance = -1;
    Pair mTrend;
    QVector<Pair> mCoefficientPairs;
    QVector<Pair> mComponents;
    Pair mBackTransformed;
    Pair mTrendBackTransformed;
    QVector<Pair> mComponentsBackTransformed;
    Pair mResiduals;
    Pair mResidualsBackTransformed;
};
