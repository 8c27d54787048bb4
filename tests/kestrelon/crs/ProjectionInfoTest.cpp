// The description itself and its catalogue operations: validity, parameters, units, meridians,
// spheroids, datums, geographic systems, methods and the reading of WKT parameters.

#include "CrsTestAccess.h"
#include "KRProjectionCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
double Deg(double d) { return d * kPi / 180.0; }
} // namespace

// One description is built up step by step, and validity is checked after each change. Choosing a
// projection method makes a valid geographic description invalid again until it has a linear unit.
TEST(ProjectionInfo, ValidityNeedsDatumSpheroidAngularUnitMeridianAndLinearUnitWhenProjected)
{
    KRProjectionInfo p;
    EXPECT_FALSE(p.IsValid());            // datum -1
    ASSERT_TRUE(p.SetGeographicCS(4326)); // datum, spheroid, meridian, angular unit
    EXPECT_TRUE(p.IsValid());
    p.SetCoordTransformation(9807);
    EXPECT_FALSE(p.IsValid()); // projected without linear unit
    p.SetLinearUnit(9001);
    EXPECT_TRUE(p.IsValid());

    // Codes of 0 (defined by text) count as set.
    ProjectionAccess text;
    WKTInfo info;
    // A system name together with datum code -1 describes the system by its text alone. SetWKTInfo
    // then stores 0 for the datum, spheroid, angular unit and meridian, and IsValid must tell that
    // 0 from the -1 of a description that was never filled.
    info.mGCSName = "g";
    info.mDatumCode = -1;
    text.SetWKTInfo(info);
    EXPECT_EQ(0, text.GetDatum());
    EXPECT_EQ(0, text.GetSpheroid());
    EXPECT_EQ(0, text.GetAngularUnit());
    EXPECT_EQ(0, text.GetPrimeMeridian());
    EXPECT_TRUE(text.IsValid());
}

// Parameters are keyed by their numeric code, so adding a code twice overwrites the first value.
// The name comes from the catalogue, not from the caller.
TEST(ProjectionInfo, ParametersAreNamedReplacedAndCopiedByValue)
{
    KRProjectionInfo p;
    p.AddParameter(8806, 500000.0);
    // The catalogue has no name for 8803. The parameter is still stored, with an empty name, and
    // counts towards the size checked at the end.
    p.AddParameter(8803, 1.0);
    EXPECT_EQ(QString("False_easting"), p.GetParameters().value(8806).mName);
    EXPECT_EQ(QString(), p.GetParameters().value(8803).mName);
    // The copy is taken before the next two calls. It must keep 500000 for 8806 and must not gain
    // 8807, which would fail if both objects shared one parameter map.
    const KRProjectionInfo copy = p;
    p.AddParameter(8806, 42.0);
    p.AddParameter(8807, 1.0);
    double v = -7.0;
    EXPECT_TRUE(p.GetParameterValue(8806, v));
    EXPECT_EQ(42.0, v);
    EXPECT_TRUE(copy.GetParameterValue(8806, v));
    EXPECT_EQ(500000.0, v);
    // The successful read above overwrote v, so the marker value is set again. A lookup that
    // misses returns false and must leave the caller's variable as it was.
    v = -7.0;
    EXPECT_FALSE(copy.GetParameterValue(8807, v));
    EXPECT_EQ(-7.0, v);
    // Four calls leave three entries (8803, 8806 and 8807), because the second 8806 replaced the
    // first.
    EXPECT_EQ(3, p.GetParameters().size());
}

// Adding or removing a catalogue row means changing the matching count here as well.
TEST(ProjectionInfo, CatalogueSizes)
{
    EXPECT_EQ(38, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::LinearUnits)); // 35 + three EPSG feet/links
    EXPECT_EQ(12, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::AngularUnits));
    EXPECT_EQ(14, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::Meridians));
    EXPECT_EQ(62, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::Spheroids));
    EXPECT_EQ(407, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::Datums));
    EXPECT_EQ(355, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::GeographicSystems));
    EXPECT_EQ(70, KRProjectionCatalogue::RowCount(KRProjectionCatalogue::Methods));
}

