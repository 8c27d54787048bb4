/*
 * Plays a user importing from an Esri geodatabase, and checks the folder dialog that picks one.
 * The import tests queue their steps in the script first and then trigger the menu action, which
 * returns once the chain of modal dialogs has closed; what the steps saw is kept in local
 * variables and checked afterwards. Imported areas and names are compared with GDAL's reading of
 * the same geodatabase. The last three tests open the folder dialog directly on the test's folder,
 * without a modal loop, and read its result after each click.
 */
#include "ColorSchemeInfo.h"
#include "dialogs/GDBBrowserListWidget.h"
#include "ImportDialogFixture.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "HilbertTreeRecordLoader.h"
#include "Kestrels.h"
#include "layers/MMapLayer.h"
#include "map/MMapWindow.h"
#include "dialogs/OpenSaveGeodatabaseDlg.h"
#include "ProgramGeographies.h"
#include "SymbolSchemeInfo.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace {
// The helpers that work on the folder dialog are static because the script's steps call them from
// lambdas that don't capture the fixture.
class GeodatabaseDialogs : public ImportDialogFixture
{
protected:
    // A copy of the fixture geodatabase in the test's folder.
    QString SampleCopy()
    {
        // Tests delete table files from the geodatabase, so they must work on a copy and leave the
        // shared sample whole. Only files directly in the folder are copied, not subfolders.
        const QDir data(TestPaths::Data(QStringLiteral("geodatabase/sample.gdb")));
        const QString copy = folder.filePath(QStringLiteral("sample.gdb"));
        QDir().mkpath(copy);
        for (const QString& file : data.entryList(QDir::Files))
            QFile::copy(data.filePath(file), QDir(copy).filePath(file));
        return copy;
    }

    // Types the name into the folder dialog and presses its OK button.
    static void TypeAndOk(OpenSaveGeodatabaseDlg& dialog, const QString& name)
    {
        // The field is emptied first, as keyClicks adds to the text that is there. The click is
        // handled before mouseClick returns, including any message box it opens, which the script
        // answers meanwhile; callers can therefore check the dialog's result at once.
        dialog.filenameLineEdit->clear();
        QTest::keyClicks(dialog.filenameLineEdit, name);
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    }

    // Gives null for a name that isn't listed instead of failing, so that tests can poll it until
    // the list is filled and can also check that an entry is absent.
    static QListWidgetItem* Entry(OpenSaveGeodatabaseDlg& dialog, const QString& name)
    {
        const QList<QListWidgetItem*> items = dialog.sourceDirectoryView->findItems(name, Qt::MatchExactly);
        return items.isEmpty() ? nullptr : items.first();
    }

    // Follows the object to its chain and takes the tree record of the first observation, so the
    // object needs at least one. The polygon is used only while the loader is alive. Anything
    // other than a polygon gives -1, which no real area can match.
    static double AreaOf(MGeoVectorData* geography, unsigned object)
    {
        const Kestrels* store = geography->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(object));
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
        return polygon ? polygon->GetArea() : -1;
    }
};

