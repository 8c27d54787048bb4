// The category table as a user meets it: rows of swatches, values, names and counts; renaming,
// resizing, grouping through the context menu, splitting values off through the split dialog with
// the program's seeded generator giving the new colour, and the whole list emitted after each edit.

#include "ColouringData.h"
#include "TableDriving.h"

#include "AssertionText.h"
#include "ModalAnswerer.h"
#include "ProgramRandom.h"
#include "layerproperties/MCategoryTable.h"
#include "layerproperties/SplitCategoryDlg.h"
#include "schemes/MPalette.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

using namespace TableDriving;

namespace {

// Runs during static initialisation, because googletest wants its environments registered before
// RUN_ALL_TESTS. Googletest owns the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Pen 1, size 3 and symbol 2 are the same for each category, so a test that needs others
// overwrites them. The values go into a set, which drops duplicates and the order given.
AttributeCategory Category(const QString& label, const QList<int>& values, const QColor& color, int pattern = 1)
{
    AttributeCategory c;
    c.label = label;
    for (int v : values)
        c.values.insert(MDatum(v));
    c.color = color;
    c.brush = pattern;
    c.pen = 1;
    c.size = 3;
    c.symbol = 2;
    return c;
}

// Both ends are included: Range(0, 19) holds 20 values, Range(0, 20) holds 21. With from greater
// than to the list is empty.
QList<int> Range(int from, int to)
{
    QList<int> values;
    for (int v = from; v <= to; ++v)
        values << v;
    return values;
}

// Gives the expected cell text in ascending order. The table gets its values in an unordered set,
// so a match also shows that it sorts them, and by number: as text, 10 would come before 2.
QString Listed(int from, int to)
{
    QStringList texts;
    for (int v = from; v <= to; ++v)
        texts << QString::number(v);
    return texts.join(QStringLiteral(", "));
}

QStringList Labels(const QList<AttributeCategory>& categories)
{
    QStringList labels;
    for (const AttributeCategory& c : categories)
        labels << c.label;
    return labels;
}

} // namespace

class CategoryTableTest : public ColouringData
{
protected:
    void SetUp() override
    {
        ColouringData::SetUp();
        // QSignalSpy keeps signal arguments as QVariant and needs the list type registered for
        // that. Registering it again for each test does no harm.
        qRegisterMetaType<QList<AttributeCategory>>();
        // The values 0 .. 29, the value v held by v + 1 objects, over 465 points.
        QVector<int> values;
        // Value 0 is added once, value 1 twice, value 29 thirty times: 1 + 2 + ... + 30 = 465. As
        // the counts differ, a wrong or missing value shows in a sum.
        for (int v = 0; v < 30; ++v)
            for (int k = 0; k <= v; ++k)
                values << v;
        dataset = Integers(Points(values.size()), values);
    }

    // The type is set before any categories go in, as the columns depend on it. A failed ASSERT
    // returns from this helper alone; the calling test carries on with the failure recorded.
    void Show(MCategoryTable& table, TableType type)
    {
        table.SetTableType(type);
        table.resize(500, 400);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    }

    // Counts from the dataset above: v + 1 for each value v.
    static int CountOf(const QList<int>& values)
    {
        // Repeats the rule of SetUp, so it holds for the values 0 to 29 alone; the caller leaves
        // out a value such as 40. CountOf({ 2, 3, 8, 9 }) is 3 + 4 + 9 + 10 = 26.
        int count = 0;
        for (int v : values)
            count += v + 1;
        return count;
    }

    DataId dataset;
};

