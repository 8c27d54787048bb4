// A map's "Inspect data" dock as a user meets it: a right click on a county and "Inspect this
// location", or the Inspect tool of the Map menu, list every dataset's value of the clicked county
// beside the values GDAL's ogrinfo prints for that feature; stepping the animation changes the
// values of a dataset of two periods, and the realization box those of a dataset of two draws;
// added, renamed and removed datasets, hidden, moved and removed layers follow; the dock's state
// travels with the project.

#include "../tableimport/TableImportFixture.h"

#include "frames/MAnimationToolBar.h"
#include "MAttributes.h"
#include "legend/MListPane.h"
#include "map/MMapCanvas.h"
#include "layers/MMapLayer.h"
#include "map/MMapWindow.h"
#include "map/MQueryWindow.h"
#include "importers/ShapefileImporter.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "TimeAPI.h"
#include "ArtefactPicture.h"
#include "GridReading.h"
#include "LegendDriving.h"
#include "MapSettled.h"
#include "TreeTexts.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// One feature as ogrinfo prints it: its fields by name and the outer ring of its polygon.
struct Feature
{
    QMap<QString, QString> fields;
    QPolygonF ring;
};

QList<Feature> Ogrinfo(const QString& path, const QString& layer)
{
    QProcess process;
    process.start(QStringLiteral("ogrinfo"), { QStringLiteral("-q"), path, layer });
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QList<Feature> features;
    static const QRegularExpression field(QStringLiteral("^  (\\S+) \\((\\w+)\\) = (.*)$"));
    static const QRegularExpression polygon(QStringLiteral("^  (MULTI)?POLYGON \\(+([^)]*)\\)"));
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("OGRFeature(")))
            features.append(Feature());
        if (features.isEmpty())
            continue;
        if (const QRegularExpressionMatch m = field.match(line); m.hasMatch())
            features.last().fields.insert(m.captured(1), m.captured(3));
        if (const QRegularExpressionMatch m = polygon.match(line); m.hasMatch())
            for (const QString& vertex : m.captured(2).split(QLatin1Char(','))) {
                const QStringList xy = vertex.trimmed().split(QLatin1Char(' '));
                features.last().ring << QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
            }
    }
    return features;
}

// The middle of the widest stretch inside the ring along the horizontal line through the middle
// of its height, with that stretch's width.
QPointF InsidePoint(const QPolygonF& ring, double& width)
{
    const QRectF box = ring.boundingRect();
    const double y = box.center().y() + box.height() * 1e-4;
    QVector<double> crossings;
    for (int i = 0; i < ring.size(); ++i) {
        const QPointF a = ring[i], b = ring[(i + 1) % ring.size()];
        if ((a.y() <= y) != (b.y() <= y))
            crossings << a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
    }
    std::sort(crossings.begin(), crossings.end());
    width = 0;
    QPointF inside;
    for (int i = 0; i + 1 < crossings.size(); i += 2)
        if (crossings[i + 1] - crossings[i] > width) {
            width = crossings[i + 1] - crossings[i];
            inside = QPointF((crossings[i] + crossings[i + 1]) / 2, y);
        }
    return inside;
}

// The rows of a layer entry: dataset name to the text in the value column.
QMap<QString, QString> Rows(const QTreeWidgetItem* layerEntry)
{
    QMap<QString, QString> rows;
    for (int i = 0; layerEntry && i < layerEntry->childCount(); ++i)
        rows.insert(layerEntry->child(i)->text(0), layerEntry->child(i)->text(1));
    return rows;
}

// ogrinfo prints decimals with six places; the window shows up to fifteen digits.
bool SameNumber(const QString& shown, const QString& printed)
{
    bool a = false, b = false;
    const double x = shown.toDouble(&a), y = printed.toDouble(&b);
    return a && b && std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(y));
}

} // namespace

class InspectDataTest : public TableImportFixture
{
protected:
    // A copy of the spdata shapefile in the test's folder, imported with the groups (all its fields
    // when none); the path of the copy's .shp.
    MGeoVectorData* Import(const QString& name, QString& path, const ImportOptions& options,
                           const std::function<QList<DatasetGroup>(ShapefileImporter&)>& groups = {})
    {
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        for (const QString& file : data.entryList({ name + QStringLiteral(".*") }))
            EXPECT_TRUE(QFile::copy(data.filePath(file), dir.filePath(file)));
        path = dir.filePath(name + QStringLiteral(".shp"));
        ShapefileImporter importer(path);
        QString message;
        EXPECT_TRUE(importer.Open(message)) << message.toStdString();
        EXPECT_TRUE(Import(importer, options, message, groups ? groups(importer) : QList<DatasetGroup>()))
            << message.toStdString();
        return created;
    }
    using TableImportFixture::Import;

