// The fill page of a columbus layer as a new user fills it: CRIME, "Classified", five classes by
// "Equal intervals" in "Blue-yellow-red", applied to the layer. Each polygon of the map is then
// painted in the colour of the class that R's classInt breaks put its CRIME value in
// (tests/data/classes/classes.R).

#include "ColouringData.h"
#include "TabPalettes.h"

#include "DialogDriving.h"
#include "TestPaths.h"
#include "layerproperties/FillAttributesTab.h"
#include "layers/MLayerProperties.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>

#include <shapefil.h>

#include "QtWaitsFailTests.h"

namespace {

// GoogleTest takes ownership of the environment and sets it up before the first test. The
// initializer runs before main, so the registration precedes the test run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The outer list follows the record order of the file, and the inner list holds the rings of one
// record, holes and separate parts alike.
struct Shapes
{
    QList<QList<QPolygonF>> rings;
    Rect2D bounds { 0, 0, 0, 0 };
};

// The polygons of a shapefile, read with shapelib: one list of rings per record.
Shapes ReadPolygons(const QString& path)
{
    Shapes shapes;
    SHPHandle file = SHPOpen(path.toLocal8Bit().constData(), "rb");
    // A file that can't be opened gives an empty result, which the caller notices by the number of
    // records.
    if (!file)
        return shapes;
    int count = 0, type = 0;
    double low[4] = {}, high[4] = {};
    SHPGetInfo(file, &count, &type, low, high);
    // Shapelib returns the bounds as a low corner and a high corner, while Rect2D takes x low, x
    // high, y low, y high, hence the interleaving.
    shapes.bounds = Rect2D { low[0], high[0], low[1], high[1] };
    for (int i = 0; i < count; ++i) {
        SHPObject* object = SHPReadObject(file, i);
        QList<QPolygonF> rings;
        for (int part = 0; part < object->nParts; ++part) {
            // A part ends where the next one starts, and the last part ends with the record's
            // vertices. With starts 0 and 5 and 9 vertices, the rings are 0 to 4 and 5 to 8.
            const int end = part + 1 < object->nParts ? object->panPartStart[part + 1] : object->nVertices;
            QPolygonF ring;
            for (int v = object->panPartStart[part]; v < end; ++v)
                ring << QPointF(object->padfX[v], object->padfY[v]);
            rings << ring;
        }
        SHPDestroyObject(object);
        shapes.rings << rings;
    }
    SHPClose(file);
    return shapes;
}

// A point well inside the rings: the middle of the widest stretch that a horizontal line through
// the middle of the first ring's box runs inside them.
QPointF InsidePoint(const QList<QPolygonF>& rings)
{
    const QRectF box = rings.first().boundingRect();
    // The shift of a thousandth of the height moves the line off a vertex that lies exactly at
    // mid-height.
    const double y = box.center().y() + box.height() * 1e-3;
    QList<double> crossings;
    for (const QPolygonF& ring : rings)
        for (int i = 0; i + 1 < ring.size(); ++i) {
            const QPointF a = ring[i], b = ring[i + 1];
            // One end must lie at or below the line and the other above it. A horizontal edge
            // therefore doesn't count, which also rules out a division by zero, and a vertex on
            // the line isn't counted twice where the outline passes through it. The closing edge
            // is found only because shapefile rings repeat their first point at the end.
            if ((a.y() <= y) != (b.y() <= y))
                crossings << a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        }
    std::sort(crossings.begin(), crossings.end());
    // Starting below zero lets a stretch of zero width win too, and the box centre remains if
    // nothing crosses.
    double best = -1, x = box.center().x();
    // Sorted crossings alternate between entering and leaving, so the step is 2. Crossings 0, 4,
    // 6, 7 give the stretches 0 to 4 and 6 to 7, and x becomes 2.
    for (int i = 0; i + 1 < crossings.size(); i += 2)
        if (crossings[i + 1] - crossings[i] > best) {
            best = crossings[i + 1] - crossings[i];
            x = (crossings[i] + crossings[i + 1]) / 2;
        }
    return QPointF(x, y);
}

// Allows a difference of 2 in each of red, green and blue, and ignores alpha.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

class ColumbusFillTest : public ColouringData
{
protected:
    void TearDown() override
    {
        // The window is a member and is still alive here. Its layers draw a geography registered
        // through the base fixture, so they are shut down before the base tears down.
        window.canvas->ShutDownLayers();
        ColouringData::TearDown();
    }

