/*
 * Runs a spatial regression of one stored model over each time interval the model has data for and
 * writes the estimates as new datasets. RunSpatialRegression checks the parameter count and hands
 * over to SpatialRun, whose Run refuses unsuitable models, creates the output datasets and then
 * calls Analyse once per interval. Analyse turns an interval into a design matrix, spatial weights
 * and a Jacobian source, passes them to EstimateSpatialRegression, and has the fit reported and
 * stored. An interval that cannot be fitted is logged and skipped, while a cancel or a lack of
 * memory ends the whole run. The dataset ids and the geography are shared through members, so the
 * outputs must exist before the first interval is analysed.
 */
#include "SpatialRegression.h"

#include "AllDatasetsEmpty.h"
#include "ModelDesign.h"
#include "ModelLabels.h"
#include "NewDatasetList.h"
#include "PluginAPI.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"
#include "ReportCells.h"
#include "ResultDisplay.h"
#include "SparseJacobian.h"
#include "SpatialRegressionFit.h"
#include "SpatialRegressionKernels.h"
#include "SpatialRegressionReport.h"
#include "VELT_Progress.h"
#include "VectorStorage.h"

#include <QFile>
#include <QThreadPool>

#include <algorithm>

namespace {

constexpr int MethodId = 730;
// Matches the positions 0 to 6 that ReadSettings takes, so a further setting means raising this
// too.
constexpr int ParameterCount = 7;
// The refusal texts in Refused spell out the number 30, so they have to change along with this
// value.
constexpr int MaximumCategories = 30;
const QString Canceled = QStringLiteral("Spatial regression canceled");

// The parameter list in typed form. The ids start at -1, so an unread setting does not pass for id
// 0.
struct Settings
{
    int geography = -1;
    int modelId = -1;
    QString type;
    int weightSet = -1;
    qint64 start = 0;
    qint64 end = 0;
    QString folder;
};

// The order of the parameters is the contract here: they are taken by position, not by name. Both
// the run and SpatialRegressionDescription go through this function, so the two cannot disagree on
// what a position means.
Settings ReadSettings(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    Settings s;
    s.geography = p.Int(0);
    s.modelId = p.Int(1);
    s.type = p.Text(2);
    s.weightSet = p.Int(3);
    s.start = p.Integer(4);
    s.end = p.Integer(5);
    s.folder = p.Text(6);
    return s;
}

// Null when there is no model manager, and whatever the manager returns otherwise. Run stops at a
// null model through FailCheck, while the description writes an empty name instead.
const RegressionModel* FindModel(const Settings& s)
{
    return RegressionModelManager::instance
               ? RegressionModelManager::instance->GetRegressionModel(s.geography, s.modelId)
               : nullptr;
}

// What Analyse tells the loop in Run: Done and Skipped both go on to the next interval, Ended
// stops at once.
enum class Outcome {
    Done,
    Skipped,
    // The run ends with false: a cancel, or weights that cannot be had for a computed set.
    Ended
};

// One object serves one run. It keeps references to the caller's parameters, report and workspace,
// so these must outlive it.
class SpatialRun
{
public:
    SpatialRun(const QVector<MethodParameter>& values, MethodReport& report, RegressionWorkspace& workspace)
        : mValues(values), mSettings(ReadSettings(values)), mType(SpatialRegressionTypeOf(mSettings.type)),
          mReport(report), mWorkspace(workspace)
    {
    }

    bool Run();

private:
    bool Refused();
    bool CreateOutputs();
    QVector<Interval> Intervals() const;
    Outcome Analyse(const Interval& interval);
    void WriteOutputs(const Interval& interval, const QVector<int>& validIds, const QSet<int>& leftOut,
                      const SpatialRegressionFit& fit);
    QString Text(const Interval& interval) const;
    QString TimeText(qint64 time) const;
    void Log(const QString& format, const QString& text) const { VELT_AddToLog(format.arg(text)); }
    // The result is true, meaning refused, so that Refused can return the call directly.
    bool Refuse(const QString& text, const QStringList& logEntries) const;

