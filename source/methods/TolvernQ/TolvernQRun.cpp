/*
 * Carries one Q or Qf request from its positional parameters to its result datasets. Run calls
 * Prepare, creates the outputs, hands mInputs to CalculateQStatistics and keeps the datasets only
 * when the results aren't all empty. Prepare fills mInputs in steps that depend on their order:
 * case labels come before weights, the window before the age-indexed geography, and the histories
 * before the diagnosis dates. A step that refuses has already told the user and the log, so its
 * callers just pass false upward. Person i has the same index in the labels, weights, dates and
 * histories.
 */
#include "TolvernQRun.h"

#include "AllDatasetsEmpty.h"
#include "IntegerDates.h"
#include "ObjectFirstValues.h"
#include "QMethodInfo.h"
#include "QTimes.h"

#include <cmath>
#include <new>

namespace {
// The first stored value of the object in the dataset; false when it has none.
bool FirstValue(int datasetId, int object, datum& value)
{
    QVector<Interval> intervals;
    if (!VELT_GetDataIntervals(datasetId, object, 0, intervals) || intervals.isEmpty())
        return false;
    return VELT_GetDataValue(datasetId, 0, unsigned(object), QTimes::TimePoint(intervals.first()), value);
}

// Tells a person with no data at all from one whose data can't be read. ReadDates passes over the
// first but takes the second out of the cases.
bool HasDataIntervals(int datasetId, int object)
{
    QVector<Interval> intervals;
    return VELT_GetDataIntervals(datasetId, object, 0, intervals) && !intervals.isEmpty();
}

// A decimal loses its fraction toward zero, so 3.9 gives 3. Infinity and NaN give -1, because
// casting them to an integer is undefined.
qint64 IntegerOf(const datum& value)
{
    if (value.type == datum::Integer)
        return value.integer;
    return std::isfinite(value.decimal) ? qint64(value.decimal) : -1;
}
} // namespace

TolvernQRun::TolvernQRun(const QVector<MethodParameter>& values, MethodReport* report, const QParameterLayout& layout)
    : L(layout), mValues(values), mParameters(values), mReport(report)
{
    // Focus() reads L, which the initializer list has already bound. The layout is held by
    // reference, so it must outlive the run.
    if (Focus())
        mInputs.names = &QfStatisticNames;
}

bool TolvernQRun::Canceled() const
{
    VELT_AddToLog(QStringLiteral("Tolvern' %1 canceled").arg(QString::fromUtf8(L.method)));
    return false;
}

// Shows the warning, logs it and adds the cancel line. The result is false in every case, so a
// failed check can end its method with a single return statement. The log repeats the dialog text
// unless logLine gives other words.
bool TolvernQRun::Refuse(const QString& title, const QString& text, const QString& logLine) const
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(logLine.isEmpty() ? text : logLine);
    return Canceled();
}

