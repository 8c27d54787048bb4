// Maps through the main window: a plug-in's map request with a categorical cluster scheme coloured
// at the polygons' centres, its unique titles and its refusals in the log; a layer request; the
// Graphics > Map command through the New map dialog; the project tree's "Create map"; a saved
// project that opens again with its map, with a map and a table, and with a map under its older tag;
// a geography and a dataset dragged from the project tree
// onto a map's legend; a geography removed from the project leaving the legend's rows of the others.

#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "MapSettled.h"

#include "AdjacencySet.h"
#include "ColorSchemeInfo.h"
#include "MDataSource.h"
#include "layers/MGraphicsBase.h"
#include "dataview/MDataView.h"
#include "dataview/MDataSetItem.h"
#include "dataview/MGeographyItem.h"
#include "layers/MGeoLayer.h"
#include "legend/LayerItem.h"
#include "LegendDriving.h"
#include "tables/MAbstractTable.h"
#include "tables/MAbstractTableView.h"
#include "geography/MGeoVectorData.h"
#include "legend/MListPane.h"
#include "frames/MLogView.h"
#include "map/MMapCanvas.h"
#include "layers/MMapLayer.h"
#include "map/MMapWindow.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ModalAnswerer.h"
#include "SymbolSchemeInfo.h"

#include <QDialogButtonBox>
#include <QDrag>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// High-High, Low-Low and not significant, as a local Moran request colours its clusters.
const QColor kHighHigh(255, 0, 0);
const QColor kLowLow(0, 0, 255);
const QColor kNotSignificant(211, 211, 211);

ColorSchemeInfo ClusterScheme(int dataset)
{
    ColorSchemeInfo info;
    info.type = 3;
    info.dataIds = { dataset };
    const QColor colors[] = { kNotSignificant, kHighHigh, kLowLow };
    for (int k = 0; k < 3; ++k) {
        ColorCategoryInfo category;
        category.color = colors[k].rgba();
        category.label = QString::number(k);
        datum value;
        value.type = datum::Integer;
        value.integer = k;
        category.values = { value };
        info.categories << category;
    }
    return info;
}

} // namespace

class MapRequestsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        geographyId = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("tracts"));
        ASSERT_GE(geographyId, 0);
        MVectorDataSource* source = controller->GetVectorGeography(geographyId)->GetVectorDataSource();
        clusters =
            source->NewVectorDataset(QStringLiteral("clusters"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
        ASSERT_TRUE(source->AddTimeSliceValues(clusters, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 0 }, {},
                                               true, true));
    }

    QList<MMapWindow*> Maps() const
    {
        QList<MMapWindow*> maps;
        for (QWidget* view : controller->GetViews())
            if (auto* map = qobject_cast<MMapWindow*>(view))
                maps << map;
        return maps;
    }

    static bool Settled(MMapWindow* map) { return MapSettled(map); }

    static QColor At(MMapWindow* map, const QPointF& world)
    {
        MMapCanvas* canvas = map->GetMapCanvas();
        return canvas->viewport()->grab().toImage().pixelColor(canvas->mapFromScene(world));
    }

    ProgramGeographies geographies;
    int geographyId = -1;
    int clusters = -1;
};

