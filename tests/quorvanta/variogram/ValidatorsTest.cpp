// The count and number validators of the variogram fields: what can be typed, what waits, and the
// text put back when editing ends on an unacceptable one.

#include "variogram/notJustAnotherIntValidator.h"
#include "variogram/strictlyPositiveValidator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CountValidator, RangeAndFallBack)
{
    notJustAnotherIntValidator validator(2, 99, nullptr);
    // Before any acceptable text the lower bound is the text to fall back to.
    QString text = QStringLiteral("1");
    int position = 1;
    EXPECT_EQ(validator.validate(text, position), QValidator::Intermediate);
    validator.fixup(text);
    EXPECT_EQ(text, QStringLiteral("2"));
    const struct
    {
        const char* text;
        QValidator::State state;
    } cases[] = {
        { "2", QValidator::Acceptable },  { "99", QValidator::Acceptable },  { "45", QValidator::Acceptable },
        { "100", QValidator::Invalid },   { "", QValidator::Intermediate },  { "a", QValidator::Invalid },
        { "1,000", QValidator::Invalid }, { "0", QValidator::Intermediate },
    };
    for (const auto& c : cases) {
        QString typed = QString::fromLatin1(c.text);
        int at = typed.size();
        EXPECT_EQ(validator.validate(typed, at), c.state) << c.text;
    }
    QString left = QStringLiteral("0");
    validator.fixup(left);
    EXPECT_EQ(left, QStringLiteral("45"));
}

TEST(PositiveNumberValidator, AnyDecimalWithAnExponent)
{
    strictlyPositiveValidator validator(0.0, HUGE_VAL, 15, nullptr);
    const struct
    {
        const char* text;
        QValidator::State state;
    } cases[] = {
        { "12e3", QValidator::Acceptable },   { "123.5E+2", QValidator::Acceptable },
        { "1e-300", QValidator::Acceptable }, { "12e", QValidator::Intermediate },
        { "12e-", QValidator::Intermediate }, { ".", QValidator::Intermediate },
        { "0e5", QValidator::Intermediate },  { "e5", QValidator::Invalid },
        { "1e2e3", QValidator::Invalid },
    };
    for (const auto& c : cases) {
        QString typed = QString::fromLatin1(c.text);
        int at = typed.size();
        EXPECT_EQ(validator.validate(typed, at), c.state) << c.text;
    }
}