// Many values are stored in mInputs before they are checked, so mInputs can be used only after
// this returns true. The exact count is tested first because every later read goes by position in
// the vector.
bool TolvernQRun::ReadParameters()
{
    if (!mParameters.CheckCount(L.count, PositionalParameters::CountRule::Exactly,
                                QStringLiteral("Tolvern' %1").arg(QString::fromUtf8(L.method)),
                                PositionalParameters::Refusal::WarnAndLog))
        return false;
    mCaseDataset = mParameters.Int(L.caseDataset);
    mInputs.geographyId = VELT_GetGeographyId(mCaseDataset);
    mGeography = VELT_GetGeographyProperties(mInputs.geographyId);
    if (mInputs.geographyId < 0 || mGeography.geoType != GeoProps::Points)
        return Refuse(QStringLiteral("Invalid case-control dataset"),
                      QStringLiteral("The case-control dataset must lie on a geography of points"));
    mPersons = int(mGeography.objectCount);
    mInputs.timeFormat = mGeography.timeFormat;
    mInputs.timeUnit = TimeUnit(mGeography.timeFormat);
    mInputs.caseWeighted = mParameters.TextIs(L.randomization, QLatin1String("Use case-weight dataset"));
    mInputs.randomizations = mParameters.Int(L.randomizations);
    mInputs.alpha = mParameters.Decimal(L.alpha);
    mInputs.neighbours.kNearest = mParameters.TextIs(L.neighbourRule, QLatin1String("k nearest neighbors"));
    mInputs.neighbours.k = mParameters.Int(L.k);
    mInputs.neighbours.range = mParameters.Decimal(L.range);
    mInputs.testNumbers = mParameters.IsYes(L.testNumbers);
    mInputs.numberRandomizations = mParameters.Int(L.numberRandomizations);
    mInputs.exposure.type = ExposureTypeFromText(mParameters.Text(L.exposureType));
    // The exposure type decides much of the later path: a run by age skips the narrowing of the
    // window, builds its own geography and works in ages instead of dates.
    mByAge = mInputs.exposure.type == ExposureType::ByAge;
    const QString title = QStringLiteral("Method warning");
    if (Focus() && !ReadFocusGeography())
        return false;
    // A negative index in the layout means that the method has no such parameter. A method without
    // a start age therefore can't run by age, even though the type itself is known.
    if (mInputs.exposure.type == ExposureType::Unknown || (mByAge && L.startAge < 0))
        return Refuse(title,
                      QStringLiteral("Unknown exposure period type \"%1\"").arg(mParameters.Text(L.exposureType)));
    // The upper limit is tested on Integer, not on the stored int, so the test doesn't depend on
    // how Int narrows a number too large for it.
    if (mInputs.randomizations < 1 || mParameters.Integer(L.randomizations) > 100000000)
        return Refuse(title, QStringLiteral("The number of randomizations must be a whole number of at least 1"));
    if (mInputs.testNumbers
        && (mInputs.numberRandomizations < 1 || mParameters.Integer(L.numberRandomizations) > 100000000))
        return Refuse(title, QStringLiteral("The number of randomizations for num(Q*) distributions must be a "
                                            "whole number of at least 1"));
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The range and duration checks below use the same form.
    if (!(mInputs.alpha > 0.0 && mInputs.alpha < 1.0))
        return Refuse(title, QStringLiteral("The alpha level must lie between 0 and 1"));
    if (mInputs.neighbours.kNearest && (mParameters.Integer(L.k) < 1 || mParameters.Integer(L.k) > 1000000))
        return Refuse(title, QStringLiteral("The number of neighbors (k) must be a whole number of at least 1"));
    // Only the setting of the chosen neighbour rule is checked. A bad range doesn't stop a run by
    // k nearest neighbours, and a bad k doesn't stop a run by distance.
    if (!mInputs.neighbours.kNearest && !(mInputs.neighbours.range >= 0.0 && std::isfinite(mInputs.neighbours.range)))
        return Refuse(title, QStringLiteral("The neighbor range must be a finite distance of at least 0"));
    // Durations arrive in years and are used in the units of the geography's time format. With a
    // unit of 365, for example, 10 years become 3650.
    const double unit = double(mInputs.timeUnit);
    const double exposure = mParameters.Decimal(L.exposureYears) * unit;
    const double latency = mParameters.Decimal(L.latencyYears) * unit;
    // The limit of 4.0e18 keeps both products below the largest qint64, about 9.2e18, so that the
    // casts below are defined for a retrospective exposure.
    if (mInputs.exposure.type == ExposureType::Retrospective
        && !(exposure > 0.0 && latency >= 0.0 && exposure < 4.0e18 && latency < 4.0e18))
        return Refuse(title, QStringLiteral("The exposure duration must be positive and the latency duration not "
                                            "negative, both within the range of times"));
    mInputs.exposure.exposure = qint64(exposure);
    mInputs.exposure.latency = qint64(latency);
    if (mByAge) {
        const qint64 startAge = mParameters.Integer(L.startAge);
        const qint64 endAge = mParameters.Integer(L.endAge);
        if (!(startAge >= 0 && startAge < endAge && endAge <= 100000))
            return Refuse(title, QStringLiteral("The start age must be less than the end age, both between 0 and "
                                                "100000 years"));
        // From here on the ages are in the same units as the times, so they can be compared with
        // residence times from which the date of birth was subtracted.
        mInputs.exposure.startAge = startAge * mInputs.timeUnit;
        mInputs.exposure.endAge = endAge * mInputs.timeUnit;
    }
    mInputs.exposure.startDate = mParameters.Integer(L.startDate);
    mInputs.exposure.endDate = mParameters.Integer(L.endDate);
    mInputs.report = mReport;
    return true;
}

