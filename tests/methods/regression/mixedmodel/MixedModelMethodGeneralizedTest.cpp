// Logistic and Poisson mixed model regression run as the tab runs it on MASS's bacteria (random
// intercept by ID) and epil (by subject, with an interaction term), imported from the dBASE tables
// mixed.R wrote: fixed coefficients, their standard errors, the random-effect variance (and the
// dispersion), the random intercepts and the conditional means at the fixed point of penalised
// quasi-likelihood that the script's loop of nlme::lme reaches (glmmPQL's, for the dispersion
// types), within 1e-5.

#include "MixedModelMethodFixture.h"

#include <cmath>

namespace {

// Fits logistic and Poisson mixed models to two data sets and compares the report tables and the
// conditional means with reference figures. Each case names a reference, and the prefix of that
// name also decides which table is imported and which model is built. The model type's ending
// decides whether a residual variance is expected. The test builds the model first, since that
// imports the table from which the subjects are read later.
struct GeneralizedCase
{
    const char* reference;
    const char* type;
    const char* procedure;
};

const GeneralizedCase GeneralizedCases[] = {
    { "bacteria_fixed_ml", "Logistic", "ML" },
    { "bacteria_fixed_reml", "Logistic", "REML" },
    { "bacteria_dispersion_ml", "Logistic with dispersion", "ML" },
    { "bacteria_dispersion_reml", "Logistic with dispersion", "REML" },
    { "epil_fixed_ml", "Poisson", "ML" },
    { "epil_fixed_reml", "Poisson", "REML" },
    { "epil_dispersion_ml", "Poisson with dispersion", "ML" },
    { "epil_dispersion_reml", "Poisson with dispersion", "REML" },
};

class GeneralizedRun : public MixedMethodProject, public ::testing::WithParamInterface<GeneralizedCase>
{
protected:
    // Applies f value by value and keeps the order, so the result still lines up with the
    // observations. A field that is not in the table yields an empty vector, since QMap's
    // operator[] inserts a default.
    QVector<double> Derived(const char* field, const std::function<double(double)>& f)
    {
        QVector<double> out;
        for (double v : mTable[QString::fromLatin1(field)])
            out << f(v);
        return out;
    }

