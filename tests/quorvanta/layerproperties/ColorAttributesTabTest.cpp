// The fill and line colouring pages as a user meets them: the colour modes a dataset is offered,
// its first ramp, classes and categories, class counts and methods chosen with the keyboard, and
// stored settings that the page cannot show or a failing rebuild, which leave the record sound.

#include "ColouringData.h"
#include "TabPalettes.h"
#include "TableDriving.h"

#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "ProgressCanceller.h"
#include "layerproperties/FillAttributesTab.h"
#include "layerproperties/LineAttributesTab.h"
#include "layerproperties/MClassificationTable.h"
#include "layers/MLayerProperties.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DialogDriving::Entries;

} // namespace

// The pages receive the address of record and write the user's choices into it, and the tests read
// them there. Each page is a local of its test, so it is gone before the record is destroyed.
class ColorAttributesTabTest : public ColouringData
{
protected:
    // The datasets sit on both sides of the limits that decide the colour modes: 100 and 101
    // distinct decimals, 160 distinct integers, three texts and a single repeated value. The added
    // halves make the first two range from 0.5 to 99.5 and from 0.5 to 100.5.
    void SetUp() override
    {
        ColouringData::SetUp();
        row = Points(160, QStringLiteral("row"));
        QVector<double> hundred, hundredOne, constant;
        QVector<int> integers;
        QVector<QString> texts;
        for (int i = 0; i < 160; ++i) {
            hundred << i % 100 + 0.5;
            hundredOne << i % 101 + 0.5;
            constant << 4;
            integers << i;
            texts << QStringLiteral("t%1").arg(i % 3);
        }
        ids["hundred"] = Decimals(row, hundred, QStringLiteral("hundred"));
        ids["hundredOne"] = Decimals(row, hundredOne, QStringLiteral("hundredOne"));
        ids["constant"] = Decimals(row, constant, QStringLiteral("constant"));
        ids["integers"] = Integers(row, integers, QStringLiteral("integers"));
        ids["texts"] = Texts(row, texts, QStringLiteral("texts"));
    }

    // Hands the record to the page and shows it. With a plain if, both setters would have to exist
    // on either page type; if constexpr drops the branch that does not apply. Settings that a test
    // wants the page to find must be in the record before this call.
    template <class Tab>
    void Open(Tab& tab)
    {
        if constexpr (std::is_same_v<Tab, FillAttributesTab>)
            tab.SetFillSettings(row->GetDataSource(), &record, palettes.continuous, palettes.classes,
                                palettes.categories);
        else
            tab.SetLineSettings(row->GetDataSource(), &record, palettes.continuous, palettes.classes,
                                palettes.categories);
        tab.resize(700, 420);
        tab.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    // Clicks the dataset's entry in the page's dataset list.
    static void ClickDataset(QWidget* tab, const char* list, const QString& name)
    {
        auto* datasets = DialogDriving::Child<QListWidget>(tab, list);
        // The match is exact because "hundred" is also the beginning of "hundredOne"; a looser
        // search would find two entries.
        const QList<QListWidgetItem*> found = datasets->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(name);
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list widget itself.
        QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {}, datasets->visualItemRect(found.first()).center());
    }

    MGeoVectorData* row = nullptr;
    // Dataset ids by the names that the lists show.
    QMap<QString, DataId> ids;
    MLayerProperties record;
    TabPalettes palettes;
};

// Qualitative colours are offered for 100 distinct decimals but not for 101, while integers get
// them even with 160 distinct values. Texts have no ramp or classes, and a dataset of one repeated
// value is left with the single colour.
TEST_F(ColorAttributesTabTest, EachDatasetIsOfferedTheModesItsValuesAllow)
{
    struct Case
    {
        QString dataset;
        QStringList modes;
    };
    const QStringList numericModes { "Single color/Transparent", "Continuous", "Classified" };
    const Case cases[] = {
        { "hundred", numericModes + QStringList { "Qualitative" } },
        { "hundredOne", numericModes },
        { "integers", numericModes + QStringList { "Qualitative" } },
        { "texts", { "Single color/Transparent", "Qualitative" } },
        { "constant", { "Single color/Transparent" } },
    };
    FillAttributesTab fill;
    Open(fill);
    // Both pages work on the same record, the fill page through currentFillColorDataId and the
    // line page through its own settings, so neither click disturbs the other's check.
    LineAttributesTab line;
    Open(line);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset.toStdString());
        ClickDataset(&fill, "mFillDataList", c.dataset);
        EXPECT_EQ(Entries(DialogDriving::Child<QComboBox>(&fill, "mFillColorModeCombo")), c.modes);
        EXPECT_EQ(record.currentFillColorDataId, ids[c.dataset]);
        ClickDataset(&line, "mLineDataList", c.dataset);
        EXPECT_EQ(Entries(DialogDriving::Child<QComboBox>(&line, "mLineColorModeCombo")), c.modes);
    }
}

