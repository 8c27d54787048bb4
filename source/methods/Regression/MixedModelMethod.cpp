/*
 * Runs a mixed-model regression from its positional parameters through to output datasets, report
 * tables and the result display. Run fetches the stored model, lays out an effect-coded copy of
 * it, checks for reasons to refuse and creates the output datasets; each interval is then grouped,
 * built into a design, fitted, reported and written. An interval that lacks data or does not
 * converge is skipped and the run goes on, whereas a cancel ends the run. The outputs are marked
 * to be kept only at the end of a successful run.
 */
#include "MixedModelMethod.h"

#include "AllDatasetsEmpty.h"
#include "AnalysisIntervals.h"
#include "MixedModelAlgebra.h"
#include "MixedModelDesign.h"
#include "MixedModelFitSteps.h"
#include "MixedModelGeneralizedFit.h"
#include "MixedModelGroups.h"
#include "MixedModelLinearFit.h"
#include "MixedModelReport.h"
#include "MixedModelReportHeader.h"
#include "ModelLabels.h"
#include "NewDatasetList.h"
#include "OutputValues.h"
#include "PluginAPI.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"
#include "ReportCells.h"
#include "ResultDisplay.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "VectorStorage.h"

#include <cmath>
#include <memory>

namespace {

constexpr int MethodId = 720;
// ReadSettings reads positions 0 to 14, so a shorter list must not reach it.
constexpr int ParameterCount = 15;
const QString Canceled = QStringLiteral("Mixed model regression canceled");

// The parameters by name. The defaults stand in when the list is too short to read, a case that
// Run turns down before using them.
struct RunSettings
{
    int geography = -1;
    int modelId = -1;
    QString type;
    MixedModelFitSettings fit;
    bool useWeights = false;
    int weightId = -1;
    qint64 start = 0;
    qint64 end = 0;
    QString folder;
    bool randomToLog = false;
};

// Each index is a parameter's position in the list, so inserting a parameter before the end shifts
// the indexes after it and changes ParameterCount.
RunSettings ReadSettings(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    RunSettings s;
    s.geography = p.Int(0);
    s.modelId = p.Int(1);
    s.type = p.Text(2);
    // Only the exact text REML selects REML; other texts mean ML. The structure and method flags
    // below work the other way round and are set only by their own text.
    s.fit.ml = !p.TextIs(3, QLatin1String("REML"));
    s.fit.vc = p.TextIs(4, QLatin1String("Variance components"));
    s.fit.em = p.TextIs(5, QLatin1String("EM method"));
    s.fit.criterion = p.Decimal(6);
    s.fit.maxIterations = p.Int(7);
    s.fit.maxNonlinearIterations = p.Int(8);
    // One text carries two choices: "Poisson with dispersion" sets both flags, "Logistic" sets
    // neither. Unknown types are turned down later, in Refused.
    s.fit.poisson = s.type.startsWith(QLatin1String("Poisson"));
    s.fit.dispersion = s.type.endsWith(QLatin1String(" with dispersion"));
    s.useWeights = p.IsYes(9);
    s.weightId = p.Int(10);
    s.start = p.Integer(11);
    s.end = p.Integer(12);
    s.folder = p.Text(13);
    s.randomToLog = p.IsYes(14);
    return s;
}

// Shows and logs the reason. It returns true so that Refused can report and answer in a single
// return statement.
bool Refuse(const QString& title, const QString& text)
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(text);
    VELT_AddToLog(Canceled);
    return true;
}

// A Poisson model needs counts: no response below zero and not every one zero (the first
// linearisation takes the logarithm of the mean count).
QString PoissonProblem(const MixedModelSubjects& subjects)
{
    bool positive = false;
    for (const velt_vector& y : subjects.y)
        for (int j = 0; j < y.size(); ++j) {
            // A negative response decides at once, while zeros can be judged only after the last
            // subject: 0, 0, 3 passes and 0, 0, 0 does not.
            if (y[j] < 0.0)
                return QStringLiteral("Poisson responses cannot be negative");
            positive = positive || y[j] > 0.0;
        }
    return positive ? QString() : QStringLiteral("All responses are zero, so a Poisson model cannot be fitted");
}

