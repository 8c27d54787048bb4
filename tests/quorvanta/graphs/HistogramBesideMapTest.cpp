// A histogram of columbus CRIME beside its map, as a user meets it: the program started, the
// shapefile imported, a map opened, the histogram shown in a graph window of its own. Its bars
// stand as high as R's hist() counts them; a click on a bar selects exactly the objects R puts in
// that bin, in the map and in the table as well; a Shift-drag adds a bar; a rubber band in the map
// leaves bars partly selected, each by the number of its objects the band took.

#include "../firsthour/FirstHourFixture.h"

#include "TestPaths.h"
#include "graphwindows/HistogramSetup.h"
#include "graphwindows/MGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/HistogramBars.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"

#include <QFile>
#include <QTextStream>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// R's reading of the CRIME bins in 7 (tests/data/graphs/histogram.R): the bounds, the counts and
// the values in the shapefile's order.
struct CrimeBins
{
    double lower = 0;
    double upper = 0;
    QVector<int> counts;
    QVector<double> values;

    double Width() const { return (upper - lower) / counts.size(); }
    double Centre(int bin) const { return lower + (bin + 0.5) * Width(); }
    // hist(right = FALSE, include.lowest = TRUE): [b_i, b_i+1), the last closed.
    int BinOf(double v) const
    {
        for (int b = 0; b < counts.size(); ++b) {
            const double from = lower + b * Width(), to = lower + (b + 1) * Width();
            if (v >= from && (v < to || (b == counts.size() - 1 && v <= to)))
                return b;
        }
        return -1;
    }
    QSet<int> ObjectsOf(int bin) const
    {
        QSet<int> objects;
        for (int i = 0; i < values.size(); ++i)
            if (BinOf(values[i]) == bin)
                objects.insert(i);
        return objects;
    }
};

CrimeBins ReadCrime()
{
    CrimeBins r;
    QFile file(TestPaths::Data(QStringLiteral("graphs/histogram.out")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() > 5 && f[0] == QLatin1String("bins") && f[1] == QLatin1String("CRIME")
            && f[2] == QLatin1String("7")) {
            r.lower = f[3].toDouble();
            r.upper = f[4].toDouble();
            for (int i = 5; i < f.size(); ++i)
                r.counts << f[i].toInt();
        } else if (f.size() > 1 && f[0] == QLatin1String("columbus")) {
            r.values << f[1].toDouble();
        }
    }
    return r;
}

bool Near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QSet<int> SelectedObjects(MGeoVectorData* geography)
{
    QSet<int> objects;
    MAttributes* layers = geography->GetAttributes(0);
    for (int i = 0; i < layers->GetSize(); ++i)
        if (layers->GetAttribute(1, unsigned(i)))
            objects.insert(i);
    return objects;
}

// A left-button drag from one viewport point to another, with the modifiers held throughout.
void Drag(QWidget* viewport, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to);
}

} // namespace

class HistogramBesideMap : public FirstHourFixture
{
protected:
    void TearDown() override
    {
        delete graphWindow.data();
        FirstHourFixture::TearDown();
    }

    static DataId DatasetNamed(MGeoVectorData* geography, const QString& name)
    {
        MDataSource* source = geography->GetDataSource();
        for (const DataId& id : source->GetDatasetIds())
            if (source->GetDisplayName(id) == name)
                return id;
        return DataId();
    }

    QPoint GraphPixel(const QPointF& world) const { return graph->GetLayerCanvas()->mapFromScene(world); }
    QImage GraphImage() const { return graph->GetLayerCanvas()->viewport()->grab().toImage(); }
    QVector<int> SelectedPerBar() const
    {
        QVector<int> counts;
        const HistogramBars* shown = graph->GetHistogramLayer()->ShownBars();
        for (int b = 0; shown && b < shown->BinCount(); ++b)
            counts << shown->Selected(b);
        return counts;
    }

    QPointer<MGraphWindow> graphWindow;
    MHistogramWidget* graph = nullptr;
};

