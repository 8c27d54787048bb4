// Damaged WKT texts and projection records: every one is refused or read without a crash.

#include "CrsTestAccess.h"
#include "TestPaths.h"
#include "WKTParser.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

TEST(HostileInput, MutatedWKTNeverCrashes)
{
    QFile f(TestPaths::Data(QStringLiteral("esri_wkt/3078.prj")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll().trimmed();
    std::mt19937 random(20261216);
    const char alphabet[] = "[],\"0123456789.eE+-_ AZaz\n\t()PROJCSGEOGUNIT";
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = original;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const int at = int(random() % unsigned(text.size()));
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            case 1: text.remove(at, 1 + int(random() % 8)); break;
            default: text.insert(at, alphabet[random() % (sizeof alphabet - 1)]); break;
            }
        }
        WKTInfo info;
        QString error;
        if (ParseWKTString(text.constData(), info, error)) {
            ++accepted;
            EXPECT_TRUE(error.isEmpty());
            // Whatever was accepted can be turned into a description and asked for an init string.
            ProjectionAccess p;
            p.SetWKTInfo(info);
            QString init;
            try {
                KestrelsAccess::GetProjFields(p, init);
            } catch (const std::exception&) {
            }
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST(HostileInput, ProjectionRecordCutAtEveryLength)
{
    QFile f(TestPaths::Data(QStringLiteral("esri_wkt/2204.prj")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    WKTInfo info;
    QString error;
    ASSERT_TRUE(ParseWKTString(f.readAll().trimmed().constData(), info, error));
    ProjectionAccess p;
    p.SetWKTInfo(info);
    p.SetWKTString(QString::fromLatin1("text"));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        p.Save(out);
    }
    for (int length = 0; length < bytes.size(); ++length) {
        QDataStream in(bytes.left(length));
        ProjectionAccess q;
        EXPECT_FALSE(q.Restore(in, 104004)) << length;
    }
    // Random bytes in every layout.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        QByteArray junk(int(random() % 400), '\0');
        for (char& c : junk)
            c = char(random());
        for (int version : { 104004, 104003, 104002, 104000 }) {
            QDataStream in(junk);
            ProjectionAccess q;
            q.Restore(in, version);
        }
    }
}

TEST(HostileInput, MemberProjectionAndPrimeMeridianWrap)
{
    // A Mercator on a sphere counted from Paris: 179 degrees east of Paris lies 179 degrees from the
    // central meridian whatever the wrap at the antimeridian, so x = R * 179 * pi / 180 (closed form).
    class Geography : public KestrelsAccess
    {
    public:
        using Kestrels::ProjectPoint;
        KRProjectionInfo& projection() { return mProjection; }
    };
    Geography g;
    KRProjectionInfo& p = g.projection();
    p.SetCoordTransformation(9804);
    p.SetLinearUnit(9001);
    p.SetAngularUnit(9102);
    p.SetPrimeMeridian(8903);
    p.SetSemiMajorAxis(6371000);
    p.SetInverseFlattening(0);
    for (int code : { 8801, 8802, 8806, 8807 })
        p.AddParameter(code, 0.0);
    p.AddParameter(8805, 1.0);
    double x = 179, y = 0;
    ASSERT_TRUE(g.ProjectPoint(x, y));
    EXPECT_NEAR(6371000 * 179 * M_PI / 180, x, 1e-6);
    EXPECT_NEAR(0.0, y, 1e-6);
    x = -179;
    ASSERT_TRUE(g.ProjectPoint(x, y));
    EXPECT_NEAR(-6371000 * 179 * M_PI / 180, x, 1e-6);

    // No method: the member fails without touching the point.
    Geography none;
    double nx = 1, ny = 2;
    EXPECT_FALSE(none.ProjectPoint(nx, ny));
    EXPECT_EQ(1.0, nx);
    EXPECT_EQ(2.0, ny);
}
