/*
 * Fits a separate regression at each located output place, from neighbouring source points, and
 * stores the fitted values as new datasets, one time interval after another. RunGWR checks the
 * parameter count and hands the list to a GWRRunner, whose Run resolves geographies and model,
 * refuses bad settings, lays out the model columns, creates the outputs and then works through the
 * intervals. RunInterval prepares the point tree and source rows, settles the bandwidth, fits all
 * places and passes the results to Write. Most state lives in the runner's fields, so the order of
 * steps in Run matters: each step reads what earlier ones filled in. GWRDescription reads the same
 * parameter list again to give each dataset its text.
 */
#include "GWRRun.h"

#include "AllDatasetsEmpty.h"
#include "FormatSignificant.h"
#include "GWRBandwidth.h"
#include "GWRNeighbourGrid.h"
#include "ModelLabels.h"
#include "NewDatasetList.h"
#include "PluginAPI.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"
#include "ResultDisplay.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "VectorStorage.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int MethodId = 710;
// ReadSettings uses positions 0 to 21, so a list shorter than this would be read past its end. A
// parameter added at the end needs this number raised as well.
constexpr int ParameterCount = 22;
const char* const ProgressText = "Calculating regression...";
// Logged not just when the user cancels: most refused settings, a wrong parameter count and a
// failed point tree end with this line too.
const QString Canceled = QStringLiteral("Geographically weighted regression canceled");

// The parameter list in typed form. ReadSettings overwrites every field, so the defaults here
// matter only for a Settings that did not come from it.
struct Settings
{
    int source = -1;
    int modelId = -1;
    bool specifyOutput = false;
    int output = -1;
    QString type;
    NeighbourRule rule;
    GWRKernel kernel = GWRKernel::Equal;
    bool searchBandwidth = false;
    double bandwidth = 100.0;
    bool givenRange = false;
    double minimum = 1.0;
    double maximum = 100.0;
    int steps = 100;
    bool useWeights = false;
    int weightId = -1;
    qint64 start = 0;
    qint64 end = 0;
    bool termOutputs = false;
    bool variableOutputs = false;
    QString folder;
};

// The positions are a contract with whoever builds the parameter list and with GWRDescription,
// which reads several of them directly. Moving one means changing both functions.
Settings ReadSettings(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    Settings s;
    s.source = p.Int(0);
    s.modelId = p.Int(1);
    s.specifyOutput = p.TextIs(2, QLatin1String("Specify"));
    // Without "Specify" the output is the source itself, which later makes mSame true. Position 3
    // is then not looked at.
    s.output = s.specifyOutput ? p.Int(3) : s.source;
    s.type = p.Text(4);
    // Any text but "Range" selects the nearest-neighbour rule. Both the range and the count are
    // read regardless; Refused checks just the one in use.
    s.rule.nearest = !p.TextIs(5, QLatin1String("Range"));
    s.rule.range = p.Decimal(6);
    // Clamping comes before narrowing to int, because a plain cast could wrap a huge count into a
    // plausible one: 4294967301 would become 5. A negative count becomes 0, which Refused then
    // turns down.
    s.rule.count = int(qBound<qint64>(0, p.Integer(7), INT_MAX));
    s.kernel = GWRKernelOf(p.Text(8));
    // A search happens only for kernels with a fixed bandwidth. For other kernels this stays false
    // whatever position 9 says, so the checks on range and steps are skipped for them.
    s.searchBandwidth = HasFixedBandwidth(s.kernel) && !p.TextIs(9, QLatin1String("Specify"));
    s.bandwidth = p.Decimal(10);
    s.givenRange = p.IsYes(11);
    s.minimum = p.Decimal(12);
    s.maximum = p.Decimal(13);
    // The lower bound is INT_MIN and not 0, so a negative number of steps stays negative; Refused
    // rejects anything below 1 when a search is wanted.
    s.steps = int(qBound<qint64>(INT_MIN, p.Integer(14), INT_MAX));
    s.useWeights = p.IsYes(15);
    s.weightId = p.Int(16);
    s.start = p.Integer(17);
    s.end = p.Integer(18);
    s.termOutputs = p.IsYes(19);
    s.variableOutputs = p.IsYes(20);
    s.folder = p.Text(21);
    return s;
}

bool Provisional(const GeoProps& geography)
{
    return geography.metaData.value(QStringLiteral("Usage")).toString() == QLatin1String("Dummy");
}

// The canceled flag is consulted only while a progress bar is in use; without one this is false.
bool Cancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

// Where one output dataset takes its value from a location's values.
struct Output
{
    // Stays negative when the dataset could not be created; CreateOutputs then fails and Run stops
    // before anything is written through it.
    int id = -1;
    std::function<double(const LocalValues&)> value;
};

// Holds the state of a single run. The model pointer is borrowed from the model manager, while the
// point tree belongs to this object and is deleted by it. The unique_ptr member rules out copying,
// so two runners can't delete the same tree.
class GWRRunner
{
public:
    GWRRunner(const QVector<MethodParameter>& values, MethodReport* report)
        : mValues(values), mSettings(ReadSettings(values)), mReport(report)
    {
    }
    // Run has many early returns; freeing the tree here covers all of them. A negative id means
    // there is no tree.
    ~GWRRunner()
    {
        if (mTree >= 0)
            VELT_DeletePointTree(mTree);
    }

