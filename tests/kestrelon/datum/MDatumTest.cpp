/*
 * Pins down how MDatum and KRDatum values are built, compared, added, converted and hashed, with
 * most weight on mixed kinds and on the limits of 64-bit integers. The larger tests run a table of
 * rows through one loop, so a new case is usually a new row. No test shares state with another, so
 * their order does not matter. Equality and hashing have to change together: numbers that compare
 * equal must also hash alike, or lookups in a QSet miss them.
 */
#include "KRDatum.h"
#include "KRDatumDef.h"
#include "MDatum.h"
#include "velt_error.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Expected values are worked by hand from the value rules: values of different kinds or signedness
// compare as doubles, the missing value sorts last and equals nothing.

TEST(MDatum, ConstructionSetsKindAndSignedFlag)
{
    struct Case
    {
        MDatum value;
        MDatum::DataTypes kind;
        bool isSigned;
    };
    const Case cases[] = {
        { MDatum(), MDatum::Missing, false },
        { MDatum("a"), MDatum::Text, false },
        { MDatum(QStringLiteral("a")), MDatum::Text, false },
        { MDatum(1.5), MDatum::Double, true },
        { MDatum(-3), MDatum::Integer, true },
        { MDatum(3u), MDatum::Integer, false },
        { MDatum(qint64(-3)), MDatum::Integer, true },
        { MDatum(quint64(3)), MDatum::Integer, false },
        { MDatum(KRDatum(7)), MDatum::Integer, true },
        { MDatum(KRDatum(0.5)), MDatum::Double, true },
        { MDatum(KRDatum("x")), MDatum::Text, false },
        { MDatum(KRDatum()), MDatum::Missing, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, c.value.type());
        EXPECT_EQ(c.isSigned, c.value.IsSigned());
        EXPECT_EQ(c.kind == MDatum::Integer || c.kind == MDatum::Double, c.value.IsNumeric());
        EXPECT_EQ(c.kind == MDatum::Missing, c.value.IsMissing());
    }
    // An int is sign-extended, an unsigned int zero-extended.
    EXPECT_EQ(~quint64(0), static_cast<quint64>(MDatum(-1)));
    EXPECT_EQ(quint64(0xFFFFFFFFu), static_cast<quint64>(MDatum(0xFFFFFFFFu)));
    // The pointer belongs to a temporary MDatum, which lives just long enough for the comparison
    // in this one expression.
    EXPECT_STREQ("x", MDatum(KRDatum("x")).charstr());
    EXPECT_EQ(7.0, MDatum(KRDatum(7)).toDouble());
}

TEST(MDatum, TextFromQStringIsUtf8CutAtTheFirstZero)
{
    const QString zurich = QString::fromUtf8("Z\xC3\xBCrich");
    EXPECT_EQ(QByteArray("Z\xC3\xBCrich"), MDatum(zurich).byteArray());
    EXPECT_EQ(zurich, MDatum(zurich).toString());
    // The length 4 has to be given to QString explicitly, since the zero in the middle would end a
    // plain string. Only the two letters before it survive in the value.
    const QChar withZero[] = { QLatin1Char('a'), QLatin1Char('b'), QChar(0), QLatin1Char('c') };
    EXPECT_EQ(QByteArray("ab"), MDatum(QString(withZero, 4)).byteArray());
    EXPECT_STREQ("", MDatum(static_cast<const char*>(nullptr)).charstr());
}

TEST(MDatum, Ordering)
{
    struct Case
    {
        MDatum a, b;
        // Both directions are stated because two false results are a valid outcome: the values are
        // equal, as 2 and 2.0 are, or both are missing.
        bool less, greater;
    };
    const Case cases[] = {
        { MDatum(), MDatum(5), false, true }, // the missing value sorts last
        { MDatum(5), MDatum(), true, false },
        { MDatum(), MDatum(), false, false },
        { MDatum(2), MDatum(2.0), false, false },
        { MDatum("10"), MDatum(9), false, true }, // the text is read as the number 10
        { MDatum("abc"), MDatum("abd"), true, false },
        { MDatum("b"), MDatum("abc"), false, true },
        { MDatum(2.5), MDatum(3), true, false },
        { MDatum(-1), MDatum(1u), true, false }, // signedness differs: -1.0 < 1.0
        { MDatum(-2.5), MDatum(-2.25), true, false },
        // Two unsigned integers compare as signed 64-bit numbers: 2^63 reads as -2^63.
        { MDatum(quint64(1) << 63), MDatum(1u), true, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.less, c.a < c.b) << c.a.toString().toStdString() << " < " << c.b.toString().toStdString();
        EXPECT_EQ(c.greater, c.a > c.b) << c.a.toString().toStdString() << " > " << c.b.toString().toStdString();
    }
    EXPECT_TRUE(MDatum(5) <= MDatum(5.0));
    EXPECT_TRUE(MDatum(5) >= MDatum(5u));
    // A missing value is neither less than nor equal to another one, so <= fails here even though
    // neither sorts before the other.
    EXPECT_FALSE(MDatum() <= MDatum());
    EXPECT_TRUE(MDatum() >= MDatum(1));
}

