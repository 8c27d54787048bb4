// The program's geographies: the centroid geography of a polygon geography against R's sf, the
// subset geography of chosen objects and its parent links, objects removed from a parent, and the
// selection layers a geography read from a project file gets.

#include "BuiltChains.h"
#include "CapturedWarnings.h"
#include "KRObjectChain.h"
#include "LoadingVersionScope.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "geography/GeographyDerivation.h"
#include "geography/MGeoVectorData.h"
#include "frames/MLogView.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "SfShapes.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "VELTBuilder.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class DerivedGeographies : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }

    // A vector geography of the objects, registered with the window; the geography.
    MGeoVectorData* AddGeography(const QVector<ObjectShapes>& objects, const QString& name)
    {
        VELTBuilder builder(RectInT(Rect2D { -20, 40, -20, 40 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        AddChains(builder, objects);
        const QString path = folder.filePath(name + QStringLiteral(".geo"));
        EXPECT_TRUE(builder.Finish(path.toUtf8().constData(), nullptr));
        const int id =
            controller->AddNewVectorGeography(path, name, QStringLiteral("Drawn by hand"), DateOnly, -1, nullptr);
        return controller->GetVectorGeography(id);
    }

    // A decimal series dataset with one value per object over [0, 100].
    static int AddValues(MGeoVectorData* geography, const QString& name, const QVector<double>& values)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSeries, 1, QString());
        for (int i = 0; i < values.size(); ++i)
            source->AddTimeSeriesValues(
                id, 0, unsigned(i), QVector<QPair<TimeStamp, double>> { { TimeStamp(0, 100, true, true), values[i] } },
                true, true);
        return id;
    }

    // The values of the named dataset at the time; missing objects as NaN.
    static QVector<double> Values(MGeoVectorData* geography, const QString& name, qint64 time)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        for (const DataId& id : source->GetDatasetIds()) {
            if (source->GetDisplayName(id) != name)
                continue;
            QVector<double> values;
            QSet<int> missing;
            source->GetVectorDataset(id)->GetValues(0, time, values, missing, false);
            for (int index : missing)
                values[index] = std::nan("");
            return values;
        }
        return {};
    }

    // The geography registered last.
    MGeoVectorData* Newest() const { return controller->GetVectorGeography(controller->GetGeoData().lastKey()); }

    static KRPolygon* Polygon(const QList<QList<QPointF>>& rings)
    {
        QList<QPolygonF> polygons;
        for (const QList<QPointF>& ring : rings)
            polygons.append(QPolygonF(ring.toVector()));
        return new KRPolygon(polygons, 2);
    }

    QTemporaryDir folder;
    CapturedWarnings warnings;
};

TEST_F(DerivedGeographies, CentroidsAgreeWithSfAndSelfIntersectingObservationsAreLeftOut)
{
    const Shapes shapes = ReadShapes();
    ASSERT_EQ(shapes.polygons.size(), 3);
    const timeRange first(0, 50, true, false), second(50, 100, true, true);
    // A bow tie: its edges cross at (5, 5).
    const QList<QList<QPointF>> bowTie { { { 0, 0 }, { 10, 10 }, { 10, 0 }, { 0, 10 } } };
    MGeoVectorData* source =
        AddGeography({ { { first, Polygon(shapes.polygons["P1"]) }, { second, Polygon(shapes.polygons["P1"]) } },
                       { { first, Polygon(shapes.polygons["P2"]) }, { second, Polygon(shapes.polygons["P2"]) } },
                       { { first, Polygon(shapes.polygons["P3"]) }, { second, Polygon(bowTie) } },
                       { { first, Polygon(shapes.polygons["P3"]) }, { second, Polygon(shapes.polygons["P1"]) } } },
                     QStringLiteral("tracts"));
    ASSERT_NE(source, nullptr);
    AddValues(source, QStringLiteral("income"), { 10, 20, 30, 40 });

    source->BuildCentroidGeography(QStringLiteral("centres"), true);
    MGeoVectorData* centres = Newest();
    ASSERT_NE(centres, source);
    EXPECT_EQ(centres->GetName(), QStringLiteral("centres"));
    EXPECT_EQ(centres->GetKestrels()->GetGeographyType(), GeoPoints);
    EXPECT_EQ(centres->GetParentId(), source->GetId());
    EXPECT_EQ(centres->GetParentObjectIds(), QVector<int>({ 0, 1, 2, 3 }));
    EXPECT_TRUE(centres->GetMetaData()[QStringLiteral("History")].toString().startsWith(
        QStringLiteral("Centroids derived from tracts on ")));

    // sf::st_centroid of P1, P2, P3 (tests/data/sf/reference.txt, from reference.R).
    QMap<QString, QPointF> reference;
    for (const QString& line : Lines(QStringLiteral("reference.txt"))) {
        const QStringList w = Words(line);
        if (w[0] == QLatin1String("centroid"))
            reference[w[1]] = QPointF(w[2].toDouble(), w[3].toDouble());
    }
    ASSERT_EQ(reference.size(), 3);
    const QVector<double> xEarly = Values(centres, QStringLiteral("X"), 25);
    const QVector<double> yEarly = Values(centres, QStringLiteral("Y"), 25);
    const QVector<double> xLate = Values(centres, QStringLiteral("X"), 75);
    ASSERT_EQ(xEarly.size(), 4);
    const char* early[] = { "P1", "P2", "P3", "P3" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(xEarly[i], reference[early[i]].x(), 1e-9 * std::fabs(reference[early[i]].x())) << i;
        EXPECT_NEAR(yEarly[i], reference[early[i]].y(), 1e-9 * std::fabs(reference[early[i]].y())) << i;
    }
    // The bow tie's observation is left out: object 2 has a point only before 50.
    EXPECT_NEAR(xLate[0], reference["P1"].x(), 1e-9 * reference["P1"].x());
    EXPECT_TRUE(std::isnan(xLate[2]));
    EXPECT_NEAR(xLate[3], reference["P1"].x(), 1e-9 * reference["P1"].x());
    const KRObjectChain* chain = centres->GetKestrels()->GetObjectChains().value(centres->GetKestreletId(2));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetObservations().size(), 1);

    // Named once in the log and in a warning; the source's datasets were copied.
    EXPECT_EQ(warnings,
              QStringList { applicationName
                            + QStringLiteral(": Note: Some centroids could not be calculated because their "
                                             "polygons contained self-intersections.  See the log for details.") });
    const QString log = controller->GetLogView()->toPlainText();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Centroid calculation error: Some polygons have self-intersections.\nIds: 2 ")))
        << qPrintable(log);
    EXPECT_EQ(Values(centres, QStringLiteral("income"), 25), QVector<double>({ 10, 20, 30, 40 }));
    EXPECT_EQ(centres->GetVectorDataSource()->GetDisplayName(centres->GetVectorDataSource()->GetDatasetIds().last()),
              QStringLiteral("Y"));
}

