// The legend in the map window's dock: one row per layer with the scheme rows of its kind and
// swatches in the colours the map draws; its check box hiding the layer on the map; a renamed
// dataset relabelled in every map; removed layers, and layers whose dataset went, leaving no row;
// an entry's "Select by category" selecting in the map; a layer dragged from one map's legend onto
// another's copied there.

#include "../mapcanvas/MapFixture.h"

#include "legend/LayerItem.h"
#include "LegendDriving.h"
#include "legend/LegendItem.h"
#include "legend/MListPane.h"
#include "MapSettled.h"
#include "map/MMapWindow.h"
#include "legend/VariableItem.h"

#include <QDockWidget>
#include <QDrag>
#include <QPointer>

#include <algorithm>

#include "QtWaitsFailTests.h"

using namespace LegendDriving;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// How many pixels of the colour the rectangle of the image holds.
int CountColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

bool Selected(MGeoVectorData* geography, int object)
{
    return geography->GetAttributes(0)->GetAttribute(1, unsigned(object));
}

// The square centres of the fixture: A, B right of its hole, C.
const QPointF kCentres[] = { { 5, 5 }, { 21.5, 5 }, { 45, 5 } };
const QColor kFills[] = { kFillA, kFillB, kFillC };

} // namespace

class MapLegend : public MapFixture
{
protected:
    void TearDown() override
    {
        MListPane::dragRunner = [](QDrag* drag) { drag->exec(Qt::MoveAction); };
        for (const QPointer<MMapWindow>& window : windows)
            delete window.data();
        MapFixture::TearDown();
    }

    // The squares' dataset "kind" with its categories red, green and blue kept beside it, as the
    // scheme a map takes for the dataset.
    DataId Kinds()
    {
        const MLayerColorScheme scheme = SquareFills();
        const DataId id = scheme.GetDataIds().first();
        squares->GetDataSource()->SetMetaData(id, QStringLiteral("Color scheme"), scheme.GetScheme()->WriteXml());
        return id;
    }