// The model as the method fits it: a copy whose categorical terms are effect coded, so that the
// store's model, which the user defined and the project saves, is only read. The copy takes no
// id from the store's sequence.
std::unique_ptr<MixedRegressionModel> EffectCodedCopy(const MixedRegressionModel& model)
{
    // The counter is saved here and put back after the construction, which undoes whatever the
    // constructor takes from it.
    const int nextId = ModelIdCounters::regression;
    QList<RegressionTerm> terms = model.GetTerms();
    // The list is a copy, so the change stays out of the store's model. Only parameterization 0
    // becomes -1; other settings are kept.
    for (RegressionTerm& term : terms)
        if (term.parameterization == 0)
            term.parameterization = -1;
    auto copy = std::make_unique<MixedRegressionModel>(
        model.GetGeographyId(), model.GetName(), model.GetDependentId(), model.GetUseSubjectField(),
        model.GetSubjectFieldId(), model.GetUpperGeographyId(), model.GetRandomIntercept(), model.GetIndependentIds(),
        terms, model.GetTermFixed(), model.GetZeroIntercept());
    ModelIdCounters::regression = nextId;
    return copy;
}

// Done and Skipped both let the run go on to the next interval; Cancelled ends it.
enum class IntervalOutcome { Done, Skipped, Cancelled };

// One run of the method. mModel supplies the ids and settings, while the designs are built from
// mCoded, from which mLayout is made as well, so those two must stay in step. The parameters and
// the workspace are held by reference and must outlive the run.
class MixedModelRun
{
public:
    // A constructor cannot return a failure, so a short list merely gets default settings here and
    // is reported by Run.
    MixedModelRun(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace& workspace)
        : mValues(values), mSettings(values.size() >= ParameterCount ? ReadSettings(values) : RunSettings()),
          mReport(report), mWorkspace(workspace)
    {
    }

    bool Run();

private:
    bool Refused();
    bool CreateOutputs();
    QVector<Interval> Intervals() const;
    IntervalOutcome RunInterval(const Interval& interval);
    bool FormGroups(const Interval& interval, qint64 time, MixedModelGroups& groups);
    void WriteObjectValues(const Interval& interval, const MixedModelDesign& design, const MixedModelFitResult& fit);
    void WriteRandomValues(const Interval& interval, const MixedModelDesign& design, const MixedModelFitResult& fit,
                           const MixedModelReportOutput& report);
    QString Text(const Interval& interval) const
    {
        QString text;
        VELT_GetIntervalString(mGeography.timeFormat, interval, text);
        return text;
    }
    bool Linear() const { return mSettings.type == QLatin1String("Linear"); }
    // Compares the start of the text and so covers the type with dispersion too, whereas Linear
    // needs the whole text.
    bool Logistic() const { return mSettings.type.startsWith(QLatin1String("Logistic")); }

    const QVector<MethodParameter>& mValues;
    RunSettings mSettings;
    MethodReport* mReport;
    RegressionWorkspace& mWorkspace;
    // Points to the manager's model, which this class does not own; null until Run has looked it
    // up.
    const MixedRegressionModel* mModel = nullptr;
    std::unique_ptr<MixedRegressionModel> mCoded;
    MixedModelLayout mLayout;
    GeoProps mGeography;
    GeoProps mGroupGeography;
    NewDatasetList mOutputs;
    // Per random column: the random means, standard errors and P-values datasets.
    QVector<int> mRandomMeans, mRandomErrors, mRandomP;
    // Indexes mObjectOutputs and the value lists in WriteObjectValues. The order must match the
    // outputs table in CreateOutputs, or values land in the wrong dataset.
    enum { MarginalMean, MarginalResidual, MarginalError, ConditionalMean, ConditionalResidual, ConditionalError };
    int mObjectOutputs[6] = { -1, -1, -1, -1, -1, -1 };
};

