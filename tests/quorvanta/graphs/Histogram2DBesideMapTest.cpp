// A two-dimensional histogram of columbus HOVAL by INC beside its map, as a new user makes it: the
// shapefile imported, a map opened, "2D Histogram" chosen from the Graphics menu and its dialog
// filled with the keyboard (5 by 5 bins, the mean of CRIME in each cell). The cells hold what R's
// table counts and take the palette's colours by their means; the mouse over a cell tells its
// figures; a click on a cell selects exactly its objects, which the map then draws selected.

#include "../firsthour/FirstHourFixture.h"

#include "ReferenceRecords.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/HistogramCells.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/MHistogramLayer.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

bool Near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Keys typed into the widget, which takes the keyboard first.
void TypeInto(QWidget* widget, const QString& keys)
{
    widget->setFocus();
    QTest::keyClicks(widget, keys);
}

} // namespace

class Histogram2DBesideMap : public FirstHourFixture
{
protected:
    QPoint Pixel(int cell) const
    {
        return graph->GetLayerCanvas()->mapFromScene(
            graph->GetHistogramLayer()->ShownCells()->GetGeometry().CellRect(cell).center());
    }
    QImage GraphImage() const { return graph->GetLayerCanvas()->viewport()->grab().toImage(); }

    M2DHistogramWidget* graph = nullptr;
};