    StandInMapWindow window { QStringLiteral("columbus") };
};

// Runs in three stages: build the map from the shapefile, drive the page's controls to fill a
// record, then apply the record and compare pixels with the classes worked out from R's breaks.
TEST_F(ColumbusFillTest, FiveEqualClassesOfCrimePaintEachPolygonInItsClassColour)
{
    const ClassRecords records = ClassRecords::Read();
    const std::vector<double>& crime = records.values[QStringLiteral("CRIME")];
    const std::vector<double>& breaks = records.equal[QStringLiteral("CRIME")];
    // These sizes are fatal checks because the loops below index 49 values and breaks 0 to 5
    // directly.
    ASSERT_EQ(crime.size(), 49u);
    ASSERT_EQ(breaks.size(), 6u);
    const Shapes shapes = ReadPolygons(TestPaths::Data(QStringLiteral("spdata/columbus.shp")));
    ASSERT_EQ(shapes.rings.size(), 49);
    VELTBuilder builder(RectInT(shapes.bounds, timeRange(0, 100, true, true)), nullptr, nullptr);
    // Index i ties everything together: record i of the shapefile becomes polygon i, takes
    // crime[i] as its value and is sampled through rings[i] at the end. The orders must agree.
    for (int i = 0; i < shapes.rings.size(); ++i)
        builder.CreateChain({ new KRPolygon(shapes.rings[i], 1) }, { Range("[0,100]") }, i);
    MGeoVectorData* columbus = Register(builder, QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    Decimals(columbus, QVector<double>(crime.begin(), crime.end()), QStringLiteral("CRIME"));

    auto* layer = new MMapLayer(MLayer::Polygons, columbus);
    ASSERT_TRUE(layer->CreateGraphicsItems());
    window.canvas->AddGeoLayer(layer, 0);
    window.canvas->UpdateTime(window.time, DateOnly);
    window.resize(700, 620);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*window.canvas, *layer), 10000);

    // The page edits this copy through a pointer, so it is declared before the tab and outlives
    // it. The layer sees nothing of the edits until SetProperties.
    MLayerProperties record = layer->GetProperties();
    record.ReadSettings(columbus);
    TabPalettes palettes;
    FillAttributesTab tab;
    tab.SetFillSettings(columbus->GetDataSource(), &record, palettes.continuous, palettes.classes, palettes.categories);
    tab.resize(700, 420);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    auto* datasets = DialogDriving::Child<QListWidget>(&tab, "mFillDataList");
    const QList<QListWidgetItem*> found = datasets->findItems(QStringLiteral("CRIME"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(datasets->viewport(), Qt::LeftButton, {}, datasets->visualItemRect(found.first()).center());
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&tab, "mFillColorModeCombo"), QStringLiteral("Classified"));
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&tab, "mFillClassificationColorSchemePalette"),
                          QStringLiteral("Blue-yellow-red"));
    DialogDriving::SetSpinBox(DialogDriving::Child<QSpinBox>(&tab, "mFillClassificationClassCountSpin"), 5);
    // Held by reference so that the polling and the later checks read what the page has written
    // into the record.
    const ColorSettings& settings = record.GetCurrentFillSettings();
    // The count may reach the record after a delay, so the test waits for it before it picks the
    // method.
    QTRY_COMPARE_WITH_TIMEOUT(settings.uniSettings.classCount, 5, 5000);
    DialogDriving::Choose(DialogDriving::Child<QComboBox>(&tab, "mFillClassificationMethodCombo"),
                          QStringLiteral("Equal intervals"));
    ASSERT_EQ(settings.type, 3);
    ASSERT_EQ(settings.uniSettings.classType, 0);
    const QList<AttributeClass> classes = settings.uniSettings.classes;
    ASSERT_EQ(classes.size(), 5);
    // Six breaks bound five classes: class k runs from breaks[k] to breaks[k + 1], and neighbours
    // share a bound.
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(classes[k].minimum, breaks[size_t(k)], 1e-9);
        EXPECT_NEAR(classes[k].maximum, breaks[size_t(k) + 1], 1e-9);
    }
    // The expected colours come straight from the named palette set to five classes, not from the
    // page, so a wrong colour in the record shows up.
    MClassPalette ramp = *NamedClassPalettes::Create(QStringLiteral("Blue-yellow-red"));
    ramp.SetClassCount(5);
    const QList<PaletteItem> colours = ramp.GetPaletteItems();

    record.BuildSchemes();
    layer->SetProperties(record);
    // The new colours need a repaint, so the image is taken only once the layer has settled again.
    QTRY_VERIFY_WITH_TIMEOUT(Settled(*window.canvas, *layer), 10000);
    QApplication::processEvents();
    const QImage image = Grab(*window.canvas);
    for (int i = 0; i < 49; ++i) {
        // R's cut(right = FALSE, include.lowest = TRUE): [b_k, b_k+1), the last closed.
        int k = 0;
        // Stopping at 4 keeps the largest value in the last class. With breaks 0, 10, 20, 30, 40,
        // 50, a value of 10 goes to class 1 and 50 to class 4.
        while (k < 4 && crime[size_t(i)] >= breaks[size_t(k) + 1])
            ++k;
        const QPoint pixel = window.canvas->mapFromScene(InsidePoint(shapes.rings[i]));
        // Checked first, because a pixel outside the image has no colour to compare.
        ASSERT_TRUE(image.rect().contains(pixel)) << i;
        EXPECT_TRUE(Near(image.pixelColor(pixel), colours[k].color))
            << "polygon " << i << " CRIME " << crime[size_t(i)] << " shows "
            << image.pixelColor(pixel).name().toStdString() << ", class " << k << " is "
            << colours[k].color.name().toStdString();
    }
}