    bool Run();

private:
    // Returns true on every call, so that Refused can show the message, log it and report the
    // refusal in one return statement. An empty logText logs the dialog text; canceled set to
    // false leaves out the closing cancel line.
    bool Refuse(const QString& title, const QString& text, const QString& logText = QString(), bool canceled = true);
    // True means the run must not go on. It relies on mModel, both geography properties and mSame,
    // so Run sets these first and has already dealt with a null model.
    bool Refused();
    bool CreateOutputs();
    int Create(const QString& name, const QString& shortDescription);
    QVector<Interval> Intervals() const;
    // Skipped lets Run go on with the next interval; Cancelled and Failed both end the whole run.
    enum class Outcome { Done, Skipped, Cancelled, Failed };
    Outcome RunInterval(const Interval& interval, int k, int n);
    bool UpdateTree(qint64 t);
    QVector<QPointF> OutputLocations(qint64 t, QVector<bool>& valid) const;
    QVector<QVector<double>> VariableValues(const LocalDesign& design) const;
    void Write(const Interval& interval, const QVector<LocalValues>& results);
    QString Text(const Interval& interval) const
    {
        QString text;
        VELT_GetIntervalString(mSourceProps.timeFormat, interval, text);
        return text;
    }
    // False means stop. The cancel state is asked for again after the update, so a cancel that
    // arrives during the update is noticed at once and not at the next call.
    bool Progress(int percent, const char* text = nullptr) const
    {
        return !Cancelled() && VELT_Progress::UpdateProgress(percent, text) && !Cancelled();
    }

    // A reference, not a copy: the caller's list has to outlive the runner, since Create still
    // passes it on for each dataset.
    const QVector<MethodParameter>& mValues;
    Settings mSettings;
    MethodReport* mReport;
    const RegressionModel* mModel = nullptr;
    GeoProps mSourceProps;
    GeoProps mOutputProps;
    // True when output and source have the same id, even if the output was given explicitly. It
    // decides on residuals, dataset folders, the neighbour limit and the final display.
    bool mSame = true;
    // Shared by all intervals and holds column codes, not positions. RunInterval turns codes into
    // positions in a copy of its own.
    GWRModelLayout mLayout;
    QStringList mColumnLabels;
    QVector<int> mVariables;
    NewDatasetList mList;
    // Grows in step with dataset creation; Write goes through it once per interval and needs no
    // knowledge of which outputs were asked for.
    QVector<Output> mOutputs;
    QVector<int> mCoefficients, mPValues, mErrors, mTermRSquares, mVariableMeans, mVariableDeviations, mCorrelations;
    int mMean = -1, mDeviation = -1, mEstimate = -1, mResiduals = -1, mMeanError = -1, mRSquare = -1;
    int mTree = -1;
    // The times for which mTree holds; UpdateTree keeps the tree while the wanted moment falls
    // within them.
    TimeStamp mTreeTimes;
    // The tree's points in buckets, for the tree mGridTree.
    std::unique_ptr<NeighbourGrid> mGrid;
    int mGridTree = -1;
    // Object times of the source. Run has to fill this before calling Intervals, which starts from
    // it, and UpdateTree uses it to see how long a tree can be kept.
    QVector<Interval> mObjectTimes;
    // The interval's containers of the numeric variables, while the interval runs.
    QVector<VELT_ConstDataContainer> mVariableData;
};

bool GWRRunner::Refuse(const QString& title, const QString& text, const QString& logText, bool canceled)
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(logText.isEmpty() ? text : logText);
    if (canceled)
        VELT_AddToLog(Canceled);
    return true;
}