// A setter stores the code it is given even when the lookup fails, while the name and values stay
// those of the last successful call. After a false return the code and the values therefore
// describe different things: 9004 next to "Foot" and 0.3048.
TEST(ProjectionInfo, UnitMeridianAndSpheroidSettersKeepCodeOnFailure)
{
    KRProjectionInfo p;
    ASSERT_TRUE(p.SetLinearUnit(9002));
    EXPECT_EQ(QString("Foot"), p.GetLinUnitName());
    EXPECT_EQ(0.3048, p.GetLinUnitConversion());
    // Clearing first makes sure that the message compared below was set by the failing call and is
    // not left over from an earlier one.
    Kestrels::sClearKRError();
    EXPECT_FALSE(p.SetLinearUnit(9004));
    EXPECT_EQ(9004, p.GetLinearUnit());
    EXPECT_EQ(QString("Foot"), p.GetLinUnitName());
    EXPECT_EQ(0.3048, p.GetLinUnitConversion());
    EXPECT_STREQ("Unknown linear unit", Kestrels::KRError());

    EXPECT_FALSE(p.SetAngularUnit(9107));
    EXPECT_STREQ("Unknown angular unit (code 9107)", Kestrels::KRError());
    EXPECT_EQ(9107, p.GetAngularUnit());

    ASSERT_TRUE(p.SetSpheroid(7035));
    EXPECT_EQ(QString("Sphere"), p.GetSpheroidName());
    EXPECT_EQ(6371000.0, p.GetSemiMajorAxis());
    // An inverse flattening of 0 stands for a sphere. Code that divides by this value has to
    // handle 0 separately.
    EXPECT_EQ(0.0, p.GetInverseFlattening());
    EXPECT_FALSE(p.SetSpheroid(7053));
    EXPECT_STREQ("Unknown spheroid code", Kestrels::KRError());
    EXPECT_EQ(QString("Sphere"), p.GetSpheroidName());
    // Clarke 1880 (international foot): 20926202 ft x 0.3048 m/ft.
    ASSERT_TRUE(p.SetSpheroid(7055));
    // The axis may come from a multiplication, so the comparison allows a few units in the last
    // place instead of asking for the identical double.
    EXPECT_DOUBLE_EQ(6378306.3696, p.GetSemiMajorAxis());

    ASSERT_TRUE(p.SetPrimeMeridian(8901));
    EXPECT_EQ(QString("Greenwich"), p.GetPrimeMeridianName());
    EXPECT_EQ(0.0, p.GetPrimeMeridianLongitude());
    EXPECT_FALSE(p.SetPrimeMeridian(8915));
    EXPECT_STREQ("Unknown meridian", Kestrels::KRError());
    EXPECT_EQ(8915, p.GetPrimeMeridian());

    // Units of EPSG projected systems: Gold Coast foot, link, British chain (Sears 1922 truncated).
    ASSERT_TRUE(p.SetLinearUnit(9094));
    EXPECT_EQ(0.304799710181509, p.GetLinUnitConversion());
    ASSERT_TRUE(p.SetLinearUnit(9301));
    EXPECT_EQ(20.116756, p.GetLinUnitConversion());
}