bool TolvernQRun::ReadFocusGeography()
{
    mInputs.focusGeographyId = mParameters.Int(L.focusGeography);
    const GeoProps focus = VELT_GetGeographyProperties(mInputs.focusGeographyId);
    if (focus.id < 0 || focus.geoType != GeoProps::Points || focus.id == mInputs.geographyId)
        return Refuse(QStringLiteral("Method warning"),
                      QStringLiteral("The focus geography must be a geography of points other than the case-control "
                                     "dataset's"));
    // The times of both geographies are intersected in FixWindow as plain numbers, which has a
    // meaning only when both count in the same format.
    if (focus.timeFormat != mGeography.timeFormat)
        return Refuse(QStringLiteral("Incompatible time formats"),
                      QStringLiteral("The residential and focus geographies must use the same time format."));
    return true;
}

// Builds the mask in which a missing entry means "not a case". A person without a value is logged
// and counted with the controls.
bool TolvernQRun::ReadCaseStatus()
{
    mInputs.nonCases = VELT_MissingData(MissingData::Vector, mPersons);
    int marked = 0;
    const QVector<std::optional<datum>> status = ObjectFirstValues(mCaseDataset, mPersons);
    for (int i = 0; i < mPersons; ++i) {
        if (!status[i]) {
            VELT_AddToLog(QStringLiteral("Person %1 doesn't have case/control data.").arg(i));
            mInputs.nonCases.setMissing(i);
            ++marked;
            continue;
        }
        const datum& value = *status[i];
        // Only zero makes a control. Any other number, such as 2 or 0.5, leaves the person among
        // the cases.
        const bool control = value.type == datum::Integer ? value.integer == 0 : value.decimal == 0.0;
        if (control) {
            mInputs.nonCases.setMissing(i);
            ++marked;
        }
    }
    // A geography without persons ends here too, since both counts are then 0. The division by
    // mPersons in ReadCaseWeights and the progress steps of the geography build rely on that.
    if (marked == mPersons || marked == 0)
        return Refuse(QStringLiteral("Invalid case-control dataset"),
                      QStringLiteral("The case-control dataset can't contain all cases or all controls"));
    return true;
}

// Gives each person a probability of being a case. It needs the finished mask of ReadCaseStatus,
// and the ratio isn't recomputed when ReadDates later takes persons out of the cases.
bool TolvernQRun::ReadCaseWeights()
{
    const int cases = mPersons - mInputs.nonCases.missingCount();
    // With 200 persons of whom 150 are marked as non-cases, 50 cases remain and the ratio is 0.25.
    // It fills the whole vector first, so a person without a weight of their own already has the
    // fallback.
    const double ratio = double(cases) / double(mPersons);
    mInputs.caseWeights.fill(ratio, mPersons);
    if (!mInputs.caseWeighted)
        return true;
    const QVector<std::optional<datum>> weights = ObjectFirstValues(mParameters.Int(L.weightDataset), mPersons);
    double sum = 0.0;
    for (int i = 0; i < mPersons; ++i) {
        if (!weights[i]) {
            VELT_AddToLog(QString::asprintf("Person %d doesn't have a case weight defined.The overall case/control "
                                            "ratio of %f will be used instead.",
                                            i, ratio));
            continue;
        }
        const double w = weights[i]->type == datum::Integer ? double(weights[i]->integer) : weights[i]->decimal;
        // The negated test also refuses NaN. One bad weight ends the whole run; it isn't replaced
        // by the ratio.
        if (!(w >= 0.0 && w <= 1.0)) {
            VELT_ShowWarningDialog(QStringLiteral("Invalid case weights"),
                                   QStringLiteral("One or more case weights were found outside the range [0,1].  "
                                                  "The method can't complete."));
            VELT_AddToLog(QStringLiteral("Person %1 has a case weight that is outside the interval [0,1]").arg(i));
            return Canceled();
        }
        mInputs.caseWeights[i] = w;
        sum += w;
    }
    // The sum holds only weights read from the dataset, not the fallback ratios, so a dataset
    // without a single weight is refused as well.
    if (sum == 0.0)
        return Refuse(QStringLiteral("Invalid case weights"),
                      QStringLiteral("None of the cases have a non-zero weight"),
                      QStringLiteral("None of the cases have a non-zero weight."));
    return true;
}

