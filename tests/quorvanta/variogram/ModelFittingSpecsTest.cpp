// The "Model fitting specifications" dialog run modally as a user meets it: the choices it starts
// with, the ones SetSpecs loads, the warnings that keep it open when a list has no type checked,
// and the record its caller reads back after OK.

#include "CheckableComboBox.h"
#include "ShellApplication.h"
#include "variogram/ModelFittingSpecsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// googletest takes ownership of the environment and runs its SetUp before the first test, so the
// widgets, which are built only inside test bodies, come after it. The pointer exists to let the
// registration run as an initializer at namespace scope; nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Exec fills this while the dialog is up and hands it back once the dialog has closed.
struct DialogRun
{
    // QDialog::Rejected is 0 and QDialog::Accepted is 1, so -1 cannot be mistaken for either.
    int result = -1;
    // "title: text" of every message box, in order.
    QStringList boxes;
};

// Runs the dialog modally and plays the user's part once it is up; the script ends it with OK or
// Cancel. Message boxes are read and closed as they come, also in the middle of the script.
DialogRun Exec(ModelFittingSpecsDlg& dialog, const std::function<void()>& script)
{
    DialogRun run;
    // The watcher ticks many times while the dialog is on top; this flag makes the script start on
    // the first of those ticks only.
    bool started = false;
    QTimer watcher;
    // exec() blocks its caller, so the user's part has to come from inside the event loop. The
    // timer also fires in the nested loop of a message box, which is how a box opened by the
    // script gets answered while the script is still waiting in its click.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // A box may still be the active modal widget at a later tick. The mark on the box
            // itself keeps its text from being listed twice.
            if (!box->property("read").toBool()) {
                box->setProperty("read", true);
                run.boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->close();
            }
        } else if (modal == &dialog && !started) {
            started = true;
            // The script is queued, not called here. Qt does not deliver a timer's event again
            // while its handler is still running, so a script running inside this handler would
            // silence the watcher, and the first message box would wait forever.
            QTimer::singleShot(0, &dialog, script);
        }
    });
    watcher.start(10);
    // This returns only when the dialog is closed, so a script that ends with neither an accepted
    // OK nor Cancel leaves the test hanging here.
    run.result = dialog.exec();
    return run;
}

// A click on the button's indicator, where a check or radio box takes it whatever its width.
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// The returned function holds a reference, so the dialog must outlive it.
std::function<void()> PressOk(ModelFittingSpecsDlg& dialog)
{
    return [&dialog] { Click(dialog.OKButton); };
}

// Gives the type codes stored as item data, not the row numbers. The two differ: the row of Cubic
// is 2 and its code is 5.
QVector<int> Checked(const CheckableComboBox* list)
{
    QVector<int> codes;
    for (int index : list->checkedIndexes())
        codes.append(list->itemData(index).toInt());
    return codes;
}

} // namespace

