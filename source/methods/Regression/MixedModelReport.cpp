/*
 * Writes one fitted mixed model to the log as HTML tables and hands the same numbers back to the
 * caller by title and row label. A table is built up in one reused string, started by Header or
 * TableStart, filled cell by cell, then closed and logged by Emit, while its figures go into
 * out.tables. The covariance table also reports missing standard errors through a flag, which
 * decides on a warning logged after that table. The fit and layout pointers of the input must be
 * set before the call, because both are dereferenced at once.
 */
#include "MixedModelReport.h"

#include "PluginAPI.h"
#include "ReportCells.h"

#include <cmath>
#include <limits>

namespace {

// The opening string already starts the first row, so cells can be appended to it directly.
const char* const TableStart = "<p><table border=\"1\"><tr>";
const char* const TableEnd = "</table></p>\n\n";

// The lower tail of the standard normal distribution, about 0.025 at z = -1.96. The result is
// preset to NaN, so a call that leaves p alone yields no believable number.
double LowerNormal(double z)
{
    double p = std::numeric_limits<double>::quiet_NaN();
    VELT_GetNormalP(z, p);
    return p;
}

// Two-sided; NaN when z is not a number.
double TwoSidedP(double z)
{
    const double p = LowerNormal(z);
    // Doubles the tail in which z lies, so the sign of z does not matter: z = 1.96 gives 2 * (1 -
    // 0.975) = 0.05, and z = -1.96 gives 2 * 0.025, the same.
    return 2.0 * (z > 0 ? 1.0 - p : p);
}

// Without degrees of freedom there is no test, so df = 0 skips the distribution call and returns
// NaN.
double UpperChiSquare(double x, int df)
{
    double p = std::numeric_limits<double>::quiet_NaN();
    if (df > 0)
        VELT_GetChiDistP(x, df, false, p);
    return p;
}

// Assigns to the string instead of appending, which is what lets one string serve table after
// table. It has to run before the rows of the next table are added.
void Header(QString& text, const QStringList& cells)
{
    text = QString::fromLatin1(TableStart);
    for (const QString& cell : cells)
        AddTableCell(text, cell, true, nullptr);
}

// Appends one complete row of a label and plain numbers. Tables that need a dash or a second text
// column build their rows by hand.
void Row(QString& text, const QString& label, const QVector<double>& values)
{
    text += QLatin1String("<tr>");
    AddTableCell(text, HtmlText(label), true, nullptr);
    for (double value : values)
        AddTableCell(text, value, false, nullptr);
    text += QLatin1String("</tr>");
}

// Changes the string by closing the table, so nothing more may be added to it until Header starts
// it afresh. The caption is logged first and therefore stands above its table.
void Emit(const char* caption, QString& text)
{
    text += QLatin1String(TableEnd);
    VELT_AddToLog(QString::fromLatin1(caption));
    VELT_AddToLog(text);
}

// The flag is kept beside the label because a covariance and a variance get different P-values in
// the table.
struct UnstructuredEntry
{
    QString label;
    bool offDiagonal;
};

// The UN(row,column) entries of the lower triangle, column by column.
QVector<UnstructuredEntry> UnstructuredEntries(int r)
{
    // The order has to match that of the fit's estimates, which are looked up by the same index.
    // For r = 2 the entries are UN(1,1), UN(2,1), UN(2,2), of which only the middle one is off the
    // diagonal.
    QVector<UnstructuredEntry> entries;
    for (int column = 1; column <= r; ++column)
        for (int row = column; row <= r; ++row)
            entries.append({ QStringLiteral("UN(%1,%2)").arg(row).arg(column), row != column });
    return entries;
}

// Walks the estimates by index and takes each label from the scale, the variance term or the UN
// list. hessianUndefined is only ever set here, never cleared, so the caller must initialise it.
void CovarianceTable(const MixedModelReportInput& in, MixedModelReportOutput& out, bool& hessianUndefined)
{
    const MixedModelFitResult& fit = *in.fit;
    const MixedModelLayout& layout = *in.layout;
    const int r = layout.randomLabels.size();
    const QVector<UnstructuredEntry> unstructured = UnstructuredEntries(r);
    ModelProperties table { QStringLiteral("Covariance Parameter Estimates"), {} };
    QString text;
    Header(text, { QStringLiteral("Cov par"), QStringLiteral("Estimate"), QStringLiteral("Std.Error"),
                   QStringLiteral("P-value") });
    QString previousTerm = QStringLiteral("Empty");
    const int count = fit.covarianceEstimates.size();
    for (int k = 0; k < count; ++k) {
        // When the scale was estimated, its variance is the last entry, after all parameters of G.
        // It is tested first so that its index is not looked up among the random labels or UN
        // entries.
        const bool residual = in.scaleEstimated && k == count - 1;
        QString label;
        bool offDiagonal = false;
        if (residual) {
            label = QStringLiteral("Variance");
        } else if (in.vc) {
            label = layout.termOfRandomLabel.value(layout.randomLabels.value(k));
            // Under variance components there is an estimate for every random column, but columns
            // of one term share a variance. Only the first of a run of equal terms is printed:
            // columns of terms A, A, B give the rows A and B. The test comes before any cell is
            // written, so a skipped column leaves no partial row.
            if (label == previousTerm)
                continue;
            previousTerm = label;
        } else {
            label = unstructured.value(k).label;
            offDiagonal = unstructured.value(k).offDiagonal;
        }
        const double estimate = fit.covarianceEstimates[k];
        // A standard error of -1 marks one that could not be computed, and an error list that is
        // too short is read the same way.
        const double se = fit.covarianceErrors.value(k, -1.0);
        text += QLatin1String("<tr>");
        AddTableCell(text, HtmlText(label), true, nullptr);
        AddTableCell(text, estimate, false, nullptr);
        if (se == -1.0) {
            hessianUndefined = true;
            AddTableCell(text, QStringLiteral("-"), false, nullptr);
            AddTableCell(text, QStringLiteral("-"), false, nullptr);
            // The log shows dashes, while the kept table needs numbers, so minus infinity stands
            // in for both the error and the P-value.
            table.rows[label] = { estimate, -std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity() };
        } else {
            // A variance is tested on one side, a covariance on both because it can have either
            // sign. With estimate 2 and error 1, z = 2 gives 0.023 for a variance and 0.046 for an
            // off-diagonal entry. The residual variance keeps offDiagonal false and so stays
            // one-sided.
            const double z = estimate / se;
            double p = LowerNormal(z);
            if (z > 0)
                p = 1.0 - p;
            if (!in.vc && offDiagonal)
                p *= 2.0;
            AddTableCell(text, se, false, nullptr);
            AddTableCell(text, p, false, nullptr);
            table.rows[label] = { estimate, se, p };
        }
        text += QLatin1String("</tr>");
    }
    Emit("\n\nCovariance Parameter Estimates:\n", text);
    out.tables << table;
}

} // namespace