// Each case uses a fresh description whose angular unit code decides how the number is read. In
// unit 9110 the first two decimals are minutes and the next ones seconds, so 1.5 means 1.50, which
// is 1 degree 50 minutes, and not one and a half degrees.
TEST(ProjectionInfo, AngleConversions)
{
    struct Case
    {
        int unit;
        double angle;
        // In the fromRadians table the two fields swap roles: angle holds the input in radians,
        // and this field holds the expected result in the case's unit.
        double radians;
    };
    // Hand-worked: degrees, minutes and seconds added up, times pi/180.
    const Case toRadians[] = {
        { 9102, 180, kPi },
        { 9110, 1.5, Deg(1 + 50.0 / 60) },
        { 9110, 10.3015, Deg(10 + 30.0 / 60 + 15.0 / 3600) },
        { 9110, 12, Deg(12) },
        { 9110, -1.3, Deg(-1.5) },
        { 9110, 123.301523, Deg(123 + 30.0 / 60 + 15.23 / 3600) }, // every digit of the seconds counts
        { 9110, 0.00001, Deg(0.1 / 3600) },                        // 0 degrees 00 minutes 00.1 seconds
        { 9111, 10.305, Deg(10.5) },
        { 9112, 20000, kPi },
        { 9105, 100, kPi / 2 },
        { 9101, 2.5, 2.5 },
        { 9104, 3600, Deg(1) },
    };
    for (const Case& c : toRadians) {
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetAngularUnit(c.unit));
        double r = 0;
        ASSERT_TRUE(p.ConvertAngleToRadians(c.angle, r)) << c.unit;
        // For results between 2 and 4 radians neighbouring doubles lie about 4.4e-16 apart, so
        // this tolerance leaves room for only about two rounding steps.
        EXPECT_NEAR(c.radians, r, 1e-15) << c.unit << " " << c.angle;
    }
    // Packed results put the minutes straight after the point: 1.5 degrees is 1 degree 30 minutes,
    // written 1.3. The sign belongs to the whole packed value, so -1.5 degrees gives -1.3.
    const Case fromRadians[] = {
        { 9102, kPi, 180 },      { 9110, Deg(1.5), 1.3 }, { 9110, Deg(-1.5), -1.3 },
        { 9111, Deg(1.5), 1.3 }, { 9112, kPi, 20000 },
    };
    for (const Case& c : fromRadians) {
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetAngularUnit(c.unit));
        double r = 0;
        ASSERT_TRUE(p.ConvertAngleFromRadians(c.angle, r));
        EXPECT_NEAR(c.radians, r, 1e-12) << c.unit;
    }
    // A unit that was never set and a unit code that is unknown both make the conversion fail. The
    // single check of r at the end covers all three calls, none of which may write to it.
    KRProjectionInfo unknown;
    double r = 7;
    EXPECT_FALSE(unknown.ConvertAngleToRadians(1, r)); // never set
    unknown.SetAngularUnit(9107);
    EXPECT_FALSE(unknown.ConvertAngleToRadians(1, r));
    EXPECT_FALSE(unknown.ConvertAngleFromRadians(1, r));
    EXPECT_EQ(7, r);
}

