// Turnbull's method as a new user runs it on NY8: chosen from the Methods menu, the host-built panel
// filled page by page (cases, population, a threshold of 5,000 people, 999 runs), Run. The datasets
// and the cluster set hold what tests/data/clusters/reference.R works out in R from queen contiguity
// rings (spdep::poly2nb), and the result map draws a significant tract in red and one that alone
// holds more than the threshold in light blue.

#include "FirstHourFixture.h"

#include "AdjacencySet.h"
#include "IntegerParameter.h"
#include "PluginAPI.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int Runs = 999;
constexpr int ScriptRuns = 99999;

struct ReferenceRow
{
    double statistic = 0;
    double p = 0;
    QVector<QPair<int, double>> members;
};

QVector<ReferenceRow> TurnbullRings()
{
    QFile file(TestPaths::Data(QStringLiteral("clusters/ny8_turnbull_rings_5000.csv")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.readLine();
    QVector<ReferenceRow> rows;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().trimmed().split(QLatin1Char(','));
        if (cells.size() < 5)
            continue;
        ReferenceRow row;
        row.statistic = cells[1].toDouble();
        row.p = cells[2].toDouble();
        for (const QString& member : cells[4].split(QLatin1Char(';')))
            row.members.append(
                { member.section(QLatin1Char(':'), 0, 0).toInt(), member.section(QLatin1Char(':'), 1).toDouble() });
        rows.append(row);
    }
    return rows;
}

class TurnbullFromMenu : public FirstHourFixture
{
protected:
    // The panel's parameter of the name, on the page the panel shows.
    template <class Parameter>
    Parameter* Shown(const QString& name) const
    {
        for (Parameter* parameter : CurrentPanel()->findChildren<Parameter*>())
            if (parameter->getParName() == name && parameter->isVisible())
                return parameter;
        return nullptr;
    }

    // The number typed over the editor's text, as a user selects it and types.
    static void TypeNumber(NumberParameter* parameter, const QString& number)
    {
        QLineEdit* editor = parameter->editor();
        QTest::mouseClick(editor, Qt::LeftButton);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, number);
        QTest::keyClick(editor, Qt::Key_Tab);
    }

    static double Area(MGeoVectorData* geography, unsigned object)
    {
        const Kestrels* store = geography->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(object));
        if (!chain)
            return 0;
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
        return polygon ? polygon->GetArea() : 0;
    }

    // The colours of the 9 x 9 pixels around the world point, by count. The map draws the cluster
    // set as links from each tract's centre, so the centre pixel itself is a link's.
    static QMap<QRgb, int> ColoursAround(MMapWindow* map, const QImage& image, const QPointF& world)
    {
        const QPoint centre = map->GetMapCanvas()->mapFromScene(world);
        QMap<QRgb, int> counts;
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -4; dy <= 4; ++dy)
                ++counts[image.pixel(centre + QPoint(dx, dy))];
        return counts;
    }

    // Most of the pixels around the point are the fill colour, none another category's.
    static void ExpectFill(MMapWindow* map, const QImage& image, const QPointF& world, QRgb fill, int object)
    {
        const QMap<QRgb, int> counts = ColoursAround(map, image, world);
        EXPECT_GT(counts.value(fill), 81 / 2) << object;
        for (QRgb other : { 0xFFE31A1Cu, 0xFFA6CEE3u, 0xFFE6E6E6u })
            if (other != fill)
                EXPECT_EQ(counts.value(other), 0) << object;
    }

    static int DatasetEndingWith(MGeoVectorData* geography, const QString& suffix)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        for (const DataId& id : source->GetDatasetIds())
            if (source->GetDisplayName(id).endsWith(suffix))
                return id;
        return -1;
    }
};

} // namespace