    // A shown map of the geography coloured by the dataset (invalid: none).
    MMapWindow* OpenMap(MGeoVectorData* geography, DataId dataset)
    {
        auto* window = new MMapWindow(DateOnly);
        windows << window;
        window->resize(900, 700);
        EXPECT_TRUE(window->AddGeography(geography, geography->GetName(), &dataset, 0));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    static QColor MapColour(MMapWindow* window, const QPointF& world)
    {
        return Grab(*window->GetMapCanvas()).pixelColor(window->GetMapCanvas()->mapFromScene(world));
    }

    // The entries of the layer row's fill scheme under its dataset row, by their index (the rows
    // list the last category first).
    static QList<LegendItem*> FillEntries(QTreeWidgetItem* layerRow)
    {
        QList<LegendItem*> entries;
        QTreeWidgetItem* datasetRow = Child(layerRow, QStringLiteral("Fill color/pattern"))->child(0);
        for (int i = 0; datasetRow && i < datasetRow->childCount(); ++i)
            if (auto* entry = dynamic_cast<LegendItem*>(datasetRow->child(i)); entry && entry->GetIndex() >= 0)
                entries << entry;
        std::sort(entries.begin(), entries.end(),
                  [](const LegendItem* a, const LegendItem* b) { return a->GetIndex() < b->GetIndex(); });
        return entries;
    }

    // Presses on the row of the source legend and moves the mouse past the drag distance; the drag
    // that starts delivers its events to the target legend at the target row.
    static DropOutcome DragRow(MListPane* source, QTreeWidgetItem* pressed, MListPane* target, QTreeWidgetItem* onto)
    {
        DropOutcome outcome;
        MListPane::dragRunner = [&](QDrag* drag) { outcome = Deliver(target, onto, drag->mimeData()); };
        PressAndMove(source, pressed);
        return outcome;
    }

    QList<QPointer<MMapWindow>> windows;
};

TEST_F(MapLegend, ListsEveryLayerWithItsSchemeRowsAndTheColoursTheMapDraws)
{
    const DataId kinds = Kinds();
    MMapWindow* map = OpenMap(squares, kinds);
    DataId none;
    ASSERT_TRUE(map->AddGeography(wells, QStringLiteral("wells"), &none, 0));
    MListPane* pane = map->GetLegendPane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(map->findChild<QDockWidget*>(QStringLiteral("Map legend window"))->widget(), pane);
    EXPECT_TRUE(pane->isVisible());

    // Rows in the canvas's order, the wells drawn on top.
    EXPECT_EQ(TopTexts(pane), QStringList({ "wells", "squares" }));
    EXPECT_EQ(Texts(pane->topLevelItem(0)), QStringList({ "Symbol", "Color", "Size" }));
    QTreeWidgetItem* squaresRow = pane->topLevelItem(1);
    EXPECT_EQ(Texts(squaresRow), QStringList({ "Fill color/pattern", "Border color/style", "Border width" }));
    auto* datasetRow = dynamic_cast<VariableItem*>(Child(squaresRow, QStringLiteral("Fill color/pattern"))->child(0));
    ASSERT_TRUE(datasetRow);
    EXPECT_EQ(datasetRow->text(0), QStringLiteral("kind"));
    EXPECT_EQ(datasetRow->GetDataId(), kinds);

    // Each category's swatch in the grabbed legend has the colour its square has on the map.
    const QList<LegendItem*> entries = FillEntries(squaresRow);
    ASSERT_EQ(entries.size(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(MapSettled(map), 10000);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MapColour(map, kCentres[i]), kFills[i]) << i;
        pane->scrollToItem(entries[i]);
        const QImage legend = pane->viewport()->grab().toImage();
        const QRect row = pane->visualItemRect(entries[i]);
        // At least the 14 x 14 inside of the swatch, and none of the others' colours.
        EXPECT_GE(CountColour(legend, row, kFills[i]), 14 * 14) << i;
        EXPECT_EQ(CountColour(legend, row, kFills[(i + 1) % 3]) + CountColour(legend, row, kFills[(i + 2) % 3]), 0)
            << i;
    }
}

TEST_F(MapLegend, UncheckingALayerHidesItOnTheMapAndCheckingShowsIt)
{
    MMapWindow* map = OpenMap(squares, Kinds());
    MListPane* pane = map->GetLegendPane();
    QTRY_VERIFY_WITH_TIMEOUT(MapSettled(map), 10000);
    ASSERT_EQ(MapColour(map, kCentres[0]), kFillA);
    QTreeWidgetItem* row = pane->topLevelItem(0);

    ClickCheckBox(pane, row);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(map->GetGeoLayers()[0]->IsVisible());
    QTRY_VERIFY_WITH_TIMEOUT(MapColour(map, kCentres[0]) == kBackground, 10000);
    EXPECT_EQ(MapColour(map, kCentres[2]), kBackground);

    ClickCheckBox(pane, row);
    EXPECT_TRUE(map->GetGeoLayers()[0]->IsVisible());
    QTRY_VERIFY_WITH_TIMEOUT(MapColour(map, kCentres[0]) == kFillA, 10000);
}

TEST_F(MapLegend, RenamedDatasetIsRelabelledInEveryMapThatShowsIt)
{
    const DataId kinds = Kinds();
    MMapWindow* first = OpenMap(squares, kinds);
    MMapWindow* second = OpenMap(squares, kinds);
    DataId none;
    ASSERT_TRUE(second->AddGeography(wells, QStringLiteral("wells"), &none, 0));

    ASSERT_TRUE(squares->GetDataSource()->SetDisplayName(kinds, "land use"));
    for (MMapWindow* map : { first, second }) {
        MListPane* pane = map->GetLegendPane();
        QTreeWidgetItem* squaresRow = pane->topLevelItem(pane->topLevelItemCount() - 1);
        EXPECT_EQ(squaresRow->text(0), QStringLiteral("squares"));
        EXPECT_EQ(Child(squaresRow, QStringLiteral("Fill color/pattern"))->child(0)->text(0),
                  QStringLiteral("land use"));
        EXPECT_EQ(FillEntries(squaresRow).size(), 3);
    }
    EXPECT_EQ(second->GetLegendPane()->topLevelItem(0)->text(0), QStringLiteral("wells"));
}

TEST_F(MapLegend, RemovedLayersAndLayersWhoseDatasetWentLeaveNoRow)
{
    const DataId kinds = Kinds();
    MMapWindow* map = OpenMap(squares, kinds);
    DataId none;
    ASSERT_TRUE(map->AddGeography(wells, QStringLiteral("wells"), &none, 0));
    MListPane* pane = map->GetLegendPane();
    ASSERT_EQ(TopTexts(pane), QStringList({ "wells", "squares" }));

    // "Remove" in the layer row's menu.
    Menu(pane, pane->topLevelItem(0), QStringLiteral("Remove"));
    EXPECT_EQ(TopTexts(pane), QStringList({ "squares" }));
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(map->GetGeoLayers()[0]->GetGeoData(), squares);

    // The dataset the squares are coloured by goes, and their layer and row with it; the wells
    // stay, and the legend draws what is left.
    ASSERT_TRUE(map->AddGeography(wells, QStringLiteral("wells"), &none, 0));
    ASSERT_EQ(TopTexts(pane), QStringList({ "wells", "squares" }));
    squares->GetDataSource()->RemoveDataset(kinds);
    EXPECT_EQ(TopTexts(pane), QStringList({ "wells" }));
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    EXPECT_EQ(pane->FindLayerItem(map->GetGeoLayers()[0]), pane->topLevelItem(0));
    EXPECT_FALSE(pane->viewport()->grab().isNull());
}

TEST_F(MapLegend, SelectByCategorySelectsInTheMap)
{
    MMapWindow* map = OpenMap(squares, Kinds());
    MListPane* pane = map->GetLegendPane();
    const QList<LegendItem*> entries = FillEntries(pane->topLevelItem(0));
    ASSERT_EQ(entries.size(), 3);

    EXPECT_EQ(Menu(pane, entries[1], QStringLiteral("Select by category")), QStringList({ "Select by category" }));
    EXPECT_FALSE(Selected(squares, 0));
    EXPECT_TRUE(Selected(squares, 1));
    EXPECT_FALSE(Selected(squares, 2));
    EXPECT_EQ(map->GetSelectionText(), QStringLiteral("1 object selected"));

    // Another category replaces the selection.
    Menu(pane, entries[2], QStringLiteral("Select by category"));
    EXPECT_FALSE(Selected(squares, 1));
    EXPECT_TRUE(Selected(squares, 2));
}

TEST_F(MapLegend, LayerDraggedOntoAnotherMapsLegendIsCopiedThere)
{
    const DataId kinds = Kinds();
    MMapWindow* from = OpenMap(squares, kinds);
    MMapWindow* to = OpenMap(wells, DataId());
    MGeoLayer* original = from->GetGeoLayers()[0];

    // Onto the wells' row: the copy goes above the wells, with the same look.
    const DropOutcome outcome = DragRow(from->GetLegendPane(), from->GetLegendPane()->topLevelItem(0),
                                        to->GetLegendPane(), to->GetLegendPane()->topLevelItem(0));
    EXPECT_TRUE(outcome.enterAccepted);
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(TopTexts(to->GetLegendPane()), QStringList({ "squares", "wells" }));
    ASSERT_EQ(to->GetGeoLayers().size(), 2);
    MGeoLayer* copy = to->GetGeoLayers()[0];
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->GetGeoData(), squares);
    EXPECT_EQ(copy->GetFillColorScheme().GetType(), original->GetFillColorScheme().GetType());
    EXPECT_EQ(copy->GetFillColorScheme().GetDataIds(), QList<DataId> { kinds });
    EXPECT_EQ(FillEntries(to->GetLegendPane()->topLevelItem(0)).size(), 3);

    // The source map keeps its layer; the target draws the copy.
    EXPECT_EQ(from->GetGeoLayers(), QList<MGeoLayer*> { original });
    EXPECT_EQ(TopTexts(from->GetLegendPane()), QStringList({ "squares" }));
    QTRY_VERIFY_WITH_TIMEOUT(MapSettled(to) && MapColour(to, kCentres[1]) == kFillB, 10000);
}