// Runs before the outputs are created, so a refusal leaves no datasets behind. It also looks up
// mGroupGeography when the model groups by geography, and CreateOutputs, FormGroups and
// WriteRandomValues depend on that.
bool MixedModelRun::Refused()
{
    const QString warning = QStringLiteral("Method warning");
    // The full texts are compared because ReadSettings looks only at the start and the end:
    // "Poisson model" would set the poisson flag there but is refused here.
    if (mSettings.type != QLatin1String("Linear") && mSettings.type != QLatin1String("Logistic")
        && mSettings.type != QLatin1String("Poisson") && mSettings.type != QLatin1String("Logistic with dispersion")
        && mSettings.type != QLatin1String("Poisson with dispersion"))
        return Refuse(warning, QStringLiteral("The regression type must be Linear, Logistic, Poisson, Logistic with "
                                              "dispersion or Poisson with dispersion"));
    if (mModel->GetUseSubjectField() && mModel->GetSubjectFieldId() == mModel->GetDependentId())
        return Refuse(warning, QStringLiteral("The subject field and dependent variable cannot be the same"));
    if (!mLayout.HasRandomPart())
        return Refuse(warning, QStringLiteral("If there are no random terms (i.e. all terms are fixed) general "
                                              "regression should be used"));
    if (Logistic() && !HoldsZeroAndOneOnly(mModel->GetDependentId()))
        return Refuse(warning, QStringLiteral("Dependent variable for logistic regression can only contain values of 0 "
                                              "and 1."));
    if (!mModel->GetUseSubjectField()) {
        mGroupGeography = VELT_GetGeographyProperties(mModel->GetUpperGeographyId());
        if (mGroupGeography.id < 0)
            return Refuse(warning, QStringLiteral("The group geography of the model no longer exists"));
    }
    return false;
}

// Stops at the first dataset that cannot be created and returns false; those made before it stay
// listed in mOutputs.
bool MixedModelRun::CreateOutputs()
{
    const auto created = [](int id, const QString& name) {
        if (id < 0)
            VELT_AddToLog(QStringLiteral("Mixed model regression: the output dataset \"%1\" could not be created")
                              .arg(HtmlText(name)));
        return id >= 0;
    };
    // Random values belong to groups, and only a group geography has objects to store them on.
    // With a subject field the three lists stay empty, which makes WriteRandomValues return at
    // once.
    if (!mModel->GetUseSubjectField())
        for (const QString& label : mLayout.randomLabels) {
            const QString names[3] = { label + QStringLiteral(" random means"), label + QStringLiteral(" stderrs"),
                                       label + QStringLiteral(" p_values") };
            QVector<int>* lists[3] = { &mRandomMeans, &mRandomErrors, &mRandomP };
            // The three lists grow together, so position k in each of them means random column k.
            // A random intercept and one random term of three levels give 4 columns and 12
            // datasets.
            for (int k = 0; k < 3; ++k) {
                const int id = mOutputs.AddNewOutputDataset(MethodId, mValues, mGroupGeography.id, names[k],
                                                            VectorStorage::TimeSlice, 1, QString());
                if (!created(id, names[k]))
                    return false;
                *lists[k] << id;
            }
        }
    const int dependent = mModel->GetDependentId();
    // For dependent dataset 57 with the hierarchy path "Health/Rates" and the folder "Mixed", this
    // gives "Health/Rates/<57>/Mixed".
    const QString path = QStringLiteral("%1/<%2>/%3")
                             .arg(VELT_GetDatasetProperties(dependent).hierarchyPath)
                             .arg(dependent)
                             .arg(mSettings.folder);
    // The report header is written once and serves as the long description of all six object
    // datasets.
    QString description;
    WriteMixedModelReportHeader(mValues, description);
    const struct
    {
        const char* name;
        const char* shortDescription;
    } outputs[6] = {
        { "Estimated marginal mean", "Estimated marginal mean value from regression analysis" },
        { "Marginal residuals", "Marginal residuals from regression analysis" },
        { "Std err of marginal mean", "Standard error of estimated marginal mean value" },
        { "Estimated conditional mean", "Estimated conditional mean value from regression analysis" },
        { "conditional residuals", "conditional residuals from regression analysis" },
        { "Std err of conditional mean", "Standard error of estimated conditional mean value" },
    };
    for (int k = 0; k < 6; ++k) {
        const QString name = QString::fromLatin1(outputs[k].name);
        const int id = mOutputs.AddNewOutputDataset(MethodId, mValues, mSettings.geography, name,
                                                    VectorStorage::TimeSlice, 1, path);
        if (!created(id, name))
            return false;
        VELT_SetDatasetMetaData(id, QStringLiteral("Origin"), QStringLiteral("Mixed model regression"));
        VELT_SetShortDescription(id, QString::fromLatin1(outputs[k].shortDescription));
        VELT_SetLongDescription(id, description);
        mObjectOutputs[k] = id;
    }
    // Reached only when all the datasets exist, so a failed creation adds no ids to the report.
    if (mReport)
        mReport->datasetIds << mOutputs.ids;
    return true;
}

