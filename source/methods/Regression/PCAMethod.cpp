/*
 * Decomposes a PCA model's variables interval by interval and writes one output dataset per
 * numeric variable. RunPCA checks the parameter count and starts PCARun::Run, which finds the
 * model, creates the outputs and calls Analyse for the variables' times that fall in the requested
 * span. Analyse collects the complete rows, computes the components, logs them and writes the
 * scores. The variable and output lists are filled before the first Analyse and stay fixed
 * afterwards. Matrices and component tables are also left in the workspace, which belongs to the
 * caller when one is given.
 */
#include "PCAMethod.h"

#include "AllDatasetsEmpty.h"
#include "ColorSchemeInfo.h"
#include "InternalCheck.h"
#include "NewDatasetList.h"
#include "OutputValues.h"
#include "PluginAPI.h"
#include "PositionalParameters.h"
#include "PrincipalComponents.h"
#include "RegressionModelManager.h"
#include "ReportCells.h"
#include "SymbolSchemeInfo.h"
#include "VELT_Progress.h"
#include "VariableColumns.h"
#include "VectorStorage.h"

namespace {

constexpr int MethodId = 750;
// ReadSettings takes positions 0 to 5, so a shorter list must be turned away before it is called;
// RunPCA does this.
constexpr int ParameterCount = 6;
const char* const Source = "PCA";

// The matrix choice is held twice: as the text picked, for the report header, and as a flag, for
// the computation.
struct Settings
{
    int geography = -1;
    int modelId = -1;
    QString matrix;
    bool covariance = false;
    qint64 start = 0;
    qint64 end = 0;
    QString folder;
};

Settings ReadSettings(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    Settings s;
    s.geography = p.Int(0);
    s.modelId = p.Int(1);
    s.matrix = p.Text(2);
    // Any text other than this exact one, an empty one included, selects the correlation matrix.
    s.covariance = s.matrix == QLatin1String("Covariance matrix");
    s.start = p.Integer(3);
    s.end = p.Integer(4);
    s.folder = p.Text(5);
    return s;
}

// Picks a time that lies inside the interval, as an open end does not belong to it. From 10 to 20
// this gives 10 when the start is included, 20 when only the end is, and 15 when neither is.
qint64 DisplayTime(const Interval& interval)
{
    if (interval.inclusiveStart)
        return interval.startTime;
    if (interval.inclusiveEnd)
        return interval.endTime;
    return (interval.startTime + interval.endTime) / 2;
}

// The name goes through HtmlText because its callers put it into cells of an HTML table.
QString Name(int datasetId) { return HtmlText(VELT_GetDatasetProperties(datasetId).name); }

QString TableStart() { return QStringLiteral("<p><table border=\"1\"><tr>"); }

// Opens the maps of the first two outputs, green at the smallest score through white at zero to
// purple at the largest, at the first interval where each has a value.
void DisplayPCAResults(const GeoProps& geography, const QVector<Interval>& intervals, const QVector<int>& outputs)
{
    if (geography.metaData.value(QStringLiteral("Usage")).toString() == QLatin1String("Dummy"))
        return;
    QList<int> windows;
    // Declared outside the loop because it is needed after it: the time found last is the one to
    // which both windows are synchronised.
    qint64 time = -1;
    for (int k = 0; k < std::min(2, int(outputs.size())); ++k) {
        for (const Interval& interval : intervals) {
            const qint64 at = DisplayTime(interval);
            QVector<double> values;
            QSet<int> missing;
            // At least one object must have a value: with 50 objects, 49 missing is accepted and
            // 50 is passed over.
            if (VELT_GetDataValues(outputs[k], 0, at, values, missing) && !values.isEmpty()
                && unsigned(missing.size()) < VELT_GetObjectCount(geography.id, at)) {
                time = at;
                break;
            }
        }
        if (time < 0)
            continue;
        double minimum = 0.0, maximum = 0.0;
        // Written as a negated "less than" so that a NaN limit is turned away along with an output
        // whose values are all equal, for which the colour scale would have no width.
        if (!VELT_GetMin(outputs[k], 0, time, minimum) || !VELT_GetMax(outputs[k], 0, time, maximum)
            || !(minimum < maximum))
            continue;
        ColorSchemeInfo scheme;
        scheme.type = 1;
        scheme.dataIds = { outputs[k] };
        scheme.colors = { 0xff1b7837u, 0xffffffffu, 0xff762a83u };
        scheme.values = { minimum, 0.0, maximum };
        windows << VELT_DisplayMap(geography.id, time, QStringLiteral("PC %1").arg(k + 1), scheme, ColorSchemeInfo(),
                                   SymbolSchemeInfo());
    }
    if (windows.size() == 2)
        VELT_TimeSyncWindows(windows, time);
}

// A bar that reaches its end resets itself and forgets a cancel, so the cancel is read first.
bool Progress(int percent)
{
    // After a cancel the && stops before UpdateProgress, so the bar is not moved again. False
    // means that the caller must stop.
    return !(VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled())
           && VELT_Progress::UpdateProgress(percent, "Principal components being evaluated ....");
}

// Serves one run: Run appends to the member lists and does not clear them. The parameter values
// and the workspace are held by reference and must outlive the object; the report may be null and
// is tested before use.
class PCARun
{
public:
    PCARun(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace& workspace)
        : mValues(values), mSettings(ReadSettings(values)), mReport(report), mWorkspace(workspace)
    {
    }

