// The pane itself: rebuilding a layer's rows keeps their place and which of them were collapsed;
// its font travels through a stream; moving, resizing or showing it marks the project modified;
// it handles no keys.

#include "LegendFixture.h"

#include "schemes/MClassifiedColorScheme.h"

#include <QBuffer>
#include <QDataStream>
#include <QKeyEvent>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

} // namespace

class LegendPane : public LegendFixture
{
};

TEST_F(LegendPane, RebuildingALayerKeepsItsPlaceAndItsCollapsedRows)
{
    Layer(wells, MLayer::Points, QStringLiteral("Wells"));
    MMapLayer* polygons = Layer(squares, MLayer::Polygons, QStringLiteral("Squares"), 1);
    Layer(squares, MLayer::Polygons, QStringLiteral("Below"), 2);
    Show(Pane());
    polygons->SetFillColorScheme(SquareFills());
    QTreeWidgetItem* row = Pane()->FindLayerItem(polygons);
    QTreeWidgetItem* fill = Child(row, QStringLiteral("Fill color/pattern"));
    ASSERT_TRUE(dynamic_cast<VariableItem*>(fill->child(0)));
    fill->child(0)->setExpanded(false);
    Child(row, QStringLiteral("Border width"))->setExpanded(false);

    // A new scheme rebuilds the rows through the layer's change signal.
    const DataId rate = Values(squares, QStringLiteral("rate"), { 1, 2, 3 });
    AttributeClass all;
    all.label = QStringLiteral("all");
    all.maximum = 10;
    polygons->SetFillColorScheme(MLayerColorScheme(new MClassifiedColorScheme(QStringLiteral("c"), { all }), rate));
    EXPECT_EQ(TopTexts(Pane()), QStringList({ "Wells", "Squares", "Below" }));
    row = Pane()->FindLayerItem(polygons);
    ASSERT_EQ(Pane()->indexOfTopLevelItem(row), 1);
    fill = Child(row, QStringLiteral("Fill color/pattern"));
    EXPECT_TRUE(fill->isExpanded());
    ASSERT_EQ(Texts(fill), QStringList({ "rate" }));
    EXPECT_FALSE(fill->child(0)->isExpanded());
    EXPECT_FALSE(Child(row, QStringLiteral("Border width"))->isExpanded());
    EXPECT_TRUE(Child(row, QStringLiteral("Border color/style"))->isExpanded());

    // A collapsed layer row stays collapsed.
    row->setExpanded(false);
    Pane()->UpdateLayerEntry(polygons);
    EXPECT_FALSE(Pane()->FindLayerItem(polygons)->isExpanded());
}

TEST_F(LegendPane, FontTravelsThroughTheStream)
{
    EXPECT_EQ(Pane()->GetLegendFont().family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(Pane()->GetLegendFont().pointSize(), 8);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QFont(QStringLiteral("Courier"), 13);
    }
    QDataStream in(bytes);
    Pane()->RestoreFont(in);
    EXPECT_EQ(Pane()->font().pointSize(), 13);
    QByteArray saved;
    {
        QDataStream out(&saved, QIODevice::WriteOnly);
        Pane()->SaveFont(out);
    }
    EXPECT_EQ(saved, bytes);

    // A cut record leaves the font as it is.
    QDataStream cut(bytes.left(3));
    Pane()->RestoreFont(cut);
    EXPECT_EQ(Pane()->font().pointSize(), 13);
}

TEST_F(LegendPane, MovingResizingAndShowingMarkTheProjectModified)
{
    Show(Pane());
    int before = controller.dirtyMarks;
    Pane()->resize(310, 500);
    QTRY_VERIFY(controller.dirtyMarks > before);
    before = controller.dirtyMarks;
    Pane()->move(Pane()->pos() + QPoint(7, 9));
    QTRY_VERIFY(controller.dirtyMarks > before);

    // Keys go on to the parent unhandled.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Pane(), &key);
    EXPECT_FALSE(key.isAccepted());
}
