// Selecting in the project tree with clicks, Ctrl and Shift, and deleting the selection with the
// Delete key and the questions that it asks.

#include "DataViewFixture.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "VariogramModel.h"
#include "methods/MethodsInterface.h"

namespace {

// Registered during static initialisation, so its set-up runs before the first test constructs a
// widget. GoogleTest takes ownership and deletes the object; the variable just gives the call a
// place at namespace scope.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds the same tree anew for each test, so a test may delete or rename freely. The outlines and
// child indexes expected below rest on the order in which SetUp adds the datasets.
class DataViewSelection : public DataViewFixture
{
protected:
    // parcels(F(a, b), G(c), d, e)
    void SetUp() override
    {
        DataViewFixture::SetUp();
        g = AddGeography(QStringLiteral("parcels"));
        a = AddDataset(g, QStringLiteral("a"), { Named("F") });
        b = AddDataset(g, QStringLiteral("b"), { Named("F") });
        c = AddDataset(g, QStringLiteral("c"), { Named("G") });
        d = AddDataset(g, QStringLiteral("d"));
        e = AddDataset(g, QStringLiteral("e"));
        // Items in a collapsed branch have no place on the viewport, so a mouse click could not
        // reach them and a Shift range would pass them by.
        view->expandAll();
        // Folder F, made for a, is child 0 and G, made for c, is child 1; d and e follow. The tree
        // owns both items, so neither pointer may be used once its folder is deleted.
        folderF = GeographyItem(g)->child(0);
        folderG = GeographyItem(g)->child(1);
    }

    QStringList Selected() const
    {
        QStringList names;
        for (QTreeWidgetItem* item : view->selectedItems())
            names << item->text(0);
        // selectedItems() promises no order; sorted names compare the same whichever item was
        // clicked first.
        names.sort();
        return names;
    }

    // Returns after the question it raises has been answered, so a press that opens a box has to
    // run inside Answering.
    void PressDelete() { QTest::keyClick(view, Qt::Key_Delete); }

    // -1 is also what the view reports when no geography is selected, so it cannot be taken for a
    // real id.
    int g = -1;
    DataId a, b, c, d, e;
    QTreeWidgetItem* folderF = nullptr;
    QTreeWidgetItem* folderG = nullptr;
};

// Ctrl adds to the selection between datasets; in the other pairings tried here the item clicked
// last replaces what was selected.
TEST_F(DataViewSelection, GeographiesAndFoldersStandAloneAndDatasetsDoNotJoinThem)
{
    Click(folderF);
    Click(view->FindDatasetItem(d), Qt::ControlModifier);
    EXPECT_EQ(Selected(), QStringList({ "d" }));
    Click(view->FindDatasetItem(e), Qt::ControlModifier);
    EXPECT_EQ(Selected(), QStringList({ "d", "e" }));
    Click(GeographyItem(g), Qt::ControlModifier);
    EXPECT_EQ(Selected(), QStringList({ "parcels" }));
    Click(folderG, Qt::ControlModifier);
    EXPECT_EQ(Selected(), QStringList({ "G" }));
    // G lies inside the geography and -1 still comes back: the id is that of a selected geography
    // item, not of the one around the selection.
    EXPECT_EQ(view->GetSelectedGeographyId(), -1);
    Click(GeographyItem(g));
    EXPECT_EQ(view->GetSelectedGeographyId(), g);
}

TEST_F(DataViewSelection, ARangeKeepsOnlyTheAnchorsSiblingDatasets)
{
    // From a in F, across F's b, folder G and its c, to d below the geography.
    Click(view->FindDatasetItem(a));
    // Expanded, the rows run parcels, F, a, b, G, c, d, e, so the range covers a, b, G, c and d.
    // Of these a and b alone share the anchor's parent; even d, the item clicked, drops out.
    Click(view->FindDatasetItem(d), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QStringList({ "a", "b" }));
    // Compared unsorted, so the order of the ids counts here as well.
    EXPECT_EQ(view->GetSelectedDatasets(), QList<DataId>({ a, b }));
    // A range that starts on a folder keeps the folder alone.
    Click(folderG);
    Click(view->FindDatasetItem(e), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QStringList({ "G" }));
}

TEST_F(DataViewSelection, DeleteAsksByKindAndNumberAndRemovesWhatItNames)
{
    // Nothing selected: no box.
    EXPECT_EQ(Answering(Press(QStringLiteral("OK")), [&] { PressDelete(); }), 0);

    Click(view->FindDatasetItem(d));
    Answering(Press(QStringLiteral("Cancel")), [&] { PressDelete(); });
    Click(view->FindDatasetItem(d));
    Click(view->FindDatasetItem(e), Qt::ControlModifier);
    Answering(Press(QStringLiteral("Cancel")), [&] { PressDelete(); });
    Click(folderF);
    Answering(Press(QStringLiteral("Cancel")), [&] { PressDelete(); });
    Click(GeographyItem(g));
    Answering(Press(QStringLiteral("Cancel")), [&] { PressDelete(); });
    // The boxes list gathers title and text of the message boxes in the order they opened, so the
    // four cancelled questions are checked in one comparison.
    const QString title = applicationName + QStringLiteral(": ");
    EXPECT_EQ(boxes,
              QStringList({ title + "Delete dataset and its subitems?",
                            title + "Delete selected datasets and their subitems?",
                            title + "Delete folder and its contents?", title + "Delete geography and its datasets?" }));
    EXPECT_EQ(Source(g)->GetDatasetIds().size(), 5);

    Click(folderF);
    Answering(Press(QStringLiteral("OK")), [&] { PressDelete(); });
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:G(d:c),d:d,d:e)"));
    EXPECT_FALSE(Source(g)->IsDatasetIdValid(a));
    EXPECT_FALSE(Source(g)->IsDatasetIdValid(b));
    // The remembered selection must not go on naming the folder or datasets that have just been
    // deleted.
    EXPECT_TRUE(view->RememberedSelection().isEmpty());