TEST_P(Histogram2DBesideMap, CellsShowRsCountsAndMeansAndAClickSelectsTheirObjectsInTheMap)
{
    const ReferenceRecords r = ReferenceRecords::Read(QStringLiteral("histogram2d.out"));
    const std::vector<double>& hoval = r.values.value(QStringLiteral("HOVAL"));
    const std::vector<double>& inc = r.values.value(QStringLiteral("INC"));
    ASSERT_EQ(hoval.size(), 49u);
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    script.On("MNewMapDlg", [](QWidget* dialog) { DialogScript::Click(dialog, "okButton"); });
    Action("Map")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindows().size() == 1; }, 10000));
    MMapWindow* map = MapWindows().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));

    bool filled = false;
    script.On("Histogram2DInputDlg", [&filled](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog, &filled] {
            TypeInto(dialog->findChild<QComboBox*>(QStringLiteral("XDatasetCombo")), QStringLiteral("HOVAL"));
            TypeInto(dialog->findChild<QComboBox*>(QStringLiteral("YDatasetCombo")), QStringLiteral("INC"));
            for (const char* name : { "hBinsSpinBox", "vBinsSpinBox" }) {
                auto* bins = dialog->findChild<QSpinBox*>(QString::fromLatin1(name));
                bins->setFocus();
                QTest::keyClick(bins, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(bins, QStringLiteral("5"));
            }
            auto* mean = dialog->findChild<QRadioButton*>(QStringLiteral("meanRadioButton"));
            mean->setFocus();
            QTest::keyClick(mean, Qt::Key_Space);
            TypeInto(dialog->findChild<QComboBox*>(QStringLiteral("cellDatasetCombo")), QStringLiteral("CRIME"));
            filled = true;
            QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
        });
    });
    ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("2D Histogram"));
    QTRY_VERIFY_WITH_TIMEOUT(!ViewsOf<MAnimatedGraphWindow>().isEmpty(), 20000);
    EXPECT_TRUE(filled);
    MAnimatedGraphWindow* window = ViewsOf<MAnimatedGraphWindow>().front();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("2D Histogram: HOVAL by INC (columbus)"));
    graph = dynamic_cast<M2DHistogramWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    ASSERT_TRUE(graph->GetHistogramLayer() && graph->GetHistogramLayer()->ShownCells());
    EXPECT_EQ(graph->mXBinCount, 5);
    EXPECT_EQ(graph->mYBinCount, 5);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("HOVAL"));

    // R's counts of the cells, and their means of CRIME.
    const QStringList counts = r.other[1], means = r.other[2];
    ASSERT_EQ(r.other[0].mid(0, 6).join(QLatin1Char(' ')), QStringLiteral("grid HOVAL INC CRIME 5 5"));
    const HistogramCells* cells = graph->GetHistogramLayer()->ShownCells();
    for (int cell = 0; cell < 25; ++cell) {
        EXPECT_EQ(cells->Count(cell), counts[2 + cell].toInt()) << cell;
        if (means[2 + cell] != QLatin1String("nan"))
            EXPECT_TRUE(NearRelative(cells->Value(cell), means[2 + cell].toDouble(), 1e-12)) << cell;
    }

    // The highest mean in the palette's red, the lowest in its blue, an empty cell white.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(graph->GetLayerCanvas()->viewport()->rect().contains(Pixel(0)), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel(0)), QColor(215, 48, 39)), 5000);
    {
        const QImage image = GraphImage();
        EXPECT_TRUE(Near(image.pixelColor(Pixel(3)), QColor(69, 117, 180)))
            << image.pixelColor(Pixel(3)).name().toStdString();
        EXPECT_EQ(image.pixelColor(Pixel(2)), QColor(Qt::white));
    }

    // The mouse over the first cell tells its mean, row and column means.
    QWidget* plot = graph->GetLayerCanvas()->viewport();
    QTest::mouseMove(plot, Pixel(0));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().startsWith(QStringLiteral("Mean bin value for CRIME: 52.777295")), 5000);
    EXPECT_FALSE(QToolTip::text().contains(QStringLiteral("P value")));
    QTest::mouseMove(plot, Pixel(2));

    // A click on the cell of low HOVAL and second-lowest INC selects exactly its 14 objects.
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, Pixel(5));
    const QVector<unsigned> selected = columbus->GetAttributes(0)->GetIdsByState(1, true);
    ASSERT_EQ(selected.size(), counts[2 + 5].toInt());
    for (unsigned id : selected)
        EXPECT_EQ(cells->CellAt(QPointF(hoval[id], inc[id])), 5) << id;
    const QColor selection = graph->GetHistogramLayer()->GetSelectedFillColor();
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel(5)), selection), 5000);

    // The map draws them selected: the outline met first to the right of each one's inner centroid
    // is in the selection colour, for most of them (a neighbour's edge may come first).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(map); }, 20000));
    const QImage image = Grab(map);
    int reddish = 0;
    for (unsigned object : selected) {
        QPointF centre;
        if (!InteriorCentroid(columbus, object, centre))
            continue;
        const QPoint start = map->GetMapCanvas()->mapFromScene(centre);
        for (int x = start.x(); x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, start.y());
            if (std::min({ c.red(), c.green(), c.blue() }) >= 128)
                continue;
            reddish += c.red() > 160 && c.blue() < 120;
            break;
        }
    }
    EXPECT_GE(reddish, selected.size() / 2);

    // The permutation test of the means, switched on in the graph's properties with the keyboard.
    script.On("Histogram2DPropertiesDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] {
            auto* assess = dialog->findChild<QCheckBox*>(QStringLiteral("assessSignificanceCheckBox"));
            assess->setFocus();
            QTest::keyClick(assess, Qt::Key_Space);
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
            ok->setFocus();
            QTest::keyClick(ok, Qt::Key_Space);
        });
    });
    QAction* properties = nullptr;
    for (QAction* action : window->GetGraphMenu()->actions())
        if (action->text() == QLatin1String("Properties"))
            properties = action;
    ASSERT_TRUE(properties);
    properties->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(graph->mAssessSignificance, 10000);
    cells = graph->GetHistogramLayer()->ShownCells();
    ASSERT_TRUE(cells);
    // R's brute-force P of cell 0 (above the mean of all, 52.8 against 35.1) is 0.0008 and of
    // cell 3 (below it, 0.18) 0.0174: both marked, on their side, in a frame inside the cell,
    // which keeps its colour in the middle.
    const auto innerEdge = [&](int cell) {
        const QRectF rect = cells->GetGeometry().CellRect(cell);
        const QPoint right = graph->GetLayerCanvas()->mapFromScene(QPointF(rect.right(), rect.center().y()));
        return right - QPoint(2, 0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(innerEdge(0)), QColor(255, 100, 100)), 5000);
    {
        const QImage marked = GraphImage();
        EXPECT_TRUE(Near(marked.pixelColor(innerEdge(3)), QColor(100, 100, 255)))
            << marked.pixelColor(innerEdge(3)).name().toStdString();
        EXPECT_TRUE(Near(marked.pixelColor(Pixel(0)), QColor(215, 48, 39)));
        EXPECT_FALSE(Near(marked.pixelColor(innerEdge(1)), QColor(255, 100, 100)));
    }
    QTest::mouseMove(plot, Pixel(0));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().contains(QStringLiteral("\nP value: 0.00")), 5000);
}

INSTANTIATE_TEST_SUITE_P(Screen, Histogram2DBesideMap, ::testing::Values(QSize(1280, 1024)));
