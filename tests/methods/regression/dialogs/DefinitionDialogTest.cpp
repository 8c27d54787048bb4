// The model definition dialogs used as a new user would, on point geographies built for each test:
// the proposed names, which datasets they offer, the refusal of too many categories, the add
// buttons, reference values in the order of R's expand.grid
// (tests/data/regression/category-combinations.R), what the mixed model's choices reset, what OK
// needs, and that a large geography opens at once, each dataset's distinct values read once.

#include "DialogProject.h"
#include "OwnHomeWidgetApplication.h"
#include "DiscrimTermsDlg.h"
#include "MListBox.h"
#include "MixedTermsDlg.h"
#include "PCATermsDlg.h"
#include "TermsDlg.h"
#include "TestPaths.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Registered while the globals are initialised, before the tests run; GoogleTest takes ownership
// of the object. The variable is there so that the registration has an initialiser to run in.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

// Finds a child by type and object name, so the names used in the tests must match those set in
// the dialogs. A miss is recorded as a failure and null is returned.
template <class Widget>
Widget* Child(QWidget* dialog, const char* name)
{
    auto* child = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Clicks the rows with those texts, the first plainly and the others with Ctrl held.
void Pick(QListWidget* list, const QStringList& names)
{
    // Rows selected by an earlier step must not mix with the picked ones, and an empty list of
    // names leaves nothing selected.
    list->clearSelection();
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (const QString& name : names) {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        // A failed ASSERT leaves this helper, not the test that called it. Exactly one row may
        // carry the text, as otherwise the click would not say which dataset is meant.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The click goes to viewport coordinates, and the centre of a row scrolled out of view
        // lies outside the viewport.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(found.first()).center());
        // From the second name on, Ctrl adds the row to the selection instead of replacing it.
        modifiers = Qt::ControlModifier;
    }
}

void Press(QWidget* dialog, const char* name)
{
    auto* button = Child<QPushButton>(dialog, name);
    // A click on a disabled button is swallowed without a sign, so the state is checked first and
    // the failure names the button.
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// At the indicator: a click on the empty part of a stretched button does not toggle it.
void Toggle(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2)); }

// Does not scroll, unlike Pick, so the row must already be in view.
void ClickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Activates the combo's row with the text, as picking it with the mouse does.
void Choose(QWidget* dialog, const char* combo, const QString& text)
{
    auto* box = Child<QComboBox>(dialog, combo);
    // Takes the first row with the text; where two rows share a name, the later one can't be
    // reached this way.
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    box->setCurrentIndex(row);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand. It also goes out when the row was current before.
    emit box->activated(row);
}

// A coding of 0 is reference coding and -1 effect coding, as the radio buttons of the dialogs give
// them.
RegressionTerm Term(const QList<int>& ids, const QList<QString>& references = {}, int coding = 0)
{
    RegressionTerm term;
    term.datasetIds = ids;
    term.referenceValues = references;
    term.parameterization = coding;
    return term;
}