TEST_P(HistogramBesideMap, BarsSelectTheirObjectsInTheMapAndTableAndShowTheMapsSelection)
{
    const CrimeBins r = ReadCrime();
    ASSERT_EQ(r.counts.size(), 7);
    ASSERT_EQ(r.values.size(), 49);
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    script.On("MNewMapDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "okButton"); });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));

    const DataId crime = DatasetNamed(columbus, QStringLiteral("CRIME"));
    ASSERT_TRUE(crime.isValid());
    graphWindow = new MGraphWindow;
    graphWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    graphWindow->InitializeWindow();
    ASSERT_TRUE(HistogramSetup::Open(graphWindow, columbus, crime, HistogramSetup::DefaultBinCount(columbus, crime),
                                     QString()));
    EXPECT_EQ(graphWindow->windowTitle(), QStringLiteral("Histogram: CRIME (columbus)"));
    graph = dynamic_cast<MHistogramWidget*>(graphWindow->GetGraphWidget());
    ASSERT_TRUE(graph);
    graphWindow->resize(520, 420);
    graphWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graphWindow));
    const QColor grey = HistogramBars::kFill;
    const QColor selection = graph->GetHistogramLayer()->GetSelectedFillColor();
    const int top = *std::max_element(r.counts.begin(), r.counts.end());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
        return Near(GraphImage().pixelColor(GraphPixel({ r.Centre(1), 5 })), grey);
        },
        5000));

    // Each bar is grey up to its count and white above it, on a scale up to the largest count.
    EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect().height(), top);
    {
        const QImage image = GraphImage();
        for (int b = 0; b < 7; ++b) {
            const int c = r.counts[b];
            EXPECT_TRUE(Near(image.pixelColor(GraphPixel({ r.Centre(b), c - 0.5 })), grey)) << b;
            if (c + 0.5 < top) {
                EXPECT_EQ(image.pixelColor(GraphPixel({ r.Centre(b), c + 0.5 })), QColor(Qt::white)) << b;
            }
        }
    }

    // A click on the second bar selects exactly the objects R counts in it.
    QWidget* plot = graph->GetLayerCanvas()->viewport();
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, GraphPixel({ r.Centre(1), 5 }));
    const QSet<int> second = r.ObjectsOf(1);
    ASSERT_EQ(second.size(), r.counts[1]);
    EXPECT_EQ(SelectedObjects(columbus), second);
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(GraphPixel({ r.Centre(1), 5 })), selection), 5000);
    EXPECT_EQ(graphWindow->GetSelectionText(), QStringLiteral("Objects selected: %1").arg(second.size()));

    // Their polygons take the selection colour in the map: the outline met first to the right of
    // each selected polygon's inner centroid is drawn in it, and the others' stay dark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    {
        const QImage image = Grab(map);
        int checked = 0;
        for (int object : second) {
            QPointF centre;
            if (!InteriorCentroid(columbus, unsigned(object), centre))
                continue;
            const QPoint pixel = map->GetMapCanvas()->mapFromScene(centre);
            // The first pixel that is more than an edge's faint blend into the background.
            QColor met;
            for (int x = pixel.x(); x < image.width() && !met.isValid(); ++x) {
                const QColor c = image.pixelColor(x, pixel.y());
                if (std::min({ c.red(), c.green(), c.blue() }) < 128)
                    met = c;
            }
            EXPECT_TRUE(met.isValid() && met.red() > 160 && met.blue() < 120)
                << object << " " << met.name().toStdString();
            ++checked;
        }
        EXPECT_GE(checked, second.size() / 2);
    }

    // The table shows them selected.
    controller->CreateTableWindow(columbus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Tables().isEmpty(); }, 10000));
    MAbstractTableView* table = Tables().front();
    QTRY_COMPARE_WITH_TIMEOUT(table->GetTable()->GetSelectedIds(), second, 5000);

    // Shift and a drag across the fourth bar adds its objects.
    Drag(plot, GraphPixel({ r.Centre(3) - r.Width() / 4, 1 }), GraphPixel({ r.Centre(3) + r.Width() / 4, 2 }),
         Qt::ShiftModifier);
    EXPECT_EQ(SelectedObjects(columbus), second + r.ObjectsOf(3));
    EXPECT_EQ(SelectedPerBar(), (QVector<int> { 0, r.counts[1], 0, r.counts[3], 0, 0, 0 }));

    // A rubber band over the map's left half: every bar holds the band's objects of its bin, and
    // a bar partly taken shows the taken share in the selection colour at its foot.
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, GraphPixel({ r.Centre(0), top - 0.5 }));
    ASSERT_TRUE(SelectedObjects(columbus).isEmpty());
    QWidget* mapView = map->GetMapCanvas()->viewport();
    Drag(mapView, QPoint(5, 5), QPoint(mapView->width() / 2, mapView->height() - 5), Qt::NoModifier);
    const QSet<int> banded = SelectedObjects(columbus);
    ASSERT_FALSE(banded.isEmpty());
    ASSERT_LT(banded.size(), 49);
    QVector<int> perBin(7, 0);
    for (int object : banded)
        ++perBin[r.BinOf(r.values[object])];
    EXPECT_EQ(SelectedPerBar(), perBin);
    int partial = -1;
    for (int b = 0; b < 7 && partial < 0; ++b)
        if (perBin[b] > 0 && perBin[b] < r.counts[b])
            partial = b;
    ASSERT_GE(partial, 0) << "the band took no bar in part";
    QTRY_VERIFY_WITH_TIMEOUT(
        Near(GraphImage().pixelColor(GraphPixel({ r.Centre(partial), perBin[partial] / 2.0 })), selection), 5000);
    EXPECT_TRUE(Near(
        GraphImage().pixelColor(GraphPixel({ r.Centre(partial), (perBin[partial] + r.counts[partial]) / 2.0 })), grey));
}

INSTANTIATE_TEST_SUITE_P(Screen, HistogramBesideMap, ::testing::Values(QSize(1280, 1024)));