bool GWRRunner::Refused()
{
    const QString warning = QStringLiteral("Method warning");
    const QString invalid = QStringLiteral("Invalid parameters");
    const Settings& s = mSettings;
    if (Provisional(mSourceProps) || Provisional(mOutputProps)) {
        return Refuse(
            warning, QStringLiteral("Geographically weighted regression can't be run on a provisional geography"),
            QStringLiteral("Geographically weighted regression can't be run on a provisional geography."), false);
    }
    if (mSourceProps.geoType != GeoProps::Points)
        return Refuse(warning,
                      QStringLiteral("Geographically weighted regression needs a point geography as its source"));
    if (mOutputProps.id < 0)
        return Refuse(warning, QStringLiteral("The output geography cannot be found"));
    const RegressionKind kind = RegressionKindOf(s.type);
    if (kind == RegressionKind::Unknown)
        return Refuse(warning, QStringLiteral("The regression type must be Linear, Logistic or Poisson"));
    if (kind == RegressionKind::Logistic) {
        // Exactly the numbers 0 and 1: a value such as 0.3 or 1.7 is no outcome of a trial.
        if (!HoldsZeroAndOneOnly(mModel->GetDependentId()))
            return Refuse(warning, QStringLiteral("The dependent variable for logistic regression can only contain "
                                                  "values of 0 and 1"));
        if (mModel->GetZeroIntercept())
            return Refuse(warning, QStringLiteral("A zero-intercept model can't be used with logistic regression"),
                          QStringLiteral("A zero-intercept model can't be used with logistic regression."));
    }
    if (kind == RegressionKind::Poisson && mModel->GetZeroIntercept())
        return Refuse(warning, QStringLiteral("A zero-intercept model can't be used with Poisson regression"));
    if (mModel->GetZeroIntercept() && HasPurelyCategoricalTerm(*mModel))
        return Refuse(warning,
                      QStringLiteral("The zero-intercept option can't be used for terms that are purely categorical"),
                      QStringLiteral("The zero-intercept option can't be used for terms that  are purely categorical"));
    if (s.rule.nearest && s.rule.count < 1)
        return Refuse(invalid, QStringLiteral("The neighbor count must be at least 1"));
    // A location can't be its own neighbour when source and output are the same, so one object is
    // taken off: with 50 objects a count of 49 passes and 50 is refused. Objects without a point
    // at some time are still counted here, so this is an upper limit.
    const int available = int(mSourceProps.objectCount) - (mSame ? 1 : 0);
    if (s.rule.nearest && s.rule.count > available)
        return Refuse(invalid, QStringLiteral("The neighbor count can't be greater than the %1 objects available as "
                                              "neighbors")
                                   .arg(available));
    // Written as a negated "greater than 0" so that NaN is refused too: NaN > 0 is false, whereas
    // a test for range <= 0 would let it through.
    if (!s.rule.nearest && !(s.rule.range > 0.0 && std::isfinite(s.rule.range)))
        return Refuse(invalid, QStringLiteral("The neighbor range must be greater than 0"));
    if (HasFixedBandwidth(s.kernel) && !s.searchBandwidth && !(s.bandwidth > 0.0 && std::isfinite(s.bandwidth)))
        return Refuse(invalid, QStringLiteral("The bandwidth must be greater than 0"));
    if (s.searchBandwidth) {
        if (s.steps < 1)
            return Refuse(invalid, QStringLiteral("The number of bandwidth steps must be at least 1"));
        // Together with the next check this leaves 0 < minimum <= maximum < infinity. An infinite
        // minimum passes here but is then greater than the finite maximum. Equal bounds are
        // accepted.
        if (s.givenRange && !(s.minimum > 0.0 && std::isfinite(s.maximum)))
            return Refuse(invalid, QStringLiteral("The bandwidth range must be greater than 0"));
        if (s.givenRange && s.minimum > s.maximum)
            return Refuse(invalid, QStringLiteral("The minimum bandwidth can't be greater than the maximum bandwidth"));
    }
    if (s.useWeights && VELT_GetDatasetProperties(s.weightId).id < 0)
        return Refuse(warning, QStringLiteral("The weight dataset cannot be found"));
    return false;
}

// Returns the new dataset's id, or -1 on failure, in which case no descriptions are set. The
// dataset is registered in mList.
int GWRRunner::Create(const QString& name, const QString& shortDescription)
{
    QString folder;
    // On the source geography the results are filed beneath the dependent variable: path "A/B", id
    // 12 and folder "Local" give "A/B/<12>/Local". On another geography the folder stays empty.
    if (mSame) {
        const int dependent = mModel->GetDependentId();
        folder = QStringLiteral("%1/<%2>/%3")
                     .arg(VELT_GetDatasetProperties(dependent).hierarchyPath)
                     .arg(dependent)
                     .arg(mSettings.folder);
    }
    const int id =
        mList.AddNewOutputDataset(MethodId, mValues, mSettings.output, name, VectorStorage::TimeSlice, 1, folder);
    if (id < 0)
        return -1;
    VELT_SetDatasetMetaData(id, QStringLiteral("Origin"), QStringLiteral("Geographically weighted regression"));
    VELT_SetShortDescription(id, shortDescription);
    VELT_SetLongDescription(id, GWRDescription(mValues));
    return id;
}

