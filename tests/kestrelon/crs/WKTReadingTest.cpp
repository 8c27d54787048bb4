// WKT text into the description and back, the projection record, and Esri texts written by GDAL
// that must project like PROJ's own EPSG transformations.

#include "CrsTestAccess.h"
#include "TestPaths.h"
#include "WKTParser.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstring>

namespace {
// EXPECT does not stop the function, so a missing file is reported with its code and the function
// still returns, with empty bytes. Trimming drops the line end after the closing bracket.
QByteArray Fixture(int code)
{
    QFile f(TestPaths::Data(QStringLiteral("esri_wkt/%1.prj")).arg(code));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << code;
    return f.readAll().trimmed();
}

// A helper that returns a value cannot use ASSERT, which leaves the function with a bare return,
// so a failed parse is reported and the half-filled record still comes back. The message carries
// both the parser's error and the text it was given.
ProjectionAccess Read(const QByteArray& text)
{
    WKTInfo info;
    QString error;
    EXPECT_TRUE(ParseWKTString(text.constData(), info, error)) << error.toStdString() << " " << text.constData();
    ProjectionAccess p;
    EXPECT_TRUE(p.SetWKTInfo(info));
    return p;
}

// Every field that describes the system (the WKT text and parsed record aside).
void ExpectSameDescription(const KRProjectionInfo& a, const KRProjectionInfo& b)
{
    // Doubles are compared exactly throughout, without tolerance. A writer or a stream layout that
    // lost even the last digit of a factor, an axis or a longitude would fail here.
    EXPECT_EQ(a.GetCoordTransformation(), b.GetCoordTransformation());
    EXPECT_EQ(a.GetGeographicCS(), b.GetGeographicCS());
    EXPECT_EQ(a.GetProjectedCS(), b.GetProjectedCS());
    EXPECT_EQ(a.GetDatum(), b.GetDatum());
    EXPECT_EQ(a.GetLinearUnit(), b.GetLinearUnit());
    EXPECT_EQ(a.GetAngularUnit(), b.GetAngularUnit());
    EXPECT_EQ(a.GetPrimeMeridian(), b.GetPrimeMeridian());
    EXPECT_EQ(a.GetSpheroid(), b.GetSpheroid());
    EXPECT_EQ(a.GetPrimeMeridianLongitude(), b.GetPrimeMeridianLongitude());
    EXPECT_EQ(a.GetSemiMajorAxis(), b.GetSemiMajorAxis());
    EXPECT_EQ(a.GetInverseFlattening(), b.GetInverseFlattening());
    EXPECT_EQ(a.GetAngUnitConversion(), b.GetAngUnitConversion());
    EXPECT_EQ(a.GetLinUnitConversion(), b.GetLinUnitConversion());
    EXPECT_EQ(a.GetProjectedCSName(), b.GetProjectedCSName());
    EXPECT_EQ(a.GetGeographicCSName(), b.GetGeographicCSName());
    EXPECT_EQ(a.GetProjectionName(), b.GetProjectionName());
    EXPECT_EQ(a.GetDatumName(), b.GetDatumName());
    EXPECT_EQ(a.GetSpheroidName(), b.GetSpheroidName());
    EXPECT_EQ(a.GetAngUnitName(), b.GetAngUnitName());
    EXPECT_EQ(a.GetLinUnitName(), b.GetLinUnitName());
    EXPECT_EQ(a.GetPrimeMeridianName(), b.GetPrimeMeridianName());
    // The parameters are compared as one map, so an extra or a missing code fails as surely as a
    // changed value.
    EXPECT_EQ(a.GetParameters(), b.GetParameters());
}

struct EsriCase
{
    int epsg;
    // The geographic system PROJ starts from when it builds the reference. It must match the datum
    // and the angular unit of the text, as 4807 does for 27572, because the grid points are handed
    // to both sides in that system.
    int baseGCS;
    int method;
    int linearUnit;
    // Metres per map unit, 1 for systems in metres. The US survey foot is 1200/3937 =
    // 0.304800609601219, and the test compares it exactly with the factor read from the text.
    double linearFactor;
};
// Methods from the Esri projection names; base systems from `projinfo EPSG:<code>`.
const EsriCase kEsri[] = {
    { 32631, 4326, 9807, 0, 1 },
    { 32610, 4326, 9807, 0, 1 },
    { 26918, 4269, 9807, 0, 1 },
    { 27700, 4277, 9807, 0, 1 },
    { 2100, 4121, 9807, 0, 1 },
    { 2039, 4141, 9807, 0, 1 },
    { 2193, 4167, 9807, 0, 1 },
    { 2204, 4267, 9802, 0, 0.304800609601219 },
    { 2263, 4269, 9802, 0, 0.304800609601219 },
    { 2154, 4171, 9802, 0, 1 },
    { 3347, 4269, 9802, 0, 1 },
    { 3112, 4283, 9802, 0, 1 },
    { 31370, 4313, 9802, 0, 1 },
    { 27572, 4807, 9801, 0, 1 },
    { 3395, 4326, 9804, 0, 1 },
    { 3002, 4257, 9804, 0, 1 },
    { 3388, 4284, 9804, 0, 1 },
    { 28992, 4289, 9809, 0, 1 },
    { 3078, 4269, 9812, 0, 1 },
    { 26931, 4269, 9812, 0, 1 },
    { 3005, 4269, 9822, 0, 1 },
    { 3083, 4269, 9822, 0, 1 },
    { 3577, 4283, 9822, 0, 1 },
    { 3068, 4314, 9806, 0, 1 },
    { 5514, 4156, 9819, 0, 1 },
    { 3035, 4258, 9820, 0, 1 },
    { 27200, 4272, 9811, 0, 1 },
    { 29101, 4618, 9818, 0, 1 },
    { 3410, 4053, 9835, 0, 1 },
    { 2056, 4150, 9812, 0, 1 },
};

// Projects a 4 x 4 grid inside the system's area of use both ways and compares with PROJ.
void ExpectAgreement(const KRProjectionInfo& p, int baseGCS, int epsg, bool dmsWholeDegrees = false)
{
    // MakeBridge fills init with the definition it built, so each failure below can show what PROJ
    // was asked to do. ASSERT leaves only this function, and the caller goes on with its next
    // system.
    QString init;
    std::unique_ptr<ProjBridge> bridge = MakeBridge(p, &init);
    ASSERT_TRUE(bridge) << epsg << " " << init.toStdString() << " " << Kestrels::KRError();
    PROJReference ref(baseGCS, epsg);
    ASSERT_TRUE(ref.op);
    // Both results are scaled to metres before they are compared, so the tolerance of 1e-3 is one
    // millimetre for systems in feet too.
    const double unit = p.GetLinUnitConversion();
    // The factor is pi/200, one gon. The Esri texts carry it with fewer digits, as
    // 0.0157079632679489, hence the tolerance in place of an equality test.
    const bool grads = std::fabs(p.GetAngUnitConversion() - 0.015707963267948967) < 1e-12;
    // An area that crosses the 180th meridian has its east edge below its west edge. With west 170
    // and east -170 the edge becomes 190, and the samples fall at 173, 177.6, 182.2 and 186.8; the
    // last two are brought back to -177.8 and -173.2 below.
    const double east = ref.east < ref.west ? ref.east + 360 : ref.east;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The fractions are 0.15, 0.38, 0.61 and 0.84, so no sample lies on the edge of the
            // area of use.
            double lon = ref.west + (east - ref.west) * (0.15 + 0.23 * i);
            // The latitudes are clamped to 88 degrees either way before the grid is laid, which
            // keeps samples off the poles, where a Mercator northing runs to infinity.
            double lat = std::max(-88.0, ref.south)
                         + (std::min(88.0, ref.north) - std::max(-88.0, ref.south)) * (0.15 + 0.23 * j);
            if (lon > 180)
                lon -= 360;
            if (dmsWholeDegrees) { // packed sexagesimal input: whole degrees read the same
                lon = std::round(lon);
                lat = std::round(lat);
            }
            double gx = lon, gy = lat;
            // A system in gons is taken to count from Paris as well, so the longitude is first
            // shifted by the Paris meridian and then divided by 0.9 degrees per gon. Longitude
            // 3.23722917 gives 1 gon and latitude 45 gives 50. A gon system with another prime
            // meridian would need its own shift.
            if (grads) {
                gx = (lon - 2.33722917) / 0.9;
                gy = lat / 0.9;
            }
            const PJ_COORD expected = proj_trans(ref.op, PJ_FWD, proj_coord(gx, gy, 0, 0));
            // ProjectPoint works in place, so it gets copies of the input.
            double x = gx, y = gy;
            ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), p, true, x, y)) << epsg;
            EXPECT_NEAR(expected.xy.x * unit, x * unit, 1e-3) << epsg << " " << init.toStdString();
            EXPECT_NEAR(expected.xy.y * unit, y * unit, 1e-3) << epsg << " " << init.toStdString();
            // x and y still hold the forward result here, so this call checks the round trip
            // through the bridge, while PROJ inverts its own projected point.
            ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), p, false, x, y)) << epsg;
            const PJ_COORD back = proj_trans(ref.op, PJ_INV, expected);
            if (!dmsWholeDegrees) {
                // 2e-8 degrees is about two millimetres on the ground, in line with the forward
                // tolerance. PJ_COORD is a union, so lam and phi are the two numbers of the pair,
                // read here in the base system's own angular unit.
                EXPECT_NEAR(back.lp.lam, x, 2e-8) << epsg;
                EXPECT_NEAR(back.lp.phi, y, 2e-8) << epsg;
            }
        }
    }
}
} // namespace