TEST(ModelFittingSpecs, ANewDialogOffersOneOrTwoStructuresOfThreeTypes)
{
    ModelFittingSpecsDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Model fitting specifications"));
    EXPECT_TRUE(dialog.mAnyModelRadioButton->isChecked());
    for (const CheckableComboBox* list : { dialog.mAnyModelComboBox, dialog.mSingleModelComboBox,
                                           dialog.mFirstModelComboBox, dialog.mSecondModelComboBox }) {
        // Fatal, because the row by row reads below make sense only with four entries.
        ASSERT_EQ(list->count(), 4);
        // Joining the texts checks the names and their order in a single comparison.
        EXPECT_EQ(list->itemText(0) + list->itemText(1) + list->itemText(2) + list->itemText(3),
                  QStringLiteral("SphericalExponentialCubicGaussian"));
        // Codes 1, 2 and 5 are Spherical, Exponential and Cubic; Gaussian, code 3, is the entry
        // left unchecked.
        EXPECT_EQ(Checked(list), QVector<int>({ 1, 2, 5 }));
    }
    EXPECT_FALSE(dialog.mNuggetSpinBox->isEnabled());
    EXPECT_TRUE(dialog.mFitToAllCheckBox->isChecked());
    ASSERT_EQ(dialog.mLagWeightsComboBox->count(), 5);
    for (int row = 0; row < 5; ++row) {
        // The weighting code is the row plus one, kept in the item data. The entries show an icon
        // and no text, so the data is what tells them apart here.
        EXPECT_EQ(dialog.mLagWeightsComboBox->itemData(row, Qt::UserRole).toInt(), row + 1);
        EXPECT_TRUE(dialog.mLagWeightsComboBox->itemText(row).isEmpty());
        EXPECT_FALSE(dialog.mLagWeightsComboBox->itemIcon(row).isNull());
    }

    const DialogRun run = Exec(dialog, PressOk(dialog));
    EXPECT_EQ(run.result, QDialog::Accepted);
    EXPECT_TRUE(run.boxes.isEmpty());
    // Specs is read after exec() has returned, as the caller does; the dialog object is hidden by
    // then but still alive.
    const ModelFittingSpecs specs = dialog.Specs();
    EXPECT_EQ(specs.mode, 3);
    EXPECT_EQ(specs.firstTypes, QVector<int>({ 1, 2, 5 }));
    // The second list has three types checked by default, yet it adds nothing while the mode is
    // not the one with two models.
    EXPECT_TRUE(specs.secondTypes.isEmpty());
    EXPECT_EQ(specs.lagWeightIndex, 0);
    EXPECT_EQ(specs.lagWeight, 1);
    EXPECT_FALSE(specs.specifyNugget);
}

TEST(ModelFittingSpecs, SetSpecsChecksTheListedTypesOfTheChosenStructures)
{
    const struct
    {
        // Mode 1 is one model, 2 is two models and 3 is any model. The last case shows that 7 also
        // ends at two models.
        int mode;
        QVector<int> first;
        QVector<int> second;
        // Pointers to members let the table name widgets before a dialog exists; each case applies
        // them to its own dialog with the .* operator.
        QRadioButton* ModelFittingSpecsDlg::*button;
        // Order matters: the first list is compared with firstChecked and, where there are two,
        // the last with secondChecked.
        QVector<CheckableComboBox * ModelFittingSpecsDlg::*> enabled;
        QVector<int> firstChecked;
        QVector<int> secondChecked;
    } cases[] = {
        { 2,
          { 3 },
          { 1, 5 },
          &ModelFittingSpecsDlg::mTwoModelsRadioButton,
          { &ModelFittingSpecsDlg::mFirstModelComboBox, &ModelFittingSpecsDlg::mSecondModelComboBox },
          { 3 },
          { 1, 5 } },
        { 1,
          { 2, 9 },
          {},
          &ModelFittingSpecsDlg::mOneModelRadioButton,
          { &ModelFittingSpecsDlg::mSingleModelComboBox },
          { 2 },
          {} },
        { 3,
          { 5, 3 },
          { 1 },
          &ModelFittingSpecsDlg::mAnyModelRadioButton,
          { &ModelFittingSpecsDlg::mAnyModelComboBox },
          { 5, 3 },
          {} },
        { 7,
          {},
          { 2 },
          &ModelFittingSpecsDlg::mTwoModelsRadioButton,
          { &ModelFittingSpecsDlg::mFirstModelComboBox, &ModelFittingSpecsDlg::mSecondModelComboBox },
          {},
          { 2 } },
    };
    const QVector<CheckableComboBox * ModelFittingSpecsDlg::*> lists { &ModelFittingSpecsDlg::mAnyModelComboBox,
                                                                       &ModelFittingSpecsDlg::mSingleModelComboBox,
                                                                       &ModelFittingSpecsDlg::mFirstModelComboBox,
                                                                       &ModelFittingSpecsDlg::mSecondModelComboBox };
    for (const auto& c : cases) {
        // A new dialog for each case, since the check on the other lists' defaults would otherwise
        // see what an earlier case had loaded.
        ModelFittingSpecsDlg dialog;
        // The fourth argument says whether a nugget is specified, the fifth is the row of the lag
        // weight and the sixth is the fit to all flag.
        dialog.SetSpecs(c.first, c.mode, c.second, false, 2, false, 0.0);
        EXPECT_TRUE((dialog.*c.button)->isChecked()) << c.mode;
        for (auto list : lists)
            EXPECT_EQ((dialog.*list)->isEnabled(), c.enabled.contains(list)) << c.mode;
        // The member call binds tighter than .*, so enabled.first() is evaluated before it is
        // applied to the dialog.
        CheckableComboBox* first = dialog.*c.enabled.first();
        // Codes in list order; a code no entry carries (9) is passed over.
        QVector<int> expected;
        for (int code : { 1, 2, 5, 3 })
            if (c.firstChecked.contains(code))
                expected.append(code);
        EXPECT_EQ(Checked(first), expected) << c.mode;
        if (c.enabled.size() == 2)
            EXPECT_EQ(Checked(dialog.*c.enabled.last()), c.secondChecked) << c.mode;
        // The lists of the other modes keep their defaults.
        for (auto list : lists)
            if (!c.enabled.contains(list))
                EXPECT_EQ(Checked(dialog.*list), QVector<int>({ 1, 2, 5 })) << c.mode;
        EXPECT_EQ(dialog.mLagWeightsComboBox->currentIndex(), 2);
        EXPECT_FALSE(dialog.mFitToAllCheckBox->isChecked());
    }
}