// Merges the times of the geography's objects with those of the datasets the model reads, then
// cuts the result to the requested range.
QVector<Interval> MixedModelRun::Intervals() const
{
    QVector<Interval> intervals, times;
    VELT_GetAllObjectTimes(mSettings.geography, intervals);
    VELT_GetAllDatasetTimes(mModel->GetDependentId(), 0, times);
    intervals = VELT_MergeIntervals(intervals, times);
    QVector<int> others;
    // Weights and the subject field add their times only when the model uses them.
    if (mSettings.useWeights)
        others << mSettings.weightId;
    others << mModel->GetIndependentIds().toVector();
    if (mModel->GetUseSubjectField())
        others << mModel->GetSubjectFieldId();
    for (int id : others) {
        times.clear();
        VELT_GetAllDatasetTimes(id, 0, times);
        intervals = VELT_MergeIntervals(intervals, times);
    }
    Interval range;
    range.startTime = mSettings.start;
    range.endTime = mSettings.end;
    // Both ends belong to the range, so a time equal to the start or end setting is still covered.
    range.inclusiveStart = range.inclusiveEnd = true;
    return VELT_IntervalIntersection(intervals, { range }, false);
}

// False means that the interval is to be skipped; the reason has then been logged here, so the
// caller logs nothing more.
bool MixedModelRun::FormGroups(const Interval& interval, qint64 time, MixedModelGroups& groups)
{
    if (mModel->GetUseSubjectField()) {
        if (GroupBySubject(mModel->GetSubjectFieldId(), time, groups))
            return true;
        VELT_AddToLog(
            QStringLiteral("Mixed model regression: Insufficient data for time interval %1\n").arg(Text(interval)));
        return false;
    }
    QString error;
    if (GroupByGeography(mSettings.geography, mGroupGeography, time, groups, error))
        return true;
    VELT_AddToLog(QStringLiteral("Mixed model regression: %1 for time interval %2\n").arg(error, Text(interval)));
    return false;
}

IntervalOutcome MixedModelRun::RunInterval(const Interval& interval)
{
    // Cleared first, so that a skipped interval does not leave the previous interval's tables
    // standing as its own.
    mWorkspace.modelProperties.clear();
    VELT_Progress::SetProgressText("Setting up model matrices...");
    // One time stands for the whole interval: the responses, the groups and the design are all
    // taken at it.
    const qint64 time = AnalysisTime(interval);
    const QString text = Text(interval);
    // Tested before the grouping, so an interval without responses costs no point tree and no
    // queries.
    const VELT_ConstDataContainer dependent(mModel->GetDependentId(), time, 0, false);
    if (dependent.validCount() == 0) {
        VELT_AddToLog(QStringLiteral("Mixed model regression: Insufficient data for time interval %1\n").arg(text));
        return IntervalOutcome::Skipped;
    }
    MixedModelGroups groups;
    if (!FormGroups(interval, time, groups))
        return IntervalOutcome::Skipped;
    // The grouping does not report a cancel itself, so it is asked for here before the design is
    // built.
    if (MixedFitCancelled())
        return IntervalOutcome::Cancelled;
    MixedModelDesign design;
    // Takes the effect-coded copy, because mLayout describes its columns. Only the member lists
    // are passed, so design.kept refers to groups by their index and not by their id.
    const MixedDesignResult built = BuildMixedModelMatrices(*mCoded, mLayout, groups.members, time,
                                                            mSettings.useWeights, mSettings.weightId, text, design);
    if (built == MixedDesignResult::Cancelled)
        return IntervalOutcome::Cancelled;
    if (built == MixedDesignResult::Skipped)
        return IntervalOutcome::Skipped;

    // Tested on the finished design, so only observations that enter the fit count, and one
    // unsuitable interval does not stop the others.
    if (mSettings.fit.poisson) {
        const QString problem = PoissonProblem(design.subjects);
        if (!problem.isEmpty()) {
            VELT_AddToLog(QStringLiteral("Mixed model regression: %1 in the time interval %2\n").arg(problem, text));
            return IntervalOutcome::Skipped;
        }
    }
    MixedModelFitResult fit;
    const MixedFitOutcome fitted =
        Linear() ? FitLinearMixedModel(design.subjects, mLayout.groups, design.termColumns, mSettings.fit, fit)
                 : FitGeneralizedMixedModel(design.subjects, mLayout.groups, design.termColumns, mSettings.fit, fit);
    if (fitted == MixedFitOutcome::Cancelled)
        return IntervalOutcome::Cancelled;
    if (fitted == MixedFitOutcome::Failed) {
        VELT_AddToLog(
            QStringLiteral("Mixed model regression: Method failed to converge for time interval %1\n").arg(text));
        return IntervalOutcome::Skipped;
    }

    MixedModelReportInput input;
    input.intervalText = text;
    input.layout = &mLayout;
    input.fit = &fit;
    input.fixedLabels = design.fixedLabels;
    // Translates the kept groups' indexes into ids, in the order of the fitted subjects: with ids
    // 10, 20, 30 and groups 0 and 2 kept, the report gets 10 and 30.
    for (int g : design.kept)
        input.groupIds << groups.ids.value(g);
    input.ml = mSettings.fit.ml;
    input.vc = mSettings.fit.vc;
    // The residual scale is estimated in the linear model and in the types with dispersion; plain
    // logistic and Poisson fits hold it at 1.
    input.scaleEstimated = Linear() || mSettings.fit.dispersion;
    input.randomCoefficientsToLog = mSettings.randomToLog;
    MixedModelReportOutput report;
    WriteMixedModelReport(input, report);
    // modelProperties holds the tables of the latest fitted interval only, while the two maps keep
    // those of each fitted interval under its start time.
    mWorkspace.modelProperties = report.tables;
    mWorkspace.mixedTablesByInterval[interval.startTime] = report.tables;
    mWorkspace.adviceByInterval[interval.startTime] = report.advice;

    WriteObjectValues(interval, design, fit);
    WriteRandomValues(interval, design, fit, report);
    return IntervalOutcome::Done;
}

