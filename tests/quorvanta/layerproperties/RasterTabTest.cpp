// The raster colours page as a user meets it: the colour modes each dataset of a raster is offered
// and the page that shows, the first ramp, classes and categories of a dataset, the modes the
// entries store, the missing-value colour with its "None" box, and a rebuild that runs out of
// memory, which is reported and leaves the record as it was.

#include "ColouringData.h"
#include "TabPalettes.h"

#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "layerproperties/ClassBuilding.h"
#include "layerproperties/MCategoryTable.h"
#include "layerproperties/MClassificationTable.h"
#include "layerproperties/RasterTab.h"
#include "layers/MLayerProperties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DialogDriving::Child;
using DialogDriving::Entries;

// Swatches are 40 pixels a side with a frame around them, so (20, 20) lies well inside the fill.
// The label must already have a pixmap.
QColor SwatchCentre(const QLabel* label) { return label->pixmap()->toImage().pixelColor(20, 20); }

} // namespace

// The page works directly on `record`, whose address it is given. The tests therefore fill the
// record, call Open, act on the widgets and then read the record again, comparing it with what the
// widgets show. SetUp supplies one raster with two datasets, numbers and an image, because the
// page treats the two kinds differently.
class RasterTabTest : public ColouringData
{
protected:
    void SetUp() override
    {
        // The base class goes first, as Grid and Pixels used below are its helpers.
        ColouringData::SetUp();
        grid = Grid(3, 2);
        // Six pixels with five distinct values, 2 standing twice. The expected classes, categories
        // and counts in the tests follow from these numbers.
        heights = Pixels<qint16>(grid, DataTypeCode::RasterSigned, 16, { 1, 2, 2, 3, 5, 8 });
        // An 8-bit image with its two-colour table.
        MRasterDataSource* source = grid->GetRasterDataSource();
        photo = DataId(source->NewRasterDataset(QStringLiteral("photo"), DataTypeCode::RasterImage, 8, 1, QString()));
        // Each pixel is an index into the two-colour table passed with the band, so 0 and 1 are
        // the only values it can hold.
        const char pixels[6] = { 0, 1, 1, 0, 1, 0 };
        const MRasterBand band(3, 2, DataTypeCode::RasterImage, 8, pixels,
                               QVector<unsigned int> { 0xFF000000u, 0xFFFFFFFFu });
        ASSERT_TRUE(
            source->GetRasterDataset(photo)->AddRasterValues(0, TimeStamp(0, 100, true, true), band, true, true));
        record.kind = MLayerProperties::Raster;
    }

    // May be called repeatedly on the same page, as the mode test does. The settings of `current`
    // should be in the record beforehand, and the current id is set before SetProperties because
    // the page reads the record there. A failed wait leaves only this helper.
    void Open(const DataId& current)
    {
        record.currentRasterDataId = current;
        tab.SetProperties(grid->GetDataSource(), &record, palettes.continuous, palettes.classes, palettes.categories);
        tab.resize(704, 354);
        tab.show();
        // Real clicks and key presses follow, so the window has to be on the screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    }

    // Clicks the entry as a user would, instead of setting the current row, so that the page can
    // tell a user's choice. The name must occur exactly once in the list.
    void ClickDataset(const QString& name)
    {
        auto* datasets = Child<QListWidget>(&tab, "mRasterDataList");
        const QList<QListWidgetItem*> found = datasets->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(name);
        QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {}, datasets->visualItemRect(found.first()).center());
    }

    // Pages are told apart by object name, so the expectations do not depend on their order in the
    // stack.
    QString ShownPage() { return Child<QStackedWidget>(&tab, "mRasterColorModeStack")->currentWidget()->objectName(); }
    // The [] operator adds an empty entry for an id that has none, so a lookup with a wrong id
    // gives default settings and not an error.
    ColorSettings& Settings(const DataId& id) { return record.rasterSettingsMap[id]; }

    MGeoRasterData* grid = nullptr;
    // This dataset appears in the page's list as "pixels", not under the name of the variable.
    DataId heights;
    DataId photo;
    MLayerProperties record;
    TabPalettes palettes;
    // Declared last and so destroyed first, while the record and palettes it was given still
    // exist.
    RasterTab tab;
};

