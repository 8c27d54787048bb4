// The colour-breaks dialog as a user meets it: breaks added and removed with the buttons and the
// context menu, values typed or tied to the dataset's minimum or maximum, colours picked, and OK refused while
// the values do not ascend. Expected values are worked by hand from the dataset's values.

#include "ColouringData.h"
#include "TableDriving.h"

#include "ModalAnswerer.h"
#include "ProgressCanceller.h"
#include "layerproperties/ContinuousColorDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

using namespace TableDriving;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Red climbs from 0 to 240 while green falls from 255 to 15, so the nine colours all differ and a
// colour identifies its palette index.
ContinuousPalette NineColours()
{
    ContinuousPalette palette { QStringLiteral("Nine"), {} };
    for (int i = 0; i < 9; ++i)
        palette.mColors << QColor(30 * i, 255 - 30 * i, 100);
    return palette;
}

// Parses the text of column 1, so the result has only the digits the cell shows, and text that
// isn't a number reads as 0.
QList<double> Values(const QTableWidget* table)
{
    QList<double> values;
    for (int row = 0; row < table->rowCount(); ++row)
        values << table->item(row, 1)->text().toDouble();
    return values;
}

// Reads the colour stored in the item, not the painted one. The cast is unchecked and relies on
// column 0 holding MTableColorItem objects.
QList<QColor> Colours(const QTableWidget* table)
{
    QList<QColor> colours;
    for (int row = 0; row < table->rowCount(); ++row)
        colours << static_cast<MTableColorItem*>(table->item(row, 0))->mColor;
    return colours;
}

// The message boxes that appear, by title and text, each answered with the button given.
struct Messages
{
    // Must be constructed before the click that opens a box, since a modal box holds up the test
    // until it is answered. The button given has to be one that the box offers.
    explicit Messages(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : answerer([this, answer](QWidget* modal) {
              auto* box = qobject_cast<QMessageBox*>(modal);
              ASSERT_TRUE(box);
              shown << box->windowTitle() + ": " + box->text();
              QTest::mouseClick(box->button(answer), Qt::LeftButton);
          })
    {
    }
    // Declared before answerer, so it exists before the callback can append to it and is destroyed
    // after the answerer.
    QStringList shown;
    ModalAnswerer answerer;
};

} // namespace

class ContinuousColorDlgTest : public ColouringData
{
protected:
    void SetUp() override
    {
        // The base comes first, because the geographies below are registered with the controller
        // it provides.
        ColouringData::SetUp();
        // Five distinct values from 0.123456789 to 40.
        five = Decimals(Points(6), { 0.123456789, 10, 20, 30, 40, 40 });
        eleven = Ramp(11);
    }