TEST_F(GeodatabaseDialogs, ImportCommandBrowsesPicksAClassAndImportsIt)
{
    const QString gdb = SampleCopy();
    // The steps write to these by reference. That works because trigger() doesn't return before
    // the dialogs are closed, so the variables outlive the steps.
    QStringList classes;
    QString proposed;
    // Queued first but used second: the import dialog comes up first and opens this one from its
    // file button. The order of the On calls doesn't matter between classes, as each class has its
    // own queue.
    script.On("OpenSaveGeodatabaseDlg", [](QWidget* modal) {
        DialogScript::Later(modal, [modal] {
            auto* dialog = static_cast<OpenSaveGeodatabaseDlg*>(modal);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open geodatabase"));
            EXPECT_EQ(dialog->OKButton->text(), QStringLiteral("Open"));
            TypeAndOk(*dialog, QStringLiteral("sample.gdb"));
        });
    });
    script.On("ImportFileDlg", [&](QWidget* dialog) {
        // The dialog pointer is captured by value because it is a parameter of the outer step,
        // which has returned by the time these actions run. The test's own variables can go by
        // reference.
        DialogScript::Later(dialog, [&, dialog] {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Geodatabase"));
            // The folder dialog opens and is answered within this call, so the class list can be
            // read on the next line.
            Press(dialog, "filenameButton");
            classes = Items(dialog, "featureClassCombo");
            Choose(dialog, "featureClassCombo", QStringLiteral("polygons"));
            // Read after the class is chosen, since the proposal joins the geodatabase's base name
            // and the class: "sample (polygons)".
            proposed = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"))->text();
            Press(dialog, "OKButton");
        });
    });
    Action("Esri geodatabase")->trigger();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    // Sorted because the test is about which classes are offered, not about their order.
    classes.sort();
    EXPECT_EQ(classes.join(QLatin1Char(' ')), QStringLiteral("curves lines multipoints points polygons"));
    EXPECT_EQ(proposed, QStringLiteral("sample (polygons)"));
    // The folder remembered is the one that contains the geodatabase, not the geodatabase itself,
    // which is a folder too.
    EXPECT_EQ(ProcessValues::lastFolder, folder.path());

    MGeoVectorData* geography = Geography(QStringLiteral("sample (polygons)"));
    ASSERT_TRUE(geography);
    ASSERT_EQ(geography->GetObjectCount(), 3u);
    // GDAL reads the same class: each polygon's area by its id.
    const auto areas = Ogrinfo(gdb, QStringLiteral("SELECT id, ST_Area(SHAPE) AS A FROM polygons"), true);
    ASSERT_EQ(areas.size(), 3);
    // Keyed by id, so that the comparison doesn't depend on the geography keeping its objects in
    // the order of the table's rows.
    QMap<int, double> byId;
    for (const auto& feature : areas)
        byId.insert(feature.value("id").toInt(), feature.value("A").toDouble());
    const int id = Dataset(geography, QStringLiteral("id"));
    ASSERT_GE(id, 0);
    // Values are looked up by date, so this day must lie within the stamp the import gives them.
    const qint64 mid2001 = Date(2001, 7, 1);
    for (unsigned object = 0; object < 3; ++object) {
        // The id ties an object to GDAL's row; one that GDAL doesn't know ends the test before a
        // default area of 0 could be compared.
        const int value = int(ValueAt(geography, id, object, mid2001).toDouble());
        ASSERT_TRUE(byId.contains(value)) << value;
        EXPECT_NEAR(AreaOf(geography, object), byId.value(value), 1e-9) << value;
    }
}