TEST(CentroidLog, IndexesBreakTheLineAfterEveryTenthPosition)
{
    // By hand from the rule: "," after all but the last, then a line feed at positions 10, 20, ...
    // and a space elsewhere.
    const QString head =
        QStringLiteral("<b>Centroid calculation error:</b> Some polygons have self-intersections.\nIds: ");
    EXPECT_EQ(GeographyDerivation::MissingCentroidsText({ 4 }), head + QStringLiteral("4 "));
    EXPECT_EQ(GeographyDerivation::MissingCentroidsText({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }),
              head + QStringLiteral("0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"));
    EXPECT_EQ(GeographyDerivation::MissingCentroidsText({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }),
              head + QStringLiteral("0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\n11 "));
}

TEST_F(DerivedGeographies, ASubsetFollowsObjectOrderAndKeepsItsParentLinksThroughRemovals)
{
    QVector<ObjectShapes> points;
    for (int i = 0; i < 12; ++i)
        points.append({ { timeRange(0, 100, true, true), new KRPoint(i, 2.0 * i) } });
    MGeoVectorData* source = AddGeography(points, QStringLiteral("wells"));
    ASSERT_NE(source, nullptr);
    QVector<double> depths;
    for (int i = 0; i < 12; ++i)
        depths.append(100 + i);
    AddValues(source, QStringLiteral("depth"), depths);

    // An unordered set: the subset's objects still follow the source's order.
    controller->CreateSubsetGeography(source, QStringLiteral("some wells"), true, QSet<int> { 11, 7, 9, 8, 10 });
    MGeoVectorData* subset = Newest();
    ASSERT_NE(subset, source);
    EXPECT_EQ(subset->GetName(), QStringLiteral("some wells"));
    EXPECT_EQ(subset->GetParentId(), source->GetId());
    EXPECT_EQ(subset->GetParentObjectIds(), QVector<int>({ 7, 8, 9, 10, 11 }));
    EXPECT_EQ(Values(subset, QStringLiteral("depth"), 50), QVector<double>({ 107, 108, 109, 110, 111 }));
    for (int k = 0; k < 5; ++k) {
        const Rect2D box = subset->GetKestrels()
                               ->GetObjectChains()
                               .value(subset->GetKestreletId(k))
                               ->GetBoundingRegion(*subset->GetKestrels()->GetRTree())
                               .Space();
        EXPECT_EQ(box.xmin, 7 + k) << k;
        EXPECT_EQ(box.ymin, 2.0 * (7 + k)) << k;
    }
    EXPECT_TRUE(subset->GetMetaData()[QStringLiteral("History")].toString().contains(QStringLiteral(" from wells\n")));

    subset->RemoveObjects({ 1, 3 });
    EXPECT_EQ(subset->GetParentObjectIds(), QVector<int>({ 7, 9, 11 }));

    // Removing selected objects of the parent cuts the links of the subset objects made from them.
    source->GetAttributes(0)->SetAttribute(1, 9, true);
    source->GetAttributes(0)->SetAttribute(1, 2, true);
    controller->RemoveObjects(source);
    EXPECT_EQ(source->GetObjectCount(), 10u);
    EXPECT_EQ(subset->GetParentObjectIds(), QVector<int>({ 7, -1, 11 }));

    // No objects: nothing is made.
    const int before = controller->GetGeoData().size();
    controller->CreateSubsetGeography(source, QStringLiteral("none"), false, {});
    EXPECT_EQ(controller->GetGeoData().size(), before);
}

