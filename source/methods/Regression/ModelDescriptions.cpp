// The settings texts of the four model kinds, with HTML underline tags and "\n" line breaks.
// Names are looked up when the text is built, so a renamed dataset shows its new name.

#include "RegressionModels.h"

namespace {

const QChar Quote(u'"');

QString DatasetName(int id) { return ModelDataAccess::Current().datasetName(id); }

// Four names on the first line, then five on each line.
QString VariableList(const QList<int>& ids)
{
    QString text;
    for (int i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        // The break falls before indexes 4, 9, 14 and so on, after the separator was added, so a
        // broken line ends in a comma and a space. Nine names give one break: four names, then
        // five.
        if (i % 5 == 4)
            text += QLatin1Char('\n');
        text += DatasetName(ids[i]);
    }
    return text;
}

// The heading ends its own line but does not start one. The two regression texts put a line break
// before it, the PCA and discriminant texts do not.
QString Heading(const char* kind, const QString& name)
{
    return QStringLiteral("<u>Settings for ") + QLatin1String(kind) + QLatin1Char(' ') + Quote + name + Quote
           + QStringLiteral("</u>\n");
}

} // namespace

// Joins the names in the order of the ids: datasets named Age and Income give "Age*Income", and an
// id listed twice repeats its name, as in "Age*Age".
QString RegressionModel::TermText(const RegressionTerm& term) const
{
    QStringList names;
    for (int id : term.datasetIds)
        names.append(DatasetName(id));
    return names.join(QLatin1Char('*'));
}

QString RegressionModel::CategoricalLines() const
{
    QString text;
    for (const RegressionTerm& term : mTerms) {
        // Only terms of a single categorical dataset get a line; an interaction gets none, even if
        // categorical variables take part in it.
        if (term.datasetIds.size() != 1 || !ModelDataAccess::Current().isCategorical(term.datasetIds.first()))
            continue;
        text += QStringLiteral("Linear categorical variable ") + DatasetName(term.datasetIds.first())
                + QStringLiteral(" has Reference value = ") + term.referenceValues.value(0)
                + QStringLiteral(" with Parameterization type = ")
                + (term.parameterization == -1 ? QStringLiteral("Effect cell") : QStringLiteral("Reference cell"))
                + QLatin1Char('\n');
    }
    return text;
}

QString RegressionModel::GetDescription() const
{
    QString text = QStringLiteral("\n") + Heading("regression model", mName);
    text += QStringLiteral("Dependent variable: ") + DatasetName(mDependentId) + QLatin1Char('\n');
    text += QStringLiteral("Independent variables: ");
    for (const RegressionTerm& term : mTerms)
        text += TermText(term) + QLatin1Char('\n');
    text += QLatin1Char('\n');
    // The line break after this is added in either case, so the text keeps the same number of
    // lines with and without an intercept.
    if (mZeroIntercept)
        text += QStringLiteral("Using zero intercept");
    text += QLatin1Char('\n');
    return text + CategoricalLines() + QLatin1Char('\n');
}

QString MixedRegressionModel::DescribeSettings() const
{
    QString text = QStringLiteral("\n") + Heading("regression model", mName);
    text += QStringLiteral("Dependent variable: ") + DatasetName(mDependentId) + QLatin1Char('\n');
    // Only the id that belongs to the chosen kind of grouping is looked up; the other may still be
    // -1, its default in MixedDefinition.
    if (mUseSubjectField)
        text += QStringLiteral("Subject field: ") + DatasetName(mSubjectFieldId);
    else
        text += QStringLiteral("Upper level geography: ") + ModelDataAccess::Current().geographyName(mUpperGeographyId);
    text += QLatin1Char('\n');
    text += QStringLiteral("Independent variables: ")
            + (mRandomIntercept ? QStringLiteral("Intercept(random)") : QStringLiteral("Intercept(fixed)"))
            + QLatin1Char('\n');
    // A term without an entry in mTermFixed is shown as random, because the lookup falls back to
    // false.
    for (const RegressionTerm& term : mTerms)
        text += TermText(term)
                + (mTermFixed.value(term, false) ? QStringLiteral("(fixed)") : QStringLiteral("(random)"))
                + QLatin1Char('\n');
    text += QLatin1Char('\n');
    return text + CategoricalLines();
}

QString PCAModel::DescribeSettings() const
{
    // Two line breaks close the text, which leaves an empty line before whatever is appended to
    // it.
    return Heading("PCA model", mName) + QStringLiteral("PCA variables: ") + VariableList(mVariableIds)
           + QStringLiteral("\n\n");
}

QString DiscrimModel::DescribeSettings() const
{
    return Heading("Discriminant analysis model", mName) + QStringLiteral("Group variable: ")
           + DatasetName(mGroupVariableId) + QStringLiteral("\n\n")
           + QStringLiteral("Discriminant analysis variables: ") + VariableList(mVariableIds) + QStringLiteral("\n\n");
}
