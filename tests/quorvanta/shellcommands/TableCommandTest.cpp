// The program's table commands: Graphics > Table through the "Create data table" dialog, and the
// project tree's "View table" entry, each opening a table window in the workspace.

#include "../views/DataViewFixture.h"

#include "MAbstractTable.h"
#include "MAbstractTableView.h"
#include "MInputDataDialog.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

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
    geographies.AddRaster(*controller, QStringLiteral("terrain"), false);
    controller->UpdateActions();
    QAction* table = Action("Table");
    ASSERT_TRUE(table->isEnabled());

    QStringList offered;
    ModalAnswerer answerer([&offered](QWidget* modal) {
        auto* dialog = qobject_cast<MInputDataDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        for (int i = 0; i < dialog->geographyCombo->count(); ++i)
            offered << dialog->geographyCombo->itemText(i);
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
    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    const QList<MAbstractTableView*> tables = Tables(*controller);
    ASSERT_EQ(tables.size(), 2);
    QStringList titles;
    for (MAbstractTableView* t : tables)
        titles << t->parentWidget()->windowTitle();
    titles.sort();
    EXPECT_EQ(titles, QStringList({ "Table: parcels", "Table: parcels 2" }));
    EXPECT_EQ(tables.first()->GetTable()->GetModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("area"));

    // Removing the geography closes its tables.
    controller->RemoveGeography(parcels);
    QTRY_VERIFY_WITH_TIMEOUT(Tables(*controller).isEmpty(), 5000);
}

TEST_F(TableCommand, ASavedProjectOpensItsTableAgain)
{
    const int parcels = AddGeography(QStringLiteral("parcels"));
    AddDataset(parcels, QStringLiteral("area"));
    Menu(GeographyItem(parcels), QStringLiteral("View table"));
    ASSERT_EQ(Tables(*controller).size(), 1);
    Tables(*controller).first()->SetCurrentTime(30);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->OpenProjectFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(Tables(*controller).size(), 1, 5000);
    MAbstractTableView* table = Tables(*controller).first();
    EXPECT_EQ(table->GetCurrentTime(), 30);
    EXPECT_EQ(table->GetTable()->GetGeography()->GetName(), QStringLiteral("parcels"));
    EXPECT_EQ(table->GetTable()->GetModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("area"));
    EXPECT_EQ(table->parentWidget()->windowTitle(), QStringLiteral("Table: parcels"));
}
