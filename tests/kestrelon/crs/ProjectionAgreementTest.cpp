// Our descriptions, written as PROJ init strings through our bridge, must project like PROJ's own
// transformation from the system's base geographic system to its EPSG code (no datum shift).

#include "CrsTestAccess.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <vector>

namespace {
struct Param
{
    int code;
    double value;
};

struct SystemCase
{
    int epsg;    // projected system
    int baseGCS; // its base geographic system in PROJ's database
    int datum;   // our datum code
    int method;
    int linearUnit;
    int angularUnit; // unit of the geographic coordinates and of the angle parameters
    std::vector<Param> params;
};

// Parameter values from `projinfo EPSG:<code> -o PROJ` (PROJ 9.1, EPSG 10.076).
const std::vector<SystemCase> kSystems = {
    { 32631,
      4326,
      6326,
      9807,
      9001,
      9102,
      { { 8801, 0 }, { 8802, 3 }, { 8805, 0.9996 }, { 8806, 500000 }, { 8807, 0 } } },
    { 27700,
      4277,
      6277,
      9807,
      9001,
      9102,
      { { 8801, 49 }, { 8802, -2 }, { 8805, 0.9996012717 }, { 8806, 400000 }, { 8807, -100000 } } },
    { 2100,
      4121,
      6121,
      9807,
      9001,
      9102,
      { { 8801, 0 }, { 8802, 24 }, { 8805, 0.9996 }, { 8806, 500000 }, { 8807, 0 } } },
    // US survey feet; lengths are given in the system's unit.
    { 2204,
      4267,
      6267,
      9802,
      9003,
      9102,
      { { 8821, 34 + 2.0 / 3 },
        { 8822, -86 },
        { 8823, 35.25 },
        { 8824, 36 + 25.0 / 60 },
        { 8826, 2000000 },
        { 8827, 100000 } } },
    // Paris meridian, angles in grads.
    { 27572,
      4807,
      6807,
      9801,
      9001,
      9105,
      { { 8801, 52 }, { 8802, 0 }, { 8805, 0.99987742 }, { 8806, 600000 }, { 8807, 2200000 } } },
    { 3395, 4326, 6326, 9804, 9001, 9102, { { 8801, 0 }, { 8802, 0 }, { 8805, 1 }, { 8806, 0 }, { 8807, 0 } } },
    { 3002,
      4257,
      6257,
      9804,
      9001,
      9102,
      { { 8801, 0 }, { 8802, 110 }, { 8805, 0.997 }, { 8806, 3900000 }, { 8807, 900000 } } },
    { 3388, 4284, 6284, 9805, 9001, 9102, { { 8802, 51 }, { 8806, 0 }, { 8807, 0 }, { 8823, 42 } } },
    { 3031, 4326, 6326, 9829, 9001, 9102, { { 8806, 0 }, { 8807, 0 }, { 8832, -71 }, { 8833, 0 } } },
    { 32661,
      4326,
      6326,
      9810,
      9001,
      9102,
      { { 8801, 90 }, { 8802, 0 }, { 8805, 0.994 }, { 8806, 2000000 }, { 8807, 2000000 } } },
    { 32761,
      4326,
      6326,
      9810,
      9001,
      9102,
      { { 8801, -90 }, { 8802, 0 }, { 8805, 0.994 }, { 8806, 2000000 }, { 8807, 2000000 } } },
    { 28992,
      4289,
      6289,
      9809,
      9001,
      9102,
      { { 8801, 52.156160555555556 },
        { 8802, 5.387638888888889 },
        { 8805, 0.9999079 },
        { 8806, 155000 },
        { 8807, 463000 } } },
    { 3078,
      4269,
      6269,
      9812,
      9001,
      9102,
      { { 8806, 2546731.496 },
        { 8807, -4354009.816 },
        { 8811, 45.30916666666667 },
        { 8812, -86 },
        { 8813, 337.25556 },
        { 8814, 337.25556 },
        { 8815, 0.9996 } } },
    { 26931,
      4269,
      6269,
      9812,
      9001,
      9102,
      { { 8806, 5000000 },
        { 8807, -5000000 },
        { 8811, 57 },
        { 8812, -133 - 40.0 / 60 },
        { 8813, 323.1301023611111 },
        { 8814, 323.1301023611111 },
        { 8815, 0.9999 } } },
    { 3376,
      4742,
      6742,
      9812,
      9001,
      9102,
      { { 8806, 0 },
        { 8807, 0 },
        { 8811, 4 },
        { 8812, 115 },
        { 8813, 53.31580995 },
        { 8814, 53.13010236111111 },
        { 8815, 0.99984 } } },
    { 2056,
      4150,
      6150,
      9815,
      9001,
      9102,
      { { 8811, 46.95240555555556 },
        { 8812, 7.439583333333333 },
        { 8813, 90 },
        { 8814, 90 },
        { 8815, 1 },
        { 8816, 2600000 },
        { 8817, 1200000 } } },
    { 3005,
      4269,
      6269,
      9822,
      9001,
      9102,
      { { 8821, 45 }, { 8822, -126 }, { 8823, 50 }, { 8824, 58.5 }, { 8826, 1000000 }, { 8827, 0 } } },
    { 3068,
      4314,
      6314,
      9806,
      9001,
      9102,
      { { 8801, 52.41864827777778 }, { 8802, 13.627203666666667 }, { 8806, 40000 }, { 8807, 10000 } } },
    { 5514,
      4156,
      6156,
      9819,
      9001,
      9102,
      { { 8806, 0 },
        { 8807, 0 },
        { 8811, 49.5 },
        { 8813, 30.288139752777778 },
        { 8818, 78.5 },
        { 8819, 0.9999 },
        { 8833, 24 + 50.0 / 60 } } },
    { 3035, 4258, 6258, 9820, 9001, 9102, { { 8801, 52 }, { 8802, 10 }, { 8806, 4321000 }, { 8807, 3210000 } } },
    { 27200, 4272, 6272, 9811, 9001, 9102, { { 8801, -41 }, { 8802, 173 }, { 8806, 2510000 }, { 8807, 6023150 } } },
    // On the Clarke 1866 authalic sphere.
    { 2163, 4052, 6052, 9820, 9001, 9102, { { 8801, 45 }, { 8802, -100 }, { 8806, 0 }, { 8807, 0 } } },
    { 29101, 4618, 6618, 9818, 9001, 9102, { { 8801, 0 }, { 8802, -54 }, { 8806, 5000000 }, { 8807, 10000000 } } },
};

KRProjectionInfo Describe(const SystemCase& c)
{
    KRProjectionInfo p;
    EXPECT_TRUE(p.SetDatum(c.datum)) << c.epsg;
    EXPECT_TRUE(p.SetAngularUnit(c.angularUnit)) << c.epsg;
    EXPECT_TRUE(p.SetCoordTransformation(c.method)) << c.epsg;
    EXPECT_TRUE(p.SetLinearUnit(c.linearUnit)) << c.epsg;
    for (const Param& param : c.params)
        p.AddParameter(param.code, param.value);
    return p;
}

} // namespace

