// Projected systems by EPSG code alone: the keys, the reference rows, failures, and projection.

#include "CrsTestAccess.h"
#include "EPSGProjectedTable.h"
#include "KRProjectionCatalogue.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {
// One projected system as it should read back after being set by code alone. Values are compared
// exactly, so they stand here as the table holds them, rounded to six decimals: 34 degrees 40
// minutes is 34.666667.
struct Expected
{
    int code;
    const char* name;
    // All four are EPSG codes. The angular unit matters when reading the angles: rows with 9105
    // stay in grads, so the 52 of system 27572 is 46.8 degrees, while rows with 9110 are already
    // decimal degrees.
    int datum, method, linear, angular;
    // Parameter code and value. The list must be complete, since its length is compared as well as
    // each entry.
    std::vector<std::pair<int, double>> params;
};

// Reference rows as the EPSG dataset states them (angles of 9110 rows unpacked to decimal degrees).
const std::vector<Expected> kRows = {
    { 2000,
      "Anguilla 1957 / British West Indies Grid",
      6600,
      9807,
      9001,
      9102,
      { { 8801, 0 }, { 8802, -62 }, { 8805, 0.9995 }, { 8806, 400000 }, { 8807, 0 } } },
    { 32631,
      "WGS 84 / UTM zone 31N",
      6326,
      9807,
      9001,
      9102,
      { { 8801, 0 }, { 8802, 3 }, { 8805, 0.9996 }, { 8806, 500000 }, { 8807, 0 } } },
    { 2204,
      "NAD27 / Tennessee",
      6267,
      9802,
      9003,
      9110,
      { { 8821, 34.666667 },
        { 8822, -86 },
        { 8823, 35.25 },
        { 8824, 36.416667 },
        { 8826, 2000000 },
        { 8827, 100000 } } },
    { 27572,
      "NTF (Paris) / Lambert zone II",
      6807,
      9801,
      9001,
      9105,
      { { 8801, 52 }, { 8802, 0 }, { 8805, 0.999877 }, { 8806, 600000 }, { 8807, 2200000 } } },
    { 31300,
      "Belge 1972 / Belge Lambert 72",
      6313,
      9803,
      9001,
      9110,
      { { 8821, 90 },
        { 8822, 4.35694 },
        { 8823, 49.833333 },
        { 8824, 51.166667 },
        { 8826, 150000.0126 },
        { 8827, 5400088.438 } } },
    { 28992,
      "Amersfoort / RD New",
      6289,
      9809,
      9001,
      9110,
      { { 8801, 52.156161 }, { 8802, 5.387639 }, { 8805, 0.999908 }, { 8806, 155000 }, { 8807, 463000 } } },
    { 2065,
      "S-JTSK (Ferro) / Krovak",
      6818,
      9819,
      9001,
      9110,
      { { 8806, 0 },
        { 8807, 0 },
        { 8811, 49.5 },
        { 8813, 30.28814 },
        { 8818, 78.5 },
        { 8819, 0.9999 },
        { 8833, 42.5 } } },
    { 2056,
      "CH1903+ / LV95",
      6150,
      9815,
      9001,
      9110,
      { { 8811, 46.952406 },
        { 8812, 7.439583 },
        { 8813, 90 },
        { 8814, 90 },
        { 8815, 1 },
        { 8816, 2600000 },
        { 8817, 1200000 } } },
    { 3078,
      "NAD83 / Michigan Oblique Mercator",
      6269,
      9812,
      9001,
      9102,
      { { 8806, 2546731.496 },
        { 8807, -4354009.816 },
        { 8811, 45.309167 },
        { 8812, -86 },
        { 8813, 337.25556 },
        { 8814, 337.25556 },
        { 8815, 0.9996 } } },
    { 27200,
      "NZGD49 / New Zealand Map Grid",
      6272,
      9811,
      9001,
      9102,
      { { 8801, -41 }, { 8802, 173 }, { 8806, 2510000 }, { 8807, 6023150 } } },
    { 3068,
      "DHDN / Soldner Berlin",
      6314,
      9806,
      9001,
      9110,
      { { 8801, 52.418648 }, { 8802, 13.627204 }, { 8806, 40000 }, { 8807, 10000 } } },
    { 3031,
      "WGS 84 / Antarctic Polar Stereographic",
      6326,
      9829,
      9001,
      9102,
      { { 8806, 0 }, { 8807, 0 }, { 8832, -71 }, { 8833, 0 } } },
    { 32661,
      "WGS 84 / UPS North",
      6326,
      9810,
      9001,
      9102,
      { { 8801, 90 }, { 8802, 0 }, { 8805, 0.994 }, { 8806, 2000000 }, { 8807, 2000000 } } },
    { 3005,
      "NAD83 / BC Albers",
      6269,
      9822,
      9001,
      9110,
      { { 8821, 45 }, { 8822, -126 }, { 8823, 50 }, { 8824, 58.5 }, { 8826, 1000000 }, { 8827, 0 } } },
    { 3035,
      "ETRS89 / ETRS-LAEA",
      6258,
      9820,
      9001,
      9102,
      { { 8801, 52 }, { 8802, 10 }, { 8806, 4321000 }, { 8807, 3210000 } } },
    { 32600,
      "WGS 84 / UTM grid system (northern hemisphere)",
      6326,
      9824,
      9001,
      9102,
      { { 8801, 0 }, { 8805, 0.9996 }, { 8806, 500000 }, { 8807, 0 }, { 8830, -180 }, { 8831, 6 } } },
    { 22300,
      "Carthage (Paris) / Tunisia Mining Grid",
      6816,
      9816,
      9036,
      9105,
      { { 8821, 38.81973 }, { 8822, 7.83445 }, { 8826, 270 }, { 8827, 582 } } },
    { 2136,
      "Accra / Ghana National Grid",
      6168,
      9807,
      9094,
      9110,
      { { 8801, 4.666667 }, { 8802, -1 }, { 8805, 0.99975 }, { 8806, 900000 }, { 8807, 0 } } },
    { 2163,
      "US National Atlas Equal Area",
      6052,
      9821,
      9001,
      9102,
      { { 8806, 0 }, { 8807, 0 }, { 8828, 45 }, { 8829, -100 } } },
    { 3785,
      "Popular Visualisation CRS / Mercator",
      6055,
      9841,
      9001,
      9102,
      { { 8801, 0 }, { 8802, 0 }, { 8805, 1 }, { 8806, 0 }, { 8807, 0 } } },
    { 32766,
      "WGS 84 / TM 36 SE",
      6326,
      9807,
      9001,
      9102,
      { { 8801, 0 }, { 8802, 36 }, { 8805, 0.9996 }, { 8806, 500000 }, { 8807, 10000000 } } },
};
} // namespace