namespace {
// Narrows the window to the span of the list where the list starts later or ends earlier.
void Narrow(Interval& window, const QVector<Interval>& times)
{
    // Equality counts as well, so that the window takes over whether the list includes its own end
    // point. The list must not be empty and must be in time order. A window from 0 to 100 and data
    // from 20 to 80 give 20 to 80; data from 200 to 300 give 200 to 100, a reversed window that
    // FixWindow refuses.
    if (times.first().startTime >= window.startTime) {
        window.startTime = times.first().startTime;
        window.inclusiveStart = times.first().inclusiveStart;
    }
    if (times.last().endTime <= window.endTime) {
        window.endTime = times.last().endTime;
        window.inclusiveEnd = times.last().inclusiveEnd;
    }
}
} // namespace

// Sets mWindow from the requested range and, except in a run by age, mInputs.times as the object
// times that fall inside it.
bool TolvernQRun::FixWindow()
{
    const QString noData = QStringLiteral("No data exist in the specified time range");
    const qint64 start = mParameters.Integer(L.start);
    const qint64 end = mParameters.Integer(L.end);
    QVector<Interval> times;
    if (!VELT_GetAllObjectTimes(mInputs.geographyId, times) || times.isEmpty())
        return Refuse(QStringLiteral("Method warning"),
                      QStringLiteral("The geography of the case-control dataset has no object times"));
    mWindow = QTimes::Make(start, end);
    // By age the window stays as requested, and only its order is checked. It serves to cut the
    // residences, and BuildAgeIndexedGeography sets mInputs.times later, in ages.
    if (mByAge)
        return start <= end || Refuse(QStringLiteral("Method warning"), noData);
    Narrow(mWindow, times);
    if (Focus()) {
        QVector<Interval> focusTimes;
        if (!VELT_GetAllObjectTimes(mInputs.focusGeographyId, focusTimes) || focusTimes.isEmpty())
            return Refuse(QStringLiteral("Method warning"), QStringLiteral("The focus geography has no object times"));
        Narrow(mWindow, focusTimes);
        // For the focus statistics, only times covered by both geographies can be analysed.
        times = VELT_IntervalIntersection(times, focusTimes, false);
    }
    // A window outside the data, or one that ends before it starts, holds no analysis time.
    if (!QTimes::IsValid(mWindow)
        || (mWindow.startTime == mWindow.endTime && !(mWindow.inclusiveStart && mWindow.inclusiveEnd)))
        return Refuse(QStringLiteral("Method warning"), noData);
    // The window may span a gap in the data, so a valid window can still hold no object time; the
    // empty result is tested separately.
    mInputs.times = VELT_IntervalIntersection(times, { mWindow }, false);
    if (mInputs.times.isEmpty())
        return Refuse(QStringLiteral("Method warning"), noData);
    return true;
}