TEST(ProjectionAgreement, ForwardAndInverseMatchPROJWithinOneMillimetre)
{
    constexpr double kParisGrads = 2.5969213; // Paris meridian east of Greenwich, in grads (EPSG 8903)
    for (const SystemCase& c : kSystems) {
        SCOPED_TRACE(c.epsg);
        const KRProjectionInfo projection = Describe(c);
        QString init;
        std::unique_ptr<ProjBridge> bridge = MakeBridge(projection, &init);
        ASSERT_TRUE(bridge) << init.toStdString() << " " << Kestrels::KRError();
        PROJReference ref(c.baseGCS, c.epsg);
        ASSERT_TRUE(ref.op);
        const double metres = projection.GetLinUnitConversion();
        // A 5 x 5 grid inside the system's area of use, kept off its edges.
        const double w = ref.west, e = ref.east < ref.west ? ref.east + 360 : ref.east;
        const double s = std::max(ref.south, -89.0), n = std::min(ref.north, 89.0);
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                double lon = w + (e - w) * (0.1 + 0.2 * i);
                if (lon > 180)
                    lon -= 360;
                const double lat = s + (n - s) * (0.1 + 0.2 * j);
                double gx = lon, gy = lat;
                if (c.angularUnit == 9105) {
                    gx = lon / 0.9 - kParisGrads;
                    gy = lat / 0.9;
                }
                const PJ_COORD expected = ref.Run(PJ_FWD, gx, gy);
                double x = gx, y = gy;
                ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), projection, true, x, y)) << lon << " " << lat;
                EXPECT_NEAR(expected.xy.x * metres, x * metres, 1e-3)
                    << init.toStdString() << " at " << lon << " " << lat;
                EXPECT_NEAR(expected.xy.y * metres, y * metres, 1e-3)
                    << init.toStdString() << " at " << lon << " " << lat;

                double bx = expected.xy.x, by = expected.xy.y;
                ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), projection, false, bx, by));
                const PJ_COORD back = ref.Run(PJ_INV, expected.xy.x, expected.xy.y);
                // 1e-8 degree is about a millimetre on the ground.
                const double tolerance = c.angularUnit == 9105 ? 1.1e-8 : 1e-8;
                EXPECT_NEAR(back.lp.lam, bx, tolerance / std::max(0.05, std::cos(lat * M_PI / 180)))
                    << init.toStdString();
                EXPECT_NEAR(back.lp.phi, by, tolerance) << init.toStdString();
            }
        }
    }
}