    const QVector<MethodParameter>& mValues;
    Settings mSettings;
    // Initialised from mSettings.type, and members are initialised in the order of declaration, so
    // this has to stay below mSettings.
    SpatialRegressionType mType;
    MethodReport& mReport;
    RegressionWorkspace& mWorkspace;
    const RegressionModel* mModel = nullptr;
    GeoProps mGeography;
    NewDatasetList mOutputs;
    // Dataset ids filled in by CreateOutputs through pointers. mLeSage stays at -1 for a
    // least-squares run, which has no such output.
    int mMean = -1;
    int mLeSage = -1;
    int mResiduals = -1;
    int mErrors = -1;
};

QString SpatialRun::Text(const Interval& interval) const
{
    QString text;
    VELT_GetIntervalString(mGeography.timeFormat, interval, text);
    return text;
}

QString SpatialRun::TimeText(qint64 time) const
{
    QString text;
    VELT_GetTimeString(mGeography.timeFormat, time, text);
    return text;
}

bool SpatialRun::Refuse(const QString& text, const QStringList& logEntries) const
{
    VELT_ShowWarningDialog(QStringLiteral("Method warning"), text);
    for (const QString& entry : logEntries)
        VELT_AddToLog(entry);
    VELT_AddToLog(Canceled);
    return true;
}

// Checks the model before any dataset is created, so a refusal leaves nothing to undo. It stops at
// the first reason found and returns true when the run must not go on.
bool SpatialRun::Refused()
{
    const QList<RegressionTerm>& terms = mModel->GetTerms();
    if (mModel->GetZeroIntercept() && HasPurelyCategoricalTerm(*mModel)) {
        const QString text = QStringLiteral("The zero-intercept option can't be user for terms that are purely "
                                            "categorical");
        return Refuse(text, { text });
    }
    // Only categorical variables have categories; a numeric variable takes any number of values.
    for (const RegressionTerm& term : terms)
        for (int id : term.datasetIds) {
            if (IsNumericDataset(id))
                continue;
            QList<datum> distinct;
            VELT_GetUniqueDataValues(id, distinct);
            // The limit itself is allowed: 30 distinct values pass and 31 are refused.
            if (distinct.size() > MaximumCategories)
                return Refuse(QStringLiteral("Terms with more than 30 categories can't be used in the analysis"),
                              { QStringLiteral("Terms such as "), HtmlText(DatasetName(id)),
                                QStringLiteral(" that have more than 30 categories") });
        }
    return false;
}

// Makes one empty dataset per output, which the intervals later fill. They go in a folder below
// the dependent variable: for dependent 12 at path A and folder F, the path is A/<12>/F.
bool SpatialRun::CreateOutputs()
{
    const int dependent = mModel->GetDependentId();
    const QString path = QStringLiteral("%1/<%2>/%3")
                             .arg(VELT_GetDatasetProperties(dependent).hierarchyPath)
                             .arg(dependent)
                             .arg(mSettings.folder);
    const QString description = SpatialRegressionDescription(mValues);
    const bool likelihood = mType != SpatialRegressionType::OLS;
    const struct
    {
        const char* name;
        const char* shortDescription;
        int* id;
        bool wanted;
    } outputs[] = {
        { "Estimated mean", "Estimated mean value from spatial regression analysis", &mMean, true },
        { "LeSage-Pace estimate", "LeSage-Pace estimated mean value from spatial regression analysis", &mLeSage,
          likelihood },
        { "Residuals", "Residuals from spatial regression analysis", &mResiduals, true },
        { "Std err of mean", "Standard error of estimated mean value", &mErrors, true },
    };
    for (const auto& output : outputs) {
        // WriteOutputs tests the same condition before it writes the LeSage-Pace values, so the
        // two must change together.
        if (!output.wanted)
            continue;
        *output.id = mOutputs.AddNewOutputDataset(MethodId, mValues, mSettings.geography,
                                                  QString::fromLatin1(output.name), VectorStorage::TimeSlice, 1, path);
        if (*output.id < 0) {
            VELT_AddToLog(QStringLiteral("Spatial regression: the output dataset \"%1\" could not be created")
                              .arg(QString::fromLatin1(output.name)));
            return false;
        }
        VELT_SetDatasetMetaData(*output.id, QStringLiteral("Origin"), QStringLiteral("Spatial regression"));
        VELT_SetShortDescription(*output.id, QString::fromLatin1(output.shortDescription));
        VELT_SetLongDescription(*output.id, description);
        // Each dataset is reported once, however many intervals it holds.
        mReport.datasetIds << *output.id;
    }
    return true;
}

// Starts from the dependent variable's intervals and merges in those of the categorical variables,
// so that a change in either starts a new interval. Times of numeric independents do not split
// anything. The result is then cut to the times at which objects exist and to the requested range,
// both of whose ends count as inside.
QVector<Interval> SpatialRun::Intervals() const
{
    QVector<Interval> intervals;
    VELT_GetAllDatasetTimes(mModel->GetDependentId(), 0, intervals);
    for (int id : mModel->GetIndependentIds()) {
        if (IsNumericDataset(id))
            continue;
        QVector<Interval> times;
        VELT_GetAllDatasetTimes(id, 0, times);
        intervals = VELT_MergeIntervals(intervals, times);
    }
    QVector<Interval> objectTimes;
    VELT_GetAllObjectTimes(mSettings.geography, objectTimes);
    intervals = VELT_IntervalIntersection(objectTimes, intervals, true);
    Interval range;
    range.startTime = mSettings.start;
    range.endTime = mSettings.end;
    range.inclusiveStart = range.inclusiveEnd = true;
    return VELT_IntervalIntersection({ range }, intervals, true);
}

Outcome SpatialRun::Analyse(const Interval& interval)
{
    // The design is built for one moment, the middle of the interval, in whole time units: an
    // interval from 10 to 15 is read at 12.
    const qint64 time = (interval.startTime + interval.endTime) / 2;
    const QString text = Text(interval);
    // Every way out before the estimation pops the interval's section; the estimation pops it
    // itself once the parameters are found.
    struct Section
    {
        Section() { VELT_Progress::PushProgressBarSection(); }
        ~Section()
        {
            if (pushed)
                VELT_Progress::PopProgressBarSection();
        }
        bool pushed = true;
    } section;

    ModelDesign design;
    const DesignResult built = BuildModelDesign(*mModel, time, false, -1, false, nullptr, design);
    if (built != DesignResult::Built) {
        Log(QStringLiteral("Spatial regression: No data for time interval %1\n"), text);
        if (built == DesignResult::Cancelled || VELT_Progress::ProgressBarCanceled()) {
            VELT_AddToLog(Canceled);
            return Outcome::Ended;
        }
        return Outcome::Skipped;
    }
    // At least one row more than there are columns is required, so that residual degrees of
    // freedom remain: 5 columns need 6 rows. The count is taken before collinear columns are
    // removed.
    if (design.X.cols() >= design.X.rows()) {
        Log(QStringLiteral("Spatial regression: There are fewer data than variables for time interval %1\n"), text);
        return Outcome::Skipped;
    }
    // A constant response leaves nothing to explain: every likelihood would divide by zero.
    if (std::all_of(design.y.data(), design.y.data() + design.y.size(), [&](double v) { return v == design.y[0]; })) {
        Log(QStringLiteral("Spatial regression: The dependent variable is constant in the interval %1. Skipping "
                           "calculations."),
            text);
        return Outcome::Skipped;
    }
    const QVector<int>& validIds = design.rowIds;
    // The complement of validIds among all objects: with 5 objects and valid ids 0, 2 and 3 it
    // holds 1 and 4. It goes to the weight matrix and, at the end, to the stored datasets.
    QSet<int> leftOut;
    for (int id = 0; id < int(mGeography.objectCount); ++id)
        leftOut.insert(id);
    for (int id : validIds)
        leftOut.remove(id);
    if (design.X.rows() != validIds.size())
        FailCheck("X.rows() == validIds.size()");

    VELT_Progress::SetProgressBarSubSection(0, 50);
    SpatialRegressionInput input;
    const WeightMatrixResult weights =
        BuildSpatialWeightMatrix(mGeography.objectCount, mSettings.weightSet, validIds, leftOut, interval, input.W);
    // The order of these three tests matters. A custom set that fails costs this interval alone,
    // another failure ends the run with its own message, and what remains besides Built is handled
    // as a cancel.
    if (weights == WeightMatrixResult::Failed && VELT_IsCustomWeightSet(mSettings.weightSet)) {
        Log(QStringLiteral("Warning: Can't calculate new neighbors with custom weight set in the interval %1. "
                           "Skipping calculations."),
            text);
        return Outcome::Skipped;
    }
    if (weights == WeightMatrixResult::Failed) {
        Log(QStringLiteral("Spatial regression: The spatial weights could not be calculated in the interval %1."),
            text);
        return Outcome::Ended;
    }
    if (weights != WeightMatrixResult::Built) {
        VELT_AddToLog(Canceled);
        return Outcome::Ended;
    }
    // The large matrices come next: a run that cannot have them ends here, before any is made.
    const SymmetricBand band = SymmetricBandOf(input.W);
    // Counted on the valid rows, not on all objects of the geography. A bandwidth of -1 asks for
    // the estimate with full N x N matrices.
    const qint64 needed = SpatialRegressionMemoryEstimate(validIds.size(), mType != SpatialRegressionType::OLS,
                                                          band.Narrow() ? band.bandwidth : -1);
    const qint64 available = AvailableMemoryProbe()();
    if (needed > available) {
        const QString message = QStringLiteral("The spatial regression of %1 objects needs about %2 MB of memory, "
                                               "more than the %3 MB available.  Try reducing the size of the "
                                               "geography.")
                                    .arg(validIds.size())
                                    .arg(needed / 1048576.0, 0, 'f', 1)
                                    .arg(available / 1048576.0, 0, 'f', 1);
        VELT_ShowWarningDialog(QStringLiteral("Method warning"), message);
        VELT_AddToLog(message);
        VELT_AddToLog(Canceled);
        return Outcome::Ended;
    }

    VELT_Progress::SetProgressBarSubSection(50, 100);
    // A large symmetric or symmetrisable W is taken through sparse factors of I - rW; its spectrum
    // is all zero exactly when both its ends are, since it is real. The eigenvalues stand in when
    // the ends do not settle. A row-standardised W's largest eigenvalue is 1, and its smallest is
    // found only if the search needs it.
    if (PrefersSparseJacobian(input.W)) {
        input.sparseJacobian = SparseJacobian::Of(input.W);
        double smallest = 0.0, largest = 0.0;
        // When the largest eigenvalue is already known, the test for an all-zero spectrum is not
        // needed and the search for the ends is saved.
        if (!input.sparseJacobian->KnowsLargest(largest)) {
            if (!input.sparseJacobian->SpectrumEnds(smallest, largest))
                input.sparseJacobian.reset();
            else if (smallest == 0.0 && largest == 0.0) {
                Log(QStringLiteral("Spatial regression: All spatial weight matrix eigenvalues are zero at t=%1. "
                                   "Skipping calculations."),
                    TimeText(time));
                return Outcome::Skipped;
            }
        }
    }
    // Reached without a factorisation, either because W does not prefer one or because the ends
    // did not settle above. The real parts are looked at after WeightEigenvalues has succeeded.
    if (!input.sparseJacobian
        && (!WeightEigenvalues(input.W, input.realParts, input.imaginaryParts)
            || std::all_of(input.realParts.begin(), input.realParts.end(), [](double a) { return a == 0.0; }))) {
        Log(QStringLiteral("Spatial regression: All spatial weight matrix eigenvalues are zero at t=%1. Skipping "
                           "calculations."),
            TimeText(time));
        return Outcome::Skipped;
    }

    // The labels must stand in the order of the design's columns, because the positions of removed
    // columns are applied to this list below.
    QStringList columns;
    if (!design.zeroIntercept)
        columns << QStringLiteral("Intercept");
    const QList<RegressionTerm>& terms = mModel->GetTerms();
    // A code packs two indices: the term in the upper bits and its level in the lower 16. Code
    // 131073, which is 2 * 65536 + 1, means level 1 of term 2.
    for (int code : design.codes)
        columns << HtmlText(ColumnLabel(mModel->GetTermLevels().value(terms.value(code >> 16)).value(code & 0xffff)));
    velt_matrix reduced = design.X;
    QVector<int> removed;
    if (!RemoveCollinearColumns(reduced, removed)) {
        Log(QStringLiteral("Spatial regression: Regression matrix is too close to singular in the interval %1. "
                           "Skipping calculations."),
            text);
        return Outcome::Skipped;
    }
    SpatialReportNames names;
    // takeAt shortens the list at each step, so a position counts in the list as the earlier
    // removals left it. What remains names the columns of the reduced matrix one for one.
    for (int position : removed)
        names.removedColumns << columns.takeAt(position);
    names.columns = columns;
    names.interval = text;
    names.weightSet = HtmlText(mGeography.weightSets.value(mSettings.weightSet).name);

    input.X = reduced;
    input.y = design.y;
    input.type = mType;
    input.zeroIntercept = design.zeroIntercept;
    input.intervalText = text;
    input.timeText = TimeText(time);
    SpatialRegressionFit fit;
    // Must come before the call: the estimation pops the progress section itself, and leaving the
    // flag set would pop it a second time when this function returns.
    section.pushed = false;
    const EstimationOutcome estimated = EstimateSpatialRegression(input, fit);
    if (estimated == EstimationOutcome::Cancelled)
        return Outcome::Ended;
    if (estimated == EstimationOutcome::Skipped)
        return Outcome::Skipped;
    ReportSpatialRegression(names, fit, mWorkspace.modelProperties);
    WriteOutputs(interval, validIds, leftOut, fit);
    return Outcome::Done;
}

// Spreads the fit's values, one per design row, over all objects of the geography. Row m belongs
// to object validIds[m]; the objects without a row keep a filler of 0.0 and are named in leftOut,
// which is passed along with the values.
void SpatialRun::WriteOutputs(const Interval& interval, const QVector<int>& validIds, const QSet<int>& leftOut,
                              const SpatialRegressionFit& fit)
{
    Interval output = interval;
    output.inclusiveStart = output.inclusiveEnd = true;
    const auto write = [&](int datasetId, const velt_vector& values) {
        QVector<double> all(int(mGeography.objectCount), 0.0);
        for (int m = 0; m < validIds.size(); ++m)
            all[validIds[m]] = values[m];
        VELT_AddDataValues(datasetId, 0, output, all, leftOut, true, true);
    };
    write(mMean, fit.estimatedMean);
    write(mResiduals, fit.residuals);
    write(mErrors, fit.meanStandardErrors);
    if (mType != SpatialRegressionType::OLS)
        write(mLeSage, fit.lesagePace);
}

// Returns true when the intervals were gone through without an end and at least one output holds
// data. The checks come first, then the datasets, then the intervals, since each step uses what
// the one before has set.
bool SpatialRun::Run()
{
    mModel = FindModel(mSettings);
    if (!mModel)
        FailCheck("rm");
    if (Refused())
        return false;
    mGeography = VELT_GetGeographyProperties(mSettings.geography);
    if (!CreateOutputs())
        return false;
    const QVector<Interval> intervals = Intervals();
    VELT_Progress progress("Spatial regression", "Calculating regression...", "Cancel");
    // Each interval gets an equal share of the bar in whole percent: with three intervals the
    // sections end at 33, 66 and 100. The division is inside the loop, so an empty list does not
    // divide by zero.
    for (int k = 0; k < intervals.size(); ++k) {
        if (k == 0)
            VELT_Progress::SetProgressBarSubSection(0, 100 / intervals.size());
        else
            VELT_Progress::SetNextProgressBarSubSection((k * 100 + 100) / intervals.size());
        if (Analyse(intervals[k]) == Outcome::Ended)
            return false;
    }
    if (AllDatasetsEmpty(mOutputs)) {
        const QString text = QStringLiteral("Spatial regression completed but could not create any valid (non-empty) "
                                            "datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    // Set after the last way to fail, so the early returns above leave the new datasets unmarked.
    mOutputs.keep = true;
    VELT_Progress::Close();
    DisplayRegressionResults(mGeography, intervals, mResiduals, mModel->GetDependentId(), mMean, false);
    return true;
}

// Reads the MemAvailable line of /proc/meminfo, which is given in kB: 8000000 there becomes
// 8192000000 bytes. Where the file or the line does not exist the result is the largest qint64, so
// the memory check in Analyse lets the run through.
qint64 AvailableSystemMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine())
            if (line.startsWith("MemAvailable:"))
                return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return std::numeric_limits<qint64>::max();
}

} // namespace