// The points class merged into a point geography by id, as the user chooses it in the dialog,
// while a map shows the geography.
TEST_F(GeodatabaseDialogs, MergeIntoAnExistingGeographyById)
{
    const QString gdb = SampleCopy();
    ProgramGeographies geographies;
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    MGeoVectorData* target = controller->GetVectorGeography(wells);
    ASSERT_TRUE(target);
    MVectorDataSource* source = target->GetVectorDataSource();
    const int ids = source->NewVectorDataset(QStringLiteral("id"), 2, MVectorDataset::TimeSlice, 1);
    // The three objects get the ids 1, 2 and 3 for the time from 0 to 100. The merge matches on
    // these, and the check below reads them back at 50, inside that span.
    ASSERT_TRUE(source->AddTimeSliceValues(ids, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 3 }, QSet<int>(),
                                           true, true));
    // The map is opened before the import, so that it already shows the geometry the merge is
    // about to change.
    const int mapId =
        controller->CreateMapWindow(wells, 0, QString(), ColorSchemeInfo(), ColorSchemeInfo(), SymbolSchemeInfo());
    auto* map = qobject_cast<MMapWindow*>(controller->GetViews().value(mapId));
    ASSERT_TRUE(map);

    QStringList methods;
    script.On("OpenSaveGeodatabaseDlg", [](QWidget* modal) {
        DialogScript::Later(
            modal, [modal] { TypeAndOk(*static_cast<OpenSaveGeodatabaseDlg*>(modal), QStringLiteral("sample.gdb")); });
    });
    // Answers the dialog behind the time stamp button. The dates become the stamp of the merged
    // values, which is why the names are looked up in the middle of 1995.
    script.On("TimeStampDlg", TypeDates(QStringLiteral("1-1-1990"), QStringLiteral("1-1-2000"), true, false));
    script.On("ImportFileDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            Press(dialog, "filenameButton");
            Choose(dialog, "featureClassCombo", QStringLiteral("points"));
            methods = Items(dialog, "importMethodComboBox");
            // Merging is chosen before the geography and the two id fields, which belong to that
            // method. The ids pair a column of the file with a dataset of the existing geography.
            Choose(dialog, "importMethodComboBox", QStringLiteral("Merge with existing geography"));
            Choose(dialog, "existingGeographyComboBox", QStringLiteral("wells"));
            Choose(dialog, "mFileIDComboBox", QStringLiteral("id"));
            Choose(dialog, "mExistingIDComboBox", QStringLiteral("id"));
            Press(dialog, "geographyTimeStampButton");
            Press(dialog, "OKButton");
        });
    });
    Action("Esri geodatabase")->trigger();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(methods, (QStringList { "Create new geography", "Merge with existing geography" }));
    // Row 3 has no id: the user is told, and it joins nothing.
    EXPECT_EQ(script.boxes, QStringList { QStringLiteral("Quorvanta: Some objects couldn't be imported or contain "
                                                         "errors.\nSee the log for details.") });
    // A merge works on the geography that is there: no second one appears, and the count stays at
    // three objects.
    EXPECT_EQ(controller->GetVectorGeographies().size(), 1);
    ASSERT_EQ(target->GetObjectCount(), 3u);

    // GDAL's reading of the class: the later of two rows of one id is the one merged.
    QMap<int, QString> nameById;
    // Ogrinfo gives a missing id as the text "(null)"; such rows are skipped. QMap::insert
    // replaces an earlier entry, so of two rows with one id the last one read remains.
    for (const auto& feature : Ogrinfo(gdb, QStringLiteral("SELECT id, name FROM points")))
        if (feature.value("id") != QStringLiteral("(null)"))
            nameById.insert(feature.value("id").toInt(), feature.value("name"));
    ASSERT_EQ(nameById.size(), 2);
    const int name = Dataset(target, QStringLiteral("name"));
    ASSERT_GE(name, 0);
    EXPECT_EQ(Dataset(target, QStringLiteral("id")), ids); // merged by name, no second "id"
    const qint64 mid1995 = Date(1995, 7, 1);
    // The class has two different ids and the geography three, so at least one object finds no
    // partner. Its name must be missing and not empty or taken from another row.
    for (unsigned object = 0; object < 3; ++object) {
        const int id = int(ValueAt(target, ids, object, 50).toDouble());
        const MDatum value = ValueAt(target, name, object, mid1995);
        if (nameById.contains(id))
            EXPECT_EQ(value.toString(INT_MAX), nameById.value(id)) << id;
        else
            EXPECT_TRUE(value.IsMissing()) << id;
    }
    // The map let go of the old geometry and shows the merged one: an item per observation, the
    // old points' and the merged rows'.
    ASSERT_EQ(map->GetGeoLayers().size(), 1);
    auto* layer = qobject_cast<MMapLayer*>(map->GetGeoLayers()[0]);
    ASSERT_TRUE(layer);
    // Items are held in groups, so the groups' sizes are added up to get the number drawn.
    int items = 0;
    for (const auto& group : layer->GetItems())
        items += group.size();
    int observations = 0;
    for (unsigned object = 0; object < 3; ++object)
        observations += target->GetKestrels()->GetChainById(target->GetKestreletId(object))->GetObservations().size();
    // Needed beside the equality below: a merge that added no geometry would leave three
    // observations and three items, and the two counts would still agree.
    EXPECT_GT(observations, 3);
    EXPECT_EQ(items, observations);
}

