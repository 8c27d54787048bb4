// The context menus of geography and dataset items, opened with the right button: their entries
// in order for each kind of geography and selection, and the commands they start. Entries whose
// windows the program does not have yet are present but disabled (shown with "~").

#include "DataViewFixture.h"
#include "MAttributes.h"
#include "ShellApplication.h"
#include "geography/MGeoRasterData.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Each test builds a small project through the fixture, opens an item's context menu with
// simulated mouse input and compares the flattened entries, or the state after a command, with
// what is expected. The first two tests walk tables of cases and only read the menus. The later
// ones start commands and then check the tree, the data source or the geography, wrapping the call
// in Answering where a dialog or box has to be dealt with. The environment is registered during
// static initialisation, so GoogleTest sets it up before the first test; GoogleTest also owns and
// deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DataViewMenu = DataViewFixture;

// The entries that end the menu of each geography in the table below. It has no leading comma, so
// whatever is put before it must end in one, as vector does.
const QString tail = QStringLiteral("New dataset folder,Rename,Remove,Properties");

TEST_F(DataViewMenu, GeographyMenusFollowTheKindOfGeography)
{
    const int polygons = AddGeography(QStringLiteral("polygons"));
    const int points = AddGeography(QStringLiteral("points"), ProgramGeographies::Points);
    const int lines = AddGeography(QStringLiteral("lines"), ProgramGeographies::Lines);
    const int dummy = AddGeography(QStringLiteral("dummy"));
    // An ordinary polygon geography apart from this tag. The tag alone accounts for its row
    // lacking "Create map" and "Export geography" while keeping the centroid entry.
    controller->GetGeography(dummy)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
    const int emptyRaster = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    const int imageRaster = geographies.AddRaster(*controller, QStringLiteral("photo"), true);
    const int selected = AddGeography(QStringLiteral("selected"));
    controller->GetGeography(selected)->GetAttributes(0)->SetAttribute(1, 2, true);

    const QString vector = QStringLiteral("Create map,View table,Export geography,Export datasets,"
                                          "Derive new dataset,Create matching grid,");
    const struct
    {
        int geography;
        QString entries;
    } cases[] = {
        { polygons, vector + "Create centroid geography," + tail },
        { points, vector + tail },
        { lines, vector + tail },
        { dummy,
          "View table,Export datasets,Derive new dataset,Create matching grid,Create centroid geography," + tail },
        { emptyRaster, "Create matching grid," + tail },
        { imageRaster, "Create map,Create matching grid," + tail },
        { selected, vector + "Create centroid geography,Remove selected objects," + tail },
    };
    // Menu gets no entry to choose here, so it closes each menu without starting anything and the
    // rows cannot influence one another. The geography's name is printed to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(Menu(GeographyItem(c.geography)).join(QLatin1Char(',')), c.entries)
            << controller->GetGeography(c.geography)->GetName().toStdString();
}