// Each case stores a mode, opens the page and checks four things: the entries offered, the one
// chosen, the page shown and the mode left in the record. Opening alone may rewrite the mode: 6
// stored for numbers becomes 2.
TEST_F(RasterTabTest, EachDatasetIsOfferedTheModesOfItsKindAndShowsItsStoredOne)
{
    struct Case
    {
        const char* name;
        bool image;
        bool none;
        // The mode put into the record before opening; `kept` is the one expected there
        // afterwards.
        int stored;
        QStringList entries;
        QString current;
        QString page;
        int kept;
    };
    const QStringList numeric { "Continuous", "Qualitative", "Classified" };
    // In these numbers 1 is a single colour, 2 continuous, 3 classified, 4 qualitative and 6 true
    // colour.
    const Case cases[] = {
        { "no dataset", false, true, 2, { "Single color/Transparent" }, "Single color/Transparent", "singlecolor", 1 },
        // An image draws its own colours, whatever a record held for it.
        { "image", true, false, 2, { "True color" }, "True color", "raw_raster_color", 6 },
        { "ramp", false, false, 2, numeric, "Continuous", "continuous_raster_color", 2 },
        { "categories", false, false, 4, numeric, "Qualitative", "categorical_raster_color", 4 },
        { "classes", false, false, 3, numeric, "Classified", "classified_raster_color", 3 },
        // Modes the dataset is not offered show, and store, its first one.
        { "one colour", false, false, 1, numeric, "Continuous", "continuous_raster_color", 2 },
        { "true colour of numbers", false, false, 6, numeric, "Continuous", "continuous_raster_color", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `none` is looked at first, and a default DataId stands for no dataset.
        const DataId id = c.none ? DataId() : c.image ? photo : heights;
        // The same record and page serve all cases, so settings left by the case before are
        // cleared.
        record.rasterSettingsMap.clear();
        record.rasterSettingsMap[id] = c.none ? ColorSettings() : ColorSettings(id);
        // Set after the settings are constructed, so it replaces the type they started with.
        record.rasterSettingsMap[id].type = c.stored;
        Open(id);
        auto* modes = Child<QComboBox>(&tab, "mRasterColorModeCombo");
        EXPECT_EQ(Entries(modes), c.entries);
        EXPECT_EQ(modes->currentText(), c.current);
        EXPECT_EQ(ShownPage(), c.page);
        EXPECT_EQ(Settings(id).type, c.kept);
    }
    // Both datasets are listed by name, the current one selected.
    auto* datasets = Child<QListWidget>(&tab, "mRasterDataList");
    // The last case opened `heights`, which is why "pixels" is the selected entry here.
    ASSERT_EQ(datasets->count(), 2);
    EXPECT_EQ(datasets->item(0)->text(), QStringLiteral("pixels"));
    EXPECT_EQ(datasets->item(1)->text(), QStringLiteral("photo"));
    EXPECT_TRUE(datasets->item(0)->isSelected());
}

// Nothing is chosen in this test: opening the page on fresh settings already fills in the ramp,
// the classes and the categories, whichever mode is shown.
TEST_F(RasterTabTest, ANewDatasetGetsTheFirstRampQuantileClassesAndOneCategoryPerValue)
{
    record.rasterSettingsMap[heights] = ColorSettings(heights);
    Open(heights);
    const UniColorSettings& uni = Settings(heights).uniSettings;
    // "Yellow-red" from the smallest pixel 1 to the largest 8.
    EXPECT_EQ(uni.continuousColors, (QList<QColor> { QColor(255, 255, 178), QColor(189, 0, 38) }));
    EXPECT_EQ(uni.continuousValues, (QList<double> { 1, 8 }));
    EXPECT_EQ(Child<QComboBox>(&tab, "mRasterContinuousColorPalette")->currentText(), QStringLiteral("Yellow-red"));
    // Five distinct values 1, 2, 3, 5, 8 for at most ten classes: one class each, in the first
    // five colours of "Blue-yellow-red" spread over five classes.
    EXPECT_EQ(uni.classCount, 5);
    // The stored type is the index of the method's entry: 1 is quantiles here, and 0 is "Equal
    // intervals" in the memory test.
    EXPECT_EQ(uni.classType, 1);
    EXPECT_EQ(uni.classifiedPalette, QStringLiteral("Blue-yellow-red"));
    MClassPalette ramp = *NamedClassPalettes::Create(QStringLiteral("Blue-yellow-red"));
    ramp.SetClassCount(5);
    const double values[] = { 1, 2, 3, 5, 8 };
    ASSERT_EQ(uni.classes.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // A class of a single value begins and ends at that value, so both limits of the second
        // class are 2.
        EXPECT_EQ(uni.classes[i].minimum, values[i]) << i;
        EXPECT_EQ(uni.classes[i].maximum, values[i]) << i;
        EXPECT_EQ(uni.classes[i].color, ramp.GetPaletteItems()[i].color) << i;
    }
    EXPECT_EQ(Child<QComboBox>(&tab, "mRasterClassificationColorSchemePalette")->currentText(),
              QStringLiteral("Blue-yellow-red"));
    EXPECT_EQ(Child<QComboBox>(&tab, "mRasterClassificationMethodCombo")->currentIndex(), 1);
    // The class table counts the pixels: the value 2 twice.
    auto* table = Child<MClassificationTable>(&tab, "mRasterClassificationTable");
    ASSERT_EQ(table->rowCount(), 5);
    // Rows follow the classes and column 4 holds the counts. Row 1 is the class of the value 2,
    // and row 4 that of 8, which one pixel has.
    EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("2"));
    EXPECT_EQ(table->item(4, 4)->text(), QStringLiteral("1"));
    // The six pixels give five categories, as the repeated 2 makes only one.
    EXPECT_EQ(uni.categories.size(), 5);
    EXPECT_EQ(uni.categoricalPalette, QStringLiteral("Bright colors"));
    EXPECT_EQ(Child<QComboBox>(&tab, "mRasterCategoryColorSchemePalette")->currentText(),
              QStringLiteral("Bright colors"));
    EXPECT_EQ(Child<MCategoryTable>(&tab, "mRasterCategoryTable")->rowCount(), 5);
}

