/*
 * Creates the output datasets of a kriging run and fills them interval by interval. The
 * constructor decides which outputs apply; Create adds them and keeps their ids, so it has to run
 * before Write, CrossValidate or BackTransform. Those three take one interval's results, indexed
 * by destination, and store them under the kept ids. Lists of dataset pairs are matched to results
 * by position, so the order in which Create appends them matters. The quantiles for the back
 * transform are also computed once in Create and reused for later intervals.
 */
#include "KrigingRunOutputs.h"

#include "ResultStore.h"
#include "varigon/VarigonMethodIds.h"

#include <QVariant>

#include <cmath>
#include <stdexcept>

namespace {
// The most structures of any time of the model.
int MostStructures(const VariogramModelProps& model)
{
    // The model can differ between times while the datasets are created once: with 2 structures at
    // one time and 3 at another, 3 pairs are needed. A model without times gives 0.
    int most = 0;
    for (const VariogramModelAtTProps& atT : model.models)
        most = std::max(most, int(atT.structures.size()));
    return most;
}

double NumberAt(const VELT_ConstDataContainer& data, int i) { return data.value(i); }
} // namespace

KrigingRunOutputs::KrigingRunOutputs(const KrigingArguments& a, const KrigingSettings& k,
                                     const VariogramModelProps& model, NewDatasetList& list)
    : mArguments(a), kSettings(k), mModel(model), mList(list)
{
    const bool oneGeography = k.srcGeoProps.id == k.destGeoProps.id;
    // Both conditions are needed to leave the plain estimates out: a factorial run within one
    // geography writes its components but no overall estimate or variance.
    mCreateEstimates = !(oneGeography && a.factorial);
    // The request for coefficients takes effect just for the two kriging types that Create can
    // label.
    mCoefficients =
        a.outputTrendCoefficients && (k.krigingType == TrendKriging || k.krigingType == ExternalDriftKriging);
    mType = ResultStore::DecimalType(k.destGeoProps);
    mFolder = a.outputFolder;
    // Within one geography the outputs go below the source dataset: path Data, id 12 and folder
    // Kriging give Data/<12>/Kriging.
    if (oneGeography)
        mFolder = QStringLiteral("%1/<%2>/%3")
                      .arg(VELT_GetDatasetProperties(a.srcDatasetId).hierarchyPath)
                      .arg(a.srcDatasetId)
                      .arg(a.outputFolder);
}

int KrigingRunOutputs::Add(int geography, const QString& name)
{
    const int id =
        mList.AddNewOutputDataset(VarigonMethod::Kriging, QVector<MethodParameter>(), geography, name, 1, 1, mFolder);
    // A negative id is not recorded as created, but it is still returned and ends up in the
    // caller's pair or member.
    if (id >= 0)
        mCreated.append(id);
    return id;
}

KrigingRunOutputs::Pair KrigingRunOutputs::AddPair(int geography, const QString& estimate, const QString& variance)
{
    Pair pair;
    pair.estimate = Add(geography, estimate);
    pair.variance = Add(geography, variance);
    return pair;
}

