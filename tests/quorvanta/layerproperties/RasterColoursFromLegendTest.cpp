// The raster colours of Map Properties as a new user meets them: a 3 x 2 raster of heights with
// one missing cell on a map, the legend's "Properties" opens the dialog on its only page, "Raster
// colors". The "Greens" ramp with a green missing-value colour previewed paints the lowest cell in
// the ramp's first colour, the highest in its last and the missing cell green; Cancel brings the
// map's colours back; "Yellow-red" with OK paints its two ends (RColorBrewer's YlOrRd) and keeps
// the scheme with the heights.

#include "LegendPropertiesFixture.h"

#include "DialogDriving.h"
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"

#include <QColorDialog>
#include <QListWidget>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// AddHeights stores the dataset's id in `heights` and returns the raster; CellColours then reads
// three fixed cells. Its result has a fixed order: 0 is the lowest cell, 1 the highest and 2 the
// missing one.
class RasterColoursFromLegend : public LegendPropertiesFixture
{
protected:
    // Heights 2, 4, missing / 6, 8, 10 in rows from the north, cells of 10 x 10 over (0, 0)-(30, 20).
    MRasterData* AddHeights()
    {
        // Three columns and two rows over 30 x 20 units give the cells of 10 x 10 whose centres
        // CellColours uses.
        const int id = controller->AddNewRasterGeography(QStringLiteral("terrain"), 3, 2, QRectF(0, 0, 30, 20),
                                                         TimeStamp(0, 100, true, true), DateOnly,
                                                         QStringLiteral("Grid"), QString());
        auto* raster = qobject_cast<MRasterData*>(controller->GetGeoData().value(id, nullptr));
        // ASSERT macros need a function that returns void, so a failure is handed back as null and
        // the test asserts on it.
        if (!raster)
            return nullptr;
        MRasterDataSource* source = raster->GetRasterDataSource();
        heights =
            DataId(source->NewRasterDataset(QStringLiteral("height"), DataTypeCode::RasterSigned, 16, 1, QString()));
        // The flag's value must equal the -9999 among the cells, in the same 16-bit type. Were
        // that cell counted as a height, 2 would lie at 10001 / 10009 of the range, almost at the
        // ramp's end, and not at its start.
        MissingFlag missing;
        missing.kind = 0x2000;
        missing.valueInt16 = -9999;
        source->GetRasterDataset(heights)->SetMissingFlag(missing);
        // Rows run from the north, so index 0 is the cell centred at (5, 15), index 2 the missing
        // one at (25, 15) and index 5, the 10, at (25, 5).
        const QVector<qint16> cells { 2, 4, -9999, 6, 8, 10 };
        // The band is built from the raw bytes of `cells`, which stays alive until the values have
        // been added. The empty last argument is the place where an image band has its colour
        // table.
        const MRasterBand band(3, 2, DataTypeCode::RasterSigned, 16, reinterpret_cast<const char*>(cells.constData()),
                               {});
        // EXPECT records a failure and lets the function go on, which it may do although it
        // returns a value.
        EXPECT_TRUE(
            source->GetRasterDataset(heights)->AddRasterValues(0, TimeStamp(0, 100, true, true), band, true, true));
        return raster;
    }

    // The colours at the centres of the lowest, the highest and the missing cell.
    static QVector<QColor> CellColours(MMapWindow* map)
    {
        const QImage image = Grab(map);
        QVector<QColor> colours;
        // One pixel is enough here, without a vote among its neighbours: a centre lies five units
        // from each edge of its cell.
        for (const QPointF& centre : { QPointF(5, 15), QPointF(25, 5), QPointF(25, 15) })
            colours << image.pixelColor(map->GetMapCanvas()->mapFromScene(centre));
        return colours;
    }

    // Titles in tab order, so comparing the whole list also shows that no other page is there.
    static QStringList PageTitles(QWidget* dialog)
    {
        auto* tabs = DialogDriving::Child<QTabWidget>(dialog, "mMainTab");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }

    DataId heights;
};

} // namespace