    // Shows the dialog without running a modal loop, so the test keeps control and can drive it.
    // The number of distinct values is passed by the caller and isn't taken from the dataset here,
    // and method is the index in the interval combo, where 3 is "Custom".
    std::unique_ptr<ContinuousColorDlg> Open(const ContinuousPalette& palette, int unique, const QList<QColor>& colours,
                                             const QList<double>& values, int method, const DataId& id)
    {
        auto dialog = std::make_unique<ContinuousColorDlg>(palette, unique, colours, values, method, id, nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Finds the button by its object name, then lets queued events run so that the table is up to
    // date when the test reads it.
    static void Press(QDialog* dialog, const char* name)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        QApplication::processEvents();
    }

    DataId five;
    DataId eleven;
};

// The row count is the smallest of the colours, the values and the distinct values plus one: 8 and
// 8 give 6, and 5 and 3 give 3. With nothing given, two rows appear at the dataset's minimum and
// maximum.
TEST_F(ContinuousColorDlgTest, TheRowsAreAtMostOneMoreThanTheDistinctValues)
{
    struct Case
    {
        int colours;
        int values;
        int rows;
    };
    // Five distinct values allow six breaks; fewer values than colours show only the values given.
    for (const Case& c : { Case { 8, 8, 6 }, Case { 4, 4, 4 }, Case { 5, 3, 3 }, Case { 0, 0, 2 } }) {
        QList<QColor> colours;
        QList<double> values;
        for (int i = 0; i < c.colours; ++i)
            colours << QColor(i, 0, 0);
        for (int i = 0; i < c.values; ++i)
            values << i;
        // The palette is empty, so it has no colours to drop, and OK goes through without a
        // question.
        auto dialog = Open({}, 5, colours, values, 3, five);
        ASSERT_EQ(dialog->mTable->rowCount(), c.rows) << c.colours;
        if (c.values == 0)
            EXPECT_EQ(Values(dialog->mTable), (QList<double> { 0.123456789, 40 }));
        Press(dialog.get(), "OKButton");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // The results follow the rows of the table, not the lists passed in: eight colours come
        // back as six.
        EXPECT_EQ(dialog->mBreakValues.size(), c.rows);
        EXPECT_EQ(dialog->mBreakColors.size(), c.rows);
    }
}

// No row is selected first. With only two breaks, the new one can only go between them.
TEST_F(ContinuousColorDlgTest, AddingBetweenTwoCustomBreaksTakesTheMeanValueAndTheMidpointColour)
{
    auto dialog = Open({}, 10, { QColor(0, 0, 255), QColor(255, 0, 0) }, { 10, 20 }, 3, eleven);
    Press(dialog.get(), "mAddBreakButton");
    ASSERT_EQ(dialog->mTable->rowCount(), 3);
    EXPECT_EQ(Values(dialog->mTable), (QList<double> { 10, 15, 20 }));
    // (255 - 0) / 2 truncates to 127, (0 - 255) / 2 to -127.
    EXPECT_EQ(Colours(dialog->mTable)[1], QColor(127, 0, 128));
    EXPECT_TRUE(CellShows(dialog->mTable, 1, 0, QColor(127, 0, 128)));
}

TEST_F(ContinuousColorDlgTest, TooManyBreaksAreRefused)
{
    QList<QColor> colours;
    QList<double> values;
    for (int i = 0; i < 6; ++i) {
        colours << QColor(40 * i, 0, 0);
        values << i;
    }
    // Six rows are already the limit for five distinct values, so one more press must be turned
    // down.
    auto dialog = Open({}, 5, colours, values, 3, five);
    Messages messages;
    Press(dialog.get(), "mAddBreakButton");
    EXPECT_EQ(
        messages.shown,
        QStringList {
            "Too many color breaks: The number of breaks can't be more than the number of unique values plus one" });
    // The refusal leaves the table as it was.
    EXPECT_EQ(dialog->mTable->rowCount(), 6);
}

// Has two halves: first the palette colours follow the number of rows, then a picked colour
// switches that off and adding a break interpolates instead.
TEST_F(ContinuousColorDlgTest, AComputedMethodRecomputesEveryValueAndThePaletteRecoloursUntilAColourIsPicked)
{
    const ContinuousPalette palette = NineColours();
    auto dialog =
        Open(palette, 11, { palette.mColors[0], palette.mColors[4], palette.mColors[8] }, { 0, 5, 10 }, 0, eleven);
    Press(dialog.get(), "mAddBreakButton");
    ASSERT_EQ(dialog->mTable->rowCount(), 4);
    // 0 .. 10 in three equal intervals; palette colour i (9 - 1) / (4 - 1) for row i.
    const QList<double> values = Values(dialog->mTable);
    EXPECT_NEAR(values[1], 10.0 / 3, 1e-9);
    EXPECT_NEAR(values[2], 20.0 / 3, 1e-9);
    // The index is truncated: row 1 gives 8 / 3 = 2.67 and takes colour 2, row 2 gives 5.33 and
    // takes colour 5, and the ends take 0 and 8.
    EXPECT_EQ(Colours(dialog->mTable),
              (QList<QColor> { palette.mColors[0], palette.mColors[2], palette.mColors[5], palette.mColors[8] }));
    // A colour picked by hand: the next break takes the midpoint and the others stay.
    ModalAnswerer picker([](QWidget* modal) {
        auto* colours = qobject_cast<QColorDialog*>(modal);
        ASSERT_TRUE(colours);
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    // The double-click opens the colour dialog, which the picker above must be ready to answer.
    DoubleClick(dialog->mTable, 3, 0);
    EXPECT_EQ(picker.Count(), 1);
    // From here on the palette no longer decides the row colours.
    EXPECT_TRUE(dialog->mColorsEdited);
    const QList<QColor> before = Colours(dialog->mTable);
    EXPECT_EQ(before[3], QColor(10, 20, 30));
    // Selecting row 2 places the new break between rows 1 and 2, so the old rows 2 and 3 move down
    // by one.
    Click(dialog->mTable, 2, 1);
    Press(dialog.get(), "mAddBreakButton");
    const QList<QColor> after = Colours(dialog->mTable);
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    const QColor a = before[1], b = before[2];
    // Here a is (60, 195, 100) and b is (150, 105, 100), so the new row is (105, 150, 100).
    EXPECT_EQ(after[2], QColor(a.red() + (b.red() - a.red()) / 2, a.green() + (b.green() - a.green()) / 2,
                               a.blue() + (b.blue() - a.blue()) / 2));
    EXPECT_EQ(after[3], before[2]);
    EXPECT_EQ(after[4], before[3]);
}

// Checks the button and the context menu together, as both must follow the same rule for the
// selected row.
TEST_F(ContinuousColorDlgTest, TheFirstAndLastBreaksCannotBeRemoved)
{
    auto dialog = Open({}, 11, { Qt::red, Qt::green, Qt::blue, Qt::black }, { 0, 2, 4, 10 }, 3, eleven);
    struct Case
    {
        int row;
        bool removable;
    };
    for (const Case& c : { Case { 0, false }, Case { 1, true }, Case { 3, false } }) {
        Click(dialog->mTable, c.row, 1);
        EXPECT_EQ(dialog->mRemoveBreakButton->isEnabled(), c.removable) << c.row;
        // Called without a command, ContextMenu reports the entries on offer, and the dataset
        // minimum belongs to the first row only, the maximum to the last.
        const QStringList offered = ContextMenu(dialog->mTable, c.row, 1);
        EXPECT_EQ(offered.contains(QStringLiteral("Remove color break")), c.removable) << c.row;
        EXPECT_EQ(offered.contains(QStringLiteral("Set value to dataset minimum")), c.row == 0);
        EXPECT_EQ(offered.contains(QStringLiteral("Set value to dataset maximum")), c.row == 3);
    }
    // Row 2 holds 4. The method is "Custom", so its removal leaves the remaining values untouched.
    Click(dialog->mTable, 2, 1);
    Press(dialog.get(), "mRemoveBreakButton");
    EXPECT_EQ(Values(dialog->mTable), (QList<double> { 0, 2, 10 }));
}

TEST_F(ContinuousColorDlgTest, ATypedEndValueIsCustomAndTheDatasetBoundIsStoredExactly)
{
    // Five distinct values from 0.123456789 to 41.987654321; six digits show 0.123457 and 41.9877.
    const DataId bounds = Decimals(Points(6), { 0.123456789, 10, 20, 30, 41.987654321, 41.987654321 });
    struct Case
    {
        int row;
        const char* command;
        // A pointer to member lets one loop body check either flag. It is applied through get(),
        // because unique_ptr has no ->* operator.
        bool ContinuousColorDlg::*fromData;
        const char* shown;
    };
    for (const Case& c :
         { Case { 0, "Set value to dataset minimum", &ContinuousColorDlg::mMinimumFromData, "0.123457" },
           Case { 2, "Set value to dataset maximum", &ContinuousColorDlg::mMaximumFromData, "41.9877" } }) {
        SCOPED_TRACE(c.command);
        // The end values equal the dataset's bounds, so both flags start out set. Equal intervals
        // would put the middle at about 21.06, so the 20 expected at the end also shows that
        // nothing recomputed it.
        auto dialog = Open({}, 5, { Qt::red, Qt::green, Qt::blue }, { 0.123456789, 20, 41.987654321 }, 0, bounds);
        EXPECT_TRUE(dialog.get()->*c.fromData);
        // 2 - c.row is the opposite end: row 2 for row 0 and row 0 for row 2. Its text must
        // survive the edit.
        const QString otherEnd = dialog->mTable->item(2 - c.row, 1)->text();
        DoubleClick(dialog->mTable, c.row, 1);
        // For the last row, a 1 below the middle value 20 breaks the order for a while. That is
        // allowed, as the order is only checked on OK.
        Type(dialog->mTable, QStringLiteral("1"));
        EXPECT_EQ(dialog->mIntervalCombo->currentText(), QStringLiteral("Custom"));
        EXPECT_FALSE(dialog.get()->*c.fromData);
        ContextMenu(dialog->mTable, c.row, 1, QString::fromLatin1(c.command));
        EXPECT_EQ(dialog->mTable->item(c.row, 1)->text().toStdString(), c.shown);
        EXPECT_TRUE(dialog.get()->*c.fromData);
        EXPECT_EQ(dialog->mTable->item(2 - c.row, 1)->text(), otherEnd);
        Press(dialog.get(), "OKButton");
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // The cells show six digits, yet the accepted bounds have all nine decimals, so they can't
        // have been parsed back from the text.
        EXPECT_EQ(dialog->mBreakValues, (QList<double> { 0.123456789, 20, 41.987654321 }));
        // Returning to the dataset's bound doesn't bring back the computed method.
        EXPECT_EQ(dialog->mIntervalCombo->currentIndex(), 3);
    }
}

TEST_F(ContinuousColorDlgTest, OKIsRefusedWhileTheValuesDoNotAscendOrPaletteColoursWouldBeDropped)
{
    {
        // Equal neighbours count as not ascending: the second 2 isn't larger than the first.
        auto dialog = Open({}, 5, { Qt::red, Qt::green, Qt::blue }, { 1, 2, 2 }, 3, five);
        Messages messages;
        Press(dialog.get(), "OKButton");
        EXPECT_EQ(messages.shown,
                  QStringList { applicationName + ": Each color-break value must be larger than the previous" });
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }
    const ContinuousPalette palette = NineColours();
    for (const auto answer : { QMessageBox::Cancel, QMessageBox::Ok }) {
        // Five rows for nine palette colours would drop four. The values ascend, so the palette
        // question is the only message.
        auto dialog = Open(palette, 11, palette.mColors.mid(0, 5), { 0, 1, 2, 3, 4 }, 3, eleven);
        Messages messages(answer);
        Press(dialog.get(), "OKButton");
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("Palette colors: There are fewer value breaks")));
        // One comparison covers both answers: Cancel must keep the dialog from being accepted, and
        // Ok must accept it.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, answer == QMessageBox::Ok);
    }
}

TEST_F(ContinuousColorDlgTest, ACancelledNaturalBreaksComputationLeavesTheValuesAndTheMethod)
{
    QVector<double> values;
    // 7919 and 3001 have no common factor, so the 3000 values are distinct and come in a scrambled
    // order: 0, 1917, 833 and so on. They reach from 0 to 3000, which matches the outer breaks
    // passed to the dialog.
    for (int i = 0; i < 3000; ++i)
        values << (i * 7919) % 3001;
    const DataId many = Decimals(Points(values.size()), values);
    auto dialog = Open({}, 3000, { Qt::red, Qt::green, Qt::blue, Qt::black }, { 0, 5, 7, 3000 }, 1, many);
    // Must be in place before the key press, because the computation starts from it.
    ProgressCanceller canceller;
    // One step down from "Quantiles (unique values)" picks "Jenks intervals".
    dialog->mIntervalCombo->setFocus();
    QTest::keyClick(dialog->mIntervalCombo, Qt::Key_Down);
    canceller.Stop();
    // Proves that there was a computation to cancel. Without it, the checks below could pass
    // although nothing had been interrupted.
    EXPECT_GT(canceller.Presses(), 0);
    // The combo had already moved to the next entry, so the cancel has to put the selection back
    // to the method the dialog opened with.
    EXPECT_EQ(dialog->mIntervalCombo->currentIndex(), 1);
    EXPECT_EQ(Values(dialog->mTable), (QList<double> { 0, 5, 7, 3000 }));
}
