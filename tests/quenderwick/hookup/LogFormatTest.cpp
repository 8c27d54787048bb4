// The printf-style log entry point, directive by directive.
#include "ApplicationAPI.h"
#include "ControllerInterface.h"
#include "LogFormat.h"
#include "RecordingController.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// Turns variable arguments into the va_list that FormatLogText reads. Nothing here has the
// compiler match arguments to directives, so a caller must pass the exact types, as the casts in
// the tests do.
QString Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = FormatLogText(format, args);
    va_end(args);
    return text;
}

// Expected texts are those of the C library's printf for the same directive (glibc), worked by hand.
TEST(LogFormat, DirectivesFollowTheCRules)
{
    EXPECT_EQ(Format("%d of %s", 3, "five"), "3 of five");
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%%d"), "%d");
    EXPECT_EQ(Format("ends %"), "ends %");
    // 3.14 has four characters, so width 5 adds one space on the left.
    EXPECT_EQ(Format("%5.2f|", 3.14159), " 3.14|");
    EXPECT_EQ(Format("%-8s|", "ab"), "ab      |");
    // The star takes its argument before the value: 4 becomes the width and 7 the number, giving
    // three spaces and 7.
    EXPECT_EQ(Format("%*d|", 4, 7), "   7|");
    EXPECT_EQ(Format("%*d|", -4, 7), "7   |"); // a negative * width left-aligns
    EXPECT_EQ(Format("%.*f", 2, 3.14159), "3.14");
    EXPECT_EQ(Format("%.*f", -1, 1.5), "1.500000");              // a negative * precision counts as none
    EXPECT_EQ(Format("%lld", 1099511627776LL), "1099511627776"); // 2^40
    EXPECT_EQ(Format("%ld %lu", -5L, 5UL), "-5 5");
    EXPECT_EQ(Format("%hhd %hd", 300, 70000), "44 4464"); // 300-256, 70000-65536
    EXPECT_EQ(Format("%x %X %#o %+d %05d", 255, 255, 8, 5, 42), "ff FF 010 +5 00042");
    EXPECT_EQ(Format("%zu %jd %td", static_cast<size_t>(5), static_cast<intmax_t>(-6), static_cast<ptrdiff_t>(7)),
              "5 -6 7");
    // 12345.678 is 1.2345678 times 10^4, rounded to six decimals for %e. %g keeps plain notation
    // down to exponent -4, which is 0.0001, and switches to an exponent below that.
    EXPECT_EQ(Format("%e|%g|%G", 12345.678, 0.0001, 1e-10), "1.234568e+04|0.0001|1E-10");
    // The L has to be honoured when the argument is fetched, since long double is passed
    // differently from double.
    EXPECT_EQ(Format("%Lf", 2.5L), "2.500000");
    EXPECT_EQ(Format("%a", 1.0), "0x1p+0");
    EXPECT_EQ(Format("%c%-3c|", 'A', 'x'), "Ax  |");
    EXPECT_EQ(Format("%p", static_cast<void*>(nullptr)), "(nil)");
    EXPECT_EQ(Format("%'d", 1234567), "1234567"); // no grouping in the C locale
}

TEST(LogFormat, TextDirectives)
{
    EXPECT_EQ(Format("%.3s", "abcdef"), "abc");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the final e would become part of \x9F.
    EXPECT_EQ(Format("%s", "gr\xC3\xB6\xC3\x9F"
                           "e"),
              QString::fromUtf8("größe"));
    // %ls takes UTF-16 text here, as the u prefix shows, where the C library's printf takes
    // wchar_t.
    EXPECT_EQ(Format("%ls", u"grüße"), QString::fromUtf8("grüße"));
    EXPECT_EQ(Format("%.2ls", u"abc"), "ab");
    EXPECT_EQ(Format("%lc", static_cast<int>(u'é')), QString::fromUtf8("é"));
    EXPECT_EQ(Format("%5ls|", u"ü"), QString::fromUtf8("    ü|")); // width counts characters
    // A null string prints as "(null)", but with precision 3 it gives nothing at all, not a cut
    // "(nu".
    EXPECT_EQ(Format("%s|%.3s|", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)), "(null)||");
    // The precision bounds the read: no terminator is needed within it.
    const char unterminated[3] = { 'x', 'y', 'z' };
    EXPECT_EQ(Format("%.3s", unterminated), "xyz");
}