TEST(WKTReading, EsriTextsGetMethodUnitsAndDatumAndProjectLikePROJ)
{
    for (const EsriCase& c : kEsri) {
        // The trace adds the EPSG code to each failure inside the loop, including those raised in
        // Read and ExpectAgreement.
        SCOPED_TRACE(c.epsg);
        const ProjectionAccess p = Read(Fixture(c.epsg));
        EXPECT_EQ(c.method, p.GetCoordTransformation());
        // The codes for unit, datum and projected system all stay 0, since these texts describe a
        // system by names and numbers. What a projection needs must therefore come from the
        // method, the factors and the parameters.
        EXPECT_EQ(0, p.GetLinearUnit());
        EXPECT_EQ(c.linearFactor, p.GetLinUnitConversion());
        EXPECT_EQ(0, p.GetDatum());
        EXPECT_TRUE(p.GetDatumName().startsWith("D_"));
        EXPECT_EQ(0, p.GetAngularUnit());
        EXPECT_TRUE(p.IsValid());
        EXPECT_EQ(0, p.GetProjectedCS());
        ExpectAgreement(p, c.baseGCS, c.epsg);
    }
    // Parameter names and values as the text gave them (Tennessee, NAD27, US feet).
    const ProjectionAccess tn = Read(Fixture(2204));
    double v = 0;
    // Parameters are looked up by numeric code, while mName keeps the spelling of the text.
    ASSERT_TRUE(tn.GetParameterValue(8821, v));
    EXPECT_EQ(34.6666666666667, v);
    EXPECT_EQ(QString("Latitude_Of_Origin"), tn.GetParameters().value(8821).mName);
    ASSERT_TRUE(tn.GetParameterValue(8826, v));
    EXPECT_EQ(2000000.0, v);
    EXPECT_EQ(QString("US survey foot"), tn.GetLinUnitName());
    EXPECT_EQ(QString("Lambert_Conformal_Conic"), tn.GetProjectionName());

    // Projection names outside the table leave a description that cannot be projected, cleanly.
    for (int code : { 3031, 32661, 3376, 22300 }) {
        // Read also expects SetWKTInfo to succeed for these texts. An unknown projection therefore
        // shows only in the method -1 and in the null bridge, not in the return value.
        const ProjectionAccess p = Read(Fixture(code));
        EXPECT_EQ(-1, p.GetCoordTransformation()) << code;
        EXPECT_FALSE(MakeBridge(p)) << code;
    }
    // So do parameter names the method does not read ("latitude_of_center" for an azimuthal text).
    const ProjectionAccess atlas = Read(Fixture(2163));
    EXPECT_EQ(9820, atlas.GetCoordTransformation());
    // The error text outlives the call that set it, and the loop above has just made several
    // bridges fail. Clearing it first ties the message below to this one failure.
    Kestrels::sClearKRError();
    EXPECT_FALSE(MakeBridge(atlas));
    EXPECT_STREQ("Projection error: parameter code 8801 not specified", Kestrels::KRError());
    // Geographic texts.
    const ProjectionAccess ntf = Read(Fixture(4807));
    EXPECT_TRUE(ntf.GetProjectionName().isEmpty());
    EXPECT_EQ(0.0157079632679489, ntf.GetAngUnitConversion());
    // The longitude of the meridian stays in degrees although the system counts in gons; in gons
    // it would be about 2.5969213.
    EXPECT_EQ(2.33722917, ntf.GetPrimeMeridianLongitude());
}