// Returns one history for each person, in person order, and an empty one for a person without
// observations. The geography must number its objects as the persons are numbered.
QVector<History> TolvernQRun::ReadHistories(int geographyId) const
{
    QVector<History> histories(mPersons);
    for (int i = 0; i < mPersons; ++i) {
        QVector<Interval> observations;
        VELT_GetObservationTimes(geographyId, unsigned(i), observations);
        for (const Interval& observation : observations) {
            Residence residence;
            residence.interval = observation;
            // A residence whose point can't be read stays in the history with located false, so
            // its time span isn't lost.
            residence.located =
                VELT_GetPointVertex(geographyId, unsigned(i), QTimes::TimePoint(observation), residence.location);
            histories[i].append(residence);
        }
    }
    return histories;
}

// The caller must pass dates with mPersons entries already set to -1, the mark for "no date". A
// person without any data keeps that mark and the case label, while one with data but no valid
// date loses the label. A single valid date is enough for true.
bool TolvernQRun::ReadDates(int datasetId, bool casesOnly, QVector<qint64>& dates)
{
    bool found = false;
    for (int p = 0; p < mPersons; ++p) {
        if ((casesOnly && mInputs.nonCases.isMissing(p)) || !HasDataIntervals(datasetId, p))
            continue;
        datum value;
        // When the value can't be read, the entry is still -1 and fails the test below just like
        // an impossible date.
        if (FirstValue(datasetId, p, value))
            dates[p] = DecodeIntegerDate(IntegerOf(value), mInputs.timeFormat);
        // An unreadable or impossible date takes the person out of the cases.
        if (dates[p] < 0)
            mInputs.nonCases.setMissing(p);
        else
            found = true;
    }
    return found;
}

// Only a retrospective exposure counts back from the diagnosis, so for the other types every date
// stays -1. Needs mInputs.histories, which Prepare reads just before.
bool TolvernQRun::ReadDiagnosisDates()
{
    QVector<qint64>& dates = mInputs.diagnosisDates;
    dates.fill(-1, mPersons);
    if (mInputs.exposure.type != ExposureType::Retrospective)
        return true;
    if (mParameters.IsYes(L.diagnosisFromLast)) {
        // The end of the last residence serves as the date of diagnosis, for controls as well as
        // cases. A person without residences keeps -1 and the case label is left alone.
        for (int i = 0; i < mPersons; ++i)
            if (!mInputs.histories[i].isEmpty())
                dates[i] = mInputs.histories[i].last().interval.endTime;
        return true;
    }
    if (!ReadDates(mParameters.Int(L.diagnosisDataset), true, dates))
        return Refuse(QStringLiteral("Dates of diagnosis"),
                      QStringLiteral("No valid dates of diagnosis were found.  The method can't complete."),
                      QStringLiteral("No valid dates of diagnosis were found"));
    // ReadDates was asked for cases only, so the non-cases are still at -1 here. Under case
    // weights those gaps are passed on to be filled from the histories and the known dates.
    if (mInputs.caseWeighted)
        ImputeMissingDates(mInputs.histories, dates);
    return true;
}

bool TolvernQRun::ReadBirthDates()
{
    mBirthDates.fill(-1, mPersons);
    // Read separately because mInputs.histories isn't filled yet: in a run by age it comes from
    // the new geography, which can't be built without these dates.
    const QVector<History> histories = ReadHistories(mInputs.geographyId);
    if (mParameters.IsYes(L.birthFromFirst)) {
        for (int i = 0; i < mPersons; ++i)
            if (!histories[i].isEmpty())
                mBirthDates[i] = histories[i].first().interval.startTime;
        return true;
    }
    // Dates are read for controls too, since each person needs a date of birth to be placed on the
    // age axis.
    if (!ReadDates(mParameters.Int(L.birthDataset), false, mBirthDates))
        return Refuse(QStringLiteral("Dates of birth"),
                      QStringLiteral("No valid dates of birth were found.  The method can't complete."),
                      QStringLiteral("No valid dates of birth were found"));
    return true;
}