void KrigingRunOutputs::Create()
{
    const KrigingArguments& a = mArguments;
    const KrigingSettings& k = kSettings;
    const int destination = k.destGeoProps.id;
    QVariant source(a.srcDatasetId);
    if (mCreateEstimates) {
        mEstimate = Add(destination, a.estimateName);
        mVariance = Add(destination, a.varianceName);
        VELT_SetDatasetAttribute(mEstimate, QStringLiteral("Source dataset"), source);
        VELT_SetDatasetAttribute(mVariance, QStringLiteral("Source dataset"), source);
    }
    if (k.estimateMean)
        mTrend = AddPair(destination, QStringLiteral("Trend component estimate"),
                         QStringLiteral("Trend component variance"));
    if (mCoefficients) {
        // Tested before the intercept pair is added, so a trend run without coefficient codes gets
        // no coefficient datasets.
        if (k.krigingType == TrendKriging && k.trendCoefficients.isEmpty())
            throw std::logic_error("kSettings.trendCoefficients.size()");
        mCoefficientPairs.append(AddPair(destination, QStringLiteral("Trend intercept estimate"),
                                         QStringLiteral("Trend intercept variance")));
        if (k.krigingType == TrendKriging) {
            const char* labels[5] = { "X", "Y", "X-X", "X Y", "Y-Y" };
            // A code indexes labels, so it has to be 0 to 4. Codes 0 and 1 give pairs for X and Y
            // behind the intercept, three in all, and Write expects the trend results in that
            // order.
            for (int code : k.trendCoefficients) {
                const QString label = QStringLiteral("Trend coeff (%1)").arg(QLatin1String(labels[code]));
                mCoefficientPairs.append(
                    AddPair(destination, label + QStringLiteral(" estimate"), label + QStringLiteral(" variance")));
            }
        } else {
            // One pair per drift of the system, named after its dataset at the destinations.
            for (int d = 0; d < 3; ++d)
                if (a.srcDrift[d] >= 0) {
                    // The slot is tested on the source side but named from the destination side,
                    // so a drift has to be set at the same position in both. Unused slots leave no
                    // gap in the list of pairs.
                    const QString name = VELT_GetDatasetProperties(a.destDrift[d]).name;
                    mCoefficientPairs.append(AddPair(destination, QStringLiteral("Trend coeff (%1) estimate").arg(name),
                                                     QStringLiteral("Trend coeff (%1) variance").arg(name)));
                }
        }
    }
    const int structures = MostStructures(mModel);
    // Names count from 1 and the list from 0, so Basic model 1 is mComponents[0].
    if (a.factorial)
        for (int l = 1; l <= structures; ++l)
            mComponents.append(AddPair(destination, QStringLiteral("Basic model %1 estimate").arg(l),
                                       QStringLiteral("Basic model %1 variance").arg(l)));
    if (a.backTransform) {
        if (mCreateEstimates) {
            mBackTransformed = AddPair(destination, a.estimateName + QStringLiteral(", back transformed"),
                                       a.varianceName + QStringLiteral(", back transformed"));
            VELT_SetDatasetAttribute(mBackTransformed.estimate, QStringLiteral("Source dataset"), source);
            VELT_SetDatasetAttribute(mBackTransformed.variance, QStringLiteral("Source dataset"), source);
        }
        if (k.estimateMean)
            mTrendBackTransformed = AddPair(destination, QStringLiteral("Trend component estimate, back transformed"),
                                            QStringLiteral("Trend component variance, back transformed"));
        if (a.factorial)
            for (int l = 1; l <= structures; ++l)
                mComponentsBackTransformed.append(
                    AddPair(destination, QStringLiteral("Basic model %1 estimate, back transformed").arg(l),
                            QStringLiteral("Basic model %1 variance, back transformed").arg(l)));
        mQuantiles = BackTransformQuantiles();
    }
    // Residuals describe the observations, so these pairs go on the source geography, unlike the
    // outputs above.
    if (k.crossValidation) {
        const int sourceGeography = k.srcGeoProps.id;
        mResiduals = AddPair(sourceGeography, QStringLiteral("Kriging residuals"), QStringLiteral("Kriging SSR"));
        if (a.backTransform)
            mResidualsBackTransformed = AddPair(sourceGeography, QStringLiteral("Back-transformed kriging residuals"),
                                                QStringLiteral("Back-transformed kriging SSR"));
    }
}