// One line of the R fixture: the combinations of a case as texts joined by ", ".
QStringList RCombinations(const char* name)
{
    QFile file(TestPaths::Data() + QStringLiteral("/regression/category-combinations.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    while (!file.atEnd()) {
        // simplified() removes the line end and folds runs of blanks, so splitting at single
        // blanks gives no empty fields.
        QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        // Takes the case name off the front as it compares it, so that what remains of the line is
        // the combinations; a field x1/y1 then becomes "x1, y1", the way the dialogs write it.
        if (fields.takeFirst() == QLatin1String(name)) {
            for (QString& field : fields)
                field.replace(QLatin1Char('/'), QStringLiteral(", "));
            return fields;
        }
    }
    // A case name missing from the fixture fails here, rather than just as a puzzling comparison
    // with an empty list.
    ADD_FAILURE() << name;
    return {};
}

// Gives each test a point geography with one dataset for each situation the dialogs tell apart:
// decimal, integer, and text with one, two, thirty and thirty-one values. The lists expected in
// the tests follow the order in which SetUp creates the datasets, so a new one has to be added to
// those lists too.
class DefinitionDialogs : public DialogProject
{
protected:
    void SetUp() override
    {
        DialogProject::SetUp();
        AnswerDialogs();
        geo = Points(40);
        // Numeric datasets are offered even when constant, as Y, INC and Z are here; the need for
        // two values concerns text.
        y = Decimal(geo, "Y", QVector<double>(40, 1.5));
        inc = Decimal(geo, "INC", QVector<double>(40, 2.5));
        // The one integer dataset: it counts as numeric, can be a subject field and can be a group
        // variable.
        k = Integer(geo, "K", 40, 3);
        // A single category can't serve as an independent variable, yet the discriminant dialog
        // still offers it as a group.
        one = Text(geo, "ONE", 40, { "only" });
        two = Text(geo, "TWO", 40, { "no", "yes" });
        c30 = Text(geo, "C30", 40, Categories(30));
        // C30 and C31 lie on either side of the limit of 30 categories.
        c31 = Text(geo, "C31", 40, Categories(31));
        z = Decimal(geo, "Z", QVector<double>(40, 4));
    }

    // Takes the dialog over, shows it and hands it back once its window is exposed, since
    // simulated clicks need rows and buttons that are laid out.
    template <class Dialog>
    std::unique_ptr<Dialog> Shown(std::unique_ptr<Dialog> dialog)
    {
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    std::unique_ptr<TermsDlg> Regression() { return Shown(std::make_unique<TermsDlg>(geo, QStringLiteral("topic"))); }
    // Without geographies there is no upper level to choose, which suits the tests that deal with
    // terms alone.
    std::unique_ptr<MixedTermsDlg> Mixed(const QList<GeoProps>& geographies = {})
    {
        return Shown(std::make_unique<MixedTermsDlg>(geo, geographies));
    }

    int geo = -1, y = -1, inc = -1, k = -1, one = -1, two = -1, c30 = -1, c31 = -1, z = -1;
};

// The names are patterns: with the base "PCA model", "%1 3" stands for "PCA model 3". One table
// thus serves the four kinds.
struct NameCase
{
    const char* what;
    QStringList taken;     // names of the dialog's kind on its geography
    QStringList elsewhere; // names of the kind on another geography, and of every other kind here
    const char* proposed;  // with "%1" for the kind's base name
};

// Runs every name case for every kind on a store of its own, so that names from one case can't
// count in the next. For example, with "DA model" and "DA model 3" taken, the gap is filled and
// "DA model 2" proposed.
TEST_F(DefinitionDialogs, EachDialogProposesTheFirstFreeNameOfItsKindOnItsGeography)
{
    const int other = Points(3);
    const NameCase cases[] = {
        { "no model yet", {}, {}, "%1" },
        { "the plain name taken", { "%1" }, {}, "%1 2" },
        { "2 taken after it", { "%1", "%1 2" }, {}, "%1 3" },
        { "a freed number is used again", { "%1", "%1 3" }, {}, "%1 2" },
        { "only a numbered name", { "%1 2" }, {}, "%1" },
        { "names differ in case", { "%1 model" }, {}, "%1" },
        { "names elsewhere do not count", {}, { "%1", "%1 2" }, "%1" },
    };
    // What differs between the kinds: the base name, how a model gets into the store, and which
    // dialog proposes the name.
    struct Kind
    {
        const char* base;
        std::function<void(RegressionModelManager&, int, const QString&)> add;
        std::function<QString()> open;
    };
    auto regression = [](RegressionModelManager& s, int g, const QString& n) {
        // The name and the geography are what matter here, so the rest of the definition is left
        // empty.
        s.AddRegressionModel(g, new RegressionModel(g, n, -1, {}, {}, false));
    };
    auto mixed = [](RegressionModelManager& s, int g, const QString& n) {
        s.AddMixedRegressionModel(g, new MixedRegressionModel(g, n, -1, true, -1, -1, true, {}, {}, {}, false));
    };
    auto pca = [](RegressionModelManager& s, int g, const QString& n) { s.AddPCAModel(g, new PCAModel(g, n, {})); };
    auto da = [](RegressionModelManager& s, int g, const QString& n) {
        s.AddDiscrimModel(g, new DiscrimModel(g, n, -1, {}));
    };
    // Reads the name from a dialog that is never shown, so the proposal has to be made in the
    // constructor. The temporary lives until the call ends, and the text is returned as a copy.
    const auto nameOf = [](QDialog&& dialog) { return dialog.findChild<QLineEdit*>("mModelNameLineEdit")->text(); };
    // Regression and mixed models share a base name but count separately: a "Regression model" of
    // one kind doesn't push the other to "Regression model 2".
    const Kind kinds[] = {
        { "Regression model", regression, [&] { return nameOf(TermsDlg(geo, QString())); } },
        { "Regression model", mixed, [&] { return nameOf(MixedTermsDlg(geo, {})); } },
        { "PCA model", pca, [&] { return nameOf(PCATermsDlg(geo)); } },
        { "DA model", da, [&] { return nameOf(DiscrimTermsDlg(geo)); } },
    };
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
        for (const NameCase& c : cases) {
            SCOPED_TRACE(std::string(kinds[kind].base) + ", kind " + std::to_string(kind) + ": " + c.what);
            RegressionModelManager fresh;
            // The dialogs look for taken names through this global pointer, so the fresh store
            // must be in place before one is opened.
            RegressionModelManager::instance = &fresh;
            const QString base = QString::fromLatin1(kinds[kind].base);
            for (const QString& name : c.taken)
                kinds[kind].add(fresh, geo, name.arg(base));
            for (const QString& name : c.elsewhere) {
                kinds[kind].add(fresh, other, name.arg(base));
                // Compares positions and not base names, because two kinds have the same base and
                // would be taken for one.
                for (size_t otherKind = 0; otherKind < std::size(kinds); ++otherKind)
                    if (otherKind != kind)
                        kinds[otherKind].add(fresh, geo, name.arg(base));
            }
            EXPECT_EQ(kinds[kind].open(), QString::fromLatin1(c.proposed).arg(base));
            // The fresh store ends with this pass, so the pointer goes back to the fixture's store
            // before that.
            RegressionModelManager::instance = &store;
        }
    }
}

// Checks each list against the eight datasets in creation order, first as the dialog opens and
// then after a choice that takes one dataset out and lets another back in.
TEST_F(DefinitionDialogs, TheyOfferNumericDependentsAndCategoriesOfAtLeastTwoValues)
{
    auto regression = Regression();
    EXPECT_EQ(Rows(Child<QComboBox>(regression.get(), "mDependentVarComboBox")), QStringList({ "Y", "INC", "K", "Z" }));
    // Y is absent because it is the dependent variable from the start, ONE because it has a single
    // value.
    EXPECT_EQ(Rows(Child<QListWidget>(regression.get(), "mIndependentVarsListBox")),
              QStringList({ "INC", "K", "TWO", "C30", "C31", "Z" }));
    Choose(regression.get(), "mDependentVarComboBox", QStringLiteral("INC"));
    // Y returns to its old place at the top and not to the end, and INC leaves the list.
    EXPECT_EQ(Rows(Child<QListWidget>(regression.get(), "mIndependentVarsListBox")),
              QStringList({ "Y", "K", "TWO", "C30", "C31", "Z" }));

    // The mixed model's subject fields are the integer datasets; a new dialog ends with the upper
    // level choice, which offers the subject field too.
    auto mixed = Mixed();
    EXPECT_EQ(Rows(Child<QComboBox>(mixed.get(), "mDependentVarComboBox")), QStringList({ "Y", "INC", "K", "Z" }));
    EXPECT_EQ(Rows(Child<QComboBox>(mixed.get(), "mSubjectsComboBox")), QStringList({ "K" }));
    EXPECT_EQ(Rows(Child<QListWidget>(mixed.get(), "mIndependentVarsListBox")),
              QStringList({ "INC", "K", "TWO", "C30", "C31", "Z" }));
    Choose(mixed.get(), "mSubjectsComboBox", QStringLiteral("K"));
    // K now identifies the subjects, so it can't be a term as well.
    EXPECT_EQ(Rows(Child<QListWidget>(mixed.get(), "mIndependentVarsListBox")),
              QStringList({ "INC", "TWO", "C30", "C31", "Z" }));

    auto pca = Shown(std::make_unique<PCATermsDlg>(geo));
    EXPECT_EQ(Rows(Child<QListWidget>(pca.get(), "mAvailableVarsListBox")), QStringList({ "Y", "INC", "K", "Z" }));
    auto da = Shown(std::make_unique<DiscrimTermsDlg>(geo));
    // Groups come from integer and text datasets; the decimal Y, INC and Z are left out.
    EXPECT_EQ(Rows(Child<QComboBox>(da.get(), "mGroupComboBox")), QStringList({ "K", "ONE", "TWO", "C30", "C31" }));
    // The group variable is no observation.
    EXPECT_EQ(Rows(Child<QListWidget>(da.get(), "mAvailableVarsListBox")), QStringList({ "Y", "INC", "Z" }));
    Choose(da.get(), "mGroupComboBox", QStringLiteral("TWO"));
    // K was the group on opening and so missing above; with TWO chosen it is back between INC and
    // Z. TWO itself is text and was never an observation.
    EXPECT_EQ(Rows(Child<QListWidget>(da.get(), "mAvailableVarsListBox")), QStringList({ "Y", "INC", "K", "Z" }));
}

// One press of an add button: the rows picked, then the linear terms, interaction terms and
// message boxes expected after it.
struct CategoryCase
{
    const char* what;
    QStringList picked;
    const char* button;
    QStringList linear;
    QStringList interaction;
    QStringList boxes;
};

// Tries both sides of the limit in the two dialogs, for linear terms and for interactions, whose
// refusals are worded differently.
TEST_F(DefinitionDialogs, ATermTakesThirtyCategoriesAndRefusesThirtyOne)
{
    const QString linearRefusal =
        QStringLiteral("Invalid regression term: The selected categorical term can't have more than 30 categories");
    const QString interactionRefusal =
        QStringLiteral("Invalid regression term: One of the selected regression terms has more than 30 categories");
    // In an interaction the limit holds for each dataset, not for the product: TWO * C30 has 2 x
    // 30 = 60 combinations and is accepted, while TWO * C31 is refused for C31 alone.
    const CategoryCase cases[] = {
        { "thirty categories", { "C30" }, "mAddLinearTermButton", { "C30" }, {}, {} },
        { "thirty-one categories", { "C31" }, "mAddLinearTermButton", {}, {}, { linearRefusal } },
        { "a numeric term above the refused one stays",
          { "INC", "C31" },
          "mAddLinearTermButton",
          { "INC" },
          {},
          { linearRefusal } },
        { "the refusal stops the rows below", { "C31", "Z" }, "mAddLinearTermButton", {}, {}, { linearRefusal } },
        { "an interaction of thirty", { "TWO", "C30" }, "mAddInteractionTermButton", {}, { "TWO * C30" }, {} },
        { "an interaction of thirty-one",
          { "TWO", "C31" },
          "mAddInteractionTermButton",
          {},
          {},
          { interactionRefusal } },
    };
    for (const CategoryCase& c : cases) {
        for (int mixed = 0; mixed < 2; ++mixed) {
            SCOPED_TRACE(std::string(c.what) + (mixed ? " (mixed model)" : ""));
            // The boxes of the previous dialog would otherwise be counted with this one's.
            boxes.clear();
            std::unique_ptr<QDialog> dialog;
            if (mixed)
                dialog = Mixed();
            else
                dialog = Regression();
            Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), c.picked);
            Press(dialog.get(), c.button);
            // Picked rows are added from the top until one is refused. INC stands above C31 and
            // stays added; Z stands below it and is not reached, though it would be valid alone.
            EXPECT_EQ(Rows(Child<MListBox>(dialog.get(), "mLinearTermsListBox")), c.linear);
            EXPECT_EQ(Rows(Child<MListBox>(dialog.get(), "mInteractionTermsListBox")), c.interaction);
            EXPECT_EQ(boxes, c.boxes);
        }
    }
}

