// The WKT scanner and parser: what is accepted, what each element fills, and failures.

#include "WKTParser.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {
const char* kGeog = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// The authority codes come in three forms: quoted text, a bare number (8901) and a number with a
// fraction (4326.9).
const std::string kGeogEpsg =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
    "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",8901]],"
    "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\",4326.9]]";
const std::string kProj = std::string("PROJCS[\"UTM\",") + kGeog
                          + ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                            "PARAMETER[\"Central_Meridian\",3.0],UNIT[\"Meter\",1.0]]";
} // namespace

TEST(WKTParser, AcceptsAndRejects)
{
    struct Case
    {
        std::string text;
        bool accepted;
    };
    // A projected system needs at least one PARAMETER, even when the rest of the text is complete.
    const std::string noParameter =
        std::string("PROJCS[\"p\",") + kGeog + ",PROJECTION[\"Robinson\"],UNIT[\"Meter\",1]]";
    const std::string noComma = std::string("PROJCS[\"p\",") + kGeog
                                + ",PROJECTION[\"Robinson\"],PARAMETER[\"False_Easting\",0]UNIT[\"Meter\",1]]";
    // White space, line breaks included, may stand between any two tokens, also before an opening
    // bracket or a comma.
    const std::string spaced =
        "GEOGCS [ \"g\" ,\n\tDATUM[\"d\",\r\n SPHEROID[\"s\", 1, 2]], PRIMEM[\"p\",0],UNIT[\"u\",1]]";
    // Keywords are case-sensitive. substr(6) drops the six letters of GEOGCS, so only the case of
    // that word differs from an accepted text.
    const std::string lower = std::string("geogcs") + std::string(kGeog).substr(6);
    const std::string emptyName = "GEOGCS[\"\",DATUM[\"d\",SPHEROID[\"s\",1,2]],PRIMEM[\"p\",0],UNIT[\"u\",1]]";
    const Case cases[] = {
        { kGeog, true },
        { kGeogEpsg, true },
        { kProj, true },
        { std::string(kGeog) + " anything ] [ at all", true }, // nothing after a complete GEOGCS is read
        { kProj + " ]", false },                               // but a PROJCS must end the text
        { kProj + "\n \t", true },
        { spaced, true },
        { noParameter, false },
        { noComma, false },
        { lower, false },
        { emptyName, false },
        { "GEOCCS[\"g\"]", false },
        { "", false },
        { "GEOGCS(\"g\",DATUM(\"d\",SPHEROID(\"s\",1,2)),PRIMEM(\"p\",0),UNIT(\"u\",1))", false },
        { std::string(kGeog).substr(0, 60), false }, // cut short
        { "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",1,2]],PRIMEM[\"p\",0],UNIT[\"u\",1],AUTHORITY[\"EPSG\"]]", false },
        { "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",1,2]],PRIMEM[\"p\",0],UNIT[\"u\",x]]", false },
    };
    for (const Case& c : cases) {
        WKTInfo info;
        // The old content shows that a successful parse empties the error text and does not just
        // leave it alone.
        QString error = "stale";
        EXPECT_EQ(c.accepted, ParseWKTString(c.text.c_str(), info, error)) << c.text;
        if (c.accepted)
            EXPECT_TRUE(error.isEmpty());
        else
            EXPECT_EQ(QString("Syntax error in projection description: syntax error"), error) << c.text;
    }
}