    // bacteria: y ~ trt 1 + trt 2 + week > 2; epil: y ~ lbase + trt + lage + V4 + lbase*trt, each
    // with a random intercept; the terms in R's column order.
    int BuildModel(bool bacteria, QVector<int>& terms, QString& subject)
    {
        if (bacteria) {
            Import(QStringLiteral("bacteria.dbf"));
            // Two indicators code the three treatments: trt 2 becomes drug 0 and drugplus 1, while
            // trt 0 is 0 in both and so is the reference level.
            terms << Dataset(mGeography, Derived("trt", [](double v) { return v == 1 ? 1.0 : 0.0; }), 0, 100,
                             QStringLiteral("drug"))
                  << Dataset(mGeography, Derived("trt", [](double v) { return v == 2 ? 1.0 : 0.0; }), 0, 100,
                             QStringLiteral("drugplus"))
                  << Dataset(mGeography, Derived("week", [](double v) { return v > 2 ? 1.0 : 0.0; }), 0, 100,
                             QStringLiteral("wk2"));
            // Tells the caller which table column holds the subjects, for the labels of the random
            // intercepts.
            subject = QStringLiteral("ID");
            return Model(mGeography, mIds["y"], terms, { false, false, false }, true, mIds["ID"]);
        }
        Import(QStringLiteral("epil.dbf"));
        subject = QStringLiteral("subject");
        // Built by hand because the fixture's Model makes one term per dataset, while the last
        // term here is a product of two.
        QList<RegressionTerm> modelTerms;
        QMap<RegressionTerm, bool> fixed;
        for (const QList<int>& ids :
             { QList<int> { mIds["lbase"] }, QList<int> { mIds["trt"] }, QList<int> { mIds["lage"] },
               QList<int> { mIds["V4"] }, QList<int> { mIds["lbase"], mIds["trt"] } }) {
            RegressionTerm term;
            term.datasetIds = ids;
            modelTerms << term;
            // True marks the term as fixed; the random intercept is asked for separately in the
            // constructor.
            fixed.insert(term, true);
        }
        // The independents are the four datasets, not the five terms: the interaction brings no
        // dataset of its own.
        auto* model = new MixedRegressionModel(mGeography, QStringLiteral("epil"), mIds["y"], true, mIds["subject"], -1,
                                               true, { mIds["lbase"], mIds["trt"], mIds["lage"], mIds["V4"] },
                                               modelTerms, fixed, false);
        RegressionModelManager::instance->AddMixedRegressionModel(mGeography, model);
        return model->GetId();
    }
};

TEST_P(GeneralizedRun, FixedPointIsPenalisedQuasiLikelihoods)
{
    const GeneralizedCase& c = GetParam();
    const MixedReference& r = Reference(c.reference);
    const bool bacteria = QByteArray(c.reference).startsWith("bacteria");
    QVector<int> terms;
    QString subject;
    const int model = BuildModel(bacteria, terms, subject);
    MixedRunSettings settings;
    settings.type = QString::fromLatin1(c.type);
    settings.procedure = QString::fromLatin1(c.procedure);
    // Besides fitting one variance for the one random column, this names its row Intercept, which
    // is looked up below; the unstructured form labels it UN(1,1).
    settings.structure = QStringLiteral("Variance components");
    ASSERT_TRUE(RunMixedModelRegression(Parameters(mGeography, model, settings), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();

    const QVector<double> beta = r["beta"], se = r["sebeta"];
    const QString fixedTable = QStringLiteral("Fixed Coefficients");
    int i = 0;
    // Catches surplus rows, which the lookups by label would not notice. If the table is missing
    // altogether, the size check on the first row fails instead.
    for (const ModelProperties& t : workspace.modelProperties)
        if (t.title == fixedTable)
            ASSERT_EQ(beta.size(), t.rows.size());
    // The order must be that of the reference's coefficients, because i steps through beta and se
    // alongside the labels.
    const QStringList labels = bacteria ? QStringList { "Intercept", "drug", "drugplus", "wk2" }
                                        : QStringList { "Intercept", "lbase", "trt", "lage", "V4", "lbase*trt" };
    for (const QString& label : labels) {
        const QVector<double> row = Row("Fixed Coefficients", label);
        ASSERT_EQ(3, row.size()) << label.toStdString();
        // Compares the estimate and its standard error; the row's third figure is only required to
        // exist.
        ExpectNear({ beta[i], se[i] }, row.mid(0, 2), 1e-5, label.toStdString());
        ++i;
    }
    // The random intercept's variance; with dispersion the residual variance after it.
    const bool dispersion = QByteArray(c.type).endsWith("dispersion");
    const QVector<double> covariance = r["covpar"];
    ExpectNear({ covariance[0] }, Row("Covariance Parameter Estimates", QStringLiteral("Intercept")).mid(0, 1), 1e-5,
               "random intercept variance");
    // Row returns an empty vector for an unknown label, which is the right outcome when the scale
    // is fixed.
    const QVector<double> residual = Row("Covariance Parameter Estimates", QStringLiteral("Variance"));
    if (dispersion)
        ExpectNear({ covariance[1] }, residual.mid(0, 1), 1e-5, "dispersion");
    else
        EXPECT_TRUE(residual.isEmpty()) << "a fixed scale is no estimate";

    QVector<double> ids = mTable[subject];
    // The column repeats each subject once per observation. std::unique only drops neighbouring
    // duplicates, so the sort must come first: 3, 1, 3, 1 becomes 1, 3. The reference's random
    // effects follow this ascending order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const QVector<double> ranef = r["ranef"];
    ASSERT_EQ(ids.size(), ranef.size());
    for (int s = 0; s < ids.size(); ++s) {
        // The row label is the term followed directly by the subject's number, such as Intercept7
        // for subject 7.
        const QString label = QStringLiteral("Intercept") + QString::number(int(ids[s]));
        ExpectNear({ ranef[s] }, Row("Random Coefficients", label).mid(0, 1), 1e-5, label.toStdString());
    }
    QVector<double> means;
    // The reference holds the linear predictor, so the inverse link is applied: an eta of 0
    // becomes 0.5 for logistic and 1 for Poisson.
    for (double eta : r["eta"])
        means << (bacteria ? 1.0 / (1.0 + std::exp(-eta)) : std::exp(eta));
    ExpectNear(means, Values(Output(mGeography, QStringLiteral("Estimated conditional mean")), 50), 1e-5,
               "conditional mean");
}

INSTANTIATE_TEST_SUITE_P(Pql, GeneralizedRun, ::testing::ValuesIn(GeneralizedCases));

} // namespace
