/*
 * Works out the intervals for which a model can be built by intersecting up to three lists: the
 * dataset's times, the estimator dataset's times and the times at which the objects have places.
 * GetDatasetIntervals supplies the first two and GetObjectTimeStamps a list of object times,
 * optionally narrowed by a dataset. ModelIntervals combines them and returns either intervals or a
 * message for the user. Nothing is stored here, so a caller can try a choice and reject it without
 * having to undo anything.
 */
#include "variogram/VariogramModelIntervals.h"

#include "MGeoData.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"

#include <QCoreApplication>

namespace VariogramModelIntervals {

namespace {

QString Text(const char* text) { return QCoreApplication::translate("VariogramModelIntervals", text); }

} // namespace

// Vector data has its own intervals for each object, so these are collected object by object and
// merged into one list; the cost grows with the object count. A data source that is neither raster
// nor vector gives an empty list.
QList<TimeStamp> GetDatasetIntervals(const MGeoData& geography, const DataId& dataset, int realization)
{
    const MDataSource* source = geography.GetDataSource();
    if (const auto* raster = dynamic_cast<const MRasterDataSource*>(source))
        return raster->GetRasterIntervals(int(dataset), realization);
    const auto* vector = dynamic_cast<const MVectorDataSource*>(source);
    if (!vector)
        return {};
    QList<QList<TimeStamp>> perObject;
    for (unsigned object = 0; object < vector->GetObjectCount(); ++object)
        perObject.append(vector->GetDataIntervals(int(dataset), realization, object));
    return TimeStamp::MergeTimeStamps(perObject);
}

QList<TimeStamp> GetObjectTimeStamps(const MVectorData& geography, const DataId& restriction)
{
    const QList<TimeStamp> stamps = geography.GetMergedObjectTimes();
    // -1 stands for no dataset, and leaves the merged object times as they are.
    if (int(restriction) == -1)
        return stamps;
    return TimeStamp::TimeStampIntersection(stamps, GetDatasetIntervals(geography, restriction, 0));
}

Choice ModelIntervals(const MGeoData& geography, const DataId& dataset, int realization, const DataId& estimatorDataset,
                      const QList<TimeStamp>& placeTimes)
{
    Choice choice;
    const bool raster = dynamic_cast<const MRasterData*>(&geography) != nullptr;
    const bool withEstimatorDataset = int(estimatorDataset) != -1;
    // For a raster the place times are taken as they come and its dataset's intervals are not
    // asked for here, so the caller has to pass times that already fit the dataset.
    QList<TimeStamp> data = raster ? placeTimes : GetDatasetIntervals(geography, dataset, realization);
    if (data.isEmpty()) {
        choice.problem = Text("The dataset holds no values at any time: no variogram model can be built for it.");
        return choice;
    }
    if (withEstimatorDataset) {
        const QList<TimeStamp> second = GetDatasetIntervals(geography, estimatorDataset, 0);
        // Has to be caught before the intersection, which treats an empty list as no restriction
        // and would let an estimator dataset without values pass unnoticed.
        if (second.isEmpty()) {
            choice.problem = Text("The estimator's dataset holds no values at any time: choose another one.");
            return choice;
        }
        data = TimeStamp::TimeStampIntersection(data, second);
    }
    // The intersection of an empty list is the other list: an empty one ends the choice here.
    if (!data.isEmpty() && !raster)
        data = placeTimes.isEmpty() ? QList<TimeStamp>() : TimeStamp::TimeStampIntersection(data, placeTimes);
    choice.intervals = data;
    // The message blames the estimator's dataset whenever there is one, since that is the choice
    // the user can change most directly.
    if (choice.intervals.isEmpty())
        choice.problem =
            withEstimatorDataset
                ? Text("The times of the estimator's dataset do not meet those of the dataset: choose another one.")
                : Text("The dataset holds no values at the times at which its objects exist.");
    return choice;
}

} // namespace VariogramModelIntervals