// Spreads the fit's values, held by subject and observation, over the object ids of the geography
// and writes them to the six object datasets.
void MixedModelRun::WriteObjectValues(const Interval& interval, const MixedModelDesign& design,
                                      const MixedModelFitResult& fit)
{
    const int n = design.objectCount;
    QVector<QVector<double>> values(6, QVector<double>(n, 0.0));
    QSet<int> missing;
    // Each object starts out missing and is taken off the set once it gets values. With 5 objects
    // and rows for 0, 1 and 3, objects 2 and 4 stay missing in all six datasets.
    for (int id = 0; id < n; ++id)
        missing.insert(id);
    for (int s = 0; s < design.kept.size(); ++s) {
        // s counts the kept groups, not all groups. The ids, the responses and the fit's vectors
        // share the order of s and j, which is what makes the lookups below match.
        const QVector<int>& ids = design.subjects.subjectIds[s];
        for (int j = 0; j < ids.size(); ++j) {
            const int id = ids[j];
            // The id is used as an index into lists of n values, so one outside 0 to n - 1 has no
            // place to go.
            if (id < 0 || id >= n)
                continue;
            const double y = design.subjects.y[s][j];
            values[MarginalMean][id] = fit.marginal[s][j];
            // Both residuals are the response minus a fitted mean: y = 3 with a marginal mean of
            // 2.5 and a conditional mean of 2.75 gives 0.5 and 0.25.
            values[MarginalResidual][id] = y - fit.marginal[s][j];
            values[MarginalError][id] = fit.marginalErrors[s][j];
            values[ConditionalMean][id] = fit.conditional[s][j];
            values[ConditionalResidual][id] = y - fit.conditional[s][j];
            values[ConditionalError][id] = fit.conditionalErrors[s][j];
            missing.remove(id);
        }
    }
    Interval closed = interval;
    // The values are stored with both ends of the interval included, whatever the interval itself
    // says.
    closed.inclusiveStart = closed.inclusiveEnd = true;
    for (int k = 0; k < 6; ++k)
        VELT_AddDataValues(mObjectOutputs[k], 0, closed, values[k], missing, true, true);
}