// Expected button states for one selection, once for each dialog, because the two treat terms that
// exist already in different ways.
struct ButtonCase
{
    const char* what;
    QStringList linearFirst; // linear terms added before
    QStringList interactionFirst;
    QStringList picked;
    bool linear, squared, interaction; // regression model dialog
    bool mixedLinear, mixedSquared, mixedInteraction;
};

TEST_F(DefinitionDialogs, TheAddButtonsFollowTheSelection)
{
    // Linear needs a selection, squared a single numeric dataset and an interaction more than one
    // dataset. The regression dialog also turns off linear and interaction for a term it already
    // has; the mixed dialog leaves them on.
    const ButtonCase cases[] = {
        { "one numeric", {}, {}, { "INC" }, true, true, false, true, true, false },
        { "one text", {}, {}, { "TWO" }, true, false, false, true, false, false },
        { "two", {}, {}, { "INC", "TWO" }, true, false, true, true, false, true },
        { "a numeric already linear", { "INC" }, {}, { "INC" }, false, true, false, true, true, false },
        { "both already linear", { "INC", "TWO" }, {}, { "INC", "TWO" }, false, false, true, true, false, true },
        { "an interaction already there",
          {},
          { "INC", "TWO" },
          { "INC", "TWO" },
          true,
          false,
          false,
          true,
          false,
          true },
    };
    for (const ButtonCase& c : cases) {
        for (int mixed = 0; mixed < 2; ++mixed) {
            SCOPED_TRACE(std::string(c.what) + (mixed ? " (mixed model)" : ""));
            std::unique_ptr<QDialog> dialog;
            if (mixed)
                dialog = Mixed();
            else
                dialog = Regression();
            auto* candidates = Child<QListWidget>(dialog.get(), "mIndependentVarsListBox");
            // The terms that should exist beforehand go in through the buttons too, so the dialog
            // knows them just as it would in use.
            if (!c.linearFirst.isEmpty()) {
                Pick(candidates, c.linearFirst);
                Press(dialog.get(), "mAddLinearTermButton");
            }
            if (!c.interactionFirst.isEmpty()) {
                Pick(candidates, c.interactionFirst);
                Press(dialog.get(), "mAddInteractionTermButton");
            }
            // Picked again after the presses, so that the buttons are judged for this selection
            // and not for the one the earlier terms were made from.
            Pick(candidates, c.picked);
            EXPECT_EQ(Child<QPushButton>(dialog.get(), "mAddLinearTermButton")->isEnabled(),
                      mixed ? c.mixedLinear : c.linear);
            EXPECT_EQ(Child<QPushButton>(dialog.get(), "mAddSquaredTermButton")->isEnabled(),
                      mixed ? c.mixedSquared : c.squared);
            EXPECT_EQ(Child<QPushButton>(dialog.get(), "mAddInteractionTermButton")->isEnabled(),
                      mixed ? c.mixedInteraction : c.interaction);
        }
    }
}

// Ties a line of the R fixture to the datasets picked, the button that makes the term and the list
// where the term appears.
struct ReferenceCase
{
    const char* fixture;
    QStringList picked;
    const char* button;
    const char* list;
};

