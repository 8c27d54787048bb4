// The dialogs of the workspace driven as a user drives them: New map (names proposed and kept,
// geographies offered), PC plot (axes in click order) and geography properties (size texts, the
// history, renaming on close without losing characters) and the centroid geography (proposed names, the
// parent switch, the command from the menu).

#include "dialogs/CreateCentroidGeographyDlg.h"
#include "dialogs/CreatePCPPlotDlg.h"
#include "Kestrels.h"
#include "shell/GeoPropertiesDlg.h"
#include "geography/MGeoVectorData.h"
#include "shell/MNewMapDlg.h"
#include "MRasterData.h"
#include "MVectorDataSource.h"
#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StandInViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A window that is stored as a map window.
class StandInMapWindow : public StandInMap
{
public:
    int GetSerialId() const override { return MSerial::Tag("mapw"); }
};

using DialogDriving::Child;
using DialogDriving::Choose;

class WorkspaceDialogs : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }

    MGeoVectorData* AddVector(ProgramGeographies::Kind kind, const QString& name, const QStringList& datasets = {},
                              bool textDatasets = false)
    {
        auto* geography = controller->GetVectorGeography(geographies.AddVector(*controller, kind, name));
        for (const QString& dataset : datasets)
            geography->GetVectorDataSource()->NewVectorDataset(
                dataset, textDatasets ? DataTypeCode::Text : DataTypeCode::Decimal, MVectorDataset::TimeSeries, 1);
        return geography;
    }

    static int DatasetId(MGeoData* geography, const QString& name)
    {
        for (const DataId& id : geography->GetDataSource()->GetDatasetIds())
            if (geography->GetDataSource()->GetDisplayName(id) == name)
                return id;
        return -1;
    }

    static QStringList Entries(QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries.append(combo->itemText(i));
        return entries;
    }

    // Typed keys for Latin letters; other scripts arrive as an input method commits them.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        bool latin = true;
        for (QChar c : text)
            latin = latin && c.unicode() < 128;
        if (latin) {
            QTest::keyClicks(edit, text);
            return;
        }
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(edit, &event);
    }

    ProgramGeographies geographies;
};

TEST_F(WorkspaceDialogs, NewMapOffersWhatCanBeShownAndProposesNamesUntilTheUserTypesThem)
{
    MGeoVectorData* dummy = AddVector(ProgramGeographies::Points, QStringLiteral("imported"), { QStringLiteral("z") });
    dummy->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
    MGeoVectorData* roads = AddVector(ProgramGeographies::Lines, QStringLiteral("roads"),
                                      { QStringLiteral("traffic"), QStringLiteral("width") });
    geographies.AddRaster(*controller, QStringLiteral("empty grid"), false);
    const int photoId = geographies.AddRaster(*controller, QStringLiteral("photo grid"), true);
    auto* map = new StandInMapWindow;
    controller->AddView(map);
    map->parentWidget()->setWindowTitle(QStringLiteral("Map: Streets"));

    // The geography after the skipped "Dummy" one is preselected.
    MNewMapDlg dialog(-1, controller->GetGeoData(), controller->GetViews(), roads, controller.get());
    dialog.show();
    auto* geography = Child<QComboBox>(&dialog, "mGeographyCombo");
    auto* dataset = Child<QComboBox>(&dialog, "mDatasetComboBox");
    auto* layerName = Child<QLineEdit>(&dialog, "mLayerNameEdit");
    auto* mapName = Child<QLineEdit>(&dialog, "mapNameLineEdit");
    auto* mapList = Child<QComboBox>(&dialog, "mMapCombo");
    EXPECT_EQ(Entries(geography), (QStringList { QStringLiteral("roads"), QStringLiteral("photo grid") }));
    EXPECT_EQ(geography->currentText(), QStringLiteral("roads"));
    EXPECT_EQ(mapName->text(), QStringLiteral("roads"));
    EXPECT_EQ(Entries(dataset),
              (QStringList { QStringLiteral("<none>"), QStringLiteral("traffic"), QStringLiteral("width") }));
    EXPECT_EQ(Entries(mapList), (QStringList { QStringLiteral("Streets"), QStringLiteral("New map") }));
    EXPECT_EQ(mapList->currentText(), QStringLiteral("New map"));
    EXPECT_FALSE(dialog.IsLayerNameEdited());

    // A dataset names the layer; "<none>" empties the name.
    Choose(dataset, QStringLiteral("traffic"));
    EXPECT_EQ(layerName->text(), QStringLiteral("traffic"));
    Choose(dataset, QStringLiteral("<none>"));
    EXPECT_EQ(layerName->text(), QString());
    // A typed name survives a change of dataset.
    Type(layerName, QStringLiteral("busy roads"));
    Choose(dataset, QStringLiteral("width"));
    EXPECT_EQ(layerName->text(), QStringLiteral("busy roads"));
    EXPECT_TRUE(dialog.IsLayerNameEdited());

    // An existing map lends its title without "Map: ".
    Choose(mapList, QStringLiteral("Streets"));
    EXPECT_EQ(mapName->text(), QStringLiteral("Streets"));
    EXPECT_EQ(dialog.GetMapViewId(), map->GetViewId());

    // A raster offers no "<none>".
    Choose(geography, QStringLiteral("photo grid"));
    EXPECT_EQ(Entries(dataset), QStringList { QStringLiteral("photo") });
    EXPECT_EQ(Child<QLabel>(&dialog, "datasetLabel")->text(), QStringLiteral("Raster dataset:"));
    EXPECT_EQ(dialog.GetGeographyId(), photoId);
    EXPECT_EQ(dialog.GetDatasetId(), DatasetId(controller->GetGeography(photoId), QStringLiteral("photo")));
}

