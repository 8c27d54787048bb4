// Map Properties as a new user meets it: columbus imported and put on a map, the legend's
// "Properties" opens the dialog on its layer, the fill page set to CRIME, "Classified", five
// "Quantiles" classes in "Blue-yellow-red". Preview paints each polygon in the colour of the
// class that R's classInt quantile classes put its CRIME value in (tests/data/classes/classes.R);
// Cancel brings the map's colours back; OK keeps the scheme with CRIME, so a new map of CRIME
// opens in the same colours.

#include "ClassRecords.h"
#include "LegendPropertiesFixture.h"

#include "DialogDriving.h"
#include "layerproperties/MClassificationTable.h"
#include "layerproperties/MLayerPropertiesDlg.h"
#include "schemes/NamedClassPalettes.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QSpinBox>

namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. It is registered
// while the program's static objects are built, which comes before the tests run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Index i means the same polygon everywhere in this test: in `inside`, in the vectors
// PolygonColours returns and in R's class records. `inside` must be filled before PolygonColours
// is called, as an empty list gives an empty result.
class MapPropertiesFromLegend : public LegendPropertiesFixture
{
protected:
    // The colour most pixels show around a point inside each of columbus's polygons: a point of a
    // narrow polygon may lie a pixel from its outline.
    QVector<QColor> PolygonColours(MMapWindow* map) const
    {
        const QImage image = Grab(map);
        QVector<QColor> colours;
        for (const QPointF& point : inside) {
            const QPoint centre = map->GetMapCanvas()->mapFromScene(point);
            // Counts the colours in a square of 5 x 5 pixels, at most 25 votes, leaving out pixels
            // beyond the image's edge. With 15 pixels of fill and 10 of outline the fill wins.
            QMap<QRgb, int> seen;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (image.rect().contains(centre + QPoint(dx, dy)))
                        ++seen[image.pixel(centre + QPoint(dx, dy))];
            QRgb most = 0;
            // The first entry is accepted because the starting value 0 is not among the counted
            // colours; after that only a higher count wins, so a tie goes to the smaller QRgb. A
            // square wholly outside the image leaves 0, which QColor shows as black.
            for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
                if (!seen.contains(most) || it.value() > seen.value(most))
                    most = it.key();
            colours << QColor(most);
        }
        return colours;
    }

    // The fill page set to CRIME in five quantile classes of "Blue-yellow-red".
    static void ClassifyCrime(QWidget* dialog)
    {
        auto* tabs = DialogDriving::Child<QTabWidget>(dialog, "mMainTab");
        // The fill page has to be in front before the list is clicked, because the click goes to
        // the position where the item is laid out.
        tabs->setCurrentIndex(1);
        auto* datasets = DialogDriving::Child<QListWidget>(dialog, "mFillDataList");
        const QList<QListWidgetItem*> found = datasets->findItems(QStringLiteral("CRIME"), Qt::MatchExactly);
        // Guards found.first() below. A failed ASSERT leaves only this function: the caller's
        // lambda goes on to click its button, so the dialog is still asked to close.
        ASSERT_EQ(found.size(), 1);
        // The viewport receives an item view's mouse events, and visualItemRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {}, datasets->visualItemRect(found.first()).center());
        DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mFillColorModeCombo"),
                              QStringLiteral("Classified"));
        DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mFillClassificationColorSchemePalette"),
                              QStringLiteral("Blue-yellow-red"));
        DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mFillClassificationMethodCombo"),
                              QStringLiteral("Quantiles (unique values)"));
        DialogDriving::SetSpinBox(DialogDriving::Child<QSpinBox>(dialog, "mFillClassificationClassCountSpin"), 5);
        auto* table = DialogDriving::Child<QWidget>(dialog, "mFillTab")->findChild<MClassificationTable*>();
        ASSERT_TRUE(table);
        // The wait keeps the event loop running, so a rebuild of the table that follows the spin
        // box with a delay can finish before the caller previews or accepts.
        ASSERT_TRUE(QTest::qWaitFor([table] { return table->rowCount() == 5; }, 5000));
    }

    // One scene point for each polygon, in object order. Scene points do not depend on a window,
    // so the same list serves both maps.
    QVector<QPointF> inside;
};

} // namespace