TEST(WKTReading, CodesNamesAndTheWriter)
{
    // An EPSG geographic code goes through the catalogue; the description keeps code 0.
    WKTInfo info;
    QString error;
    const char* wgs = "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
                      "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433],AUTHORITY[\"EPSG\",\"4326\"]]";
    ASSERT_TRUE(ParseWKTString(wgs, info, error));
    ProjectionAccess p;
    p.SetWKTInfo(info);
    EXPECT_EQ(0, p.GetGeographicCS());
    EXPECT_EQ(4326, p.GetGCSCode());
    // The text gave the code in quotes, and the writer puts it back as a bare number.
    EXPECT_TRUE(p.GetGEOGCSString().endsWith(",AUTHORITY[\"EPSG\",4326]]"));

    // A datum code from the text: the datum comes from the catalogue, the angular unit code is not
    // taken from the text, yet its factor lets points be converted.
    const char* withDatum = "GEOGCS[\"g\",DATUM[\"d\",SPHEROID[\"s\",6378137,298.257223563],AUTHORITY[\"EPSG\",6326]],"
                            "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]";
    ASSERT_TRUE(ParseWKTString(withDatum, info, error));
    ProjectionAccess d;
    d.SetWKTInfo(info);
    EXPECT_EQ(6326, d.GetDatum());
    EXPECT_EQ(-1, d.GetAngularUnit());
    double r = 0;
    // The factor has 15 significant digits, so 180 times it only comes close to pi, hence the
    // comparison with a tolerance.
    EXPECT_TRUE(d.ConvertAngleToRadians(180, r));
    EXPECT_NEAR(M_PI, r, 1e-13);

    // A record with nothing but a projection name is enough to choose this method.
    WKTInfo tm;
    tm.mProjectionName = "Transverse_Mercator";
    ProjectionAccess t;
    t.SetWKTInfo(tm);
    EXPECT_EQ(9807, t.GetCoordTransformation());
    EXPECT_EQ(QString("Transverse_Mercator"), t.GetProjectionName());
    // Projection names are matched with their case. A refused name returns false and leaves the
    // earlier method in place, which the next line checks.
    EXPECT_FALSE(t.SetWKTProjection("transverse_mercator", {}));
    EXPECT_EQ(9807, t.GetCoordTransformation());
    // Standard parallels are counted from keys that begin with "Standard_Parallel".
    EXPECT_TRUE(t.SetWKTProjection("Lambert_Conformal_Conic", { { "Standard_Parallel_1", 1 } }));
    EXPECT_EQ(9801, t.GetCoordTransformation());
    // The second key has neither the capitals nor the underscores, so it is not counted: Mercator
    // is seen with one standard parallel and becomes 9805. Without any parallel the same name is
    // refused below.
    EXPECT_TRUE(t.SetWKTProjection("Mercator", { { "Standard_Parallel_1", 1 }, { "standard parallel 2", 2 } }));
    EXPECT_EQ(9805, t.GetCoordTransformation());
    EXPECT_FALSE(t.SetWKTProjection("Mercator", {}));

    // The writer: parameters in code order, numbers in shortest exact form.
    ProjectionAccess robin;
    // The geographic code alone supplies the names, the spheroid and the angular unit found in the
    // expected text.
    robin.SetGeographicCS(4326);
    robin.SetProjectionName("Robinson");
    robin.SetProjectedCSName("World_Robinson");
    robin.SetLinearUnit(9001);
    // Added as 8807, 8802, 8806 and written as 8802, 8806, 8807. The call takes no names, so those
    // in the text come from the codes, and 500000.0 is written without a decimal point.
    robin.AddParameter(8807, 0.0);
    robin.AddParameter(8802, 10.5);
    robin.AddParameter(8806, 500000.0);
    EXPECT_EQ(
        QString("PROJCS[\"World_Robinson\",GEOGCS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",SPHEROID["
                "\"WGS_1984\",6378137,298.2572236]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]],"
                "PROJECTION[\"Robinson\"],PARAMETER[\"Longitude_of_natural_origin\",10.5],PARAMETER[\"False_easting\","
                "500000],PARAMETER[\"False_northing\",0],UNIT[\"Meter\",1]]"),
        robin.ConstructWKTString());
    EXPECT_TRUE(ProjectionAccess::SpheroidsEqual(robin, p) == false);
    EXPECT_TRUE(ProjectionAccess::SpheroidsEqual(robin, robin));
}

TEST(WKTReading, WrittenTextReadsBackAsTheSameDescription)
{
    // Among these, 27572 brings gons and the Paris meridian, 2204 brings US feet, and 4807 is a
    // geographic text without a projection.
    for (int code : { 27572, 2204, 3078, 3410, 28992, 4807 }) {
        const ProjectionAccess first = Read(Fixture(code));
        const QByteArray written = first.ConstructWKTString().toUtf8();
        const ProjectionAccess second = Read(written);
        SCOPED_TRACE(written.constData());
        ExpectSameDescription(first, second);
    }
}

TEST(ProjectionRecord, SaveAndRestoreEveryLayout)
{
    ProjectionAccess p = Read(Fixture(27572));
    // This text differs from anything ConstructWKTString would produce, so finding it after the
    // restore proves that it was read from the stream and not rebuilt.
    p.SetWKTString("the text as read");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        p.Save(out);
    }
    {
        QDataStream in(bytes);
        ProjectionAccess q;
        ASSERT_TRUE(q.Restore(in, 104004));
        ExpectSameDescription(p, q);
        EXPECT_EQ(p.ParsedWKTInfo(), q.ParsedWKTInfo());
        EXPECT_EQ(QString("the text as read"), q.GetWKTString());
    }
    {
        // 104003 has no text: it is rebuilt.
        QDataStream in(bytes.left(bytes.size() - 4 - 2 * p.GetWKTString().size()));
        // The text is the last item of a current record. QDataStream stores a string as a 4-byte
        // length and 2 bytes for each UTF-16 unit, so the cut above removes 4 + 2 * 16 = 36 bytes
        // and leaves the older layout.
        ProjectionAccess q;
        ASSERT_TRUE(q.Restore(in, 104003));
        EXPECT_EQ(q.ConstructWKTString(), q.GetWKTString());
        EXPECT_EQ(p.ParsedWKTInfo(), q.ParsedWKTInfo());
    }
    {
        // 104001/104002: items 1 to 22, then the older parsed-record part, built by hand.
        QByteArray old;
        QDataStream out(&old, QIODevice::WriteOnly);
        ProjectionAccess empty;
        QByteArray head;
        {
            QDataStream h(&head, QIODevice::WriteOnly);
            p.Save(h);
        }
        // Items 1 to 22 are the head of a current record up to the parsed part.
        ProjectionAccess headOnly = p;
        QByteArray full;
        {
            QDataStream f(&full, QIODevice::WriteOnly);
            headOnly.Save(f);
        }
        QDataStream measure(full);
        ProjectionAccess scratch;
        scratch.Restore(measure, 104004);
        const WKTInfo& w = p.ParsedWKTInfo();
        // Length of items 1 to 22: everything before the parsed record's first string.
        QByteArray tail;
        {
            QDataStream t(&tail, QIODevice::WriteOnly);
            t << w.mPCSName << w.mGCSName;
        }
        // The two names are searched for as serialized bytes, lengths included. This needs the
        // pair to occur first at the start of the parsed part; an earlier match would cut the head
        // short, and the parameters compared below would no longer agree.
        const int headLength = full.indexOf(tail);
        ASSERT_GT(headLength, 0);
        old = full.left(headLength);
        // Append keeps the head just copied. Without it writing would begin at offset 0, over the
        // head.
        QDataStream o(&old, QIODevice::WriteOnly | QIODevice::Append);
        QMap<QString, double> params { { "Scale_Factor", 0.5 } };
        // The older part has no geographic name after the projected one: six names, five numbers,
        // the meridian's name, then a count followed by name and value pairs. The values differ on
        // purpose from those in the head, so the checks below can tell which part each came from.
        o << QString("pcs") << QString("proj") << QString("datum") << QString("sph") << QString("lin") << QString("ang")
          << 1.5 << 0.25 << 6378000.0 << 300.0 << 2.0 << QString("pm") << quint32(1) << QString("Scale_Factor") << 0.5;
        QDataStream in(old);
        ProjectionAccess q;
        ASSERT_TRUE(q.Restore(in, 104002));
        EXPECT_EQ(p.GetParameters(), q.GetParameters());
        EXPECT_EQ(QString("pcs"), q.ParsedWKTInfo().mPCSName);
        EXPECT_EQ(QString("pm"), q.ParsedWKTInfo().mPrimeMeridianName);
        EXPECT_EQ(6378000.0, q.ParsedWKTInfo().mSemiMajorAxis);
        EXPECT_EQ(params, q.ParsedWKTInfo().mParameters);
        EXPECT_EQ(q.ConstructWKTString(), q.GetWKTString());
    }
}

