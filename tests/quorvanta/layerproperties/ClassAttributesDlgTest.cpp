// The class-attribute dialog as a user meets it: a colour in a pattern or a line style, "None" and
// the remembered colour and pattern, the symbol list, the pictures, the help pages, the stored
// patterns and styles that cannot be shown, and the split dialog's help.

#include "ColouringData.h"
#include "OpenedHelpPages.h"
#include "TableDriving.h"

#include "AssertionText.h"
#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "layerproperties/MCategoryTable.h"
#include "layerproperties/SetClassAttributesDlg.h"
#include "layerproperties/SplitCategoryDlg.h"
#include "schemes/PointSymbols.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Nothing reads this pointer; its initialiser registers the environment before the tests start,
// and googletest takes ownership.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What the dialog remembers when it is opened without a valid colour, and so what comes back when
// a colour is needed again.
const QColor kGrey(100, 100, 100);

// Reads the pixmap held by the label, not the screen, so the dialog need not be shown. The centre
// gives the colour of a solid pattern or line; in a hatched or dotted one it may fall in a gap.
QColor SwatchCentre(QLabel* label) { return label->pixmap()->toImage().pixelColor(20, 20); }

// Picks an entry of a combo box with the keyboard, as a user would: the combo reports it activated.
void Activate(QComboBox* combo, int index)
{
    combo->setFocus();
    // Each key press moves one entry, and the entries passed on the way are activated too: from
    // Qt::DashLine (2) to 0 the style 1 is in force for a moment. The loop ends when the index is
    // reached, so the combo must have that index.
    while (combo->currentIndex() != index)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Needed by the tests that click or type; those that just read members leave the dialog hidden.
void Show(QDialog& dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

} // namespace

class ClassAttributesDlgTest : public ColouringData
{
};

TEST_F(ClassAttributesDlgTest, OpeningShowsTheEntryOnItsPage)
{
    struct Case
    {
        bool line;
        QColor color;
        int style;
        bool noneChecked;
        bool controlsEnabled;
        QColor swatch; // at the centre of the 40 x 40 swatch
    };
    // "None" is checked when the colour is invalid, whatever the style. The check box and the
    // colour button are enabled when the style is not 0. The swatch is white if the colour is
    // missing or the style is 0. Red with pattern 0 therefore opens with "None" clear but
    // disabled.
    const Case cases[] = {
        { false, Qt::red, 1, false, true, Qt::red },    { false, QColor(), 1, true, true, Qt::white },
        { false, Qt::red, 0, false, false, Qt::white }, { false, QColor(), 0, true, false, Qt::white },
        { true, Qt::blue, 1, false, true, Qt::blue },   { true, QColor(), 2, true, true, Qt::white },
        { true, Qt::blue, 0, false, false, Qt::white },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " style " << c.style << " colour "
                                        << c.color.isValid());
        auto dialog =
            c.line ? std::make_unique<SetClassAttributesDlg>(c.color, c.style, nullptr, SetClassAttributesDlg::Line)
                   : std::make_unique<SetClassAttributesDlg>(c.color, c.style, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Class attributes"));
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
        // Kind and page are numbered differently: fill is kind 0 on page 0, line is kind 1 on page
        // 2, and symbol is kind 2 on page 1. One cannot be used for the other.
        EXPECT_EQ(dialog->attributeKind, c.line ? 1 : 0);
        EXPECT_EQ(dialog->mStack->currentIndex(), c.line ? 2 : 0);
        QComboBox* combo = c.line ? dialog->mLineStyleCombo : dialog->mFillPatternCombo;
        QCheckBox* none = c.line ? dialog->mNoLineColorCheckBox : dialog->mNoFillColorCheckBox;
        QPushButton* button = c.line ? dialog->mLineColorButton : dialog->mFillColorButton;
        QLabel* swatch = c.line ? dialog->mLineLabel : dialog->mFillLabel;
        EXPECT_EQ(combo->currentIndex(), c.style);
        EXPECT_EQ(none->isChecked(), c.noneChecked);
        EXPECT_EQ(none->isEnabled(), c.controlsEnabled);
        EXPECT_EQ(button->isEnabled(), c.controlsEnabled);
        EXPECT_EQ(SwatchCentre(swatch), c.swatch);
        EXPECT_EQ(dialog->rememberedColor, c.color.isValid() ? c.color : kGrey);
        // On opening, transparency follows the check box and not the style, so red with pattern 0
        // does not count as transparent here. Choosing pattern 0 in the list later does, because
        // that checks the box.
        EXPECT_EQ(dialog->IsTransparent(), c.noneChecked);
    }
}

TEST_F(ClassAttributesDlgTest, PatternAndStyleListsHoldTheQtStylesByNumber)
{
    SetClassAttributesDlg fill(Qt::red, 1, nullptr);
    SetClassAttributesDlg line(Qt::red, 1, nullptr, SetClassAttributesDlg::Line);
    struct Case
    {
        QComboBox* combo;
        int count;
    };
    // The entries are the Qt brush styles 0 to 14, up to Qt::DiagCrossPattern, and the pen styles
    // 0 to 5, up to Qt::DashDotDotLine. Gradients, textures and custom dashes have higher numbers
    // and are not offered.
    for (const Case& c : { Case { fill.mFillPatternCombo, 15 }, Case { line.mLineStyleCombo, 6 } }) {
        ASSERT_EQ(c.combo->count(), c.count);
        EXPECT_EQ(c.combo->itemText(0), QStringLiteral("Transparent"));
        EXPECT_TRUE(c.combo->itemIcon(0).isNull());
        EXPECT_EQ(c.combo->iconSize(), QSize(100, 16));
        EXPECT_GE(c.combo->minimumWidth(), 150);
        // Entry 0 has a text and no picture, hence the start at 1. The others carry no item data
        // because the index itself is the style number; sorting the list or inserting an entry
        // would break that.
        for (int k = 1; k < c.count; ++k) {
            EXPECT_TRUE(c.combo->itemText(k).isEmpty()) << k;
            EXPECT_FALSE(c.combo->itemIcon(k).isNull()) << k;
            EXPECT_FALSE(c.combo->itemData(k).isValid()) << k;
        }
    }
    // The pictures, pixel by pixel where the Qt style settles them: a solid pattern covers the
    // icon, the horizontal one only some rows; a solid line runs along row 6 with width 3.
    struct Pixel
    {
        QImage image;
        QPoint at;
        QColor expected;
    };
    // The icons measure 100 x 16, so (99, 15) is the last pixel. A line of width 3 on row 6 covers
    // rows 5 to 7, which makes (50, 5) black and (50, 12) white. A missing colour gives white even
    // in a solid pattern.
    const Pixel pixels[] = {
        { CreatePatternIcon(Qt::SolidPattern).toImage(), { 0, 0 }, Qt::black },
        { CreatePatternIcon(Qt::SolidPattern).toImage(), { 99, 15 }, Qt::black },
        { CreatePatternIcon(Qt::NoBrush).toImage(), { 50, 8 }, Qt::white },
        { CreateLineStyleIcon(Qt::SolidLine).toImage(), { 50, 6 }, Qt::black },
        { CreateLineStyleIcon(Qt::SolidLine).toImage(), { 50, 5 }, Qt::black },
        { CreateLineStyleIcon(Qt::SolidLine).toImage(), { 50, 12 }, Qt::white },
        { CreateBrushPixmap(Qt::red, Qt::SolidPattern).toImage(), { 0, 0 }, Qt::red },
        { CreateBrushPixmap(Qt::red, Qt::SolidPattern).toImage(), { 39, 39 }, Qt::red },
        { CreateBrushPixmap(QColor(), Qt::SolidPattern).toImage(), { 20, 20 }, Qt::white },
        { CreateLinePixmap(Qt::blue, Qt::SolidLine).toImage(), { 20, 20 }, Qt::blue },
        { CreateLinePixmap(Qt::blue, Qt::SolidLine).toImage(), { 39, 0 }, Qt::white },
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(p.image.pixelColor(p.at), p.expected) << p.at.x() << "," << p.at.y();
    const QImage horizontal = CreatePatternIcon(Qt::HorPattern).toImage();
    int blackRows = 0;
    // Each black pixel in column 50 adds 1. Which rows Qt fills is left open: 0 would mean an
    // empty picture and 16 a solid one.
    for (int y = 0; y < 16; ++y)
        blackRows += horizontal.pixelColor(50, y) == QColor(Qt::black);
    EXPECT_GT(blackRows, 0);
    EXPECT_LT(blackRows, 16);
    EXPECT_EQ(CreatePatternIcon(1).size(), QSize(100, 16));
    EXPECT_EQ(CreateBrushPixmap(Qt::red, 1).size(), QSize(40, 40));
    EXPECT_EQ(CreateLinePixmap(Qt::red, 1).size(), QSize(40, 40));
}

TEST_F(ClassAttributesDlgTest, ClearingNoneBringsBackTheRememberedColourAndPattern)
{
    // Opened without a colour: clearing "None" gives grey in a solid pattern, whatever the stored
    // pattern was, on both pages.
    for (bool line : { false, true }) {
        SCOPED_TRACE(line ? "line" : "fill");
        // The stored styles 3 and 5 differ from the 1 expected afterwards, so a dialog that went
        // back to them would be caught.
        auto dialog = line ? std::make_unique<SetClassAttributesDlg>(QColor(), 3, nullptr, SetClassAttributesDlg::Line)
                           : std::make_unique<SetClassAttributesDlg>(QColor(), 5, nullptr);
        Show(*dialog);
        QCheckBox* none = line ? dialog->mNoLineColorCheckBox : dialog->mNoFillColorCheckBox;
        QComboBox* combo = line ? dialog->mLineStyleCombo : dialog->mFillPatternCombo;
        ASSERT_TRUE(none->isChecked());
        DialogDriving::Click(none);
        EXPECT_FALSE(none->isChecked());
        EXPECT_EQ(dialog->color, kGrey);
        EXPECT_EQ(line ? dialog->lineStyle : dialog->brushPattern, 1);
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(SwatchCentre(line ? dialog->mLineLabel : dialog->mFillLabel), kGrey);
        EXPECT_TRUE((line ? dialog->mLineColorButton : dialog->mFillColorButton)->isEnabled());
    }
    // Checking "None" and clearing it again restores what was in force before.
    SetClassAttributesDlg dialog(Qt::red, Qt::CrossPattern, nullptr);
    // The first click drops the colour and sets pattern and list to 0; the second has to bring
    // back red and Qt::CrossPattern, so the dialog must note both before clearing them. The check
    // box stays enabled in between, or the second click could not work.
    Show(dialog);
    DialogDriving::Click(dialog.mNoFillColorCheckBox);
    EXPECT_FALSE(dialog.color.isValid());
    EXPECT_EQ(dialog.brushPattern, 0);
    EXPECT_EQ(dialog.mFillPatternCombo->currentIndex(), 0);
    EXPECT_FALSE(dialog.mFillColorButton->isEnabled());
    EXPECT_TRUE(dialog.IsTransparent());
    DialogDriving::Click(dialog.mNoFillColorCheckBox);
    EXPECT_EQ(dialog.color, QColor(Qt::red));
    EXPECT_EQ(dialog.brushPattern, int(Qt::CrossPattern));
    EXPECT_EQ(dialog.mFillPatternCombo->currentIndex(), int(Qt::CrossPattern));
    EXPECT_TRUE(dialog.mFillColorButton->isEnabled());
}

TEST_F(ClassAttributesDlgTest, TransparentChecksNoneAndKeepsTheColour)
{
    SetClassAttributesDlg dialog(Qt::red, Qt::SolidPattern, nullptr);
    Show(dialog);
    // Choosing 0 in the list differs from checking "None": both make the entry transparent, but
    // here the colour stays valid and the check box is disabled, so the way back leads through the
    // list.
    Activate(dialog.mFillPatternCombo, 0);
    EXPECT_TRUE(dialog.mNoFillColorCheckBox->isChecked());
    EXPECT_FALSE(dialog.mNoFillColorCheckBox->isEnabled());
    EXPECT_FALSE(dialog.mFillColorButton->isEnabled());
    EXPECT_EQ(dialog.color, QColor(Qt::red));
    EXPECT_EQ(dialog.brushPattern, 0);
    EXPECT_TRUE(dialog.IsTransparent());
    EXPECT_EQ(SwatchCentre(dialog.mFillLabel), QColor(Qt::white));
    // A pattern again clears "None" and draws the kept colour.
    Activate(dialog.mFillPatternCombo, Qt::SolidPattern);
    EXPECT_FALSE(dialog.mNoFillColorCheckBox->isChecked());
    EXPECT_EQ(dialog.brushPattern, 1);
    EXPECT_EQ(SwatchCentre(dialog.mFillLabel), QColor(Qt::red));

    // Without a colour, a pattern chosen brings back the remembered grey.
    SetClassAttributesDlg bare(QColor(), Qt::NoBrush, nullptr);
    Show(bare);
    // No colour was ever set, so the grey put aside on opening is used; otherwise a solid pattern
    // would be chosen and the swatch would stay white.
    Activate(bare.mFillPatternCombo, Qt::SolidPattern);
    EXPECT_FALSE(bare.mNoFillColorCheckBox->isChecked());
    EXPECT_EQ(bare.color, kGrey);
    EXPECT_EQ(SwatchCentre(bare.mFillLabel), kGrey);

    // The line page does the same with its styles.
    SetClassAttributesDlg line(Qt::blue, Qt::DashLine, nullptr, SetClassAttributesDlg::Line);
    Show(line);
    // This takes two key presses, by way of Qt::SolidLine, so the blue must survive the step
    // between as well.
    Activate(line.mLineStyleCombo, 0);
    EXPECT_TRUE(line.mNoLineColorCheckBox->isChecked());
    EXPECT_EQ(line.color, QColor(Qt::blue));
    EXPECT_TRUE(line.IsTransparent());
    Activate(line.mLineStyleCombo, Qt::SolidLine);
    EXPECT_FALSE(line.IsTransparent());
    EXPECT_EQ(line.lineStyle, 1);
}

TEST_F(ClassAttributesDlgTest, AColourPickedKeepsThePatternAndACancelledPickChangesNothing)
{
    struct Case
    {
        bool line;
        bool accept;
        QColor expected;
    };
    const Case cases[] = {
        { false, true, QColor(10, 200, 30) },
        { false, false, Qt::red },
        { true, true, QColor(10, 200, 30) },
        { true, false, Qt::red },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " accept " << c.accept);
        auto dialog =
            c.line ? std::make_unique<SetClassAttributesDlg>(Qt::red, Qt::DotLine, nullptr, SetClassAttributesDlg::Line)
                   : std::make_unique<SetClassAttributesDlg>(Qt::red, Qt::SolidPattern, nullptr);
        Show(*dialog);
        // Set up before the click, because the colour dialog is modal and the click does not
        // return until it is closed.
        ModalAnswerer answerer([&c](QWidget* modal) {
            auto* picker = qobject_cast<QColorDialog*>(modal);
            ASSERT_TRUE(picker);
            // Set in both cases, so that a rejected picker holds the new colour too. A dialog that
            // read it without asking whether it was accepted would fail here.
            picker->setCurrentColor(QColor(10, 200, 30));
            if (c.accept)
                picker->accept();
            else
                picker->reject();
        });
        QTest::mouseClick(c.line ? dialog->mLineColorButton : dialog->mFillColorButton, Qt::LeftButton);
        EXPECT_EQ(answerer.Count(), 1);
        EXPECT_EQ(dialog->color, c.expected);
        EXPECT_EQ(c.line ? dialog->lineStyle : dialog->brushPattern, c.line ? int(Qt::DotLine) : int(Qt::SolidPattern));
        // The centre of a dotted line may be a gap, so the swatch is checked for the solid fill
        // alone.
        if (!c.line)
            EXPECT_EQ(SwatchCentre(dialog->mFillLabel), c.expected);
    }
}

TEST_F(ClassAttributesDlgTest, TheSymbolPageSelectsTheListedSymbolOrNone)
{
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    // Fills three parallel lists: entry i of each belongs to the same symbol.
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    // ids[2] is read below, so with fewer than three symbols the test must end here.
    ASSERT_GE(ids.size(), 3);
    struct Case
    {
        int symbol;
        int selected;
    };
    // A listed id selects its row, ids[2] row 2. For 9999 and -1 the combo has no current entry,
    // index -1, and GetSymbol gives back the number it was opened with, so an unknown symbol does
    // not turn into the first of the list.
    const Case cases[] = { { ids[0], 0 }, { ids[2], 2 }, { 9999, -1 }, { -1, -1 } };
    for (const Case& c : cases) {
        SetClassAttributesDlg dialog(c.symbol, nullptr);
        EXPECT_EQ(dialog.mStack->currentIndex(), 1);
        EXPECT_EQ(dialog.attributeKind, 2);
        EXPECT_FALSE(dialog.color.isValid());
        ASSERT_EQ(dialog.mSymbolComboBox->count(), ids.size());
        EXPECT_EQ(dialog.mSymbolComboBox->itemText(1), names[1]);
        // The id is kept in the item's user data, since the row number is not the id.
        EXPECT_EQ(dialog.mSymbolComboBox->itemData(1, Qt::UserRole).toInt(), ids[1]);
        EXPECT_EQ(dialog.mSymbolComboBox->currentIndex(), c.selected) << c.symbol;
        // With none chosen, the entry keeps the symbol it had.
        EXPECT_EQ(dialog.GetSymbol(), c.symbol);
    }
}

TEST_F(ClassAttributesDlgTest, PatternsAndStylesOutOfRangeAreInternalErrors)
{
    struct Case
    {
        bool line;
        int style;
        std::string message;
    };
    // Both ends of each range are tried: 14 and 5 are the last styles accepted, while 15, 6 and -1
    // are refused. An empty message means that the constructor raised nothing.
    const Case cases[] = {
        { false, 15, "Invalid brush pattern" }, { false, -1, "Invalid brush pattern" }, { false, 14, "" },
        { true, 6, "Invalid line style" },      { true, -1, "Invalid line style" },     { true, 5, "" },
    };
    for (const Case& c : cases) {
        // The dialog is an unnamed temporary, destroyed at the end of its statement, because the
        // check on the style is made in the constructor.
        const std::string raised = AssertionCondition([&c] {
            if (c.line)
                SetClassAttributesDlg(Qt::red, c.style, nullptr, SetClassAttributesDlg::Line);
            else
                SetClassAttributesDlg(Qt::red, c.style, nullptr);
        });
        EXPECT_EQ(raised, c.message) << c.line << " " << c.style;
    }
}

TEST_F(ClassAttributesDlgTest, AStoredPatternTheDialogCannotShowIsReportedByTheTable)
{
    MCategoryTable table;
    table.SetTableType(FillTable);
    table.resize(500, 300);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    AttributeCategory category;
    category.label = QStringLiteral("a");
    category.values.insert(MDatum(1));
    category.color = Qt::red;
    // One above the last pattern in the dialog's list. SetCategories accepts it; the check comes
    // when the double-click on the swatch constructs the dialog.
    category.brush = 15;
    category.pen = 1;
    table.SetCategories(Integers(Points(2), { 1, 1 }), { category });
    QStringList shown, messages;
    // The hook is shared by the whole program, so the original is kept to be put back. The
    // replacement records the texts and opens no window.
    const ErrorReporting::ExceptionDialog own = ErrorReporting::exceptionDialog;
    ErrorReporting::exceptionDialog = [&](const QString& message, const QString& error, const QString&) {
        messages << message;
        shown << error;
    };
    int dialogs = 0;
    // Closes a modal window should one open after all, so that the test fails on the count below
    // and does not hang.
    ModalAnswerer answerer([&dialogs](QWidget* modal) {
        ++dialogs;
        modal->close();
    });
    TableDriving::DoubleClick(&table, 0, 0);
    // Put back before the next ASSERT, which could leave the test early: the replacement refers to
    // shown and messages, which are gone once the function returns, and a later report would write
    // to them.
    ErrorReporting::exceptionDialog = own;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Invalid brush pattern"))) << qPrintable(shown.first());
    // Reported as a failed step of the properties, which the program survives.
    EXPECT_EQ(messages.first(), ErrorReporting::CommandFailureText(QStringLiteral("in the map properties")));
    // No window came up at all, since the error is raised before the dialog can be shown. The
    // stored pattern stays as it was.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(table.GetColorCategories().first().brush, 15);
}

TEST_F(ClassAttributesDlgTest, HelpButtonsOpenTheirTopicsAndLeaveTheDialogsOpen)
{
    OpenedHelpPages pages;
    SetClassAttributesDlg attributes(Qt::red, 1, nullptr);
    SplitCategoryDlg split(nullptr);
    struct Case
    {
        QDialog* dialog;
        QString topic;
    };
    // Both dialogs call their buttons helpButton and OKButton, which lets one loop serve them. The
    // topic is a path below the help folder.
    const Case cases[] = {
        { &attributes, QStringLiteral("interface/map/colors/Classified_Color.htm") },
        { &split, QStringLiteral("interface/map/prop/Group_or_Split.htm") },
    };
    for (const Case& c : cases) {
        // Emptied for each dialog, so that the single address expected belongs to its own click.
        pages.urls.clear();
        Show(*c.dialog);
        QTest::mouseClick(c.dialog->findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
        ASSERT_EQ(pages.urls.size(), 1);
        EXPECT_EQ(pages.urls.first(), QUrl::fromLocalFile(ProcessValues::helpFolder + QLatin1Char('/') + c.topic));
        EXPECT_TRUE(c.dialog->isVisible());
        // Enter still means OK.
        EXPECT_TRUE(c.dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
    }
    EXPECT_EQ(split.windowTitle(), QStringLiteral("Split group"));
}