TEST(LogFormat, UnknownAndCutOffDirectivesAreCopiedAndTakeNoArgument)
{
    // %q is copied as it stands and leaves 7 for the %d after it.
    EXPECT_EQ(Format("%q %d", 7), "%q 7");
    EXPECT_EQ(Format("%-5.2q %s", "w"), "%-5.2q w");
    // Even the star takes nothing when the conversion is unknown, so no width may be fetched
    // before the whole directive is recognised.
    EXPECT_EQ(Format("%*q %d", 9), "%*q 9");
    EXPECT_EQ(Format("%5"), "%5");
    EXPECT_EQ(Format("a %ll"), "a %ll");
    EXPECT_EQ(Format("%.-"), "%.-");
}

TEST(LogFormat, CountDirectiveTakesItsPointerButStoresNothing)
{
    // A stored count would be 2, for the "ab" already written, so -1 shows that the variable was
    // left alone. The pointer still has to be consumed, or %d would not reach the 5.
    int count = -1;
    EXPECT_EQ(Format("ab%ncd %d", &count, 5), "abcd 5");
    EXPECT_EQ(count, -1);
}

// Sets the numeric locale for one test and puts the previous one back.
class NumericLocaleScope
{
public:
    explicit NumericLocaleScope(const char* name)
    {
        // A null name queries the locale without changing it. The result is copied into a string
        // because a later setlocale call may overwrite it.
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        mPrevious = previous ? previous : "C";
        mSet = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    // Restoring in the destructor also covers an ASSERT that leaves the test early.
    ~NumericLocaleScope() { std::setlocale(LC_NUMERIC, mPrevious.c_str()); }
    // A copy would restore the locale a second time, at a moment nobody chose.
    NumericLocaleScope(const NumericLocaleScope&) = delete;
    NumericLocaleScope& operator=(const NumericLocaleScope&) = delete;

    bool isSet() const { return mSet; }

private:
    std::string mPrevious;
    bool mSet = false;
};

TEST(LogFormat, NumbersIgnoreTheUserLocale)
{
    // scripts/setup-deps.sh generates de_DE.UTF-8; without it this test would prove nothing.
    const NumericLocaleScope german("de_DE.UTF-8");
    ASSERT_TRUE(german.isSet()) << "de_DE.UTF-8 is not installed: run scripts/setup-deps.sh as root";
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    // Uses the C library as a control: its comma proves that the locale is in effect, so the
    // points expected below come from FormatLogText.
    ASSERT_STREQ("1,5", plain) << "the locale in effect has no decimal comma";
    EXPECT_EQ(Format("%.1f", 1.5), "1.5");
    EXPECT_EQ(Format("%g|%e", 0.25, 1500.0), "0.25|1.500000e+03");
}

TEST(LogFormat, EntryPointLogsTheTextAtOnce)
{
    RecordingController controller;
    InitializeCInterface(&controller);
    VELT_AddToLog("%d of %s: %.1f%%", 3, "five", 60.0);
    VELT_AddToLog("<i>%s</i>", "kept as HTML");
    // The controller is uninstalled while it still exists. What it recorded stays readable
    // afterwards.
    InitializeCInterface(nullptr);
    EXPECT_EQ(controller.log, QStringList({ "3 of five: 60.0%", "<i>kept as HTML</i>" }));
    EXPECT_EQ(controller.logNow, QList<bool>({ true, true }));
}

} // namespace
