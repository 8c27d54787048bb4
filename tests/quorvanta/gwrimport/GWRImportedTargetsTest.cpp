// Geographically weighted regression in the running program on geographies imported as a user
// imports them: baltim's sales and 50 estimation points from GEO-EAS tables. The values at the
// points are those worked in R (gwr.R), and the outputs of another geography have no residuals,
// sit at its top level and name their terms without quotes.

#include "../../methods/regression/gwr/GWRReference.h"
#include "LocalStatsFixture.h"
#include "../tableimport/TableImportFixture.h"
#include "GWRRun.h"
#include "RegressionModelManager.h"
#include "ShellApplication.h"
#include "importers/GeoEasImporter.h"

#include <cmath>
#include <limits>

namespace {

// Writes reference data out as text tables, imports them as two point geographies, runs the
// regression from one onto the other and compares the resulting datasets with R's figures. The
// fixture puts a regression model manager and the project's data access in place before a test,
// because the run is given the model only by its id. Import carries the data through a file and
// the real importer, and the values are then read back by object number, so row order has to
// survive from the reference to the results.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class GWRImportedTargets : public TableImportFixture
{
protected:
    void SetUp() override
    {
        TableImportFixture::SetUp();
        // The manager is a global instance that this fixture creates and owns; TearDown deletes it
        // and resets the pointer to null before the base is torn down, so nothing later finds a
        // deleted manager.
        RegressionModelManager::instance = new RegressionModelManager;
        ModelDataAccess::Current() = ModelDataAccess::FromProject();
    }
    void TearDown() override
    {
        delete RegressionModelManager::instance;
        RegressionModelManager::instance = nullptr;
        TableImportFixture::TearDown();
    }

    // A GEO-EAS table of the rows, imported as a new static point geography on its first two fields.
    MGeoVectorData* Import(const QString& name, const QStringList& fields, const QVector<QVector<double>>& rows)
    {
        // The header is a title line, the number of fields and one field name to a line, with the
        // rows after it: the targets begin with "targets", "2", "X" and "Y".
        QByteArray text = name.toUtf8() + "\n" + QByteArray::number(fields.size()) + "\n";
        for (const QString& field : fields)
            text += field.toUtf8() + "\n";
        for (const QVector<double>& row : rows) {
            QStringList cells;
            // Seventeen significant digits bring a double back unchanged from text; fewer would
            // shift coordinates and values and spoil comparisons as tight as 1e-9.
            for (double value : row)
                cells << QString::number(value, 'g', 17);
            text += cells.join(QLatin1Char(' ')).toUtf8() + "\n";
        }
        GeoEasImporter importer(Write(name + QStringLiteral(".txt"), text));
        ImportOptions options = NewPoints(0, 1);
        options.geographyName = name;
        QString message;
        // A failed import is recorded without leaving the function, since it has to return a
        // value; the test then checks the returned pointer for null.
        EXPECT_TRUE(Run(importer, options, message)) << message.toStdString();
        return created;
    }
};

TEST_F(GWRImportedTargets, FiftyImportedPointsGetRsValuesWithoutResiduals)
{
    const GWRReference& r = GWRReference::Get();
    const GWRCase& c = r.cases[QStringLiteral("other_gaussian_knn30")];
    // The number is fixed again in the loop that reads the results, so a case of another size must
    // stop the test here.
    ASSERT_EQ(50, c.locations.size());
    QVector<QVector<double>> sales, targets;
    for (const QVector<double>& p : r.points)
        sales << QVector<double> { p[0], p[1], p[2], p[3], p[4], p[5] };
    // Rows are written in the order of the locations, while the results are looked up by each
    // location's index, so the two must agree: the location with index 7 has to be the eighth row.
    for (const GWRLocation& l : c.locations)
        targets << QVector<double> { l.x, l.y };
    MGeoVectorData* baltim = Import(QStringLiteral("baltim"), { "X", "Y", "PRICE", "NROOM", "AGE", "SQFT" }, sales);
    MGeoVectorData* points = Import(QStringLiteral("targets"), { "X", "Y" }, targets);
    ASSERT_NE(baltim, nullptr);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(211u, baltim->GetObjectCount());
    ASSERT_EQ(50u, points->GetObjectCount());

    QList<int> independents;
    QList<RegressionTerm> terms;
    // The order fixes the numbering of the outputs: SQFT is the third term and so becomes
    // Coefficient 3. Each term holds a single dataset, whose id also goes into the list of
    // independents.
    for (const char* name : { "NROOM", "AGE", "SQFT" }) {
        RegressionTerm term;
        term.datasetIds = { Dataset(baltim, QString::fromLatin1(name)) };
        independents << term.datasetIds;
        terms << term;
    }
    auto* model = new RegressionModel(baltim->GetId(), QStringLiteral("price"),
                                      Dataset(baltim, QStringLiteral("PRICE")), independents, terms, false);
    // The model has to be registered before the run, because the parameters below carry only its
    // id and that of its geography.
    RegressionModelManager::instance->AddRegressionModel(baltim->GetId(), model);
    // The values carry no names, so their order is what gives them meaning. The 30 neighbours, the
    // Gaussian kernel and the bandwidth taken from the reference case match the run made in R.
    const QVector<MethodParameter> values { IntegerValue(baltim->GetId()),
                                            IntegerValue(model->GetId()),
                                            TextValue(QStringLiteral("Specify")),
                                            IntegerValue(points->GetId()),
                                            TextValue(QStringLiteral("Linear")),
                                            TextValue(QStringLiteral("Nearest neighbor")),
                                            DecimalValue(10),
                                            IntegerValue(30),
                                            TextValue(QStringLiteral("Gaussian")),
                                            TextValue(QStringLiteral("Specify")),
                                            DecimalValue(c.bandwidth),
                                            TextValue(QStringLiteral("No")),
                                            DecimalValue(1),
                                            DecimalValue(100),
                                            IntegerValue(100),
                                            TextValue(QStringLiteral("No")),
                                            IntegerValue(-1),
                                            IntegerValue(std::numeric_limits<qint64>::min()),
                                            IntegerValue(std::numeric_limits<qint64>::max()),
                                            TextValue(QStringLiteral("Yes")),
                                            TextValue(QStringLiteral("No")),
                                            TextValue(QStringLiteral("GWR")) };
    MethodReport report;
    ASSERT_TRUE(RunGWR(values, &report));

    MVectorDataSource* source = points->GetVectorDataSource();
    // Dataset gives a negative number for a name that does not exist, so this states that no
    // residuals were written; the lookup below expects the opposite for its names.
    EXPECT_LT(Dataset(points, QStringLiteral("Residuals")), 0);
    const auto valuesOf = [&](const char* name) {
        const int id = Dataset(points, QString::fromLatin1(name));
        EXPECT_GE(id, 0) << name;
        QVector<double> v;
        for (int i = 0; i < 50; ++i) {
            const MDatum d = ValueAt(points, id, i, 0);
            // A missing value becomes NaN, which fails any EXPECT_NEAR, so a gap in the output
            // cannot pass as a number.
            v << (d.IsMissing() ? std::nan("") : d.toDouble());
        }
        return v;
    };
    const QVector<double> estimate = valuesOf("Estimated mean of PRICE");
    const QVector<double> slope = valuesOf("Coefficient 3");
    const QVector<double> error = valuesOf("Coefficient 3 std error");
    const QVector<double> p = valuesOf("Coefficient 3 P value");
    for (const GWRLocation& l : c.locations) {
        const int i = l.index;
        EXPECT_NEAR(l.Fitted(), estimate[i], 1e-9 * std::fabs(l.Fitted())) << i;
        // The tolerance is relative for large values and absolute below 1: a slope of 25 may
        // differ by 2.5e-8, one of 0.2 by 1e-9. The P values never exceed 1 and need only the
        // absolute form.
        EXPECT_NEAR(l.Beta(3), slope[i], 1e-9 * std::max(1.0, std::fabs(l.Beta(3)))) << i;
        EXPECT_NEAR(l.Error(3), error[i], 1e-9 * std::max(1.0, l.Error(3))) << i;
        EXPECT_NEAR(l.P(3), p[i], 1e-9) << i;
    }
    const int coefficient = Dataset(points, QStringLiteral("Coefficient 3"));
    EXPECT_EQ(QStringLiteral("Regression slope for term SQFT"), source->GetShortDescription(coefficient));
    // The quotes are dropped only in the text of the slope; the text of its P value keeps them.
    EXPECT_EQ(QStringLiteral("Significance of term \"SQFT\""),
              source->GetShortDescription(Dataset(points, QStringLiteral("Coefficient 3 P value"))));
}

} // namespace
