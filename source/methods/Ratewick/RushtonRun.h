#pragma once
// The Rushton circle-rate test: for every cell of a destination grid and every interval, the case
// rate of the source locations within a fixed radius of the cell centre, judged against runs that
// deal the (cases, population) pairs of the locations out among the locations at random. Writes
// the rate and P-value datasets on the grid.

#include "CaseSlice.h"
#include "NewDatasetList.h"

class RushtonRun
{
public:
    static constexpr int ValueCount = 9;

    RushtonRun(const QVector<MethodParameter>& values, MethodReport* report);

    bool Run();

private:
    bool ReadValues();
    // False when the user cancelled or the point tree could not be built.
    bool AnalyseInterval(const Interval& interval, int index, int count);
    QPointF Centre(int cell) const;

    const QVector<MethodParameter>& mValues;
    MethodReport* mReport;
    NewDatasetList mList;

    int mCaseDatasetId = -1;
    int mPopulationDatasetId = -1;
    int mDestinationId = -1;
    double mRadius = 0.0;
    qint64 mStartTime = 0;
    qint64 mEndTime = 0;
    int mRandomizations = 0;
    QString mStem;

    int mSourceId = -1;
    GeoProps mSource;
    GeoProps mDestination;
    int mStatisticId = -1;
    int mPValueId = -1;

    // The source's object times, and the one the current point tree was built for.
    QVector<Interval> mObjectTimes;
    int mTree = -1;
    int mTreeTimeIndex = -1;
};