// The signal's second argument tells a user's choice in the list, true, from a change of mode,
// false. The two loops check one kind each.
TEST_F(RasterTabTest, TheEntriesStoreTheirModesAndAnnounceTheDataset)
{
    record.rasterSettingsMap[heights] = ColorSettings(heights);
    record.rasterSettingsMap[photo] = ColorSettings(photo);
    Open(heights);
    // Connected after Open, so what the page announces while it loads is not recorded.
    QList<QPair<DataId, bool>> announced;
    QObject::connect(&tab, &RasterTab::FillColorDatasetChanged, [&announced](const DataId& id, bool user) {
        announced.append({ id, user });
    });
    struct Case
    {
        const char* entry;
        int mode;
        const char* page;
    };
    // "Continuous" comes last, which leaves `heights` in mode 2 for the check at the end.
    const Case cases[] = {
        { "Classified", 3, "classified_raster_color" },
        { "Qualitative", 4, "categorical_raster_color" },
        { "Continuous", 2, "continuous_raster_color" },
    };
    auto* modes = Child<QComboBox>(&tab, "mRasterColorModeCombo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        announced.clear();
        DialogDriving::Choose(modes, QString::fromLatin1(c.entry));
        EXPECT_EQ(Settings(heights).type, c.mode);
        EXPECT_EQ(ShownPage(), QString::fromLatin1(c.page));
        // A choice of mode may announce the dataset more than once, so only the last announcement
        // is compared. A click in the list has to give exactly one.
        ASSERT_FALSE(announced.isEmpty());
        EXPECT_EQ(announced.last().first, heights);
        EXPECT_FALSE(announced.last().second);
    }
    // A click in the list, also on the current dataset, loads it and says the user chose it.
    for (const char* name : { "photo", "photo", "pixels" }) {
        announced.clear();
        ClickDataset(QString::fromLatin1(name));
        ASSERT_EQ(announced.size(), 1) << name;
        // "pixels" is the entry of `heights`, so each name other than "photo" stands for that
        // dataset.
        EXPECT_EQ(announced.first().first, QLatin1String(name) == QLatin1String("photo") ? photo : heights);
        EXPECT_TRUE(announced.first().second);
    }
    EXPECT_EQ(record.currentRasterDataId, heights);
    // No mode was chosen for the photo; showing it was enough to store 6. The 2 of `heights`
    // outlasted the visit to the other dataset.
    EXPECT_EQ(Settings(photo).type, 6);
    EXPECT_EQ(Settings(heights).type, 2);
}