TEST(ModelFittingSpecs, TheNuggetValueIsOpenOnlyWhileItIsSpecified)
{
    ModelFittingSpecsDlg dialog;
    // The fourth argument is false, so the 12.5 passed along is not shown: the box stays unticked
    // and the value reads 0.
    dialog.SetSpecs({ 1 }, 3, {}, false, 0, true, 12.5);
    EXPECT_FALSE(dialog.mNuggetCheckBox->isChecked());
    EXPECT_FALSE(dialog.mNuggetSpinBox->isEnabled());
    EXPECT_EQ(dialog.mNuggetSpinBox->value(), 0.0);
    dialog.SetSpecs({ 1 }, 3, {}, true, 3, true, 12.5);
    EXPECT_TRUE(dialog.mNuggetSpinBox->isEnabled());
    EXPECT_EQ(dialog.mNuggetSpinBox->value(), 12.5);

    // The user unticks the box, ticks it again and chooses another weight, then presses OK.
    const DialogRun run = Exec(dialog, [&] {
        // Unticking only disables the field. The 12.5 has to survive until the box is ticked
        // again, which the nugget read after OK confirms.
        Click(dialog.mNuggetCheckBox);
        EXPECT_FALSE(dialog.mNuggetSpinBox->isEnabled());
        Click(dialog.mNuggetCheckBox);
        EXPECT_TRUE(dialog.mNuggetSpinBox->isEnabled());
        dialog.mLagWeightsComboBox->setFocus();
        // The key moves the selection from row 3, set by the second SetSpecs, to row 4, the last
        // of the five.
        QTest::keyClick(dialog.mLagWeightsComboBox, Qt::Key_Down);
        Click(dialog.OKButton);
    });
    ASSERT_EQ(run.result, QDialog::Accepted);
    const ModelFittingSpecs specs = dialog.Specs();
    EXPECT_TRUE(specs.specifyNugget);
    EXPECT_EQ(specs.nugget, 12.5);
    // The row and the weighting code differ by one.
    EXPECT_EQ(specs.lagWeightIndex, 4);
    EXPECT_EQ(specs.lagWeight, 5);
}