// Compares the reference combo with R's own order, in which the first factor varies fastest: x1
// with y1, x2 with y1, then x1 with y2, and so on to x2 with y3.
TEST_F(DefinitionDialogs, ReferenceRowsComeInTheOrderOfExpandGridWithTheLastCurrent)
{
    const int g = Points(12);
    // The dialogs need a numeric dependent variable, and the other datasets here are text.
    Decimal(g, "N", QVector<double>(12, 1));
    Text(g, "x", 12, { "x1", "x2" });
    Text(g, "y", 12, { "y1", "y2", "y3" });
    Text(g, "p", 12, { "p1", "p2" });
    // The repeated entries let p, q and r change at different rates: read in turn, the first eight
    // positions give each of the 2 x 2 x 2 combinations once.
    Text(g, "q", 12, { "q1", "q1", "q2", "q2" });
    Text(g, "r", 12, { "r1", "r1", "r1", "r1", "r2", "r2", "r2", "r2" });
    Text(g, "a", 12, { "a", "b", "c" });
    const ReferenceCase cases[] = {
        { "x2_y3", { "x", "y" }, "mAddInteractionTermButton", "mInteractionTermsListBox" },
        { "p2_q2_r2", { "p", "q", "r" }, "mAddInteractionTermButton", "mInteractionTermsListBox" },
        { "a3", { "a" }, "mAddLinearTermButton", "mLinearTermsListBox" },
    };
    for (const ReferenceCase& c : cases) {
        for (int mixed = 0; mixed < 2; ++mixed) {
            SCOPED_TRACE(std::string(c.fixture) + (mixed ? " (mixed model)" : ""));
            std::unique_ptr<QDialog> dialog;
            if (mixed)
                dialog = Shown(std::make_unique<MixedTermsDlg>(g, QList<GeoProps>()));
            else
                dialog = Shown(std::make_unique<TermsDlg>(g, QString()));
            Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), c.picked);
            Press(dialog.get(), c.button);
            auto* terms = Child<MListBox>(dialog.get(), c.list);
            ASSERT_EQ(terms->count(), 1);
            // The reference controls belong to the clicked term and are filled by that click.
            ClickRow(terms, 0);
            auto* references = Child<QComboBox>(dialog.get(), "mRefValueCombo");
            const QStringList expected = RCombinations(c.fixture);
            EXPECT_EQ(Rows(references), expected);
            // The last combination is the default reference; of the six for x and y it is index 5.
            EXPECT_EQ(references->currentIndex(), expected.size() - 1);
            EXPECT_TRUE(references->isEnabled());
            EXPECT_EQ(Child<QLabel>(dialog.get(), "mReferenceValueComboLabel")->text(),
                      QStringLiteral("Reference value for ") + terms->item(0)->text() + QLatin1Char(':'));
            // Reference coding is the default, with effect coding the alternative.
            EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "mReferenceRadioButton")->isChecked());
        }
    }
}

// Adds the terms in a mixed order, changes the reference and coding of one of them, and reads the
// definition back after OK.
TEST_F(DefinitionDialogs, TheChosenReferenceAndCodingReachTheModelInListOrder)
{
    auto dialog = Regression();
    auto* candidates = Child<QListWidget>(dialog.get(), "mIndependentVarsListBox");
    Pick(candidates, { "INC", "TWO" });
    Press(dialog.get(), "mAddInteractionTermButton");
    Pick(candidates, { "TWO" });
    Press(dialog.get(), "mAddLinearTermButton");
    Pick(candidates, { "INC" });
    Press(dialog.get(), "mAddSquaredTermButton");
    // The squared button leaves the selection as it was, so INC can be added as a linear term
    // without picking it again.
    Press(dialog.get(), "mAddLinearTermButton");
    auto* linear = Child<MListBox>(dialog.get(), "mLinearTermsListBox");
    EXPECT_EQ(Rows(linear), QStringList({ "TWO", "INC" }));
    EXPECT_EQ(Rows(Child<MListBox>(dialog.get(), "mSquaredTermsListBox")), QStringList({ "INC * INC" }));
    ClickRow(linear, 0);
    auto* references = Child<QComboBox>(dialog.get(), "mRefValueCombo");
    EXPECT_EQ(Rows(references), QStringList({ "no", "yes" }));
    // Index 0 is "no", unlike the default "yes", so the change can be seen in the result. The
    // signal follows by hand, as in Choose.
    references->setCurrentIndex(0);
    emit references->activated(0);
    // Applies to TWO, the term last clicked; INC and the interaction keep their own settings.
    Toggle(Child<QRadioButton>(dialog.get(), "mEffectRadioButton"));
    // A squared term has no reference to choose.
    ClickRow(Child<MListBox>(dialog.get(), "mSquaredTermsListBox"), 0);
    EXPECT_FALSE(references->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(dialog.get(), "mParameterizationGroupBox")->isEnabled());
    Toggle(Child<QCheckBox>(dialog.get(), "mFixedInterceptCheckBox"));
    Press(dialog.get(), "OKButton");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const QList<RegressionTerm> terms = dialog->Terms();
    // Two linear terms, then the squared one, then the interaction, although the interaction was
    // added first.
    ASSERT_EQ(terms.size(), 4);
    EXPECT_EQ(terms[0].datasetIds, QList<int>({ two }));
    EXPECT_EQ(terms[0].referenceValues, QList<QString>({ "no" }));
    EXPECT_EQ(terms[0].parameterization, -1);
    EXPECT_EQ(terms[1].datasetIds, QList<int>({ inc }));
    EXPECT_EQ(terms[1].parameterization, 0);
    EXPECT_EQ(terms[2].datasetIds, QList<int>({ inc, inc }));
    EXPECT_EQ(terms[3].datasetIds, QList<int>({ inc, two }));
    // The interaction holds its own reference, still the default "yes"; the "no" chosen for the
    // linear TWO doesn't carry over.
    EXPECT_EQ(terms[3].referenceValues, QList<QString>({ "yes" }));
    QList<int> variables = dialog->VariableIds();
    // Sorting leaves the order of the ids open. INC was created before TWO and is expected to have
    // the smaller id. It appears once, although three terms use it.
    std::sort(variables.begin(), variables.end());
    EXPECT_EQ(variables, QList<int>({ inc, two }));
    // Never chosen in this test: the first numeric dataset is the default.
    EXPECT_EQ(dialog->DependentVariable(), y);
    EXPECT_TRUE(dialog->ZeroIntercept());
}

// Empties the linear list in two ways, by the Delete key and by a choice of dependent variable,
// and expects OK to turn off each time.
TEST_F(DefinitionDialogs, RemovingTermsResetsTheReferenceControlsAndTheLastDisablesOk)
{
    auto dialog = Regression();
    Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), { "TWO" });
    Press(dialog.get(), "mAddLinearTermButton");
    auto* linear = Child<MListBox>(dialog.get(), "mLinearTermsListBox");
    ClickRow(linear, 0);
    auto* ok = Child<QPushButton>(dialog.get(), "OKButton");
    EXPECT_TRUE(ok->isEnabled());
    // Goes the whole way through the list box: the key requests the removal, the dialog takes the
    // term out, and the emptied list resets the controls.
    QTest::keyClick(linear, Qt::Key_Delete);
    EXPECT_EQ(linear->count(), 0);
    EXPECT_FALSE(ok->isEnabled());
    // The label drops the term's name and the colon along with the term.
    EXPECT_EQ(Child<QLabel>(dialog.get(), "mReferenceValueComboLabel")->text(), QStringLiteral("Reference value"));
    EXPECT_FALSE(Child<QComboBox>(dialog.get(), "mRefValueCombo")->isEnabled());
    // Another dependent variable starts the terms afresh.
    Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), { "INC" });
    Press(dialog.get(), "mAddLinearTermButton");
    EXPECT_TRUE(ok->isEnabled());
    // Y is the dependent variable already, so it is the activation, not a changed index, that
    // clears the terms.
    Choose(dialog.get(), "mDependentVarComboBox", QStringLiteral("Y"));
    EXPECT_EQ(linear->count(), 0);
    EXPECT_FALSE(ok->isEnabled());
}