// Setting a geographic system also sets its datum, spheroid, prime meridian and angular unit. The
// same object is reused from system to system, so each success must overwrite what the one before
// it left.
TEST(ProjectionInfo, GeographicSystemsAndDatums)
{
    KRProjectionInfo p;
    ASSERT_TRUE(p.SetGeographicCS(4326));
    EXPECT_EQ(QString("WGS 84"), p.GetGeographicCSName());
    EXPECT_EQ(6326, p.GetDatum());
    EXPECT_EQ(QString("World Geodetic System 1984"), p.GetDatumName());
    EXPECT_EQ(7030, p.GetSpheroid());
    EXPECT_EQ(8901, p.GetPrimeMeridian());
    EXPECT_EQ(9102, p.GetAngularUnit());
    EXPECT_EQ(QString("Unprojected"), p.GetProjectionName());

    ASSERT_TRUE(p.SetGeographicCS(4807));
    EXPECT_EQ(QString("NTF (Paris)"), p.GetGeographicCSName());
    EXPECT_EQ(QString("Nouvelle Triangulation Francaise (Paris)"), p.GetDatumName());
    EXPECT_EQ(7011, p.GetSpheroid());
    // The meridian belongs to the system: 4807 must replace the 8901 left by 4326.
    EXPECT_EQ(8903, p.GetPrimeMeridian());

    ASSERT_TRUE(p.SetGeographicCS(3819));
    EXPECT_EQ(QString("HD1909"), p.GetGeographicCSName());
    // The datum code has to be looked up, not calculated from the system code. 4326 goes with
    // 6326, which is 2000 higher, but 3819 goes with 1024.
    EXPECT_EQ(1024, p.GetDatum());
    EXPECT_EQ(7004, p.GetSpheroid());
    ASSERT_TRUE(p.SetGeographicCS(4617));
    EXPECT_EQ(QString("NAD83 Canadian Spatial Reference System"), p.GetDatumName());

    // Even 0 and -1 are stored as the datum code when the lookup fails. The error is cleared in
    // each round so that the previous round's message cannot satisfy the check.
    for (int code : { 6017, 0, -1 }) {
        Kestrels::sClearKRError();
        EXPECT_FALSE(p.SetDatum(code));
        EXPECT_EQ(code, p.GetDatum());
        EXPECT_STREQ("Unknown datum", Kestrels::KRError());
    }
    KRProjectionInfo q;
    // The name is set beforehand to show that even a failed SetGeographicCS resets it to
    // "Unprojected". The angular unit becomes 9102 as well, although the system code is unknown.
    q.SetProjectionName("Transverse Mercator");
    EXPECT_FALSE(q.SetGeographicCS(4140));
    EXPECT_STREQ("Unknown geographic coordinate system code", Kestrels::KRError());
    EXPECT_EQ(QString("Unprojected"), q.GetProjectionName());
    EXPECT_EQ(9102, q.GetAngularUnit());

    ASSERT_TRUE(p.SetDatum(6896));
    EXPECT_EQ(QString("International Terrestrial Reference Frame 2005"), p.GetDatumName());
    EXPECT_EQ(7019, p.GetSpheroid());
    ASSERT_TRUE(p.SetDatum(6001));
    EXPECT_EQ(QString("Not specified (based on Airy 1830 ellipsoid)"), p.GetDatumName());
    EXPECT_EQ(7001, p.GetSpheroid());

    // Marshall Islands 1960 names a spheroid the catalogue lacks: the datum still succeeds.
    Kestrels::sClearKRError();
    // This is the axis of spheroid 7001, which datum 6001 has just brought in. It must survive the
    // next call: the spheroid code changes to 7053, but its lookup fails and the old axis stays.
    // The call returns true and still leaves an error message, so the return value alone does not
    // show that the axis fits the code.
    const double axis = p.GetSemiMajorAxis();
    EXPECT_TRUE(p.SetGeographicCS(4732));
    EXPECT_EQ(7053, p.GetSpheroid());
    EXPECT_EQ(axis, p.GetSemiMajorAxis());
    EXPECT_STREQ("Unknown spheroid code", Kestrels::KRError());
}

