// The classification table as a user meets it: bounds typed into cells move the neighbouring
// classes with them (worked by hand on 0-10-20-30), counts follow, colours ramp between rows picked
// with the control key from the context menu, and each edit ends in one class list.

#include "ColouringData.h"
#include "TableDriving.h"

#include "AssertionText.h"
#include "ModalAnswerer.h"
#include "layerproperties/MClassificationTable.h"
#include "schemes/MClassPalette.h"
#include "schemes/NamedClassPalettes.h"

#include <QHeaderView>
#include <QSignalSpy>

using namespace TableDriving;

namespace {

// Registered while statics are initialised, so it is in place before the first test runs;
// googletest owns the object.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The label is formatted as %1 does it for doubles, with up to six significant digits, so 0 and 10
// give "0 to 10". The inclusive flag keeps its default; Tens sets it for the last class.
AttributeClass Class(double minimum, double maximum, const QColor& color, int pattern = 1)
{
    AttributeClass c;
    c.minimum = minimum;
    c.maximum = maximum;
    c.color = color;
    c.brush = pattern;
    c.pen = 1;
    c.label = QStringLiteral("%1 to %2").arg(minimum).arg(maximum);
    return c;
}

// Bounds are compared exactly: a number that had been read back from a six-digit cell text would
// not be equal.
struct Bounds
{
    double minimum;
    double maximum;
    bool operator==(const Bounds& o) const { return minimum == o.minimum && maximum == o.maximum; }
};

// Lets googletest print the pairs when two lists of bounds differ.
std::ostream& operator<<(std::ostream& out, const Bounds& b)
{
    return out << "[" << b.minimum << ", " << b.maximum << "]";
}

std::vector<Bounds> BoundsOf(const QList<AttributeClass>& classes)
{
    std::vector<Bounds> bounds;
    for (const AttributeClass& c : classes)
        bounds.push_back({ c.minimum, c.maximum });
    return bounds;
}

} // namespace

class ClassificationTableTest : public ColouringData
{
protected:
    // The metatype is registered so that QSignalSpy can record the class list that a signal
    // carries. By tens the eight values count as 0 5 | 10 15 | 20 22 26 30, which is 2, 2 and 4.
    void SetUp() override
    {
        ColouringData::SetUp();
        qRegisterMetaType<QList<AttributeClass>>();
        dataset = Decimals(Points(8), { 0, 5, 10, 15, 20, 22, 26, 30 });
    }

    // The window has to be exposed before mouse and key events are sent to it. A failed assertion
    // here returns from Show alone, not from the calling test.
    void Show(MClassificationTable& table, TableType type)
    {
        table.SetTableType(type);
        table.resize(500, 400);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    }

    QList<AttributeClass> Tens() const
    {
        QList<AttributeClass> classes { Class(0, 10, Qt::red), Class(10, 20, Qt::green), Class(20, 30, Qt::blue) };
        // Without the inclusive end the value 30 would fall out and the third count would be 3
        // instead of 4.
        classes.last().inclusive = true;
        return classes;
    }

    // Expects an item in the given column of every row, as the pointer is used unchecked.
    QStringList Column(const MClassificationTable& table, int column) const
    {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts << table.item(row, column)->text();
        return texts;
    }

    DataId dataset;
};

