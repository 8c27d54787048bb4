/*
 * Fits a linear, logistic or Poisson regression separately for each time interval and writes the
 * estimated means, residuals and standard errors as datasets. RunAspatialRegression checks the
 * number of values and hands over to AspatialRun, whose Run finds the model, refuses unsuitable
 * settings, creates the outputs and loops over the intervals. An interval goes either through
 * FullModel, or through Selection, which picks terms and has SelectedModel refit them; both rely
 * on Fit and WriteOutputs. Tables and covariances collect in the shared workspace, keyed by the
 * interval's start time. The new datasets are kept only when the loop has ended normally and they
 * are not all empty.
 */
#include "AspatialRegression.h"

#include "AllDatasetsEmpty.h"
#include "FormatSignificant.h"
#include "ModelDesign.h"
#include "ModelLabels.h"
#include "NewDatasetList.h"
#include "OutputValues.h"
#include "PluginAPI.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"
#include "RegressionReports.h"
#include "ReportCells.h"
#include "ResultDisplay.h"
#include "VELT_Progress.h"
#include "VectorStorage.h"

#include <cmath>
#include <memory>

namespace {

constexpr int MethodId = 700;
constexpr int ParameterCount = 14;
const char* const ProgressText = "Calculating regression...";
const QString Canceled = QStringLiteral("Aspatial regression canceled");

// The method's values by name. ReadSettings fills every field from a fixed position, so the
// initial values here hold only until then.
struct Settings
{
    int geography = -1;
    int modelId = -1;
    QString type;
    QString selection;
    QString criterion;
    double pEnter = 0.15;
    double pStay = 0.15;
    bool useWeights = false;
    int weightId = -1;
    qint64 start = 0;
    qint64 end = 0;
    QString folder;
};

// Reads positions 0 to 13 without checking that they exist; RunAspatialRegression checks the count
// before it builds an AspatialRun.
Settings ReadSettings(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    Settings s;
    s.geography = p.Int(0);
    s.modelId = p.Int(1);
    s.type = p.Text(2);
    s.selection = p.Text(3);
    const RegressionKind kind = RegressionKindOf(s.type);
    // Each regression type has its own criterion position: 5 for logistic, 6 for Poisson, and 4
    // for linear as well as for an unknown type, which Refused turns away later.
    s.criterion = p.Text(kind == RegressionKind::Logistic ? 5 : kind == RegressionKind::Poisson ? 6 : 4);
    s.pEnter = p.Decimal(7);
    s.pStay = p.Decimal(8);
    s.useWeights = p.IsYes(9);
    s.weightId = p.Int(10);
    s.start = p.Integer(11);
    s.end = p.Integer(12);
    s.folder = p.Text(13);
    return s;
}

// Shows and logs why the run does not start; true, for the checks that refuse.
bool Refuse(const QString& title, const QString& text, const QString& logText = QString())
{
    VELT_ShowWarningDialog(title, text);
    // The log may get a more specific text than the dialog, such as one that names the dataset at
    // fault; without one both get the same.
    VELT_AddToLog(logText.isEmpty() ? text : logText);
    VELT_AddToLog(Canceled);
    return true;
}

// Datasets joined by "*", as the model names its terms.
QString TermName(const RegressionTerm& term)
{
    QStringList names;
    for (int id : term.datasetIds)
        names << DatasetName(id);
    return names.join(QLatin1Char('*'));
}

bool Cancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

// What became of one interval. Skipped lets Run go on to the next interval, while Cancelled and
// WriteFailed end the run with its datasets not kept.
enum class Outcome {
    Done,
    Skipped,
    Cancelled,
    // An output dataset refused the interval's values: the run ends and keeps nothing.
    WriteFailed
};

// One run of the method. Run must set mModel and mGeography before the other methods are used,
// since they read both without a test. The object holds references to the values and the
// workspace, so both must outlive it.
class AspatialRun
{
public:
    AspatialRun(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace& workspace)
        : mValues(values), mSettings(ReadSettings(values)), mReport(report), mWorkspace(workspace)
    {
    }

    bool Run();

private:
    bool Refused();
    bool CreateOutputs();
    QVector<Interval> Intervals() const;
    Outcome FullModel(const Interval& interval);
    Outcome Selection(const Interval& interval);
    Outcome SelectedModel(const Interval& interval, const QVector<bool>& terms);
    // Builds the design, removes dependent columns and fits; logs why an interval is skipped.
    Outcome Fit(const Interval& interval, bool forceReference, const QVector<bool>* terms, const QString& prefix,
                ModelDesign& design, FittedModel& model);
    bool LikelihoodFigures(const Interval& interval, const QString& prefix, const FittedModel& model,
                           LikelihoodStatistics& figures);
    // False, with the log line, when an output dataset refuses its values.
    bool WriteOutputs(const Interval& interval, const ModelDesign& design, const FittedModel& model, bool predict);
    void KeepCovariance(const Interval& interval, const velt_matrix& covariance);
    QStringList Labels(const ModelDesign& design) const;
    QStringList TermNames() const;
    QString Text(const Interval& interval) const;
    // The format must have one %1 left for the interval. A caller with a second placeholder fills
    // its own first and passes the text "%1" for the interval, so that the marker survives until
    // here.
    void Log(const QString& format, const Interval& interval) const { VELT_AddToLog(format.arg(Text(interval))); }
    // A bar that reaches its end resets itself and forgets a cancel, so the cancel is read first.
    bool Progress(int percent) const { return !Cancelled() && VELT_Progress::UpdateProgress(percent, ProgressText); }