int CovarianceParameterCount(int randomColumns, int randomTerms, bool vc)
{
    // Three random columns from two terms give 2 parameters under variance components and 3 * 4 /
    // 2 = 6 for an unstructured G. The residual variance is not included.
    return vc ? randomTerms : randomColumns * (randomColumns + 1) / 2;
}

void WriteMixedModelReport(const MixedModelReportInput& in, MixedModelReportOutput& out)
{
    // Clears whatever an earlier interval left, so tables and P-values do not pile up and advice
    // stays empty unless it is set below.
    out = MixedModelReportOutput();
    const MixedModelFitResult& fit = *in.fit;
    const MixedModelLayout& layout = *in.layout;
    VELT_AddToLog(
        QStringLiteral("\n\n<u>Mixed model regression results for time interval %1</u>\n").arg(in.intervalText));

    const int r = layout.randomLabels.size();
    const int p = fit.beta.size();
    const int gParameters = CovarianceParameterCount(r, layout.randomTermNames.size(), in.vc);
    const int q = gParameters + (in.scaleEstimated ? 1 : 0);
    // The fixed coefficients count as parameters only under ML, since the restricted likelihood no
    // longer depends on them. An unstructured G of two columns with an estimated scale has q = 4;
    // with three fixed coefficients d is 7 under ML and 4 under REML.
    const int d = q + (in.ml ? p : 0);
    // The sample size in BIC is the number of subjects, not of observations. With objective 100, d
    // = 7 and 50 subjects, AIC is 114 and BIC is 100 + 7 * ln 50, about 127.4.
    const int n = in.groupIds.size();
    const double aic = fit.objective + 2.0 * d;
    const double bic = fit.objective + d * std::log(double(n));

    QString text = QString::fromLatin1(TableStart);
    // Every statistic but the last opens the row of the next one, so the flag must be true for the
    // final call or an empty row would trail the table.
    const auto statistic = [&text](const char* label, double value, bool last) {
        AddTableCell(text, QString::fromLatin1(label), true, nullptr);
        AddTableCell(text, value, false, nullptr);
        text += QLatin1String(last ? "</tr>" : "</tr><tr>");
    };
    statistic("-2LogLikelihood", fit.objective, false);
    statistic("Akaike(AIC)", aic, false);
    statistic("Schwarz(BIC)", bic, true);
    Emit("\n\nFit Statistics (smaller is better):\n", text);
    out.tables << ModelProperties { QStringLiteral("Fit Statistics"),
                                    { { QStringLiteral("Fit Statistics"), { fit.objective, aic, bic } } } };

    // The model without random effects has every parameter of G at zero.
    const double chiSquare = fit.nullObjective - fit.objective;
    // Uses the parameters of G alone, without the residual variance. A drop of the objective from
    // 112 to 100 with three parameters is a chi-square of 12 on 3 degrees of freedom, P about
    // 0.007.
    const double lrP = UpperChiSquare(chiSquare, gParameters);
    Header(text, { QStringLiteral("Chi-square"), QStringLiteral("D.F."), QStringLiteral("P-value") });
    text += QLatin1String("<tr>");
    for (double value : { chiSquare, double(gParameters), lrP })
        AddTableCell(text, value, false, nullptr);
    text += QLatin1String("</tr>");
    Emit("\n\nNull Model Likelihood Ratio Test:\n", text);
    out.tables << ModelProperties { QStringLiteral("Likelihood Ratio"),
                                    { { QStringLiteral("Likelihood Ratio"),
                                        { chiSquare, double(gParameters), lrP } } } };

    bool hessianUndefined = false;
    CovarianceTable(in, out, hessianUndefined);
    if (fit.smallCovariance) {
        if (in.vc) {
            VELT_AddToLog(QStringLiteral("At least one of the covariance parameters is very small"));
            VELT_AddToLog(QStringLiteral("If this covariance parameter is not significant the user may wish to set the "
                                         "appropriate term status to FIXED."));
            out.advice = QStringLiteral("Set term status to fixed");
        } else {
            VELT_AddToLog(
                QStringLiteral("At least one of the eigenvalues of the unstructured covariance matrix is very "
                               "small ( < 0.000001)"));
            VELT_AddToLog(QStringLiteral("The user may wish to re-run the model with the Variance structure set to the "
                                         "Variance components setting."));
            out.advice = QStringLiteral("Set type to chol");
        }
    }
    if (hessianUndefined) {
        VELT_AddToLog(QStringLiteral("The Hessian is not defined for certain entries"));
        VELT_AddToLog(
            QStringLiteral("Therefore standard errors and p-values cannot be calculated for certain entries"));
    }

    ModelProperties fixed { QStringLiteral("Fixed Coefficients"), {} };
    Header(text, { QStringLiteral("Fixed Term"), QStringLiteral("Estimate"), QStringLiteral("Std.Error"),
                   QStringLiteral("P-value") });
    for (int i = 0; i < p; ++i) {
        const double se = fit.fixedErrors.value(i, -1.0);
        const QVector<double> values { fit.beta[i], se, TwoSidedP(fit.beta[i] / se) };
        Row(text, in.fixedLabels.value(i), values);
        // The vector just logged is also the one kept, so the two cannot differ.
        fixed.rows[in.fixedLabels.value(i)] = values;
    }
    Emit("\n\nFixed Coefficients:\n", text);
    out.tables << fixed;

    ModelProperties typeIII { QStringLiteral("Type III tests of fixed coefficients"), {} };
    Header(text, { QStringLiteral("Fixed Term"), QStringLiteral("Num D.F."), QStringLiteral("F value"),
                   QStringLiteral("P-value") });
    // Stops at the shorter of the two lists, so a term without a test statistic gets no row.
    for (int t = 0; t < layout.termLabels.size() && t < fit.F.size(); ++t) {
        // F is a chi-square divided by its degrees of freedom, so multiplying back allows a
        // large-sample test without a denominator count. F = 3 with df = 2 gives a chi-square of 6
        // and P about 0.05.
        const double P = UpperChiSquare(fit.F[t] * fit.df[t], fit.df[t]);
        text += QLatin1String("<tr>");
        AddTableCell(text, HtmlText(layout.termLabels[t]), true, nullptr);
        AddTableCell(text, fit.df[t], false, nullptr);
        AddTableCell(text, fit.F[t], false, nullptr);
        AddTableCell(text, P, false, nullptr);
        text += QLatin1String("</tr>");
        typeIII.rows[layout.termLabels[t]] = { double(fit.df[t]), fit.F[t], P };
    }
    Emit("\n\nType III tests of fixed coefficients:\n", text);
    out.tables << typeIII;

    ModelProperties random { QStringLiteral("Random Coefficients"), {} };
    Header(text, { QStringLiteral("Term"), QStringLiteral("Group Id"), QStringLiteral("Estimate"),
                   QStringLiteral("Std.Error"), QStringLiteral("P-value") });
    for (int s = 0; s < fit.randomCoefficients.size(); ++s) {
        QVector<double> pValues;
        for (int k = 0; k < r; ++k) {
            const double u = fit.randomCoefficients[s].value(k);
            const double se = fit.randomErrors.value(s).value(k, -1.0);
            const double P = TwoSidedP(u / se);
            pValues << P;
            text += QLatin1String("<tr>");
            AddTableCell(text, HtmlText(layout.randomLabels[k]), true, nullptr);
            AddTableCell(text, in.groupIds.value(s), false, nullptr);
            AddTableCell(text, u, false, nullptr);
            AddTableCell(text, se, false, nullptr);
            AddTableCell(text, P, false, nullptr);
            text += QLatin1String("</tr>");
            // Every subject repeats the same random labels, so the group id is appended to keep
            // the keys apart: label age in group 12 becomes age12.
            random.rows[layout.randomLabels[k] + QString::number(in.groupIds.value(s))] = { u, se, P };
        }
        // Appended once per subject, in the order of the fit's coefficients, so randomPValues can
        // be indexed by subject and then by random column.
        out.randomPValues << pValues;
    }
    // Only the logging is optional. The rows are built and the kept table and P-values filled in
    // either case.
    if (in.randomCoefficientsToLog)
        Emit("\n\nRandom Coefficients by Group Id:\n", text);
    out.tables << random;
}