// Writes three values per group for each random column. The means and errors come from the fit but
// the P-values from the report output, so the report has to be written first.
void MixedModelRun::WriteRandomValues(const Interval& interval, const MixedModelDesign& design,
                                      const MixedModelFitResult& fit, const MixedModelReportOutput& report)
{
    if (mRandomMeans.isEmpty())
        return;
    const bool raster = mGroupGeography.geoType == GeoProps::Raster;
    // The same count as in GroupByGeography, so a group's index is also its object or cell here; a
    // raster of 20 rows and 30 columns has 600.
    const int count = raster ? mGroupGeography.rows * mGroupGeography.columns : int(mGroupGeography.objectCount);
    Interval closed = interval;
    closed.inclusiveStart = closed.inclusiveEnd = true;
    for (int k = 0; k < mRandomMeans.size(); ++k) {
        QVector<double> means(count, 0.0), errors(count, 0.0), p(count, 0.0);
        QSet<int> missing;
        for (int g = 0; g < count; ++g)
            missing.insert(g);
        for (int s = 0; s < design.kept.size(); ++s) {
            // s is the place among the fitted subjects, g the object in the group geography. With
            // kept = {0, 2, 5}, s = 1 fills object 2, and objects 1, 3 and 4 stay missing.
            const int g = design.kept[s];
            if (g < 0 || g >= count)
                continue;
            // value() yields an empty row or 0.0 for an index that does not exist, so a shorter
            // list is not read past its end.
            means[g] = fit.randomCoefficients.value(s).value(k);
            errors[g] = fit.randomErrors.value(s).value(k);
            p[g] = report.randomPValues.value(s).value(k);
            missing.remove(g);
        }
        WriteDecimalValues(mRandomMeans[k], raster, closed, means, missing);
        WriteDecimalValues(mRandomErrors[k], raster, closed, errors, missing);
        WriteDecimalValues(mRandomP[k], raster, closed, p, missing);
    }
}

// The order of the steps matters: the layout is made from the coded copy, Refused needs the
// layout, and CreateOutputs needs the group geography that Refused looks up. Returns true only
// when the results have been displayed.
bool MixedModelRun::Run()
{
    if (!PositionalParameters(mValues).CheckCount(ParameterCount, PositionalParameters::CountRule::AtLeast,
                                                  QStringLiteral("Mixed model regression")))
        return false;
    // Without a manager the model is null, and MIXED_CHECK stands before the first use of the
    // pointer.
    mModel = RegressionModelManager::instance
                 ? RegressionModelManager::instance->GetMixedRegressionModel(mSettings.geography, mSettings.modelId)
                 : nullptr;
    MIXED_CHECK(mModel);
    mCoded = EffectCodedCopy(*mModel);
    mLayout = LayOutMixedModel(*mCoded);
    mGeography = VELT_GetGeographyProperties(mSettings.geography);
    if (Refused() || !CreateOutputs())
        return false;
    const QVector<Interval> intervals = Intervals();
    VELT_Progress progress("Mixed model Regression", "Calculating regression model matrices...", "Cancel");
    const int n = intervals.size();
    for (int j = 0; j < n; ++j) {
        // Gives each interval an equal share of the bar: 4 intervals end at 25, 50, 75 and 100
        // percent. Without intervals the loop body is not entered, so there is no division by
        // zero.
        if (j == 0)
            VELT_Progress::SetProgressBarSubSection(0, 100 / n);
        else
            VELT_Progress::SetNextProgressBarSubSection((j + 1) * 100 / n);
        // A cancel can show in the interval's outcome, or only afterwards when an interval was
        // finished or skipped before it was noticed, so the dialog is asked as well.
        if (RunInterval(intervals[j]) == IntervalOutcome::Cancelled || MixedFitCancelled()
            || !VELT_Progress::UpdateProgress(100, "Performing mixed-model regression...")) {
            VELT_AddToLog(Canceled);
            return false;
        }
    }
    // Skipped intervals are no error in themselves, so a run in which none produced values is
    // recognised only here. It returns false with the outputs not marked to be kept.
    if (AllDatasetsEmpty(mOutputs)) {
        const QString text =
            QStringLiteral("Mixed model regression completed but could not create any valid (non-empty) datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    // The only place that sets the mark, so each earlier return leaves it unset.
    mOutputs.keep = true;
    VELT_Progress::Close();
    DisplayRegressionResults(mGeography, intervals, mObjectOutputs[ConditionalResidual], mModel->GetDependentId(),
                             mObjectOutputs[ConditionalMean], mSettings.type == QLatin1String("Logistic"));
    return true;
}

} // namespace

// A caller without a workspace gets a local one, so the run can write its tables without testing
// for null; they are dropped on return.
bool RunMixedModelRegression(const QVector<MethodParameter>& values, MethodReport* report,
                             RegressionWorkspace* workspace)
{
    RegressionWorkspace local;
    MixedModelRun run(values, report, workspace ? *workspace : local);
    return run.Run();
}
