/*
 * Turns the model's data at one time into per-subject matrices for the mixed-model kernels. The
 * fixed design is built first, stripped of collinear columns over the rows of all groups together,
 * and labelled from what remains. The random design follows and must have its full number of
 * columns. The two are joined by object id, because each build has its own row order and may hold
 * different objects, and are then cut into one X, Z and y per group, with W when weights are used.
 * An interval that cannot be fitted is logged and skipped.
 */
#include "MixedModelDesign.h"

#include "ModelDesign.h"
#include "PluginAPI.h"

#include <QHash>

namespace {

MixedDesignResult Skip(const char* format, const QString& intervalText)
{
    VELT_AddToLog(QString::fromLatin1(format).arg(intervalText));
    return MixedDesignResult::Skipped;
}

// If an id occurred twice, its last row would win, since insert replaces the earlier value.
QHash<int, int> RowsById(const ModelDesign& design)
{
    QHash<int, int> rows;
    for (int r = 0; r < design.rowIds.size(); ++r)
        rows.insert(design.rowIds[r], r);
    return rows;
}

// The number of levels the model's term t has, which is its share of the full fixed design.
int LevelCount(const MixedRegressionModel& model, int t)
{
    return model.GetTermLevels().value(model.GetTerms().value(t)).size();
}

} // namespace

MixedDesignResult BuildMixedModelMatrices(const MixedRegressionModel& model, const MixedModelLayout& layout,
                                          const QVector<QVector<int>>& members, qint64 time, bool useWeights,
                                          int weightId, const QString& intervalText, MixedModelDesign& design)
{
    // Starting from an empty design lets one object serve several calls. After a skip or a cancel
    // it may be partly filled, so only Built makes its contents usable.
    design = MixedModelDesign();
    ModelDesign fixed, random;
    const DesignResult fixedBuilt = BuildModelDesign(model, time, useWeights, weightId, false, nullptr, fixed);
    if (fixedBuilt == DesignResult::Cancelled)
        return MixedDesignResult::Cancelled;
    if (fixedBuilt == DesignResult::NoData || fixed.zeroIntercept)
        return Skip("There is insufficient data to form regression matrices in the interval %1. Skipping "
                    "calculations.",
                    intervalText);
    design.objectCount = fixed.objectCount;

    // The rows of every group's complete observations, in group order.
    const QHash<int, int> fixedRows = RowsById(fixed);
    // Collinearity is judged on the rows of group members alone: a column may vary over the whole
    // design and still be constant within these rows.
    QVector<int> usedRows;
    for (const QVector<int>& group : members)
        for (int id : group) {
            const auto row = fixedRows.find(id);
            if (row != fixedRows.end())
                usedRows << row.value();
        }
    if (usedRows.size() < fixed.X.cols())
        return Skip("The regression model has more variables than observations in the interval %1. Skipping "
                    "calculations.",
                    intervalText);
    velt_matrix all(usedRows.size(), fixed.X.cols());
    for (int r = 0; r < usedRows.size(); ++r)
        for (int c = 0; c < fixed.X.cols(); ++c)
            all(r, c) = fixed.X(usedRows[r], c);
    // The copy serves only to find the dependent columns. They are then removed from the full
    // design, so the row positions in fixedRows stay usable below.
    QVector<int> removed;
    if (!RemoveCollinearColumns(all, removed))
        return Skip("A regression matrix is too close to singular in the interval %1. Skipping calculations.",
                    intervalText);
    fixed.RemoveColumns(removed);

    // Labels and term columns of what is left: a column's code names its term and level.
    const int termCount = model.GetTerms().size();
    // Label 0 is the intercept, so the first term starts at 1. Terms with 3 and 2 levels give the
    // offsets 1, 4, 6, and a column with term 1 in the high 16 bits of its code and level 1 in the
    // low 16 bits takes label 4 + 1 = 5.
    QVector<int> levelOffsets(termCount + 1, 1);
    for (int t = 0; t < termCount; ++t)
        levelOffsets[t + 1] = levelOffsets[t] + LevelCount(model, t);
    design.fixedLabels << layout.fixedLabels.value(0);
    design.termColumns.resize(termCount);
    for (int c = 0; c < fixed.codes.size(); ++c) {
        const int t = fixed.codes[c] >> 16;
        design.fixedLabels << layout.fixedLabels.value(levelOffsets.value(t) + (fixed.codes[c] & 0xffff));
        // The codes leave out the intercept, which is column 0 of the fitted design, so code c
        // belongs to column c + 1.
        if (t >= 0 && t < termCount)
            design.termColumns[t] << c + 1;
    }

    // The random design: the intercept (kept only with a random intercept) and the random terms'
    // levels. A random column without data would leave its variance undefined.
    const DesignResult randomBuilt =
        BuildModelDesign(model, time, useWeights, weightId, false, &layout.randomTerms, random);
    if (randomBuilt == DesignResult::Cancelled)
        return MixedDesignResult::Cancelled;
    // The random build has an intercept column in either case. With a random intercept the groups
    // already count that column, so the extra 1 is taken back: groups {0} and {1} give 1 + 2 - 1 =
    // 2. Without one, a single group {0} gives 1 + 1 = 2, and the intercept is dropped below.
    int expectedRandom = 1;
    for (const QVector<int>& group : layout.groups)
        expectedRandom += group.size();
    if (layout.randomIntercept)
        --expectedRandom;
    if (randomBuilt == DesignResult::NoData || random.X.cols() != expectedRandom)
        return Skip("There is insufficient data to form regression matrices in the interval %1. Skipping "
                    "calculations.",
                    intervalText);
    const int dropFirst = layout.randomIntercept ? 0 : 1;
    const int q = random.X.cols() - dropFirst;
    const int p = fixed.X.cols();
    const QHash<int, int> randomRows = RowsById(random);

    for (int g = 0; g < members.size(); ++g) {
        QVector<int> ids;
        QSet<int> missing;
        for (int id : members[g]) {
            if (fixedRows.contains(id) && randomRows.contains(id))
                ids << id;
            else
                missing.insert(id);
        }
        // A skipped group adds nothing to the per-subject lists, so subject positions and group
        // positions can differ; kept maps the first to the second.
        if (ids.isEmpty()) {
            design.skipped.insert(g);
            continue;
        }
        velt_matrix X(ids.size(), p), Z(ids.size(), q);
        velt_vector y(ids.size());
        velt_diagonal_matrix W(ids.size());
        for (int r = 0; r < ids.size(); ++r) {
            const int fr = fixedRows.value(ids[r]);
            const int rr = randomRows.value(ids[r]);
            for (int c = 0; c < p; ++c)
                X(r, c) = fixed.X(fr, c);
            for (int c = 0; c < q; ++c)
                Z(r, c) = random.X(rr, c + dropFirst);
            y[r] = fixed.y[fr];
            // W is a variance factor, the reciprocal of the weight: a weight of 4 gives 0.25.
            W(r) = 1.0 / fixed.W(fr);
        }
        design.subjects.X << X;
        design.subjects.Z << Z;
        design.subjects.y << y;
        // An empty W list stands for all ones, so without weights nothing is added.
        if (useWeights)
            design.subjects.W << W;
        design.subjects.subjectIds << ids;
        design.kept << g;
        design.missingIds << missing;
    }
    if (design.kept.isEmpty())
        return Skip("There is insufficient data to form regression matrices in the interval %1. Skipping "
                    "calculations.",
                    intervalText);
    return MixedDesignResult::Built;
}