TEST_F(ColorAttributesTabTest, ANewNumericDatasetGetsItsRampQuantileClassesAndCategories)
{
    FillAttributesTab fill;
    Open(fill);
    ClickDataset(&fill, "mFillDataList", QStringLiteral("hundred"));
    // A reference into the record, so the checks read what the click has written there.
    const ColorSettings& settings = record.fillSettingsMap[ids["hundred"]];
    // The two colours of the named ramp at the dataset's minimum 0.5 and maximum 99.5.
    EXPECT_EQ(settings.uniSettings.continuousColors, (QList<QColor> { QColor(255, 255, 178), QColor(189, 0, 38) }));
    EXPECT_EQ(settings.uniSettings.continuousValues, (QList<double> { 0.5, 99.5 }));
    // Type 1 is the quantile method, which a new dataset starts with.
    EXPECT_EQ(settings.uniSettings.classType, 1);
    EXPECT_EQ(settings.uniSettings.classifiedPalette, QStringLiteral("Blue-yellow-red"));
    EXPECT_FALSE(settings.uniSettings.classes.isEmpty());
    // A hundred values give ten groups of eleven and a last of one.
    EXPECT_EQ(settings.uniSettings.categories.size(), 10);
    EXPECT_EQ(settings.uniSettings.categoricalPalette, QStringLiteral("Bright colors"));
}

// The host's five-colour spectrum chosen for three distinct values: quantiles give fewer breaks
// than the ramp has colours, and the ramp is spread over the breaks there are, red to blue.
TEST_F(ColorAttributesTabTest, ARampOfMoreColoursThanBreaksIsSpreadOverTheBreaks)
{
    // The values are 0.5, 1.5 and 2.5, fewer than the five colours of the ramp chosen below.
    QVector<double> three;
    for (int i = 0; i < 160; ++i)
        three << i % 3 + 0.5;
    const DataId id = Decimals(row, three, QStringLiteral("three"));
    FillAttributesTab fill;
    Open(fill);
    ClickDataset(&fill, "mFillDataList", QStringLiteral("three"));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillColorModeCombo"), QStringLiteral("Continuous"));
    const ColorSettings& settings = record.fillSettingsMap[id];
    // Before a ramp is chosen there are just the two ends, the minimum and the maximum.
    ASSERT_EQ(settings.uniSettings.continuousValues, (QList<double> { 0.5, 2.5 }));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillContinuousColorPalette"),
                          QStringLiteral("Spectrum"));
    EXPECT_EQ(settings.uniSettings.continuousPalette, QStringLiteral("Spectrum"));
    const QList<double>& values = settings.uniSettings.continuousValues;
    const QList<QColor>& colours = settings.uniSettings.continuousColors;
    // The exact number of breaks is left open: at least two, which first() and last() need to show
    // the ends, and fewer than the five colours. What must hold is one colour per break.
    ASSERT_GE(values.size(), 2);
    EXPECT_LT(values.size(), 5);
    EXPECT_EQ(colours.size(), values.size());
    EXPECT_EQ(values.first(), 0.5);
    EXPECT_EQ(values.last(), 2.5);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Spreading must keep the ramp's own ends, so the lowest break is red and the highest blue
    // even though colours between them are dropped.
    EXPECT_EQ(colours.first(), QColor(Qt::red));
    EXPECT_EQ(colours.last(), QColor(Qt::blue));
}

