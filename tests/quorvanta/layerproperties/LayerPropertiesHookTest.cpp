// A map's "Properties" command (here the legend's) opens the dialog on a map cleared for previews: a rubber band drawn
// over the map is gone, and every layer, not only the top one the band selected in, is the
// primary selector of its geography's selection while the dialog is open.

#include "../mapcanvas/MapFixture.h"

#include "LegendDriving.h"
#include "ModalAnswerer.h"
#include "legend/MListPane.h"
#include "layerproperties/MLayerPropertiesDlg.h"
#include "map/MMapWindow.h"

#include <QGraphicsRectItem>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

void Drag(QWidget* viewport, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class LayerPropertiesHookTest : public MapFixture
{
};

TEST_F(LayerPropertiesHookTest, TheCommandHidesTheRubberBandAndMakesEveryLayerItsGeographysPrimarySelector)
{
    MMapWindow window(DateOnly);
    DataId none;
    ASSERT_TRUE(window.AddGeography(squares, QStringLiteral("Counties"), &none, 0));
    ASSERT_TRUE(window.AddGeography(wells, QStringLiteral("Wells"), &none, 0));
    window.resize(600, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.UpdateTime(50, false);
    MMapCanvas* canvas = window.GetMapCanvas();
    QTRY_VERIFY(!canvas->IsResizePending());

    const QList<MGeoLayer*> layers = window.GetGeoLayers();
    ASSERT_EQ(layers.size(), 2);
    MGeoLayer* counties = layers[0]->GetGeoData() == squares ? layers[0] : layers[1];
    // A second map of the squares, which shares their selection with the first.
    MMapWindow other(DateOnly);
    ASSERT_TRUE(other.AddGeography(squares, QStringLiteral("Counties again"), &none, 0));
    MGeoLayer* elsewhere = other.GetGeoLayers().value(0);
    ASSERT_TRUE(elsewhere);
    MListPane* pane = window.GetLegendPane();
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < pane->topLevelItemCount(); ++i)
        if (pane->topLevelItem(i)->text(0) == QLatin1String("Counties"))
            row = pane->topLevelItem(i);
    ASSERT_TRUE(row);

    struct Seen
    {
        bool usingBand = true;
        bool bandShown = true;
        QList<bool> primary;
        bool elsewherePrimary = true;
    };
    // The legend row's "Properties", as the user opens it; what the map is like while it is open.
    const auto openAndCancel = [&] {
        Seen seen;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<MLayerPropertiesDlg*>(modal);
            ASSERT_TRUE(dialog);
            seen.usingBand = canvas->IsUsingSelectionRect();
            seen.bandShown = canvas->GetSelectionRectItem()->isVisible();
            for (MGeoLayer* layer : layers)
                seen.primary << layer->IsPrimarySelector();
            seen.elsewherePrimary = elsewhere->IsPrimarySelector();
            dialog->reject();
        });
        LegendDriving::Menu(pane, row, QStringLiteral("Properties"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return answerer.Count() == 1 && !QApplication::activeModalWidget(); }, 10000));
        return seen;
    };

    // A band drawn over the three squares is gone while the dialog is open.
    Drag(canvas->viewport(), canvas->mapFromScene(QPointF(-1, 11)), canvas->mapFromScene(QPointF(51, -1)));
    ASSERT_TRUE(canvas->IsUsingSelectionRect());
    Seen seen = openAndCancel();
    EXPECT_FALSE(seen.usingBand);
    EXPECT_FALSE(seen.bandShown);

    // The user selected last in the other map: the dialog's map takes the squares' selection back.
    elsewhere->MakePrimarySelector();
    ASSERT_FALSE(counties->IsPrimarySelector());
    seen = openAndCancel();
    EXPECT_EQ(seen.primary, (QList<bool> { true, true }));
    EXPECT_FALSE(seen.elsewherePrimary);
    other.GetMapCanvas()->ShutDownLayers();
    canvas->ShutDownLayers();
}
