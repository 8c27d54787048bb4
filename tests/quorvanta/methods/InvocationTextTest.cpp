// The invocation text of a method run: the parameters that take part, escaping, the red marker
// for values that name nothing, and the texts that are refused.

#include "QuotedAssertion.h"
#include "RecordingController.h"
#include "ShellApplication.h"
#include "methods/MethodsInterface.h"

#include <QRegularExpression>

namespace {

// Registers one method with nine parameters in a MethodsInterface and checks the text that
// BuildInvocationString makes from a vector holding one value per parameter. The values are
// matched to the parameters by position, so each vector follows the order of the list built in
// SetUp. IsParameterActive is checked beside the text, since an inactive parameter gets no line in
// it. The last test registers its own method with a bad type and expects an assertion instead of a
// text.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

MethodParameter Text(const char* text)
{
    MethodParameter value;
    value.kind = MethodParameter::Text;
    value.text = QString::fromUtf8(text);
    return value;
}

MethodParameter Integer(qint64 number)
{
    MethodParameter value;
    value.kind = MethodParameter::Integer;
    value.integer = number;
    return value;
}

// Leaves kind at its default, unlike Text and Integer, so it relies on a new MethodParameter
// printing its decimal field for a decimal parameter.
MethodParameter Decimal(double number)
{
    MethodParameter value;
    value.decimal = number;
    return value;
}

// A fatal failure in SetUp keeps the test body from running, so the tests can take method 42 as
// registered.
class Invocation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StatsMethodInfo method;
        method.id = 42;
        method.key = QStringLiteral("Smooth");
        method.name = QStringLiteral("Smoothing");
        method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
        MethodParameterInfo mode("Use <weights>", ParType_Bool);
        MethodParameterInfo weights("Weights", ParType_ComboBox);
        // The key is the zero-based position of the controlling parameter and the list holds the
        // texts it must have: Weights needs "Yes" at position 0, and Power below needs "Inverse"
        // or "Square" at position 1.
        weights.depParValues[0] = { QStringLiteral("Yes") };
        MethodParameterInfo power("Power", ParType_Decimal);
        power.depParValues[1] = { QStringLiteral("Inverse"), QStringLiteral("Square") };
        MethodParameterInfo geography("Geography", ParType_Geography);
        MethodParameterInfo dataset("Dataset", ParType_Dataset);
        MethodParameterInfo count("Count", ParType_Integer);
        MethodParameterInfo choice("Choice", ParType_EditableList);
        choice.values = { QStringLiteral("first"), QStringLiteral("<second>") };
        MethodParameterInfo set("Weight set", ParType_SpatialWeightSet);
        set.assPars = { 4 };
        MethodParameterInfo model("Model", ParType_VariogramModel);
        // The order matters: the depParValues keys and the value vectors of the tests count
        // positions in this list, so a parameter put in front shifts them all. The 4 in assPars is
        // the position of Dataset.
        method.parameters = { mode, weights, power, geography, dataset, count, choice, set, model };
        ASSERT_TRUE(host.RegisterMethod(method));
    }

    QString Build(const QVector<MethodParameter>& values) { return host.BuildInvocationString(42, QString(), values); }

    RecordingController controller;
    // Declared after controller, whose address it takes, so it is built later and destroyed
    // earlier.
    MethodsInterface host { &controller };
};

} // namespace