// SetWKTParameters turns the parameter names of a WKT text into numbered parameters, according to
// the method code. InsertParameter does this for a single name.
TEST(ProjectionInfo, MethodsAndWKTParameters)
{
    ProjectionAccess p;
    ASSERT_TRUE(p.SetCoordTransformation(9807));
    EXPECT_EQ(QString("Transverse Mercator"), p.GetProjectionName());
    EXPECT_FALSE(p.SetCoordTransformation(9821));
    EXPECT_EQ(9821, p.GetCoordTransformation());
    EXPECT_EQ(QString("Transverse Mercator"), p.GetProjectionName());

    QMap<QString, double> wkt { { "Latitude_Of_Origin", 1 },
                                { "Central_Meridian", 2 },
                                { "False_Easting", 3 },
                                { "False_Northing", 4 },
                                { "Scale_Factor", 0.5 } };
    ASSERT_TRUE(p.SetWKTParameters(9807, wkt));
    for (int code : { 8801, 8802, 8806, 8807, 8805 })
        EXPECT_TRUE(p.GetParameters().contains(code)) << code;
    // The stored name is the spelling that the method asks for, which replaces the catalogue name
    // that AddParameter would give.
    EXPECT_EQ(QString("Central_Meridian"), p.GetParameters().value(8802).mName);

    ProjectionAccess q;
    wkt.remove("Scale_Factor");
    // The scale factor is required for this method and is looked up after the other four, which is
    // why four parameters are present although the call failed.
    EXPECT_FALSE(q.SetWKTParameters(9807, wkt));
    EXPECT_EQ(4, q.GetParameters().size()); // the steps before the missing one stay

    // Lookup: exact key first, then letter case ignored with underscores read as spaces.
    struct Lookup
    {
        // The spelling found in the WKT text.
        const char* key;
        // The spelling asked for, which is also the one stored on a match.
        const char* name;
        bool found;
    };
    // Underscores are read as spaces only in the name asked for, not in the key. "Central
    // Meridian" therefore matches Central_Meridian, while the key "Initial_longitude" does not
    // match "Initial longitude". A hyphen is never treated as a space.
    const Lookup lookups[] = {
        { "central_meridian", "Central_Meridian", true },    { "Central Meridian", "Central_Meridian", true },
        { "CENTRAL MERIDIAN", "Central_Meridian", true },    { "Central-Meridian", "Central_Meridian", false },
        { "Initial_longitude", "Initial longitude", false }, { "INITIAL LONGITUDE", "Initial longitude", true },
    };
    for (const Lookup& l : lookups) {
        ProjectionAccess r;
        EXPECT_EQ(l.found, r.InsertParameter({ { l.key, 5.0 } }, l.name, 8802)) << l.key;
        if (l.found) {
            EXPECT_EQ(QString(l.name), r.GetParameters().value(8802).mName);
        }
    }
    ProjectionAccess exact;
    // Both keys match when case is ignored, so the result 2.0 shows that the exact spelling is
    // preferred.
    ASSERT_TRUE(
        exact.InsertParameter({ { "central_meridian", 1.0 }, { "Central_Meridian", 2.0 } }, "Central_Meridian", 8802));
    EXPECT_EQ(2.0, exact.GetParameters().value(8802).mValue);

    // Defaults by method.
    ProjectionAccess merc;
    ASSERT_TRUE(merc.SetWKTParameters(9804, { { "Standard_Parallel_1", 0 },
                                              { "Central_Meridian", 0 },
                                              { "False_Easting", 0 },
                                              { "False_Northing", 0 },
                                              { "scale_factor", 0.5 } }));
    // The text's scale_factor of 0.5 does not reach parameter 8805, which is 1.0 for this method.
    EXPECT_EQ(1.0, merc.GetParameters().value(8805).mValue);
    ProjectionAccess eqc;
    ASSERT_TRUE(
        eqc.SetWKTParameters(9823, { { "Central_Meridian", 0 }, { "False_Easting", 0 }, { "False_Northing", 0 } }));
    // The text gives no standard parallel. The call still succeeds and stores 0 for 8823.
    EXPECT_EQ(0.0, eqc.GetParameters().value(8823).mValue);
    ProjectionAccess omerc;
    const QMap<QString, double> skew {
        { "Latitude_Of_Origin", 1 }, { "Central_Meridian", 2 }, { "Azimuth", 3 },
        { "Scale_Factor", 1 },       { "False_Easting", 0 },    { "False_Northing", 0 }
    };
    ASSERT_TRUE(omerc.SetWKTParameters(9815, skew));
    // A missing 8814 is not an error for 9815. The parameter is left out rather than stored as 0,
    // so readers must expect it to be absent.
    EXPECT_FALSE(omerc.GetParameters().contains(8814));
    for (int method : { 9820, 1027 }) {
        ProjectionAccess laea;
        ASSERT_TRUE(laea.SetWKTParameters(method, { { "Latitude_Of_Origin", 52 },
                                                    { "Central_Meridian", 10 },
                                                    { "False_Easting", 0 },
                                                    { "False_Northing", 0 } }));
        EXPECT_EQ(52.0, laea.GetParameters().value(8801).mValue);
        EXPECT_EQ(10.0, laea.GetParameters().value(8802).mValue);
    }
    // Methods 2 and 5 need no parameters and accept an empty map, while 3, 0 and 9999 are refused.
    // One object takes all five calls, so the final check shows that none of them added anything.
    ProjectionAccess none;
    EXPECT_TRUE(none.SetWKTParameters(2, {}));
    EXPECT_TRUE(none.SetWKTParameters(5, {}));
    EXPECT_FALSE(none.SetWKTParameters(3, {}));
    EXPECT_FALSE(none.SetWKTParameters(0, {}));
    EXPECT_FALSE(none.SetWKTParameters(9999, {}));
    EXPECT_TRUE(none.GetParameters().isEmpty());
}