namespace {
// The residences of a person cut to the window; none for a person without residences.
QVector<Interval> ClippedResidences(int geographyId, int person, const Interval& window)
{
    QVector<Interval> observations;
    VELT_GetObservationTimes(geographyId, unsigned(person), observations);
    if (observations.isEmpty())
        return observations;
    return VELT_IntervalIntersection(observations, { window }, true);
}

// Turns dates into ages when given a date of birth: a residence from 1990 to 2000 of someone born
// in 1960 runs from 30 to 40. Whether the ends are included doesn't change.
Interval Shifted(Interval interval, qint64 by)
{
    interval.startTime -= by;
    interval.endTime -= by;
    return interval;
}

// An open geography build, abandoned unless it was finished.
class GeographyBuild
{
public:
    bool Start(const QRectF& bounds, qint64 start, qint64 end)
    {
        mOpen = VELT_StartNewVectorGeography(bounds, start, end, -1);
        return mOpen;
    }
    int Finish(const QString& name, const QString& description, TimeFormat format)
    {
        // Cleared before the call, so the destructor doesn't abort a build that was handed over to
        // be finished, whatever the outcome.
        mOpen = false;
        return VELT_FinishVectorGeography(name, description, format);
    }
    // Covers every way out between Start and Finish, such as a cancel in the second pass of
    // BuildAgeIndexedGeography or an exception.
    ~GeographyBuild()
    {
        if (mOpen)
            VELT_AbortNewVectorGeography();
    }

private:
    bool mOpen = false;
};
} // namespace

// Copies the residences to a geography whose time axis is age. The first pass over the persons
// only collects the ages covered, because the build must be given its full time span at the start;
// the second adds the points. Both cut and shift the residences in the same way, so the points fit
// that span.
bool TolvernQRun::BuildAgeIndexedGeography()
{
    VELT_Progress::SetProgressText("Creating age-indexed geography...");
    const int residential = mInputs.geographyId;
    QVector<Interval> pieces;
    for (int j = 0; j < mPersons; ++j) {
        // The first pass fills the lower half of the bar and the second the upper half. With 200
        // persons, person 100 shows 25 here and 75 in the second pass.
        if (!VELT_Progress::UpdateProgress(50 * j / mPersons, nullptr))
            return Canceled();
        if (mBirthDates[j] < 0)
            continue;
        QVector<Interval> shifted;
        for (const Interval& c : ClippedResidences(residential, j, mWindow))
            shifted.append(Shifted(c, mBirthDates[j]));
        if (!shifted.isEmpty())
            pieces = VELT_MergeIntervals(pieces, shifted);
    }
    if (pieces.isEmpty())
        return Refuse(QStringLiteral("Method warning"),
                      QStringLiteral("No residence of a person with a date of birth lies in the specified time range"));
    GeographyBuild build;
    if (!build.Start(mGeography.bounds, pieces.first().startTime, pieces.last().endTime))
        return Refuse(QStringLiteral("Method warning"),
                      QStringLiteral("The age-indexed geography could not be started while another geography is "
                                     "being built"));
    for (int j = 0; j < mPersons; ++j) {
        if (!VELT_Progress::UpdateProgress(50 * j / mPersons + 50, nullptr))
            return Canceled();
        // The chain is created before the date of birth is tested, so that a person without one
        // still takes up a place. Skipping it would shift the later persons against the labels,
        // weights and dates, which go by person number.
        const int chain = VELT_CreateNewObjectChain();
        if (chain < 0 || mBirthDates[j] < 0)
            continue;
        for (const Interval& c : ClippedResidences(residential, j, mWindow)) {
            QPointF location;
            if (VELT_GetPointVertex(residential, unsigned(j), QTimes::TimePoint(c), location))
                VELT_AddPointToChain(unsigned(chain), location, Shifted(c, mBirthDates[j]));
        }
    }
    mAgeGeography =
        build.Finish(mGeography.name + QStringLiteral(" (age-indexed)"), mDescription, mGeography.timeFormat);
    if (mAgeGeography < 0)
        return Refuse(QStringLiteral("Method warning"), QStringLiteral("The age-indexed geography could not be made"));
    // Replaces the calendar times with the merged ages, which FixWindow left unset for a run by
    // age.
    mInputs.times = pieces;
    return AddCaseStatusDataset();
}