// Each case starts from an opening colour, takes one step, a click on the box or on the button,
// and checks the record, the box and the swatch together, since these do not always agree.
TEST_F(RasterTabTest, TheMissingColourFollowsItsButtonAndNoneBox)
{
    record.rasterSettingsMap[heights] = ColorSettings(heights);
    Open(heights);
    auto* none = Child<QCheckBox>(&tab, "mNoMissingColorCheckBox");
    auto* label = Child<QLabel>(&tab, "mMissingRasterColorLabel");
    auto* button = Child<QPushButton>(&tab, "mMissingRasterColorButton");
    struct Case
    {
        const char* step;
        // An invalid QColor stands for no missing colour, both here and in the record.
        QColor opening;
        bool clickNone;
        // Used only when the button is clicked; an invalid colour then means that the picker is
        // cancelled.
        QColor picked;
        QColor stored;
        bool noneChecked;
        QColor swatch;
    };
    const QColor green(10, 200, 30), blue(20, 40, 220);
    const Case cases[] = {
        // Clearing "None" stores white; the swatch stays as it was.
        { "none cleared", QColor(), true, QColor(), QColor(255, 255, 255), false, Qt::white },
        { "none checked", blue, true, QColor(), QColor(), true, Qt::white },
        // A colour picked while "None" is checked is kept, and the box stays checked.
        { "picked under none", QColor(), false, green, green, true, green },
        { "picked", blue, false, green, green, false, green },
        { "picker cancelled", blue, false, QColor(), blue, false, blue },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The record and the widgets are both set to the opening colour, so nothing carries over
        // from the case before.
        record.rasterMissingColor = c.opening;
        tab.ShowMissingColor(c.opening);
        // An invalid colour shows as a checked box and a white swatch, so white in the swatch
        // alone does not tell whether a colour is set.
        EXPECT_EQ(none->isChecked(), !c.opening.isValid());
        EXPECT_EQ(SwatchCentre(label), c.opening.isValid() ? c.opening : QColor(Qt::white));
        if (c.clickNone) {
            DialogDriving::Click(none);
        } else {
            // Has to exist before the button is clicked, because the picker is modal and the click
            // would otherwise wait for an answer.
            ModalAnswerer answerer([&c](QWidget* modal) {
                auto* picker = qobject_cast<QColorDialog*>(modal);
                ASSERT_TRUE(picker);
                if (c.picked.isValid()) {
                    picker->setCurrentColor(c.picked);
                    picker->accept();
                } else {
                    picker->reject();
                }
            });
            QTest::mouseClick(button, Qt::LeftButton);
            // The picker must have opened exactly once; without this check a button that does
            // nothing would pass the cancelled case.
            EXPECT_EQ(answerer.Count(), 1);
        }
        EXPECT_EQ(record.rasterMissingColor, c.stored);
        EXPECT_EQ(none->isChecked(), c.noneChecked);
        EXPECT_EQ(SwatchCentre(label), c.swatch);
    }
}

// Two changes are tried while memory is short, the method and then the class count. Each has to
// report once and go back to its old value, and the record must equal the copy taken beforehand.
TEST_F(RasterTabTest, RunningOutOfMemoryWhileBuildingClassesIsReportedAndChangesNothing)
{
    record.rasterSettingsMap[heights] = ColorSettings(heights);
    Open(heights);
    DialogDriving::Choose(Child<QComboBox>(&tab, "mRasterColorModeCombo"), QStringLiteral("Classified"));
    // A copy, not a reference: it has to keep the old values while the page works on the record.
    const UniColorSettings before = Settings(heights).uniSettings;
    auto* method = Child<QComboBox>(&tab, "mRasterClassificationMethodCombo");
    auto* count = Child<QSpinBox>(&tab, "mRasterClassificationClassCountSpin");
    QStringList boxes;
    {
        // Not even one value fits.
        const ClassBuilding::MemoryLimit limit(1);
        // Keeps title and text of each box, joined by '|', and accepts it so that the page can go
        // on. The answerer and the memory limit both last until the closing brace.
        ModalAnswerer answerer([&boxes](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        });
        // From "Quantiles" one up to "Equal intervals", which the page sets back.
        method->setFocus();
        QTest::keyClick(method, Qt::Key_Up);
        // Checked straight after the key press: the move from entry 1 to 0 has by then failed,
        // been reported and been undone.
        EXPECT_EQ(method->currentIndex(), 1);
        DialogDriving::SetSpinBox(count, 3);
        // The spin box may act on its new value with a delay, so both checks wait. Two boxes in
        // all means one for each attempt, and the count returns from 3 to 5.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.Count(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(count->value(), 5, 5000);
    }
    const QString message =
        QStringLiteral("Insufficient memory|Sorry, there isn't sufficient memory to generate the color breaks");
    // Exactly two equal reports, so neither attempt failed silently or reported twice.
    EXPECT_EQ(boxes, (QStringList { message, message }));
    const UniColorSettings& after = Settings(heights).uniSettings;
    // The classes, the method and the count are compared separately, as a rebuild that stopped
    // half-way could have stored one without the others.
    EXPECT_EQ(after.classes, before.classes);
    EXPECT_EQ(after.classType, before.classType);
    EXPECT_EQ(after.classCount, before.classCount);
    // The table still shows the classes the record holds.
    EXPECT_EQ(Child<MClassificationTable>(&tab, "mRasterClassificationTable")->GetClasses().size(),
              before.classes.size());
    // With the memory back the same choice works.
    DialogDriving::Choose(method, QStringLiteral("Equal intervals"));
    // The failure left the page usable: with the limit gone, the choice that was refused above is
    // stored as type 0.
    EXPECT_EQ(Settings(heights).uniSettings.classType, 0);
}