// Walks the whole table once and checks its form: order, datum references, rounding and totals. An
// added or dropped row changes several of these numbers together.
TEST(EPSGProjectedTable, KeysCountsAndShape)
{
    EXPECT_EQ(3046, EPSGProjectedTable::RowCount());
    const EPSGProjectedTable::Row* rows = EPSGProjectedTable::Rows();
    std::map<int, int> byCount, byMethod;
    std::set<int> datums;
    for (int i = 0; i < EPSGProjectedTable::RowCount(); ++i) {
        const EPSGProjectedTable::Row& r = rows[i];
        if (i > 0) {
            // Strictly rising codes rule out duplicates as well as disorder. The key test below
            // depends on this order when it compares place by place.
            EXPECT_LT(rows[i - 1].code, r.code);
        }
        ++byCount[r.parameterCount];
        ++byMethod[r.method];
        datums.insert(r.datum);
        // A row names its datum by code, and that code must have an entry in the catalogue.
        EXPECT_TRUE(KRProjectionCatalogue::FindDatum(r.datum)) << r.code;
        for (int k = 0; k < r.parameterCount; ++k) {
            const double v = r.parameters[k].value;
            // Scaling by a million, rounding and scaling back must return the same value.
            // 0.9996012717 would come back as 0.999601, off by 2.7e-7, and fail; the margin of
            // 1e-9 forgives only binary rounding.
            EXPECT_NEAR(v, std::round(v * 1e6) / 1e6, 1e-9) << r.code; // at most six decimals
        }
    }
    // Given the rising order, the first and last rows are also the lowest and highest codes.
    EXPECT_EQ(2000, rows[0].code);
    EXPECT_EQ(32766, rows[EPSGProjectedTable::RowCount() - 1].code);
    // The four groups add up to 69 + 2333 + 623 + 21 = 3046, so each row has between four and
    // seven parameters.
    EXPECT_EQ((std::map<int, int> { { 4, 69 }, { 5, 2333 }, { 6, 623 }, { 7, 21 } }), byCount);
    // The size is taken before the lookups below, because indexing a map adds a missing key and
    // would change the count. Methods 9807 and 9802 cover 2814 rows and leave 232 for the other
    // 31.
    EXPECT_EQ(33u, byMethod.size());
    EXPECT_EQ(2215, byMethod[9807]);
    EXPECT_EQ(599, byMethod[9802]);
    EXPECT_EQ(275u, datums.size());
}

