// The two dialogs of the two-dimensional histogram: "Create 2D histogram", which offers only
// numeric datasets, presets the axes, limits quantile bins to the distinct values and keeps an
// axis without values from being accepted; and "Histogram properties", which writes its settings
// into the live graph on Preview, refuses bounds that leave no bins, and puts back every setting on
// Cancel.

#include "Histogram2DFixture.h"

#include "ModalAnswerer.h"
#include "graphproperties/Histogram2DPropertiesDlg.h"
#include "graphwindows/Histogram2DInputDlg.h"
#include "schemes/NamedClassPalettes.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "QtWaitsFailTests.h"

namespace {

// Initialising a variable at namespace scope registers the environment before main starts the
// tests. GoogleTest takes ownership of it, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Keeps the order of the combo box, so comparing two lists also checks the order of the items. An
// empty combo box gives an empty list, which equals the {} in the cases below.
QStringList Texts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The texts of the message boxes that come up while the work runs, each answered with OK.
QStringList BoxesDuring(const std::function<void()>& work)
{
    QStringList texts;
    // The answerer has to exist before the work starts, because a modal box runs its own event
    // loop and the call that opened it does not return until the box is closed.
    ModalAnswerer answerer([&texts](QWidget* modal) {
        // A modal widget that is not a message box gets no answer here and adds nothing to the
        // list.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
        }
    });
    work();
    return texts;
}

} // namespace

class Histogram2DInputDlgTest : public Histogram2DTest
{
protected:
    // The map is a snapshot keyed by id, so a test creates its geographies first and calls this
    // afterwards. The ids are also what findData looks up in the dialog's combo box.
    QMap<int, MGeoData*> Geographies() const
    {
        QMap<int, MGeoData*> geographies;
        for (MGeoData* geography : controller.GetGeoData())
            geographies.insert(geography->GetId(), geography);
        return geographies;
    }
};

TEST_F(Histogram2DInputDlgTest, OffersNumericDatasetsAndPresetsTheAxes)
{
    MGeoVectorData* words = Objects(3, QStringLiteral("words"));
    // The text dataset makes this a geography that has a dataset but no numeric one, which is a
    // stricter case than a geography with no datasets.
    words->GetVectorDataSource()->NewVectorDataset(QStringLiteral("name"), DataTypeCode::Text,
                                                   MVectorDataset::TimeSlice, 1);
    MGeoVectorData* single = Objects(3, QStringLiteral("single"));
    const DataId only = Values(single, "only", { 1, 2, 3 });
    Histogram2DInputDlg dialog(Geographies());
    struct Case
    {
        const char* what;
        MGeoData* geography;
        QStringList offered;
        QString x, y;
        bool ok;
    };
    const Case cases[] = {
        { "no numeric dataset", words, {}, QString(), QString(), false },
        { "one numeric dataset on both axes", single, { "only" }, "only", "only", true },
        { "the first and the second", columbus, { "CRIME", "HOVAL", "INC" }, "CRIME", "HOVAL", true },
    };
    // One dialog serves the three cases, so each also checks that the lists of the previous
    // geography are replaced. Columbus has to stay last, since the checks after the loop rely on
    // its datasets.
    for (const Case& c : cases) {
        const int index = dialog.geographyComboBox->findData(c.geography->GetId());
        ASSERT_GE(index, 0) << c.what;
        dialog.geographyComboBox->setCurrentIndex(index);
        // Qt emits activated only when a user picks an item, not on setCurrentIndex, so the slot
        // is called by hand.
        dialog.on_geographyComboBox_activated(index);
        EXPECT_EQ(Texts(dialog.XDatasetCombo), c.offered) << c.what;
        EXPECT_EQ(Texts(dialog.cellDatasetCombo), c.offered) << c.what;
        EXPECT_EQ(dialog.XDatasetCombo->currentText(), c.x) << c.what;
        EXPECT_EQ(dialog.YDatasetCombo->currentText(), c.y) << c.what;
        EXPECT_EQ(dialog.OKButton->isEnabled(), c.ok) << c.what;
    }
    // The mean shows the cell dataset's row; without a numeric dataset OK stays disabled.
    EXPECT_TRUE(dialog.cellDatasetCombo->isHidden());
    dialog.meanRadioButton->setChecked(true);
    // The dialog is never shown in this test, so isVisible would be false either way; isHidden
    // tells whether the widget itself was hidden.
    EXPECT_FALSE(dialog.cellDatasetCombo->isHidden());
    // No cell dataset was picked, so this is the first one offered, CRIME.
    EXPECT_EQ(dialog.GetCellDataId(), ids["CRIME"]);
    dialog.proportionRadioButton->setChecked(true);
    EXPECT_EQ(dialog.GetCellDataId(), DataId()) << "proportions have no cell dataset";
    // Ids that the axes do not offer change nothing.
    dialog.SelectDatasets(only, DataId());
    // The first id belongs to the geography "single" and the second is a default DataId, so
    // neither is in the lists of columbus and the presets CRIME and HOVAL remain.
    EXPECT_EQ(dialog.GetXDataId(), ids["CRIME"]);
    EXPECT_EQ(dialog.GetYDataId(), ids["HOVAL"]);
    dialog.SelectDatasets(ids["INC"], ids["CRIME"]);
    EXPECT_EQ(dialog.GetXDataId(), ids["INC"]);
    EXPECT_EQ(dialog.GetYDataId(), ids["CRIME"]);
    dialog.geographyComboBox->setCurrentIndex(dialog.geographyComboBox->findData(words->GetId()));
    dialog.on_geographyComboBox_activated(dialog.geographyComboBox->currentIndex());
    dialog.meanRadioButton->setChecked(true);
    // Choosing the mean after the switch must not enable OK again, since this geography has no
    // dataset for either axis.
    EXPECT_FALSE(dialog.OKButton->isEnabled());
}