TEST_F(ColorAttributesTabTest, ClassesChosenWithTheKeyboardReachTheRecord)
{
    FillAttributesTab fill;
    Open(fill);
    ClickDataset(&fill, "mFillDataList", QStringLiteral("integers"));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillColorModeCombo"), QStringLiteral("Classified"));
    // Held as a reference, so each later check sees the state after the latest step. Type 3 is the
    // classified mode.
    ColorSettings& settings = record.fillSettingsMap[ids["integers"]];
    EXPECT_EQ(settings.type, 3);
    // The page is checked by object name, which shows that the stack has followed the combo box.
    EXPECT_EQ(DialogDriving::Child<QStackedWidget>(&fill, "mFillColorModeStack")->currentWidget()->objectName(),
              QStringLiteral("classified_fill_color"));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillClassificationColorSchemePalette"),
                          QStringLiteral("Blue-yellow-red"));
    DialogDriving::SetSpinBox(DialogDriving::Child<QSpinBox>(&fill, "mFillClassificationClassCountSpin"), 4);
    // The new count does not have to reach the record at once, so the test polls for up to five
    // seconds. The method is chosen after that, so that four classes are what it rebuilds.
    QTRY_COMPARE_WITH_TIMEOUT(settings.uniSettings.classCount, 4, 5000);
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillClassificationMethodCombo"),
                          QStringLiteral("Equal intervals"));
    // The method numbers seen in these tests are 0 for equal intervals, 1 for quantiles and 3 for
    // "Custom".
    ASSERT_EQ(settings.uniSettings.classType, 0);
    const QList<AttributeClass>& classes = settings.uniSettings.classes;
    ASSERT_EQ(classes.size(), 4);
    // 0 .. 159 in four equal classes of width 39.75.
    for (int i = 0; i < 4; ++i) {
        // The breaks are 0, 39.75, 79.5, 119.25 and 159; the comparison allows for rounding in the
        // last binary digits.
        EXPECT_DOUBLE_EQ(classes[i].minimum, 39.75 * i);
        EXPECT_DOUBLE_EQ(classes[i].maximum, 39.75 * (i + 1));
    }
    // Blue-yellow-red in four: (69, 117, 180) first and (215, 48, 39) last.
    EXPECT_EQ(classes[0].color, QColor(69, 117, 180));
    EXPECT_EQ(classes[3].color, QColor(215, 48, 39));
    // A typed bound makes the method "Custom"; a new count then rebuilds by quantiles and the
    // method stays "Custom".
    auto* table = DialogDriving::Child<MClassificationTable>(&fill, "mFillClassificationTable");
    // Row 0, column 2 is the maximum of the first class. Raising it from 39.75 to 50 stays below
    // the next class's maximum of 79.5, so the second class just starts later.
    TableDriving::Click(table, 0, 2);
    TableDriving::Type(table, QStringLiteral("50"));
    EXPECT_EQ(settings.uniSettings.classType, 3);
    EXPECT_EQ(settings.uniSettings.classes[1].minimum, 50);
    DialogDriving::SetSpinBox(DialogDriving::Child<QSpinBox>(&fill, "mFillClassificationClassCountSpin"), 5);
    QTRY_COMPARE_WITH_TIMEOUT(settings.uniSettings.classCount, 5, 5000);
    // The class list is new but the method is not set back to quantiles, neither in the record nor
    // in the combo box below.
    EXPECT_EQ(settings.uniSettings.classType, 3);
    EXPECT_EQ(settings.uniSettings.classes.size(), 5);
    EXPECT_EQ(DialogDriving::Child<QComboBox>(&fill, "mFillClassificationMethodCombo")->currentText(),
              QStringLiteral("Custom"));
}