void KrigingRunOutputs::Write(const Interval& interval, const KrigingOutput& r, const VELT_MissingData& missing)
{
    auto store = [&](int id, const QVector<double>& values) {
        ResultStore::StoreDecimals(id, interval, values, missing, mType);
    };
    // These four calls do not ask whether Create added the dataset, so the ids of skipped outputs
    // reach StoreDecimals too.
    store(mEstimate, r.estimates);
    store(mVariance, r.variances);
    store(mTrend.estimate, r.meanEstimates);
    store(mTrend.variance, r.meanVariances);
    // Bounded by both lists: a result without a dataset is ignored, and a dataset without a result
    // gets no values for this interval.
    for (int t = 0; t < mCoefficientPairs.size() && t < r.trendEstimates.size(); ++t) {
        store(mCoefficientPairs[t].estimate, r.trendEstimates[t]);
        store(mCoefficientPairs[t].variance, r.trendVariances[t]);
    }
    for (int l = 0; l < mComponents.size(); ++l) {
        // A time whose model has fewer structures leaves the later components without values.
        if (l < r.componentEstimates.size()) {
            store(mComponents[l].estimate, r.componentEstimates[l]);
            store(mComponents[l].variance, r.componentVariances[l]);
        }
    }
}

QString KrigingRunOutputs::IntervalText(const Interval& interval) const
{
    QString text;
    VELT_GetIntervalString(kSettings.srcGeoProps.timeFormat, interval, text);
    return text;
}

// Logs the mean error, mean absolute error and mean SSR, in that order, so the formats in texts
// have to follow it and take a string and a double. Residuals of -1 and 3 give a mean error of 1
// and a mean absolute error of 2.
void KrigingRunOutputs::LogMeans(const char* const texts[3], const QString& intervalText,
                                 const QVector<double>& residuals, const QVector<double>& ssr,
                                 const QVector<char>& counted) const
{
    double error = 0, absolute = 0, squares = 0;
    int count = 0, skipped = 0;
    for (int j = 0; j < residuals.size(); ++j) {
        if (!counted[j])
            continue;
        // One non-finite value drops the location from all three means, so they share one count
        // and a single infinity cannot spoil them.
        if (!std::isfinite(residuals[j]) || !std::isfinite(ssr[j])) {
            ++skipped;
            continue;
        }
        error += residuals[j];
        absolute += std::fabs(residuals[j]);
        squares += ssr[j];
        ++count;
    }
    const double nan = std::nan("");
    // Held in a variable so that the bytes behind constData outlive the log calls.
    const QByteArray text = intervalText.toUtf8();
    VELT_AddToLog(texts[0], text.constData(), count ? error / count : nan);
    VELT_AddToLog(texts[1], text.constData(), count ? absolute / count : nan);
    VELT_AddToLog(texts[2], text.constData(), count ? squares / count : nan);
    // A zero variance or a failed back transform gives no term; the means are over the rest.
    if (skipped > 0)
        VELT_AddToLog("Locations left out of the means for interval, %s: %d", text.constData(), skipped);
}

// Compares estimate j with observation j, which requires source and destination to number the same
// objects alike. Locations with a missing observation or an unchecked destination keep 0 and stay
// out of the means.
void KrigingRunOutputs::CrossValidate(const Interval& interval, const KrigingOutput& r,
                                      const VELT_MissingValueChecker& destChecker)
{
    const KrigingSettings& k = kSettings;
    const int n = r.estimates.size();
    QVector<double> residuals(n, 0.0), ssr(n, 0.0);
    QVector<char> counted(n, 0);
    for (int j = 0; j < n && j < k.srcData.count(); ++j) {
        if (k.srcData.isMissing(j) || !destChecker.checkId(j))
            continue;
        residuals[j] = r.estimates[j] - NumberAt(k.srcData, j);
        // The squared residual relative to the kriging variance: a residual of 2 with a variance
        // of 4 gives 1. An average near 1 means that the variances match the size of the errors. A
        // variance of 0 gives infinity or NaN, which is marked missing below.
        ssr[j] = residuals[j] * residuals[j] / r.variances[j];
        counted[j] = 1;
    }
    VELT_MissingData missing = VELT_MissingData(destChecker) + VELT_MissingData(k.srcChecker);
    // A separate copy, because a location without a finite ratio can still have a residual worth
    // storing.
    VELT_MissingData ssrMissing = missing;
    for (int j = 0; j < n; ++j)
        if (counted[j] && !std::isfinite(ssr[j]))
            ssrMissing.setMissing(j);
    const auto type = ResultStore::DecimalType(k.srcGeoProps);
    ResultStore::StoreDecimals(mResiduals.estimate, interval, residuals, missing, type);
    ResultStore::StoreDecimals(mResiduals.variance, interval, ssr, ssrMissing, type);
    static const char* const texts[3] = { "Mean error for interval, %s: %f", "Mean absolute error for interval, %s: %f",
                                          "Mean SSR for interval, %s: %f\n" };
    LogMeans(texts, IntervalText(interval), residuals, ssr, counted);
}