// Compares the table's codes with a separately written list, so a code swapped for another is
// found even when the total stays the same.
TEST(EPSGProjectedTable, HoldsExactlyTheListedKeys)
{
    // The key list as runs of codes (inclusive).
    const char* runs =
        "2000-2035 2039-2062 2065-2084 2087-2090 2093-2138 2154 2157-2165 2169-2170 2172-2180 2188-2190 2192-2193 "
        "2195-2198 2200-2213 2215-2243 2246-2279 2283-2290 2294-2296 2299 2301 2303-2399 2401-2491 2494-2549 "
        "2551-2576 2578-2599 2601-2693 2695-2888 2891-2920 2924-2933 2935-2973 2975-2978 2980-2981 2985-2989 "
        "2991-3072 3074-3075 3077-3102 3106-3142 3144-3348 3350-3358 3360-3365 3367-3559 3561-3565 3571-3675 3678 "
        "3681 3684-3751 3753-3773 3775-3777 3779-3781 3783-3791 3793-3802 3812 3814-3816 3825-3829 3832-3850 3920 "
        "3942-3950 3991-3997 20004-20032 20135-20138 20248-20258 20348-20358 20436-20440 20499 20538-20539 "
        "20790-20791 20822-20824 20934-20936 21035-21037 21095-21097 21148-21150 21291-21292 21413-21423 "
        "21453-21463 21500 21780-21782 21818 21896-21899 22032-22033 22091-22092 22171-22177 22181-22187 "
        "22191-22197 22234-22236 22275 22277 22279 22281 22283 22285 22287 22289 22291 22293 22300 22332 "
        "22391-22392 22521-22525 22700 22770 22780 22991-22994 23028-23038 23090 23095 23239-23240 23700 "
        "23830-23852 23866-23872 23877-23884 23887-23894 23946-23948 24047-24048 24100 24200 24305-24306 "
        "24311-24313 24342-24347 24370-24383 24500 24547-24548 24600 24718-24720 24817-24821 24877-24882 "
        "24891-24893 25000 25231 25391-25395 25828-25838 25884 25932 26191-26192 26194-26195 26237 26331-26332 "
        "26391-26393 26632 26692 26701-26722 26729-26746 26748-26760 26766-26787 26791-26799 26801-26803 "
        "26811-26813 26847-26870 26891-26899 26901-26923 26929-26946 26948-26978 26980-26998 27037-27040 27120 "
        "27200 27205-27232 27258-27260 27291-27292 27391-27398 27429 27493 27500 27561-27564 27571-27574 27700 "
        "28191-28193 28232 28348-28358 28404-28432 28600 28991-28992 29101 29168-29172 29187-29195 29220-29221 "
        "29333 29371 29373 29375 29377 29379 29381 29383 29385 29701-29702 29738-29739 29849-29850 29871-29873 "
        "29901-29903 30161-30179 30200 30339-30340 30491-30494 30729-30732 30791-30792 31028 31121 31154 "
        "31170-31171 31251-31259 31275-31277 31279 31281-31290 31300 31370 31466-31469 31528-31529 31600 "
        "31838-31839 31901 31965-32003 32005-32031 32033-32035 32037-32058 32061-32062 32064-32067 32081-32086 "
        "32098-32100 32104 32107-32130 32133-32158 32161 32164-32167 32180-32199 32201-32260 32301-32360 "
        "32401-32460 32501-32560 32600-32661 32663-32667 32700-32761 32766";
    std::vector<int> listed;
    // The pieces of the literal are joined without a separator, so each piece but the last must
    // end with a space; otherwise two runs would fuse into one wrong entry.
    for (const QString& run : QString::fromLatin1(runs).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = run.split(QLatin1Char('-'));
        // A single code such as 2154 splits into one part that is both first and last, so the loop
        // runs once. The run 2000-2035 gives 36 codes.
        for (int code = ends.first().toInt(); code <= ends.last().toInt(); ++code)
            listed.push_back(code);
    }
    // The lengths are asserted first because the loop below indexes the list by row number; a
    // shorter list would be read past its end.
    ASSERT_EQ(3046u, listed.size());
    ASSERT_EQ(int(listed.size()), EPSGProjectedTable::RowCount());
    for (int i = 0; i < EPSGProjectedTable::RowCount(); ++i)
        EXPECT_EQ(listed[std::size_t(i)], EPSGProjectedTable::Rows()[i].code);
}

