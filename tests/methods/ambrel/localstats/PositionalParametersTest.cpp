/*
 * Wraps hand-built lists of MethodParameter in PositionalParameters and compares its answers with
 * tables of expected results. The two count tests go through CheckCount, whose refusal lands in
 * recorder.log, the log the fixture shares with the test bodies. They clear that log before each
 * case, so the expected list is the whole log and a stray or doubled message fails. The read test
 * puts the typed reads to one list of six values, so a table row shows what different reads give
 * for the same position.
 */
#include "LocalStatsFixture.h"

#include "PositionalParameters.h"
#include "RecordedQtWarnings.h"

// The reader every plug-in's method takes its parameter values with: the count check and its one
// message, and the member each typed read takes at a position.

namespace {
using Rule = PositionalParameters::CountRule;

// The values are identical because the count tests depend on the length of the list alone.
QVector<MethodParameter> ValuesOfLength(int count)
{
    return QVector<MethodParameter>(count, TextValue(QStringLiteral("x")));
}
} // namespace

TEST_F(LocalStatsTest, PositionalParametersCheckTheCountWithOneMessage)
{
    struct Case
    {
        const char* what;
        Rule rule;
        int given;
        bool fits;
    };
    // The method asks for three values.
    const Case cases[] = {
        { "exactly, one short", Rule::Exactly, 2, false },  { "exactly, one too many", Rule::Exactly, 4, false },
        { "exactly, right", Rule::Exactly, 3, true },       { "exactly, none", Rule::Exactly, 0, false },
        { "at least, one short", Rule::AtLeast, 2, false }, { "at least, right", Rule::AtLeast, 3, true },
        { "at least, one more", Rule::AtLeast, 4, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.log.clear();
        const PositionalParameters values(ValuesOfLength(c.given));
        // Fits must answer without logging: it runs before CheckCount on the same log, and a
        // message from both would leave two entries where one is expected.
        EXPECT_EQ(c.fits, values.Fits(3, c.rule));
        EXPECT_EQ(c.fits, values.CheckCount(3, c.rule, QStringLiteral("Some method")));
        // Both rules share the wording: 2 values for 3 give "(2 instead of 3)" under AtLeast as
        // under Exactly, and an accepted count leaves the log empty.
        const QStringList expected =
            c.fits ? QStringList()
                   : QStringList { QStringLiteral(
                                       "<b>Some method:</b> incorrect number of input parameters (%1 instead of 3)")
                                       .arg(c.given) };
        EXPECT_EQ(expected, recorder.log);
    }
}

TEST_F(LocalStatsTest, APositionalCountRefusalCanAlsoWarn)
{
    const QString message = QStringLiteral("<b>Janus:</b> incorrect number of input parameters (1 instead of 2)");
    for (const auto refusal : { PositionalParameters::Refusal::Log, PositionalParameters::Refusal::WarnAndLog }) {
        const bool warns = refusal == PositionalParameters::Refusal::WarnAndLog;
        SCOPED_TRACE(warns ? "warn and log" : "log");
        recorder.log.clear();
        // A process without widgets writes a warning box as a "title: text" warning.
        RecordedQtWarnings warnings;
        // One value against at least two is refused in both modes; the refusal argument changes
        // only where the message goes, not the result.
        EXPECT_FALSE(
            PositionalParameters(ValuesOfLength(1)).CheckCount(2, Rule::AtLeast, QStringLiteral("Janus"), refusal));
        EXPECT_EQ(QStringList { message }, recorder.log);
        EXPECT_EQ(warns ? QStringList { QStringLiteral("Method warning: ") + message } : QStringList(),
                  RecordedQtWarnings::Lines());
    }
}

TEST_F(LocalStatsTest, PositionalReadsTakeTheirMemberWhateverTheKind)
{
    // An integer value that also carries a decimal: the kind says which member Number takes.
    MethodParameter integerWithDecimal = IntegerValue(3);
    integerWithDecimal.decimal = 0.75;
    const PositionalParameters values({ IntegerValue(7), DecimalValue(2.5), TextValue(QStringLiteral("Yes")),
                                        TextValue(QStringLiteral("yes")), IntegerValue(-1), integerWithDecimal });
    struct Case
    {
        int position;
        qint64 integer;
        bool flag;
        double decimal;
        // Number follows the value's kind: the integer 7 reads as 7.0 here although its Decimal is
        // 0.0, and the decimal 2.5 reads as 2.5 although its Integer is 0.
        double number;
        const char* text;
        bool yes;
    };
    const Case cases[] = {
        { 0, 7, true, 0.0, 7.0, "", false },
        { 1, 0, false, 2.5, 2.5, "", false },
        { 2, 0, false, 0.0, 0.0, "Yes", true },
        // Only the text "Yes" is on.
        { 3, 0, false, 0.0, 0.0, "yes", false },
        { 4, -1, true, 0.0, -1.0, "", false },
        { 5, 3, true, 0.75, 3.0, "", false },
        // Past either end: every member's default.
        { 6, 0, false, 0.0, 0.0, "", false },
        { -1, 0, false, 0.0, 0.0, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(c.integer, values.Integer(c.position));
        // The cast is lossless for this table, whose integers run from -1 to 7.
        EXPECT_EQ(int(c.integer), values.Int(c.position));
        // Flag is on for an integer member other than 0, so -1 counts as on, while the decimal 2.5
        // leaves it off because its integer member is 0.
        EXPECT_EQ(c.flag, values.Flag(c.position));
        EXPECT_EQ(c.decimal, values.Decimal(c.position));
        EXPECT_EQ(c.number, values.Number(c.position));
        EXPECT_EQ(QString::fromUtf8(c.text), values.Text(c.position));
        EXPECT_EQ(c.yes, values.IsYes(c.position));
    }
    EXPECT_EQ(6, values.Size());
    // TextIs compares case too: position 3 holds "yes" and does not match "Yes". At position 6,
    // past the end, there is no value to match and the answer is false.
    EXPECT_TRUE(values.TextIs(3, QLatin1String("yes")));
    EXPECT_FALSE(values.TextIs(3, QLatin1String("Yes")));
    EXPECT_FALSE(values.TextIs(6, QLatin1String("")));
}