TEST_P(TurnbullFromMenu, ClustersOfNy8FromTheMenu)
{
    MGeoVectorData* ny8 = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("NY8_utm18"));
    ASSERT_TRUE(ny8);
    QAction* entry = MethodEntry(QStringLiteral("Turnbull"));
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentPanel() != nullptr; }, 5000));

    // The first page: the two datasets, the threshold and the runs.
    const QList<DatasetParameter*> datasets = CurrentPanel()->findChildren<DatasetParameter*>();
    ASSERT_EQ(datasets.size(), 2);
    ChooseItem(datasets[0]->datasetCombo(), QStringLiteral("Cases"));
    ChooseItem(datasets[1]->datasetCombo(), QStringLiteral("POP8"));
    bool threshold = false, runs = false;
    for (int guard = 0; guard < 20; ++guard) {
        if (auto* r = Shown<IntegerParameter>(QStringLiteral("Population threshold (R)")); r && !threshold) {
            TypeNumber(r, QStringLiteral("5000"));
            threshold = true;
        }
        if (auto* n = Shown<IntegerParameter>(QStringLiteral("Number of randomizations")); n && !runs) {
            TypeNumber(n, QString::number(Runs));
            runs = true;
        }
        if (!TaskManager()->nextButton()->isEnabled())
            break;
        QTest::mouseClick(TaskManager()->nextButton(), Qt::LeftButton);
    }
    ASSERT_TRUE(threshold && runs);
    KeepScreenshot(TaskManager()->grab().toImage(), QStringLiteral("turnbull-review"));
    ASSERT_TRUE(TaskManager()->runButton()->isEnabled());
    VELT_SetRandomSeed(20261219);
    QTest::mouseClick(TaskManager()->runButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DatasetEndingWith(ny8, QStringLiteral(": significance")) >= 0; }, 60000));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    const int statistic = DatasetEndingWith(ny8, QStringLiteral(": test statistic"));
    const int pValues = DatasetEndingWith(ny8, QStringLiteral(": P-value"));
    const int labels = DatasetEndingWith(ny8, QStringLiteral(": significance"));
    ASSERT_GE(statistic, 0);
    ASSERT_GE(pValues, 0);
    QVector<Interval> times;
    ASSERT_TRUE(VELT_GetAllDatasetTimes(statistic, 0, times));
    ASSERT_EQ(times.size(), 1);
    const qint64 when = (times[0].startTime + times[0].endTime) / 2;

    int clusterSet = -1;
    for (int id : ny8->GetSpatialWeightsIds())
        if (ny8->GetSpatialWeightSet(id)->GetName().endsWith(QStringLiteral(" clusters")))
            clusterSet = id;
    ASSERT_GE(clusterSet, 0);

    const QVector<ReferenceRow> reference = TurnbullRings();
    ASSERT_EQ(reference.size(), int(ny8->GetObjectCount()));
    int significant = -1, alone = -1;
    for (unsigned object = 0; object < ny8->GetObjectCount(); ++object) {
        const ReferenceRow& row = reference[int(object)];
        EXPECT_NEAR(ValueAt(ny8, statistic, object, when).toDouble(), row.statistic,
                    1e-12 * std::max(1.0, row.statistic))
            << object;
        const double p = ValueAt(ny8, pValues, object, when).toDouble();
        const double se = std::sqrt(row.p * (1 - row.p) * (1.0 / Runs + 1.0 / ScriptRuns));
        EXPECT_LE(std::fabs(p - row.p), 4 * se + 1e-12) << object << ": " << p << " against " << row.p;
        QVector<neighborDatum> members;
        VELT_GetSpatialWeights(clusterSet, object, when, members, VELT_MissingData());
        ASSERT_EQ(members.size(), row.members.size()) << object;
        for (int m = 0; m < members.size(); ++m) {
            EXPECT_EQ(members[m].id, row.members[m].first) << object;
            EXPECT_NEAR(members[m].weight, row.members[m].second, 1e-7) << object;
        }
        const QString label = ValueAt(ny8, labels, object, when).toString();
        // Tracts whose decision is beyond doubt, far below alpha or holding more than R alone; the
        // largest of each, so that its centre is well inside the drawn polygon.
        QPointF centre;
        const double area = Area(ny8, object);
        if (row.p < 0.01 && row.members.size() > 1 && InteriorCentroid(ny8, object, centre)) {
            EXPECT_EQ(label, QStringLiteral("Significant at 0.05 level")) << object;
            if (significant < 0 || area > Area(ny8, unsigned(significant)))
                significant = int(object);
        }
        if (row.members.size() == 1 && row.members[0].second < 1 && InteriorCentroid(ny8, object, centre)) {
            EXPECT_EQ(label, QStringLiteral("Pop > threshold")) << object;
            if (alone < 0 || area > Area(ny8, unsigned(alone)))
                alone = int(object);
        }
    }
    ASSERT_GE(significant, 0);
    ASSERT_GE(alone, 0);

    // The result map: the significant tract in red, the tract alone above R in light blue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MapWindows().isEmpty(); }, 20000));
    MMapWindow* map = MapWindows().back();
    // Maximized in the workspace, as a user looks at a map of small tracts.
    auto* frame = qobject_cast<QMdiSubWindow*>(map->parentWidget());
    ASSERT_TRUE(frame);
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    const QImage image = Grab(map);
    KeepScreenshot(map->grab().toImage(), QStringLiteral("turnbull-map"));
    QPointF centre;
    ASSERT_TRUE(InteriorCentroid(ny8, unsigned(significant), centre));
    ExpectFill(map, image, centre, 0xFFE31A1C, significant);
    ASSERT_TRUE(InteriorCentroid(ny8, unsigned(alone), centre));
    ExpectFill(map, image, centre, 0xFFA6CEE3, alone);
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, TurnbullFromMenu, ::testing::Values(QSize(1600, 1200)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