TEST_F(Invocation, ActiveParametersAreListedWithEscapedNamesAndTexts)
{
    // Geography 4, weight set 2 and the model value name nothing here and give the red marker,
    // while -1 for the dataset gives "none". Choice 1 is a zero-based index into its values, hence
    // "<second>".
    const QString text = Build({ Text("Yes"), Text("Inverse <d>"), Decimal(1.0 / 3.0), Integer(4), Integer(-1),
                                 Integer(1234567), Integer(1), Integer(2), Integer(0x0000000500000003) });
    // The header carries the current time, so only its form is matched; the lines after it are
    // compared exactly.
    const QRegularExpression header(QStringLiteral("^Created by Smoothing method on \\d{1,2} [A-Z][a-z]{2} \\d{4} "
                                                   "\\d\\d:\\d\\d:\\d\\d\n"));
    EXPECT_TRUE(header.match(text).hasMatch()) << qPrintable(text);
    // "Inverse <d>" is not accepted by Power's dependency, so Power is left out.
    const QString lines = text.section(QLatin1Char('\n'), 1);
    const QString marker = QStringLiteral("<font color=\"red\">[unspecified]</font>");
    // One arg call fills all three %1 places. The marker's own tags stay unescaped, unlike those
    // in names and values.
    EXPECT_EQ(lines, QStringLiteral(" Use &lt;weights&gt; = Yes\n"
                                    " Weights = Inverse &lt;d&gt;\n"
                                    " Geography = %1\n"
                                    " Dataset = none\n"
                                    " Count = 1234567\n"
                                    " Choice = &lt;second&gt;\n"
                                    " Weight set = %1\n"
                                    " Model = %1\n")
                         .arg(marker));
}

TEST_F(Invocation, DependenciesAreFollowedThroughInactiveParameters)
{
    // Power's own dependency text matches, but Weights, on which it depends, is inactive.
    const QVector<MethodParameter> values { Text("No"), Text("Square"), Decimal(2.5), Integer(4), Integer(-1),
                                            Integer(0), Integer(0),     Integer(0),   Integer(0) };
    EXPECT_TRUE(host.IsParameterActive(0, 42, QString(), values));
    EXPECT_FALSE(host.IsParameterActive(1, 42, QString(), values));
    EXPECT_FALSE(host.IsParameterActive(2, 42, QString(), values));
    EXPECT_FALSE(host.IsParameterActive(2, 43, QString(), values)); // no such method
    EXPECT_FALSE(Build(values).contains(QStringLiteral("Power")));

    // Only the first value changes, which activates Weights and through it Power.
    QVector<MethodParameter> active = values;
    active[0] = Text("Yes");
    EXPECT_TRUE(host.IsParameterActive(2, 42, QString(), active));
    EXPECT_TRUE(Build(active).contains(QStringLiteral(" Power = 2.5\n")));
}

TEST_F(Invocation, AVectorThatDoesNotMatchTheDescriptorsGivesNoText)
{
    // Nine default values match the nine descriptors and give a text; eight give none.
    QVector<MethodParameter> values(9);
    EXPECT_FALSE(Build(values).isEmpty());
    values.removeLast();
    EXPECT_EQ(Build(values), QString());
    // Nine values would fit method 42, but this id and key match no registered method.
    EXPECT_EQ(host.BuildInvocationString(-1, QStringLiteral(":Nothing"), QVector<MethodParameter>(9)), QString());
}

TEST_F(Invocation, DecimalsUseSixSignificantDigits)
{
    // "Yes" and "Square" keep Power active; otherwise its line would be missing whatever the
    // format.
    QVector<MethodParameter> values { Text("Yes"), Text("Square"), Decimal(123456789.0), Integer(4), Integer(-1),
                                      Integer(0),  Integer(0),     Integer(0),           Integer(0) };
    EXPECT_TRUE(Build(values).contains(QStringLiteral(" Power = 1.23457e+08\n")));
    values[2] = Decimal(0.1);
    EXPECT_TRUE(Build(values).contains(QStringLiteral(" Power = 0.1\n")));
}

TEST(InvocationTypes, AnInvalidParameterTypeIsAnInternalError)
{
    RecordingController controller;
    MethodsInterface host(&controller);
    StatsMethodInfo method;
    method.id = 7;
    method.name = QStringLiteral("Broken");
    method.function = [](const QVector<MethodParameter>&, MethodReport*) { return true; };
    // Registration accepts type 18; the assertion comes when the text is built. One value for the
    // one descriptor keeps the count from ending the call early.
    method.parameters = { MethodParameterInfo("Odd", 18) };
    ASSERT_TRUE(host.RegisterMethod(method));
    EXPECT_EQ(QuotedAssertion([&host] { host.BuildInvocationString(7, QString(), QVector<MethodParameter>(1)); }),
              "Invalid parameter type");
}