// Loads a finished model into the dialog and checks each control against it.
TEST_F(DefinitionDialogs, AStoredRegressionModelShowsAsItWasDefined)
{
    const RegressionTerm coded = Term({ two }, { "no" }, -1);
    const RegressionTerm squared = Term({ inc, inc });
    // Differs from the defaults wherever it can: INC and not Y as dependent variable, "no" and not
    // "yes" as reference, effect coding, and a fixed intercept.
    const RegressionModel model(geo, QStringLiteral("Stored"), inc, { two, inc }, { coded, squared }, true);
    TermsDlg dialog(geo, QString());
    dialog.SetModel(model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("mModelNameLineEdit")->text(), QStringLiteral("Stored"));
    EXPECT_EQ(dialog.findChild<QComboBox*>("mDependentVarComboBox")->currentText(), QStringLiteral("INC"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("mFixedInterceptCheckBox")->isChecked());
    auto* linear = dialog.findChild<MListBox*>("mLinearTermsListBox");
    EXPECT_EQ(Rows(linear), QStringList({ "TWO" }));
    EXPECT_EQ(Rows(dialog.findChild<MListBox*>("mSquaredTermsListBox")), QStringList({ "INC * INC" }));
    // Even for a stored model the reference and coding appear once its term is clicked.
    ClickRow(linear, 0);
    EXPECT_EQ(dialog.findChild<QComboBox*>("mRefValueCombo")->currentText(), QStringLiteral("no"));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("mEffectRadioButton")->isChecked());
    QTest::mouseClick(dialog.findChild<QPushButton*>("HelpButton"), Qt::LeftButton);
    // The help button passes on the topic that the constructor was given.
    EXPECT_EQ(controller.helpTopics, QStringList({ QString() }));
}

// One choice made in a dialog that already has a term, and whether the terms should be gone after
// it.
struct ResetCase
{
    const char* what;
    std::function<void(QWidget*)> choice;
    bool resets;
};

TEST_F(DefinitionDialogs, EachMixedModelChoiceStartsTheTermsAfreshButTheMethodSwitchKeepsThem)
{
    // A polygon geography that covers the points, with a single square that lasts the whole time
    // span; it can serve as the upper level.
    const int upper = BuildGeography(QRectF(0, 0, 10, 10), 0, End, [] {
        return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, End));
    });
    ASSERT_GE(upper, 0);
    const ResetCase cases[] = {
        { "another dependent variable", [](QWidget* d) { Choose(d, "mDependentVarComboBox", QStringLiteral("INC")); },
          true },
        { "a subject field", [](QWidget* d) { Choose(d, "mSubjectsComboBox", QStringLiteral("K")); }, true },
        { "an upper level geography", [](QWidget* d) { Choose(d, "mUpperGeoComboBox", QStringLiteral("built")); },
          true },
        { "the upper level method",
          [](QWidget* d) { Choose(d, "mSubjectorGeoComboBox", QStringLiteral("Upper level geography")); }, false },
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = Mixed(Geographies({ geo, upper }));
        // The point geography is passed in as well but isn't offered as its own upper level.
        EXPECT_EQ(Rows(Child<QComboBox>(dialog.get(), "mUpperGeoComboBox")), QStringList({ "built" }));
        Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), { "INC" });
        Press(dialog.get(), "mAddLinearTermButton");
        auto* status = Child<QListWidget>(dialog.get(), "mTermStatusListBox");
        // The intercept comes first and each term gets a row below it. A checked row is a fixed
        // effect, an unchecked one random; the intercept starts out random and a term fixed.
        EXPECT_EQ(Rows(status), QStringList({ "Fix Intercept", "Fix INC" }));
        EXPECT_EQ(status->item(0)->checkState(), Qt::Unchecked);
        EXPECT_EQ(status->item(1)->checkState(), Qt::Checked);
        // Moved away from its default, so that a reset can be told from a choice that leaves the
        // list alone.
        status->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(Child<QPushButton>(dialog.get(), "OKButton")->isEnabled());
        c.choice(dialog.get());
        EXPECT_EQ(Child<MListBox>(dialog.get(), "mLinearTermsListBox")->count(), c.resets ? 0 : 1);
        EXPECT_EQ(Rows(status),
                  c.resets ? QStringList({ "Fix Intercept" }) : QStringList({ "Fix Intercept", "Fix INC" }));
        // After a reset the intercept is random again; after the method switch the tick set above
        // is still there.
        EXPECT_EQ(status->item(0)->checkState(), c.resets ? Qt::Unchecked : Qt::Checked);
        // OK needs at least one term, so it goes off with the terms.
        EXPECT_EQ(Child<QPushButton>(dialog.get(), "OKButton")->isEnabled(), !c.resets);
    }
}

// Follows one definition from the controls to Result(): the grouping, the chosen upper geography,
// and which effects are fixed or random.
TEST_F(DefinitionDialogs, AMixedModelGivesItsGroupingAndFixedOrRandomTerms)
{
    // Two polygon geographies of one name: the upper level is the one of the chosen row.
    QList<int> uppers;
    for (int i = 0; i < 2; ++i)
        uppers.append(BuildGeography(QRectF(0, 0, 10, 10), 0, End, [] {
            return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, End));
        }));
    // Choose takes the first row of the two called "built", so the first id is the one to expect.
    const int upper = uppers.first();
    auto dialog = Mixed(Geographies({ geo, uppers[0], uppers[1] }));
    ASSERT_EQ(Rows(Child<QComboBox>(dialog.get(), "mUpperGeoComboBox")), QStringList({ "built", "built" }));
    Choose(dialog.get(), "mSubjectorGeoComboBox", QStringLiteral("Upper level geography"));
    Choose(dialog.get(), "mUpperGeoComboBox", QStringLiteral("built"));
    Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), { "INC", "TWO" });
    Press(dialog.get(), "mAddLinearTermButton");
    auto* status = Child<QListWidget>(dialog.get(), "mTermStatusListBox");
    ASSERT_EQ(Rows(status), QStringList({ "Fix Intercept", "Fix INC", "Fix TWO" }));
    // Row 2 is TWO, below the intercept and INC; clearing its tick makes the effect random.
    status->item(2)->setCheckState(Qt::Unchecked);
    Press(dialog.get(), "OKButton");
    const MixedDefinition& result = dialog->Result();
    EXPECT_FALSE(result.useSubjectField);
    EXPECT_EQ(result.upperGeographyId, upper);
    EXPECT_EQ(result.dependentId, y);
    // The intercept's box was never ticked, and an unticked intercept is a random one.
    EXPECT_TRUE(result.randomIntercept);
    ASSERT_EQ(result.terms.size(), 2);
    // The map is keyed by the whole term. value() gives false for a missing key, so true here also
    // shows that INC has an entry.
    EXPECT_TRUE(result.termFixed.value(result.terms[0]));
    EXPECT_FALSE(result.termFixed.value(result.terms[1]));
    EXPECT_EQ(result.terms[1].referenceValues, QList<QString>({ "yes" }));
}

