/*
 * Turns fitted regression results into HTML tables for the log and stores the matching numbers in
 * the workspace. A ReportTable gathers its markup in one string: the caller opens and closes the
 * rows, and Finish comes last, just before the text is logged. The full report fills numbered
 * tables, while the selected-model, best-subset and stepwise reports append labelled rows. Where
 * statistics arrive as pointers, the first non-null of linear, likelihood and poisson decides
 * which section is written. Stored values are not rounded to the 8 digits of the tables, but P
 * values pass through ShownP in both.
 */
#include "RegressionReports.h"

#include "FormatSignificant.h"
#include "PluginAPI.h"
#include "ReportCells.h"

#include <cmath>
#include <functional>

namespace {

// Logged after tables filled through ReportTable::P, the only call here that colours a cell; P
// values written with Number stay plain.
const QString SignificanceNote = QStringLiteral("Significance at the 0.05 level indicated in red\n\n");

// Text form for log lines and joined cells, with the same 8 digits and the same dash for
// non-finite values as ReportTable::Number.
QString Significant(double value) { return std::isfinite(value) ? FormatSignificant(value, 8) : QStringLiteral("-"); }

// The braced list takes doubles, and a non-constant int in it would be a narrowing conversion,
// hence the double(...) casts at the calls.
QVector<double> Row(std::initializer_list<double> values) { return QVector<double>(values); }

// Writes one table row per estimate for both the full and the selected model. For a logistic model
// flat also picks the layout: with it, the odds ratio is followed by one joined "lower-upper"
// cell; without it, the limits get a cell each. The caller's header has to match, with 7 columns
// in the first case and 8 in the second. Labels are matched to parameters by position, and a
// missing label becomes an empty string.
void AppendParameterRows(const QStringList& labels, const FittedModel& model, const QVector<ParameterTest>& parameters,
                         ReportTable& table, QVector<double>* flat, RegressionWorkspace* workspace)
{
    const bool logistic = model.kind == RegressionKind::Logistic;
    for (int j = 0; j < parameters.size(); ++j) {
        const ParameterTest& t = parameters[j];
        const double p = ShownP(t.p);
        // An estimate can lack an odds ratio even in a logistic model; its cells then show a dash
        // and its stored values stop after the P value.
        const bool odds = logistic && std::isfinite(t.oddsRatio);
        table.BeginRow();
        table.Text(labels.value(j), true);
        table.Integer(1);
        table.Number(t.estimate);
        table.Number(t.standardError);
        table.P(t.p);
        if (logistic && flat) {
            if (odds) {
                table.Number(t.oddsRatio);
                table.Text(Significant(t.lower) + QLatin1Char('-') + Significant(t.upper));
            } else {
                table.Text(QStringLiteral("-"));
                table.Text(QStringLiteral("-"));
            }
        } else if (logistic) {
            table.Number(t.oddsRatio);
            table.Number(t.lower);
            table.Number(t.upper);
        }
        table.EndRow();
        // Four values per estimate, or seven when there is an odds ratio, so flat has no fixed
        // stride: one estimate without odds followed by two with them gives 4 + 7 + 7 = 18
        // numbers.
        QVector<double> values = Row({ 1.0, t.estimate, t.standardError, p });
        if (odds)
            values += Row({ t.oddsRatio, t.lower, t.upper });
        if (flat)
            *flat += values;
        if (workspace)
            workspace->rows.append({ 0, labels.value(j), values });
    }
}

// The likelihood figures of a logistic fit against its intercept-only fit: the model
// properties (a selected model lists AIC first), the R-squared counterparts and the
// likelihood-ratio test, each table handed to emit with its heading.
void LikelihoodSections(const LikelihoodStatistics& s, bool aicFirst,
                        const std::function<void(const QString&, ReportTable&)>& emit)
{
    // Each row pairs the intercept-only figure with that of the full model, in the order of the
    // header.
    ReportTable properties;
    properties.Header({ QStringLiteral("Condition"), QStringLiteral("Intercept"), QStringLiteral("Full Model") });
    QVector<QPair<QString, QPair<double, double>>> rows = {
        { QStringLiteral("-2LogLikely"), { s.nullStatistic, s.statistic } },
        { QStringLiteral("AIC"), { s.nullAic, s.aic } },
        { QStringLiteral("SIC"), { s.nullSic, s.sic } },
    };
    // Moving the first entry to the end turns -2LogLikely, AIC, SIC into AIC, SIC, -2LogLikely.
    if (aicFirst)
        rows.move(0, 2);
    for (const auto& row : rows) {
        properties.BeginRow();
        properties.Text(row.first, true);
        properties.Number(row.second.first);
        properties.Number(row.second.second);
        properties.EndRow();
    }
    // The table is handed over still open; emit has to call Finish on it, and just once.
    emit(QStringLiteral("\n\nModel properties:\n"), properties);
    ReportTable squares;
    squares.Header({ QStringLiteral("       "), QStringLiteral("Cox & Snell"), QStringLiteral("Nagelkerke") });
    squares.BeginRow();
    squares.Text(QStringLiteral("R Square"), true);
    squares.Number(s.coxSnell);
    squares.Number(s.nagelkerke);
    squares.EndRow();
    emit(QStringLiteral("\n\nR Squared Counterparts:\n"), squares);
    ReportTable ratio;
    ratio.Header({ QStringLiteral("Chi Squared"), QStringLiteral("DF"), QStringLiteral("Pr >ChiSq") });
    ratio.BeginRow();
    ratio.Number(s.chiSquare);
    ratio.Integer(s.chiSquareDf);
    ratio.Number(ShownP(s.p));
    ratio.EndRow();
    emit(QStringLiteral("\n\nLikelihood Ratio Test:\n"), ratio);
}

} // namespace