TEST_F(GeodatabaseDialogs, ANonGeodatabaseFolderIsRefusedAndTheDialogStaysUsable)
{
    // An empty folder with the right ending: its name gets past the folder dialog, and the failure
    // comes only when the geodatabase is opened.
    QDir(folder.path()).mkpath(QStringLiteral("x.gdb"));
    QString file;
    // Starts as true, the opposite of what is expected, so that the check fails if the step never
    // runs.
    bool okEnabled = true;
    script.On("OpenSaveGeodatabaseDlg", [](QWidget* modal) {
        DialogScript::Later(
            modal, [modal] { TypeAndOk(*static_cast<OpenSaveGeodatabaseDlg*>(modal), QStringLiteral("x.gdb")); });
    });
    script.On("ImportFileDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            Press(dialog, "filenameButton");
            file = dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text();
            okEnabled = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->isEnabled();
            // The import dialog stays open after the refusal, and trigger() waits for it; the step
            // has to close it.
            Press(dialog, "cancelButton");
        });
    });
    Action("Esri geodatabase")->trigger();
    EXPECT_EQ(script.boxes, QStringList { QStringLiteral(
                                "Import canceled: The geodatabase couldn't be opened.  (Is it a pre-10.x version?)") });
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}

// A feature class that can no longer be read when it is chosen ends like a failed open.
TEST_F(GeodatabaseDialogs, AnUnreadableFeatureClassIsAnOpenFailure)
{
    const QString gdb = SampleCopy();
    QString file;
    bool okEnabled = true;
    script.On("OpenSaveGeodatabaseDlg", [](QWidget* modal) {
        DialogScript::Later(
            modal, [modal] { TypeAndOk(*static_cast<OpenSaveGeodatabaseDlg*>(modal), QStringLiteral("sample.gdb")); });
    });
    script.On("ImportFileDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            Press(dialog, "filenameButton");
            // A class that can be read comes first, which shows that the geodatabase opened
            // properly and makes the later choice of points a real change.
            Choose(dialog, "featureClassCombo", QStringLiteral("lines"));
            // The points are the first table after the system tables.
            for (const QString& name : QDir(gdb).entryList({ QStringLiteral("a00000009.*") }))
                QFile::remove(QDir(gdb).filePath(name));
            // The table's files are gone by now, so choosing the class is what meets the error.
            // The path field must then be empty again and OK disabled, although opening had
            // succeeded.
            Choose(dialog, "featureClassCombo", QStringLiteral("points"));
            file = dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text();
            okEnabled = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->isEnabled();
            Press(dialog, "cancelButton");
        });
    });
    Action("Esri geodatabase")->trigger();
    EXPECT_EQ(script.boxes,
              QStringList { QStringLiteral("Import canceled: The feature class points couldn't be read") });
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}

// A feature class that cannot be read when it is chosen ends the open geodatabase, and the name the
// dialog proposed from it gives way to the one the user had typed.
TEST_F(GeodatabaseDialogs, ARefusedClassLeavesTheUsersGeographyName)
{
    const QString gdb = SampleCopy();
    QString proposed, name;
    script.On("OpenSaveGeodatabaseDlg", [](QWidget* modal) {
        DialogScript::Later(
            modal, [modal] { TypeAndOk(*static_cast<OpenSaveGeodatabaseDlg*>(modal), QStringLiteral("sample.gdb")); });
    });
    script.On("ImportFileDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"));
            // The name is typed with the keyboard before a file is picked, so that the dialog has
            // a name of the user's to come back to.
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("Roads"));
            Press(dialog, "filenameButton");
            Choose(dialog, "featureClassCombo", QStringLiteral("lines"));
            // The proposal takes the place of "Roads" while the geodatabase is open; without this
            // check the name found at the end could simply be one that was never replaced.
            proposed = field->text();
            // The points are the first table after the system tables.
            for (const QString& file : QDir(gdb).entryList({ QStringLiteral("a00000009.*") }))
                QFile::remove(QDir(gdb).filePath(file));
            Choose(dialog, "featureClassCombo", QStringLiteral("points"));
            // Read after the refused class and before cancelling: the typed name must be back
            // while the dialog is still in use.
            name = field->text();
            Press(dialog, "cancelButton");
        });
    });
    Action("Esri geodatabase")->trigger();
    EXPECT_EQ(script.boxes,
              QStringList { QStringLiteral("Import canceled: The feature class points couldn't be read") });
    EXPECT_EQ(proposed, QStringLiteral("sample (lines)"));
    EXPECT_EQ(name, QStringLiteral("Roads"));
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}