// The same record and error text go through every parse here, so each call must first clear what
// the last one filled in.
TEST(WKTParser, FillsTheRecordElementByElement)
{
    WKTInfo info;
    QString error;
    ASSERT_TRUE(ParseWKTString(kGeog, info, error));
    EXPECT_EQ(QString("GCS_WGS_1984"), info.mGCSName);
    EXPECT_EQ(QString("D_WGS_1984"), info.mDatumName);
    EXPECT_EQ(QString("WGS_1984"), info.mSpheroidName);
    EXPECT_EQ(6378137.0, info.mSemiMajorAxis);
    EXPECT_EQ(298.257223563, info.mInverseFlattening);
    EXPECT_EQ(QString("Greenwich"), info.mPrimeMeridianName);
    EXPECT_EQ(QString("Degree"), info.mAngularUnitName);
    EXPECT_EQ(0.0174532925199433, info.mAngularUnitFactor);
    // Without an AUTHORITY element a code is -1, meaning that none was given. The projected
    // system's code differs: it is 0 when the text has no PROJCS.
    for (int code :
         { info.mGCSCode, info.mDatumCode, info.mSpheroidCode, info.mPrimeMeridianCode, info.mAngularUnitCode })
        EXPECT_EQ(-1, code);
    EXPECT_TRUE(info.mPCSName.isEmpty());
    EXPECT_EQ(0, info.mPCSCode);

    // EPSG authorities as quoted text or as numbers (truncated) give the same codes.
    ASSERT_TRUE(ParseWKTString(kGeogEpsg.c_str(), info, error));
    // 4326.9 is cut to 4326, not rounded to 4327.
    EXPECT_EQ(4326, info.mGCSCode);
    EXPECT_EQ(6326, info.mDatumCode);
    EXPECT_EQ(7030, info.mSpheroidCode);
    EXPECT_EQ(8901, info.mPrimeMeridianCode);
    EXPECT_EQ(9122, info.mAngularUnitCode);
    std::string other = kGeogEpsg;
    // The 6 is the length of "EPSG" with its quotes. The replacement does not contain the search
    // text, so the loop comes to an end.
    for (std::string::size_type at; (at = other.find("\"EPSG\"")) != std::string::npos;)
        other.replace(at, 6, "\"ESRI\"");
    ASSERT_TRUE(ParseWKTString(other.c_str(), info, error));
    // The numbers are unchanged, but codes of another authority are ignored and the fields go back
    // to -1.
    EXPECT_EQ(-1, info.mGCSCode);
    EXPECT_EQ(-1, info.mDatumCode);

    // A later parameter of the same name wins; a geographic parse after a projected one is clean.
    const std::string twice =
        std::string("PROJCS[\"p\",") + kGeog
        + ",PROJECTION[\"Robinson\"],PARAMETER[\"A\",1],PARAMETER[\"A\",2],UNIT[\"Meter\",1],AUTHORITY[\"EPSG\",\"3857abc\"]]";
    ASSERT_TRUE(ParseWKTString(twice.c_str(), info, error));
    EXPECT_EQ(2.0, info.mParameters.value("A"));
    // A quoted code is read up to its first character that is not a digit, so "3857abc" gives
    // 3857.
    EXPECT_EQ(3857, info.mPCSCode);
    EXPECT_EQ(QString("Meter"), info.mLinearUnitName);
    ASSERT_TRUE(ParseWKTString(kGeog, info, error));
    EXPECT_TRUE(info.mPCSName.isEmpty());
    EXPECT_EQ(0, info.mPCSCode);
    EXPECT_TRUE(info.mParameters.isEmpty());

    // A failure inside PROJECTION keeps the completed GEOGCS and nothing of the projection.
    const std::string broken =
        std::string("PROJCS[\"p\",") + kGeog + ",PROJECTION[Robinson],PARAMETER[\"A\",1],UNIT[\"m\",1]]";
    // The method name has no quotes, which is a syntax error. The name "p" was read before that
    // point but must not appear in the record, so an empty mPCSName shows that the projected part
    // was not completed.
    EXPECT_FALSE(ParseWKTString(broken.c_str(), info, error));
    EXPECT_EQ(QString("GCS_WGS_1984"), info.mGCSName);
    EXPECT_TRUE(info.mProjectionName.isEmpty());
    EXPECT_TRUE(info.mPCSName.isEmpty());
}

TEST(WKTParser, HostileTextFailsCleanly)
{
    WKTInfo info;
    QString error;
    // A token beyond the scanner's 8191 characters.
    const std::string longName = "GEOGCS[\"" + std::string(9000, 'x')
                                 + "\",DATUM[\"d\",SPHEROID[\"s\",1,2]],"
                                   "PRIMEM[\"p\",0],UNIT[\"u\",1]]";
    EXPECT_FALSE(ParseWKTString(longName.c_str(), info, error));
    // This failure comes from the scanner, so the message is its own and lacks the "Syntax error
    // in projection description" prefix of grammar errors.
    EXPECT_EQ(QString("token too large, exceeds YYLMAX"), error);
    // A long name within the limit is cut to 254 characters.
    const std::string name300 = "GEOGCS[\"" + std::string(300, 'y')
                                + "\",DATUM[\"d\",SPHEROID[\"s\",1,2]],"
                                  "PRIMEM[\"p\",0],UNIT[\"u\",1]]";
    ASSERT_TRUE(ParseWKTString(name300.c_str(), info, error));
    // Cutting a long name is not reported: the parse succeeds, and the last 46 of the 300
    // characters are lost.
    EXPECT_EQ(254, info.mGCSName.size());
    // Deep nesting, unbalanced brackets, numbers out of range and a null text.
    EXPECT_FALSE(ParseWKTString(std::string(100000, '[').c_str(), info, error));
    EXPECT_FALSE(ParseWKTString("GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",1e999,-1e999]]]", info, error));
    // Inserting before the last character puts the AUTHORITY inside the closing bracket of GEOGCS.
    // 1e300 does not fit an int, so the code counts as not given while the parse still succeeds.
    const std::string bigCode = std::string(kGeog).insert(std::string(kGeog).size() - 1, ",AUTHORITY[\"EPSG\",1e300]");
    ASSERT_TRUE(ParseWKTString(bigCode.c_str(), info, error));
    EXPECT_EQ(-1, info.mGCSCode);
    EXPECT_FALSE(ParseWKTString(nullptr, info, error));
}

// Parsing must not depend on state shared between calls. Eight threads parse at once, and a parse
// counts as good only if its own result is right.
TEST(WKTParser, ParsesOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is never resized while they run, so
    // no lock is needed.
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 200; ++i) {
                WKTInfo info;
                QString error;
                // Each thread switches between projected and geographic text, and neighbouring
                // threads start with different kinds. Mixed-up parser state would then show as a
                // missing or unexpected projected name.
                const bool projected = (i + t) % 2 == 0;
                const bool ok = ParseWKTString(projected ? kProj.c_str() : kGeog, info, error);
                if (ok && info.mPCSName.isEmpty() != projected && error.isEmpty())
                    ++good[t];
            }
        });
    }
    // The counters may be read only after every thread has been joined. Destroying a thread that
    // is still joinable would also end the program.
    for (std::thread& th : threads)
        th.join();
    for (int g : good)
        EXPECT_EQ(200, g);
}