// Moves datasets between the two lists by button, key and double click, and watches OK as the
// count goes from one to two and back.
TEST_F(DefinitionDialogs, APcaModelNeedsTwoDatasetsAndDeleteInTheAvailableListAddsThem)
{
    auto dialog = Shown(std::make_unique<PCATermsDlg>(geo));
    auto* available = Child<MListBox>(dialog.get(), "mAvailableVarsListBox");
    auto* chosen = Child<MListBox>(dialog.get(), "mPCAVarsListBox");
    auto* ok = Child<QPushButton>(dialog.get(), "OKButton");
    // Both lists are the same widget, which merely asks its owner to take the selection out. For
    // the available list that means adding to the model, hence the word in its menu.
    EXPECT_EQ(available->menuText, QStringLiteral("Add"));
    EXPECT_EQ(chosen->menuText, QStringLiteral("Remove"));
    Pick(available, { "K" });
    Press(dialog.get(), "rightArrowButton");
    EXPECT_EQ(Rows(chosen), QStringList({ "K" }));
    // One dataset is too few for the model.
    EXPECT_FALSE(ok->isEnabled());
    Pick(available, { "Y" });
    QTest::keyClick(available, Qt::Key_Delete);
    EXPECT_EQ(Rows(chosen), QStringList({ "K", "Y" }));
    EXPECT_EQ(Rows(available), QStringList({ "INC", "Z" }));
    EXPECT_TRUE(ok->isEnabled());
    Pick(chosen, { "K" });
    Press(dialog.get(), "leftArrowButton");
    EXPECT_FALSE(ok->isEnabled());
    // Back in the geography's order, not at the end.
    EXPECT_EQ(Rows(available), QStringList({ "INC", "K", "Z" }));
    const QPoint first = available->visualItemRect(available->item(0)).center();
    // Selects the first row, by now INC, before the double click moves it to the chosen list.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(available->viewport(), Qt::LeftButton, {}, first);
    Press(dialog.get(), "OKButton");
    // In the order chosen and not the geography's: K and Y were added, K was taken back, then INC
    // joined Y.
    EXPECT_EQ(dialog->VariableIds(), QList<int>({ y, inc }));
}

struct GroupCase
{
    int levels;
    bool accepted;
};

// Tries both sides of the limit of 100 group values. The check comes when OK is pressed, so the
// button is enabled for the refused variable as well.
TEST_F(DefinitionDialogs, AGroupVariableOfAHundredValuesIsTakenAndOfAHundredAndOneRefused)
{
    // A dataset of 101 different values needs at least 101 points.
    const int many = Points(101);
    Decimal(many, "X", QVector<double>(101, 3));
    const GroupCase cases[] = { { 100, true }, { 101, false } };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.levels);
        boxes.clear();
        // The G100 of the first pass is still on the geography in the second, so each dataset has
        // its own name to be chosen by.
        const int group = Integer(many, c.levels == 100 ? "G100" : "G101", 101, c.levels);
        auto dialog = Shown(std::make_unique<DiscrimTermsDlg>(many));
        Choose(dialog.get(), "mGroupComboBox", c.levels == 100 ? QStringLiteral("G100") : QStringLiteral("G101"));
        Pick(Child<MListBox>(dialog.get(), "mAvailableVarsListBox"), { "X" });
        Press(dialog.get(), "rightArrowButton");
        Press(dialog.get(), "OKButton");
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted);
        // A refusal leaves the dialog open, so the user can pick another group.
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        EXPECT_EQ(boxes, c.accepted ? QStringList()
                                    : QStringList({ "Invalid group variable: The group variable can't contain more "
                                                    "than 100 unique values" }));
        if (c.accepted) {
            EXPECT_EQ(dialog->GroupVariable(), group);
        }
    }
}

// Gives the dialog an observation but no dataset that could be a group, since decimals aren't
// offered as one; the missing group is then what keeps OK off.
TEST_F(DefinitionDialogs, ADiscriminantModelWaitsForAGroupVariable)
{
    const int decimalsOnly = Points(5);
    Decimal(decimalsOnly, "A", { 1, 2, 3, 4, 5 });
    auto dialog = Shown(std::make_unique<DiscrimTermsDlg>(decimalsOnly));
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "mGroupComboBox")->count(), 0);
    Pick(Child<MListBox>(dialog.get(), "mAvailableVarsListBox"), { "A" });
    Press(dialog.get(), "rightArrowButton");
    EXPECT_FALSE(Child<QPushButton>(dialog.get(), "OKButton")->isEnabled());
}

// Opens each dialog on 180 decimal and 20 text datasets, measures the time and counts every read
// of distinct values, also while the dialog is used afterwards.
TEST_F(DefinitionDialogs, ALargeGeographyOpensAtOnceReadingEachDatasetsValuesOnce)
{
    const int large = Points(60);
    for (int i = 0; i < 180; ++i)
        Decimal(large, qPrintable(QStringLiteral("N%1").arg(i)), QVector<double>(60, i));
    for (int i = 0; i < 20; ++i)
        Text(large, qPrintable(QStringLiteral("T%1").arg(i)), 60, Categories(30));
    QMap<int, int> reads;
    // Copied before the accessor's reader is replaced: the counting reader calls this copy, and
    // would call itself if it went through the accessor again.
    const auto reader = DefinitionData::DistinctValuesReader();
    DefinitionData::DistinctValuesReader() = [&](int id) {
        ++reads[id];
        return reader(id);
    };
    for (int mixed = 0; mixed < 2; ++mixed) {
        SCOPED_TRACE(mixed ? "mixed model" : "regression model");
        // Counted anew for each dialog, which reads the values for itself.
        reads.clear();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QDialog> dialog;
        if (mixed)
            dialog = std::make_unique<MixedTermsDlg>(large, QList<GeoProps>());
        else
            dialog = std::make_unique<TermsDlg>(large, QString());
        dialog->show();
        // Taken before the wait for the window, so the time covers building and showing the dialog
        // and not the window system.
        const qint64 elapsed = clock.elapsed();
        EXPECT_LT(elapsed, 200);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Each change refills the list of candidates, N5 even twice, and must do so from the
        // values already read.
        for (const char* dependent : { "N5", "N7", "N5" })
            Choose(dialog.get(), "mDependentVarComboBox", QString::fromLatin1(dependent));
        Pick(Child<QListWidget>(dialog.get(), "mIndependentVarsListBox"), { "T0", "T1" });
        Press(dialog.get(), "mAddInteractionTermButton");
        ClickRow(Child<MListBox>(dialog.get(), "mInteractionTermsListBox"), 0);
        // Two datasets of 30 categories give 30 x 30 = 900 reference rows.
        EXPECT_EQ(Child<QComboBox>(dialog.get(), "mRefValueCombo")->count(), 900);
        // The 20 text datasets; the 180 decimals are offered without a look at their values.
        EXPECT_EQ(reads.size(), 20);
        for (auto read = reads.cbegin(); read != reads.cend(); ++read)
            EXPECT_EQ(read.value(), 1) << read.key();
        std::cout << "definition dialog on 200 datasets opened in " << elapsed << " ms\n";
    }
}