TEST_F(Histogram2DInputDlgTest, QuantileBinsAreLimitedToTheDistinctValues)
{
    MGeoVectorData* few = Objects(8, QStringLiteral("few"));
    // Eight values with four distinct ones, each occurring twice, so a limit taken from the number
    // of values would give 8 and not 4.
    Values(few, "four", { 1, 2, 3, 4, 4, 3, 2, 1 });
    Values(few, "one", { 7, 7, 7, 7, 7, 7, 7, 7 });
    Histogram2DInputDlg dialog(Geographies());
    const int index = dialog.geographyComboBox->findData(few->GetId());
    dialog.geographyComboBox->setCurrentIndex(index);
    dialog.on_geographyComboBox_activated(index);
    ASSERT_EQ(dialog.XDatasetCombo->currentText(), QStringLiteral("four"));
    ASSERT_EQ(dialog.YDatasetCombo->currentText(), QStringLiteral("one"));
    dialog.quantilesRadioButton->setChecked(true);
    // The limit for "four" is its distinct values 1, 2, 3 and 4. Lowering the maximum of a spin
    // box also pulls a larger value down to it, so the value is checked along with the limit.
    EXPECT_EQ(dialog.hBinsSpinBox->maximum(), 4);
    EXPECT_EQ(dialog.hBinsSpinBox->value(), 4);
    EXPECT_EQ(dialog.vBinsSpinBox->maximum(), 1);
    // With a single distinct value the range shrinks to exactly 1 to 1; a minimum above 1 would
    // leave no valid count.
    EXPECT_EQ(dialog.vBinsSpinBox->minimum(), 1);
    EXPECT_EQ(dialog.vBinsSpinBox->value(), 1);
    dialog.equalIntervalsRadioButton->setChecked(true);
    EXPECT_EQ(dialog.hBinsSpinBox->maximum(), 1000);
    // Equal intervals lift the limit to 1000, but the count stays at the 4 that the quantiles left
    // and does not return to an earlier value.
    EXPECT_EQ(dialog.hBinsSpinBox->value(), 4);
}