// Creates the datasets and, next to each, the function that picks its value out of a LocalValues.
// The labels, mVariables and mLayout must be complete by now. False means at least one dataset
// could not be made.
bool GWRRunner::CreateOutputs()
{
    // R-square outputs, for the whole model and for single terms, exist only in this case;
    // otherwise mTermRSquares stays empty and mRSquare stays -1, which Run checks when it fills
    // the report.
    const bool linearWithIntercept = mLayout.kind == RegressionKind::Linear && !mLayout.zeroIntercept;
    const auto quoted = [this](const char* same, const char* other, const QString& label) {
        return QString::fromLatin1(mSame ? same : other).arg(label);
    };
    // The id is appended even when negative, but the false result makes the caller give up.
    // Because of the short circuit in "made && add", nothing more is appended after a first
    // failure, though the remaining Create calls still run.
    const auto add = [this](int id, std::function<double(const LocalValues&)> value) {
        mOutputs.append({ id, std::move(value) });
        return id >= 0;
    };
    bool made = true;
    if (mSettings.termOutputs) {
        // The intercept goes in first, so in mCoefficients the slope of column k sits at k + 1
        // with an intercept and at k without one.
        if (!mLayout.zeroIntercept) {
            const int id = Create(QStringLiteral("Intercept"), QStringLiteral("Regression line intercept"));
            mCoefficients << id;
            made = made && add(id, [](const LocalValues& v) { return v.intercept; });
        }
        for (int k = 0; k < mColumnLabels.size(); ++k) {
            const QString& label = mColumnLabels[k];
            const int coefficient =
                Create(QStringLiteral("Coefficient %1").arg(k + 1),
                       quoted("Regression slope of term \"%1\"", "Regression slope for term %1", label));
            mCoefficients << coefficient;
            // The index is captured by value, since the function is called from Write long after
            // this loop has ended. A reference to k would dangle.
            made = made && add(coefficient, [k](const LocalValues& v) { return v.coefficients[k]; });
            const int p = Create(QStringLiteral("Coefficient %1 P value").arg(k + 1),
                                 QStringLiteral("Significance of term \"%1\"").arg(label));
            mPValues << p;
            made = made && add(p, [k](const LocalValues& v) { return v.pValues[k]; });
            const int error = Create(QStringLiteral("Coefficient %1 std error").arg(k + 1),
                                     QStringLiteral("Standard error of term \"%1\"").arg(label));
            mErrors << error;
            made = made && add(error, [k](const LocalValues& v) { return v.errors[k]; });
            if (linearWithIntercept) {
                const int r2 = Create(QStringLiteral("R-square of coefficient %1").arg(k + 1),
                                      quoted("Proportion of the variance explained by term \"%1\"",
                                             "Proportion of the variance explained by term %1", label));
                mTermRSquares << r2;
                made = made && add(r2, [k](const LocalValues& v) { return v.termRSquares[k]; });
            }
        }
    }
    if (mSettings.variableOutputs) {
        const QString dependentName = DatasetName(mModel->GetDependentId());
        // Here j is the place in mVariables. RunInterval loads the containers in the same order,
        // so column j of VariableValues belongs to the dataset created here.
        for (int j = 0; j < mVariables.size(); ++j) {
            const QString name = DatasetName(mVariables[j]);
            const int mean = Create(QStringLiteral("Weighted mean of %1").arg(name),
                                    QStringLiteral("Geographically weighted mean of variable \"%1\"").arg(name));
            mVariableMeans << mean;
            made = made && add(mean, [j](const LocalValues& v) { return v.variableMeans[j]; });
            const int deviation =
                Create(QStringLiteral("Weighted std dev of %1").arg(name),
                       QStringLiteral("Geographically weighted standard deviation of \"%1\"").arg(name));
            mVariableDeviations << deviation;
            made = made && add(deviation, [j](const LocalValues& v) { return v.variableDeviations[j]; });
            const int correlation = Create(
                QStringLiteral("Correlation b/t %1 and %2").arg(name, dependentName),
                QStringLiteral("Correlation coefficient between variables \"%1\" and \"%2\"").arg(name, dependentName));
            mCorrelations << correlation;
            made = made && add(correlation, [j](const LocalValues& v) { return v.correlations[j]; });
        }
    }
    const QString dependentName = DatasetName(mModel->GetDependentId());
    mMean = Create(QStringLiteral("Weighted mean of %1").arg(dependentName),
                   QStringLiteral("Geographically weighted mean of dependent variable"));
    made = made && add(mMean, [](const LocalValues& v) { return v.mean; });
    mDeviation = Create(QStringLiteral("Weighted std dev of %1").arg(dependentName),
                        QStringLiteral("Geographically weighted standard deviation of the dependent variable"));
    made = made && add(mDeviation, [](const LocalValues& v) { return v.deviation; });
    mEstimate = Create(QStringLiteral("Estimated mean of %1").arg(dependentName),
                       QStringLiteral("Estimated mean value from regression analysis"));
    made = made && add(mEstimate, [](const LocalValues& v) { return v.estimate; });
    // A residual needs an observed dependent value at the location, and only the source objects
    // have one.
    if (mSame) {
        mResiduals = Create(QStringLiteral("Residuals"), QStringLiteral("Residuals from regression analysis"));
        made = made && add(mResiduals, [](const LocalValues& v) { return v.residual; });
    }
    mMeanError = Create(QStringLiteral("Std err of mean"), QStringLiteral("Standard error of estimated mean value"));
    made = made && add(mMeanError, [](const LocalValues& v) { return v.meanError; });
    if (linearWithIntercept) {
        mRSquare = Create(QStringLiteral("R-square"),
                          QStringLiteral("Proportion of the variance explained by the regression"));
        made = made && add(mRSquare, [](const LocalValues& v) { return v.rSquare; });
    }
    if (!made)
        VELT_AddToLog(QStringLiteral("Geographically weighted regression: the output datasets could not be created"));
    return made;
}