// The rows selected, how many of them the owner deletes, and what the list should then report.
struct RemovalCase
{
    const char* what;
    int entries;
    QList<int> selectedRows;
    int taken; // entries the owner takes out, from the top of the reported ones
    QList<int> reportedRows;
    bool lastRemoved;
};

// The list box deletes nothing itself: it hands the selected items to its owner through
// removeItems and afterwards checks whether any entry is left.
TEST(TermListBox, ARemovalRequestReportsTheSelectedEntriesAndAnEmptiedList)
{
    // The request goes out even without a selection, with no items in it, and a list that was
    // empty from the start also reports that its last entry is gone.
    const RemovalCase cases[] = {
        { "nothing selected", 3, {}, 0, {}, false },           { "an empty list", 0, {}, 0, {}, true },
        { "all taken", 3, { 2, 0, 1 }, 3, { 0, 1, 2 }, true }, { "some taken", 3, { 2, 0 }, 1, { 0, 2 }, false },
        { "none taken", 2, { 0, 1 }, 0, { 0, 1 }, false },
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        MListBox list;
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < c.entries; ++i)
            list.addItem(QString::number(i));
        // Selected in the order 2, 0, 1 in one case, while the report is expected from the top row
        // down.
        for (int row : c.selectedRows)
            list.item(row)->setSelected(true);
        QList<int> reported;
        QStringList order;
        QObject::connect(&list, &MListBox::removeItems, [&](QList<QListWidgetItem*>& items) {
            order.append(QStringLiteral("removeItems"));
            // The texts are read first, because the loop below deletes some of these items.
            for (QListWidgetItem* item : items)
                reported.append(item->text().toInt());
            // Deleting a QListWidgetItem also takes it out of its list, which is how the owner
            // carries out the removal.
            for (int i = 0; i < c.taken; ++i)
                delete items[i];
        });
        QObject::connect(&list, &MListBox::lastItemRemoved, [&] { order.append(QStringLiteral("lastItemRemoved")); });
        QTest::keyClick(&list, Qt::Key_Delete);
        EXPECT_EQ(reported, c.reportedRows);
        // lastItemRemoved can only follow removeItems, as it depends on what the owner deleted.
        // With 3 entries and one of two selected taken, 2 remain and it stays silent.
        EXPECT_EQ(order,
                  c.lastRemoved ? QStringList({ "removeItems", "lastItemRemoved" }) : QStringList({ "removeItems" }));
    }
}

} // namespace

namespace {

// Wraps the store's differently named functions for each kind of model behind the same signatures,
// so that one sequence of steps can test them all.
struct StoreRunCase
{
    const char* what;
    std::function<void(RegressionModelManager&, int)> newModel;
    std::function<void(RegressionModelManager&, int, int)> modify;
    std::function<QStringList(RegressionModelManager&, int)> names;
    std::function<QList<int>(RegressionModelManager&, int)> ids;
    std::function<void(QWidget*)> define; // makes the definition complete
};

} // namespace

// Takes each kind of model through a canceled creation, an accepted one, a rename and a canceled
// change, and compares the stored names after each step.
TEST_F(DefinitionDialogs, TheStoreKeepsWhatTheUserAcceptedAndNothingOfACancel)
{
    const auto pick = [](QWidget* d, const char* list, const QStringList& names, const char* button) {
        Pick(d->findChild<QListWidget*>(QString::fromLatin1(list)), names);
        Press(d, button);
    };
    using M = RegressionModelManager;
    const StoreRunCase cases[] = {
        { "regression", [](M& s, int g) { s.NewRegressionModel(g, QString()); },
          [](M& s, int g, int id) { s.ModifyRegressionModel(g, id); },
          [](M& s, int g) { return s.GetRegressionModelNames(g); },
          [](M& s, int g) { return s.GetRegressionModelIds(g); },
          [&](QWidget* d) { pick(d, "mIndependentVarsListBox", { "INC" }, "mAddLinearTermButton"); } },
        { "mixed", [&](M& s, int g) { s.NewMixedRegressionModel(g, Geographies({ g })); },
          [&](M& s, int g, int id) { s.ModifyMixedRegressionModel(g, id, Geographies({ g })); },
          [](M& s, int g) { return s.GetMixedRegressionModelNames(g); },
          [](M& s, int g) { return s.GetMixedRegressionModelIds(g); },
          [&](QWidget* d) { pick(d, "mIndependentVarsListBox", { "INC" }, "mAddLinearTermButton"); } },
        { "PCA", [](M& s, int g) { s.NewPCAModel(g); }, [](M& s, int g, int id) { s.ModifyPCAModel(g, id); },
          [](M& s, int g) { return s.GetPCAModelNames(g); }, [](M& s, int g) { return s.GetPCAModelIds(g); },
          [&](QWidget* d) { pick(d, "mAvailableVarsListBox", { "Y", "INC" }, "rightArrowButton"); } },
        { "discriminant", [](M& s, int g) { s.NewDiscrimModel(g); },
          [](M& s, int g, int id) { s.ModifyDiscrimModel(g, id); },
          [](M& s, int g) { return s.GetDiscrimModelNames(g); }, [](M& s, int g) { return s.GetDiscrimModelIds(g); },
          [&](QWidget* d) { pick(d, "mAvailableVarsListBox", { "Y" }, "rightArrowButton"); } },
    };
    for (const StoreRunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The user either cancels, or names the model and presses OK once its definition is complete.
        QString typed;
        // A copy, because it is set to null later for the changes while the table stays constant.
        std::function<void(QWidget*)> define = c.define;
        // Installed before the store is called, since the call opens the dialog and the test can't
        // act again until it returns.
        answerer = std::make_unique<ModalAnswerer>([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Queued, so that the answer runs from the event loop after this callback has
            // returned, and not in the middle of it.
            QMetaObject::invokeMethod(
                dialog,
                [&, dialog] {
                // The lambda sees the test's own variable, so changing typed between calls
                // switches from Cancel to OK.
                if (typed.isEmpty()) {
                    dialog->reject();
                    return;
                }
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("mModelNameLineEdit"));
                if (define)
                    define(dialog);
                name->setText(typed);
                // Press fails on a disabled button, so this also checks that the definition was
                // complete.
                Press(dialog, "OKButton");
                },
                Qt::QueuedConnection);
        });
        // typed is still empty, so this first dialog is canceled and nothing may be stored.
        c.newModel(store, geo);
        EXPECT_TRUE(c.names(store, geo).isEmpty());
        typed = QStringLiteral("first");
        c.newModel(store, geo);
        ASSERT_EQ(c.names(store, geo), QStringList({ "first" }));
        const int id = c.ids(store, geo).first();
        // A change keeps the model's id; its definition is loaded, so only the name is retyped.
        define = nullptr;
        typed = QStringLiteral("renamed");
        c.modify(store, geo, id);
        EXPECT_EQ(c.names(store, geo), QStringList({ "renamed" }));
        EXPECT_EQ(c.ids(store, geo), QList<int>({ id }));
        // Back to Cancel: the modified model must keep the name it had before this dialog.
        typed.clear();
        c.modify(store, geo, id);
        EXPECT_EQ(c.names(store, geo), QStringList({ "renamed" }));
        // A model the store does not hold opens nothing.
        c.modify(store, geo, id + 1000);
        EXPECT_EQ(c.names(store, geo), QStringList({ "renamed" }));
    }
}