// Hands out a reference to the one stored function, so a caller can put another in its place and
// later runs will ask that one. It must not be left empty, because Analyse calls it directly.
std::function<qint64()>& AvailableMemoryProbe()
{
    static std::function<qint64()> probe = AvailableSystemMemory;
    return probe;
}

// Bytes needed for n rows; a negative bandwidth selects the dense case. For 10000 rows one square
// matrix is 800 MB, so least squares counts 1.6 GB and a likelihood fit 5.6 GB.
qint64 SpatialRegressionMemoryEstimate(int n, bool likelihoodFit, int bandwidth)
{
    if (bandwidth >= 0) {
        // The band the eigenvalues are found on and, for the likelihood fits, the blocks of the
        // band's factor and two blocks of columns per worker, blocks at least 32 wide.
        const qint64 block = std::max(1, std::min(n, std::max(bandwidth, 32)));
        const qint64 workers =
            std::min<qint64>((n + block - 1) / block, std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
        // Example with n = 1000, bandwidth 10 and 8 threads: the block is 32 wide, 32 blocks are
        // shared by 8 workers, and a likelihood fit counts 13 + 64 + 512 = 589 columns, about 4.7
        // MB. Least squares needs the 13 alone.
        const qint64 columns = bandwidth + 3 + (likelihoodFit ? 2 * block + 2 * block * workers : 0);
        // The product is formed in 64 bits; in int, n * n would overflow from 46341 rows on, hence
        // the casts here and below.
        return qint64(n) * columns * qint64(sizeof(double));
    }
    // Eigenvalues: the dense copy the solver works in and its workspace. The likelihood fits add
    // I - rW, its inverse and up to three products of N x N.
    const qint64 square = qint64(n) * qint64(n) * qint64(sizeof(double));
    return square * (likelihoodFit ? 7 : 2);
}

// Builds the long description from the parameters alone, without a SpatialRun, as HTML lines
// separated by <br>. Times are written in the geography's own format.
QString SpatialRegressionDescription(const QVector<MethodParameter>& values)
{
    const Settings s = ReadSettings(values);
    const RegressionModel* model = FindModel(s);
    const GeoProps geography = VELT_GetGeographyProperties(s.geography);
    QString startText, endText;
    VELT_GetTimeString(geography.timeFormat, s.start, startText);
    VELT_GetTimeString(geography.timeFormat, s.end, endText);
    QString text = QStringLiteral("Created by spatial regression method on ") + VELT_GetDateTime();
    text += QStringLiteral("<br>") + QStringLiteral(" Geography = ") + geography.name;
    text += QStringLiteral("<br>") + QStringLiteral(" Regression model = ") + (model ? model->GetName() : QString());
    text += QStringLiteral("<br>") + QStringLiteral("Regression type = ") + s.type;
    text +=
        QStringLiteral("<br>") + QStringLiteral("Spatial weights = ") + geography.weightSets.value(s.weightSet).name;
    text += QStringLiteral("<br>") + QStringLiteral(" Start time = ") + startText;
    text += QStringLiteral("<br>") + QStringLiteral(" End time = ") + endText;
    text += QStringLiteral("<br>") + (model ? model->GetDescription() : QString()) + QStringLiteral("<br>");
    return text;
}

// The entry point; report and workspace may be null. The count is checked first because the
// SpatialRun constructor reads all seven positions. Additional parameters are accepted.
bool RunSpatialRegression(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace* workspace)
{
    if (!PositionalParameters(values).CheckCount(ParameterCount, PositionalParameters::CountRule::AtLeast,
                                                 QStringLiteral("Spatial regression"))) {
        VELT_AddToLog(Canceled);
        return false;
    }
    // Local substitutes for a null report or workspace, discarded on return. They are named
    // variables because SpatialRun keeps references to them while it runs.
    RegressionWorkspace own;
    MethodReport ownReport;
    return SpatialRun(values, report ? *report : ownReport, workspace ? *workspace : own).Run();
}