TEST_F(MapRequestsTest, PluginMapShowsTheClusterColoursAtTheCentres)
{
    const int id = controller->CreateMapWindow(geographyId, 0, QStringLiteral("Local Moran"), ClusterScheme(clusters),
                                               ColorSchemeInfo(), SymbolSchemeInfo());
    ASSERT_GE(id, 0);
    MMapWindow* map = qobject_cast<MMapWindow*>(controller->GetViews().value(id));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(map->GetGeoLayers()[0]->GetName(), QStringLiteral("clusters"));
    // Titled by what the method says it shows.
    EXPECT_EQ(map->parentWidget()->windowTitle(), QStringLiteral("Map: Local Moran"));
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 10000);
    EXPECT_EQ(At(map, { 1.5, 1.5 }), kHighHigh);
    EXPECT_EQ(At(map, { 2.5, 1.5 }), kLowLow);
    EXPECT_EQ(At(map, { 3.5, 1.5 }), kNotSignificant);

    // A layer of the same geography added to that map; wrong ids are refused in the log.
    EXPECT_TRUE(controller->CreateMapLayer(id, geographyId, ColorSchemeInfo(), ColorSchemeInfo(), SymbolSchemeInfo()));
    EXPECT_EQ(map->GetGeoLayers().size(), 2);
    EXPECT_EQ(map->parentWidget()->windowTitle(), QStringLiteral("Map: tracts"));
    EXPECT_FALSE(controller->CreateMapLayer(id + 100, geographyId, {}, {}, {}));
    EXPECT_EQ(controller->CreateMapWindow(geographyId + 100, 0, QString(), {}, {}, {}), -1);
    EXPECT_FALSE(controller->ShowSpatialWeightsInMap(id, geographyId, 12345));
    const QString log = controller->GetLogView()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Map could not be generated (invalid map id)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Map could not be generated (invalid geography id)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Spatial weight set could not be shown (invalid id)")));
}

// A plug-in's request to show a weight set on a map: refusals name what is missing in the log; a
// geography the map does not show is refused without a word; the queen set of the three unit squares
// in a row links the first with the second and the second with the third, so two lines.
TEST_F(MapRequestsTest, PluginWeightSetRequestDrawsTheSetsLinksOnTheMap)
{
    const int mapId = controller->CreateMapWindow(geographyId, 0, QString(), ColorSchemeInfo(), ColorSchemeInfo(),
                                                  SymbolSchemeInfo());
    ASSERT_GE(mapId, 0);
    MGeoVectorData* tracts = controller->GetVectorGeography(geographyId);
    ASSERT_TRUE(tracts->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(tracts, false)));
    const int setId = tracts->GetSpatialWeightsIds().last();
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    MGeoVectorData* points = controller->GetVectorGeography(wells);
    ASSERT_TRUE(points->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(points, false)));
    const struct
    {
        int map;
        int geography;
        int set;
        QString log;
    } refused[] = {
        { mapId + 100, geographyId, setId, QStringLiteral("Spatial weight set could not be shown (invalid map id)") },
        { mapId, 999, setId, QStringLiteral("Spatial weight set could not be shown (invalid geography id)") },
        { mapId, geographyId, 12345, QStringLiteral("Spatial weight set could not be shown (invalid id)") },
        { mapId, wells, points->GetSpatialWeightsIds().last(), QString() },
    };
    for (const auto& request : refused) {
        controller->GetLogView()->clear();
        EXPECT_FALSE(controller->ShowSpatialWeightsInMap(request.map, request.geography, request.set));
        EXPECT_EQ(controller->GetLogView()->toPlainText(), request.log);
    }
    MMapWindow* map = Maps()[0];
    auto* layer = qobject_cast<MMapLayer*>(map->GetGeoLayers()[0]);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetPairLinkCount(), 0);
    EXPECT_TRUE(controller->ShowSpatialWeightsInMap(mapId, geographyId, setId));
    EXPECT_EQ(layer->GetPairLinkCount(), 2);
}

TEST_F(MapRequestsTest, NewMapCommandOpensTheMapTheDialogDescribes)
{
    ModalAnswerer answerer([](QWidget* dialog) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (buttons && buttons->button(QDialogButtonBox::Ok))
            buttons->button(QDialogButtonBox::Ok)->click();
        else if (auto* d = qobject_cast<QDialog*>(dialog))
            d->accept();
    });
    QAction* map = Action("Map");
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->isEnabled());
    map->trigger();
    EXPECT_EQ(answerer.Count(), 1);
    ASSERT_EQ(Maps().size(), 1);
    EXPECT_EQ(Maps()[0]->GetGeoLayers().size(), 1);
    EXPECT_EQ(Maps()[0]->GetGeoLayers()[0]->GetGeoData()->GetId(), geographyId);
}