TEST(ModelFittingSpecs, AListWithoutTypesIsRefusedAndTheDialogStaysOpen)
{
    // Written in the "title: text" form that Exec records; the cases with two models append which
    // list is meant.
    const QString none = QStringLiteral("Model specifications: You need to specify one or more model types");
    const struct
    {
        const char* name;
        int mode;
        // The lists emptied before the first OK, and the entry checked before the second.
        QVector<CheckableComboBox * ModelFittingSpecsDlg::*> emptied;
        CheckableComboBox* ModelFittingSpecsDlg::*refilled;
        QString warning;
        // An empty list here also marks the case that ends with Cancel.
        QVector<int> first;
        QVector<int> second;
    } cases[] = {
        { "either structure",
          3,
          { &ModelFittingSpecsDlg::mAnyModelComboBox },
          &ModelFittingSpecsDlg::mAnyModelComboBox,
          none,
          { 3 },
          {} },
        { "one structure",
          1,
          { &ModelFittingSpecsDlg::mSingleModelComboBox },
          &ModelFittingSpecsDlg::mSingleModelComboBox,
          none,
          { 3 },
          {} },
        { "first of two",
          2,
          { &ModelFittingSpecsDlg::mFirstModelComboBox },
          &ModelFittingSpecsDlg::mFirstModelComboBox,
          none + QStringLiteral(" for the first model"),
          { 3 },
          { 1, 2, 5 } },
        { "second of two",
          2,
          { &ModelFittingSpecsDlg::mSecondModelComboBox },
          &ModelFittingSpecsDlg::mSecondModelComboBox,
          none + QStringLiteral(" for the second model"),
          { 1, 2, 5 },
          { 3 } },
        // Both empty: the first list is the one named.
        { "both of two",
          2,
          { &ModelFittingSpecsDlg::mFirstModelComboBox, &ModelFittingSpecsDlg::mSecondModelComboBox },
          &ModelFittingSpecsDlg::mFirstModelComboBox,
          none + QStringLiteral(" for the first model"),
          {},
          {} },
    };
    for (const auto& c : cases) {
        ModelFittingSpecsDlg dialog;
        // Every list that a case uses starts with the same three types, so an empty one can only
        // come from the script.
        dialog.SetSpecs({ 1, 2, 5 }, c.mode, { 1, 2, 5 }, false, 0, true, 0.0);
        // Starts as false so that a script that never ran fails the test too.
        bool shownAgain = false;
        const DialogRun run = Exec(dialog, [&] {
            for (auto list : c.emptied)
                (dialog.*list)->uncheckAll();
            Click(dialog.OKButton);
            // Accepting hides a dialog at once, so being visible right after the click means that
            // OK was refused.
            shownAgain = dialog.isVisible();
            (dialog.*c.refilled)->setChecked(3, true);
            // Row 3 was just checked. It is Gaussian, whose code is also 3, hence the expected { 3
            // } for the refilled list.
            Click(dialog.OKButton);
            // With both lists emptied only the first is refilled, so the second OK is refused as
            // well. Without this Cancel exec() would not return.
            if (dialog.isVisible())
                Click(dialog.cancelButton);
        });
        EXPECT_TRUE(shownAgain) << c.name;
        // Fatal, because first() must not be called on an empty list.
        ASSERT_GE(run.boxes.size(), 1) << c.name;
        EXPECT_EQ(run.boxes.first(), c.warning) << c.name;
        if (c.first.isEmpty()) {
            // The second list is still empty: refused again, and the user cancels.
            EXPECT_EQ(run.boxes.value(1), none + QStringLiteral(" for the second model")) << c.name;
            EXPECT_EQ(run.result, QDialog::Rejected) << c.name;
            continue;
        }
        EXPECT_EQ(run.boxes.size(), 1) << c.name;
        EXPECT_EQ(run.result, QDialog::Accepted) << c.name;
        EXPECT_EQ(dialog.mode, c.mode) << c.name;
        EXPECT_EQ(dialog.firstTypes, c.first) << c.name;
        // For one model and for any model this is empty although SetSpecs was given three second
        // types.
        EXPECT_EQ(dialog.secondTypes, c.second) << c.name;
    }
}