    static ImportOptions NewStatic()
    {
        ImportOptions options;
        options.geographyName = QStringLiteral("imported");
        return options;
    }

    // A new map of the geography coloured by the dataset, at a size that shows the county well.
    MMapWindow* OpenMap(MGeoVectorData* geography, const QString& layerName, int dataset)
    {
        MMapWindow* map = nullptr;
        EXPECT_TRUE(controller->NewMapWindow(layerName, 0, geography, map, QString(), DataId(dataset)));
        if (!map)
            return nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(map->parentWidget())) {
            sub->showMaximized();
            sub->resize(900, 600);
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(map));
        EXPECT_TRUE(QTest::qWaitFor([map] { return Settled(map); }, 20000));
        return map;
    }

    static bool Settled(MMapWindow* map) { return MapSettled(map); }

    static QDockWidget* InspectDock(MMapWindow* map)
    {
        return map->findChild<QDockWidget*>(QStringLiteral("Inspect window"));
    }

    static QTreeWidget* Tree(MMapWindow* map) { return map->GetQueryWindow()->mListView; }

    static QTreeWidgetItem* LayerEntry(MMapWindow* map, const QString& name)
    {
        QTreeWidget* tree = Tree(map);
        for (int i = 2; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        return nullptr;
    }

    static QPoint PixelOf(MMapWindow* map, const QPointF& world) { return map->GetMapCanvas()->mapFromScene(world); }

    // A right click at the pixel and the context menu's entry of that text.
    static void ChooseFromContextMenu(MMapWindow* map, const QPoint& pixel, const QString& entry)
    {
        bool chosen = false;
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text() == entry) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                }
            if (!chosen)
                menu->close();
        });
        QWidget* viewport = map->GetMapCanvas()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, pixel);
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, pixel);
        EXPECT_TRUE(QTest::qWaitFor([&] { return chosen; }, 5000)) << entry.toStdString();
    }

    // Every field of the feature beside its row in the layer entry.
    static void ExpectRowsOf(const Feature& feature, const QTreeWidgetItem* entry, const char* where)
    {
        const QMap<QString, QString> rows = Rows(entry);
        ASSERT_EQ(rows.size(), feature.fields.size()) << where;
        for (auto it = feature.fields.cbegin(); it != feature.fields.cend(); ++it)
            EXPECT_TRUE(SameNumber(rows.value(it.key()), it.value()))
                << where << ": " << it.key().toStdString() << " shows " << rows.value(it.key()).toStdString()
                << ", ogrinfo prints " << it.value().toStdString();
    }

    static QString KeepScreenshot(QWidget* window, const QString& name)
    {
        return KeepArtefactPicture(window->grab().toImage(), QStringLiteral("inspect"), name);
    }

    void OpensWideEnoughForNamesAndValues(const QSize& mainWindow, bool roomForTheMap);

    // Columbus imported, its 49 counties as ogrinfo reads them, their order by CountiesByWidth and
    // a point inside each.
    void ImportColumbus(MGeoVectorData*& columbus, QList<Feature>& features, QList<int>& counties,
                        QList<QPointF>& insides)
    {
        QString path;
        columbus = Import(QStringLiteral("columbus"), path, NewStatic());
        ASSERT_TRUE(columbus);
        features = Ogrinfo(path, QStringLiteral("columbus"));
        ASSERT_EQ(features.size(), 49);
        counties = CountiesByWidth(features, insides);
    }

    // The counties ordered by the width of their widest inside stretch, widest first.
    static QList<int> CountiesByWidth(const QList<Feature>& features, QList<QPointF>& insides)
    {
        QList<std::pair<double, int>> widths;
        insides.clear();
        for (int i = 0; i < features.size(); ++i) {
            double width = 0;
            insides << InsidePoint(features[i].ring, width);
            widths << std::make_pair(-width, i);
        }
        std::sort(widths.begin(), widths.end());
        QList<int> order;
        for (const auto& w : widths)
            order << w.second;
        return order;
    }
};

