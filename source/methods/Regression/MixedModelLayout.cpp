/*
 * Walks the model's terms once and builds the fixed and random column labels side by side,
 * together with the blocks of random columns that share a variance. A random intercept takes
 * random column 0, so the random terms' columns then count on from 1.
 */
#include "MixedModelLayout.h"

#include "ModelLabels.h"

namespace {

QString TermLabel(const RegressionTerm& term)
{
    QStringList names;
    for (int id : term.datasetIds)
        names << DatasetName(id);
    return names.join(QLatin1Char('*'));
}

} // namespace

MixedModelLayout LayOutMixedModel(const MixedRegressionModel& model)
{
    MixedModelLayout layout;
    layout.randomIntercept = model.GetRandomIntercept();
    const QString intercept = QStringLiteral("Intercept");
    layout.fixedLabels << intercept;
    int column = 0;
    if (layout.randomIntercept) {
        layout.groups << QVector<int> { 0 };
        layout.randomLabels << intercept;
        layout.randomTermNames << intercept;
        layout.termOfRandomLabel.insert(intercept, intercept);
        column = 1;
    }
    for (const RegressionTerm& term : model.GetTerms()) {
        // A term that is absent from the map counts as fixed.
        const bool random = !model.GetTermFixed().value(term, true);
        const QString name = TermLabel(term);
        layout.randomTerms << random;
        layout.termLabels << name;
        if (random)
            layout.randomTermNames << name;
        QVector<int> group;
        for (const TermLevel& level : model.GetTermLevels().value(term)) {
            const QString label = ColumnLabel(level);
            layout.fixedLabels << label;
            if (!random)
                continue;
            layout.randomLabels << label;
            layout.termOfRandomLabel.insert(label, name);
            // With a random intercept, a random term of two levels and another of three, groups
            // becomes {0}, {1, 2}, {3, 4, 5}; fixed terms in between take no number.
            group << column++;
        }
        if (random)
            layout.groups << group;
    }
    return layout;
}