// When the text gives two points instead of an azimuth, the azimuth is the initial bearing from
// the first to the second, in degrees clockwise from north and negative towards the west. From (0,
// 0) to (-10, -10) it is atan2(sin(-10)cos(-10), sin(-10)) = atan2(-0.1710, -0.1736), or -135.44.
// A plain arctangent of the quotient would give 44.56 and lose the quadrant.
TEST(ProjectionInfo, HotineAzimuthFromTwoPointsCoversEveryQuadrant)
{
    struct Case
    {
        double lat1, lon1, lat2, lon2, azimuth;
    };
    // Initial great-circle bearings, hand-worked on the sphere.
    const Case cases[] = {
        { 0, 0, 0, 90, 90 },
        { 0, 0, 45, 0, 0 },
        { 0, 0, -45, 0, 180 },
        { 0, 0, 0, -90, -90 },
        // Initial bearing formula evaluated with Python's math module.
        { 0, 0, -10, -10, -135.43854858674231 },
        { 0, 0, -10, 10, 135.43854858674231 },
    };
    for (const Case& c : cases) {
        ProjectionAccess p;
        const QMap<QString, double> wkt { { "Latitude_of_Center", 0 },
                                          { "Longitude_of_Center", 0 },
                                          { "False_Easting", 0 },
                                          { "False_Northing", 0 },
                                          { "Scale_Factor", 1 },
                                          { "Latitude_Of_1st_Point", c.lat1 },
                                          { "Longitude_Of_1st_Point", c.lon1 },
                                          { "Latitude_Of_2nd_Point", c.lat2 },
                                          { "Longitude_Of_2nd_Point", c.lon2 } };
        ASSERT_TRUE(p.SetWKTParameters(9812, wkt));
        EXPECT_NEAR(c.azimuth, p.GetParameters().value(8813).mValue, 1e-7) << c.lat2 << " " << c.lon2;
        // With two points, 8814 is stored as 0 and not left out as it is for method 9815 without
        // that angle.
        EXPECT_EQ(0.0, p.GetParameters().value(8814).mValue);
    }
    ProjectionAccess missing;
    // The longitude of the second point is absent and there is no Azimuth entry either, so no
    // bearing can be formed and the call must fail.
    EXPECT_FALSE(missing.SetWKTParameters(9812, { { "Latitude_of_Center", 0 },
                                                  { "Longitude_of_Center", 0 },
                                                  { "False_Easting", 0 },
                                                  { "False_Northing", 0 },
                                                  { "Scale_Factor", 1 },
                                                  { "Latitude_Of_1st_Point", 0 },
                                                  { "Longitude_Of_1st_Point", 0 },
                                                  { "Latitude_Of_2nd_Point", 0 } }));
}