    bool Run();

private:
    // NoData lets the run go on with the next interval, Cancelled ends it, and at least one
    // Decomposed is needed for maps to be opened.
    enum class Outcome { Decomposed, NoData, Cancelled };
    Outcome Analyse(const Interval& interval, int index, int count);
    void ReportMatrix(const QString& title, const QVector<int>& variables, const QVector<QVector<double>>& matrix);
    void ReportComponents(const PrincipalComponents& components, const QVector<int>& variables);
    QString Text(const Interval& interval) const
    {
        QString text;
        VELT_GetIntervalString(mGeography.timeFormat, interval, text);
        return text;
    }

    const QVector<MethodParameter>& mValues;
    Settings mSettings;
    MethodReport* mReport;
    RegressionWorkspace& mWorkspace;
    GeoProps mGeography;
    bool mRaster = false;
    // Numeric model datasets: one output each.
    QVector<int> mVariables;
    // Those with more than one distinct value: the columns of the data matrix.
    QVector<int> mMatrixVariables;
    // Parallel to mVariables: output k receives component k, and there can be more outputs than
    // components.
    QVector<int> mOutputs;
    NewDatasetList mList;
};

// Rows and columns of the matrix must follow the order of the variables, since names and numbers
// are matched by position alone.
void PCARun::ReportMatrix(const QString& title, const QVector<int>& variables, const QVector<QVector<double>>& matrix)
{
    VELT_AddToLog(title);
    QString table = QStringLiteral("<p><table border=\"1\"><tr><td><b>Variable</b></td>");
    for (int id : variables)
        AddTableCell(table, Name(id), true, nullptr);
    table += QStringLiteral("</tr>");
    for (int a = 0; a < variables.size(); ++a) {
        table += QStringLiteral("<tr>");
        AddTableCell(table, Name(variables[a]), true, nullptr);
        for (int b = 0; b < variables.size(); ++b)
            AddTableCell(table, matrix[a][b], false, nullptr);
        table += QStringLiteral("</tr>");
    }
    table += QStringLiteral("</table></p>\n\n");
    VELT_AddToLog(table);
}

// Logs two tables, the eigenvalues with their shares of variance and the eigenvectors, and
// collects the same numbers as one ModelProperties entry for the workspace. The variables must be
// those left after removal, in matrix order.
void PCARun::ReportComponents(const PrincipalComponents& components, const QVector<int>& variables)
{
    double total = 0.0;
    for (double value : components.eigenvalues)
        total += value;
    ModelProperties properties;
    properties.title = QStringLiteral("Model properties");
    VELT_AddToLog(QStringLiteral("\n\nPrincipal Components:\n"));
    QString table = TableStart();
    for (const char* header : { "Index", "Eigenvalue", "Variance proportion", "Cumulative variance" })
        AddTableCell(table, QString::fromLatin1(header), true, nullptr);
    table += QStringLiteral("</tr>");
    double cumulative = 0.0;
    for (int c = 0; c < components.eigenvalues.size(); ++c) {
        const double value = components.eigenvalues[c];
        // Eigenvalues 3 and 1 give proportions 0.75 and 0.25 and cumulative values 0.75 and 1. A
        // total of zero yields zeros here instead of a division by zero.
        const double proportion = total > 0.0 ? value / total : 0.0;
        cumulative += proportion;
        table += QStringLiteral("<tr>");
        AddTableCell(table, c + 1, false, nullptr);
        AddTableCell(table, value, false, nullptr);
        AddTableCell(table, proportion, false, nullptr);
        AddTableCell(table, cumulative, false, nullptr);
        table += QStringLiteral("</tr>");
        properties.rows[QStringLiteral("Eigenvalue_%1").arg(c + 1)] = { value, proportion };
    }
    table += QStringLiteral("</table></p>");
    VELT_AddToLog(table);
    VELT_AddToLog(mSettings.covariance ? QStringLiteral("\n\nEigenvectors of the covariance matrix:\n")
                                       : QStringLiteral("\n\nEigenvectors of the Pearson correlation matrix:\n"));
    // An eigenvector's row starts with its eigenvalue, so the entry for variable j sits at place j
    // + 1.
    for (int c = 0; c < components.eigenvectors.size(); ++c)
        properties.rows[QStringLiteral("Eigenvector_%1").arg(c + 1)] =
            QVector<double> { components.eigenvalues[c] } + components.eigenvectors[c];
    mWorkspace.modelProperties << properties;
    table = TableStart();
    AddTableCell(table, QStringLiteral("Variable"), true, nullptr);
    for (int c = 0; c < components.eigenvectors.size(); ++c)
        AddTableCell(table, QStringLiteral("PC_%1").arg(c + 1), true, nullptr);
    table += QStringLiteral("</tr>");
    for (int j = 0; j < variables.size(); ++j) {
        table += QStringLiteral("<tr>");
        AddTableCell(table, Name(variables[j]), true, nullptr);
        // The table is turned round against the storage: each vector is a column here, so a row
        // takes element j of every vector.
        for (const QVector<double>& vector : components.eigenvectors)
            AddTableCell(table, vector[j], false, nullptr);
        table += QStringLiteral("</tr>");
    }
    table += QStringLiteral("</table></p>");
    VELT_AddToLog(table);
}

// Handles one interval from data to written scores. An interval without enough data is logged and
// writes nothing to the outputs; a cancel can end the work before the components are reported or
// after the scores are written.
PCARun::Outcome PCARun::Analyse(const Interval& analysed, int index, int count)
{
    // Results are stored and reported with both ends included, whatever the ends of the analysed
    // interval were; the data are read at its midpoint.
    Interval written = analysed;
    written.inclusiveStart = written.inclusiveEnd = true;
    const qint64 t = (analysed.startTime + analysed.endTime) / 2;
    const int N = int(mGeography.objectCount);
    const VariableColumns columns(mMatrixVariables, t, N);
    QVector<int> candidates(N);
    for (int i = 0; i < N; ++i)
        candidates[i] = i;
    const QVector<int> valid = columns.CompleteAmong(candidates);
    const QSet<int> missing = columns.Missing();
    // Needs at least as many complete objects as columns: five variables with four complete
    // objects count as no data. The empty cases are caught here too, before a matrix is built from
    // them.
    if (mMatrixVariables.isEmpty() || missing.size() == N || valid.isEmpty()
        || valid.size() < mMatrixVariables.size()) {
        VELT_AddToLog(
            QStringLiteral("Principal components analysis: No data for time interval %1\n").arg(Text(written)));
        return Outcome::NoData;
    }
    const velt_matrix X = columns.Rows(valid);
    MULTIVARIATE_CHECK(X.rows() == valid.size(), Source);
    const PrincipalComponents components = ComputePrincipalComponents(X, mSettings.covariance);
    QVector<int> analysedVariables;
    // The removed numbers are positions in mMatrixVariables, not dataset ids. With ids 11, 14, 19
    // and position 1 removed, 11 and 19 remain, in the order the eigenvectors use.
    for (int j = 0; j < mMatrixVariables.size(); ++j)
        if (!components.removed.contains(j))
            analysedVariables << mMatrixVariables[j];
    // The report and the tables index eigenvectors by variable, so a difference in size must stop
    // the run before they are built.
    MULTIVARIATE_CHECK(components.eigenvalues.size() == analysedVariables.size(), Source);
    for (const QVector<double>& vector : components.eigenvectors)
        MULTIVARIATE_CHECK(vector.size() == analysedVariables.size(), Source);
    const QVector<QVector<double>> scores = ComponentScores(components, mSettings.covariance);

    VELT_AddToLog(QStringLiteral("\n\n<u>PCA results for time interval %1</u>\n").arg(Text(written)));
    const QVector<QVector<double>> matrix = VariableMatrix(components.Z, mSettings.covariance);
    ReportMatrix(mSettings.covariance ? QStringLiteral("\n\nCovariance matrix:\n")
                                      : QStringLiteral("\n\nCorrelation matrix:\n"),
                 analysedVariables, matrix);
    // Laid out row after row: rows (1, 0.4) and (0.4, 1) become 1, 0.4, 0.4, 1. The entry is filed
    // under the interval's midpoint.
    QVector<double> rows;
    for (const QVector<double>& row : matrix)
        rows += row;
    mWorkspace.variableMatrices[t] = rows;
    // Taken from the intervals already finished, so it stays below 100 and the bar does not reach
    // its end inside the loop: the second of four intervals gives 25.
    const int percent = index * 100 / count;
    if (!Progress(percent))
        return Outcome::Cancelled;
    ReportComponents(components, analysedVariables);

    QSet<int> everyObject;
    for (int i = 0; i < N; ++i)
        everyObject.insert(i);
    // Every output gets an entry for the interval, even when single-valued or removed variables
    // leave fewer components. Four outputs with two components get scores in the first two and all
    // objects missing in the others.
    for (int k = 0; k < mOutputs.size(); ++k) {
        if (k < scores.size()) {
            QVector<double> values(N, 0.0);
            // Score r belongs to the object in row r of the data matrix, not to object r. With
            // valid objects 0, 2 and 5, the second score goes to object 2; objects without a score
            // keep the filler 0.
            for (int r = 0; r < valid.size(); ++r)
                values[valid[r]] = scores[k][r];
            WriteDecimalValues(mOutputs[k], mRaster, written, values, missing);
        } else {
            WriteDecimalValues(mOutputs[k], mRaster, written, QVector<double>(N, 0.0), everyObject);
        }
        if (mReport)
            mReport->datasetIds << mOutputs[k];
    }
    // Notices a cancel made while the outputs were being written; the percentage is unchanged
    // because the interval counts as finished only on the next turn.
    if (!Progress(percent))
        return Outcome::Cancelled;
    return Outcome::Decomposed;
}

// Returns true only when the run was not cancelled and some output holds data. The outputs are
// created before any interval is analysed, as Analyse writes into them by position.
bool PCARun::Run()
{
    mGeography = VELT_GetGeographyProperties(mSettings.geography);
    mRaster = mGeography.geoType == GeoProps::Raster;
    const PCAModel* model = RegressionModelManager::instance
                                ? RegressionModelManager::instance->GetPCAModel(mSettings.geography, mSettings.modelId)
                                : nullptr;
    if (!model) {
        const QString text = QStringLiteral("The PCA model cannot be found");
        VELT_ShowWarningDialog(QStringLiteral("Invalid parameters"), text);
        VELT_AddToLog(text);
        VELT_AddToLog(QStringLiteral("PCA canceled"));
        return false;
    }
    for (int id : model->GetVariableIds())
        if (IsNumericVariable(id)) {
            // A numeric variable always gets an output, but one with a single value gets no matrix
            // column, since it has no variance to analyse. This is settled once for the whole run,
            // while Analyse deals with columns removed in one interval.
            mVariables << id;
            if (!IsSingleValued(id))
                mMatrixVariables << id;
        }
    const QString header = WritePCAReportHeader(mValues);
    for (int k = 0; k < mVariables.size(); ++k) {
        const int id = mList.AddNewOutputDataset(MethodId, mValues, mSettings.geography,
                                                 QStringLiteral("Principal component %1 ").arg(k + 1),
                                                 VectorStorage::TimeSlice, 1, mSettings.folder);
        if (id < 0)
            return false;
        VELT_SetDatasetMetaData(id, QStringLiteral("Origin"), QStringLiteral("PCA"));
        VELT_SetShortDescription(id, QStringLiteral("Principal component from PCA analysis"));
        VELT_SetLongDescription(id, header);
        mOutputs << id;
    }
    // Gathers the times of all numeric variables, then cuts them to the requested span with both
    // of its ends included. If nothing is left, the loop below does not run.
    QVector<Interval> merged;
    for (int id : mVariables) {
        QVector<Interval> times;
        VELT_GetAllDatasetTimes(id, 0, times);
        merged = VELT_MergeIntervals(merged, times);
    }
    Interval window;
    window.startTime = mSettings.start;
    window.endTime = mSettings.end;
    window.inclusiveStart = window.inclusiveEnd = true;
    const QVector<Interval> intervals = VELT_IntervalIntersection({ window }, merged, true);

    // From here on each return closes the bar first.
    VELT_Progress progress("Principal components", "Calculating PCA...", "Cancel");
    bool decomposed = false;
    for (int i = 0; i < intervals.size(); ++i) {
        const Outcome outcome = Analyse(intervals[i], i, intervals.size());
        if (outcome == Outcome::Cancelled) {
            VELT_AddToLog(QStringLiteral("PCA canceled"));
            VELT_Progress::Close();
            return false;
        }
        decomposed = decomposed || outcome == Outcome::Decomposed;
    }
    // Tested before the maps and before keep is set, so a run without any values ends as a failure
    // with a warning.
    if (AllDatasetsEmpty(mList)) {
        const QString text = QStringLiteral("PCA completed but could not create any valid (non-empty) datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        VELT_Progress::Close();
        return false;
    }
    VELT_Progress::Close();
    if (decomposed)
        DisplayPCAResults(mGeography, intervals, mOutputs);
    // Set only at this point, so that a cancelled, failed or empty run leaves the flag as it was.
    mList.keep = true;
    return true;
}

} // namespace

// Reads the settings from the values itself, so it can be called without a run, but needs the full
// parameter list. A model that is not found leaves its name empty and its description out.
QString WritePCAReportHeader(const QVector<MethodParameter>& values)
{
    const Settings s = ReadSettings(values);
    const GeoProps geography = VELT_GetGeographyProperties(s.geography);
    const PCAModel* model = RegressionModelManager::instance
                                ? RegressionModelManager::instance->GetPCAModel(s.geography, s.modelId)
                                : nullptr;
    QString start, end;
    VELT_GetTimeString(geography.timeFormat, s.start, start);
    VELT_GetTimeString(geography.timeFormat, s.end, end);
    QString text = QStringLiteral("Created by Principal components method on %1<br>").arg(VELT_GetDateTime());
    text += QStringLiteral(" Geography = %1<br>").arg(geography.name);
    text += QStringLiteral(" PCA model = %1<br>").arg(model ? model->GetName() : QString());
    text += QStringLiteral("Principal components obtained from %1\n").arg(s.matrix);
    text += QStringLiteral(" Start time = %1<br>").arg(start);
    text += QStringLiteral(" End time = %1<br>").arg(end);
    if (model)
        text += model->DescribeSettings() + QStringLiteral("<br>");
    return text;
}

bool RunPCA(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace* workspace)
{
    if (!PositionalParameters(values).CheckCount(ParameterCount, PositionalParameters::CountRule::AtLeast,
                                                 QStringLiteral("Principal components"))) {
        VELT_AddToLog(QStringLiteral("PCA canceled"));
        return false;
    }
    // Declared before the run, which holds a reference to it, and therefore destroyed after it. It
    // stands in when the caller passes no workspace, and its contents are then dropped on return.
    RegressionWorkspace own;
    PCARun run(values, report, workspace ? *workspace : own);
    return run.Run();
}