// Each case writes settings into the record first and then opens a page on them. The page has to
// correct the record itself and not merely its own display, since the type is read from there.
TEST_F(ColorAttributesTabTest, StoredSettingsThePageCannotShowAreMadeSound)
{
    struct Case
    {
        QString name;
        // Fills the record before the page sees it. The ids are passed in, so the lambdas need no
        // capture.
        std::function<void(MLayerProperties&, const QMap<QString, DataId>&)> store;
        DataId current;
        // The settings type expected once the page is open: 1 for a single colour, 2 for a ramp.
        int mode;
    };
    const Case cases[] = {
        // A category mode stored for decimals the mode is not offered to shows as one colour.
        { "mode 4 over 101 decimals",
          [](MLayerProperties& r, const QMap<QString, DataId>& ids) {
              r.currentFillColorDataId = ids["hundredOne"];
              ColorSettings s(ids["hundredOne"]);
              // Type 4 is the qualitative mode, which 101 distinct decimals are not offered.
              s.type = 4;
              r.fillSettingsMap.insert(ids["hundredOne"], s);
          },
          DataId(), 1 },
        // A dataset id that names no dataset of the geography: one colour only.
        { "unknown dataset",
          [](MLayerProperties& r, const QMap<QString, DataId>& ids) {
              r.currentFillColorDataId = DataId(int(ids["hundred"]) + 500);
              ColorSettings s;
              s.type = 3;
              r.fillSettingsMap.insert(r.currentFillColorDataId, s);
          },
          DataId(), 1 },
        // A ramp of "Custom" colours that holds none takes the first ramp's two colours.
        { "Custom ramp without colours",
          [](MLayerProperties& r, const QMap<QString, DataId>& ids) {
              r.currentFillColorDataId = ids["hundred"];
              ColorSettings s(ids["hundred"]);
              s.type = 2;
              s.uniSettings.continuousPalette = QStringLiteral("Custom");
              r.fillSettingsMap.insert(ids["hundred"], s);
          },
          DataId(), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh record keeps the settings stored by one case out of the next.
        record = MLayerProperties();
        c.store(record, ids);
        FillAttributesTab fill;
        Open(fill);
        // Asked for after opening, because the page may have moved the record to another current
        // dataset than the stored one.
        const ColorSettings& settings = record.GetCurrentFillSettings();
        EXPECT_EQ(settings.type, c.mode);
        auto* modes = DialogDriving::Child<QComboBox>(&fill, "mFillColorModeCombo");
        auto* stack = DialogDriving::Child<QStackedWidget>(&fill, "mFillColorModeStack");
        // The mode list and the stack must stand at the same index, or the controls shown would
        // belong to another mode.
        EXPECT_EQ(stack->currentIndex(), modes->currentIndex());
        if (c.mode == 2) {
            EXPECT_EQ(settings.uniSettings.continuousColors.size(), 2);
            // The two colours need two values to stand at: the dataset's minimum and maximum.
            EXPECT_EQ(settings.uniSettings.continuousValues, (QList<double> { 0.5, 99.5 }));
        }
    }
}

TEST_F(ColorAttributesTabTest, ARebuildThatFailsLeavesTheClassesAndTheControls)
{
    FillAttributesTab fill;
    Open(fill);
    ClickDataset(&fill, "mFillDataList", QStringLiteral("integers"));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillColorModeCombo"), QStringLiteral("Classified"));
    ColorSettings& settings = record.fillSettingsMap[ids["integers"]];
    // A copy and not a reference, because it is compared with the record after the failed rebuild.
    const QList<AttributeClass> before = settings.uniSettings.classes;
    const int count = settings.uniSettings.classCount;
    // The values go: no class can be made any more.
    row->GetVectorDataSource()->RemoveDataset(ids["integers"]);
    DialogDriving::SetSpinBox(DialogDriving::Child<QSpinBox>(&fill, "mFillClassificationClassCountSpin"), 7);
    auto* spin = DialogDriving::Child<QSpinBox>(&fill, "mFillClassificationClassCountSpin");
    // The spin box going back to the old count is the sign that the rebuild has been tried and has
    // failed, so the record is checked after this wait.
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), count, 5000);
    EXPECT_EQ(settings.uniSettings.classes, before);
    EXPECT_EQ(settings.uniSettings.classCount, count);
}

TEST_F(ColorAttributesTabTest, ACancelledNaturalBreaksChoiceKeepsTheClassesAndTheMethod)
{
    // A geography of its own with 3000 points, as natural breaks over many distinct values give
    // the progress dialog something to cancel.
    MGeoVectorData* many = Points(3000, QStringLiteral("many"));
    QVector<double> values;
    // 3001 is prime and 7919 is not a multiple of it, so the 3000 remainders are all different and
    // come in scattered order: 0, 1917, 833 and so on.
    for (int i = 0; i < 3000; ++i)
        values << (i * 7919) % 3001;
    const DataId id = Decimals(many, values, QStringLiteral("spread"));
    // Set before the page gets the record, so the page opens on this dataset without a click. Open
    // cannot be used here, since it passes the data source of row.
    record.currentFillColorDataId = id;
    FillAttributesTab fill;
    fill.SetFillSettings(many->GetDataSource(), &record, palettes.continuous, palettes.classes, palettes.categories);
    fill.resize(700, 420);
    fill.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fill));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&fill, "mFillColorModeCombo"), QStringLiteral("Classified"));
    const ColorSettings& settings = record.GetCurrentFillSettings();
    // A copy, to be compared once the cancelled choice is over.
    const QList<AttributeClass> before = settings.uniSettings.classes;
    ASSERT_EQ(settings.uniSettings.classType, 1);
    auto* methods = DialogDriving::Child<QComboBox>(&fill, "mFillClassificationMethodCombo");
    // Has to be running before the key press, because the rebuild and its cancelling take place
    // within it; the canceller is stopped right after.
    ProgressCanceller canceller;
    // One step down from "Quantiles (unique values)" is "Jenks' natural breaks".
    methods->setFocus();
    QTest::keyClick(methods, Qt::Key_Down);
    canceller.Stop();
    // Shows that there was something to cancel. Without it, unchanged classes could also mean that
    // no rebuild was started.
    EXPECT_GT(canceller.Presses(), 0);
    // The combo box must return to the quantiles too, or it would name a method that the classes
    // were not made by.
    EXPECT_EQ(methods->currentIndex(), 1);
    EXPECT_EQ(settings.uniSettings.classType, 1);
    EXPECT_EQ(settings.uniSettings.classes, before);
}