TEST_F(GeodatabaseDialogs, OpenModeNames)
{
    QDir dir(folder.path());
    dir.mkpath(QStringLiteral("Data.GDB"));
    dir.mkpath(QStringLiteral("plain"));
    struct Case
    {
        const char* name;
        const char* box; // empty: accepted
    };
    // The ending counts in either case, so "Data.GDB" is accepted. "plain" exists but lacks the
    // ending, and "../x.gdb" is refused for its form before anything is said about its existence.
    // Only the well-formed "missing.gdb" gets as far as being looked for.
    const Case cases[] = {
        { "Data.GDB", "" },
        { "../x.gdb", "Invalid geodatabase: The specified file isn't a valid geodatabase" },
        { "plain", "Invalid geodatabase: The specified file isn't a valid geodatabase" },
        { "missing.gdb", "File not found: The specified geodatabase couldn't be found" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script collects boxes over the whole test, so they are cleared for each name.
        script.boxes.clear();
        // The second argument chooses the mode: true opens, false saves.
        OpenSaveGeodatabaseDlg dialog(folder.path(), true);
        dialog.show();
        TypeAndOk(dialog, QString::fromLatin1(c.name));
        const bool accepted = *c.box == '\0';
        EXPECT_EQ(dialog.result() == QDialog::Accepted, accepted);
        EXPECT_EQ(script.boxes.join(QLatin1Char('|')), QString::fromLatin1(c.box));
        // A refused name must leave no path behind for a caller to use.
        EXPECT_EQ(dialog.GetPath(), accepted ? dir.filePath(QString::fromLatin1(c.name)) : QString());
    }
    // An empty name does nothing.
    OpenSaveGeodatabaseDlg dialog(folder.path(), true);
    dialog.show();
    script.boxes.clear();
    TypeAndOk(dialog, QString());
    // Neither accepted nor complained about: the dialog just stays open.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(script.boxes.isEmpty());
}

TEST_F(GeodatabaseDialogs, SaveModeNames)
{
    QDir dir(folder.path());
    // A plain file is enough here, as the question is asked for whatever already has that name.
    QFile existing(dir.filePath(QStringLiteral("x.gdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString invalid = QStringLiteral("Invalid geodatabase: The specified file isn't a valid geodatabase");
    const QString exists = QStringLiteral("Geodatabase exists: Merge geography with the existing geodatabase?  Tables "
                                          "with the same name will be overwritten");
    struct Case
    {
        const char* name;
        // Null means refused, so the expected result follows from this field alone; the box can't
        // tell, since "x" is accepted after a question.
        const char* path; // null: refused
        QString box;
    };
    // A name is one entry of the shown folder: none leads out of it or into another, on Linux a
    // backslash included.
    const Case cases[] = {
        { "roads", "roads.gdb", QString() },
        { "roads.gdb", "roads.gdb", QString() },
        { "x", "x.gdb", exists },
        { "../roads", nullptr, invalid },
        { "sub/roads", nullptr, invalid },
        { "data\\roads", nullptr, invalid },
        { "..", nullptr, invalid },
    };
    // The ending is added when it is missing and not doubled when it is there: "roads" and
    // "roads.gdb" both give "roads.gdb". "x" becomes "x.gdb", meets the existing file and goes on
    // once the script has pressed OK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.boxes.clear();
        OpenSaveGeodatabaseDlg dialog(folder.path(), false);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save geodatabase"));
        EXPECT_EQ(dialog.OKButton->text(), QStringLiteral("Save"));
        dialog.show();
        TypeAndOk(dialog, QString::fromLatin1(c.name));
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.path != nullptr);
        EXPECT_EQ(dialog.GetPath(), c.path ? dir.filePath(QString::fromLatin1(c.path)) : QString());
        // An existing file of the name asks first; its first button is OK.
        EXPECT_EQ(script.boxes.join(QLatin1Char('|')), c.box);
    }
}

TEST_F(GeodatabaseDialogs, BrowsingTheFolders)
{
    QDir dir(folder.path());
    dir.mkpath(QStringLiteral("plain/inner"));
    dir.mkpath(QStringLiteral("Data.GDB"));
    // An ordinary file, there to show that the list leaves files out.
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OpenSaveGeodatabaseDlg dialog(folder.path(), true);
    dialog.show();
    // Folders only; the breadcrumb keeps the root, so every entry is an absolute folder.
    QTRY_VERIFY_WITH_TIMEOUT(Entry(dialog, QStringLiteral("plain")) && Entry(dialog, QStringLiteral("Data.GDB")),
                             10000);
    // Means something only after the wait above: in a list not yet filled, any name would be
    // absent.
    EXPECT_FALSE(Entry(dialog, QStringLiteral("notes.txt")));
    const QString absolute = QDir(folder.path()).absolutePath();
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Two entries more than the path has parts, for "My Computer" and the root. A folder /tmp/abc
    // has two parts and gives four entries: My Computer, /, /tmp/ and /tmp/abc/.
    ASSERT_EQ(dialog.directoryCombo->count(), parts.size() + 2);
    EXPECT_EQ(dialog.directoryCombo->itemText(0), QStringLiteral("My Computer"));
    EXPECT_EQ(dialog.directoryCombo->itemData(0).toString(), QString());
    EXPECT_EQ(dialog.directoryCombo->itemText(1), QStringLiteral("/"));
    // Entry 2 is the first folder below the root. Its data is the full path with a slash at the
    // end, while the list's GetDirectory gives paths without one.
    EXPECT_EQ(dialog.directoryCombo->itemData(2).toString(), QLatin1Char('/') + parts.first() + QLatin1Char('/'));
    EXPECT_EQ(dialog.directoryCombo->currentData().toString(), absolute + QLatin1Char('/'));

    // Selecting a geodatabase names it; OK with a plain folder selected enters it instead.
    Entry(dialog, QStringLiteral("Data.GDB"))->setSelected(true);
    EXPECT_EQ(dialog.filenameLineEdit->text(), QStringLiteral("Data.GDB"));
    // Cleared so that "plain" is the only row selected when OK is pressed; with the geodatabase
    // still selected the click could pick that instead.
    dialog.sourceDirectoryView->clearSelection();
    Entry(dialog, QStringLiteral("plain"))->setSelected(true);
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.sourceDirectoryView->GetDirectory(), dir.filePath(QStringLiteral("plain")));
    QTRY_VERIFY_WITH_TIMEOUT(Entry(dialog, QStringLiteral("inner")), 10000);

    // Up goes back; the breadcrumb's entries lead to their folders.
    QTest::mouseClick(dialog.upButton, Qt::LeftButton);
    EXPECT_EQ(dialog.sourceDirectoryView->GetDirectory(), absolute);
    dialog.directoryCombo->setCurrentIndex(1);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    emit dialog.directoryCombo->activated(1);
    EXPECT_EQ(dialog.sourceDirectoryView->GetDirectory(), QStringLiteral("/"));
    // The root has no parent, so Up must stay where it is.
    QTest::mouseClick(dialog.upButton, Qt::LeftButton);
    EXPECT_EQ(dialog.sourceDirectoryView->GetDirectory(), QStringLiteral("/"));

    // Double-clicking a geodatabase picks it.
    dialog.sourceDirectoryView->ChangeDirectory(absolute);
    // The list is filled again after the change of folder, so the entry is waited for and looked
    // up anew rather than kept from before.
    QTRY_VERIFY_WITH_TIMEOUT(Entry(dialog, QStringLiteral("Data.GDB")), 10000);
    QListWidgetItem* gdb = Entry(dialog, QStringLiteral("Data.GDB"));
    const QRect rect = dialog.sourceDirectoryView->visualItemRect(gdb);
    // A double click reaches the view as a press and release, then a second press.
    QTest::mouseClick(dialog.sourceDirectoryView->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(dialog.sourceDirectoryView->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPath(), dir.filePath(QStringLiteral("Data.GDB")));
}
} // namespace