TEST_F(WorkspaceDialogs, NewMapAfterTheUserTypedAMapNameKeepsItAndAPreselectedDatasetNamesTheLayer)
{
    MGeoVectorData* parcels =
        AddVector(ProgramGeographies::Polygons, QStringLiteral("parcels"), { QStringLiteral("value") });
    AddVector(ProgramGeographies::Points, QStringLiteral("wells"), { QStringLiteral("depth") });
    auto* map = new StandInMapWindow;
    controller->AddView(map);
    map->parentWidget()->setWindowTitle(QStringLiteral("Map: Town"));

    MNewMapDlg dialog(DatasetId(parcels, QStringLiteral("value")), controller->GetGeoData(), controller->GetViews(),
                      nullptr, controller.get());
    dialog.show();
    EXPECT_EQ(Child<QLineEdit>(&dialog, "mLayerNameEdit")->text(), QStringLiteral("value"));
    EXPECT_EQ(Child<QLabel>(&dialog, "datasetLabel")->text(), QStringLiteral("Fill color dataset:"));
    Type(Child<QLineEdit>(&dialog, "mapNameLineEdit"), QStringLiteral("My map"));
    Choose(Child<QComboBox>(&dialog, "mMapCombo"), QStringLiteral("Town"));
    Choose(Child<QComboBox>(&dialog, "mGeographyCombo"), QStringLiteral("wells"));
    EXPECT_EQ(dialog.GetMapName(), QStringLiteral("My map"));
    EXPECT_TRUE(dialog.IsMapNameEdited());
}