// Sets each reference system by code and reads every field back, then looks at names, units and
// rounding in a few special rows.
TEST(EPSGProjectedTable, ReferenceRowsFieldByField)
{
    for (const Expected& e : kRows) {
        SCOPED_TRACE(e.code);
        // A fresh description for each row, so nothing left from the row before can make a missing
        // field look right.
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetProjectedCS(e.code));
        EXPECT_EQ(e.code, p.GetProjectedCS());
        EXPECT_EQ(QString(e.name), p.GetProjectedCSName());
        EXPECT_EQ(e.datum, p.GetDatum());
        EXPECT_EQ(e.method, p.GetCoordTransformation());
        EXPECT_EQ(e.linear, p.GetLinearUnit());
        EXPECT_EQ(e.angular, p.GetAngularUnit());
        // The count catches parameters that the row should not have; the loop below catches
        // missing or wrong ones.
        EXPECT_EQ(int(e.params.size()), p.GetParameters().size());
        for (const auto& param : e.params) {
            // No row holds 1e300, so a lookup that leaves the variable untouched fails the
            // comparison too.
            double v = 1e300;
            EXPECT_TRUE(p.GetParameterValue(param.first, v)) << param.first;
            EXPECT_EQ(param.second, v) << param.first;
        }
        // Setting a system by code is recorded in GetProjectedCS; this second code stays 0, so the
        // two can't stand in for each other.
        EXPECT_EQ(0, p.GetPCSCode());
    }
    KRProjectionInfo p;
    ASSERT_TRUE(p.SetProjectedCS(27700));
    double scale = 0;
    EXPECT_TRUE(p.GetParameterValue(8805, scale));
    EXPECT_EQ(0.999601, scale); // 0.9996012717 held to a millionth
    ASSERT_TRUE(p.SetProjectedCS(2000));
    EXPECT_EQ(QString("Transverse Mercator"), p.GetProjectionName());
    // Parameters are keyed by EPSG code and carry a name as well. A missing key would give a
    // default entry, whose name would not match.
    EXPECT_EQ(QString("False_easting"), p.GetParameters().value(8806).mName);
    // Units the description knows by name and factor, also the rarer feet of the table.
    ASSERT_TRUE(p.SetProjectedCS(2136));
    // This foot differs from 0.3048 m only in the seventh decimal, but over this system's false
    // easting of 900000 feet that makes about 26 cm, so the factor is compared exactly.
    EXPECT_EQ(0.304799710181509, p.GetLinUnitConversion());
    ASSERT_TRUE(p.SetProjectedCS(22300));
    // The unit is the kilometre: the row's false easting of 270 means 270000 m.
    EXPECT_EQ(1000.0, p.GetLinUnitConversion());
    // Methods the catalogue has no name for keep the earlier projection name.
    KRProjectionInfo atlas;
    // The name is set beforehand to show that a successful call can leave it as it was. After such
    // a call the method code tells the projection, not the name.
    atlas.SetProjectionName("before");
    ASSERT_TRUE(atlas.SetProjectedCS(2163));
    EXPECT_EQ(9821, atlas.GetCoordTransformation());
    EXPECT_EQ(QString("before"), atlas.GetProjectionName());
}

TEST(EPSGProjectedTable, UnknownCodesAndEarlierParameters)
{
    // Codes just past either end of the table (32767, 1999), just after a run (3998), inside a gap
    // (2036), zero and a negative one.
    for (int code : { 32767, 1999, 3998, 2036, 0, -5 }) {
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetProjectedCS(2000));
        // Cleared first, so the message checked below can only come from the failing call.
        Kestrels::sClearKRError();
        EXPECT_FALSE(p.SetProjectedCS(code));
        EXPECT_STREQ("Unknown projection code", Kestrels::KRError());
        // A failed call still changes the description: the new code is stored and the parameters
        // are emptied, while name and datum stay those of the earlier system. Callers have to go
        // by the return value, not by the stored code.
        EXPECT_EQ(code, p.GetProjectedCS());
        EXPECT_EQ(QString("Anguilla 1957 / British West Indies Grid"), p.GetProjectedCSName());
        EXPECT_EQ(6600, p.GetDatum());
        EXPECT_TRUE(p.GetParameters().isEmpty()); // nothing of the earlier system is left to project with
    }
    KRProjectionInfo p;
    ASSERT_TRUE(p.SetProjectedCS(2000));
    ASSERT_TRUE(p.SetProjectedCS(3031));
    // Setting another system replaces the parameters and does not merge them: 8801, 8802 and 8805
    // of system 2000 are gone.
    EXPECT_EQ((QList<int> { 8806, 8807, 8832, 8833 }), p.GetParameters().keys());
    ASSERT_TRUE(p.SetProjectedCS(32600));
    // The row for the whole UTM grid has 8830 and 8831 in place of a single 8802, and no default
    // is filled in for the absent one.
    EXPECT_FALSE(p.GetParameters().contains(8802));
}