TEST_F(CategoryTableTest, FillTablesListAtMostTwentyOneValuesAndCountTheirObjects)
{
    struct Case
    {
        TableType type;
        QList<int> values;
        QString text;
    };
    // Fill and line tables cut the text at 21 values, symbol and size tables list all 30. The
    // first two cases sit on either side of the limit: 20 values stand alone, 21 are written out
    // and followed by the ellipsis.
    const Case cases[] = {
        { FillTable, Range(0, 19), Listed(0, 19) },
        { FillTable, Range(0, 20), Listed(0, 20) + QStringLiteral(", ...") },
        { LineTable, Range(0, 29), Listed(0, 20) + QStringLiteral(", ...") },
        { SymbolTable, Range(0, 29), Listed(0, 29) },
        { SizeTable, Range(0, 29), Listed(0, 29) },
    };
    for (const Case& c : cases) {
        MCategoryTable table;
        Show(table, c.type);
        // Attached before the fill, so an emission caused by SetCategories itself would be
        // counted. Filling by code must not look like an edit by the user.
        QSignalSpy colors(&table, &MCategoryTable::ColorCategoriesChanged);
        // 40 is no value of the dataset and counts nothing.
        table.SetCategories(dataset, { Category(QStringLiteral("all"), c.values, Qt::red),
                                       Category(QStringLiteral("beyond"), { 3, 40 }, Qt::red) });
        // A size table has no swatch column, which moves the values to column 0, the name to 1 and
        // the size to 2. The other types have the values in 1 and the count in 3.
        const int valuesColumn = c.type == SizeTable ? 0 : 1;
        EXPECT_EQ(table.item(0, valuesColumn)->text(), c.text) << c.type;
        EXPECT_EQ(table.item(1, valuesColumn)->text(), QStringLiteral("3, 40")) << c.type;
        if (c.type != SizeTable) {
            // The count takes in values cut from the text as well: the line table writes 21 of its
            // 30 values and still counts 465 objects.
            EXPECT_EQ(table.item(0, 3)->text().toInt(), CountOf(c.values)) << c.type;
            EXPECT_EQ(table.item(1, 3)->text().toInt(), 4) << c.type;
        }
        EXPECT_EQ(colors.count(), 0);
    }
}

TEST_F(CategoryTableTest, SwatchesShowTheirColourAndAnInvalidColourWhite)
{
    MCategoryTable table;
    Show(table, FillTable);
    table.SetCategories(dataset, { Category("red", { 1 }, QColor(200, 10, 10)), Category("none", { 2 }, QColor()) });
    EXPECT_TRUE(CellShows(&table, 0, 0, QColor(200, 10, 10)));
    EXPECT_FALSE(CellShows(&table, 1, 0, QColor(200, 10, 10)));
    // The category itself still has no colour; what the cell paints must not find its way into the
    // list.
    EXPECT_FALSE(table.GetColorCategories()[1].color.isValid());
}

