// Formulas over the data library's own datasets: values read through containers at the evaluation
// time, fixed times, statistics from the vector data source, and the kinds the parser refuses.

#include "DatasetAccessFixture.h"
#include "expressions/DatasetDefinitionParser.h"
#include "expressions/MParseNode.h"
#include "expressions/ProjectDatasetAccess.h"

#include <cmath>

namespace {

class ProjectFormulas : public DatasetAccess
{
protected:
    std::unique_ptr<MParseNode> Parse(const QByteArray& formula, int timeFormat = PlainNumber)
    {
        DatasetDefinitionParser parser({ { "pop", slices }, { "rate", series }, { "img", image } }, timeFormat, &data);
        std::unique_ptr<MParseNode> root = parser.Parse(formula);
        error = parser.ErrorText();
        return root;
    }

    ProjectDatasetAccess data;
    QString error;
};

TEST_F(ProjectFormulas, ValuesFollowTheEvaluationTime)
{
    // "pop": [0,10) holds 1 2 3, [10,20) holds 4 - 6.
    const auto root = Parse("$(\"pop\") * 2 + 1");
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_EQ(static_cast<double>(root->Evaluate(0, 5, 0)), 3.0);
    EXPECT_EQ(static_cast<double>(root->Evaluate(2, 5, 0)), 7.0);
    EXPECT_EQ(static_cast<double>(root->Evaluate(0, 15, 0)), 9.0);
    EXPECT_TRUE(root->Evaluate(1, 15, 0).IsMissing());
    // A fixed time reads the first slice at every time.
    const auto fixed = Parse("$(\"pop\", 3)");
    ASSERT_TRUE(fixed) << error.toStdString();
    EXPECT_EQ(static_cast<double>(fixed->Evaluate(2, 15, 0)), 3.0);
}

TEST_F(ProjectFormulas, IntegerSeriesKeepTheirKind)
{
    // "rate": object 0 holds 7 over [0,5) and 8 over [5,8).
    const auto root = Parse("$(\"rate\") + 1");
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_EQ(root->mType, MDatum::Integer);
    const MDatum value = root->Evaluate(0, 6, 0);
    EXPECT_EQ(value.type(), MDatum::Integer);
    EXPECT_EQ(static_cast<qint64>(static_cast<quint64>(value)), 9);
}

TEST_F(ProjectFormulas, StatisticsComeFromTheDataSource)
{
    // Over 1 2 3: minimum 1, maximum 3, mean 2.
    const auto root = Parse("MAX(\"pop\") - MIN(\"pop\") + MEAN(\"pop\")");
    ASSERT_TRUE(root) << error.toStdString();
    EXPECT_DOUBLE_EQ(static_cast<double>(root->Evaluate(1, 5, 0)), 4.0);
    // The population form: sqrt(((1-2)^2 + 0 + (3-2)^2) / 3) = sqrt(2/3), worked by hand.
    const auto deviation = Parse("STDDEV(\"pop\")");
    ASSERT_TRUE(deviation) << error.toStdString();
    EXPECT_DOUBLE_EQ(static_cast<double>(deviation->Evaluate(0, 5, 0)), std::sqrt(2.0 / 3.0));
    // A raster dataset has no statistics here: a definition error, not a failure.
    EXPECT_FALSE(Parse("MEAN(\"img\")"));
    EXPECT_EQ(error, "An error was found in the expression\n(MEAN needs a numeric dataset of a vector geography)");
}

} // namespace
