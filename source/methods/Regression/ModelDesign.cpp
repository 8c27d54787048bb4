/*
 * Turns a regression model and one time into the matrices of a fit: X, the response y and the
 * diagonal weights W. BuildModelDesign lists a column for each level of the included terms, lets
 * ColumnValue compute every object's row, and sorts the objects into fitted rows, rows for
 * prediction only, and failures. Columns that are zero in all fitted rows are then dropped.
 * TermColumns and RemoveColumns work on the result later. They rely on codes running parallel to
 * the columns of X, shifted by one when there is an intercept.
 */
#include "ModelDesign.h"

#include "PluginAPI.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"

#include <cmath>

namespace {

// The level is borrowed, not copied, so the model's term levels must stay unchanged until the rows
// are built. The code packs the term index above the low 16 bits and the level index into them:
// term 2, level 3 gives 131075.
struct Column
{
    const TermLevel* level;
    int code;
};

using Containers = QMap<int, VELT_ConstDataContainer>;

bool Cancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

// A finite number of the object, or false: missing, outside the container, text or not finite.
bool NumberOf(const VELT_ConstDataContainer& data, int object, double& value)
{
    if (object < 0 || object >= data.count() || data.isMissing(object) || !data.isNumericData())
        return false;
    value = data.isIntegerData()
                ? double(data.isSignedIntegerData() ? data.intvalue(object) : qint64(data.uintvalue(object)))
                : data.value(object);
    // The value has already been overwritten when a NaN or infinity makes this false, so callers
    // must test the result before using it.
    return std::isfinite(value);
}

bool TextOf(const VELT_ConstDataContainer& data, int object, QString& text)
{
    if (object < 0 || object >= data.count() || data.isMissing(object))
        return false;
    if (data.isStringData()) {
        text = data.strvalue(object);
        return true;
    }
    double value = 0.0;
    if (!NumberOf(data, object, value))
        return false;
    // Seventeen significant digits tell any two different doubles apart. Categories are compared
    // as text, so the level values must be written in the same format: 3.0 becomes "3", but 0.1
    // becomes "0.10000000000000001".
    text = QString::number(value, 'g', 17);
    return true;
}

// One column's value for the object: 1 at the column's level of every categorical variable, the
// reference code at the reference level of all of them (a purely categorical column), 0 otherwise,
// times the numeric variables. False when a value the column needs is missing.
bool ColumnValue(const TermLevel& level, int object, const Containers& categorical, const Containers& numeric,
                 bool forceReference, double& value)
{
    const int referenceCode = level.parameterization == -1 && !forceReference ? -1 : 0;
    value = 1.0;
    int referenceMatches = 0;
    for (int i = 0; i < level.categoricalIds.size(); ++i) {
        QString text;
        if (!TextOf(categorical[level.categoricalIds[i]], object, text))
            return false;
        if (text == level.referenceValues.value(i))
            ++referenceMatches;
        if (text != level.categoryValues.value(i)) {
            value = 0.0;
            // With code 0 the result is settled at the first mismatch. With -1 the loop must go
            // on, because only the full count shows whether every variable is at its reference.
            if (referenceCode == 0)
                break;
        }
    }
    // With categories A, B and C, reference C and effect coding, the columns for A and B are 1, 0
    // for an object in A and -1, -1 for one in C. Reference coding, or forceReference, gives 0, 0
    // for C.
    if (!level.categoricalIds.isEmpty() && referenceMatches == level.categoricalIds.size()
        && level.continuousIds.isEmpty())
        value = referenceCode;
    if (value != 0.0)
        for (int id : level.continuousIds) {
            double x = 0.0;
            if (!NumberOf(numeric[id], object, x))
                return false;
            value *= x;
        }
    return true;
}

} // namespace

bool IsNumericDataset(int datasetId) { return (VELT_GetDatasetProperties(datasetId).dataType & 0x703) != 0; }

// Gives the positions in X by term. With an intercept, codes 0, 65536 and 65537 yield column 1 for
// term 0 and columns 2 and 3 for term 1. A term whose columns were all dropped keeps an empty
// list.
QVector<QVector<int>> ModelDesign::TermColumns(int termCount) const
{
    QVector<QVector<int>> columns(termCount);
    const int first = zeroIntercept ? 0 : 1;
    for (int c = 0; c < codes.size(); ++c) {
        const int term = codes[c] >> 16;
        if (term >= 0 && term < termCount)
            columns[term].append(c + first);
    }
    return columns;
}