// The opening tags are written here and the closing ones in Finish, so a table without rows is
// still complete markup.
ReportTable::ReportTable() : mText(QStringLiteral("<p><table border=\"1\">")) {}

// Opens and closes its own row, so it must not be called between BeginRow and EndRow.
void ReportTable::Header(const QStringList& cells)
{
    BeginRow();
    for (const QString& cell : cells)
        AddTableCell(mText, cell, true, nullptr);
    EndRow();
}

void ReportTable::BeginRow() { mText += QLatin1String("<tr>"); }

void ReportTable::EndRow() { mText += QLatin1String("</tr>"); }

void ReportTable::Text(const QString& text, bool bold) { AddTableCell(mText, text, bold, nullptr); }

void ReportTable::Integer(int value) { AddTableCell(mText, value, false, nullptr); }

void ReportTable::P(double p)
{
    // The colour is decided on the shown value, not on the raw one, so cell and colour agree. The
    // limit is strict: exactly 0.05 stays uncoloured.
    const double shown = ShownP(p);
    AddTableCell(mText, shown, false, shown < 0.05 ? "red" : nullptr);
}

void ReportTable::Number(double value)
{
    // The double overload of AddTableCell leaves a non-finite value's cell empty, so the dash is
    // put in here.
    if (std::isfinite(value))
        AddTableCell(mText, value, false, nullptr);
    else
        AddTableCell(mText, QStringLiteral("-"), false, nullptr);
}

// Appends the closing tags to the stored text on each call, so it may be called once only, after
// the last EndRow.
QString ReportTable::Finish()
{
    mText += QLatin1String("</table></p>");
    return mText;
}