// Columns 1 and 2 hold the bounds, 3 the label and 4 the count. Typing 25 as the minimum of 10 to
// 20 passes that class's maximum, so it collapses to 25 to 25 and both neighbours meet it there: 0
// 5 10 15 20 22 | none | 26 30. Typing 5 as its maximum collapses it to 5 to 5, which holds the
// value 5; the class 5 to 30 counts that value too, so the counts add up to 9 for 8 values.
TEST_F(ClassificationTableTest, TypedBoundsMoveTheNeighboursAndTheCounts)
{
    struct Case
    {
        int row;
        int column;
        QString typed;
        std::vector<Bounds> bounds;
        QStringList labels;
        QStringList counts;
    };
    // Values 0 5 10 15 20 22 26 30; the last class holds its maximum.
    const Case cases[] = {
        { 1, 1, "25", { { 0, 25 }, { 25, 25 }, { 25, 30 } }, { "0 to 25", "25 to 25", "25 to 30" }, { "6", "0", "2" } },
        { 1, 2, "5", { { 0, 5 }, { 5, 5 }, { 5, 30 } }, { "0 to 5", "5 to 5", "5 to 30" }, { "1", "1", "7" } },
        { 0,
          1,
          "-4",
          { { -4, 10 }, { 10, 20 }, { 20, 30 } },
          { "-4 to 10", "10 to 20", "20 to 30" },
          { "2", "2", "4" } },
        { 2, 2, "40", { { 0, 10 }, { 10, 20 }, { 20, 40 } }, { "0 to 10", "10 to 20", "20 to 40" }, { "2", "2", "4" } },
        { 1, 2, "12", { { 0, 10 }, { 10, 12 }, { 12, 30 } }, { "0 to 10", "10 to 12", "12 to 30" }, { "2", "1", "5" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        MClassificationTable table;
        Show(table, FillTable);
        table.SetClasses(dataset, Tens());
        EXPECT_EQ(Column(table, 4), (QStringList { "2", "2", "4" }));
        // The spies start after SetClasses, so they count the signals of the typed edit alone.
        QSignalSpy method(&table, &MClassificationTable::SwitchToCustomClassMethod);
        QSignalSpy changes(&table, &MClassificationTable::ColorClassesChanged);
        Click(&table, c.row, c.column);
        Type(&table, c.typed);
        EXPECT_EQ(method.count(), 1);
        // One edit changes up to three rows but sends one list. This is an assertion because
        // last() must not be called on an empty spy.
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(BoundsOf(changes.last().first().value<QList<AttributeClass>>()), c.bounds);
        EXPECT_EQ(BoundsOf(table.GetClasses()), c.bounds);
        EXPECT_EQ(Column(table, 3), c.labels);
        EXPECT_EQ(Column(table, 4), c.counts);
    }
}

// 1234567.25 has an exact binary form, so plain equality is a fair test. The cell shows it in six
// digits as 1.23457e+06, and a bound passed on through that text would arrive as 1234570.
TEST_F(ClassificationTableTest, BoundsTravelExactlyAndShowSixDigits)
{
    MClassificationTable table;
    Show(table, FillTable);
    table.SetClasses(dataset, Tens());
    Click(&table, 0, 2);
    Type(&table, QStringLiteral("1234567.25"));
    const QList<AttributeClass> classes = table.GetClasses();
    // The maximum pushed past the next class's maximum collapses it onto the number, which goes on
    // to the third class's minimum; every bound keeps the number typed.
    EXPECT_EQ(classes[0].maximum, 1234567.25);
    EXPECT_EQ(classes[1].minimum, 1234567.25);
    EXPECT_EQ(classes[1].maximum, 1234567.25);
    EXPECT_EQ(classes[2].minimum, 1234567.25);
    // The third class's old maximum of 30 lies below its new minimum, so it is raised as well.
    EXPECT_EQ(classes[2].maximum, 1234567.25);
    EXPECT_EQ(table.item(1, 1)->text(), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(table.item(1, 3)->text(), QStringLiteral("1.23457e+06 to 1.23457e+06"));
}

// Rows 1 and 4 have the colours (97, 31, 235) and (132, 124, 175). Row 2 is one step of three
// between them: 97 + 35 / 3 = 108, 31 + 93 / 3 = 62 and 235 - 60 / 3 = 215.
TEST_F(ClassificationTableTest, ControlPickedRowsRampTheirColoursAndKeepTheirPatterns)
{
    struct Case
    {
        QList<int> picked;
        // Pairs of neighbouring picked rows in ascending order, whatever the order of the clicks;
        // a middle row ends one ramp and starts the next.
        QList<QPair<int, int>> ramps;
    };
    const Case cases[] = {
        { { 2, 6 }, { { 2, 6 } } },
        { { 6, 2 }, { { 2, 6 } } },
        { { 1, 4, 9 }, { { 1, 4 }, { 4, 9 } } },
    };
    for (const Case& c : cases) {
        MClassificationTable table;
        Show(table, FillTable);
        QList<AttributeClass> classes;
        for (int i = 0; i < 10; ++i)
            classes << Class(i, i + 1, QColor((i * 97) % 256, (i * 31) % 256, 255 - 20 * i), 1 + i % 4);
        table.SetClasses(dataset, classes);
        QSignalSpy palette(&table, &MClassificationTable::SwitchToCustomClassPalette);
        QSignalSpy changes(&table, &MClassificationTable::ColorClassesChanged);
        Click(&table, c.picked[0], 0);
        // The plain click above starts the selection and the control clicks add single rows to it,
        // leaving the rows between unselected.
        for (int i = 1; i < c.picked.size(); ++i)
            Click(&table, c.picked[i], 0, Qt::ControlModifier);
        EXPECT_EQ(ContextMenu(&table, c.picked[0], 0, QStringLiteral("Ramp color between selected rows")),
                  QStringList { "Ramp color between selected rows" });
        EXPECT_EQ(palette.count(), 1);
        // Two ramps from three picked rows still arrive as one list.
        ASSERT_EQ(changes.count(), 1);
        const QList<AttributeClass> ramped = changes.last().first().value<QList<AttributeClass>>();
        QList<QColor> expected;
        for (const AttributeClass& k : classes)
            expected << k.color;
        // A + (B - A) k / (n - 1) in each channel with truncating division.
        for (const auto& ramp : c.ramps) {
            // The ends come from the colours before the edit. At k = 0 and k = n - 1 the formula
            // returns them unchanged, so the picked rows keep their colours.
            const QColor a = classes[ramp.first].color, b = classes[ramp.second].color;
            const int n = ramp.second - ramp.first + 1;
            for (int k = 0; k < n; ++k)
                expected[ramp.first + k] = QColor(a.red() + (b.red() - a.red()) * k / (n - 1),
                                                  a.green() + (b.green() - a.green()) * k / (n - 1),
                                                  a.blue() + (b.blue() - a.blue()) * k / (n - 1));
        }
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(ramped[i].color, expected[i]) << i;
            EXPECT_EQ(ramped[i].brush, 1 + i % 4) << i;
        }
        // Row 3 lies strictly between two picked rows in all the cases, so its cell has to be
        // repainted with a computed colour.
        EXPECT_TRUE(CellShows(&table, 3, 0, expected[3]));
    }
}

TEST_F(ClassificationTableTest, TheRampIsOfferedOnlyForThreeRowsOrTwoOrThreePickedRows)
{
    MClassificationTable table;
    Show(table, FillTable);
    QList<AttributeClass> classes;
    for (int i = 0; i < 5; ++i)
        classes << Class(i, i + 1, QColor(50 * i, 0, 0));
    table.SetClasses(dataset, classes);
    Click(&table, 1, 0);
    EXPECT_TRUE(ContextMenu(&table, 1, 0).isEmpty());
    // A plain click drops the old selection and sets the anchor at row 1; the shift clicks then
    // stretch the range from there, first to two rows and then to three.
    Click(&table, 1, 0);
    Click(&table, 2, 0, Qt::ShiftModifier);
    EXPECT_TRUE(ContextMenu(&table, 1, 0).isEmpty()) << "a range of two rows";
    Click(&table, 3, 0, Qt::ShiftModifier);
    EXPECT_FALSE(ContextMenu(&table, 1, 0).isEmpty()) << "a range of three rows";
    // Two rows picked with the control key, but in a size table, which has no colours to ramp.
    MClassificationTable sizes;
    Show(sizes, SizeTable);
    sizes.SetClasses(dataset, classes);
    Click(&sizes, 1, 1);
    Click(&sizes, 3, 1, Qt::ControlModifier);
    EXPECT_TRUE(ContextMenu(&sizes, 1, 1).isEmpty());
}

TEST_F(ClassificationTableTest, PalettesAndPatternsRecolourEveryRowInOneList)
{
    MClassificationTable table;
    Show(table, FillTable);
    table.SetClasses(dataset, Tens());
    QSignalSpy changes(&table, &MClassificationTable::ColorClassesChanged);
    MClassPalette palette = *NamedClassPalettes::Create(QStringLiteral("Yellow-green"));
    table.SetPalette(&palette);
    ASSERT_EQ(changes.count(), 1);
    QList<AttributeClass> classes = table.GetClasses();
    EXPECT_EQ(classes[0].color, QColor(255, 255, 204));
    // The middle of three steps, truncated: 255 - 255 / 2 = 128, 255 - 151 / 2 = 180 and 204 - 149
    // / 2 = 130.
    EXPECT_EQ(classes[1].color, QColor(128, 180, 130));
    EXPECT_EQ(classes[2].color, QColor(0, 104, 55));
    table.SetBrushPattern(12);
    ASSERT_EQ(changes.count(), 2);
    for (const AttributeClass& c : table.GetClasses())
        EXPECT_EQ(c.brush, 12);
    // A new pattern leaves the palette's colours in place.
    EXPECT_EQ(table.GetClasses()[1].color, QColor(128, 180, 130));
    EXPECT_EQ(AssertionCondition([&] { table.SetLineStyle(2); }), "mTableType == LineTable");
    EXPECT_EQ(AssertionCondition([&] { table.ReverseRowOrder(); }), "Can't reverse row order");
}

TEST_F(ClassificationTableTest, AStoredTransparentClassShowsWhiteAndTypedWidthsStayWithinOneToThirty)
{
    MClassificationTable table;
    Show(table, FillTable);
    QList<AttributeClass> classes = Tens();
    // A default QColor is invalid. The table replaces it with white, while brush 0 has to survive,
    // since it is what still marks the class as transparent.
    classes[1].color = QColor();
    classes[1].brush = 0;
    table.SetClasses(dataset, classes);
    EXPECT_EQ(table.GetClasses()[1].color, QColor(Qt::white));
    EXPECT_EQ(table.GetClasses()[1].brush, 0);

    MClassificationTable sizes;
    Show(sizes, SizeTable);
    classes = Tens();
    for (int i = 0; i < 3; ++i)
        classes[i].size = i + 1;
    sizes.SetClasses(dataset, classes);
    QSignalSpy changes(&sizes, &MClassificationTable::SizeClassesChanged);
    // 45 is cut to 30 and 0 is raised to 1. The second entry is typed over the 30 left by the
    // first, and both the cell and the emitted list must hold the limited number.
    for (const auto& typed : { qMakePair(QStringLiteral("45"), 30), qMakePair(QStringLiteral("0"), 1) }) {
        DoubleClick(&sizes, 0, 0);
        Type(&sizes, typed.first);
        EXPECT_EQ(sizes.item(0, 0)->text(), QString::number(typed.second));
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_EQ(changes.last().first().value<QList<AttributeClass>>()[0].size, typed.second);
    }
}

TEST_F(ClassificationTableTest, AHeaderClickDoesNotReorderTheClasses)
{
    MClassificationTable table;
    Show(table, FillTable);
    QList<AttributeClass> classes = Tens();
    // As text "z" comes after "10 to 20" and "20 to 30", so sorting by label would move the first
    // class to the end.
    classes[0].label = QStringLiteral("z");
    table.SetClasses(dataset, classes);
    QHeaderView* header = table.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));
    const QList<AttributeClass> shown = table.GetClasses();
    EXPECT_EQ(shown[0].label, QStringLiteral("z"));
    // The inclusive flag belongs to the class with the highest bounds; a reordered table would
    // give it to another row.
    EXPECT_TRUE(shown[2].inclusive);
    EXPECT_FALSE(shown[0].inclusive);
}