TEST_F(InspectDataTest, ClickedCountyShowsItsValuesAndTheDockFollowsTheData)
{
    MGeoVectorData* columbus = nullptr;
    QList<Feature> features;
    QList<int> counties;
    QList<QPointF> insides;
    ASSERT_NO_FATAL_FAILURE(ImportColumbus(columbus, features, counties, insides));
    const int crime = Dataset(columbus, QStringLiteral("CRIME"));
    ASSERT_GE(crime, 0);

    MMapWindow* map = OpenMap(columbus, QStringLiteral("columbus"), crime);
    ASSERT_TRUE(map);
    QDockWidget* dock = InspectDock(map);
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Inspect data"));
    EXPECT_FALSE(dock->isVisible());
    QTreeWidget* tree = Tree(map);
    EXPECT_EQ(TopLevelTexts(tree), QStringList({ "Inspect time", "Inspect point", "columbus" }));

    // A right click on the widest county and "Inspect this location".
    const int county = counties[0];
    const QPoint pixel = PixelOf(map, insides[county]);
    const QPointF clicked = map->GetMapCanvas()->mapToScene(pixel);
    ChooseFromContextMenu(map, pixel, QStringLiteral("Inspect this location"));
    EXPECT_TRUE(dock->isVisible());
    QTreeWidgetItem* entry = LayerEntry(map, QStringLiteral("columbus"));
    ASSERT_TRUE(entry);
    ExpectRowsOf(features[county], entry, "the county inspected from the menu");
    EXPECT_TRUE(SameNumber(Rows(entry).value(QStringLiteral("CRIME")), features[county].fields.value("CRIME")));
    // The point written as "(x, y)" is the clicked point.
    static const QRegularExpression pair(QStringLiteral("^\\((\\S+), (\\S+)\\)$"));
    const QRegularExpressionMatch point = pair.match(tree->topLevelItem(1)->text(1));
    ASSERT_TRUE(point.hasMatch()) << tree->topLevelItem(1)->text(1).toStdString();
    EXPECT_NEAR(point.captured(1).toDouble(), clicked.x(), 1e-3);
    EXPECT_NEAR(point.captured(2).toDouble(), clicked.y(), 1e-3);
    // The menu's inspection selects nothing.
    EXPECT_FALSE(columbus->GetAttributes(0)->GetAttribute(1, unsigned(county)));

    // The Map menu's Inspect tool: a click on the next widest county shows its values and selects it.
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 20000);
    QAction* inspect = nullptr;
    for (QAction* action : map->GetMapMenu()->actions())
        if (action->text() == QStringLiteral("Inspect"))
            inspect = action;
    ASSERT_TRUE(inspect);
    inspect->trigger();
    const int second = counties[1];
    QTest::mouseClick(map->GetMapCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(map, insides[second]));
    ExpectRowsOf(features[second], entry, "the county inspected with the tool");
    EXPECT_TRUE(columbus->GetAttributes(0)->GetAttribute(1, unsigned(second)));
    EXPECT_TRUE(map->statusBar()->currentMessage().startsWith(QStringLiteral("1 object selected")));
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 20000);
    const QString picture = KeepScreenshot(map, QStringLiteral("columbus-inspected"));
    EXPECT_FALSE(picture.isEmpty());

    // A second layer of columbus lists the same values, above the first; a new dataset joins both
    // entries and shows its values at the next inspection.
    MMapWindow* same = map;
    ASSERT_TRUE(controller->NewMapWindow(QStringLiteral("outline"), 0, columbus, same, QString(), DataId()));
    ASSERT_EQ(same, map);
    EXPECT_EQ(TopLevelTexts(tree), QStringList({ "Inspect time", "Inspect point", "outline", "columbus" }));
    MVectorDataSource* source = columbus->GetVectorDataSource();
    const int doubled =
        source->NewVectorDataset(QStringLiteral("twice CRIME"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    QVector<double> twice;
    for (const Feature& feature : features)
        twice << 2 * feature.fields.value(QStringLiteral("CRIME")).toDouble();
    ASSERT_TRUE(source->AddTimeSliceValues(doubled, 0, TimeStamp(qint64(0)), twice, {}, true, true));
    source->AnnounceNewDataset(DataId(doubled), false);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 20000);
    QTest::mouseClick(map->GetMapCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(map, insides[county]));
    for (const char* layer : { "outline", "columbus" }) {
        const QMap<QString, QString> rows = Rows(LayerEntry(map, QString::fromLatin1(layer)));
        EXPECT_TRUE(SameNumber(rows.value(QStringLiteral("CRIME")), features[county].fields.value("CRIME"))) << layer;
        EXPECT_TRUE(SameNumber(rows.value(QStringLiteral("twice CRIME")),
                               QString::number(2 * features[county].fields.value("CRIME").toDouble(), 'g', 17)))
            << layer;
    }

    // Renaming a dataset renames its row in both entries; removing one drops its rows.
    source->SetDisplayName(crime, "crime rate");
    for (const char* layer : { "outline", "columbus" }) {
        const QMap<QString, QString> rows = Rows(LayerEntry(map, QString::fromLatin1(layer)));
        EXPECT_FALSE(rows.contains(QStringLiteral("CRIME"))) << layer;
        EXPECT_TRUE(SameNumber(rows.value(QStringLiteral("crime rate")), features[county].fields.value("CRIME")))
            << layer;
    }
    source->RemoveDatasets({ DataId(doubled) });
    for (const char* layer : { "outline", "columbus" })
        EXPECT_FALSE(Rows(LayerEntry(map, QString::fromLatin1(layer))).contains(QStringLiteral("twice CRIME")))
            << layer;

    // The entries follow the canvas's order, and a hidden layer leaves the list until it shows again.
    MGeoLayer* outline = map->GetGeoLayers()[0];
    MGeoLayer* coloured = map->GetGeoLayers()[1];
    map->GetMapCanvas()->MoveLayer(coloured->GetLayerId(), 0);
    EXPECT_EQ(TopLevelTexts(tree), QStringList({ "Inspect time", "Inspect point", "columbus", "outline" }));
    // The check box of the layer's row in the legend hides and shows it.
    QTreeWidget* legend = map->GetLegendPane();
    ASSERT_TRUE(legend);
    QTreeWidgetItem* outlineRow = legend->findItems(QStringLiteral("outline"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(outlineRow);
    LegendDriving::ClickCheckBox(legend, outlineRow);
    EXPECT_FALSE(outline->IsVisible());
    EXPECT_EQ(TopLevelTexts(tree), QStringList({ "Inspect time", "Inspect point", "columbus" }));
    LegendDriving::ClickCheckBox(legend, outlineRow);
    EXPECT_TRUE(outline->IsVisible());
    EXPECT_EQ(TopLevelTexts(tree).size(), 4);

    // Removing the dataset that colours a layer removes that layer and its entry; removing the
    // last layer from the legend's menu empties the list.
    source->RemoveDatasets({ DataId(crime) });
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(TopLevelTexts(tree), QStringList({ "Inspect time", "Inspect point", "outline" }));
    EXPECT_FALSE(Rows(LayerEntry(map, QStringLiteral("outline"))).contains(QStringLiteral("crime rate")));
    LegendDriving::Menu(legend, legend->findItems(QStringLiteral("outline"), Qt::MatchExactly).value(0),
                        QStringLiteral("Remove"));
    EXPECT_TRUE(map->GetGeoLayers().isEmpty());
    EXPECT_EQ(TopLevelTexts(tree), QStringList({ "Inspect time", "Inspect point" }));
}

TEST_F(InspectDataTest, StepsThroughTimeChangeTheValuesOfTwoPeriods)
{
    // sids with SID74 stamped 1974-78 and SID79 1979-84 as one dataset "SID", and the county names.
    const qint64 from1974 = TimeAPI::ConvertFromDate(QDate(1974, 1, 1));
    const qint64 from1979 = TimeAPI::ConvertFromDate(QDate(1979, 1, 1));
    const qint64 to1985 = TimeAPI::ConvertFromDate(QDate(1985, 1, 1));
    ImportOptions options = NewStatic();
    options.geographyTimeStamp = TimeStamp(from1974, to1985, true, false);
    QString path;
    MGeoVectorData* sids = Import(QStringLiteral("sids"), path, options, [&](ShapefileImporter& importer) {
        const QStringList names = importer.GetDatasetNames();
        const QVector<int> columns = importer.GetColumnIndices();
        const auto column = [&](const char* name) { return columns.value(names.indexOf(QString::fromLatin1(name))); };
        return QList<DatasetGroup> {
            { QStringLiteral("SID"),
              { ImportField { QStringLiteral("SID74"), column("SID74"), 1, TimeStamp(from1974, from1979, true, false) },
                ImportField { QStringLiteral("SID79"), column("SID79"), 1,
                              TimeStamp(from1979, to1985, true, false) } } },
            { QStringLiteral("NAME"),
              { ImportField { QStringLiteral("NAME"), column("NAME"), 4, TimeStamp(from1974, to1985, true, false) } } },
        };
    });
    ASSERT_TRUE(sids);
    const QList<Feature> features = Ogrinfo(path, QStringLiteral("sids"));
    ASSERT_EQ(features.size(), 100);
    // The widest county whose counts differ between the periods.
    QList<QPointF> insides;
    int county = -1;
    for (int candidate : CountiesByWidth(features, insides))
        if (features[candidate].fields.value("SID74").toDouble()
            != features[candidate].fields.value("SID79").toDouble()) {
            county = candidate;
            break;
        }
    ASSERT_GE(county, 0);
    const Feature& f = features[county];

    // Two draws over the whole span, the object's index and a thousand more; the map shows them.
    MVectorDataSource* source = sids->GetVectorDataSource();
    const int draws =
        source->NewVectorDataset(QStringLiteral("draws"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 2);
    for (int r = 0; r < 2; ++r) {
        QVector<double> values;
        for (int i = 0; i < features.size(); ++i)
            values << 1000.0 * r + i;
        ASSERT_TRUE(
            source->AddTimeSliceValues(draws, r, TimeStamp(from1974, to1985, true, false), values, {}, true, true));
    }
    source->AnnounceNewDataset(DataId(draws), false);

    MMapWindow* map = OpenMap(sids, QStringLiteral("sids"), draws);
    ASSERT_TRUE(map);
    ChooseFromContextMenu(map, PixelOf(map, insides[county]), QStringLiteral("Inspect this location"));
    QTreeWidget* tree = Tree(map);
    QTreeWidgetItem* entry = LayerEntry(map, QStringLiteral("sids"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("1 Jan 1974"));
    EXPECT_EQ(Rows(entry).value(QStringLiteral("NAME")), f.fields.value("NAME"));
    EXPECT_TRUE(SameNumber(Rows(entry).value(QStringLiteral("SID")), f.fields.value("SID74")));

    // A step a year with the toolbar's step button: 1974 to 1978 show SID74, 1979 SID79.
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    ASSERT_TRUE(toolbar && toolbar->isVisible());
    QWidget* step = toolbar->widgetForAction(toolbar->GetStepButton());
    ASSERT_TRUE(step);
    for (int year = 1975; year <= 1979; ++year) {
        QTest::mouseClick(step, Qt::LeftButton);
        EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("1 Jan %1").arg(year));
        const char* period = year < 1979 ? "SID74" : "SID79";
        EXPECT_TRUE(SameNumber(Rows(entry).value(QStringLiteral("SID")), f.fields.value(period)))
            << year << ": " << Rows(entry).value(QStringLiteral("SID")).toStdString();
    }
    EXPECT_EQ(map->GetCurrentTime(), from1979);
    EXPECT_TRUE(SameNumber(Rows(entry).value(QStringLiteral("draws")), QString::number(county)));

    // The second draw chosen in the toolbar's realization box.
    QSpinBox* realization = toolbar->GetRealizationBox();
    ASSERT_TRUE(realization);
    QTest::keyClick(realization, Qt::Key_Up);
    EXPECT_EQ(realization->value(), 1);
    EXPECT_TRUE(SameNumber(Rows(entry).value(QStringLiteral("draws")), QString::number(1000 + county)));
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 20000);
    KeepScreenshot(map, QStringLiteral("sids-1979-inspected"));
}

TEST_F(InspectDataTest, ProjectKeepsTheDockAndItsEntries)
{
    QString path;
    MGeoVectorData* columbus = Import(QStringLiteral("columbus"), path, NewStatic());
    ASSERT_TRUE(columbus);
    MMapWindow* map = OpenMap(columbus, QStringLiteral("columbus"), Dataset(columbus, QStringLiteral("CRIME")));
    ASSERT_TRUE(map);
    const QPointF middle = map->GetMapCanvas()->GetWorldRect().center();
    ChooseFromContextMenu(map, PixelOf(map, middle), QStringLiteral("Inspect this location"));
    ASSERT_TRUE(InspectDock(map)->isVisible());

    const QString project = dir.filePath(QStringLiteral("inspected.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(project));
    ASSERT_TRUE(controller->OpenProjectFile(project));
    MMapWindow* reopened = nullptr;
    for (QWidget* view : controller->GetViews())
        if (auto* candidate = qobject_cast<MMapWindow*>(view))
            reopened = candidate;
    ASSERT_TRUE(reopened);
    QTRY_VERIFY_WITH_TIMEOUT(InspectDock(reopened)->isVisible(), 5000);
    EXPECT_EQ(reopened->dockWidgetArea(InspectDock(reopened)), Qt::RightDockWidgetArea);
    QTreeWidgetItem* entry = LayerEntry(reopened, QStringLiteral("columbus"));
    ASSERT_TRUE(entry);
    ASSERT_EQ(reopened->GetGeoLayers().size(), 1);
    EXPECT_EQ(entry->childCount(), reopened->GetGeoLayers()[0]->GetGeoData()->GetDataSource()->GetDatasetIds().size());

    // Closed with its own button, the dock stays closed in the next reading.
    InspectDock(reopened)->close();
    ASSERT_TRUE(controller->WriteProjectFile(project));
    ASSERT_TRUE(controller->OpenProjectFile(project));
    for (QWidget* view : controller->GetViews())
        if (auto* candidate = qobject_cast<MMapWindow*>(view))
            reopened = candidate;
    QCoreApplication::processEvents();
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_FALSE(InspectDock(reopened)->isVisible());
}

// A map at the size it opens with: the dock that the first inspection opens is wide enough for
// every dataset's name and value side by side, read in the grabbed dock, and the map's frame grows
// into the workspace, keeping the map's width where the workspace has the room.
void InspectDataTest::OpensWideEnoughForNamesAndValues(const QSize& mainWindow, bool roomForTheMap)
{
    controller->resize(mainWindow);
    MGeoVectorData* columbus = nullptr;
    QList<Feature> features;
    QList<int> counties;
    QList<QPointF> insides;
    ASSERT_NO_FATAL_FAILURE(ImportColumbus(columbus, features, counties, insides));
    const int county = counties[0];
    MMapWindow* map = nullptr;
    ASSERT_TRUE(controller->NewMapWindow(QStringLiteral("columbus"), 0, columbus, map, QString(), DataId()));
    ASSERT_TRUE(map);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 20000);
    auto* frame = qobject_cast<QMdiSubWindow*>(map->parentWidget());
    ASSERT_TRUE(frame);
    const int canvasWidth = map->GetMapCanvas()->width();

    ChooseFromContextMenu(map, PixelOf(map, insides[county]), QStringLiteral("Inspect this location"));
    QDockWidget* dock = InspectDock(map);
    ASSERT_TRUE(dock->isVisible());
    QTreeWidget* tree = Tree(map);
    QCoreApplication::processEvents();
    // Both columns lie inside the list: nothing is cut off at its right edge.
    EXPECT_LE(tree->header()->length(), tree->viewport()->width());
    EXPECT_LE(frame->geometry().right(), controller->GetWorkspace()->viewport()->width());
    if (roomForTheMap) {
        EXPECT_GE(map->GetMapCanvas()->width(), canvasWidth - 10);
    }
    // The rows read in the grabbed list: each dataset's name and its value, whole.
    QTreeWidgetItem* entry = LayerEntry(map, QStringLiteral("columbus"));
    ASSERT_TRUE(entry);
    for (int i = 0; i < entry->childCount(); ++i) {
        QTreeWidgetItem* row = entry->child(i);
        tree->scrollToItem(row);
        QCoreApplication::processEvents();
        const QImage picture = tree->viewport()->grab().toImage();
        const QRect rect = tree->visualItemRect(row);
        for (int column = 0; column < 2; ++column) {
            const int left = tree->header()->sectionViewportPosition(column);
            // The name column's text starts after the indentation of the layer's rows.
            const int indent = column == 0 ? 2 * tree->indentation() : 0;
            const QRect cell(left + indent, rect.top() + 1, tree->header()->sectionSize(column) - indent - 2,
                             rect.height() - 2);
            EXPECT_TRUE(GridReading::Shows(picture, cell, row->text(column), tree->font()))
                << row->text(0).toStdString() << " column " << column;
        }
    }
    EXPECT_EQ(entry->childCount(), features[county].fields.size());
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 20000);
    KeepScreenshot(controller.get(),
                   QStringLiteral("inspect-dock-%1x%2").arg(mainWindow.width()).arg(mainWindow.height()));
}

TEST_F(InspectDataTest, TheDockOpensWideEnoughForNamesAndValuesInASmallWindow)
{
    OpensWideEnoughForNamesAndValues(QSize(1024, 768), false);
}

TEST_F(InspectDataTest, TheDockOpensWideEnoughForNamesAndValuesBesideTheWholeMap)
{
    OpensWideEnoughForNamesAndValues(QSize(1600, 1000), true);
}