TEST_F(WorkspaceDialogs, APcPlotGraphsDatasetsInTheOrderTheyAreClicked)
{
    AddVector(ProgramGeographies::Points, QStringLiteral("one"), { QStringLiteral("only") });
    MGeoVectorData* wells = AddVector(ProgramGeographies::Points, QStringLiteral("wells"),
                                      { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    wells->GetVectorDataSource()->NewVectorDataset(QStringLiteral("label"), DataTypeCode::Text,
                                                   MVectorDataset::TimeSeries, 1);

    CreatePCPPlotDlg dialog(controller->GetVectorGeographies(), controller.get());
    dialog.show();
    auto* available = Child<QListWidget>(&dialog, "availableDSListBox");
    auto* ok = Child<QPushButton>(&dialog, "OKButton");
    // One numeric dataset: OK stays disabled.
    EXPECT_EQ(available->count(), 1);
    EXPECT_FALSE(ok->isEnabled());

    Choose(Child<QComboBox>(&dialog, "geographyComboBox"), QStringLiteral("wells"));
    ASSERT_EQ(available->count(), 3); // text datasets are never offered
    EXPECT_TRUE(ok->isEnabled());
    const auto click = [available](const char* text) {
        QListWidgetItem* item = available->findItems(QString::fromLatin1(text), Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr) << text;
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(item).center());
    };
    click("C");
    // One graphed dataset: OK warns and the dialog stays open.
    ModalAnswerer answer([](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(),
                  QStringLiteral("You must select at least two numeric data sets to view in a PC plot"));
        message->accept();
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(dialog.result(), 0);
    click("A");
    click("B");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.GetGeographyId(), wells);
    EXPECT_EQ(dialog.GetDatasetIds(),
              (QList<int> { DatasetId(wells, QStringLiteral("C")), DatasetId(wells, QStringLiteral("A")),
                            DatasetId(wells, QStringLiteral("B")) }));

    // A preset selection: an unknown geography changes nothing; ids are graphed in the given order.
    CreatePCPPlotDlg preset(controller->GetVectorGeographies(), controller.get());
    preset.SetSelection(9999, { DatasetId(wells, QStringLiteral("A")) });
    EXPECT_TRUE(preset.GetDatasetIds().isEmpty());
    preset.SetSelection(wells->GetId(),
                        { DatasetId(wells, QStringLiteral("B")), DatasetId(wells, QStringLiteral("label")),
                          DatasetId(wells, QStringLiteral("A")) });
    EXPECT_EQ(preset.GetDatasetIds(),
              (QList<int> { DatasetId(wells, QStringLiteral("B")), DatasetId(wells, QStringLiteral("A")) }));
}

TEST_F(WorkspaceDialogs, ADoubleClickInThePcPlotDialogMovesOneDataset)
{
    MGeoVectorData* wells = AddVector(ProgramGeographies::Points, QStringLiteral("wells"),
                                      { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    CreatePCPPlotDlg dialog(controller->GetVectorGeographies(), controller.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* available = Child<QListWidget>(&dialog, "availableDSListBox");
    auto* used = Child<QListWidget>(&dialog, "usedDSListBox");
    ASSERT_EQ(available->count(), 3);
    // A double click as the window system delivers it: press, release, press, double click, release.
    const auto doubleClick = [](QListWidget* list, int row) {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    };
    // The second click of the double click falls on B, which has taken A's row.
    doubleClick(available, 0);
    EXPECT_EQ(dialog.GetDatasetIds(), QList<int> { DatasetId(wells, QStringLiteral("A")) });
    EXPECT_EQ(available->count(), 2);
    // A single click still moves one, in either direction, and so does a double click on the graphed list.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {},
                      available->visualItemRect(available->item(0)).center());
    EXPECT_EQ(dialog.GetDatasetIds(),
              (QList<int> { DatasetId(wells, QStringLiteral("A")), DatasetId(wells, QStringLiteral("B")) }));
    doubleClick(used, 0);
    EXPECT_EQ(dialog.GetDatasetIds(), QList<int> { DatasetId(wells, QStringLiteral("B")) });
    EXPECT_EQ(available->count(), 2);
}

TEST_F(WorkspaceDialogs, GeographyPropertiesShowTheSizeAndRenameOnClose)
{
    const int gridId = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    MGeoData* grid = controller->GetGeography(gridId);
    // 30 columns, 20 rows.
    const int bigId = controller->AddNewRasterGeography(QStringLiteral("big"), 30, 20, QRectF(0, 0, 30, 20),
                                                        TimeStamp(0, 100, true, true), DateOnly,
                                                        QStringLiteral("line one\nline two\nline three"), QString());
    MGeoData* big = controller->GetGeography(bigId);
    MGeoVectorData* wells = AddVector(ProgramGeographies::Points, QStringLiteral("wells"));

    QStringList titles, sizes, histories;
    ModalAnswerer answer([&](QWidget* dialog) {
        titles.append(Child<QLabel>(dialog, "mObjectCountTitle")->text());
        sizes.append(Child<QLabel>(dialog, "mObjectCountLabel")->text());
        histories.append(Child<QTextEdit>(dialog, "mHistoryTextEdit")->toPlainText());
        if (titles.size() == 2)
            Type(Child<QLineEdit>(dialog, "mGeoNameLineEdit"), QStringLiteral("Πηγάδια"));
        // Closed with the window's close button.
        dialog->close();
    });
    controller->ShowGeographyProperties(big->GetDataSource(), controller.get());
    controller->ShowGeographyProperties(wells->GetDataSource(), controller.get());
    EXPECT_EQ(answer.Count(), 2);
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Raster dimensions:"), QStringLiteral("Object count:") }));
    EXPECT_EQ(sizes, (QStringList { QStringLiteral("20 rows by 30 columns"), QStringLiteral("3") }));
    EXPECT_EQ(histories.first(), QStringLiteral("line one\nline two\nline three"));
    // A name outside any 8-bit character set is kept as typed.
    EXPECT_EQ(wells->GetName(), QStringLiteral("Πηγάδια"));
    EXPECT_EQ(grid->GetName(), QStringLiteral("grid"));
}

// The geographies of the project with the name, in registration order.
QList<MGeoVectorData*> Named(const Controller& controller, const QString& name)
{
    QList<MGeoVectorData*> found;
    for (MGeoVectorData* geography : controller.GetVectorGeographies())
        if (geography->GetName() == name)
            found.append(geography);
    return found;
}

TEST_F(WorkspaceDialogs, CentroidDialogWithoutPolygonGeographiesOffersNothingToAccept)
{
    AddVector(ProgramGeographies::Points, QStringLiteral("wells"));
    AddVector(ProgramGeographies::Lines, QStringLiteral("roads"));
    CreateCentroidGeographyDlg dialog(controller->GetVectorGeographies(), -1, controller.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create centroid geography"));
    EXPECT_EQ(Child<QComboBox>(&dialog, "geoComboBox")->count(), 0);
    EXPECT_TRUE(Child<QLineEdit>(&dialog, "geoNameLineEdit")->text().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "OKButton")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "includeDatasetsCheckBox")->isChecked());
    EXPECT_EQ(dialog.ParentGeography(), nullptr);
}

TEST_F(WorkspaceDialogs, CentroidDialogProposesANameNoPointGeographyBears)
{
    const int wells = AddVector(ProgramGeographies::Points, QStringLiteral("A centroids"))->GetId();
    AddVector(ProgramGeographies::Points, QStringLiteral("A centroids 2"));
    const int roads = AddVector(ProgramGeographies::Lines, QStringLiteral("roads"))->GetId();
    // A polygon geography bearing a candidate name does not count.
    MGeoVectorData* a = AddVector(ProgramGeographies::Polygons, QStringLiteral("A"));
    MGeoVectorData* b = AddVector(ProgramGeographies::Polygons, QStringLiteral("A centroids 3"));
    const struct
    {
        int preselected;
        MGeoVectorData* parent;
        QString name;
    } cases[] = {
        { -1, a, QStringLiteral("A centroids 3") },
        { wells, a, QStringLiteral("A centroids 3") },
        { roads, a, QStringLiteral("A centroids 3") },
        { b->GetId(), b, QStringLiteral("A centroids 3 centroids") },
    };
    for (const auto& c : cases) {
        CreateCentroidGeographyDlg dialog(controller->GetVectorGeographies(), c.preselected, controller.get());
        EXPECT_EQ(Entries(Child<QComboBox>(&dialog, "geoComboBox")),
                  (QStringList { QStringLiteral("A"), QStringLiteral("A centroids 3") }));
        EXPECT_EQ(dialog.ParentGeography(), c.parent) << c.preselected;
        EXPECT_EQ(dialog.GeographyName(), c.name) << c.preselected;
        EXPECT_TRUE(Child<QPushButton>(&dialog, "OKButton")->isEnabled());
    }
}

TEST_F(WorkspaceDialogs, CentroidDialogFollowsTheParentUntilTheUserTypesAName)
{
    AddVector(ProgramGeographies::Polygons, QStringLiteral("tracts"));
    AddVector(ProgramGeographies::Polygons, QStringLiteral("counties"));
    CreateCentroidGeographyDlg dialog(controller->GetVectorGeographies(), -1, controller.get());
    dialog.show();
    auto* combo = Child<QComboBox>(&dialog, "geoComboBox");
    auto* name = Child<QLineEdit>(&dialog, "geoNameLineEdit");
    EXPECT_EQ(name->selectedText(), QStringLiteral("tracts centroids"));
    // The keyboard's choice activates the row as a click on the list would.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(name->text(), QStringLiteral("counties centroids"));
    Type(name, QStringLiteral("hubs"));
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(dialog.ParentGeography()->GetName(), QStringLiteral("tracts"));
    EXPECT_EQ(name->text(), QStringLiteral("hubs"));
}

TEST_F(WorkspaceDialogs, CentroidCommandFromTheMenuBuildsTheGeographyAndCancelChangesNothing)
{
    MGeoVectorData* parcels =
        AddVector(ProgramGeographies::Polygons, QStringLiteral("parcels"), { QStringLiteral("area") });
    const int before = controller->GetVectorGeographies().size();
    bool cancel = true;
    ModalAnswerer answer([&](QWidget* dialog) {
        if (cancel) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
            return;
        }
        Type(Child<QLineEdit>(dialog, "geoNameLineEdit"), QStringLiteral("parcel centres"));
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    QAction* action = Action("Create centroid geography");
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(controller->GetVectorGeographies().size(), before);

    cancel = false;
    action->trigger();
    EXPECT_EQ(answer.Count(), 2);
    const QList<MGeoVectorData*> made = Named(*controller, QStringLiteral("parcel centres"));
    ASSERT_EQ(made.size(), 1);
    // One centroid per square, and the parent's dataset comes along as the box was left checked.
    EXPECT_EQ(made.first()->GetKestrels()->GetGeographyType(), 1);
    EXPECT_EQ(made.first()->GetKestrels()->GetChainCount(), 3);
    EXPECT_EQ(made.first()->GetParentId(), parcels->GetId());
    EXPECT_GE(DatasetId(made.first(), QStringLiteral("area")), 0);
}

} // namespace