TEST_F(CategoryTableTest, GroupingTheSecondAndFifthOfSixRowsPutsTheGroupWhereTheSecondStood)
{
    MCategoryTable table;
    Show(table, FillTable);
    const QColor colors[] = { Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow };
    QList<AttributeCategory> categories;
    // Row i holds the values 2i and 2i + 1 and pattern i + 1, so each attribute tells which row it
    // came from: row 1 has 2 and 3, green and pattern 2, row 4 has 8 and 9, magenta and pattern 5.
    for (int i = 0; i < 6; ++i)
        categories << Category(QStringLiteral("c%1").arg(i), { 2 * i, 2 * i + 1 }, colors[i], i + 1);
    table.SetCategories(dataset, categories);
    QSignalSpy changes(&table, &MCategoryTable::ColorCategoriesChanged);
    Click(&table, 1, 2);
    Click(&table, 4, 2, Qt::ControlModifier);
    // Has to exist before the menu entry is chosen: the input dialog is modal and holds up
    // ContextMenu until it is closed, so the answer must come from within. Count() then shows that
    // a dialog was answered.
    ModalAnswerer answerer([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->textValue(), QStringLiteral("new group"));
        EXPECT_EQ(input->labelText(), QStringLiteral("Specify new group name:"));
        QLineEdit* field = input->findChild<QLineEdit*>();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("pair"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(ContextMenu(&table, 1, 2, QStringLiteral("Group selected rows")), QStringList { "Group selected rows" });
    EXPECT_EQ(answerer.Count(), 1);
    ASSERT_EQ(table.rowCount(), 5);
    ASSERT_EQ(changes.count(), 1);
    const auto emitted = changes.last().first().value<QList<AttributeCategory>>();
    // Row 4 is gone and the group stands in row 1, with that row's colour and pattern and the
    // values of both.
    EXPECT_EQ(Labels(emitted), (QStringList { "c0", "pair", "c2", "c3", "c5" }));
    EXPECT_EQ(emitted[1].color, QColor(Qt::green));
    EXPECT_EQ(emitted[1].brush, 2);
    EXPECT_EQ(emitted[1].values, (QSet<MDatum> { MDatum(2), MDatum(3), MDatum(8), MDatum(9) }));
    EXPECT_EQ(table.item(1, 1)->text(), QStringLiteral("2, 3, 8, 9"));
    EXPECT_EQ(table.item(1, 3)->text().toInt(), CountOf({ 2, 3, 8, 9 }));
    EXPECT_TRUE(CellShows(&table, 1, 0, QColor(Qt::green)));
}

TEST_F(CategoryTableTest, GroupingNeedsTwoRowsAndAName)
{
    MCategoryTable table;
    Show(table, FillTable);
    table.SetCategories(
        dataset, { Category("a", { 1 }, Qt::red), Category("b", { 2 }, Qt::blue), Category("c", { 3 }, Qt::green) });
    QSignalSpy changes(&table, &MCategoryTable::ColorCategoriesChanged);
    // One row: the menu offers splitting only.
    Click(&table, 0, 2);
    EXPECT_EQ(ContextMenu(&table, 0, 2), QStringList { "Split selected row" });
    // Cancel, and an empty name, change nothing.
    Click(&table, 1, 2, Qt::ControlModifier);
    // Rows 0 and 1 stay selected after a refused grouping, so the second round needs no new
    // clicks. Each round has its own answerer and so its own count.
    for (const bool cancel : { true, false }) {
        ModalAnswerer answerer([cancel](QWidget* modal) {
            QLineEdit* field = modal->findChild<QLineEdit*>();
            if (cancel) {
                QTest::keyClick(field, Qt::Key_Escape);
                return;
            }
            field->clear();
            QTest::keyClick(field, Qt::Key_Return);
        });
        ContextMenu(&table, 0, 2, QStringLiteral("Group selected rows"));
        EXPECT_EQ(answerer.Count(), 1);
        EXPECT_EQ(table.rowCount(), 3);
    }
    EXPECT_EQ(changes.count(), 0);
    // No selection: no menu.
    table.clearSelection();
    // The right-click itself selects nothing, otherwise the menu would offer to split the row
    // under it.
    EXPECT_TRUE(ContextMenu(&table, 0, 2).isEmpty());
}

TEST_F(CategoryTableTest, SplittingMovesTheChosenValuesIntoAGroupAboveWithASeededColour)
{
    struct Case
    {
        QList<int> chosen; // list positions of the values 4, 5, 6, 7
        int rows;
        QList<int> kept;
    };
    // Positions 1 and 2 are the values 5 and 6: they move to a new row while 4 and 7 stay, which
    // makes three rows. With all four chosen the old row would be empty and disappears, so two
    // remain. With none chosen nothing happens, although the dialog is closed with OK.
    const Case cases[] = {
        { { 1, 2 }, 3, { 4, 7 } },
        { { 0, 1, 2, 3 }, 2, {} },
        { {}, 2, { 4, 5, 6, 7 } },
    };
    // The generator is seeded again for each case, since a split uses up random numbers and the
    // next one would otherwise get another colour.
    for (const Case& c : cases) {
        MCategoryTable table;
        Show(table, FillTable);
        table.SetCategories(dataset,
                            { Category("low", { 1 }, Qt::red), Category("four", { 4, 5, 6, 7 }, Qt::blue, 5) });
        QSignalSpy changes(&table, &MCategoryTable::ColorCategoriesChanged);
        // std::mt19937 seeded 5489 first gives 3499211612, 581869302, 3890346734: blue 208,
        // green 34, red 231.
        ProgramRandom::Seed(5489);
        Click(&table, 1, 2);
        ModalAnswerer answerer([&c](QWidget* modal) {
            auto* dialog = qobject_cast<SplitCategoryDlg*>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Split group"));
            EXPECT_EQ(dialog->mGroupName->text(), QStringLiteral("New group"));
            QListWidget* list = dialog->mItemList;
            ASSERT_EQ(list->count(), 4);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("4"));
            // The first value comes selected; a Ctrl-click takes it out again.
            if (!c.chosen.contains(0))
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  list->visualItemRect(list->item(0)).center());
            // Position 0 is passed over because it is selected from the start and a Ctrl-click
            // would take it out. The clicks go to the viewport, whose coordinates visualItemRect
            // uses.
            for (int i : c.chosen)
                if (i != 0)
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      list->visualItemRect(list->item(i)).center());
            dialog->mGroupName->selectAll();
            QTest::keyClicks(dialog->mGroupName, QStringLiteral("middle"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        });
        ContextMenu(&table, 1, 2, QStringLiteral("Split selected row"));
        EXPECT_EQ(answerer.Count(), 1);
        ASSERT_EQ(table.rowCount(), c.rows);
        if (c.chosen.isEmpty()) {
            EXPECT_EQ(changes.count(), 0);
            continue;
        }
        ASSERT_EQ(changes.count(), 1);
        const auto emitted = changes.last().first().value<QList<AttributeCategory>>();
        ASSERT_EQ(emitted.size(), c.rows);
        // The new group takes the index of the split row and pushes what is left of that row down
        // to 2.
        const AttributeCategory& moved = emitted[1];
        EXPECT_EQ(moved.label, QStringLiteral("middle"));
        // Each channel equals the top eight bits of its draw: 3499211612 / 16777216 = 208.6 gives
        // 208. The draws come in the order blue, green, red, while the constructor takes red
        // first. An extra draw beforehand, or another order, would change the colour.
        EXPECT_EQ(moved.color, QColor(231, 34, 208));
        // The split row has pattern 5, which the new group does not inherit.
        EXPECT_EQ(moved.brush, 1);
        QSet<MDatum> movedValues;
        QList<int> movedList;
        // A position becomes a value by adding 4. For { 1, 2 } the moved 5 and 6 count 6 + 7 = 13
        // objects, and the kept 4 and 7 count 5 + 8 = 13 as well, so it is the value sets that
        // tell the two rows apart.
        for (int i : c.chosen) {
            movedValues.insert(MDatum(4 + i));
            movedList << 4 + i;
        }
        EXPECT_EQ(moved.values, movedValues);
        EXPECT_EQ(table.item(1, 3)->text().toInt(), CountOf(movedList));
        EXPECT_TRUE(table.item(1, 0)->isSelected());
        if (c.rows == 3) {
            QSet<MDatum> keptValues;
            for (int v : c.kept)
                keptValues.insert(MDatum(v));
            EXPECT_EQ(emitted[2].values, keptValues);
            EXPECT_EQ(emitted[2].color, QColor(Qt::blue));
            EXPECT_EQ(table.item(2, 3)->text().toInt(), CountOf(c.kept));
        }
    }
}

TEST_F(CategoryTableTest, SizesTypedAreKeptWithinOneToThirtyAndNamesEmitTheList)
{
    MCategoryTable table;
    Show(table, SizeTable);
    table.SetCategories(dataset, { Category("a", { 1 }, QColor()), Category("b", { 2 }, QColor()) });
    QSignalSpy sizes(&table, &MCategoryTable::SizeCategoriesChanged);
    struct Case
    {
        QString typed;
        int size;
    };
    // 45 comes down to 30, 0 goes up to 1 and 12 passes. Cell text and emitted size must agree, so
    // the limited number has to be written back to the cell. The three results differ, which tells
    // the last emission from that of the round before.
    for (const Case& c : { Case { "45", 30 }, Case { "0", 1 }, Case { "12", 12 } }) {
        DoubleClick(&table, 0, 2);
        Type(&table, c.typed);
        EXPECT_EQ(table.item(0, 2)->text(), QString::number(c.size)) << qPrintable(c.typed);
        ASSERT_FALSE(sizes.isEmpty());
        EXPECT_EQ(sizes.last().first().value<QList<AttributeCategory>>()[0].size, c.size);
    }
    sizes.clear();
    DoubleClick(&table, 1, 1);
    Type(&table, QStringLiteral("second"));
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.last().first().value<QList<AttributeCategory>>()[1].label, QStringLiteral("second"));
}

