// Point sizes of Map Properties as a new user meets them: baltim imported and put on a map, the
// legend's "Properties", the "Point size" page set to PRICE in three "Equal intervals" classes whose
// sizes the user types as 4, 8 and 12, the map zoomed in where the dearest houses stand. Previewed,
// the markers at a house of each class are drawn as much wider than each other as their sizes
// differ, each a few pixels wider than its size for its outline; the class is worked out from
// PRICE's range in thirds as read from the shapefile with shapelib.

#include "LegendPropertiesFixture.h"

#include "DialogDriving.h"
#include "layerproperties/MClassificationTable.h"

#include <QListWidget>
#include <QSpinBox>

#include <shapefil.h>

#include <limits>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct House
{
    QPointF at;
    double price = 0;
};

QVector<House> ReadHouses(const QString& base)
{
    QVector<House> houses;
    SHPHandle shapes = SHPOpen(base.toLocal8Bit().constData(), "rb");
    DBFHandle table = DBFOpen(base.toLocal8Bit().constData(), "rb");
    if (!shapes || !table)
        return houses;
    const int price = DBFGetFieldIndex(table, "PRICE");
    for (int i = 0; i < DBFGetRecordCount(table); ++i) {
        SHPObject* object = SHPReadObject(shapes, i);
        houses.append({ QPointF(object->padfX[0], object->padfY[0]), DBFReadDoubleAttribute(table, i, price) });
        SHPDestroyObject(object);
    }
    DBFClose(table);
    SHPClose(shapes);
    return houses;
}

// How many pixels across the marker at the pixel is: the run of non-white pixels through it,
// along its row or its column.
int MarkerWidth(const QImage& image, const QPoint& centre, bool alongRow)
{
    const QRgb white = qRgb(255, 255, 255);
    if (!image.rect().contains(centre) || image.pixel(centre) == white)
        return 0;
    const QPoint step = alongRow ? QPoint(1, 0) : QPoint(0, 1);
    QPoint first = centre, last = centre;
    while (image.rect().contains(first - step) && image.pixel(first - step) != white)
        first -= step;
    while (image.rect().contains(last + step) && image.pixel(last + step) != white)
        last += step;
    return (alongRow ? last.x() - first.x() : last.y() - first.y()) + 1;
}

// Types the size into the class's size cell, as the user does after a double-click.
void TypeSize(MClassificationTable* table, int row, int size)
{
    QTableWidgetItem* cell = table->item(row, 0);
    ASSERT_TRUE(cell);
    const QPoint at = table->visualItemRect(cell).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != table);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QString::number(size));
    QTest::keyClick(editor, Qt::Key_Return);
}

class BaltimSizesFromLegend : public LegendPropertiesFixture
{
};

} // namespace