TEST(MDatum, Equality)
{
    struct Case
    {
        MDatum a, b;
        // Equality is not transitive across kinds. "2.0" equals the number 2 because the text is
        // read as a number, but two texts compare as texts, so "2.0" and "2" differ. "abc" has no
        // numeric reading and counts as 0, which makes it equal to 0.
        bool equal;
    };
    const Case cases[] = {
        { MDatum(), MDatum(), false },
        { MDatum(), MDatum(0), false },
        { MDatum(2), MDatum(2.0), true },
        { MDatum("abc"), MDatum(0), true },
        { MDatum("2.0"), MDatum(2), true },
        { MDatum("2.0"), MDatum("2"), false },
        { MDatum("abc"), MDatum("abc"), true },
        { MDatum(5u), MDatum(5), true },
        { MDatum(qint64(-1)), MDatum(~quint64(0)), false }, // -1.0 against 1.8e19
        { MDatum(0.0), MDatum(-0.0), true },
        { MDatum(std::nan("")), MDatum(std::nan("")), false },
        { MDatum(quint64(1) << 63), MDatum(quint64(1) << 63), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << c.a.toString().toStdString() << " == " << c.b.toString().toStdString();
        // Swapping the operands must not change the answer, whichever side holds the text or the
        // unsigned number.
        EXPECT_EQ(c.equal, c.b == c.a);
        EXPECT_NE(c.equal, c.a != c.b);
    }
}

TEST(MDatum, Arithmetic)
{
    // Mixed signedness gives an unsigned result: -1 becomes 2^64 - 1, and adding 1 wraps to 0.
    const MDatum wrapped = MDatum(-1) + MDatum(1u);
    EXPECT_EQ(MDatum::Integer, wrapped.type());
    EXPECT_FALSE(wrapped.IsSigned());
    EXPECT_EQ(0u, static_cast<quint64>(wrapped));

    const MDatum half = MDatum(3) - MDatum(0.5);
    EXPECT_EQ(MDatum::Double, half.type());
    EXPECT_EQ(2.5, half.toDouble());

    // Text or a missing value as an operand gives a missing result here, not an exception.
    EXPECT_TRUE((MDatum("a") + MDatum(1)).IsMissing());
    EXPECT_TRUE((MDatum(1) - MDatum()).IsMissing());

    const MDatum sum = MDatum(2) + MDatum(3);
    EXPECT_TRUE(sum.IsSigned());
    EXPECT_EQ(QStringLiteral("5"), sum.toString());

    // 64-bit wrap-around both ways.
    EXPECT_EQ(QStringLiteral("-9223372036854775808"),
              (MDatum(std::numeric_limits<qint64>::max()) + MDatum(1)).toString());
    EXPECT_EQ(QStringLiteral("18446744073709551615"), (MDatum(0u) - MDatum(1u)).toString());
    // With a double on one side the unsigned 1 is converted before the subtraction, so the result
    // goes below zero instead of wrapping.
    EXPECT_EQ(-1.5, (MDatum(1u) - MDatum(2.5)).toDouble());
}

TEST(MDatum, ToDoubleAndToString)
{
    // An unsigned value is read as unsigned here. Neither 2^64 - 1 nor the literal fits a double
    // exactly, and both round to 2^64.
    EXPECT_EQ(18446744073709551615.0, MDatum(~quint64(0)).toDouble());
    EXPECT_EQ(-1.0, MDatum(qint64(-1)).toDouble());
    EXPECT_EQ(12.5, MDatum("12.5").toDouble());
    EXPECT_EQ(0.0, MDatum("twelve").toDouble());
    EXPECT_EQ(QStringLiteral("missing value"), MDatum().toString());
    // The argument is a width in characters: 3.14159 is rounded to fit into six. An integer is
    // written in full even where the width is too small, as the next line shows.
    EXPECT_EQ(QStringLiteral("3.1416"), MDatum(3.14159).toString(6));
    EXPECT_EQ(QStringLiteral("-42"), MDatum(-42).toString(1));
    try {
        MDatum().toDouble();
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        // rfind with position 0 finds a match only at the very start, so the result is 0 when the
        // message begins with this text. Whatever follows the bracket is left open.
        EXPECT_EQ(0u, std::string(e.what()).rfind("\"Unrecognized data type\"\n(", 0)) << e.what();
    }
}

TEST(MDatum, ConvertToType)
{
    struct Case
    {
        MDatum value;
        MDatum::DataTypes kind;
        const char* text;
        // The flag expected after the conversion. Doubles and texts become signed integers, and an
        // unsigned integer stays unsigned. Conversion to a double keeps the old flag, so 5u gives
        // a double that is not marked as signed, unlike one built from a double.
        bool isSigned;
    };
    const Case cases[] = {
        { MDatum(2.9), MDatum::Integer, "2", true },
        { MDatum(-2.9), MDatum::Integer, "-2", true },
        { MDatum("123"), MDatum::Integer, "123", true },
        { MDatum("abc"), MDatum::Integer, "0", true },
        { MDatum("12.5"), MDatum::Integer, "0", true },
        { MDatum(7u), MDatum::Integer, "7", false },
        // Beyond the 64-bit range the truncation saturates; a NaN gives 0.
        { MDatum(1e30), MDatum::Integer, "9223372036854775807", true },
        { MDatum(-1e30), MDatum::Integer, "-9223372036854775808", true },
        { MDatum(std::nan("")), MDatum::Integer, "0", true },
        { MDatum(quint64(1) << 40), MDatum::Text, "1099511627776", false },
        { MDatum(-7), MDatum::Text, "-7", true },
        { MDatum(~quint64(0)), MDatum::Text, "18446744073709551615", false },
        { MDatum(3.14159), MDatum::Text, "3.14159", true },
        { MDatum("2.5"), MDatum::Double, "2.5", false },
        { MDatum("x"), MDatum::Double, "0.0", false },
        { MDatum(5u), MDatum::Double, "5.0", false },
    };
    for (const Case& c : cases) {
        // ConvertToType changes the value in place, so each row is copied first.
        MDatum v = c.value;
        v.ConvertToType(c.kind);
        EXPECT_EQ(c.kind, v.type());
        EXPECT_EQ(QString::fromLatin1(c.text), v.toString(15)) << c.text;
        EXPECT_EQ(c.isSigned, v.IsSigned()) << c.text;
    }
    // An unsigned integer becomes a double as a signed 64-bit number.
    MDatum top(quint64(1) << 63);
    top.ConvertToType(MDatum::Double);
    EXPECT_EQ(-9223372036854775808.0, top.toDouble());
    MDatum gone(7);
    gone.ConvertToType(MDatum::Missing);
    EXPECT_TRUE(gone.IsMissing());
    // Converting to the kind a value already has must leave it exactly as it was, hence the
    // comparison without tolerance.
    MDatum same(0.1);
    same.ConvertToType(MDatum::Double);
    EXPECT_EQ(0.1, static_cast<double>(same));
}

TEST(MDatum, EqualNumbersFindEachOtherInHashedContainers)
{
    QSet<MDatum> set;
    // A lookup succeeds only if the hash and == both agree, so these checks cover the two together
    // for int, unsigned, 64-bit and double forms of one number.
    set << MDatum(2) << MDatum("abc") << MDatum(0.0) << MDatum(quint64(1) << 63);
    EXPECT_TRUE(set.contains(MDatum(2.0)));
    EXPECT_TRUE(set.contains(MDatum(2u)));
    EXPECT_TRUE(set.contains(MDatum(qint64(2))));
    EXPECT_TRUE(set.contains(MDatum("abc")));
    EXPECT_TRUE(set.contains(MDatum(-0.0)));
    EXPECT_TRUE(set.contains(MDatum(9223372036854775808.0)));
    EXPECT_FALSE(set.contains(MDatum(3)));
    EXPECT_FALSE(set.contains(MDatum()));
    EXPECT_EQ(qHash(MDatum(2)), qHash(MDatum(2.0)));
    EXPECT_EQ(qHash(MDatum(-7), 11u), qHash(MDatum(-7.0), 11u));
    // A missing value adds nothing to the hash and gives back the seed.
    EXPECT_EQ(11u, qHash(MDatum(), 11u));
}

TEST(KRDatum, OrderingByTheLeftType)
{
    EXPECT_TRUE(KRDatum(1) < KRDatum(2));
    // A value must not sort before itself, or sorting and ordered containers would break.
    EXPECT_FALSE(KRDatum(2) < KRDatum(2));
    EXPECT_TRUE(KRDatum(1.5) < KRDatum(2.5));
    EXPECT_TRUE(KRDatum("ab") < KRDatum("abc"));
    // Plain byte order, not alphabetical order: "B" is 0x42 and "a" is 0x61.
    EXPECT_TRUE(KRDatum("B") < KRDatum("a"));
    // Bytes compare as unsigned values: 0xE9 sorts after 'z'.
    EXPECT_TRUE(KRDatum("z") < KRDatum("\xE9"));
    EXPECT_FALSE(KRDatum() < KRDatum());
}

TEST(KRDatumDef, EqualWhenAllFourFieldsAre)
{
    // Each unequal case below changes exactly one of the four fields, so a field left out of the
    // comparison would show up in its own line. The name is compared with its case.
    const KRDatumDef name(KRStringField, "NAME", 20, 0);
    EXPECT_TRUE(name == KRDatumDef(KRStringField, "NAME", 20, 0));
    EXPECT_FALSE(name == KRDatumDef(KRStringField, "name", 20, 0));
    EXPECT_FALSE(name == KRDatumDef(KRStringField, "NAME", 21, 0));
    EXPECT_FALSE(name == KRDatumDef(KRStringField, "NAME", 20, 1));
    EXPECT_FALSE(name == KRDatumDef(KRIntegerField, "NAME", 20, 0));
    KRDatumDef copy = name;
    EXPECT_TRUE(copy == name);
}