    Click(GeographyItem(g));
    Answering(Press(QStringLiteral("OK")), [&] { PressDelete(); });
    EXPECT_EQ(Outline(), QString());
    EXPECT_TRUE(controller->GetGeoData().isEmpty());
}

TEST_F(DataViewSelection, DeleteNotesVariogramModelsAndMethodSettings)
{
    // The test plug-in reports dataset 2 of geography 1 as used by its settings.
    Answering([](QWidget* modal) { modal->close(); },
              [&] { controller->GetMethodsInterface()->ScanPlugins(TestPaths::TestPluginFolder()); });
    // The plug-in's settings name geography 1, so the geography from SetUp is removed and the id
    // counter set back before the next one is added. Neither the scan nor this removal may leave
    // an entry in boxes, which is compared as a whole at the end.
    Answering(Press(QStringLiteral("OK")), [&] { controller->RemoveGeography(g); });
    MGeoData::SetNextId(1);
    const int h = AddGeography(QStringLiteral("one"));
    ASSERT_EQ(h, 1);
    const DataId plain = AddDataset(h, QStringLiteral("plain"));
    const DataId modelled = AddDataset(h, QStringLiteral("modelled"));
    const DataId used = AddDataset(h, QStringLiteral("used"), { Named("H") });
    // The geography id stands above the low 16 bits and the dataset number in them: 1 * 65536 + 2.
    // The third dataset added gets number 2, so adding another before it would break the match
    // with the plug-in.
    ASSERT_EQ(int(used), 0x10002);
    VariogramModel model(modelled);
    ASSERT_TRUE(Source(h)->AddVariogramModel(modelled, model));
    // The expansion done in SetUp does not cover items added since.
    view->expandAll();
    QTreeWidgetItem* folderH = view->FindDatasetItem(used)->parent();

    // The first click, without a modifier, drops the previous selection and the rest join it by
    // Ctrl. Cancel leaves the tree whole for the next call.
    auto ask = [&](std::initializer_list<QTreeWidgetItem*> items) {
        bool first = true;
        for (QTreeWidgetItem* item : items) {
            Click(item, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        Answering(Press(QStringLiteral("Cancel")), [&] { PressDelete(); });
    };
    ask({ view->FindDatasetItem(plain) });
    ask({ view->FindDatasetItem(modelled) });
    ask({ folderH });
    // Ctrl joins datasets of different parents, which a Shift range does not. One has a model and
    // the other is used by settings, so a single combined note is expected instead of two.
    ask({ view->FindDatasetItem(modelled), view->FindDatasetItem(used) });
    const QString title = applicationName + QStringLiteral(": ");
    EXPECT_EQ(
        boxes,
        QStringList({ title + "Delete dataset and its subitems?",
                      title + "Delete dataset and its subitems?\n(Associated variogram models will be deleted as well)",
                      title + "Delete folder and its contents?\n(Some method settings will be lost)",
                      title
                          + "Delete selected datasets and their subitems?\n(Some method settings and variogram "
                            "models will be lost)" }));
}

TEST_F(DataViewSelection, RemovingAFolderOfEmptyFoldersAsksTheDataSourceNothing)
{
    MDataViewFolderItem* outer = nullptr;
    Answering(Type(QStringLiteral("outer")),
              [&] { outer = static_cast<MGeographyItem*>(GeographyItem(g))->CreateDataFolder(); });
    ASSERT_NE(outer, nullptr);
    Answering(Type(QStringLiteral("inner")), [&] { outer->CreateDataFolder(); });
    int dying = 0;
    // Counts emissions, so even a signal carrying an empty list of datasets would fail the test.
    QObject::connect(Source(g), &MDataSource::DatasetsDyingSignal, [&dying] { ++dying; });
    Answering(Press(QStringLiteral("OK")), [&] { Menu(outer, QStringLiteral("Remove folder")); });
    EXPECT_EQ(boxes, QStringList({ applicationName + QStringLiteral(": Delete folder and its contents?") }));
    EXPECT_EQ(dying, 0);
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:F(d:a,d:b),f:G(d:c),d:d,d:e)"));
}

TEST_F(DataViewSelection, RenamesReachTheDataModelAndRefusedNamesGoBack)
{
    // A dataset renamed through its menu.
    Answering(Type(QStringLiteral("depth")), [&] { Menu(view->FindDatasetItem(d), QStringLiteral("Rename dataset")); });
    EXPECT_EQ(Source(g)->GetDisplayName(d), QStringLiteral("depth"));
    // A folder renamed to its sibling's name is refused with a warning; another name moves the
    // paths of the datasets inside.
    Answering(Type(QStringLiteral("G")), [&] { Menu(folderF, QStringLiteral("Rename folder")); });
    // The dialogs in which names are typed leave no entry in boxes; the warning does.
    EXPECT_EQ(boxes, QStringList({ QStringLiteral("Duplicate name: A sibling folder already has that name.\nFolder "
                                                  "names must be unique.") }));
    EXPECT_EQ(folderF->text(0), QStringLiteral("F"));
    EXPECT_EQ(Path(a), "F");
    Answering(Type(QStringLiteral("Fields")), [&] { Menu(folderF, QStringLiteral("Rename folder")); });
    EXPECT_EQ(Path(a), "Fields");
    EXPECT_EQ(Path(b), "Fields");
    // A geography renamed by a double click on its item.
    Answering(Type(QStringLiteral("plots")), [&] {
        // An item view takes a double click as such just on the item pressed before it, so a press
        // at the same spot goes first.
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(GeographyItem(g)));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(GeographyItem(g)));
    });
    EXPECT_EQ(controller->GetGeography(g)->GetName(), QStringLiteral("plots"));
    // An empty dataset name set on the item is refused.
    view->FindDatasetItem(e)->setText(0, QString());
    // Setting the text directly bypasses the rename dialog, so the refusal has to come from the
    // item itself, which puts its old name back.
    EXPECT_EQ(view->FindDatasetItem(e)->text(0), QStringLiteral("e"));
    EXPECT_EQ(Source(g)->GetDisplayName(e), QStringLiteral("e"));
}

} // namespace