// The steps build on one another: the style, the mode and the current dataset left by one part are
// what the next part starts from.
TEST_F(ColorAttributesTabTest, TheLinePageKeepsItsStylesModesAndMissingLine)
{
    LineAttributesTab line;
    auto* styles = DialogDriving::Child<QComboBox>(&line, "mLineStyleCombo");
    // Besides "Transparent" the entries have empty texts, so they cannot be told apart by name;
    // the test moves among them with the arrow keys.
    EXPECT_EQ(Entries(styles), (QStringList { "Transparent", "", "", "", "", "" }));
    EXPECT_EQ(styles->currentIndex(), 1);
    // A stored style outside 0 .. 5 shows "Transparent".
    ColorSettings none;
    none.uniSettings.pen = 7;
    // The default DataId is the key of the settings that belong to no dataset, which is what a
    // record without a chosen dataset opens on.
    record.lineSettingsMap.insert(DataId(), none);
    Open(line);
    EXPECT_EQ(styles->currentIndex(), 0);
    // No dataset has been chosen yet, so there is nothing to interpolate.
    EXPECT_FALSE(DialogDriving::Child<QCheckBox>(&line, "mInterpolateLineCheckBox")->isEnabled());
    // A click on a dataset makes interpolation available whatever the mode.
    ClickDataset(&line, "mLineDataList", QStringLiteral("texts"));
    EXPECT_TRUE(DialogDriving::Child<QCheckBox>(&line, "mInterpolateLineCheckBox")->isEnabled());
    auto* modes = DialogDriving::Child<QComboBox>(&line, "mLineColorModeCombo");
    DialogDriving::Choose(modes, QStringLiteral("Qualitative"));
    const DataId texts = ids["texts"];
    EXPECT_EQ(record.currentLineColorDataId, texts);
    // The list still shows the stored "Transparent": down to the solid line, and back up.
    styles->setFocus();
    // From index 0 to index 1, which is stored as pen 1; the key up afterwards returns to pen 0.
    QTest::keyClick(styles, Qt::Key_Down);
    EXPECT_EQ(record.lineSettingsMap[texts].uniSettings.pen, 1);
    QTest::keyClick(styles, Qt::Key_Up);
    const QList<AttributeCategory>& categories = record.lineSettingsMap[texts].uniSettings.categories;
    // One category for each of the texts t0, t1 and t2. The chosen style has to reach the pen of
    // each of them as well as the pen of the settings as a whole.
    ASSERT_EQ(categories.size(), 3);
    for (const AttributeCategory& c : categories)
        EXPECT_EQ(c.pen, 0);
    EXPECT_EQ(record.lineSettingsMap[texts].uniSettings.pen, 0);
    // One colour for all lines leaves the dataset; the next mode takes the selected one again.
    DialogDriving::Choose(modes, QStringLiteral("Single color/Transparent"));
    // The single colour is stored under the default id, apart from the settings of the texts
    // dataset.
    EXPECT_EQ(record.currentLineColorDataId, DataId());
    EXPECT_EQ(record.lineSettingsMap[DataId()].type, 1);
    // The entry stays selected in the list although the record has left the dataset, and that is
    // how the next mode can find it again.
    EXPECT_EQ(DialogDriving::Child<QListWidget>(&line, "mLineDataList")->selectedItems().size(), 1);
    DialogDriving::Choose(modes, QStringLiteral("Qualitative"));
    EXPECT_EQ(record.currentLineColorDataId, texts);
    // The missing-value line: "Transparent" shows the swatch's frame alone.
    ModalAnswerer answerer([](QWidget* modal) {
        auto* style = modal->findChild<QComboBox*>(QStringLiteral("mLineStyleCombo"));
        ASSERT_TRUE(style);
        DialogDriving::Choose(style, QStringLiteral("Transparent"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    // The click does not return until the modal dialog is closed, so the answerer has to be set up
    // beforehand. It picks the style and presses OK from inside.
    QTest::mouseClick(DialogDriving::Child<QPushButton>(&line, "mMissingLineColorButton"), Qt::LeftButton);
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(record.missingLineStyle, 0);
    const QImage swatch = DialogDriving::Child<QLabel>(&line, "mMissingLineLabel")->pixmap()->toImage();
    // The point (20, 20) lies inside the swatch and (0, 20) on its left edge: white within and a
    // black frame, with no line drawn through the middle.
    EXPECT_EQ(swatch.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(swatch.pixelColor(0, 20), QColor(Qt::black));
}