// The dialog is opened twice on the same map: once to preview and cancel, measured against the
// colours before it, and once to accept. What the lambdas find is kept in locals and checked after
// the dialog has closed.
TEST_P(RasterColoursFromLegend, ARampAndTheMissingColourPreviewCancelAndApply)
{
    MRasterData* terrain = AddHeights();
    ASSERT_TRUE(terrain);
    script.On("MNewMapDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] {
            // Only the geography is chosen; the map of "terrain" then has the legend entry
            // "height" that the dialog is opened from.
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mGeographyCombo"),
                                  QStringLiteral("terrain"));
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
        });
    });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    const QVector<QColor> before = CellColours(map);

    const QColor green(10, 200, 30);
    // Registered ahead of the properties dialog's script, because the click on the missing-colour
    // button in that script opens the picker while the dialog is still up.
    script.On("QColorDialog", [green](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog, green] {
            auto* picker = qobject_cast<QColorDialog*>(dialog);
            ASSERT_TRUE(picker);
            picker->setCurrentColor(green);
            picker->accept();
        });
    });
    QStringList pages, modes;
    QVector<QColor> previewed;
    script.On("MLayerPropertiesDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            pages = PageTitles(dialog);
            auto* mode = DialogDriving::Child<QComboBox>(dialog, "mRasterColorModeCombo");
            // The entries are read before one is chosen, so the list is what the page offers on
            // opening.
            for (int i = 0; i < mode->count(); ++i)
                modes << mode->itemText(i);
            DialogDriving::Choose(mode, QStringLiteral("Continuous"));
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mRasterContinuousColorPalette"),
                                  QStringLiteral("Greens"));
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "mMissingRasterColorButton"), Qt::LeftButton);
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonApply"), Qt::LeftButton);
            // `previewed` is filled only when the map has settled; otherwise it stays empty and
            // the wait below fails after Cancel has been clicked.
            if (QTest::qWaitFor([&] { return Settled(map); }, 20000))
                previewed = CellColours(map);
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonCancel"), Qt::LeftButton);
        });
    });
    OpenFromLegend(map, QStringLiteral("height"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !previewed.isEmpty() && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_EQ(pages, QStringList { QStringLiteral("Raster colors") });
    // The extra parentheses keep the preprocessor from splitting the list at its commas into more
    // macro arguments.
    EXPECT_EQ(modes, (QStringList { "Continuous", "Qualitative", "Classified" }));
    // RColorBrewer's BuGn ends, #EDF8FB and #006D2C, at the lowest and the highest height.
    EXPECT_TRUE(Near(previewed[0], QColor(0xED, 0xF8, 0xFB)));
    // The height 10 is the top of the range, so it takes the ramp's last colour unmixed, as the
    // height 2 takes the first.
    EXPECT_TRUE(Near(previewed[1], QColor(0x00, 0x6D, 0x2C)));
    // The missing cell shows the picked colour and no colour of the ramp.
    EXPECT_TRUE(Near(previewed[2], green));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    EXPECT_EQ(CellColours(map), before);

    bool accepted = false;
    script.On("MLayerPropertiesDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            // "Yellow-red" is the ramp a new dataset starts with, and choosing the entry a combo
            // box already shows does not change its index. Going to "Greens" first makes the
            // second choice a real change.
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mRasterContinuousColorPalette"),
                                  QStringLiteral("Greens"));
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mRasterContinuousColorPalette"),
                                  QStringLiteral("Yellow-red"));
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
            accepted = qobject_cast<QDialog*>(dialog)->result() == QDialog::Accepted;
        });
    });
    // The main window is brought back before the legend is used again.
    BackToMainWindow();
    OpenFromLegend(map, QStringLiteral("height"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted && !QApplication::activeModalWidget(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    // Read only after the dialog has closed and the map has settled, so these are the accepted
    // colours and not a preview.
    const QVector<QColor> applied = CellColours(map);
    // YlOrRd's ends #FFFFB2 and #BD0026.
    EXPECT_TRUE(Near(applied[0], QColor(0xFF, 0xFF, 0xB2)));
    EXPECT_TRUE(Near(applied[1], QColor(0xBD, 0x00, 0x26)));
    EXPECT_TRUE(controller->IsProjectDirty());
    // `heights` was set by AddHeights; the scheme is looked up under that dataset's id.
    EXPECT_FALSE(terrain->GetDataSource()->GetMetaData(heights, QStringLiteral("Color scheme")).toString().isEmpty());
}

// The test runs once, at this window size, and has "1280x900" in its name.
INSTANTIATE_TEST_SUITE_P(MainWindowSize, RasterColoursFromLegend, ::testing::Values(QSize(1280, 900)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