TEST_F(MapRequestsTest, SavedProjectOpensWithItsMap)
{
    const int id = controller->CreateMapWindow(geographyId, 0, QString(), ClusterScheme(clusters), ColorSchemeInfo(),
                                               SymbolSchemeInfo());
    ASSERT_GE(id, 0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("maps.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    ASSERT_TRUE(controller->OpenProjectFile(path));
    ASSERT_EQ(Maps().size(), 1);
    MMapWindow* map = Maps()[0];
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(map->GetGeoLayers()[0]->GetFillColorScheme().GetType(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 10000);
    EXPECT_EQ(At(map, { 1.5, 1.5 }), kHighHigh);
    EXPECT_EQ(At(map, { 2.5, 1.5 }), kLowLow);
}

TEST_F(MapRequestsTest, SavedProjectOpensWithItsMapAndItsTableAlsoUnderTheOlderMapTag)
{
    const int id = controller->CreateMapWindow(geographyId, 0, QString(), ClusterScheme(clusters), ColorSchemeInfo(),
                                               SymbolSchemeInfo());
    ASSERT_GE(id, 0);
    controller->CreateTableWindow(controller->GetVectorGeography(geographyId));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("views.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));

    // The same project with the map's record under the tag of versions before 2.2.6.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_EQ(bytes.count("mapw"), 1);
    const QString older = folder.filePath(QStringLiteral("older.qzp"));
    QFile olderFile(older);
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.write(bytes.replace("mapw", "mapv"));
    olderFile.close();

    for (const QString& project : { path, older }) {
        SCOPED_TRACE(project.toStdString());
        controller->MarkProjectClean();
        ASSERT_TRUE(controller->OpenProjectFile(project));
        QList<MAbstractTableView*> tables;
        for (QWidget* view : controller->GetViews())
            if (auto* table = qobject_cast<MAbstractTableView*>(view))
                tables << table;
        ASSERT_EQ(controller->GetViews().size(), 2);
        ASSERT_EQ(Maps().size(), 1);
        ASSERT_EQ(tables.size(), 1);
        MMapWindow* map = Maps()[0];
        // A plug-in's map is titled once by the map name, then made unique against itself.
        EXPECT_EQ(map->parentWidget()->windowTitle(), QStringLiteral("Map: tracts 2"));
        ASSERT_EQ(map->GetGeoLayers().size(), 1);
        EXPECT_EQ(map->GetGeoLayers()[0]->GetName(), QStringLiteral("clusters"));
        EXPECT_EQ(map->GetGeoLayers()[0]->GetGeoData()->GetName(), QStringLiteral("tracts"));
        EXPECT_EQ(tables[0]->parentWidget()->windowTitle(), QStringLiteral("Table: tracts"));
        EXPECT_EQ(tables[0]->GetTable()->GetGeography()->GetName(), QStringLiteral("tracts"));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 10000);
        EXPECT_EQ(At(map, { 1.5, 1.5 }), kHighHigh);
    }
}

TEST_F(MapRequestsTest, MapLetsGoOfAGeometryAboutToBeReplacedAndRebuildsAfterwards)
{
    const int id = controller->CreateMapWindow(geographyId, 0, QString(), ClusterScheme(clusters), ColorSchemeInfo(),
                                               SymbolSchemeInfo());
    MMapWindow* map = qobject_cast<MMapWindow*>(controller->GetViews().value(id));
    ASSERT_TRUE(map);
    MGeoData* tracts = controller->GetGeography(geographyId);
    // What a merge import announces before it puts the new store under the geography.
    emit controller->Notices().GeographyWillChange(tracts);
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_TRUE(map->GetGeoLayers()[0]->GetItems().isEmpty());
    // And after it: the layer is made again from the geography, with its scheme.
    emit controller->Notices().GeographyChanged(tracts);
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(map->GetGeoLayers()[0]->GetItems().size(), 3);
    EXPECT_EQ(map->GetGeoLayers()[0]->GetFillColorScheme().GetType(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(Settled(map), 10000);
    EXPECT_EQ(At(map, { 1.5, 1.5 }), kHighHigh);

    // Removing the geography closes the map.
    QPointer<MMapWindow> watched = map;
    controller->RemoveGeography(geographyId);
    QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 5000);
}

TEST_F(MapRequestsTest, GeographyAndDatasetDraggedFromTheProjectTreeOntoTheLegendBecomeLayers)
{
    const int id = controller->CreateMapWindow(geographyId, 0, QString(), ClusterScheme(clusters), ColorSchemeInfo(),
                                               SymbolSchemeInfo());
    MMapWindow* map = qobject_cast<MMapWindow*>(controller->GetViews().value(id));
    ASSERT_TRUE(map);
    MListPane* legend = map->GetLegendPane();
    ASSERT_EQ(LegendDriving::TopTexts(legend), QStringList({ "clusters" }));
    MDataView* tree = controller->GetDataView();
    ASSERT_TRUE(tree);
    tree->parentWidget()->show();
    tree->parentWidget()->resize(300, 600);
    controller->GetVectorGeography(geographyId)->GetVectorDataSource()->AnnounceNewDataset(clusters, false);
    QTreeWidgetItem* geographyRow = tree->FindGeographyItem(controller->GetGeography(geographyId));
    QTreeWidgetItem* datasetRow = tree->FindDatasetItem(DataId(clusters));
    ASSERT_TRUE(geographyRow && datasetRow);
    QTreeWidgetItem* onto = nullptr;
    LegendDriving::DropOutcome outcome;
    const std::function<void(QDrag*)> ownRunner = MDataView::dragRunner;
    MDataView::dragRunner = [&](QDrag* drag) { outcome = LegendDriving::Deliver(legend, onto, drag->mimeData()); };
    const std::shared_ptr<void> restore(nullptr, [&](void*) { MDataView::dragRunner = ownRunner; });

    // The geography onto the empty space below the rows (the layer's rows folded away): a layer at
    // the end, under its name, with no dataset.
    legend->topLevelItem(0)->setExpanded(false);
    LegendDriving::PressAndMove(tree, geographyRow);
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(LegendDriving::TopTexts(legend), QStringList({ "clusters", "tracts" }));
    ASSERT_EQ(map->GetGeoLayers().size(), 2);
    EXPECT_TRUE(map->GetGeoLayers()[1]->GetFillColorScheme().GetDataIds().isEmpty());

    // The dataset onto the first layer's row: a layer right below it, numbered as the name is
    // taken, coloured by the dataset.
    onto = legend->topLevelItem(0);
    LegendDriving::PressAndMove(tree, datasetRow);
    EXPECT_TRUE(outcome.enterAccepted);
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(LegendDriving::TopTexts(legend), QStringList({ "clusters", "tracts 2", "tracts" }));
    ASSERT_EQ(map->GetGeoLayers().size(), 3);
    EXPECT_EQ(map->GetGeoLayers()[1]->GetFillColorScheme().GetDataIds(), QList<DataId> { DataId(clusters) });
}

TEST_F(MapRequestsTest, GeographyRemovedFromTheProjectTakesItsLegendRowsAlong)
{
    const int id = controller->CreateMapWindow(geographyId, 0, QString(), ClusterScheme(clusters), ColorSchemeInfo(),
                                               SymbolSchemeInfo());
    MMapWindow* map = qobject_cast<MMapWindow*>(controller->GetViews().value(id));
    ASSERT_TRUE(map);
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    ASSERT_GE(wells, 0);
    ASSERT_TRUE(controller->CreateMapLayer(id, wells, ColorSchemeInfo(), ColorSchemeInfo(), SymbolSchemeInfo()));
    MListPane* legend = map->GetLegendPane();
    ASSERT_EQ(legend->topLevelItemCount(), 2);
    // The points' layer went on top, with the rows of a point layer.
    EXPECT_EQ(LegendDriving::Texts(legend->topLevelItem(0)), QStringList({ "Symbol", "Color", "Size" }));

    controller->RemoveGeography(wells);
    EXPECT_EQ(LegendDriving::TopTexts(legend), QStringList({ "clusters" }));
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(legend->FindLayerItem(map->GetGeoLayers()[0]), legend->topLevelItem(0));
    // The rows left draw without reaching for the layer that went.
    EXPECT_FALSE(legend->viewport()->grab().isNull());
}