TEST_F(DerivedGeographies, AGeographyReadFromAProjectHasItsSelectionLayers)
{
    MGeoVectorData* source = AddGeography({ { { timeRange(0, 100, true, true), new KRPoint(1, 1) } },
                                            { { timeRange(0, 100, true, true), new KRPoint(2, 2) } } },
                                          QStringLiteral("pair"));
    ASSERT_NE(source, nullptr);
    const int id = source->GetId();
    const QString path = folder.filePath(QStringLiteral("pair.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    ASSERT_TRUE(controller->OpenProjectFile(path));
    MGeoVectorData* read = controller->GetVectorGeography(id);
    ASSERT_NE(read, nullptr);
    MAttributes* layers = read->GetAttributes(0);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetAttributeCount(), 3);
    EXPECT_EQ(layers->GetStateCount(0, true), 2);
    EXPECT_EQ(layers->GetStateCount(1, true), 0);
    EXPECT_EQ(layers->GetStateCount(2, true), 0);
}

} // namespace

namespace {

// A vector record of version 1.2.0 (102000) as the data library reads it, for the two objects of
// the geography, then the fields the program kept after it: date and time flags, the history, a
// time stamp, the parent geography id and the parent object ids (count given separately).
QByteArray OldVectorRecord(MGeoVectorData& geography, qint8 hasDate, qint8 hasTime, quint32 parentCount,
                           const QVector<qint32>& parentIds)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    geography.GetKestrels()->Save(out, nullptr);
    const QVector<int>& chains = geography.GetKestreletIdMap();
    out << qint32(6) << qint32(7);
    out << quint32(2) << qint32(chains[0]) << qint32(0) << qint32(chains[1]) << qint32(1);
    out << quint32(0); // no weight sets
    out << quint32(2) << qint32(chains[0]) << qint32(chains[1]);
    out << qint32(1) << qint32(6 << 16) << quint32(0) << quint32(0) << quint32(0) << quint32(0) << qint32(2)
        << qint32(0) << quint32(0);
    out << hasDate << hasTime << QStringLiteral("Imported long ago") << TimeStamp(0, 10, true, true);
    out << qint32(3) << parentCount;
    for (qint32 id : parentIds)
        out << id;
    return bytes;
}

TEST_F(DerivedGeographies, AnOldRecordGivesItsTimeFormatHistoryAndParentLinks)
{
    MGeoVectorData* source = AddGeography({ { { timeRange(0, 100, true, true), new KRPoint(1, 1) } },
                                            { { timeRange(0, 100, true, true), new KRPoint(2, 2) } } },
                                          QStringLiteral("pair"));
    ASSERT_NE(source, nullptr);
    const int nextId = MGeoData::GetNextId();
    LoadingVersionScope old(102000);
    // Date flag 1 and time flag 0: dates; date flag 0: times of day; both set: dates and times.
    const struct
    {
        qint8 date, time;
        TimeFormat format;
    } flags[] = { { 1, 0, DateOnly }, { 0, 1, TimeOfDay }, { 1, 1, DateAndTime } };
    for (const auto& f : flags) {
        const QByteArray bytes = OldVectorRecord(*source, f.date, f.time, 2, { 5, 8 });
        QDataStream in(bytes);
        MGeoVectorData restored(QString(), DateAndTime, ControllerBase::GetVELTDataPath());
        ASSERT_TRUE(restored.RestoreFromStream(in)) << int(f.date) << int(f.time);
        EXPECT_EQ(restored.GetTheTimeFormat(), f.format);
        EXPECT_EQ(restored.GetMetaData()[QStringLiteral("History")].toString(), QStringLiteral("Imported long ago"));
        EXPECT_EQ(restored.GetParentId(), 3);
        EXPECT_EQ(restored.GetParentObjectIds(), QVector<int>({ 5, 8 }));
        ASSERT_NE(restored.GetAttributes(0), nullptr);
        EXPECT_EQ(restored.GetAttributes(0)->GetStateCount(0, true), 2);
        EXPECT_TRUE(in.atEnd());
    }
    // A count of parent ids the rest of the record cannot hold is refused before anything is
    // allocated for it.
    const QByteArray hostile = OldVectorRecord(*source, 1, 0, 0x7FFFFFFF, { 5, 8 });
    QDataStream in(hostile);
    MGeoVectorData refused(QString(), DateAndTime, ControllerBase::GetVELTDataPath());
    EXPECT_FALSE(refused.RestoreFromStream(in));
    MGeoData::SetNextId(nextId);
}

} // namespace