TEST_F(CategoryTableTest, PalettePatternsAndStylesReachEveryRow)
{
    MCategoryTable fill;
    Show(fill, FillTable);
    QList<AttributeCategory> categories;
    for (int i = 0; i < 14; ++i)
        categories << Category(QString::number(i), { i }, Qt::red);
    fill.SetCategories(dataset, categories);
    QSignalSpy changes(&fill, &MCategoryTable::ColorCategoriesChanged);
    MPalette patterns(QStringLiteral("Patterns"), 3);
    QList<PaletteItem> items;
    // Palette item i carries pattern i + 1 in black, so each row shows that it got its own item.
    for (int i = 0; i < 14; ++i)
        items << patterns.GetPaletteItem(i);
    fill.SetColors(items);
    ASSERT_EQ(changes.count(), 1);
    const auto patterned = changes.last().first().value<QList<AttributeCategory>>();
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(patterned[i].brush, i + 1);
        EXPECT_EQ(patterned[i].color, QColor(0, 0, 0));
    }
    // SetColors wants one item for each row and refuses 13 for 14 rows; SetLineStyle refuses a
    // fill table. Neither call emits, as the count of 2 after SetBrushPattern shows.
    EXPECT_EQ(AssertionCondition([&] { fill.SetColors(items.mid(1)); }), "colors.size() == rowCount()");
    EXPECT_EQ(AssertionCondition([&] { fill.SetLineStyle(2); }), "mTableType == LineTable");
    fill.SetBrushPattern(0);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.last().first().value<QList<AttributeCategory>>()[5].brush, 0);

    MCategoryTable line;
    Show(line, LineTable);
    QList<AttributeCategory> styled = categories.mid(0, 3);
    // The pens become 2, 3 and 4, unlike the 1 set by Category, so a style reset by SetColors
    // would show.
    for (int i = 0; i < 3; ++i)
        styled[i].pen = i + 2;
    line.SetCategories(dataset, styled);
    line.SetColors(items.mid(0, 3));
    const QList<AttributeCategory> lines = line.GetColorCategories();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].pen, i + 2) << "a line table keeps each row's style";
    line.SetLineStyle(0);
    for (const AttributeCategory& c : line.GetColorCategories())
        EXPECT_EQ(c.pen, 0);
    EXPECT_EQ(AssertionCondition([&] { line.SetBrushPattern(2); }), "mTableType == FillTable");
}