// Systems described from their EPSG code alone, each once projected far from PROJ: Kalianpur 1880
// on the Everest (1830 Definition) ellipsoid, which the catalogue once gave the 1937 adjustment's
// axis (4.65 m off), the Laborde grid, once counted from Paris twice (247.6 km off), and polar
// stereographic variant C, once counted from the pole instead of its false origin.
TEST(ProjectionAgreement, SystemsFromTheirEPSGCodeMatchPROJ)
{
    struct Case
    {
        int epsg;
        double x, y;        // in the description's angular unit, from its prime meridian
        double east, north; // in the system's linear unit
        double radiansPerUnit;
        double tolerance = 1e-3; // metres
    };
    const Case cases[] = {
        // PROJ 9.1.1 (pyproj 3.4.1), EPSG:4243 to EPSG:24372 with the scale factor 0.998786 that the
        // table holds for EPSG's 0.99878641; Indian yards.
        { 24372, 75, 27, 3108415.41010, 1121430.59039, M_PI / 180 },
        { 24372, 80, 30, 3633588.32865, 1499083.30086, M_PI / 180 },
        // PROJ 9.1.1, EPSG:4810 to EPSG:29701 (grads from Paris: 43.2 degrees east of Paris, 18 south).
        { 29701, 48, -20, 304723.07838, 899339.21388, M_PI / 200 },
        // EPSG Guidance Note 7-2, the worked example of polar stereographic variant C (which PROJ 9.1
        // cannot take from EPSG): 66d36'18.820"S 140d04'17.040"E, given to the centimetre.
        { 2985, 140 + 4 / 60.0 + 17.04 / 3600, -(66 + 36 / 60.0 + 18.82 / 3600), 303169.52, 244055.72, M_PI / 180,
          5e-3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epsg);
        KRProjectionInfo projection;
        ASSERT_TRUE(projection.SetProjectedCS(c.epsg));
        QString init;
        std::unique_ptr<ProjBridge> bridge = MakeBridge(projection, &init);
        ASSERT_TRUE(bridge) << init.toStdString();
        const double metres = projection.GetLinUnitConversion();
        double x = c.x, y = c.y;
        ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), projection, true, x, y));
        EXPECT_NEAR(c.east * metres, x * metres, c.tolerance) << init.toStdString();
        EXPECT_NEAR(c.north * metres, y * metres, c.tolerance) << init.toStdString();
        ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), projection, false, x, y));
        const double degreesPerUnit = c.radiansPerUnit * 180 / M_PI;
        EXPECT_NEAR(c.x * degreesPerUnit, x * degreesPerUnit, 1e-9);
        EXPECT_NEAR(c.y * degreesPerUnit, y * degreesPerUnit, 1e-9);
    }
}