// Collects the times of the source, a specified output, the dependent variable, the weights and
// the independent variables, and limits them to the requested period. The last intersection drops
// times at which the source has no objects to fit from.
QVector<Interval> GWRRunner::Intervals() const
{
    QVector<Interval> intervals = mObjectTimes;
    if (mSettings.specifyOutput) {
        QVector<Interval> times;
        VELT_GetAllObjectTimes(mSettings.output, times);
        intervals = VELT_MergeIntervals(intervals, times);
    }
    QVector<int> datasets { mModel->GetDependentId() };
    if (mSettings.useWeights)
        datasets << mSettings.weightId;
    for (int id : mModel->GetIndependentIds())
        datasets << id;
    for (int id : datasets) {
        QVector<Interval> times;
        VELT_GetAllDatasetTimes(id, 0, times);
        intervals = VELT_MergeIntervals(intervals, times);
    }
    Interval range;
    range.startTime = mSettings.start;
    range.endTime = mSettings.end;
    range.inclusiveStart = range.inclusiveEnd = true;
    intervals = VELT_IntervalIntersection(intervals, { range }, false);
    return VELT_IntervalIntersection(intervals, mObjectTimes, false);
}

// Makes mTree fit the moment t and returns false if no tree could be built. After a failure mTree
// is negative, so the destructor does not delete the old tree a second time.
bool GWRRunner::UpdateTree(qint64 t)
{
    if (mTree >= 0 && mTreeTimes.contains(t))
        return true;
    if (mTree >= 0)
        VELT_DeletePointTree(mTree);
    mTree = VELT_CreatePointTreeFromGeography(mSettings.source, t, PT_RotationMatrix());
    if (mTree < 0)
        return false;
    // Starts with the single moment and widens to the source's object interval around it. If
    // objects last from 0 to 100 and t is 20, an interval at 60 uses the same tree again; if no
    // object interval contains t, the tree counts for t alone.
    mTreeTimes = TimeStamp(t);
    for (const Interval& times : mObjectTimes)
        if (TimeStamp(times).contains(t))
            mTreeTimes = TimeStamp(times);
    return true;
}

// Gives one location per raster cell or output object, with the index used later for the results.
// Entries not marked valid hold no usable position and must not be fitted; a geography of another
// type yields no valid entries.
QVector<QPointF> GWRRunner::OutputLocations(qint64 t, QVector<bool>& valid) const
{
    const GeoProps& g = mOutputProps;
    const bool raster = g.geoType == GeoProps::Raster;
    const int count = raster ? g.rows * g.columns : int(g.objectCount);
    QVector<QPointF> locations(count);
    valid.fill(false, count);
    for (int i = 0; i < count; ++i) {
        if (raster) {
            locations[i] = g.GetCellRect(unsigned(i)).center();
            valid[i] = true;
        } else if (g.geoType == GeoProps::Points) {
            valid[i] = VELT_GetPointVertex(g.id, unsigned(i), t, locations[i]);
        } else if (g.geoType == GeoProps::Polygons) {
            // An object without geometry at the time gets no local fit.
            VELT_Object object = VELT_GetObject(g.id, unsigned(i), t);
            valid[i] = VELT_GetPolygonCentroid(object, locations[i]);
            // Each object fetched is handed back in the same round, whether or not it had a
            // centroid.
            VELT_ReturnObject(object);
        }
    }
    return locations;
}

// Rows follow the design's valid objects and not object ids: validIds {4, 9} gives object 4 in row
// 0 and object 9 in row 1. Columns follow mVariableData, and NaN marks a value that is missing.
QVector<QVector<double>> GWRRunner::VariableValues(const LocalDesign& design) const
{
    QVector<QVector<double>> rows(design.validIds.size(), QVector<double>(mVariableData.size(), NAN));
    for (int r = 0; r < rows.size(); ++r) {
        const int object = design.validIds[r];
        for (int j = 0; j < mVariableData.size(); ++j) {
            const VELT_ConstDataContainer& data = mVariableData[j];
            // The length is tested first, so that a container shorter than the object list is not
            // asked about an object it doesn't have.
            if (object >= data.count() || data.isMissing(object))
                continue;
            // Integers are read through the accessor for their signedness. The cast of the
            // unsigned value keeps the inner conditional signed; mixing signed and unsigned of
            // equal width would turn a negative value into a huge positive one.
            rows[r][j] = data.isIntegerData() ? double(data.isSignedIntegerData() ? data.intvalue(object)
                                                                                  : qint64(data.uintvalue(object)))
                                              : data.value(object);
        }
    }
    return rows;
}