// The steps build on each other: the colours before the dialog are the measure for Cancel, the
// empty metadata after Cancel shows that the later scheme came from OK, and the colours after OK
// are the measure for the second map.
TEST_P(MapPropertiesFromLegend, QuantileClassesOfCrimePreviewCancelAndStayWithTheDataset)
{
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    // The answer has to be registered before the action is triggered, as the dialog opens from it.
    // This first map takes the dialog's defaults.
    script.On("MNewMapDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "okButton"); });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* map = MapWindows().front();
    // A window in the list may still be drawing; pixels are read only once the map has settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    for (unsigned i = 0; i < 49; ++i) {
        QPointF point;
        ASSERT_TRUE(PolygonOfObject::PointInside(columbus, i, point)) << i;
        inside << point;
    }
    const QVector<QColor> before = PolygonColours(map);

    const ClassRecords records = ClassRecords::Read();
    // R's class numbers start at 1 and stand in object order. The size is checked because the loop
    // further down indexes them by polygon.
    const std::vector<int>& quantileClass = records.quantile[QStringLiteral("CRIME")];
    ASSERT_EQ(quantileClass.size(), 49u);
    // The palette is copied by value, so setting the class count changes the test's own copy. It
    // must be the same name and count that ClassifyCrime chooses.
    MClassPalette ramp = *NamedClassPalettes::Create(QStringLiteral("Blue-yellow-red"));
    ramp.SetClassCount(5);
    const QList<PaletteItem> classColours = ramp.GetPaletteItems();

    // Preview, then Cancel.
    QVector<QColor> previewed;
    QString openedOn;
    script.On("MLayerPropertiesDlg", [&](QWidget* dialog) {
        // `dialog` is captured by value because it is a parameter of the outer lambda and would
        // dangle once that returns. The other captures are locals of the test, which stays in its
        // wait until the dialog is done.
        DialogScript::Later(dialog, [&, dialog] {
            openedOn = DialogDriving::Child<QComboBox>(dialog, "mCurrentLayerCombo")->currentText();
            ClassifyCrime(dialog);
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonApply"), Qt::LeftButton);
            // If the map does not settle, `previewed` stays empty, Cancel is still clicked, and
            // the wait after OpenFromLegend fails. The colours must be read before Cancel, which
            // takes the preview away.
            if (QTest::qWaitFor([&] { return Settled(map); }, 20000))
                previewed = PolygonColours(map);
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonCancel"), Qt::LeftButton);
        });
    });
    OpenFromLegend(map, QStringLiteral("columbus"));
    // Both conditions are needed: `previewed` is filled while the dialog is still open, and a
    // closed dialog alone does not show that a preview was read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !previewed.isEmpty() && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_EQ(openedOn, QStringLiteral("columbus"));
    for (int i = 0; i < 49; ++i) {
        // Class 1 is the palette's item 0 and class 5 its item 4, hence the - 1.
        const QColor expected = classColours[quantileClass[size_t(i)] - 1].color;
        EXPECT_TRUE(Near(previewed[i], expected))
            << "polygon " << i << " shows " << previewed[i].name().toStdString() << ", R's class "
            << quantileClass[size_t(i)] << " is " << expected.name().toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    // Compared exactly, not with Near: the map has to return to the very colours it showed before.
    EXPECT_EQ(PolygonColours(map), before);
    // Looks the dataset up by its display name, and gives DataId(-1) if none has it.
    const DataId crime = [&] {
        for (const DataId& id : columbus->GetDataSource()->GetDatasetIds())
            if (columbus->GetDataSource()->GetDisplayName(id) == QLatin1String("CRIME"))
                return id;
        return DataId(-1);
    }();
    // The preview was applied to the map, yet after Cancel the dataset holds no scheme.
    EXPECT_TRUE(columbus->GetDataSource()->GetMetaData(crime, QStringLiteral("Color scheme")).toString().isEmpty());

    // OK: kept with CRIME, the project modified.
    bool accepted = false;
    script.On("MLayerPropertiesDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            ClassifyCrime(dialog);
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonOk"), Qt::LeftButton);
            // mouseClick delivers its events before it returns, so the dialog's result can be read
            // on the next line.
            accepted = qobject_cast<QDialog*>(dialog)->result() == QDialog::Accepted;
        });
    });
    BackToMainWindow();
    OpenFromLegend(map, QStringLiteral("columbus"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted && !QApplication::activeModalWidget(); }, 30000));
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_FALSE(columbus->GetDataSource()->GetMetaData(crime, QStringLiteral("Color scheme")).toString().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    // Taken as the measure for the second map, which is compared with what the first one shows and
    // not with the palette.
    const QVector<QColor> applied = PolygonColours(map);

    // A new map of CRIME takes the kept scheme.
    script.On("MNewMapDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] {
            // CRIME is chosen by name here, so that the new map asks for the dataset whose scheme
            // was kept.
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mDatasetComboBox"), QStringLiteral("CRIME"));
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
        });
    });
    BackToMainWindow();
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 2; }, 10000));
    // The first map stays open, so two windows are awaited and the last is taken as the new one.
    MMapWindow* second = MapWindows().back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(second); }, 20000));
    const QVector<QColor> reopened = PolygonColours(second);
    for (int i = 0; i < 49; ++i)
        EXPECT_TRUE(Near(reopened[i], applied[i])) << "polygon " << i;
}

// The name generator turns the parameter into "1280x900", so the size can be read in the test's
// name. GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(MainWindowSize, MapPropertiesFromLegend, ::testing::Values(QSize(1280, 900)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
