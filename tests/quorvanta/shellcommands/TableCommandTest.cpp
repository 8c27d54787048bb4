// The program's table commands: Graphics > Table through the "Create data table" dialog, and the
// project tree's "View table" entry, each opening a table window in the workspace.

#include "../views/DataViewFixture.h"

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "dialogs/MInputDataDialog.h"
#include "tables/MAbstractTable.h"
#include "tables/MAbstractTableView.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "QtWaitsFailTests.h"

namespace {

// These tests open data tables through the Graphics command and through the project tree, then
// read the result back from the controller's views. Each test builds its own geographies with the
// fixture, and the helper below finds the tables among the open views. Window titles tell several
// tables of one geography apart. Initialising this constant registers the application environment
// before any test runs; googletest owns and deletes the object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds a new list at each call, in the order of GetViews(), skipping views of other types. The
// pointers are borrowed: call it again after anything that closes or reopens tables.
QList<MAbstractTableView*> Tables(const Controller& controller)
{
    QList<MAbstractTableView*> tables;
    for (QWidget* view : controller.GetViews())
        if (auto* table = qobject_cast<MAbstractTableView*>(view))
            tables << table;
    return tables;
}

} // namespace

class TableCommand : public DataViewFixture
{
};

TEST_F(TableCommand, GraphicsTableAsksForAVectorGeographyAndOpensItsTable)
{
    AddGeography(QStringLiteral("parcels"));
    const int wells = AddGeography(QStringLiteral("wells"), ProgramGeographies::Points);
    // The raster is there to be left out: the list of offered names checked below holds only the
    // two vector geographies.
    geographies.AddRaster(*controller, QStringLiteral("terrain"), false);
    controller->UpdateActions();
    QAction* table = Action("Table");
    ASSERT_TRUE(table->isEnabled());

    QStringList offered;
    // The answerer has to exist before the trigger, because a modal dialog holds up trigger()
    // until it is closed.
    ModalAnswerer answerer([&offered](QWidget* modal) {
        auto* dialog = qobject_cast<MInputDataDialog*>(modal);
        // An unexpected modal is closed so the test cannot hang; offered then stays empty and the
        // comparison below fails.
        if (!dialog) {
            modal->close();
            return;
        }
        for (int i = 0; i < dialog->geographyCombo->count(); ++i)
            offered << dialog->geographyCombo->itemText(i);
        // Index 1 is wells. Choosing the second entry means a command that just took the first
        // geography would fail the checks below.
        dialog->geographyCombo->setCurrentIndex(1);
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    table->trigger();
    EXPECT_EQ(offered, QStringList({ "parcels", "wells" }));
    const QList<MAbstractTableView*> tables = Tables(*controller);
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.first()->GetTable()->GetGeography(), controller->GetGeography(wells));
    ASSERT_TRUE(tables.first()->parentWidget());
    EXPECT_EQ(tables.first()->parentWidget()->windowTitle(), QStringLiteral("Table: wells"));
    EXPECT_EQ(tables.first()->GetTable()->GetModel()->rowCount(), 3);
}

TEST_F(TableCommand, TheTreesViewTableEntryOpensTheGeographysTable)
{
    const int parcels = AddGeography(QStringLiteral("parcels"));
    AddDataset(parcels, QStringLiteral("area"));
    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    // The same entry a second time opens another table instead of reusing the first, and its title
    // gets the suffix 2.
    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    const QList<MAbstractTableView*> tables = Tables(*controller);
    ASSERT_EQ(tables.size(), 2);
    QStringList titles;
    for (MAbstractTableView* t : tables)
        titles << t->parentWidget()->windowTitle();
    // Sorting frees the comparison from the order of the views; the shorter title sorts before the
    // one with the suffix.
    titles.sort();
    EXPECT_EQ(titles, QStringList({ "Table: parcels", "Table: parcels 2" }));
    EXPECT_EQ(tables.first()->GetTable()->GetModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("area"));

    // Removing the geography closes its tables.
    controller->RemoveGeography(parcels);
    // The windows may close only once events are processed, hence the wait. The pointers in tables
    // must not be used from here on.
    QTRY_VERIFY_WITH_TIMEOUT(Tables(*controller).isEmpty(), 5000);
}

TEST_F(TableCommand, ASavedProjectOpensItsTableAgain)
{
    const int parcels = AddGeography(QStringLiteral("parcels"));
    AddDataset(parcels, QStringLiteral("area"));
    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    ASSERT_EQ(Tables(*controller).size(), 1);
    // A time set by hand, so that finding 30 after reopening shows that it came from the project
    // file.
    Tables(*controller).first()->SetCurrentTime(30);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    // Marked clean before opening, so the project being replaced counts as having no unsaved
    // changes.
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->OpenProjectFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(Tables(*controller).size(), 1, 5000);
    // Fetched anew, since the earlier table belonged to the replaced project. For the same reason
    // the geography is checked by name and not by the index in parcels.
    MAbstractTableView* table = Tables(*controller).first();
    EXPECT_EQ(table->GetCurrentTime(), 30);
    EXPECT_EQ(table->GetTable()->GetGeography()->GetName(), QStringLiteral("parcels"));
    EXPECT_EQ(table->GetTable()->GetModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("area"));
    EXPECT_EQ(table->parentWidget()->windowTitle(), QStringLiteral("Table: parcels"));
}

// With one vector geography Graphics > Table asks nothing. While all views are linked, the project
// tree's table opens at the time of the first animated view; the Graphics command's at its data's.
TEST_F(TableCommand, TheOnlyVectorGeographysTableOpensWithoutAskingAndOnlyTheTreesFollowsLinkedViews)
{
    const int parcels = AddGeography(QStringLiteral("parcels"));
    AddDataset(parcels, QStringLiteral("area"));
    geographies.AddRaster(*controller, QStringLiteral("terrain"), false);
    ASSERT_TRUE(controller->AreAllViewsLinked());
    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    ASSERT_EQ(Tables(*controller).size(), 1);
    MAbstractTableView* first = Tables(*controller).first();
    const qint64 own = first->GetCurrentTime();
    // If the table opened at 30 by itself, the linked time and the data's own time could not be
    // told apart below.
    ASSERT_NE(own, 30);
    first->SetCurrentTime(30);

    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    // A disabled action ignores trigger(), so the enabled states are refreshed first.
    controller->UpdateActions();
    // Closes any dialog that does appear, so a failure shows as a count above 0 and not as a hang.
    ModalAnswerer answerer([](QWidget* modal) { modal->close(); });
    Action("Table")->trigger();
    EXPECT_EQ(answerer.Count(), 0);
    QMap<QString, MAbstractTableView*> byTitle;
    for (MAbstractTableView* table : Tables(*controller))
        byTitle.insert(table->parentWidget()->windowTitle(), table);
    // QMap keeps its keys sorted, so the titles compare directly whatever the order of the views.
    // The suffixes follow the order of opening: 2 is the tree's table, 3 the Graphics command's.
    ASSERT_EQ(byTitle.keys(), QStringList({ "Table: parcels", "Table: parcels 2", "Table: parcels 3" }));
    EXPECT_EQ(byTitle.value("Table: parcels 2")->GetCurrentTime(), 30);
    EXPECT_EQ(byTitle.value("Table: parcels 3")->GetCurrentTime(), own);
    EXPECT_EQ(byTitle.value("Table: parcels 3")->GetTable()->GetGeography(), controller->GetGeography(parcels));
}
