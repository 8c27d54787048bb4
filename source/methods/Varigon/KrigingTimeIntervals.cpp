/*
 * Starts from the variogram model's intervals and cuts them down input by input, so the order of
 * the cuts does not matter but the model has to come first. KrigingTimeInputsOf gathers ids, flags
 * and the two geographies' object times; KrigingTimeIntervals looks up dataset times itself and
 * passes each list through Narrow. Model intervals [0, 10] and [20, 30] with source times [5, 25]
 * leave [5, 10] and [20, 25]; a run from 8 to 22 then leaves [8, 10] and [20, 22].
 */
#include "KrigingTimeIntervals.h"

namespace {
QVector<Interval> DatasetTimes(int datasetId)
{
    QVector<Interval> times;
    VELT_GetAllDatasetTimes(datasetId, 0, times);
    return times;
}

QVector<Interval> ObjectTimes(int geographyId)
{
    QVector<Interval> times;
    VELT_GetAllObjectTimes(geographyId, times);
    return times;
}

// Narrowing always treats an empty list as no time at all: an input without data rules out every
// interval rather than none.
void Narrow(QVector<Interval>& working, const QVector<Interval>& by)
{
    working = VELT_IntervalIntersection(working, by, true);
}

void NarrowBySupport(QVector<Interval>& working, const KrigingTimeInputs::Support& side)
{
    if (side.customCentroids) {
        Narrow(working, ObjectTimes(DataId(side.centroidDataset).GeoId()));
        Narrow(working, DatasetTimes(side.centroidDataset));
    }
    // Under other schemes the discretization ids are ignored, even when they are set.
    if (side.discScheme == 2) {
        Narrow(working, ObjectTimes(side.discGeography));
        if (side.discWeightDataset >= 0)
            Narrow(working, DatasetTimes(side.discWeightDataset));
    }
}
} // namespace

KrigingTimeInputs KrigingTimeInputsOf(const KrigingArguments& a, const VariogramModelProps* model)
{
    KrigingTimeInputs in;
    in.start = a.startTime;
    in.end = a.endTime;
    in.srcObjectTimes = ObjectTimes(DataId(a.srcDatasetId).GeoId());
    in.srcDatasetId = a.srcDatasetId;
    in.destObjectTimes = ObjectTimes(a.destGeographyId);
    in.maskDatasetId = a.maskDatasetId;
    in.model = model;
    // Filled by position: the order must match the field order of Support, and two swapped ids
    // would still compile.
    in.src = { a.srcCustomCentroids, a.srcCentroidPointDataset, a.srcDiscScheme, a.srcDiscGeography,
               a.srcDiscWeightDataset };
    in.dest = { a.destCustomCentroids, a.destCentroidPointDataset, a.destDiscScheme, a.destDiscGeography,
                a.destDiscWeightDataset };
    in.populationAdjustment = a.populationAdjustment;
    in.populationDatasetId = a.populationDatasetId;
    in.estimationType = a.estimationType;
    in.externalDrifts = a.useExternalDrifts != 0;
    in.localMeanDatasetId = a.localMeanDatasetId;
    in.localMeanVarianceDatasetId = a.localMeanVarianceDatasetId;
    for (int k = 0; k < 3; ++k) {
        in.srcDrift[k] = a.srcDrift[k];
        in.destDrift[k] = a.destDrift[k];
    }
    return in;
}

QVector<Interval> KrigingTimeIntervals(const KrigingTimeInputs& in)
{
    // Without a model the list stays empty, and narrowing cannot add time to it.
    QVector<Interval> working;
    if (in.model)
        for (auto it = in.model->models.cbegin(); it != in.model->models.cend(); ++it)
            working.append(it.key().toInterval());
    // Without a source dataset the source geography's times do not count either.
    if (in.srcDatasetId >= 0) {
        Narrow(working, in.srcObjectTimes);
        Narrow(working, DatasetTimes(in.srcDatasetId));
    }
    Narrow(working, in.destObjectTimes);
    if (in.maskDatasetId >= 0)
        Narrow(working, DatasetTimes(in.maskDatasetId));
    NarrowBySupport(working, in.src);
    NarrowBySupport(working, in.dest);
    if (in.populationAdjustment != 0)
        Narrow(working, DatasetTimes(in.populationDatasetId));
    if (in.estimationType == 1) {
        if (in.externalDrifts) {
            for (int k = 0; k < 3; ++k)
                if (in.srcDrift[k] >= 0) {
                    // The source id alone decides whether a drift slot counts, so a filled source
                    // slot needs its destination partner.
                    Narrow(working, DatasetTimes(in.srcDrift[k]));
                    Narrow(working, DatasetTimes(in.destDrift[k]));
                }
        } else {
            if (in.srcDatasetId >= 0 && in.model)
                Narrow(working, DatasetTimes(int(in.model->estimatorDatasetId)));
            // Unlike its variance, the local mean is not optional here: its id is used without a
            // test.
            Narrow(working, DatasetTimes(in.localMeanDatasetId));
            if (in.localMeanVarianceDatasetId >= 0)
                Narrow(working, DatasetTimes(in.localMeanVarianceDatasetId));
        }
    }
    Interval period;
    period.startTime = in.start;
    period.endTime = in.end;
    // With both ends included, a run whose start equals its end still covers that one instant.
    period.inclusiveStart = period.inclusiveEnd = true;
    Narrow(working, { period });
    return working;
}