TEST_F(CategoryTableTest, AFailedFillLeavesTheTableAsItWasAndEditable)
{
    MCategoryTable table;
    Show(table, FillTable);
    table.SetCategories(dataset, { Category("a", { 1 }, Qt::red), Category("b", { 2 }, Qt::blue) });
    AttributeCategory empty = Category("empty", {}, Qt::green);
    // The first category is good and the second has no values, so the failure could come after the
    // table had begun to change. The refused list has two entries like the old one, hence it is
    // the labels that decide, not the row count.
    EXPECT_EQ(AssertionCondition([&] {
                  table.SetCategories(dataset, { Category("c", { 3 }, Qt::red), empty });
              }),
              "categories[i].values.size()");
    MGeoVectorData* row = Points(2, QStringLiteral("novalues"));
    // The dataset is created but given no values, so there is nothing to count and the fill stops
    // at that check.
    const int none = row->GetVectorDataSource()->NewVectorDataset(QStringLiteral("none"), DataTypeCode::Integer,
                                                                  MVectorDataset::TimeSlice, 1);
    EXPECT_EQ(AssertionCondition([&] { table.SetCategories(DataId(none), { Category("c", { 3 }, Qt::red) }); }),
              "valueCounts.size()");
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(Labels(table.GetColorCategories()), (QStringList { "a", "b" }));
    // The table still takes its user's edits.
    QSignalSpy changes(&table, &MCategoryTable::ColorCategoriesChanged);
    // A fill does not emit, and a failed one must not leave the table in that silent state: this
    // rename would then go unreported.
    DoubleClick(&table, 0, 2);
    Type(&table, QStringLiteral("renamed"));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.last().first().value<QList<AttributeCategory>>()[0].label, QStringLiteral("renamed"));
}

TEST_F(CategoryTableTest, ANoneColourChosenForASwatchLeavesTheCategoryWithoutColour)
{
    MCategoryTable table;
    Show(table, FillTable);
    table.SetCategories(dataset, { Category("a", { 1 }, Qt::red), Category("b", { 2 }, Qt::blue) });
    QSignalSpy picked(&table, &MCategoryTable::CategoryPaletteColorChanged);
    QSignalSpy changes(&table, &MCategoryTable::ColorCategoriesChanged);
    ModalAnswerer answerer([](QWidget* modal) {
        auto* none = modal->findChild<QCheckBox*>(QStringLiteral("mNoFillColorCheckBox"));
        ASSERT_TRUE(none);
        EXPECT_FALSE(none->isChecked());
        // Aims at the box itself, 6 pixels from the left edge. The default target is the centre of
        // the widget, which in a wide check box can lie beyond the text, where a click does not
        // toggle it.
        QTest::mouseClick(none, Qt::LeftButton, {}, QPoint(6, none->height() / 2));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    DoubleClick(&table, 1, 0);
    EXPECT_EQ(answerer.Count(), 1);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.first().first().toInt(), 1);
    ASSERT_EQ(changes.count(), 1);
    const auto emitted = changes.last().first().value<QList<AttributeCategory>>();
    // Losing the colour also sets the pattern to 0, though the row had pattern 1 and nobody
    // touched the pattern list.
    EXPECT_FALSE(emitted[1].color.isValid());
    EXPECT_EQ(emitted[1].brush, 0);
    EXPECT_EQ(emitted[0].color, QColor(Qt::red));
    EXPECT_FALSE(CellShows(&table, 1, 0, QColor(Qt::blue)));
}

TEST_F(CategoryTableTest, AHeaderClickDoesNotReorderTheRows)
{
    MCategoryTable table;
    Show(table, FillTable);
    // The names go in against the alphabet, so an ascending sort by name would put "a" first.
    table.SetCategories(dataset, { Category("b", { 2 }, Qt::red), Category("a", { 1 }, Qt::blue) });
    QHeaderView* header = table.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    // Cells and stored list are both compared, because row n has to remain category n.
    EXPECT_EQ(table.item(0, 2)->text(), QStringLiteral("b"));
    EXPECT_EQ(Labels(table.GetColorCategories()), (QStringList { "b", "a" }));
}