// Projects the same points twice, once through the bridge built from the table's row and once by
// PROJ from the code alone, so a wrong value, unit or method in the row shows up as a distance.
TEST(EPSGProjectedTable, RowsProjectLikePROJ)
{
    struct Case
    {
        int code;
        // The geographic system that the projected one is built on. Starting from it keeps datum
        // shifts out of the reference, which then does the projection alone.
        int baseGCS;
    };
    // Rows in degrees or in grads; packed-sexagesimal rows are fed whole degrees, which read alike.
    const Case cases[] = { { 32631, 4326 }, { 27700, 4277 }, { 3035, 4258 },  { 27572, 4807 }, { 3031, 4326 },
                           { 32661, 4326 }, { 3078, 4269 },  { 27200, 4272 }, { 2163, 4052 },  { 3785, 4055 },
                           { 2204, 4267 },  { 3005, 4269 },  { 28992, 4289 }, { 2056, 4150 },  { 2136, 4168 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetProjectedCS(c.code));
        QString init;
        std::unique_ptr<ProjBridge> bridge = MakeBridge(p, &init);
        // The bridge is null when no init string could be made or PROJ refused it, so the test
        // stops here and shows both the string and the last error.
        ASSERT_TRUE(bridge) << init.toStdString() << Kestrels::KRError();
        PROJReference ref(c.baseGCS, c.code);
        // The reference leaves this null when PROJ can't build the operation, and Run would then
        // have nothing to work with.
        ASSERT_TRUE(ref.op);
        // The area of use is in degrees whatever the system's own angular unit is, hence the
        // conversion to grads further down.
        const double w = ref.west, s = ref.south, e = ref.east, n = ref.north;
        const bool grads = p.GetAngularUnit() == 9105;
        const bool dms = p.GetAngularUnit() == 9110;
        // Metres per unit of the projected system. Both results are multiplied by it, so the
        // tolerance means metres in feet-based systems such as 2204 too.
        const double unit = p.GetLinUnitConversion();
        // Rows whose values are exact agree to a millimetre; the others differ by the table's
        // rounding of their parameters to a millionth (1.4 cm for 3078, metres for 27700's scale).
        const std::set<int> exact { 32631, 3035, 3031, 32661, 27200, 2163, 3785 };
        // Half a millionth of a degree is about 6 cm on the ground, far more than a millimetre, so
        // rows with rounded angles need the wider limit.
        const double tolerance = exact.count(c.code) ? 1e-3 : 5.0;
        // Four points at 30 and 70 percent of the area, off its centre, where an error in sign
        // could cancel out.
        for (double fx : { 0.3, 0.7 }) {
            for (double fy : { 0.3, 0.7 }) {
                // An area across the 180th meridian has its east below its west. From 170 to -170,
                // the east counts as 190, the 0.7 point is 184, and the next step folds it back to
                // -176.
                double lon = w + ((e < w ? e + 360 : e) - w) * fx;
                if (lon > 180)
                    lon -= 360;
                // Latitudes are held within 85 degrees, away from the poles, where longitude loses
                // its meaning and a Mercator northing grows without bound. An area from -90 to -60
                // is sampled from -85, so its 0.3 point is -77.5.
                double lat = std::max(s, -85.0) + (std::min(n, 85.0) - std::max(s, -85.0)) * fy;
                // Packed values put minutes after the point: 52.3 would be read as 52 degrees 30
                // minutes, which is 52.5. Without a fraction both readings agree.
                if (dms) {
                    lon = std::round(lon);
                    lat = std::round(lat);
                }
                // A grad is 0.9 degrees, and the longitude is counted from Paris, 2.33722917
                // degrees east of Greenwich: 5.03722917 becomes 3 grads, and latitude 46.8 becomes
                // 52. The offset fits 27572, the one grad system among the cases; one on another
                // meridian would need its own.
                double gx = grads ? (lon - 2.33722917) / 0.9 : lon, gy = grads ? lat / 0.9 : lat;
                const PJ_COORD expected = ref.Run(PJ_FWD, gx, gy);
                // ProjectPoint overwrites its arguments, longitude and latitude going in and
                // easting and northing coming out, so it works on copies of the input given to the
                // reference.
                double x = gx, y = gy;
                ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), p, true, x, y));
                EXPECT_NEAR(expected.xy.x * unit, x * unit, tolerance) << init.toStdString();
                EXPECT_NEAR(expected.xy.y * unit, y * unit, tolerance) << init.toStdString();
            }
        }
    }
}