// Handles interval k of n, with k counted from 0. The steps build on one another: the tree, then
// the rows, the column positions, the bandwidth, the fits and the writing.
GWRRunner::Outcome GWRRunner::RunInterval(const Interval& interval, int k, int n)
{
    // One moment stands for the whole interval and has to lie inside it: the start if included,
    // else the end if included, else the middle. An interval from 10 to 20 open at both ends is
    // evaluated at 15.
    const qint64 t = interval.inclusiveStart ? interval.startTime
                     : interval.inclusiveEnd ? interval.endTime
                                             : (interval.startTime + interval.endTime) / 2;
    if (k == 0)
        VELT_Progress::SetProgressBarSubSection(0, 100 / n);
    else
        VELT_Progress::SetNextProgressBarSubSection((k + 1) * 100 / n);
    if (!UpdateTree(t)) {
        VELT_AddToLog(Canceled);
        return Outcome::Failed;
    }
    const QString text = Text(interval);
    GWRSourceRows rows;
    const DesignResult read = rows.Read(*mModel, t, mSettings.useWeights, mSettings.weightId);
    if (read == DesignResult::Cancelled || Cancelled()) {
        VELT_AddToLog(Canceled);
        return Outcome::Cancelled;
    }
    if (read == DesignResult::NoData) {
        VELT_AddToLog(QStringLiteral("Geographically weighted regression: No data in the interval %1. Skipping "
                                     "calculations.")
                          .arg(text));
        return Outcome::Skipped;
    }
    // Model column k sits in the source rows where its code is, after the intercept.
    GWRModelLayout layout = mLayout;
    const int first = layout.zeroIntercept ? 0 : 1;
    for (int c = 0; c < layout.sourceColumns.size(); ++c) {
        // The lookup uses the codes in mLayout while the result goes into the copy, so the codes
        // are still there for the next interval. With an intercept, a code found at place 2
        // becomes column 3; without one, it stays 2. A level absent from this interval's data gets
        // -1.
        const int at = rows.Codes().indexOf(mLayout.sourceColumns[c]);
        layout.sourceColumns[c] = at < 0 ? -1 : at + first;
    }
    // Holds plain pointers to rows and layout, both local to this function, so it must not be used
    // after the function returns.
    GWRInterval data;
    data.rows = &rows;
    data.layout = &layout;
    data.kernel = mSettings.kernel;
    data.rule = mSettings.rule;
    data.tree = mTree;
    const int sourceCount = int(mSourceProps.objectCount);
    // Both lists are indexed by source object, with a flag for those that have no point at this
    // moment.
    data.sourcePoints.resize(sourceCount);
    data.sourceHasPoint.fill(false, sourceCount);
    for (int j = 0; j < sourceCount; ++j)
        data.sourceHasPoint[j] = VELT_GetPointVertex(mSettings.source, unsigned(j), t, data.sourcePoints[j]);
    if (mSettings.rule.nearest && mGridTree != mTree) {
        mGrid = NeighbourGrid::FromTree(mTree, int(data.sourceHasPoint.count(true)));
        mGridTree = mTree;
    }
    // Under the range rule there is no grid and the pointer is null.
    data.grid = mSettings.rule.nearest ? mGrid.get() : nullptr;
    mVariableData.clear();
    if (mSettings.variableOutputs)
        for (int id : mVariables)
            mVariableData << VELT_ConstDataContainer(id, t, 0, false);

    // The given bandwidth is used as it is unless a search replaces it, in which case each
    // interval gets its own optimum.
    double bandwidth = mSettings.bandwidth;
    if (mSettings.searchBandwidth) {
        // With a search, the interval's share of the bar is split in half. For the second of four
        // intervals the search runs from 25 to 37 and the fits from 37 to 50, after integer
        // division.
        VELT_Progress::SetProgressBarSubSection(k * 100 / n, (k * 100 + 50) / n);
        // Local copies: the automatic range depends on this interval's data and must not overwrite
        // the settings that the next interval starts from.
        double minimum = mSettings.minimum, maximum = mSettings.maximum;
        if (!mSettings.givenRange)
            AutomaticBandwidthRange(data, mSourceProps.bounds, minimum, maximum);
        const auto progress = [this](int percent) { return Progress(percent, "Calculating optimum bandwidth..."); };
        if (!SearchBandwidth(data, minimum, maximum, mSettings.steps, text, progress, bandwidth)) {
            VELT_AddToLog(Canceled);
            return Outcome::Cancelled;
        }
    }
    VELT_Progress::SetProgressBarSubSection(mSettings.searchBandwidth ? (k * 100 + 50) / n : k * 100 / n,
                                            (k * 100 + 100) / n);
    if (!Progress(0, ProgressText)) {
        VELT_AddToLog(Canceled);
        return Outcome::Cancelled;
    }

    QVector<bool> located;
    const QVector<QPointF> locations = OutputLocations(t, located);
    const int count = locations.size();
    // One entry per location, filled in advance. Locations without a position are not fitted and
    // keep these initial values.
    QVector<LocalValues> results(count, LocalValues(layout.sourceColumns.size(), layout.variableCount));
    const VariableRows variables = [this](const LocalDesign& design) { return VariableValues(design); };
    // Nearby locations one after another: each neighbour search starts from the last one's reach.
    const QVector<int> order = NearbyFirstOrder(locations);
    // The job number is a place in the order, not a location: with an order of 3, 0, 1, job 0 fits
    // location 3 and stores it in results[3]. The location's own index is passed along only when
    // it is also a source object; otherwise -1 is.
    const auto fit = [&](int k) {
        const int i = order[k];
        if (located[i])
            results[i] = FitAtLocation(data, locations[i], mSame ? i : -1, bandwidth, variables);
    };
    // The product is formed in 64 bits, because 30 million locations times 100 exceeds an int. The
    // divisor is at least 1, so an output without locations does not divide by zero.
    const auto poll = [&](int done) { return Progress(int(qint64(done) * 100 / std::max(1, count))); };
    if (!RunInWaves(count, fit, poll)) {
        VELT_AddToLog(Canceled);
        return Outcome::Cancelled;
    }

    // Locations that have no position are left out of tooFew, as no fit was tried there. Only a
    // result marked Fitted sets anyFit, and without one the interval is not written at all.
    int notConverged = 0, tooFew = 0;
    bool anyFit = false;
    for (int i = 0; i < count; ++i) {
        const LocalValues& values = results[i];
        notConverged += (values.fit == LocalValues::Fit::NotConverged) + values.notConverged;
        tooFew += located[i] && values.fit == LocalValues::Fit::NoFit;
        anyFit = anyFit || values.fit == LocalValues::Fit::Fitted;
    }
    // Reported only if some other location was fitted; when none was, the message for the whole
    // interval takes its place.
    if (tooFew > 0 && anyFit)
        VELT_AddToLog(
            QStringLiteral("Geographically weighted regression: %1 locations had too few data for a local fit "
                           "in the interval %2")
                .arg(tooFew)
                .arg(text));
    if (notConverged > 0)
        VELT_AddToLog(
            QStringLiteral("Geographically weighted regression: Newton-Raphson iteration failed to converge in "
                           "the interval %1 at %2 locations")
                .arg(text)
                .arg(notConverged));
    if (!anyFit) {
        VELT_AddToLog(QStringLiteral("Geographically weighted regression: No data in the interval %1. Skipping "
                                     "calculations.")
                          .arg(text));
        return Outcome::Skipped;
    }
    Write(interval, results);
    return Outcome::Done;
}