void ModelDesign::RemoveColumns(const QVector<int>& removedInOrder)
{
    const int first = zeroIntercept ? 0 : 1;
    // Each position counts in the matrix as the previous removal left it: taking out the original
    // columns 2 and 4 needs the list 2, 3. The codes and prediction rows shrink in the same step
    // to stay aligned with X.
    for (int position : removedInOrder) {
        VELT_RemoveMatrixCol(X, position);
        if (position - first >= 0 && position - first < codes.size())
            codes.remove(position - first);
        for (velt_vector& row : predictionRows)
            if (position < row.size())
                row.remove(position);
    }
}

DesignResult BuildModelDesign(const RegressionModel& model, qint64 time, bool useWeights, int weightDatasetId,
                              bool forceReference, const QVector<bool>* includedTerms, ModelDesign& design)
{
    design = ModelDesign();
    design.zeroIntercept = model.GetZeroIntercept();
    QVector<Column> columns;
    const QList<RegressionTerm>& terms = model.GetTerms();
    for (int t = 0; t < terms.size(); ++t) {
        // A null includedTerms takes every term; a list shorter than the terms leaves out those
        // beyond its end.
        if (includedTerms && !includedTerms->value(t))
            continue;
        const auto levels = model.GetTermLevels().find(terms[t]);
        if (levels == model.GetTermLevels().end())
            continue;
        for (int i = 0; i < levels->size(); ++i)
            columns.append({ &levels->at(i), (t << 16) | i });
    }

    const VELT_ConstDataContainer response(model.GetDependentId(), time, 0, false);
    if (response.validCount() == 0 || !response.isNumericData())
        return DesignResult::NoData;
    Containers numeric, categorical;
    for (const Column& column : columns) {
        if (Cancelled())
            return DesignResult::Cancelled;
        for (int id : column.level->continuousIds)
            if (!numeric.contains(id))
                numeric.insert(id, VELT_ConstDataContainer(id, time, 0, false));
        for (int id : column.level->categoricalIds)
            if (!categorical.contains(id))
                categorical.insert(id, VELT_ConstDataContainer(id, time, 0, false));
    }
    VELT_ConstDataContainer weights;
    if (useWeights)
        weights = VELT_ConstDataContainer(weightDatasetId, time, 0, false);

    const int n = response.count();
    design.objectCount = n;
    const int first = design.zeroIntercept ? 0 : 1;
    const int width = columns.size() + first;
    QVector<QVector<double>> rows;
    QVector<double> responses, rowWeights;
    QMap<int, QVector<double>> unanswered;
    for (int object = 0; object < n; ++object) {
        if (Cancelled())
            return DesignResult::Cancelled;
        // Starting from 1.0 fills the intercept column, which the loop below never writes.
        QVector<double> row(width, 1.0);
        bool complete = true;
        for (int c = 0; c < columns.size() && complete; ++c)
            complete = ColumnValue(*columns[c].level, object, categorical, numeric, forceReference, row[c + first]);
        double y = 0.0, w = 1.0;
        // A missing, zero or negative weight counts as an unanswered response. Such an object is
        // not fitted, but with complete predictors it still gets a prediction row.
        const bool answered =
            NumberOf(response, object, y) && (!useWeights || (NumberOf(weights, object, w) && w > 0.0));
        if (!complete)
            design.predictorFailures.insert(object);
        if (!answered)
            design.responseFailures.insert(object);
        if (complete && answered) {
            rows.append(row);
            responses.append(y);
            rowWeights.append(w);
            design.rowIds.append(object);
        } else if (complete) {
            unanswered.insert(object, row);
        }
    }

    // Columns that no used object has away from zero carry nothing.
    QVector<int> kept;
    // The intercept is kept untested and has no code. If column 2 of 4 is all zero, kept becomes
    // 0, 1, 3 and codes holds those of columns 1 and 3.
    for (int c = 0; c < first; ++c)
        kept.append(c);
    for (int c = first; c < width; ++c) {
        bool nonZero = false;
        for (const QVector<double>& row : rows)
            if (row[c] != 0.0) {
                nonZero = true;
                break;
            }
        if (nonZero) {
            kept.append(c);
            design.codes.append(columns[c - first].code);
        }
    }
    if (rows.isEmpty() || kept.isEmpty())
        return DesignResult::NoData;
    design.X = velt_matrix(rows.size(), kept.size());
    design.y = velt_vector(rows.size());
    design.W = velt_diagonal_matrix(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kept.size(); ++c)
            design.X(r, c) = rows[r][kept[c]];
        design.y[r] = responses[r];
        design.W(r) = rowWeights[r];
    }
    // Prediction rows are cut to the same kept columns as X, so that coefficients fitted on X
    // match them by position.
    for (auto it = unanswered.cbegin(); it != unanswered.cend(); ++it) {
        velt_vector row(kept.size());
        for (int c = 0; c < kept.size(); ++c)
            row[c] = it.value()[kept[c]];
        design.predictionRows.insert(it.key(), row);
    }
    return DesignResult::Built;
}