// Logs the sections in a fixed order: overall statistics, analysis of variance, parameters,
// correlations. The workspace tables are assigned, not appended to, so a table written again
// replaces the old one. Table 2 holds the analysis of variance for a linear model, the
// likelihood-ratio test for a logistic one and the log likelihood for a Poisson one; it is left as
// it was when linear comes without typeIII.
void ReportFullModel(const FullModelReport& names, const FittedModel& model, const LinearStatistics* linear,
                     const QVector<TypeIIIRow>* typeIII, const LikelihoodStatistics* likelihood,
                     const PoissonFit* poisson, const QVector<ParameterTest>& parameters,
                     const QVector<QVector<double>>& correlations, RegressionWorkspace& workspace)
{
    VELT_AddToLog(QStringLiteral("\n\n<u>Aspatial regression results for time interval %1</u>\n").arg(names.interval));
    const bool logistic = model.kind == RegressionKind::Logistic;
    if (linear) {
        const bool zero = model.zeroIntercept;
        VELT_AddToLog(QStringLiteral("Regression R-square: %1\nAdjusted R-square: %2\nF value: %3\nP value: %4\n")
                          .arg(zero ? QStringLiteral("-") : Significant(linear->rSquared),
                               zero ? QStringLiteral("-") : Significant(linear->adjustedRSquared),
                               Significant(linear->f), Significant(ShownP(linear->p))));
        // With zeroIntercept set, both R-squares are stored as -99 where the log shows a dash.
        // This keeps F at index 2 and P at index 3 in either case.
        workspace.tables[1] = Row(
            { zero ? -99.0 : linear->rSquared, zero ? -99.0 : linear->adjustedRSquared, linear->f, ShownP(linear->p) });
    } else if (likelihood) {
        const LikelihoodStatistics& s = *likelihood;
        // LikelihoodSections leaves logging to its caller; here each heading and table goes to the
        // log and no text is kept.
        LikelihoodSections(s, false, [](const QString& heading, ReportTable& table) {
            VELT_AddToLog(heading);
            VELT_AddToLog(table.Finish());
        });
        // The first six values are pairs, intercept-only figure first, so the full model's AIC is
        // at index 3.
        workspace.tables[1] =
            Row({ s.nullStatistic, s.statistic, s.nullAic, s.aic, s.nullSic, s.sic, s.coxSnell, s.nagelkerke });
        workspace.tables[2] = Row({ s.chiSquare, double(s.chiSquareDf), ShownP(s.p) });
    } else if (poisson) {
        VELT_AddToLog(QStringLiteral("\n\nGoodness of Fit:\n"));
        // This table has no header row; each row is a bold label followed by its value.
        ReportTable fit;
        fit.BeginRow();
        fit.Text(QStringLiteral("DF"), true);
        fit.Integer(poisson->df);
        fit.EndRow();
        const QVector<QPair<QString, double>> rows = { { QStringLiteral("Deviance"), poisson->deviance },
                                                       { QStringLiteral("Deviance/DF"), poisson->deviancePerDf },
                                                       { QStringLiteral("LogLikelihood"), poisson->logLikelihood } };
        for (const auto& row : rows) {
            fit.BeginRow();
            fit.Text(row.first, true);
            fit.Number(row.second);
            fit.EndRow();
        }
        VELT_AddToLog(fit.Finish());
        workspace.tables[1] = Row({ double(poisson->df), poisson->deviance, poisson->deviancePerDf });
        workspace.tables[2] = Row({ poisson->logLikelihood });
    }

    if (linear && typeIII) {
        VELT_AddToLog(QStringLiteral("\n\nAnalysis of Variance:\n"));
        ReportTable anova;
        anova.Header({ QStringLiteral("Source"), QStringLiteral("D.F."), QStringLiteral("Type III SS"),
                       QStringLiteral("Mean Square"), QStringLiteral("F Value"), QStringLiteral("P Value") });
        QVector<double> flat;
        for (int t = 0; t < typeIII->size(); ++t) {
            const TypeIIIRow& row = typeIII->at(t);
            // The note is logged at once but the table only after the loop, so the notes of all
            // terms appear above the table.
            if (row.keptLastColumn)
                VELT_AddToLog(QStringLiteral("<b> Note:</b> Analysis of variance calculation required removing all "
                                             "terms -interpret with caution "));
            anova.BeginRow();
            anova.Text(names.termNames.value(t), true);
            anova.Integer(row.df);
            // Without a fit or without degrees of freedom the three figures become NAN, which
            // Number prints as dashes.
            const bool shown = row.fitted && row.df > 0;
            anova.Number(shown ? row.ss : NAN);
            anova.Number(shown ? row.meanSquare : NAN);
            anova.Number(shown ? row.f : NAN);
            // A term with 0 degrees of freedom shows a P value of 1, while one that has them but
            // was not fitted shows a dash. Both go through Text and are never coloured.
            if (shown)
                anova.P(row.p);
            else
                anova.Text(row.df == 0 ? Significant(1.0) : QStringLiteral("-"));
            anova.EndRow();
            // Five values are stored for every term, even when the table shows dashes, so term t
            // starts at 5t: the third term (t = 2) fills indexes 10 to 14, with its P value at 14.
            flat += Row({ double(row.df), row.ss, row.meanSquare, row.f, ShownP(row.p) });
        }
        VELT_AddToLog(anova.Finish());
        VELT_AddToLog(SignificanceNote);
        workspace.tables[2] = flat;
    }

    VELT_AddToLog(QStringLiteral("\n\nIndividual Parameters:\n"));
    ReportTable table;
    QStringList header = { QStringLiteral("Term"), QStringLiteral("D.F."), QStringLiteral("Parameter est."),
                           QStringLiteral("Std error"), QStringLiteral("P value") };
    // Two headings only, since passing flat below makes AppendParameterRows join the confidence
    // limits in one cell.
    if (logistic)
        header << QStringLiteral("Odds ratio") << QStringLiteral("Odds ratio C.I. (95%)");
    table.Header(header);
    QVector<double> flat;
    // The null workspace keeps these estimates out of workspace.rows; they are stored in table 3
    // alone.
    AppendParameterRows(names.labels, model, parameters, table, &flat, nullptr);
    VELT_AddToLog(table.Finish());
    VELT_AddToLog(SignificanceNote);
    workspace.tables[3] = flat;

    QString correlation = QStringLiteral("<p><table border=\"1\"><tr><td><b>Variable</b></td>");
    // The dependent variable comes first, so row and column 0 of correlations must belong to it
    // and the others must follow in the order of variableNames.
    QStringList variables = QStringList(names.dependentName) + names.variableNames;
    for (const QString& name : variables)
        AddTableCell(correlation, name, true, nullptr);
    correlation += QLatin1String("</tr>");
    QVector<double> coefficients;
    for (int a = 0; a < correlations.size(); ++a) {
        correlation += QLatin1String("<tr>");
        AddTableCell(correlation, variables.value(a), true, nullptr);
        // Coefficients are stored row after row without names: for a 3 by 3 matrix, entry (a, b)
        // is at 3a + b.
        for (double r : correlations[a]) {
            AddTableCell(correlation, r, false, nullptr);
            coefficients.append(r);
        }
        correlation += QLatin1String("</tr>");
    }
    correlation += QLatin1String("</table></p>\n\n");
    VELT_AddToLog(QStringLiteral("\n\nCorrelation coefficients:\n"));
    VELT_AddToLog(correlation);
    workspace.tables[4] = coefficients;
}

