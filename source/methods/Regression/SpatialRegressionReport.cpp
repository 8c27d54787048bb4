/*
 * Turns a finished fit into HTML tables in the log and, in the same pass, into three
 * ModelProperties records appended to the caller's list: properties, parameters and diagnostics. A
 * Table gathers the markup of one table while each row it adds also goes into the record it refers
 * to, so the shown and the kept numbers come from the same call. Several Tables can fill one
 * record, as the diagnostics do. The model type picks the rows, and nothing is estimated here.
 */
#include "SpatialRegressionReport.h"

#include "PluginAPI.h"
#include "ReportCells.h"

#include <cmath>

namespace {

// Logged below the tables of tests and coefficients. The 0.05 in the text has to agree with the
// threshold in PCell.
const char* const Significance = "Significance at the 0.05 level indicated in red\n\n";

// A number, or "-" where it has none (a zero denominator).
void NumberCell(QString& table, double value, bool bold = false)
{
    if (std::isfinite(value))
        AddTableCell(table, value, bold, nullptr);
    else
        AddTableCell(table, QStringLiteral("-"), bold, nullptr);
}

void PCell(QString& table, double p)
{
    // Rounded first, so the cell shows the value the record keeps. A p of 4e-7 appears as a red 0,
    // while exactly 0.05 stays uncoloured because the comparison is strict.
    const double shown = ReportedP(p);
    if (!std::isfinite(shown))
        AddTableCell(table, QStringLiteral("-"), false, nullptr);
    else
        AddTableCell(table, shown, false, shown < 0.05 ? "red" : nullptr);
}

// Builds one HTML table and records its rows. It holds the record by reference, so the record must
// outlive it, and the rows must be added before the record is copied into the result list. Nothing
// reaches the log until Log is called.
class Table
{
public:
    explicit Table(ModelProperties& record) : mRecord(record) { mText = QStringLiteral("<p><table border=\"1\">"); }

    // Adds a heading row to the markup only; the record gets no headings.
    void Headings(const QStringList& headings)
    {
        mText += QStringLiteral("<tr>");
        for (const QString& heading : headings)
            AddTableCell(mText, heading, true, nullptr);
        mText += QStringLiteral("</tr>");
    }
    void Value(const QString& label, double value)
    {
        Row(label);
        NumberCell(mText, value);
        End();
        // The record takes the number itself, so a value without a finite result is kept as it is
        // even though its cell shows "-".
        mRecord.rows.insert(label, { value });
    }
    void P(const QString& label, double p)
    {
        Row(label);
        PCell(mText, p);
        End();
        mRecord.rows.insert(label, { ReportedP(p) });
    }
    // label, degrees of freedom (or Moran's I), statistic, p.
    void Test(const QString& label, double first, bool integerFirst, double value, double p, const QString& key = {})
    {
        // The label is what the reader sees; key, when given, replaces it in the record only.
        Row(label);
        if (integerFirst)
            AddTableCell(mText, int(first), false, nullptr);
        else
            NumberCell(mText, first);
        NumberCell(mText, value);
        PCell(mText, p);
        End();
        mRecord.rows.insert(key.isEmpty() ? label : key, { first, value, ReportedP(p) });
    }
    void Coefficient(const QString& label, const CoefficientTest& test)
    {
        Row(label);
        NumberCell(mText, test.estimate);
        NumberCell(mText, test.standardError);
        NumberCell(mText, test.z);
        PCell(mText, test.p);
        End();
        mRecord.rows.insert(label, { test.estimate, test.standardError, test.z, ReportedP(test.p) });
    }
    // Closes the markup in a temporary and leaves mText open, so a table is meant to be logged
    // once, after its last row.
    void Log() { VELT_AddToLog(mText + QStringLiteral("</table></p>")); }

private:
    // Opens a table row and writes its bold label; every caller adds its cells and then calls End
    // to close the row.
    void Row(const QString& label)
    {
        mText += QStringLiteral("<tr>");
        AddTableCell(mText, label, true, nullptr);
    }
    void End() { mText += QStringLiteral("</tr>"); }

    ModelProperties& mRecord;
    QString mText;
};

const QStringList TestHeadings { QStringLiteral("Test"), QStringLiteral("DF"), QStringLiteral("Value"),
                                 QStringLiteral("Probability") };

} // namespace