// Loads a stored mixed model, checks the controls, then presses OK without a change and expects
// the same definition back.
TEST_F(DefinitionDialogs, AStoredMixedModelShowsItsGroupingTermsAndEffects)
{
    QList<int> uppers;
    for (int i = 0; i < 2; ++i)
        uppers.append(BuildGeography(QRectF(0, 0, 10, 10), 0, End, [] {
            return VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(0, 0, 10, 10), Span(0, End));
        }));
    const RegressionTerm coded = Term({ two }, { "no" }, -1);
    const RegressionTerm squared = Term({ inc, inc });
    // Grouped by the second of the two geographies of one name, although a subject field is stored
    // too, and with TWO as a random effect and the squared term as a fixed one.
    const MixedRegressionModel model(geo, QStringLiteral("Stored"), inc, false, k, uppers[1], false, { two, inc },
                                     { coded, squared }, { { coded, false }, { squared, true } }, false);
    MixedTermsDlg dialog(geo, Geographies({ geo, uppers[0], uppers[1] }));
    dialog.SetModel(model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("mModelNameLineEdit")->text(), QStringLiteral("Stored"));
    EXPECT_EQ(dialog.findChild<QComboBox*>("mSubjectorGeoComboBox")->currentText(),
              QStringLiteral("Upper level geography"));
    // The two rows have the same text, so the index is what tells which geography was restored.
    EXPECT_EQ(dialog.findChild<QComboBox*>("mUpperGeoComboBox")->currentIndex(), 1);
    // The grouping method decides which of the two combos shows: the upper geography here, with
    // the subject field hidden.
    EXPECT_TRUE(dialog.findChild<QComboBox*>("mUpperGeoComboBox")->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QComboBox*>("mSubjectsComboBox")->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.findChild<QComboBox*>("mDependentVarComboBox")->currentText(), QStringLiteral("INC"));
    EXPECT_EQ(Rows(dialog.findChild<MListBox*>("mLinearTermsListBox")), QStringList({ "TWO" }));
    EXPECT_EQ(Rows(dialog.findChild<MListBox*>("mSquaredTermsListBox")), QStringList({ "INC * INC" }));
    auto* status = dialog.findChild<QListWidget*>("mTermStatusListBox");
    // The rows follow the order of the term lists, linear before squared, below the intercept.
    ASSERT_EQ(Rows(status), QStringList({ "Fix Intercept", "Fix TWO", "Fix INC * INC" }));
    // The stored intercept is fixed, TWO random and the squared term fixed.
    EXPECT_EQ(status->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(status->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(status->item(2)->checkState(), Qt::Checked);
    auto* linear = dialog.findChild<MListBox*>("mLinearTermsListBox");
    ClickRow(linear, 0);
    EXPECT_EQ(dialog.findChild<QComboBox*>("mRefValueCombo")->currentText(), QStringLiteral("no"));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("mEffectRadioButton")->isChecked());
    Press(&dialog, "OKButton");
    const MixedDefinition& result = dialog.Result();
    EXPECT_FALSE(result.randomIntercept);
    EXPECT_EQ(result.upperGeographyId, uppers[1]);
    // The default given to value() is the opposite of what is expected, here and in the next
    // check, so a term missing from the map fails.
    EXPECT_FALSE(result.termFixed.value(coded, true));
    EXPECT_TRUE(result.termFixed.value(squared, false));
}

// The owner's word for the menu, the rows selected before it opens, and the entries and rows
// expected from it.
struct MenuCase
{
    const char* what;
    const char* menuText;
    QList<int> selectedRows;
    QStringList entries; // of the menu; empty when none opens
    QList<int> reported;
};

// Opens the menu by an event, triggers its entry from a timer and checks that this requests the
// same removal as the Delete key.
TEST(TermListBox, ItsContextMenuOffersTheOwnersWordForARemovalOfTheSelection)
{
    const MenuCase cases[] = {
        { "no selection", "Remove", {}, {}, {} },
        { "a selection", "Remove", { 1 }, { "Remove" }, { 1 } },
        { "the available list's word", "Add", { 0, 2 }, { "Add" }, { 0, 2 } },
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        MListBox list;
        list.menuText = QString::fromLatin1(c.menuText);
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int i = 0; i < 3; ++i)
            list.addItem(QString::number(i));
        for (int row : c.selectedRows)
            list.item(row)->setSelected(true);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        QList<int> reported;
        QObject::connect(&list, &MListBox::removeItems, [&](QList<QListWidgetItem*>& items) {
            for (QListWidgetItem* item : items)
                reported.append(item->text().toInt());
        });
        QStringList entries;
        // Armed before the event is sent, because an open menu may hold up sendEvent until it is
        // closed.
        QTimer::singleShot(100, [&] {
            // Without a selection no menu opens, so there is no popup to find and the entries stay
            // empty.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    entries.append(action->text());
                // Stands for the user's click on the entry; the handler connected above then notes
                // the rows.
                menu->actions().first()->trigger();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list.mapToGlobal(QPoint(5, 5)));
        // Sent to the viewport, the widget that lies under the mouse in a list.
        QApplication::sendEvent(list.viewport(), &event);
        // Longer than the timer's 100 ms, so its lambda, which uses this pass's variables, has run
        // before the comparisons and before those variables go.
        QTest::qWait(200);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(reported, c.reported);
    }
}