bool TolvernQRun::AddCaseStatusDataset()
{
    const int id = VELT_NewVectorDataset(mAgeGeography, QStringLiteral("case-control status"), VectorStorage::TimeSlice,
                                         DataTypeCode::Integer, 1, QString());
    // This dataset is an extra beside the results, so the run goes on without it.
    if (id < 0)
        return true;
    QVector<int> status(mPersons, 0);
    VELT_MissingData missing(MissingData::Vector, mPersons);
    for (int j = 0; j < mPersons; ++j) {
        if (!HasDataIntervals(mCaseDataset, j))
            continue;
        datum value;
        if (FirstValue(mCaseDataset, j, value))
            status[j] = int(IntegerOf(value));
        else
            missing.setMissing(j);
    }
    VELT_DataContainer container(VELT_DataContainer::VectorInt32, status, missing);
    VELT_AddDataValues(id, 0, QTimes::Make(mInputs.exposure.startAge, mInputs.exposure.endAge), container, true, true);
    VELT_SetShortDescription(id, QStringLiteral("Case/control status of each individual"));
    VELT_SetLongDescription(id, mDescription);
    VELT_NewDatasetCreated(id);
    return true;
}

// Creates the result datasets empty and stores their ids in mInputs.outputs, where the computation
// finds them. Being made through mList, they last only if Run sets keep.
void TolvernQRun::CreateOutputs()
{
    const DatasetProps caseDataset = VELT_GetDatasetProperties(mCaseDataset);
    const QString name = mParameters.Text(L.folder);
    // The Q datasets go below the case-control dataset, the focus ones in the named folder itself.
    const QString folder =
        Focus() ? name : QStringLiteral("%1/<%2>/%3").arg(caseDataset.hierarchyPath).arg(mCaseDataset).arg(name);
    // The neighbour rule becomes part of each name, so runs with different settings can be told
    // apart: k of 5 gives " (k=5)" and a range of 2.5 gives " (r=2.500000)".
    const QString suffix = mInputs.neighbours.kNearest ? QStringLiteral(" (k=%1)").arg(mInputs.neighbours.k)
                                                       : QString::asprintf(" (r=%f)", mInputs.neighbours.range);
    const QString key = QStringLiteral(":") + QString::fromUtf8(L.key);
    const QNames& names = *mInputs.names;
    // Results lie on the objects they describe: the focus points, the age-indexed persons or the
    // original persons.
    const int geography = Focus() ? mInputs.focusGeographyId : mByAge ? mAgeGeography : mInputs.geographyId;
    const auto described = [&](int id, const QString& description) {
        // A negative id means that no dataset was made. It is passed on as it is and left out of
        // the report below.
        if (id >= 0) {
            VELT_SetShortDescription(id, description);
            VELT_SetLongDescription(id, mDescription);
        }
        return id;
    };
    // Each description names its own statistic in place of "%1".
    const auto decimal = [&](const QString& stem, int storage, const char* description, const QString& statistic) {
        return described(mList.AddNewOutputDataset(key, mValues, geography, stem + suffix, storage, 1, folder),
                         QString::fromUtf8(description).arg(statistic));
    };
    const QString local = QString::fromUtf8(names.local);
    const QString temporal = QString::fromUtf8(names.temporal);
    const QString pointwise = QString::fromUtf8(names.pointwise);
    QDatasetIds& ids = mInputs.outputs;
    ids.qi = decimal(local, VectorStorage::TimeSlice, "%1 statistic for each object", local);
    ids.meanQi = decimal(QStringLiteral("mean ") + local, VectorStorage::TimeSlice,
                         "Time-duration weighted average of the %1 statistics", local);
    ids.qiP = decimal(local + QStringLiteral(" P value"), VectorStorage::TimeSlice,
                      "P values for %1 statistic for each object", local);
    ids.qt = decimal(temporal, VectorStorage::TimeSlice, "%1 statistic for each time interval", temporal);
    ids.qtP = decimal(temporal + QStringLiteral(" P value"), VectorStorage::TimeSlice,
                      "P values for %1 statistic for each time interval", temporal);
    ids.qit = described(mList.AddNewIntegerOutputDataset(key, mValues, geography, pointwise + suffix,
                                                         VectorStorage::TimeSeries, 1, 32, folder),
                        QStringLiteral("%1 statistic for each object in each time interval").arg(pointwise));
    ids.qitP = decimal(pointwise + QStringLiteral(" P value"), VectorStorage::TimeSeries,
                       "P values for %1 statistic for each object in each time interval", pointwise);
    if (mReport)
        for (int id : { ids.qi, ids.qiP, ids.qt, ids.qtP, ids.qit, ids.qitP, ids.meanQi })
            if (id >= 0)
                mReport->datasetIds.append(id);
}