TEST_F(DataViewMenu, DatasetMenusFollowTheSelection)
{
    const int polygons = AddGeography(QStringLiteral("polygons"));
    const int points = AddGeography(QStringLiteral("points"), ProgramGeographies::Points);
    const int raster = geographies.AddRaster(*controller, QStringLiteral("photo"), true);
    const DataId decimal = AddDataset(polygons, QStringLiteral("decimal"));
    const DataId whole = AddDataset(polygons, QStringLiteral("whole"), {}, DataTypeCode::Integer);
    const DataId text = AddDataset(polygons, QStringLiteral("text"), {}, DataTypeCode::Text);
    const DataId parent = AddDataset(polygons, QStringLiteral("parent"));
    // Placed under parent by its path, which is what gives parent's own menu the extra "New
    // dataset folder" entry.
    AddDataset(polygons, QStringLiteral("below"), { Numbered(parent) });
    const DataId point = AddDataset(points, QStringLiteral("point"));
    // Made directly rather than with AddDataset, which would fill in 1, 2, 3. Without any values
    // the dataset loses its map, graph and conversion entries.
    const DataId none = DataId(Source(points)->NewVectorDataset(QStringLiteral("none"), DataTypeCode::Decimal,
                                                                MVectorDataset::TimeSlice, 1, QString()));
    Source(points)->AnnounceNewDataset(none, false);
    // The raster already holds a dataset when it is made with an image, so its id is fetched and
    // announced instead of creating another.
    const DataId image = controller->GetGeography(raster)->GetDataSource()->GetDatasetIds().first();
    controller->GetGeography(raster)->GetDataSource()->AnnounceNewDataset(image, false);
    // Items under a collapsed parent have no visible rectangle, so the clicks below would miss
    // them.
    view->expandAll();

    // The submenu's bracket is left open on purpose: the points row appends "Create variogram
    // cloud graph]" while the other rows with graphs close it at once with "]".
    const QString graphs = QStringLiteral("Create graph[Create scatterplot,Create histogram,Create 2D histogram,"
                                          "Create time plot,Create PC plot,Create boxplot");
    const QString one = QStringLiteral("-,Remove dataset,Rename dataset,Convert data type");
    const struct
    {
        const char* what;
        // The menu is opened on the first dataset of the list, the others being added to the
        // selection beforehand.
        QList<DataId> selection;
        QString entries;
    } cases[] = {
        { "decimal",
          { decimal },
          "Create map," + graphs + "],Scale conversion to[points,photo]," + one + ",Properties" },
        { "integer with a dataset below",
          { parent },
          "Create map," + graphs + "],Scale conversion to[points,photo]," + one + ",New dataset folder,Properties" },
        { "text", { text }, "Create map," + one + ",Properties" },
        { "points",
          { point },
          "Create map," + graphs + ",Create variogram cloud graph],Scale conversion to[polygons,photo]," + one
              + ",Properties" },
        { "no valid data", { none }, one + ",Properties" },
        { "raster image", { image }, "Create map,-,Remove dataset,Rename dataset,Properties" },
        { "two numeric", { decimal, whole }, "Create scatterplot,-,Remove datasets" },
        { "numeric and text", { decimal, text }, "-,Remove datasets" },
        { "two geographies", { decimal, point }, "-,Remove datasets" },
        { "three", { decimal, whole, parent }, "-,Remove datasets" },
    };
    for (const auto& c : cases) {
        bool first = true;
        for (const DataId& id : c.selection) {
            // The plain first click drops the selection of the previous case and the Ctrl clicks
            // extend it, so { decimal, whole, parent } ends with three selected items.
            Click(view->FindDatasetItem(id), first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        ASSERT_EQ(view->selectedItems().size(), c.selection.size()) << c.what;
        // Menu right clicks a dataset that is already selected. The rows expecting "Remove
        // datasets" depend on that click leaving the rest of the selection alone.
        EXPECT_EQ(Menu(view->FindDatasetItem(c.selection.first())).join(QLatin1Char(',')), c.entries) << c.what;
    }
}

TEST_F(DataViewMenu, OneGeographyOffersNoScaleConversionAndItChangesNothingWithoutItsMethod)
{
    const int g = AddGeography(QStringLiteral("polygons"));
    const DataId a = AddDataset(g, QStringLiteral("a"));
    view->expandAll();
    Click(view->FindDatasetItem(a));
    // With a single geography there is no target, and the whole submenu is absent rather than
    // empty.
    EXPECT_FALSE(Menu(view->FindDatasetItem(a)).join(QLatin1Char(',')).contains(QStringLiteral("Scale conversion")));

    const int other = AddGeography(QStringLiteral("target"));
    Click(view->FindDatasetItem(a));
    // Adding the geography and dataset is setup; resetting the mark here means a dirty project at
    // the end can only come from what follows.
    controller->MarkProjectClean();
    // The scale conversion's method belongs to no plug-in of this program: choosing a target
    // opens nothing and changes nothing.
    bool chosen = false;
    // Menu matches top-level entries only and cannot reach one inside a submenu, hence this
    // separate handler. It has to be queued before the event is sent, because it runs while the
    // menu is open.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) {
            ADD_FAILURE() << "the dataset's menu did not open";
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == QStringLiteral("Scale conversion to")) {
                ASSERT_EQ(action->menu()->actions().size(), 1);
                // The target's geography id travels in the action's data; the dataset's own
                // geography is not offered.
                EXPECT_EQ(action->menu()->actions().first()->data().toInt(), other);
                action->menu()->actions().first()->trigger();
                chosen = true;
            }
        // Triggering an action from code does not close the popup, so it is closed explicitly.
        menu->close();
    });
    const QPoint at = Centre(view->FindDatasetItem(a));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    // Without this check the three below would also pass if no target had ever been triggered.
    EXPECT_TRUE(chosen) << "the menu offered no target of a scale conversion";
    EXPECT_EQ(controller->GetGeoData().size(), 2);
    EXPECT_EQ(Source(g)->GetDatasetIds(), QList<DataId>({ a }));
    EXPECT_FALSE(controller->IsProjectDirty());
}