// Logs each section and collects the same text for the return value. Numbers are appended to
// workspace.rows after whatever is there already, first those of the model, then one row per
// estimate.
QString ReportSelectedModel(const QStringList& labels, const FittedModel& model, const LinearStatistics* linear,
                            const LikelihoodStatistics* likelihood, const PoissonFit* poisson,
                            const QVector<ParameterTest>& parameters, RegressionWorkspace& workspace)
{
    QString report;
    // The text is kept in a variable because it is used twice and Finish may run only once. The
    // same lambda serves as the emit callback of LikelihoodSections.
    const auto section = [&](const QString& heading, ReportTable& table) {
        VELT_AddToLog(heading);
        report += heading;
        const QString text = table.Finish();
        VELT_AddToLog(text);
        report += text;
    };
    if (linear) {
        ReportTable table;
        table.Header({ QStringLiteral("Source"), QStringLiteral("D.F."), QStringLiteral("Sum of Squares"),
                       QStringLiteral("Mean Square"), QStringLiteral("F value"), QStringLiteral("P value") });
        // The mean squares are worked out here: a regression sum of 10 on 2 degrees of freedom
        // gives 5, an error sum of 20 on 40 gives 0.5. A model with 0 degrees of freedom has no
        // mean square, F or P value to show, so dashes stand in their place.
        const double msr = linear->modelDf > 0 ? linear->regressionSS / linear->modelDf : NAN;
        const double mse = linear->errorSS / linear->errorDf;
        table.BeginRow();
        table.Text(QStringLiteral("Model"), true);
        table.Integer(linear->modelDf);
        table.Number(linear->regressionSS);
        table.Number(msr);
        table.Number(linear->modelDf > 0 ? linear->f : NAN);
        if (linear->modelDf > 0)
            table.P(linear->p);
        else
            table.Text(QStringLiteral("-"));
        table.EndRow();
        table.BeginRow();
        table.Text(QStringLiteral("Error"), true);
        // The error row ends after its mean square; F and P belong to the model row alone.
        table.Number(double(linear->errorDf));
        table.Number(linear->errorSS);
        table.Number(mse);
        table.EndRow();
        section(QStringLiteral("\n\nModel properties:\n"), table);
        workspace.rows.append(
            { 0, QStringLiteral("Model"),
              Row({ double(linear->modelDf), linear->regressionSS, msr, linear->f, ShownP(linear->p) }) });
        workspace.rows.append({ 0, QStringLiteral("Error"), Row({ double(linear->errorDf), linear->errorSS, mse }) });
    } else if (likelihood) {
        const LikelihoodStatistics& s = *likelihood;
        LikelihoodSections(s, true, section);
        // The labels differ from those in the table: "Schwarz" holds the SIC pair and "-2LL" the
        // -2LogLikely pair, each with the intercept-only figure first.
        workspace.rows.append({ 0, QStringLiteral("AIC"), Row({ s.nullAic, s.aic }) });
        workspace.rows.append({ 0, QStringLiteral("Schwarz"), Row({ s.nullSic, s.sic }) });
        workspace.rows.append({ 0, QStringLiteral("-2LL"), Row({ s.nullStatistic, s.statistic }) });
        workspace.rows.append({ 0, QStringLiteral("R Square"), Row({ s.coxSnell, s.nagelkerke }) });
        workspace.rows.append(
            { 0, QStringLiteral("Likelihood ratio test"), Row({ s.chiSquare, double(s.chiSquareDf), ShownP(s.p) }) });
    } else if (poisson) {
        ReportTable fit;
        fit.Header({ QStringLiteral("DF"), QStringLiteral("Deviance"), QStringLiteral("Deviance/DF") });
        fit.BeginRow();
        fit.Integer(poisson->df);
        fit.Number(poisson->deviance);
        fit.Number(poisson->deviancePerDf);
        fit.EndRow();
        fit.BeginRow();
        fit.Text(QStringLiteral("LogLikelihood"), true);
        fit.Number(poisson->logLikelihood);
        fit.EndRow();
        section(QStringLiteral("\n\nGoodness of Fit:\n"), fit);
    }
    ReportTable table;
    QStringList header = { QStringLiteral("Term"), QStringLiteral("D.F."), QStringLiteral("Parameter est."),
                           QStringLiteral("Std error"), QStringLiteral("P value") };
    // Three headings here, because the null flat makes AppendParameterRows give each limit a cell
    // of its own.
    if (model.kind == RegressionKind::Logistic)
        header << QStringLiteral("Odds Ratio") << QStringLiteral("Lower OR") << QStringLiteral("Higher OR");
    table.Header(header);
    AppendParameterRows(labels, model, parameters, table, nullptr, &workspace);
    section(QStringLiteral("\n\nFinal model parameters:\n"), table);
    // The note goes to the log only and is not part of the returned text.
    VELT_AddToLog(SignificanceNote);
    return report;
}