TEST_F(Histogram2DInputDlgTest, AnAxisWithoutValuesKeepsTheDialogOpenHorizontalFirst)
{
    MGeoVectorData* four = Objects(4, QStringLiteral("four"));
    // Values marks each NaN as missing, so this dataset is numeric and can be selected on an axis,
    // yet has nothing to bin.
    const DataId empty = Values(four, "empty", { kNaN, kNaN, kNaN, kNaN });
    const DataId full = Values(four, "full", { 1, 2, 3, 4 });
    struct Case
    {
        const char* what;
        DataId x, y;
        QStringList boxes;
        bool accepted;
    };
    // With both axes empty just one box is expected: the horizontal check comes first and ends the
    // attempt, so the user is not told about the vertical axis in the same go.
    const Case cases[] = {
        { "both empty",
          empty,
          empty,
          { "Empty dataset: The horizontal axis dataset doesn't contain any valid values" },
          false },
        { "vertical empty",
          full,
          empty,
          { "Empty dataset: The vertical axis dataset doesn't contain any valid values" },
          false },
        { "both with values", full, full, {}, true },
    };
    for (const Case& c : cases) {
        // Each case needs its own dialog, because the result and visibility checked below would
        // otherwise carry over from the case before.
        Histogram2DInputDlg dialog(Geographies());
        const int index = dialog.geographyComboBox->findData(four->GetId());
        dialog.geographyComboBox->setCurrentIndex(index);
        dialog.on_geographyComboBox_activated(index);
        dialog.SelectDatasets(c.x, c.y);
        // Accepting a dialog hides it, so it has to be visible beforehand for the isVisible check
        // to tell a refused dialog from an accepted one.
        dialog.show();
        EXPECT_EQ(BoxesDuring([&] { dialog.accept(); }), c.boxes) << c.what;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.what;
    }
}

// Each test starts from a live graph of 5 by 5 bins, HOVAL by INC, whose cells show the mean of
// CRIME. The dialogs edit that graph directly, so a test can read its fields to see what was
// written.
class Histogram2DPropertiesTest : public Histogram2DTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the window, columbus and the ids that Open uses.
        Histogram2DTest::SetUp();
        graph = Open(columbus, ids["HOVAL"], 5, ids["INC"], 5, ids["CRIME"]);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the graph
        // without checking it for null.
        ASSERT_TRUE(graph);
    }

    M2DHistogramWidget* graph = nullptr;
};

TEST_F(Histogram2DPropertiesTest, OpensWithTheGraphsSettingsAndTheElevenPalettes)
{
    // Set directly on the graph to get a count above what the dialog's spin box shows. The dialog
    // opens with 100 instead of 300, and applying it without further edits writes that 100 to the
    // graph.
    graph->mXBinCount = 300;
    Histogram2DPropertiesDlg dialog(graph, window);
    EXPECT_EQ(dialog.mTitleLineEdit->text(), QStringLiteral("2D Histogram: HOVAL by INC (columbus)"));
    EXPECT_EQ(dialog.hBinsSpinBox->value(), 100);
    EXPECT_EQ(dialog.vBinsSpinBox->value(), 5);
    EXPECT_EQ(Texts(dialog.colorPaletteCombo), NamedClassPalettes::Names());
    EXPECT_EQ(Texts(dialog.colorPaletteCombo).size(), 11);
    EXPECT_EQ(dialog.colorPaletteCombo->currentText(), QStringLiteral("Blue-yellow-red"));
    EXPECT_EQ(dialog.colorPaletteCombo->itemIcon(0).availableSizes().value(0), QSize(100, 16));
    EXPECT_TRUE(dialog.meanRadioButton->isChecked());
    EXPECT_EQ(dialog.cellDatasetCombo->currentText(), QStringLiteral("CRIME"));
    EXPECT_FALSE(dialog.assessSignificanceCheckBox->isChecked());
    // The alpha field is disabled while significance is not assessed, but still shows the graph's
    // level.
    EXPECT_FALSE(dialog.alphaLineEdit->isEnabled());
    EXPECT_EQ(dialog.alphaLineEdit->text(), QStringLiteral("0.05"));
    // The bound is shown with up to 15 significant digits, and cannot be edited until the user
    // asks to specify bounds.
    EXPECT_EQ(dialog.xMinLineEdit->text(), QString::number(graph->mXMin, 'g', 15));
    EXPECT_FALSE(dialog.xMinLineEdit->isEnabled());
    ASSERT_TRUE(dialog.on_applyButton_clicked());
    EXPECT_EQ(graph->mXBinCount, 100);

    // The alpha level takes neither a sign nor a letter.
    int position = 0;
    // The validator takes its text and position by non-const reference, which is why the loop
    // copies each string and the position is a variable.
    for (QString text : { QStringLiteral("-0.1"), QStringLiteral("a") })
        EXPECT_EQ(dialog.alphaLineEdit->validator()->validate(text, position), QValidator::Invalid)
            << text.toStdString();
    QString zero = QStringLiteral("0");
    // A lone 0 is no valid level, but it has to be allowed while typing, as the start of 0.05 for
    // example.
    EXPECT_EQ(dialog.alphaLineEdit->validator()->validate(zero, position), QValidator::Intermediate);

    graph->mPalette = MClassPalette({ QColor(1, 2, 3), QColor(4, 5, 6) }, QStringLiteral("mine"));
    // The dialog can only show a palette from its named list. For a graph whose palette has
    // another name, here "mine", the constructor throws rather than selecting some other palette.
    EXPECT_THROW({ Histogram2DPropertiesDlg unknown(graph, window); }, velt_error);
}