    const QVector<MethodParameter>& mValues;
    Settings mSettings;
    // SelectedModel writes its text through this pointer without a test, which is why
    // RunAspatialRegression passes a local report when its caller gives none.
    MethodReport* mReport;
    RegressionWorkspace& mWorkspace;
    // Looked up by Run and null until then; nothing here deletes it.
    const RegressionModel* mModel = nullptr;
    GeoProps mGeography;
    // Its keep flag decides the fate of the output datasets. Run sets it near its end, so every
    // earlier return leaves them to be removed.
    NewDatasetList mOutputs;
    int mMean = -1;
    int mResiduals = -1;
    int mErrors = -1;
};

QString AspatialRun::Text(const Interval& interval) const
{
    QString text;
    VELT_GetIntervalString(mGeography.timeFormat, interval, text);
    return text;
}

// The names follow the order of the model's terms, the same order in which the selection flags and
// the term columns are indexed.
QStringList AspatialRun::TermNames() const
{
    QStringList names;
    for (const RegressionTerm& term : mModel->GetTerms())
        names << HtmlText(TermName(term));
    return names;
}

// One label per column of the design, the intercept first if there is one. It must be called on a
// design whose dependent columns are already removed, or the labels would no longer line up with
// the estimates.
QStringList AspatialRun::Labels(const ModelDesign& design) const
{
    QStringList labels;
    if (!design.zeroIntercept)
        labels << QStringLiteral("Intercept");
    const QList<RegressionTerm>& terms = mModel->GetTerms();
    for (int code : design.codes) {
        // A code packs the term into the upper bits and the level into the lower 16: 0x10002 is
        // term 1, level 2. The value() lookups give an empty entry for an index out of range
        // instead of failing.
        const int term = code >> 16;
        const QList<TermLevel> levels = mModel->GetTermLevels().value(terms.value(term));
        labels << HtmlText(ColumnLabel(levels.value(code & 0xffff)));
    }
    return labels;
}

// True when the run must not start; the reason has then been shown and logged. Run calls it before
// CreateOutputs, so a refusal leaves no datasets behind.
bool AspatialRun::Refused()
{
    const QString warning = QStringLiteral("Method warning");
    const QString invalid = QStringLiteral("Invalid values");
    const RegressionKind kind = RegressionKindOf(mSettings.type);
    if (kind == RegressionKind::Unknown)
        return Refuse(warning, QStringLiteral("The regression type must be Linear, Logistic or Poisson"));
    const QList<RegressionTerm>& terms = mModel->GetTerms();
    if (mModel->GetZeroIntercept() && HasPurelyCategoricalTerm(*mModel))
        return Refuse(warning, QStringLiteral("The zero-intercept option can't be used for terms that are "
                                              "purely categorical"));
    for (const RegressionTerm& term : terms)
        for (int id : term.datasetIds) {
            // The limit applies to categorical datasets only, as a numeric one may have any number
            // of distinct values. Thirty categories still pass, 31 do not. Each dataset of a
            // joined term is checked by itself.
            if (IsNumericDataset(id))
                continue;
            QList<datum> distinct;
            VELT_GetUniqueDataValues(id, distinct);
            if (distinct.size() > 30)
                return Refuse(warning, QStringLiteral("Regression terms cannot have more than 30 categories"),
                              QStringLiteral("Terms such as %1 cannot have more than 30 categories")
                                  .arg(HtmlText(DatasetName(id))));
        }
    if (kind == RegressionKind::Logistic) {
        if (!HoldsZeroAndOneOnly(mModel->GetDependentId()))
            return Refuse(invalid, QStringLiteral("The dependent variable for logistic regression can only contain "
                                                  "values of 0 and 1"));
        if (mModel->GetZeroIntercept())
            return Refuse(invalid,
                          QStringLiteral("Logistic regression cannot be performed with a zero-intercept model"));
    }
    if (kind == RegressionKind::Poisson && mModel->GetZeroIntercept())
        return Refuse(warning, QStringLiteral("A zero-intercept model can't be used with Poisson regression"));
    // The number of subsets doubles with every term, 10 terms having 1024 and 20 over a million,
    // hence a ceiling for this selection alone.
    if (mSettings.selection == QLatin1String("Best subset") && terms.size() > MaximumSubsetTerms)
        return Refuse(warning,
                      QStringLiteral("Best subset selection cannot take more than %1 terms").arg(MaximumSubsetTerms));
    return false;
}

// Creates the three datasets and stores their ids in the members WriteOutputs uses. On a failure
// it returns at once; those already created belong to mOutputs, whose keep flag is still unset,
// and go with it.
bool AspatialRun::CreateOutputs()
{
    const int dependent = mModel->GetDependentId();
    // The outputs are placed under the dependent dataset: its own path, its id in angle brackets,
    // then the folder the user gave.
    const QString path = QStringLiteral("%1/<%2>/%3")
                             .arg(VELT_GetDatasetProperties(dependent).hierarchyPath)
                             .arg(dependent)
                             .arg(mSettings.folder);
    const QString description = AspatialRegressionDescription(mValues);
    // Each row points at the member that receives the new id, so the names and the members cannot
    // get out of step.
    const struct
    {
        const char* name;
        const char* shortDescription;
        int* id;
    } outputs[] = { { "Estimated mean", "Estimated mean value from regression analysis", &mMean },
                    { "Residuals", "Residuals from regression analysis", &mResiduals },
                    { "Std err of mean", "Standard error of estimated mean value", &mErrors } };
    for (const auto& output : outputs) {
        *output.id = mOutputs.AddNewOutputDataset(MethodId, mValues, mSettings.geography,
                                                  QString::fromLatin1(output.name), VectorStorage::TimeSlice, 1, path);
        if (*output.id < 0) {
            VELT_AddToLog(QStringLiteral("Aspatial regression: the output dataset \"%1\" could not be created")
                              .arg(QString::fromLatin1(output.name)));
            return false;
        }
        VELT_SetDatasetMetaData(*output.id, QStringLiteral("Origin"), QStringLiteral("Aspatial regression"));
        VELT_SetShortDescription(*output.id, QString::fromLatin1(output.shortDescription));
        VELT_SetLongDescription(*output.id, description);
    }
    return true;
}

// The times at which the model is fitted: those of the dependent dataset merged with those of
// every independent one, then cut to the period the user chose.
QVector<Interval> AspatialRun::Intervals() const
{
    QVector<Interval> intervals;
    VELT_GetAllDatasetTimes(mModel->GetDependentId(), 0, intervals);
    QVector<int> others = mModel->GetIndependentIds().toVector();
    // The weight dataset's times count only when weights are used; otherwise its id need not refer
    // to anything.
    if (mSettings.useWeights)
        others.prepend(mSettings.weightId);
    for (int id : others) {
        QVector<Interval> times;
        VELT_GetAllDatasetTimes(id, 0, times);
        intervals = VELT_MergeIntervals(intervals, times);
    }
    Interval range;
    range.startTime = mSettings.start;
    range.endTime = mSettings.end;
    // Both ends belong to the chosen period, so data exactly at the start or end time take part.
    range.inclusiveStart = range.inclusiveEnd = true;
    return VELT_IntervalIntersection(intervals, { range }, false);
}

Outcome AspatialRun::Fit(const Interval& interval, bool forceReference, const QVector<bool>* terms,
                         const QString& prefix, ModelDesign& design, FittedModel& model)
{
    // The datasets are read at the middle of the interval: one from 0 to 100 is read at 50.
    // FullModel and Selection use the same formula, so the correlations and the term search see
    // the values that are fitted.
    const qint64 time = (interval.startTime + interval.endTime) / 2;
    const DesignResult built =
        BuildModelDesign(*mModel, time, mSettings.useWeights, mSettings.weightId, forceReference, terms, design);
    // Building the design can also end as NoData because the user cancelled, so the cancel is
    // looked for before the interval is reported as empty.
    if (built == DesignResult::Cancelled || (built == DesignResult::NoData && Cancelled()))
        return Outcome::Cancelled;
    if (built == DesignResult::NoData) {
        Log(prefix == QLatin1String("Aspatial regression")
                ? QStringLiteral("Aspatial regression: No data for time interval %1\n")
                : QStringLiteral("%1: Regression matrix couldn't be created in the interval %2. Skipping calculations.")
                      .arg(prefix, QStringLiteral("%1")),
            interval);
        return Outcome::Skipped;
    }
    // As many columns as rows would leave no degrees of freedom for the error: 5 rows with 5
    // columns are refused, 6 rows pass. The test comes before dependent columns are removed, so
    // those still count.
    if (design.X.cols() >= design.X.rows()) {
        Log(prefix + QStringLiteral(": There are fewer data than variables in time interal %1. Skipping calculations."),
            interval);
        return Outcome::Skipped;
    }
    // The search for dependent columns works on a copy. The design then drops the same columns
    // through its own method, which keeps its matrix and its column codes in step.
    velt_matrix reduced = design.X;
    QVector<int> removed;
    if (!RemoveCollinearColumns(reduced, removed)) {
        Log(prefix
                + QStringLiteral(": Regression matrix is too close to singular in the interval %1. Skipping "
                                 "calculations."),
            interval);
        return Outcome::Skipped;
    }
    design.RemoveColumns(removed);
    // Starting from an empty model clears whatever the caller's object held. The matrices are
    // copied after the removal, so the estimates match the design's remaining columns.
    model = FittedModel();
    model.type = mSettings.type;
    model.zeroIntercept = design.zeroIntercept;
    model.X = design.X;
    model.W = design.W;
    model.y = design.y;
    // Tells two failures apart: if the fit fails while this is still true, the matrix could not be
    // inverted; if it was set to false, the iteration did not converge.
    bool converged = true;
    if (!FitModel(model, &converged)) {
        Log(prefix
                + (converged ? QStringLiteral(": Regression matrix couldn't be inverted in the interval %1.")
                             : QStringLiteral(": Newton-Raphson iteration failed to converge in the interval %1.")),
            interval);
        return Outcome::Skipped;
    }
    return Outcome::Done;
}

// Both callers skip the interval when this returns false; the reason has then been logged under
// the given prefix.
bool AspatialRun::LikelihoodFigures(const Interval& interval, const QString& prefix, const FittedModel& model,
                                    LikelihoodStatistics& figures)
{
    bool converged = true;
    if (ComputeLikelihoodStatistics(model, figures, &converged))
        return true;
    Log(prefix
            + (converged ? QStringLiteral(": Regression matrix couldn't be inverted in the interval %1.")
                         : QStringLiteral(": Newton-Raphson iteration failed to converge in the interval %1.")),
        interval);
    return false;
}

// Means on the response scale, with standard errors by the delta method: the linear predictor's
// √(x C x') times dμ/dη, which is 1, p(1 - p) and μ for the three links.
bool AspatialRun::WriteOutputs(const Interval& interval, const ModelDesign& design, const FittedModel& model,
                               bool predict)
{
    const int n = design.objectCount;
    QVector<double> means(n, 0.0), residuals(n, 0.0), errors(n, 0.0);
    QSet<int> meanMissing, residualMissing;
    // Every object starts as missing in both sets and is taken out when it gets a value, so
    // objects that are not in the design are stored as missing rather than as 0.
    for (int id = 0; id < n; ++id) {
        meanMissing.insert(id);
        residualMissing.insert(id);
    }
    // For a linear predictor of 0 with variance 0.04 the predictor's error is 0.2. Logistic then
    // gives a mean of 0.5 and an error of 0.5 * 0.5 * 0.2 = 0.05, Poisson a mean of 1 and an error
    // of 0.2, linear a mean of 0 and an error of 0.2. The row must have the model's columns in the
    // model's order.
    const auto meanAndError = [&](const velt_vector& x, double& mean, double& error) {
        double eta = 0.0, variance = 0.0;
        for (int a = 0; a < x.size(); ++a) {
            eta += x[a] * model.estimates[a];
            for (int b = 0; b < x.size(); ++b)
                variance += x[a] * model.covariance(a, b) * x[b];
        }
        // Rounding can push a variance near zero slightly below it, and the square root would then
        // be NaN.
        const double seEta = std::sqrt(std::max(variance, 0.0));
        if (model.kind == RegressionKind::Logistic) {
            mean = 1.0 / (1.0 + std::exp(-eta));
            error = mean * (1.0 - mean) * seEta;
        } else if (model.kind == RegressionKind::Poisson) {
            mean = std::exp(eta);
            error = mean * seEta;
        } else {
            mean = eta;
            error = seEta;
        }
    };
    // Fitted objects take their mean from the fit itself; only the standard error of the helper is
    // used and its mean is dropped. Row r of the model and entry r of rowIds must be the same
    // object. An observed 1 with a mean of 0.7 leaves a residual of 0.3.
    for (int r = 0; r < design.rowIds.size(); ++r) {
        const int id = design.rowIds[r];
        double mean = 0.0;
        meanAndError(VELT_GetMatrixRow(model.X, r), mean, errors[id]);
        means[id] = model.means[r];
        residuals[id] = model.y[r] - model.means[r];
        meanMissing.remove(id);
        residualMissing.remove(id);
    }
    // Prediction rows give an object a mean and an error but no residual, so it leaves only the
    // first of the two sets. Ids outside the geography are passed over, since they would index
    // beyond the vectors.
    if (predict)
        for (auto it = design.predictionRows.cbegin(); it != design.predictionRows.cend(); ++it) {
            if (it.key() < 0 || it.key() >= n)
                continue;
            meanAndError(it.value(), means[it.key()], errors[it.key()]);
            meanMissing.remove(it.key());
        }
    // The values are stored for a closed interval, whatever ends the analysis interval has; the
    // caller's interval is not changed.
    Interval output = interval;
    output.inclusiveStart = output.inclusiveEnd = true;
    const bool raster = mGeography.geoType == GeoProps::Raster;
    // The table refers to the local vectors and sets instead of copying them. Errors share the
    // means' missing set because the two are always filled together.
    const struct
    {
        int id;
        const char* name;
        const QVector<double>& values;
        const QSet<int>& missing;
    } outputs[] = { { mMean, "Estimated mean", means, meanMissing },
                    { mResiduals, "Residuals", residuals, residualMissing },
                    { mErrors, "Std err of mean", errors, meanMissing } };
    // The first refusal stops the writing. Datasets written before it keep this interval's values,
    // but the run then ends without keeping any of them.
    for (const auto& written : outputs)
        if (!WriteDecimalValues(written.id, raster, output, written.values, written.missing)) {
            VELT_AddToLog(QStringLiteral("Aspatial regression: the values of the output dataset \"%1\" could not be "
                                         "stored in the interval %2")
                              .arg(QString::fromLatin1(written.name), Text(interval)));
            return false;
        }
    return true;
}

// Copies the matrix into plain nested vectors, one per row. The start time is the key, so a second
// interval with the same start would replace the first.
void AspatialRun::KeepCovariance(const Interval& interval, const velt_matrix& covariance)
{
    QVector<QVector<double>> rows;
    for (int r = 0; r < covariance.rows(); ++r) {
        QVector<double> row;
        for (int c = 0; c < covariance.cols(); ++c)
            row << covariance(r, c);
        rows << row;
    }
    mWorkspace.covariances[interval.startTime] = rows;
}

// Fits all terms in one interval. The statistics come first, then the datasets, then the report,
// so an interval that is skipped or cannot be stored produces no report from here.
Outcome AspatialRun::FullModel(const Interval& interval)
{
    const QString prefix = QStringLiteral("Aspatial regression");
    ModelDesign design;
    FittedModel model;
    const Outcome fitted = Fit(interval, false, nullptr, prefix, design, model);
    if (fitted != Outcome::Done)
        return fitted;
    if (!Progress(50))
        return Outcome::Cancelled;
    const int termCount = mModel->GetTerms().size();
    LinearStatistics linear;
    QVector<TypeIIIRow> typeIII;
    LikelihoodStatistics likelihood;
    PoissonFit poisson;
    FittedModel odds;
    if (model.kind == RegressionKind::Linear) {
        linear = ComputeLinearStatistics(model);
        // A model with only an intercept has no terms to test, and its table stays empty.
        if (termCount > 0)
            typeIII = ComputeTypeIII(model, design.TermColumns(termCount));
    } else if (model.kind == RegressionKind::Logistic) {
        if (!LikelihoodFigures(interval, prefix, model, likelihood))
            return Outcome::Skipped;
        // Logistic models are fitted a second time with the reference coding forced, and that fit
        // is what the parameter tests receive for the odds.
        ModelDesign reference;
        const Outcome refit = Fit(interval, true, nullptr, prefix, reference, odds);
        if (refit != Outcome::Done)
            return refit;
        // The two fits are paired column by column. If removing dependent columns left them with
        // different codes, an odds figure would stand beside the wrong parameter, so the interval
        // is given up.
        if (reference.codes != design.codes) {
            Log(prefix
                    + QStringLiteral(": Regression matrix is too close to singular in the interval %1. Skipping "
                                     "calculations."),
                interval);
            return Outcome::Skipped;
        }
    } else {
        poisson = ComputePoissonFit(model);
    }
    const QVector<ParameterTest> parameters =
        ComputeParameterTests(model, model.kind == RegressionKind::Logistic ? &odds : nullptr);
    // Moves the bar through its second half and notices a cancel: 5 parameters give 60, 70, 80 and
    // 90. It stops short of 100, which is left for the end of the interval.
    for (int j = 1; j < parameters.size(); ++j)
        if (!Progress(50 + 50 * j / parameters.size()))
            return Outcome::Cancelled;

    // Correlations over the rows that have every numeric variable of the model.
    QVector<int> numericIds;
    // A dataset may occur in several terms but gets one column. The order set here is shared by
    // the containers, the variables and the names in the report.
    for (int id : mModel->GetIndependentIds())
        if (IsNumericDataset(id) && !numericIds.contains(id))
            numericIds << id;
    const qint64 time = (interval.startTime + interval.endTime) / 2;
    QVector<VELT_ConstDataContainer> columns;
    for (int id : numericIds)
        columns << VELT_ConstDataContainer(id, time, 0, false);
    QVector<int> rows;
    for (int r = 0; r < design.rowIds.size(); ++r) {
        bool complete = true;
        // An object beyond the end of a column counts as missing there, and the test on count()
        // comes first so that no value is looked up outside it. One gap in any variable removes
        // the row from all correlations.
        for (const VELT_ConstDataContainer& column : columns) {
            const int id = design.rowIds[r];
            complete = complete && id < column.count() && !column.isMissing(id) && column.isNumericData();
        }
        if (complete)
            rows << r;
    }
    // The dependent variable is entry 0 and the numeric datasets follow, so dataset v is entry v +
    // 1. Rows index the design; rowIds turns them into object ids for the containers.
    QVector<velt_vector> variables(numericIds.size() + 1, velt_vector(rows.size()));
    velt_diagonal_matrix weights(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        variables[0][i] = model.y[rows[i]];
        weights(i) = model.W(rows[i]);
        for (int v = 0; v < columns.size(); ++v)
            variables[v + 1][i] = columns[v].isIntegerData() ? double(columns[v].intvalue(design.rowIds[rows[i]]))
                                                             : columns[v].value(design.rowIds[rows[i]]);
    }
    // A correlation needs at least two rows; with fewer the report gets an empty table.
    const QVector<QVector<double>> correlations =
        rows.size() > 1 ? WeightedCorrelations(variables, weights) : QVector<QVector<double>>();

    if (!WriteOutputs(interval, design, model, true))
        return Outcome::WriteFailed;
    FullModelReport names;
    names.interval = Text(interval);
    names.dependentName = HtmlText(DatasetName(mModel->GetDependentId()));
    names.labels = Labels(design);
    names.termNames = TermNames();
    for (int id : numericIds)
        names.variableNames << HtmlText(DatasetName(id));
    // Only the statistics of the fitted type are passed; the null pointers tell the report which
    // sections do not apply.
    ReportFullModel(names, model, model.kind == RegressionKind::Linear ? &linear : nullptr,
                    model.kind == RegressionKind::Linear ? &typeIII : nullptr,
                    model.kind == RegressionKind::Logistic ? &likelihood : nullptr,
                    model.kind == RegressionKind::Poisson ? &poisson : nullptr, parameters, correlations, mWorkspace);
    KeepCovariance(interval, model.covariance);
    if (!Progress(100))
        return Outcome::Cancelled;
    // Stored last, so an interval cancelled at the final step has no tables under its start time.
    mWorkspace.tablesByInterval[interval.startTime] = mWorkspace.tables;
    return Outcome::Done;
}

// Refits with the chosen terms alone, as the search used a design with all of them. Columns are
// removed anew, and an interval that passed the search can still be skipped here.
Outcome AspatialRun::SelectedModel(const Interval& interval, const QVector<bool>& terms)
{
    const QString prefix = QStringLiteral("Stepwise regression");
    ModelDesign design;
    FittedModel model;
    const Outcome fitted = Fit(interval, false, &terms, prefix, design, model);
    if (fitted != Outcome::Done)
        return fitted;
    LinearStatistics linear;
    LikelihoodStatistics likelihood;
    PoissonFit poisson;
    FittedModel odds;
    if (model.kind == RegressionKind::Linear) {
        linear = ComputeLinearStatistics(model);
    } else if (model.kind == RegressionKind::Logistic) {
        if (!LikelihoodFigures(interval, prefix, model, likelihood))
            return Outcome::Skipped;
        ModelDesign reference;
        const Outcome refit = Fit(interval, true, &terms, prefix, reference, odds);
        if (refit != Outcome::Done)
            return refit;
    } else {
        poisson = ComputePoissonFit(model);
    }
    const QVector<ParameterTest> parameters =
        ComputeParameterTests(model, model.kind == RegressionKind::Logistic ? &odds : nullptr);
    mReport->text =
        ReportSelectedModel(Labels(design), model, model.kind == RegressionKind::Linear ? &linear : nullptr,
                            model.kind == RegressionKind::Logistic ? &likelihood : nullptr,
                            model.kind == RegressionKind::Poisson ? &poisson : nullptr, parameters, mWorkspace);
    // No predictions are asked for, so objects that took no part in the fit stay missing in all
    // three datasets.
    if (!WriteOutputs(interval, design, model, false))
        return Outcome::WriteFailed;
    KeepCovariance(interval, model.covariance);
    return Outcome::Done;
}

// Searches for the terms worth keeping in one interval and passes them on as one flag per term.
// The design built here holds all terms and serves the search only.
Outcome AspatialRun::Selection(const Interval& interval)
{
    const bool best = mSettings.selection == QLatin1String("Best subset");
    const bool forward = mSettings.selection == QLatin1String("Forward stepwise");
    const QString failed =
        best ? QStringLiteral("Best model subset regression failed for a time interval %1\n Skipping calculations.")
        : forward
            ? QStringLiteral("Forward stepwise regression failed for a time interval %1\n Skipping calculations.")
            : QStringLiteral("Backward stepwise regression failed for a time interval %1\n Skipping calculations.");
    // The rows gather for one interval at a time; without this the next interval would be stored
    // with those of the one before.
    mWorkspace.rows.clear();
    const int termCount = mModel->GetTerms().size();
    const qint64 time = (interval.startTime + interval.endTime) / 2;
    ModelDesign design;
    const DesignResult built =
        BuildModelDesign(*mModel, time, mSettings.useWeights, mSettings.weightId, false, nullptr, design);
    if (built == DesignResult::Cancelled || (built == DesignResult::NoData && Cancelled()))
        return Outcome::Cancelled;
    // Logs the particular cause and then the general failure. The interval's rows are stored even
    // so, which gives it an entry that may be empty.
    const auto skip = [&](SubsetFitFailure failure) {
        Log(SubsetFailureText(failure, QStringLiteral("%1")), interval);
        Log(failed, interval);
        mWorkspace.rowsByInterval[interval.startTime] = mWorkspace.rows;
        return Outcome::Skipped;
    };
    if (built == DesignResult::NoData) {
        Log(QStringLiteral("Stepwise regression: Regression matrix couldn't be created in the interval %1. Skipping "
                           "calculations."),
            interval);
        Log(failed, interval);
        return Outcome::Skipped;
    }
    // The rule of Fit, needed here as well because the search fits the design before Fit is
    // called.
    if (design.X.cols() >= design.X.rows())
        return skip(SubsetFitFailure::FewerDataThanColumns);
    SubsetDesign candidates(mSettings.type, design.zeroIntercept, design.X, design.W, design.y,
                            design.TermColumns(termCount));
    const SubsetFitFailure prepared = candidates.Prepare();
    if (prepared != SubsetFitFailure::None)
        return skip(prepared);
    QVector<bool> selected;
    if (best) {
        const BestSubsetResult result = RunBestSubsets(candidates, mSettings.criterion, [](int percent) {
            return VELT_Progress::UpdateProgress(percent, "Performing best subset selection...");
        });
        if (result.cancelled)
            return Outcome::Cancelled;
        if (result.failure != SubsetFitFailure::None)
            return skip(result.failure);
        // The search can succeed and still have nothing to rank by the chosen criterion. Taking
        // the first entry below relies on this check.
        if (result.best.isEmpty()) {
            Log(QStringLiteral("Best model subset regression found no subset to rank by \"%1\" in the time interval "
                               "%2\n Skipping calculations.")
                    .arg(HtmlText(mSettings.criterion), QStringLiteral("%1")),
                interval);
            return Outcome::Skipped;
        }
        Log(QStringLiteral("\n\n<u>Aspatial regression results for time interval %1</u>\n"), interval);
        ReportBestSubsets(mSettings.type, TermNames(), result.best, mWorkspace);
        selected = result.best.first().terms;
    } else {
        const char* text =
            forward ? "Performing forward stepwise regression..." : "Performing backward stepwise regression...";
        // The user gives P values but the search takes their complements: 0.15 to enter is passed
        // as 0.85.
        const StepwiseResult result =
            RunStepwise(candidates, forward, 1.0 - mSettings.pEnter, 1.0 - mSettings.pStay,
                        [text](int percent) { return VELT_Progress::UpdateProgress(percent, text); });
        if (result.cancelled) {
            VELT_AddToLog(forward ? QStringLiteral("Forward stepwise regression canceled")
                                  : QStringLiteral("Backward stepwise regression canceled"));
            return Outcome::Skipped;
        }
        if (result.failure != SubsetFitFailure::None)
            return skip(result.failure);
        ReportStepwise(mSettings.type, forward, Text(interval), TermNames(), result.rows, mWorkspace);
        selected = result.selected;
    }
    const Outcome outcome = SelectedModel(interval, selected);
    // The rows are stored whatever the outcome, so the steps of the search remain even if the
    // final fit was skipped.
    mWorkspace.rowsByInterval[interval.startTime] = mWorkspace.rows;
    if (outcome == Outcome::Done)
        Log(QStringLiteral("\n\n<u>Aspatial regression results for time interval %1</u>\n"), interval);
    return outcome;
}

// Returns true only when the datasets are kept. The model lookup, the refusals and the intervals
// come before anything is created; after that, each early return leaves mOutputs unkept.
bool AspatialRun::Run()
{
    mModel = RegressionModelManager::instance
                 ? RegressionModelManager::instance->GetRegressionModel(mSettings.geography, mSettings.modelId)
                 : nullptr;
    if (!mModel) {
        Refuse(QStringLiteral("Method warning"), QStringLiteral("The regression model cannot be found"));
        return false;
    }
    mGeography = VELT_GetGeographyProperties(mSettings.geography);
    if (Refused())
        return false;
    const QVector<Interval> intervals = Intervals();
    VELT_Progress progress("Regression", ProgressText, "Cancel");
    if (!CreateOutputs())
        return false;
    // The full model is what any other selection text leads to, not just one particular value.
    const bool fullModel = mSettings.selection != QLatin1String("Best subset")
                           && mSettings.selection != QLatin1String("Forward stepwise")
                           && mSettings.selection != QLatin1String("Backward stepwise");
    // Each interval gets an equal share of the bar: with 4 intervals the sections end at 25, 50,
    // 75 and 100. Without intervals the body is not entered, so the divisions never meet a zero.
    for (int i = 0; i < intervals.size(); ++i) {
        if (i == 0)
            VELT_Progress::SetProgressBarSubSection(0, 100 / intervals.size());
        else
            VELT_Progress::SetNextProgressBarSubSection((i + 1) * 100 / intervals.size());
        const Outcome outcome = fullModel ? FullModel(intervals[i]) : Selection(intervals[i]);
        if (outcome == Outcome::Cancelled) {
            VELT_AddToLog(Canceled);
            return false;
        }
        // WriteOutputs has already logged which dataset and interval failed.
        if (outcome == Outcome::WriteFailed)
            return false;
    }
    // Skipped intervals are no error in themselves, but if all were skipped there is nothing worth
    // keeping.
    if (AllDatasetsEmpty(mOutputs)) {
        const QString text = QStringLiteral("Aspatial regression completed but could not create any valid (non-empty) "
                                            "datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    mOutputs.keep = true;
    // Only a run that keeps its datasets names them: a failed one has removed them again.
    if (mReport)
        mReport->datasetIds << mMean << mResiduals << mErrors;
    // The bar is closed before the results are displayed instead of staying until the function
    // returns.
    VELT_Progress::Close();
    DisplayRegressionResults(mGeography, intervals, mResiduals, mModel->GetDependentId(), mMean,
                             RegressionKindOf(mSettings.type) == RegressionKind::Logistic);
    return true;
}

} // namespace

// Works from the values alone, so it needs no run in progress. A model that cannot be found leaves
// its name empty and its own description out.
QString AspatialRegressionDescription(const QVector<MethodParameter>& values)
{
    const Settings s = ReadSettings(values);
    const RegressionModel* model = RegressionModelManager::instance
                                       ? RegressionModelManager::instance->GetRegressionModel(s.geography, s.modelId)
                                       : nullptr;
    const GeoProps geography = VELT_GetGeographyProperties(s.geography);
    QString startText, endText;
    VELT_GetTimeString(geography.timeFormat, s.start, startText);
    VELT_GetTimeString(geography.timeFormat, s.end, endText);
    QString text = QStringLiteral("Created by Aspatial Regression method on %1\n").arg(VELT_GetDateTime());
    text += QStringLiteral(" Geography = %1\n").arg(geography.name);
    text += QStringLiteral(" Regression model = %1\n").arg(model ? model->GetName() : QString());
    text += QStringLiteral("Regression type = %1\n").arg(s.type);
    text += QStringLiteral("Selection  type = %1\n").arg(s.selection);
    // Settings that had no effect on the chosen selection are left out, here and for the two P
    // values below.
    if (s.selection == QLatin1String("Best subset"))
        text += QStringLiteral("Selection criterion = %1\n").arg(s.criterion);
    if (s.selection == QLatin1String("Forward stepwise") || s.selection == QLatin1String("Backward stepwise")) {
        text += QStringLiteral("P-value to enter must be less than = %1\n").arg(FormatSignificant(s.pEnter, 5));
        text += QStringLiteral("P-value to leave must be greater than = %1\n").arg(FormatSignificant(s.pStay, 5));
    }
    text += QStringLiteral(" Use weight dataset = %1\n").arg(PositionalParameters(values).Text(9));
    if (s.useWeights)
        text += QStringLiteral(" Weight dataset = %1\n").arg(VELT_GetDatasetProperties(s.weightId).name);
    text += QStringLiteral(" Start time = %1\n").arg(startText);
    text += QStringLiteral(" End time = %1\n").arg(endText);
    if (model)
        text += model->GetDescription();
    return text;
}

// The count is checked before AspatialRun is constructed, because its constructor already reads
// the values by position. The result is true only when the run kept its datasets.
bool RunAspatialRegression(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace* workspace)
{
    if (!PositionalParameters(values).CheckCount(ParameterCount, PositionalParameters::CountRule::AtLeast,
                                                 QStringLiteral("Aspatial regression"))) {
        VELT_AddToLog(Canceled);
        return false;
    }
    // Used when the caller passes no workspace or report; what the run puts there is dropped on
    // return, while the datasets remain.
    RegressionWorkspace own;
    MethodReport ownReport;
    return AspatialRun(values, report ? report : &ownReport, workspace ? *workspace : own).Run();
}