// Writes one line per candidate, in the order given. The type is compared exactly, and any text
// other than "Linear" or "Poisson" gets the R squared, score chi-squared, AIC and SIC columns.
void ReportBestSubsets(const QString& type, const QStringList& termNames, const QVector<RankedSubset>& best,
                       RegressionWorkspace& workspace)
{
    const bool linear = type == QLatin1String("Linear");
    const bool poisson = type == QLatin1String("Poisson");
    // Earlier result rows are dropped, so this has to run before anything that appends rows meant
    // to be kept.
    workspace.rows.clear();
    VELT_AddToLog(QStringLiteral("\n\nBest Subset Summary:\n"));
    ReportTable table;
    table.Header({ QStringLiteral("Terms"), poisson ? QStringLiteral("Log likelihood") : QStringLiteral("R squared"),
                   linear ? QStringLiteral("Adj R squared") : QStringLiteral("Score chi-squared"),
                   QStringLiteral("AIC"), linear ? QStringLiteral("Cp") : QStringLiteral("SIC") });
    for (const RankedSubset& subset : best) {
        QStringList names;
        // The terms are flags parallel to termNames: with names A, B, C and flags 1, 0, 1 the text
        // is "A C". It also serves as the label of the result row.
        for (int t = 0; t < subset.terms.size(); ++t)
            if (subset.terms[t])
                names << termNames.value(t);
        const QString text = names.join(QLatin1Char(' '));
        const SubsetFitSummary& s = subset.summary;
        table.BeginRow();
        table.Text(text);
        table.Number(poisson ? s.fitStatistic : s.rSquared);
        table.Number(linear ? s.adjustedRSquared : s.scoreChiSquare);
        table.Number(s.aic);
        table.Number(linear ? s.cp : s.sic);
        table.EndRow();
        workspace.rows.append(
            { 0, text,
              Row({ s.rSquared, linear ? s.adjustedRSquared : s.scoreChiSquare, s.aic, linear ? s.cp : s.sic }) });
    }
    VELT_AddToLog(table.Finish());
}

