// The form builder of the parameter panels and the button row of their dialogs: fields laid out
// in the order they are made, each with its id, label and tip, the pages of the tool box, and the
// buttons of each end of the row with their roles.

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DecimalParameter.h"
#include "DialogButtonRow.h"
#include "IntegerParameter.h"
#include "ParameterForm.h"
#include "ShellApplication.h"
#include "StringParameter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QTextEdit>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Runs during static initialization, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object and deletes it itself; nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Turns a layout into a list that one comparison can check: a widget gives its object name, a
// spacer gives "<stretch>", and anything else, such as a nested layout, gives "<row>". A widget
// without a name yields an empty string, so it still takes its place in the order.
QStringList Names(QLayout* layout)
{
    QStringList names;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* widget = layout->itemAt(i)->widget())
            names.append(widget->objectName());
        else
            names.append(layout->itemAt(i)->spacerItem() ? QStringLiteral("<stretch>") : QStringLiteral("<row>"));
    return names;
}

// The text of the name label a parameter widget shows in front of its controls.
QString LabelOf(QWidget* parameter)
{
    // Direct children only, so a label buried inside one of the parameter's own controls is not
    // mistaken for the name label. The test that reads these labels never shows its tool box,
    // where isVisible() would be false for each of them; isHidden() is true only for a label that
    // was itself hidden.
    QLabel* label = parameter->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

TEST(ParameterForm, FieldsComeOutInOrderWithTheirIdsLabelsAndValues)
{
    // The box lives on the stack and owns the page and, through it, the fields, so the raw
    // pointers below need no delete and must not outlive the test.
    QToolBox box;
    ParameterForm form(&box);
    QVBoxLayout* layout = form.Page("searchPage", "Search strategy");
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Search strategy"));
    EXPECT_EQ(box.widget(0), form.CurrentWidget());
    EXPECT_EQ(box.widget(0)->objectName(), QStringLiteral("searchPage"));

    // Each of these calls both creates the field and appends it to the current page, which is why
    // the test never adds them to the layout itself.
    auto* alpha = form.Decimal("alphaParameter", 4, "Alpha level", "0.05", "(0,1)");
    auto* count = form.Integer("countParameter", 6, "Number of neighbors (k)", "5", "[2,inf)");
    auto* test = form.YesNo("testParameter", 10, "Test for number of significant statistics");
    auto* search = form.Choice("searchParameter", 11, "Search type", "Non-stratified,Quadrant,Octant", "Octant");
    // Folder takes no label: "Q statistics" is its value, and the label expected in the table
    // below is the fixed "Output folder name:".
    auto* folder = form.Folder("folderParameter", 12, "Q statistics");
    QRadioButton* radio = form.Radio("pointsRadioButton", "Random points");
    // Added straight to the layout that Page returned. That it comes out last shows that the form
    // appends its fields to this same layout.
    layout->addStretch(1);

    EXPECT_EQ(Names(layout), (QStringList { "alphaParameter", "countParameter", "testParameter", "searchParameter",
                                            "folderParameter", "pointsRadioButton", "<stretch>" }));
    // Ids, labels (the name and a colon) and values as given; a yes-or-no field starts at "No".
    const struct
    {
        // Held through the common base class, so fields of five different types can go through the
        // same four checks.
        CustomMethodParameter* parameter;
        int id;
        const char* label;
        const char* value;
    } rows[] = {
        { alpha, 4, "Alpha level:", "0.05" },
        { count, 6, "Number of neighbors (k):", "5" },
        { test, 10, "Test for number of significant statistics:", "No" },
        { search, 11, "Search type:", "Octant" },
        { folder, 12, "Output folder name:", "Q statistics" },
    };
    for (const auto& row : rows) {
        // Names the failing row by its label, since the checks in the loop share the same line
        // numbers for all rows.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.parameter->parId, row.id);
        EXPECT_EQ(row.parameter->parentWidget(), box.widget(0));
        EXPECT_EQ(LabelOf(row.parameter), QString::fromUtf8(row.label));
        EXPECT_EQ(row.parameter->getValueString(), QString::fromUtf8(row.value));
    }
    EXPECT_EQ(radio->text(), QStringLiteral("Random points"));
    EXPECT_EQ(radio->parentWidget(), box.widget(0));
}

TEST(ParameterForm, PagesMadeOutsideTheBoxAndTheRowsBuiltOnThem)
{
    QToolBox box;
    QWidget* page = nullptr;
    // Without a parent argument the page is in no box and has no owner. It stays that way until
    // addItem at the end of the test hands it over.
    QVBoxLayout* layout = ParameterForm::NewPage(&page, QStringLiteral("settingsPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->objectName(), QStringLiteral("settingsPage"));
    EXPECT_EQ(page->layout(), layout);
    EXPECT_FALSE(page->parentWidget());
    EXPECT_EQ(box.count(), 0);

    QWidget* owned = nullptr;
    ParameterForm::NewPage(&owned, QStringLiteral("ownedPage"), &box);
    EXPECT_EQ(owned->parentWidget(), &box);
    // Deleting a child widget detaches it from its parent first, so the box does not try to delete
    // it again when it goes out of scope.
    delete owned;

    auto* made = ParameterForm::Make<StringParameter>(page, "nameParameter", 3, "Model name", "Shown in the log");
    auto* unlaid = ParameterForm::MakeNumber<DecimalParameter>(page, "rangeParameter", 7, "Range", "", "", "");
    EXPECT_EQ(made->toolTip(), QStringLiteral("Shown in the log"));
    // Make lays nothing out: the caller places the widget.
    EXPECT_EQ(layout->count(), 0);

    layout->addWidget(made);
    // Indented returns a layout rather than a widget, so it goes in through addLayout and shows up
    // as "<row>" in the names. Adding it also gives the page's layout ownership of it.
    layout->addLayout(ParameterForm::Indented(unlaid));
    // Unlike Make, Review places its widget in the layout it is given, so there is no addWidget
    // call for it.
    QTextEdit* review = ParameterForm::Review(page, layout, "settingsBrowser");
    EXPECT_EQ(Names(layout), (QStringList { "nameParameter", "<row>", "settingsBrowser" }));
    auto* indented = qobject_cast<QBoxLayout*>(layout->itemAt(1)->layout());
    ASSERT_TRUE(indented);
    ASSERT_EQ(indented->count(), 2);
    QSpacerItem* spacer = indented->itemAt(0)->spacerItem();
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->sizeHint(), QSize(20, 20));
    // A fixed horizontal policy keeps the indent at 20 pixels however wide the page becomes; an
    // expanding spacer would push the field away from the left edge.
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(indented->itemAt(1)->widget(), unlaid);
    EXPECT_TRUE(review->isReadOnly());
    EXPECT_EQ(review->parentWidget(), page);

    // addItem reparents the page to the box, which from here on deletes it together with the
    // fields on it.
    box.addItem(page, QStringLiteral("Settings"));
    EXPECT_EQ(box.count(), 1);
}

TEST(DialogButtonRow, TheStandardRowHasHelpLeftAndTheDefaultOkBeforeCancel)
{
    const struct
    {
        QString okText;
        QString cancelText;
    } cases[] = { { QStringLiteral("OK"), QStringLiteral("Cancel") },
                  { QStringLiteral("Save"), QStringLiteral("Cancel") },
                  { QStringLiteral("&OK"), QStringLiteral("&Cancel") } };
    for (const auto& texts : cases) {
        SCOPED_TRACE(texts.okText.toStdString());
        // A new dialog for each pair of texts, so that the row is checked against a layout holding
        // nothing from the pass before.
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        const DialogButtonRow row(layout, texts.okText, texts.cancelText);
        // The constructor appends its row to the given layout, so the row must be the last item
        // there.
        ASSERT_EQ(layout->itemAt(layout->count() - 1)->layout(), row.row);
        EXPECT_EQ(Names(row.row), (QStringList { "helpButton", "<stretch>", "okButton", "cancelButton" }));
        // The list holds the buttons from left to right and leaves the stretch out, so its indexes
        // differ from those of the layout once the stretch has been passed.
        EXPECT_EQ(row.buttons, (QList<QPushButton*> { row.help, row.ok, row.cancel }));
        EXPECT_EQ(row.help->text(), QStringLiteral("Help"));
        EXPECT_EQ(row.ok->text(), texts.okText);
        EXPECT_EQ(row.cancel->text(), texts.cancelText);
        EXPECT_TRUE(row.ok->isDefault());
        EXPECT_FALSE(row.help->isDefault());
        EXPECT_FALSE(row.cancel->isDefault());
        // No parent was handed to the row here, so the buttons can reach the dialog only through
        // its layout.
        for (QPushButton* button : row.buttons)
            EXPECT_EQ(button->window(), &dialog);
    }
}

TEST(DialogButtonRow, ButtonsOfEachEndKeepTheirOrderAndRoles)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    // The first list fills the left end and the second the right end, with the stretch between
    // them. Each entry is a role, a text and an object name, where a null name leaves the object
    // name empty.
    const DialogButtonRow row(layout,
                              { { DialogButtonRow::Action, QStringLiteral("Back"), nullptr },
                                { DialogButtonRow::Action, QStringLiteral("Run"), "runButton" } },
                              { { DialogButtonRow::Help, QStringLiteral("Help"), nullptr } }, &panel);
    // An assertion that stops the test, because the indexes below would otherwise run past the end
    // of a shorter list. In the layout the items are Back 0, Run 1, stretch 2 and Help 3, while in
    // the list Help is number 2.
    ASSERT_EQ(row.buttons.size(), 3);
    EXPECT_EQ(row.row->itemAt(0)->widget(), row.buttons[0]);
    EXPECT_EQ(row.row->itemAt(1)->widget(), row.buttons[1]);
    EXPECT_TRUE(row.row->itemAt(2)->spacerItem());
    EXPECT_EQ(row.row->itemAt(3)->widget(), row.buttons[2]);
    EXPECT_EQ(row.buttons[0]->text(), QStringLiteral("Back"));
    EXPECT_TRUE(row.buttons[0]->objectName().isEmpty());
    EXPECT_EQ(row.buttons[1]->objectName(), QStringLiteral("runButton"));
    // Help is found by its role wherever it sits; the row has no accepting or rejecting button.
    EXPECT_EQ(row.help, row.buttons[2]);
    // A role that is absent leaves a null pointer, so code using a custom row has to check ok and
    // cancel before it follows them.
    EXPECT_FALSE(row.ok);
    EXPECT_FALSE(row.cancel);
    for (QPushButton* button : row.buttons) {
        EXPECT_EQ(button->parentWidget(), &panel);
        EXPECT_FALSE(button->isDefault());
    }
}

TEST(DialogButtonRow, EnterInTheDialogPressesTheAcceptingButtonOnly)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    const DialogButtonRow row(layout);
    QSignalSpy okClicks(row.ok, &QPushButton::clicked);
    QSignalSpy cancelClicks(row.cancel, &QPushButton::clicked);
    QSignalSpy helpClicks(row.help, &QPushButton::clicked);
    // The click has to reach accept() for result() to become Accepted below. Accepting also hides
    // the dialog, which is why it is shown again before each later step.
    QObject::connect(row.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    // A line edit does not consume Return; the key travels up to the dialog, which clicks its
    // default button.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_EQ(cancelClicks.count(), 0);
    EXPECT_EQ(helpClicks.count(), 0);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));

    // Tabbed onto Help or Cancel, Enter still accepts: neither takes the default when focused.
    for (QPushButton* focused : { row.help, row.cancel }) {
        SCOPED_TRACE(focused->objectName().toStdString());
        // The spies keep counting through the whole test, so each pass compares with the count it
        // started from: 1 before Help, 2 before Cancel.
        const int accepted = okClicks.count();
        dialog.show();
        // Keyboard focus is given only within the active window; without this the Tab loop could
        // find no focus widget and end at once.
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
        // Tabs from the line edit until the wanted button has the focus. The limit of four steps
        // keeps a button that cannot be reached from looping forever; the assertion after the loop
        // then reports it.
        for (int tab = 0; tab < 4 && !focused->hasFocus() && QApplication::focusWidget(); ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(focused->hasFocus());
        EXPECT_FALSE(focused->isDefault());
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(okClicks.count(), accepted + 1);
        EXPECT_EQ(helpClicks.count(), 0);
        EXPECT_EQ(cancelClicks.count(), 0);
    }

    // Each button reports its own click.
    dialog.show();
    QTest::mouseClick(row.cancel, Qt::LeftButton);
    QTest::mouseClick(row.help, Qt::LeftButton);
    EXPECT_EQ(cancelClicks.count(), 1);
    EXPECT_EQ(helpClicks.count(), 1);
    // All three come from Enter: one in the line edit, one on Help and one on Cancel. The two
    // mouse clicks add none.
    EXPECT_EQ(okClicks.count(), 3);
}