// A value still at negative infinity was not given: on vector outputs its object is missing, on
// raster outputs negative infinity is the missing value itself.
void GWRRunner::Write(const Interval& interval, const QVector<LocalValues>& results)
{
    const bool raster = mOutputProps.geoType == GeoProps::Raster;
    // Values are gathered by location index, which matches the cell or object number that
    // OutputLocations used. The equality test works for infinity, while a NaN equals nothing and
    // would be stored as a value.
    for (const Output& output : mOutputs) {
        QVector<double> values(results.size());
        QSet<int> missing;
        for (int i = 0; i < results.size(); ++i) {
            values[i] = output.value(results[i]);
            if (values[i] == LocalValues::None)
                missing.insert(i);
        }
        if (raster)
            VELT_AddRasterValues(output.id, 0, interval, values, LocalValues::None, true, true);
        else
            VELT_AddDataValues(output.id, 0, interval, values, missing, true, true);
    }
}

// Returns true only if at least one dataset received data. A refusal, a cancel or a failure
// returns false before mList.keep is set.
bool GWRRunner::Run()
{
    const Settings& s = mSettings;
    mSourceProps = VELT_GetGeographyProperties(s.source);
    mOutputProps = VELT_GetGeographyProperties(s.output);
    mSame = s.output == s.source;
    mModel = RegressionModelManager::instance
                 ? RegressionModelManager::instance->GetRegressionModel(s.source, s.modelId)
                 : nullptr;
    if (!mModel) {
        Refuse(QStringLiteral("Method warning"), QStringLiteral("The regression model cannot be found"));
        return false;
    }
    if (Refused())
        return false;

    mLayout.type = s.type;
    mLayout.kind = RegressionKindOf(s.type);
    mLayout.zeroIntercept = mModel->GetZeroIntercept();
    mLayout.sameGeography = mSame;
    mLayout.termOutputs = s.termOutputs;
    // Until an interval places them, the model columns carry their codes.
    const QList<RegressionTerm>& terms = mModel->GetTerms();
    // Builds three parallel lists, of column code, term number and label, with one entry per level
    // of each term. A term with no entry among the levels adds no column.
    for (int t = 0; t < terms.size(); ++t) {
        const auto levels = mModel->GetTermLevels().find(terms[t]);
        if (levels == mModel->GetTermLevels().end())
            continue;
        for (int i = 0; i < levels->size(); ++i) {
            // Term in the upper bits, level in the lower 16: term 2, level 3 gives 131075. A level
            // of 65536 or more would run into the term's bits and match another column.
            mLayout.sourceColumns << ((t << 16) | i);
            mLayout.terms << t;
            mColumnLabels << ColumnLabel(levels->at(i));
        }
    }
    // Keeps each numeric variable once, in the order of first appearance; a variable used in
    // several terms would otherwise get several sets of outputs.
    for (int id : mModel->GetIndependentIds())
        if (IsNumericDataset(id) && !mVariables.contains(id))
            mVariables << id;
    mLayout.variableCount = s.variableOutputs ? mVariables.size() : 0;

    if (!CreateOutputs())
        return false;
    VELT_GetAllObjectTimes(s.source, mObjectTimes);
    const QVector<Interval> intervals = Intervals();
    VELT_Progress progress("Regression", ProgressText, "Cancel");
    // A skipped interval doesn't stop the loop. If every interval is skipped, or there are none,
    // the check for empty datasets below has the last word.
    for (int k = 0; k < intervals.size(); ++k) {
        const Outcome outcome = RunInterval(intervals[k], k, intervals.size());
        if (outcome == Outcome::Cancelled || outcome == Outcome::Failed)
            return false;
    }
    if (AllDatasetsEmpty(mList)) {
        const QString text = QStringLiteral("Geographically weighted regression completed but could not create any "
                                            "valid (non-empty) datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    if (mReport) {
        // The ids are appended to what the report already holds, grouped by kind and not in the
        // order of creation: term R-squares come before the standard errors. Residuals and
        // R-square are added only if they were created.
        mReport->datasetIds << mCoefficients << mPValues << mTermRSquares << mErrors << mVariableMeans
                            << mVariableDeviations << mCorrelations << mMean << mDeviation << mEstimate;
        if (mResiduals >= 0)
            mReport->datasetIds << mResiduals;
        mReport->datasetIds << mMeanError;
        if (mRSquare >= 0)
            mReport->datasetIds << mRSquare;
    }
    // Set only after the check for empty datasets, so none of the earlier returns leaves with it
    // set.
    mList.keep = true;
    VELT_Progress::Close();
    // The display needs the residuals, which exist only when the output is the source geography.
    if (mSame)
        DisplayRegressionResults(mOutputProps, intervals, mResiduals, mModel->GetDependentId(), mEstimate,
                                 mLayout.kind == RegressionKind::Logistic);
    return true;
}

QString TimeText(const GeoProps& geography, qint64 time)
{
    QString text;
    VELT_GetTimeString(geography.timeFormat, time, text);
    return text;
}

} // namespace