// Logs one row per step and leaves earlier result rows in place. Direction and type decide the
// columns, so the header built first and the values built per row have to follow the same
// conditions.
void ReportStepwise(const QString& type, bool forward, const QString& interval, const QStringList& termNames,
                    const QVector<StepwiseRow>& rows, RegressionWorkspace& workspace)
{
    const bool linear = type == QLatin1String("Linear");
    VELT_AddToLog(
        forward
            ? QStringLiteral("\n\n<u>Aspatial regression results for time interval %1</u>\n").arg(interval)
            : QStringLiteral("\n\n<u>Backward stepwise regression results for time interval %1</u>\n").arg(interval));
    VELT_AddToLog(forward ? QStringLiteral("\n\nForward Stepwise Summary:\n")
                          : QStringLiteral("\n\nBackward Stepwise Summary:\n"));
    QStringList header = { QStringLiteral("Step"),
                           forward ? QStringLiteral("Variable Entered") : QStringLiteral("Variable Removed"),
                           forward ? QStringLiteral("Variable Removed") : QStringLiteral("Variable Restored") };
    // The linear figures apply in both directions. For other types a forward run adds the
    // likelihood gain, and a backward run shows the P value alone.
    if (linear)
        header << QStringLiteral("Partial R-Squared") << QStringLiteral("Model R-Squared") << QStringLiteral("C(p)")
               << QStringLiteral("F Value");
    else if (forward)
        header << QStringLiteral("Log Lik Increment");
    header << QStringLiteral("P Value");
    ReportTable table;
    table.Header(header);
    const QString none = QStringLiteral("-");
    for (int r = 0; r < rows.size(); ++r) {
        const StepwiseRow& row = rows[r];
        // A negative index means that no term was moved or taken back in this step.
        const QString first = row.moved >= 0 ? termNames.value(row.moved) : none;
        const QString second = row.takenBack >= 0 ? termNames.value(row.takenBack) : none;
        table.BeginRow();
        table.Integer(r + 1);
        table.Text(first);
        table.Text(second);
        QVector<double> values;
        if (linear)
            values = Row({ row.partialRSquared, row.modelRSquared, row.cp, row.f });
        else if (forward)
            values = Row({ row.g });
        // The P value comes last, giving 5 values for a linear step, 2 for another forward step
        // and 1 for another backward step.
        values.append(ShownP(row.p));
        for (double value : values)
            table.Number(value);
        table.EndRow();
        // Steps count from 1. The label joins both names without a separator, so a step that moves
        // Age and takes nothing back is labelled "Age-".
        workspace.rows.append({ r + 1, first + second, values });
    }
    VELT_AddToLog(table.Finish());
}