TEST_F(DataViewMenu, RemoveSelectedObjectsRemovesThem)
{
    const int g = AddGeography(QStringLiteral("polygons"));
    controller->GetGeography(g)->GetAttributes(0)->SetAttribute(1, 0, true);
    Menu(GeographyItem(g), QStringLiteral("Remove selected objects"));
    // Three objects less the one marked above.
    EXPECT_EQ(controller->GetGeography(g)->GetObjectCount(), 2u);
}

TEST_F(DataViewMenu, PropertiesRenameTheGeographyAndItsItem)
{
    const int g = AddGeography(QStringLiteral("wells"));
    QStringList counts;
    const int dialogs = Answering(
        [&](QWidget* dialog) {
        auto* count = dialog->findChild<QLabel*>(QStringLiteral("mObjectCountLabel"));
        // A missing label records an empty text, so the comparison of counts fails instead of the
        // test crashing.
        counts << (count ? count->text() : QString());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("mGeoNameLineEdit"));
        if (name) {
            // Typing then replaces "wells" instead of adding to it. Key clicks also raise the edit
            // signals that a user's typing would.
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("boreholes"));
        }
        dialog->close();
        },
        [&] { Menu(GeographyItem(g), QStringLiteral("Properties")); });
    EXPECT_EQ(dialogs, 1);
    // The fixture's polygon geography holds three objects.
    EXPECT_EQ(counts, QStringList { QStringLiteral("3") });
    EXPECT_EQ(controller->GetGeography(g)->GetName(), QStringLiteral("boreholes"));
    EXPECT_EQ(GeographyItem(g)->text(0), QStringLiteral("boreholes"));
}

TEST_F(DataViewMenu, ADatasetRemovedFromItsMenuTakesTheDatasetsBelowIt)
{
    const int g = AddGeography(QStringLiteral("polygons"));
    const DataId parent = AddDataset(g, QStringLiteral("parent"));
    // The path names the parent first and then folder F, so the item sits two levels below parent.
    const DataId below = AddDataset(g, QStringLiteral("below"), { Numbered(parent), Named("F") });
    const DataId kept = AddDataset(g, QStringLiteral("kept"));
    view->expandAll();
    ASSERT_EQ(Outline(), QStringLiteral("g:polygons(d:parent(f:F(d:below)),d:kept)"));
    Click(view->FindDatasetItem(parent));
    Answering(Press(QStringLiteral("OK")),
              [&] { Menu(view->FindDatasetItem(parent), QStringLiteral("Remove dataset")); });
    EXPECT_EQ(boxes, QStringList({ applicationName + QStringLiteral(": Delete dataset and its subitems?") }));
    // Folder F goes along with its dataset, and the sibling outside the branch stays.
    EXPECT_EQ(Outline(), QStringLiteral("g:polygons(d:kept)"));
    EXPECT_EQ(Source(g)->GetDatasetIds(), QList<DataId>({ kept }));
    // Checked in the data source as well, since an item missing from the tree would not prove that
    // the dataset is gone.
    EXPECT_FALSE(Source(g)->IsDatasetIdValid(below));
}

} // namespace