// Brings one interval's results back to the original scale, stores them and, under
// cross-validation, repeats the comparison there. False means that the progress call asked to
// stop.
bool KrigingRunOutputs::BackTransform(const Interval& interval, qint64 t, int i, int intervals, const KrigingOutput& r,
                                      const VELT_MissingValueChecker& destChecker)
{
    const KrigingArguments& a = mArguments;
    const KrigingSettings& k = kSettings;
    CumProb2ValMap map;
    // Only this method needs a reference distribution. Its map is built anew for time t, with
    // weights when a weight dataset is set; the exponential methods receive an empty map.
    const bool normalScores = a.backTransformFunction == QLatin1String("Normal score");
    if (normalScores)
        map = BuildCumProb2ValMap(VELT_ConstDataContainer(a.btReferenceDatasetId, t, 0, false),
                                  a.btWeightDatasetId != -1 ? VELT_ConstDataContainer(a.btWeightDatasetId, t, 0, false)
                                                            : VELT_ConstDataContainer());
    BackTransformSettings settings;
    settings.minValue = a.minSimulatedValue;
    settings.maxValue = a.maxSimulatedValue;
    settings.useLowerTail = a.useLowerTail;
    settings.lowerTailExponent = a.lowerTailExponent;
    settings.useUpperTail = a.useUpperTail;
    settings.upperTailType = a.upperTailType;
    settings.upperTailExponent = a.upperTailExponent;

    // Counting i from 0, four intervals give 25, 50, 75 and then 99, so the bar does not reach 100
    // while work remains. The divisor is at least 1 even for a count of 0.
    int p = (100 * i + 100) / std::max(1, intervals);
    if (p >= 100)
        p = 99;
    const int n = r.estimates.size();
    const int S = r.componentEstimates.size();
    QVector<double> estimate(n, 0.0), variance(n, 0.0), trend(n, 0.0), trendVariance(n, 0.0);
    QVector<QVector<double>> component(S, QVector<double>(n, 0.0)), componentVariance = component;
    // Starts from the destination filter and gains the locations whose transform fails. Components
    // and trend are stored with the plain filter instead.
    VELT_MissingData missing = destChecker;
    int shownPercent = -1;
    const QString& method = a.backTransformFunction;
    for (int j = 0; j < n; ++j) {
        if (!destChecker.checkId(j))
            continue;
        BackTransformEstimate(r.estimates[j], std::max(0.0, r.variances[j]), mQuantiles, map, method, settings,
                              estimate[j], variance[j]);
        // The negated comparison catches a NaN variance as well as a negative one. Estimate and
        // variance are voided together, so neither is stored without the other.
        if (!std::isfinite(estimate[j]) || !(variance[j] >= 0) || !std::isfinite(variance[j])) {
            estimate[j] = variance[j] = std::nan("");
            missing.setMissing(j);
        }
        // Rounding can leave a component's or the trend's variance a little below 0.
        for (int l = 0; l < S; ++l)
            BackTransformEstimate(r.componentEstimates[l][j], std::max(0.0, r.componentVariances[l][j]), mQuantiles,
                                  map, method, settings, component[l][j], componentVariance[l][j]);
        if (k.estimateMean)
            BackTransformEstimate(r.meanEstimates[j], std::max(0.0, r.meanVariances[j]), mQuantiles, map, method,
                                  settings, trend[j], trendVariance[j]);
        // Computed in 64 bits because 100 * j leaves the int range once j passes 21474836.
        // Reporting on a change of value limits this to 100 calls per interval.
        const int percent = int(qint64(100) * j / n);
        if (percent != shownPercent) {
            shownPercent = percent;
            const QByteArray text = QStringLiteral("Performing back transform (%1%)...").arg(percent).toUtf8();
            // Leaves before the first store, so a stopped interval writes none of its
            // back-transformed values.
            if (!VELT_Progress::UpdateProgress(p, text.constData()))
                return false;
        }
    }
    ResultStore::StoreDecimals(mBackTransformed.estimate, interval, estimate, missing, mType);
    ResultStore::StoreDecimals(mBackTransformed.variance, interval, variance, missing, mType);
    // S is the number of structures at this time and can be below the number of datasets; the
    // later ones then get no values.
    for (int l = 0; l < mComponentsBackTransformed.size() && l < S; ++l) {
        ResultStore::StoreDecimals(mComponentsBackTransformed[l].estimate, interval, component[l], destChecker, mType);
        ResultStore::StoreDecimals(mComponentsBackTransformed[l].variance, interval, componentVariance[l], destChecker,
                                   mType);
    }
    ResultStore::StoreDecimals(mTrendBackTransformed.estimate, interval, trend, destChecker, mType);
    ResultStore::StoreDecimals(mTrendBackTransformed.variance, interval, trendVariance, destChecker, mType);

    if (!k.crossValidation)
        return true;
    QVector<double> residuals(n, 0.0), ssr(n, 0.0);
    QVector<char> counted(n, 0);
    for (int j = 0; j < n && j < k.srcData.count(); ++j) {
        if (k.srcData.isMissing(j) || !destChecker.checkId(j))
            continue;
        // The observation goes through the same method as the estimates, so both are on the
        // original scale when subtracted. An observed 2 becomes about 7.39 under e^x and 100 under
        // 10^x; method names have to match exactly.
        const double z = NumberAt(k.srcData, j);
        double observed = 0;
        if (normalScores)
            observed = BackTransformValue(z, settings, map);
        else if (method == QLatin1String("e^x"))
            observed = std::exp(z);
        else if (method == QLatin1String("10^x"))
            observed = std::pow(10.0, z);
        else
            throw std::logic_error("Invalid back-transform method");
        residuals[j] = estimate[j] - observed;
        ssr[j] = residuals[j] * residuals[j] / variance[j];
        counted[j] = 1;
    }
    // Carries the failed transforms along: their NaN estimates make NaN residuals, which are
    // marked missing here and skipped by LogMeans.
    VELT_MissingData cvMissing = missing + VELT_MissingData(k.srcChecker);
    VELT_MissingData ssrMissing = cvMissing;
    for (int j = 0; j < n; ++j)
        if (counted[j] && !std::isfinite(ssr[j]))
            ssrMissing.setMissing(j);
    // The residual datasets lie on the source geography, so its number type applies here rather
    // than mType.
    const auto type = ResultStore::DecimalType(k.srcGeoProps);
    ResultStore::StoreDecimals(mResidualsBackTransformed.estimate, interval, residuals, cvMissing, type);
    ResultStore::StoreDecimals(mResidualsBackTransformed.variance, interval, ssr, ssrMissing, type);
    static const char* const texts[3] = { "Mean back-transform error for interval, %s: %f",
                                          "Mean absolute back-transform error for interval, %s: %f",
                                          "Mean back-transform SSR for interval, %s: %f\n" };
    LogMeans(texts, IntervalText(interval), residuals, ssr, counted);
    return true;
}