// Uses the typed settings to decide which lines apply and the raw texts for what the user chose.
// Create calls this for each dataset, and the text includes the current date and time. If no model
// is found, its name stays blank and its description is left out.
QString GWRDescription(const QVector<MethodParameter>& values)
{
    const Settings s = ReadSettings(values);
    const PositionalParameters p(values);
    const GeoProps source = VELT_GetGeographyProperties(s.source);
    const RegressionModel* model = RegressionModelManager::instance
                                       ? RegressionModelManager::instance->GetRegressionModel(s.source, s.modelId)
                                       : nullptr;
    const auto number = [](double value) { return FormatSignificant(value, 10); };
    QString text =
        QStringLiteral("Created by Geographically Weighted Regression method on %1\n").arg(VELT_GetDateTime());
    text += QStringLiteral("Source geography = %1\n").arg(source.name);
    text += QStringLiteral("Regression model = %1\n").arg(model ? model->GetName() : QString());
    if (s.specifyOutput)
        text += QStringLiteral("Output geography = %1\n\n").arg(VELT_GetGeographyProperties(s.output).name);
    else
        text += QStringLiteral("Output geography = Same as source\n");
    text += QStringLiteral("Regression type = %1\n").arg(p.Text(4));
    text += QStringLiteral("Neighbor method  = %1\n").arg(p.Text(5));
    if (p.TextIs(5, QLatin1String("Nearest neighbor")))
        text += QStringLiteral("Neighbor count  = %1\n").arg(number(double(p.Integer(7))));
    else
        text += QStringLiteral("Neighbor range  = %1\n").arg(number(p.Decimal(6)));
    text += QStringLiteral("Regression weighting method  = %1\n").arg(p.Text(8));
    // Bandwidth lines appear only for kernels that use a fixed one, and the limits only if the
    // user gave a range, so the text lists no setting that had no effect.
    if (HasFixedBandwidth(s.kernel)) {
        text += QStringLiteral("Bandwidth method = %1\n").arg(p.Text(9));
        if (p.TextIs(9, QLatin1String("Specify"))) {
            text += QStringLiteral("Bandwidth = %1\n").arg(number(p.Decimal(10)));
        } else {
            text += QStringLiteral("Set optimum bandwidth range = %1\n").arg(p.Text(11));
            if (s.givenRange) {
                text += QStringLiteral("Min bandwidth = %1\n").arg(number(p.Decimal(12)));
                text += QStringLiteral("Max bandwidth = %1\n").arg(number(p.Decimal(13)));
            }
            text += QStringLiteral("Bandwidth steps= %1\n").arg(number(double(p.Integer(14))));
        }
    }
    text += QStringLiteral(" Use weight dataset = %1\n").arg(p.Text(15));
    if (s.useWeights)
        text += QStringLiteral(" Weight dataset = %1\n").arg(DatasetName(s.weightId));
    text += QStringLiteral(" Start time = %1\n").arg(TimeText(source, s.start));
    text += QStringLiteral(" End time = %1\n").arg(TimeText(source, s.end));
    text += QStringLiteral("Output regression term datasets = %1\n").arg(p.Text(19));
    text += QStringLiteral("Output independent variable datasets = %1\n").arg(p.Text(20));
    if (model)
        text += model->GetDescription();
    return text;
}

// The count is checked before anything is read by position, since the runner's constructor already
// reads the whole list. Extra parameters at the end are accepted.
bool RunGWR(const QVector<MethodParameter>& values, MethodReport* report)
{
    if (!PositionalParameters(values).CheckCount(ParameterCount, PositionalParameters::CountRule::AtLeast,
                                                 QStringLiteral("Geographically weighted regression"))) {
        VELT_AddToLog(Canceled);
        return false;
    }
    // Stands in when the caller wants no report. It is declared before the runner, which is a
    // temporary that ends with the return statement, so the pointer stays valid throughout the
    // run.
    MethodReport own;
    return GWRRunner(values, report ? report : &own).Run();
}
