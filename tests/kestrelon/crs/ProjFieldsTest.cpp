// PROJ init strings written for descriptions, and single points through the bridge.

#include "CrsTestAccess.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
KRProjectionInfo Utm10()
{
    KRProjectionInfo p;
    p.SetCoordTransformation(9807);
    p.SetLinearUnit(9001);
    p.SetAngularUnit(9102);
    p.SetSemiMajorAxis(6378137);
    p.SetInverseFlattening(298.257223563);
    p.AddParameter(8801, 0.0);
    p.AddParameter(8802, -123.0);
    p.AddParameter(8805, 0.9996);
    p.AddParameter(8806, 500000.0);
    p.AddParameter(8807, 0.0);
    return p;
}

QString Fields(const KRProjectionInfo& p, bool* ok = nullptr)
{
    QString s;
    const bool result = KestrelsAccess::GetProjFields(p, s);
    if (ok)
        *ok = result;
    return s;
}
} // namespace

TEST(ProjFields, TransverseMercatorStringInFieldOrder)
{
    bool ok = false;
    // Numbers are written in their shortest exact form; the field order, the two blanks between
    // the axis fields and the trailing blank are those PROJ 4 callers wrote.
    EXPECT_EQ(QString("+proj=tmerc +lat_0=0 +k=0.9996 +lon_0=-123 +x_0=500000 +y_0=0 +no_defs +a=6378137  "
                      "+rf=298.257223563 "),
              Fields(Utm10(), &ok));
    EXPECT_TRUE(ok);

    KRProjectionInfo noScale = Utm10();
    QMap<int, KRProjParameter> params = noScale.GetParameters();
    KRProjectionInfo rebuilt;
    rebuilt.SetCoordTransformation(9807);
    for (auto it = params.begin(); it != params.end(); ++it)
        if (it.key() != 8805)
            rebuilt.AddParameter(it.key(), it->mValue);
    Kestrels::sClearKRError();
    Fields(rebuilt, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ("Projection error: parameter code 8805 not specified", Kestrels::KRError());

    Kestrels::sClearKRError();
    KRProjectionInfo geographic;
    geographic.SetGeographicCS(4326);
    EXPECT_EQ(QString(), Fields(geographic, &ok));
    EXPECT_FALSE(ok);
    EXPECT_STREQ("", Kestrels::KRError());

    // A method the bridge cannot write fails cleanly, without an error text.
    KRProjectionInfo belgium;
    belgium.SetCoordTransformation(9803);
    Fields(belgium, &ok);
    EXPECT_FALSE(ok);
}

TEST(ProjFields, MethodSpecificFields)
{
    struct Case
    {
        int method;
        std::vector<std::pair<int, double>> params;
        double rf;
        const char* expected;
    };
    const Case cases[] = {
        { 9829,
          { { 8832, -71 }, { 8833, 0 }, { 8806, 0 }, { 8807, 0 } },
          298.257223563,
          "+proj=stere +lat_ts=-71 +lat_0=-90 +lon_0=0 +x_0=0 +y_0=0 +no_defs +a=6378137  +rf=298.257223563 " },
        { 9829,
          { { 8832, 71 }, { 8833, 0 }, { 8806, 0 }, { 8807, 0 } },
          298.257223563,
          "+proj=stere +lat_ts=71 +lat_0=90 +lon_0=0 +x_0=0 +y_0=0 +no_defs +a=6378137  +rf=298.257223563 " },
        { 9829,
          { { 8832, 0 }, { 8833, 0 }, { 8806, 0 }, { 8807, 0 } },
          298.257223563,
          "+proj=stere +lat_ts=0 +lat_0=-90 +lon_0=0 +x_0=0 +y_0=0 +no_defs +a=6378137  +rf=298.257223563 " },
        // Without a second parallel the first stands in for it.
        { 13,
          { { 8821, 10 }, { 8822, 20 }, { 8823, 30 }, { 8806, 1 }, { 8807, 2 } },
          298.257223563,
          "+proj=eqdc +lat_0=10 +lat_1=30 +lat_2=30 +lon_0=20 +x_0=1 +y_0=2 +no_defs +a=6378137  +rf=298.257223563 " },
        // On a sphere the scale of a 60 degree parallel is cos 60 (the shortest form of the double).
        { 9805,
          { { 8823, 60 }, { 8802, 0 }, { 8806, 0 }, { 8807, 0 } },
          0,
          "+proj=merc +k_0=0.5000000000000001 +lon_0=0 +x_0=0 +y_0=0 +no_defs +a=6378137  +b=6378137 " },
        // Oblique stereographic is PROJ's sterea; Hotine variant A keeps its natural origin and skew.
        { 9809,
          { { 8801, 52 }, { 8802, 5 }, { 8805, 0.9999 }, { 8806, 1 }, { 8807, 2 } },
          298.257223563,
          "+proj=sterea +k=0.9999 +lat_0=52 +lon_0=5 +x_0=1 +y_0=2 +no_defs +a=6378137  +rf=298.257223563 " },
        { 9812,
          { { 8811, 4 }, { 8812, 115 }, { 8813, 53.5 }, { 8814, 53.1 }, { 8815, 0.99984 }, { 8806, 0 }, { 8807, 0 } },
          298.257223563,
          "+proj=omerc +no_uoff +k=0.99984 +lat_0=4 +lonc=115 +alpha=53.5 +gamma=53.1 +x_0=0 +y_0=0 +no_defs +a=6378137  "
          "+rf=298.257223563 " },
        // One standard parallel: the cone touches at the latitude of origin.
        { 9801,
          { { 8801, 46.8 }, { 8802, 0 }, { 8805, 0.99987742 }, { 8806, 600000 }, { 8807, 2200000 } },
          298.257223563,
          "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k=0.99987742 +x_0=600000 +y_0=2200000 +no_defs +a=6378137  "
          "+rf=298.257223563 " },
    };
    for (const Case& c : cases) {
        KRProjectionInfo p;
        p.SetCoordTransformation(c.method);
        p.SetLinearUnit(9001);
        p.SetAngularUnit(9102);
        p.SetSemiMajorAxis(6378137);
        p.SetInverseFlattening(c.rf);
        for (const auto& param : c.params)
            p.AddParameter(param.first, param.second);
        bool ok = false;
        EXPECT_EQ(QString(c.expected), Fields(p, &ok)) << c.method;
        EXPECT_TRUE(ok) << c.method;
        EXPECT_TRUE(MakeBridge(p)) << c.expected;
    }
}

TEST(ProjFields, WinkelWithoutStandardParallelThrows)
{
    KRProjectionInfo p;
    p.SetCoordTransformation(31);
    p.AddParameter(8802, 0.0);
    QString s;
    try {
        KestrelsAccess::GetProjFields(p, s);
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Standard_Parallel_1 not specified"));
        EXPECT_STREQ("Projection error: parameter code 8801 not specified", Kestrels::KRError());
    }
}

TEST(ProjFields, ParametersInGradsAndFeetAreConvertedForPROJ)
{
    KRProjectionInfo p;
    p.SetGeographicCS(4807);
    p.SetAngularUnit(9105);
    p.SetCoordTransformation(9801);
    p.SetLinearUnit(9002);
    p.AddParameter(8801, 50.0); // grads
    p.AddParameter(8802, 0.0);
    p.AddParameter(8805, 1.0);
    p.AddParameter(8806, 1000.0); // feet
    p.AddParameter(8807, 0.0);
    EXPECT_EQ(QString("+proj=lcc +lat_1=45 +lat_0=45 +lon_0=0 +k=1 +x_0=304.8 +y_0=0 +pm=2.337229166666667 +no_defs "
                      "+a=6378249.2  +rf=293.46602 "),
              Fields(p));
}

TEST(ProjectPoint, FeetScaleThePlanarSideAndUnprojectablePointsFail)
{
    // UTM zone 10 at 123 W, 45 N: 500000 E, 4982950.400 N (cs2cs EPSG:4326 EPSG:32610, PROJ 9.1).
    KRProjectionInfo metres = Utm10();
    std::unique_ptr<ProjBridge> bridge = MakeBridge(metres);
    ASSERT_TRUE(bridge);
    double x = -123, y = 45;
    ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), metres, true, x, y));
    EXPECT_NEAR(500000.0, x, 1e-3);
    EXPECT_NEAR(4982950.400, y, 1e-3);

    KRProjectionInfo feet = metres;
    feet.SetLinearUnit(9002);
    // The false easting is in feet now; give it in feet so that both describe the same grid.
    feet.AddParameter(8806, 500000.0 / 0.3048);
    std::unique_ptr<ProjBridge> feetBridge = MakeBridge(feet);
    double fx = -123, fy = 45;
    ASSERT_TRUE(Kestrels::ProjectPoint(feetBridge.get(), feet, true, fx, fy));
    EXPECT_NEAR(500000.0 / 0.3048, fx, 1e-6);
    EXPECT_NEAR(4982950.400 / 0.3048, fy, 1e-2);
    ASSERT_TRUE(Kestrels::ProjectPoint(feetBridge.get(), feet, false, fx, fy));
    EXPECT_NEAR(-123.0, fx, 1e-9);
    EXPECT_NEAR(45.0, fy, 1e-9);

    // PROJ marks a point out of the projection's domain as an error: the point stays as it was.
    KRProjectionInfo ortho = metres;
    ortho.SetCoordTransformation(9840);
    ortho.AddParameter(8801, 0.0);
    ortho.AddParameter(8802, 0.0);
    std::unique_ptr<ProjBridge> orthoBridge = MakeBridge(ortho);
    ASSERT_TRUE(orthoBridge);
    double ox = 170, oy = 0;
    EXPECT_FALSE(Kestrels::ProjectPoint(orthoBridge.get(), ortho, true, ox, oy));
    EXPECT_EQ(170.0, ox);
    EXPECT_EQ(0.0, oy);

    // An angular unit the conversions do not know: false before PROJ is asked.
    KRProjectionInfo odd = metres;
    odd.SetAngularUnit(9107);
    double ax = 1, ay = 1;
    EXPECT_FALSE(Kestrels::ProjectPoint(bridge.get(), odd, true, ax, ay));
    EXPECT_FALSE(Kestrels::ProjectPoint(nullptr, metres, true, ax, ay));
    KRProjectionInfo noUnit = metres;
    noUnit.SetLinUnitConversion(0.0);
    EXPECT_FALSE(Kestrels::ProjectPoint(bridge.get(), noUnit, true, ax, ay));
    EXPECT_FALSE(Kestrels::ProjectPoint(bridge.get(), noUnit, false, ax, ay));
    EXPECT_EQ(1.0, ax);

    // PROJ refuses a cone whose parallels cancel out.
    KRProjectionInfo bad = metres;
    bad.SetCoordTransformation(9802);
    bad.AddParameter(8821, 0.0);
    bad.AddParameter(8822, 0.0);
    bad.AddParameter(8823, 30.0);
    bad.AddParameter(8824, -30.0);
    EXPECT_FALSE(MakeBridge(bad));
}