TEST(ProjectionRecord, RawLayoutFromHandBuiltBytes)
{
    // Builds the raw record byte by byte, because its numbers are little-endian while QDataStream
    // writes big-endian by default. A badLength other than 0 takes the place of the parameter
    // count and ends the record there.
    auto raw = [](bool cut, qint32 badLength) {
        QByteArray b;
        auto dbl = [&](double v) {
            quint64 bits;
            std::memcpy(&bits, &v, 8);
            char le[8];
            qToLittleEndian(bits, le);
            b.append(le, 8);
        };
        auto i32 = [&](qint32 v) {
            char le[4];
            qToLittleEndian(v, le);
            b.append(le, 4);
        };
        // The length counts the closing zero byte, so "Grad" is stored as 5, its four letters and
        // a zero.
        auto text = [&](const QByteArray& t) {
            i32(t.size() + 1);
            b.append(t);
            b.append('\0');
        };
        for (double v : { 2.33722917, 6378249.2, 293.466021293627, 0.0157079632679489, 1.0 })
            dbl(v);
        for (const char* t : { "NTF_Paris_Lambert_Zone_II", "Lambert_Conformal_Conic", "D_NTF", "Clarke_1880_IGN",
                               "Grad", "Meter", "Paris" })
            text(t);
        if (badLength) {
            i32(badLength);
            return b;
        }
        // This count must match the number of pairs in params.
        i32(5);
        const std::pair<const char*, double> params[] = { { "False_Easting", 600000 },
                                                          { "False_Northing", 2200000 },
                                                          { "Central_Meridian", 0 },
                                                          { "Standard_Parallel_1", 52 },
                                                          { "Scale_Factor", 0.99987742 } };
        for (const auto& pr : params) {
            text(pr.first);
            dbl(pr.second);
        }
        // The cut takes 3 of the 8 bytes of the last value, so the record breaks off inside a
        // number.
        return cut ? b.left(b.size() - 3) : b;
    };
    {
        QDataStream in(raw(false, 0));
        ProjectionAccess q;
        ASSERT_TRUE(q.Restore(in, 104000));
        // The record holds no method code. It is worked out from the projection name and the
        // single standard parallel, as for a text.
        EXPECT_EQ(9801, q.GetCoordTransformation());
        EXPECT_EQ(QString("NTF_Paris_Lambert_Zone_II"), q.GetProjectedCSName());
        EXPECT_EQ(0, q.GetDatum());
        EXPECT_EQ(0, q.GetAngularUnit());
        EXPECT_EQ(0.99987742, q.GetParameters().value(8805).mValue);
        EXPECT_EQ(q.ConstructWKTString(), q.GetWKTString());
        EXPECT_TRUE(q.GetGeographicCSName().isEmpty());
        // The restored record must project just as the Esri text of the same system does, again
        // through the gon branch.
        ExpectAgreement(q, 4807, 27572);
    }
    // One count is negative and the other is the largest a signed 32-bit number holds; neither has
    // any pairs behind it.
    for (qint32 bad : { -1, 0x7fffffff }) {
        QDataStream in(raw(false, bad));
        ProjectionAccess q;
        EXPECT_FALSE(q.Restore(in, 104000)) << bad;
    }
    QDataStream cut(raw(true, 0));
    ProjectionAccess q;
    EXPECT_FALSE(q.Restore(cut, 103000));
    // A current record with an impossible parameter count fails without allocating for it.
    QByteArray huge;
    {
        // Eight integers, five doubles and eight strings make 21 items, so the count written next
        // is item 22. It claims 4294967280 parameters, and the stream ends right after it.
        QDataStream out(&huge, QIODevice::WriteOnly);
        for (int i = 0; i < 8; ++i)
            out << qint32(0);
        for (int i = 0; i < 5; ++i)
            out << 0.0;
        for (int i = 0; i < 8; ++i)
            out << QString();
        out << quint32(0xfffffff0);
    }
    QDataStream in(huge);
    ProjectionAccess h;
    EXPECT_FALSE(h.Restore(in, 104004));
}