// Each step relies on the ones before it, so the order must stay. Inputs() is complete only after
// this returns true.
bool TolvernQRun::Prepare()
{
    if (!ReadParameters())
        return false;
    mDescription = Focus() ? GetQfMethodDescription(mValues) : GetQMethodDescription(mValues);
    if (!ReadCaseStatus() || !ReadCaseWeights() || !FixWindow())
        return false;
    int analysis = mInputs.geographyId;
    if (mByAge) {
        if (!ReadBirthDates() || !BuildAgeIndexedGeography())
            return false;
        analysis = mAgeGeography;
        // From here on the geography id means the age-indexed one. The dates of birth and the
        // clipped residences had to be read from the original before this switch.
        mInputs.geographyId = analysis;
    }
    mInputs.histories = ReadHistories(analysis);
    if (!ReadDiagnosisDates())
        return false;
    // The focus statistics place whole residences, not their parts within the window.
    mInputs.events = BuildIntervalEvents(mInputs.times, mInputs.histories, mWindow, !mByAge && !Focus());
    // By age the times and histories are ages while mWindow still holds calendar dates, so the
    // results span the requested ages instead.
    mInputs.resultInterval = mByAge ? QTimes::Make(mInputs.exposure.startAge, mInputs.exposure.endAge) : mWindow;
    return true;
}

bool TolvernQRun::Run()
{
    VELT_Progress progress(L.method, Focus() ? "Calculating Qf statistics..." : "Calculating Q statistics...",
                           "Cancel");
    if (!Prepare())
        return false;
    CreateOutputs();
    VELT_Progress::SetProgressBarSubSection(0, 100);
    if (!CalculateQStatistics(mInputs)) {
        Canceled();
        // The age-indexed geography isn't in mList, so it doesn't go away with the result datasets
        // and is removed by hand.
        if (mByAge)
            VELT_RemoveGeography(mAgeGeography);
        return false;
    }
    if (AllDatasetsEmpty(mList)) {
        const QString text = QStringLiteral("Q completed but could not create any valid (non-empty) datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    // Set only at the very end: on every earlier return, and on an exception, the list still
    // counts its datasets as unwanted.
    mList.keep = true;
    return true;
}

// Nothing may pass the plug-in boundary: a failed check or exhausted memory ends the run with its
// datasets removed and the reason in the log.
bool RunQStatistics(const QVector<MethodParameter>& values, MethodReport* report, const QParameterLayout& layout)
{
    const QString method = QString::fromUtf8(layout.method);
    try {
        // The run is a temporary, so its members are destroyed before a handler starts. The
        // datasets are already gone when the reason is logged.
        return TolvernQRun(values, report, layout).Run();
    } catch (const QCheckFailure& failure) {
        VELT_AddToLog(QStringLiteral("<b>Method error:</b> Tolvern' %1 stopped: \"%2\" failed")
                          .arg(method, QString::fromUtf8(failure.what())));
    } catch (const std::bad_alloc&) {
        VELT_AddToLog(QStringLiteral("<b>Method error:</b> Tolvern' %1 ran out of memory").arg(method));
    }
    return false;
}