TEST_F(Histogram2DPropertiesTest, BoundsThatLeaveNoBinsAreRefusedBeforeAnythingIsWritten)
{
    const QString horizontal =
        QStringLiteral("Invalid parameters: The lower horizontal bound must be less than the upper bound.");
    const QString vertical =
        QStringLiteral("Invalid parameters: The lower vertical bound must be less than the upper bound.");
    struct Case
    {
        const char* what;
        bool x;
        QString lower, upper;
        QStringList boxes;
    };
    // The accepted case stands last because it changes the graph, and the checks after the loop
    // read the bounds it wrote.
    const Case cases[] = {
        { "descending", true, "5", "4", { horizontal } },
        // Equal bounds of the user's would give bins without width.
        { "equal", true, "5", "5", { horizontal } },
        { "descending vertical", false, "3", "1", { vertical } },
        { "ascending", true, "0", "100", {} },
    };
    for (const Case& c : cases) {
        Histogram2DPropertiesDlg dialog(graph, window);
        QCheckBox* specify = c.x ? dialog.specifyXBoundsCheckBox : dialog.specifyYBoundsCheckBox;
        specify->setChecked(true);
        (c.x ? dialog.xMinLineEdit : dialog.yMinLineEdit)->setText(c.lower);
        (c.x ? dialog.xMaxLineEdit : dialog.yMaxLineEdit)->setText(c.upper);
        // The title serves as a probe: it is valid in each case, so if it reached the window
        // although the bounds were refused, something was written before the check.
        dialog.mTitleLineEdit->setText(QStringLiteral("changed"));
        bool applied = false;
        EXPECT_EQ(BoxesDuring([&] { applied = dialog.on_applyButton_clicked(); }), c.boxes) << c.what;
        EXPECT_EQ(applied, c.boxes.isEmpty()) << c.what;
        EXPECT_EQ(window->windowTitle() == QStringLiteral("changed"), c.boxes.isEmpty()) << c.what;
        // Puts the title back so that the next case cannot pass or fail on a title left by this
        // one.
        window->setWindowTitle(QStringLiteral("2D Histogram: HOVAL by INC (columbus)"));
    }
    EXPECT_TRUE(graph->mSpecifyXBounds);
    // The text "100" from the last case has become the graph's upper bound, not widened as a bound
    // taken from the data is.
    EXPECT_EQ(graph->mXMax, 100);
}