TEST_P(BaltimSizesFromLegend, EachClassesMarkerIsDrawnAtTheSizeTyped)
{
    const QString base = Fixture(QStringLiteral("spdata"), QStringLiteral("baltim"), QStringLiteral(".shp"));
    const QVector<House> houses = ReadHouses(base);
    ASSERT_EQ(houses.size(), 211);
    ASSERT_TRUE(ImportShapefile(QStringLiteral("spdata"), QStringLiteral("baltim")));
    script.On("MNewMapDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "okButton"); });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));

    // Equal thirds of PRICE's range; the last class holds the maximum.
    double low = std::numeric_limits<double>::max(), high = -low;
    for (const House& house : houses) {
        low = std::min(low, house.price);
        high = std::max(high, house.price);
    }
    const auto classOf = [&](double price) { return std::min(2, int((price - low) / ((high - low) / 3))); };
    // The dearest houses stand among others: the user zooms in four times on the first of them.
    for (const House& house : houses)
        if (classOf(house.price) == 2) {
            map->GetMapCanvas()->ZoomAt(4.0, house.at);
            break;
        }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    const int sizes[3] = { 4, 8, 12 };
    // In each class a house whose row, or else column, of pixels no other house's marker reaches.
    const auto pixelOf = [&](const House& house) { return map->GetMapCanvas()->mapFromScene(house.at); };
    const auto reach = [&](int i) { return sizes[classOf(houses[i].price)] / 2 + 2; };
    const auto clearAlong = [&](int i, bool alongRow) {
        const QPoint at = pixelOf(houses[i]);
        for (int j = 0; j < houses.size(); ++j) {
            const QPoint other = pixelOf(houses[j]);
            const int across = alongRow ? std::abs(other.y() - at.y()) : std::abs(other.x() - at.x());
            const int along = alongRow ? std::abs(other.x() - at.x()) : std::abs(other.y() - at.y());
            if (j != i && across <= reach(j) && along <= reach(i) + reach(j))
                return false;
        }
        return true;
    };
    int chosen[3] = { -1, -1, -1 };
    bool alongRow[3] = { true, true, true };
    for (int i = 0; i < houses.size(); ++i) {
        const int k = classOf(houses[i].price);
        if (chosen[k] >= 0
            || !map->GetMapCanvas()->viewport()->rect().adjusted(20, 20, -20, -20).contains(pixelOf(houses[i])))
            continue;
        for (const bool row : { true, false })
            if (chosen[k] < 0 && clearAlong(i, row)) {
                chosen[k] = i;
                alongRow[k] = row;
            }
    }
    for (int k = 0; k < 3; ++k)
        ASSERT_GE(chosen[k], 0) << "no house of class " << k << " stands clear of the others";

    int widths[3] = { 0, 0, 0 };
    script.On("MLayerPropertiesDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            auto* tabs = DialogDriving::Child<QTabWidget>(dialog, "mMainTab");
            tabs->setCurrentIndex(2);
            auto* datasets = DialogDriving::Child<QListWidget>(dialog, "mSizeDataList");
            const QList<QListWidgetItem*> found = datasets->findItems(QStringLiteral("PRICE"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {},
                              datasets->visualItemRect(found.first()).center());
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mSizeModeCombo"),
                                  QStringLiteral("Classified"));
            DialogDriving::SetSpinBox(DialogDriving::Child<QSpinBox>(dialog, "mSizeClassificationClassCountSpin"), 3);
            DialogDriving::Choose(DialogDriving::Child<QComboBox>(dialog, "mSizeClassificationMethodCombo"),
                                  QStringLiteral("Equal intervals"));
            auto* table = DialogDriving::Child<MClassificationTable>(dialog, "mSizeClassificationTable");
            ASSERT_TRUE(QTest::qWaitFor([table] { return table->rowCount() == 3; }, 5000));
            for (int k = 0; k < 3; ++k)
                TypeSize(table, k, sizes[k]);
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonApply"), Qt::LeftButton);
            if (QTest::qWaitFor([&] { return Settled(map); }, 20000)) {
                const QImage image = Grab(map);
                for (int k = 0; k < 3; ++k)
                    widths[k] = MarkerWidth(image, pixelOf(houses[chosen[k]]), alongRow[k]);
            }
            QTest::mouseClick(DialogDriving::Child<QPushButton>(dialog, "buttonCancel"), Qt::LeftButton);
        });
    });
    OpenFromLegend(map, QStringLiteral("baltim"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return widths[0] > 0 && !QApplication::activeModalWidget(); }, 30000));
    // Each marker is as much wider than its size as the others (its outline and edge pixels),
    // so the drawn widths differ by the typed sizes' differences.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(widths[k] - sizes[k], 1) << "class " << k << ", house " << chosen[k];
        EXPECT_LE(widths[k] - sizes[k], 3) << "class " << k << ", house " << chosen[k];
    }
    EXPECT_EQ(widths[1] - widths[0], sizes[1] - sizes[0]);
    EXPECT_EQ(widths[2] - widths[1], sizes[2] - sizes[1]);
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, BaltimSizesFromLegend, ::testing::Values(QSize(1280, 900)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