// A NaN fails the comparison and passes through unchanged, which lets PCell show it as "-". The
// limit itself, 1e-6, is kept.
double ReportedP(double p) { return p < 1e-6 ? 0.0 : p; }

void ReportSpatialRegression(const SpatialReportNames& names, const SpatialRegressionFit& fit,
                             QVector<ModelProperties>& tables)
{
    const bool ols = fit.type == SpatialRegressionType::OLS;
    const bool lag = fit.type == SpatialRegressionType::Lag;
    VELT_AddToLog(QStringLiteral("\n\n<u>Spatial regression results for time interval %1</u>\n").arg(names.interval));
    // The note appears only when columns were dropped, one name to a line.
    if (!names.removedColumns.isEmpty()) {
        QString note = QStringLiteral("<b>Note:</b> Some datasets were dropped from the regression matrix due to ill "
                                      "conditioning:\n");
        for (const QString& name : names.removedColumns)
            note += name + QStringLiteral("\n");
        VELT_AddToLog(note);
    }

    ModelProperties properties { QStringLiteral("Model properties"), {} };
    VELT_AddToLog(QStringLiteral("\n\nModel properties:\n"));
    Table model(properties);
    // The two kinds of model fill the same row from different fields: r2 for least squares,
    // spatialR2 for the lag and error models.
    model.Value(QStringLiteral("R-squared"), ols ? fit.r2 : fit.spatialR2);
    if (ols)
        model.Value(QStringLiteral("Adjusted R-squared"), fit.adjustedR2);
    else
        model.Value(QStringLiteral("Square corr"), fit.squaredCorrelation);
    model.Value(QStringLiteral("LogLikely"), fit.logLikelihood);
    model.Value(QStringLiteral("AIC"), fit.aic);
    model.Value(QStringLiteral("SIC"), fit.sic);
    if (ols) {
        model.Value(QStringLiteral("RSS"), fit.rss);
        model.Value(QStringLiteral("F value"), fit.F);
        model.P(QStringLiteral("P value"), fit.Fp);
        model.Value(QStringLiteral("Sig-Sq"), fit.sigma2);
    }
    model.Value(QStringLiteral("Sig-Sq(ML)"), fit.sigma2ML);
    model.Log();
    // Appends a copy, so the table has to be complete by now.
    tables << properties;

    ModelProperties parameterRecord { QStringLiteral("Model parameters"), {} };
    VELT_AddToLog(QStringLiteral("\n\nModel parameters:\n"));
    Table parameters(parameterRecord);
    parameters.Headings({ QStringLiteral("Variable"), QStringLiteral("Coefficient"), QStringLiteral("Std error"),
                          QStringLiteral("Z value"), QStringLiteral("Probability") });
    // The spatial parameter leads the table, ahead of the regression coefficients; least squares
    // has none.
    if (!ols)
        parameters.Coefficient(lag ? QStringLiteral("Rho") : QStringLiteral("Lambda"), fit.spatial);
    // Coefficients and column names are matched by position, so both must follow the order of the
    // design columns. value(j) gives an empty label rather than reading past the end of the names.
    for (int j = 0; j < fit.coefficients.size(); ++j)
        parameters.Coefficient(names.columns.value(j), fit.coefficients[j]);
    parameters.Log();
    VELT_AddToLog(QString::fromLatin1(Significance));
    tables << parameterRecord;

    // One record for all the diagnostics below: each Table made on it starts its own markup but
    // adds to the same rows.
    ModelProperties diagnostics { QStringLiteral("Regression Diagnostics"), {} };
    if (ols) {
        VELT_AddToLog(QStringLiteral("\n\nTest for Multicollinearity:\n"));
        Table condition(diagnostics);
        condition.Value(QStringLiteral("Multicollinearity condition number"), fit.conditionNumber);
        condition.Log();
        VELT_AddToLog(QStringLiteral("\n\nTest on Normality of Errors:\n"));
        Table normality(diagnostics);
        normality.Headings(TestHeadings);
        // The statistic is compared with a chi-square of 2 degrees of freedom, one for skewness
        // and one for kurtosis.
        normality.Test(QStringLiteral("Jarque-Bera Test"), 2, true, fit.jarqueBera.value, fit.jarqueBera.p);
        normality.Log();
        VELT_AddToLog(QString::fromLatin1(Significance));
    }
    VELT_AddToLog(QStringLiteral("\n\nRegression Diagnostics for Heteroskedasticity:\n"));
    VELT_AddToLog(QStringLiteral("\n\nRandom Coefficients:\n"));
    Table variance(diagnostics);
    variance.Headings(TestHeadings);
    variance.Test(QStringLiteral("Breusch-Pagan Test"), fit.bpDf, true, fit.heteroskedasticity.breuschPagan.value,
                  fit.heteroskedasticity.breuschPagan.p);
    if (ols) {
        variance.Test(QStringLiteral("Koenker-Bassett Test"), fit.bpDf, true,
                      fit.heteroskedasticity.koenkerBassett.value, fit.heteroskedasticity.koenkerBassett.p);
        // The degrees of freedom are one less than the column count, so 6 columns print 5.
        variance.Test(QStringLiteral("White"), fit.whiteColumns - 1, true, fit.white.value, fit.white.p);
    } else {
        variance.Test(QStringLiteral("Spatial B-P Test"), fit.bpDf, true, fit.spatialBreuschPagan.value,
                      fit.spatialBreuschPagan.p);
    }
    variance.Log();
    VELT_AddToLog(QString::fromLatin1(Significance));

    VELT_AddToLog(QStringLiteral("\n\nRegression Diagnostics for Spatial Dependence:\n"));
    if (ols) {
        Table dependence(diagnostics);
        dependence.Headings({ QStringLiteral("Test"), QStringLiteral("MI/DF"), QStringLiteral("Value"),
                              QStringLiteral("Probability") });
        dependence.Test(QStringLiteral("Moran's I (error)"), fit.moran.I, false, fit.moran.z, fit.moran.p);
        // The Lagrange multiplier rows in report order. SARMA has 2 degrees of freedom since it
        // tests the lag and the error term together; the others test one term.
        const struct
        {
            const char* label;
            int df;
            TestResult test;
        } rows[] = { { "Lagrange Multiplier (error)", 1, fit.dependence.error },
                     { "Robust LM (error)", 1, fit.dependence.robustError },
                     { "Lagrange Multiplier (lag)", 1, fit.dependence.lag },
                     { "Robust LM (lag)", 1, fit.dependence.robustLag },
                     { "Lagrange Multiplier (SARMA)", 2, fit.dependence.sarma } };
        for (const auto& row : rows)
            dependence.Test(QString::fromLatin1(row.label), row.df, true, row.test.value, row.test.p);
        dependence.Log();
        VELT_AddToLog(QString::fromLatin1(Significance));
    } else {
        VELT_AddToLog(lag ? QStringLiteral("\n\nSpatial Lag Dependence for Weights:\n")
                          : QStringLiteral("\n\nSpatial Error Dependence for Weights:\n"));
        Table ratio(diagnostics);
        ratio.Headings(TestHeadings);
        ratio.Test(QStringLiteral("Likelihood Ratio Test"), 1, true, fit.likelihoodRatio.value, fit.likelihoodRatio.p);
        ratio.Log();
        VELT_AddToLog(QString::fromLatin1(Significance));
        // A lag model is tested for error dependence that remains, an error model for lag
        // dependence, so the heading names the form that was not fitted.
        VELT_AddToLog(lag ? QStringLiteral("\n\nLagrange Multiplier Test on Spatial Error Dependence:\n")
                          : QStringLiteral("\n\nLagrange Multiplier Test on Spatial Lag Dependence:\n"));
        Table multiplier(diagnostics);
        multiplier.Headings({ QStringLiteral("Weights"), QStringLiteral("DF"), QStringLiteral("Value"),
                              QStringLiteral("Probability") });
        // The row is labelled with the weight set's name, which varies from run to run; the fixed
        // key lets the record be read without knowing that name.
        multiplier.Test(names.weightSet, 1, true, fit.remainingDependence.value, fit.remainingDependence.p,
                        QStringLiteral("Lagrange Multiplier Test"));
        multiplier.Log();
        VELT_AddToLog(QString::fromLatin1(Significance));
    }
    tables << diagnostics;
}