TEST_F(Histogram2DPropertiesTest, QuantilesTakeTheirBoundsFromTheDataAndProportionsRunNoTest)
{
    Histogram2DPropertiesDlg dialog(graph, window);
    dialog.specifyXBoundsCheckBox->setChecked(true);
    dialog.xMaxLineEdit->setText(QStringLiteral("50"));
    dialog.quantilesRadioButton->setChecked(true);
    // Choosing quantiles withdraws the bounds typed before: the box is cleared and locked, and the
    // 50 is removed from the field.
    EXPECT_FALSE(dialog.specifyXBoundsCheckBox->isChecked());
    EXPECT_FALSE(dialog.specifyXBoundsCheckBox->isEnabled());
    EXPECT_TRUE(dialog.xMaxLineEdit->text().isEmpty());
    dialog.assessSignificanceCheckBox->setChecked(true);
    dialog.proportionRadioButton->setChecked(true);
    // The significance box was ticked before proportions were chosen, so this order shows that
    // proportions override it; the graph then gets no assessment either.
    EXPECT_FALSE(dialog.randomizationsSpinBox->isEnabled());
    ASSERT_TRUE(dialog.on_applyButton_clicked());
    EXPECT_FALSE(graph->mEqualIntervals);
    EXPECT_FALSE(graph->mSpecifyXBounds);
    EXPECT_FALSE(graph->mAssessSignificance);
    EXPECT_FALSE(graph->ShowsMeans());
    // The data's bounds again, widened as ever.
    EXPECT_DOUBLE_EQ(graph->mXMax, 96.400002000000015);
    // The 5 by 5 bins survive the switch to quantiles, giving 25 cells.
    EXPECT_EQ(graph->GetHistogramLayer()->ShownCells()->BinCount(), 25);
}

TEST_F(Histogram2DPropertiesTest, CancelPutsBackEverySettingAfterTwoPreviews)
{
    const QFont font = graph->GetTitleFont();
    // A copy of the contents, not of the pointer, since the previews recompute the cells. The
    // comparison at the end asks the layer for its cells again.
    const QVector<int> offsets = graph->GetHistogramLayer()->ShownCells()->Offsets();
    Histogram2DPropertiesDlg dialog(graph, window);
    // The passes set 3 and then 4 bins, with palettes 0 and 1. Had the second preview saved the
    // state to return to, Cancel would restore 3 bins instead of the 5 from before the dialog
    // opened.
    for (int preview = 0; preview < 2; ++preview) {
        dialog.hBinsSpinBox->setValue(3 + preview);
        dialog.colorPaletteCombo->setCurrentIndex(preview);
        dialog.intervalTypeCombo->setCurrentIndex(1);
        dialog.mLabelBinsCheckBox->setChecked(true);
        dialog.xAxisLineEdit->setText(QStringLiteral("house value"));
        dialog.assessSignificanceCheckBox->setChecked(true);
        dialog.randomizationsSpinBox->setValue(99);
        dialog.multipleTestCombo->setCurrentIndex(3);
        dialog.alphaLineEdit->setText(QStringLiteral("0.1"));
        ASSERT_TRUE(dialog.on_applyButton_clicked()) << preview;
    }
    QFont bold = font;
    bold.setBold(true);
    // This font is set on the graph itself, not through a field of the dialog, and Cancel is still
    // expected to undo it.
    graph->SetTitleFont(bold);
    EXPECT_EQ(graph->mXBinCount, 4);
    EXPECT_EQ(graph->mPalette.GetName(), QStringLiteral("Yellow-red"));
    EXPECT_TRUE(graph->mAssessSignificance);
    // From here on each value is the one the graph had before the dialog opened, including those
    // the dialog had already written twice.
    dialog.reject();
    EXPECT_EQ(graph->mXBinCount, 5);
    EXPECT_EQ(graph->mPalette.GetName(), QStringLiteral("Blue-yellow-red"));
    EXPECT_TRUE(graph->mEqualIntervalColorClasses);
    EXPECT_FALSE(graph->mLabelBins);
    EXPECT_EQ(graph->GetXTickCount(), 2);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("HOVAL"));
    EXPECT_FALSE(graph->mAssessSignificance);
    EXPECT_EQ(graph->mRandomizations, 999);
    EXPECT_EQ(graph->mCorrection, 0);
    EXPECT_EQ(graph->mAlpha, 0.05);
    EXPECT_EQ(graph->GetTitleFont(), font);
    // Equal offsets show that the cells were binned again with the restored settings, and not only
    // that the fields were put back.
    EXPECT_EQ(graph->GetHistogramLayer()->ShownCells()->Offsets(), offsets) << "recomputed as it was";
}
