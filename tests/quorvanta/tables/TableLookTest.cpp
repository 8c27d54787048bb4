// A table window as it looks: decimals, integers and texts with a missing value, a selected row and
// the rows sorted by a column, kept as a picture under the build's artefacts.

#include "TableFixture.h"

#include "ArtefactPicture.h"

#include <QImage>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

} // namespace

class TableLook : public TableFixture
{
};

TEST_F(TableLook, SortedTableWithASelectedRowAndAMissingValue)
{
    MGeoVectorData* wells = AddPoints(6);
    AddDecimals(wells, QStringLiteral("depth"), { 12.5, 0, 3.25, 100.125, 7, 0.5 }, { 1 });
    AddTexts(wells, QStringLiteral("owner"), { "Ann", "Bo", "Cy", "Di", "Ed", "Flo" });
    MAbstractTableView* table = OpenTable(wells, QSize(420, 260));
    auto descending = HeaderMenu(table, 0, { QStringLiteral("Sort"), QStringLiteral("Descending") });
    ASSERT_TRUE(descending->Done());
    // Missing first, then 100.125, 12.5, 7, 3.25, 0.5.
    EXPECT_EQ(ShownRows(table), std::vector<int>({ 1, 3, 0, 4, 2, 5 }));
    ClickRowHeader(table, 2);
    Settle(table);

    MAbstractNumTable* grid = Grid(table);
    const QImage image = table->grab().toImage();
    EXPECT_FALSE(KeepArtefactPicture(image, QStringLiteral("tables"), QStringLiteral("sorted-table")).isEmpty());

    // The third row shown is object 0, drawn in the selection colour; the rows above and below are not.
    const QPoint offset = grid->viewport()->mapTo(table, QPoint(0, 0));
    const auto shade = [&](int object) {
        const QRect cell = grid->visualRect(grid->model()->index(object, 1));
        return image.pixelColor(offset + QPoint(cell.right() - 3, cell.center().y()));
    };
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = grid->palette().color(QPalette::Inactive, QPalette::Highlight);
    EXPECT_TRUE(shade(0) == highlight || shade(0) == inactive) << shade(0).name().toStdString();
    EXPECT_NE(shade(3), highlight);
    EXPECT_NE(shade(4), highlight);
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), QStringLiteral("-"));
}
