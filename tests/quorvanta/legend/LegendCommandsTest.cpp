// What the user does with the legend's rows: the check box and "Hide"/"Show" hide and show the
// layer on the map; the layer menu's entries; renaming and its cancel; "Properties" on a scheme row
// opens its tab; "Select by class" and "Select by category" select the objects of their entry.

#include "LegendFixture.h"

#include "ModalAnswerer.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MSingleColorScheme.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

bool Selected(MGeoVectorData* geography, int object)
{
    return geography->GetAttributes(0)->GetAttribute(1, unsigned(object));
}

QString SelectionOf(MGeoVectorData* geography)
{
    QString marks;
    for (int i = 0; i < 3; ++i)
        marks += Selected(geography, i) ? QLatin1Char('x') : QLatin1Char('.');
    return marks;
}

// Answers the rename dialog: types the text over the old name (none for an empty name) and presses
// the button.
std::function<void(QWidget*)> Rename(const QString& text, QDialogButtonBox::StandardButton button)
{
    return [text, button](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!edit || !buttons)
            return;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::mouseClick(buttons->button(button), Qt::LeftButton);
    };
}

} // namespace

class LegendCommands : public LegendFixture
{
protected:
    // The squares and wells of the fixture's map, wired into the legend as the map window does.
    void ShowMap()
    {
        window->resize(522, 222);
        FillMap(*window);
        for (MMapLayer* layer : { squareLayer, pointLayer }) {
            Pane()->AddLayerItem(layer);
            QObject::connect(layer, &MGeoLayer::LayerChangedSignal, Pane(), &MListPane::UpdateLayerEntry);
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Show(Pane());
        QTRY_VERIFY_WITH_TIMEOUT(Settled(*window->canvas, *squareLayer), 10000);
    }

    QColor InsideA() const
    {
        const QImage image = Grab(*window->canvas);
        return image.pixelColor(window->canvas->mapFromScene(QPointF(5, 5)));
    }

    // The entry of the layer's fill scheme with the text, under its dataset row.
    LegendItem* FillEntry(MLayer* layer, const QString& dataset, const QString& text)
    {
        QTreeWidgetItem* row =
            Child(Child(Pane()->FindLayerItem(layer), QStringLiteral("Fill color/pattern")), dataset);
        return dynamic_cast<LegendItem*>(Child(row, text));
    }
};

TEST_F(LegendCommands, UncheckingALayerHidesItOnTheMapAndShowBringsItBack)
{
    ShowMap();
    ASSERT_EQ(TopTexts(Pane()), LayerNames(window->canvas));
    QTreeWidgetItem* squaresRow = Pane()->FindLayerItem(squareLayer);
    ASSERT_EQ(InsideA(), kFillA);

    ClickCheckBox(Pane(), squaresRow);
    EXPECT_EQ(squaresRow->checkState(0), Qt::Unchecked);
    EXPECT_EQ(window->hidden, QList<MLayer*>({ squareLayer }));
    EXPECT_FALSE(squareLayer->IsVisible());
    QTRY_VERIFY_WITH_TIMEOUT(InsideA() == kBackground, 10000);
    // Setting the state the layer already has asks for nothing.
    squaresRow->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(window->hidden.size(), 1);
    EXPECT_TRUE(window->shown.isEmpty());

    EXPECT_EQ(Menu(Pane(), squaresRow, QStringLiteral("Show")),
              QStringList({ "Cut~", "Copy~", "Paste~", "-", "Change name", "Show", "Properties", "Remove" }));
    EXPECT_EQ(squaresRow->checkState(0), Qt::Checked);
    EXPECT_EQ(window->shown, QList<MLayer*>({ squareLayer }));
    QTRY_VERIFY_WITH_TIMEOUT(InsideA() == kFillA, 10000);
    EXPECT_EQ(Menu(Pane(), squaresRow).value(5), QStringLiteral("Hide"));
}

TEST_F(LegendCommands, LayerMenuAsksTheWindowForPropertiesAndRemoval)
{
    ShowMap();
    QTreeWidgetItem* squaresRow = Pane()->FindLayerItem(squareLayer);
    // The disabled entries cannot be chosen.
    Menu(Pane(), squaresRow, QStringLiteral("Cut"));
    Menu(Pane(), squaresRow, QStringLiteral("Properties"));
    EXPECT_EQ(window->propertiesAsked, QList<MLayer*>({ squareLayer }));
    Menu(Pane(), squaresRow, QStringLiteral("Remove"));
    EXPECT_EQ(window->removed, QList<MLayer*>({ squareLayer }));
    EXPECT_EQ(TopTexts(Pane()).size(), 2);
}

TEST_F(LegendCommands, RenamingTakesAConfirmedNameOnly)
{
    ShowMap();
    QTreeWidgetItem* squaresRow = Pane()->FindLayerItem(squareLayer);
    const QString before = squareLayer->GetName();
    const struct
    {
        const char* what;
        const char* typed;
        QDialogButtonBox::StandardButton button;
        QString expected;
    } cases[] = {
        { "cancelled", "Fields", QDialogButtonBox::Cancel, before },
        { "emptied", "", QDialogButtonBox::Ok, before },
        { "confirmed", "Fields", QDialogButtonBox::Ok, QStringLiteral("Fields") },
    };
    for (const auto& c : cases) {
        QString title;
        ModalAnswerer answerer([&](QWidget* dialog) {
            title = dialog->windowTitle();
            Rename(QString::fromLatin1(c.typed), c.button)(dialog);
        });
        Menu(Pane(), squaresRow, QStringLiteral("Change name"));
        QTRY_VERIFY_WITH_TIMEOUT(answerer.Count() == 1, 5000);
        EXPECT_EQ(title, QStringLiteral("Edit layer name")) << c.what;
        EXPECT_EQ(squaresRow->text(0), c.expected) << c.what;
        EXPECT_EQ(squareLayer->GetName(), c.expected) << c.what;
    }
}

TEST_F(LegendCommands, SchemeRowPropertiesOpenTheirTab)
{
    ShowMap();
    const struct
    {
        MLayer* layer;
        const char* row;
        int tab;
    } cases[] = {
        { pointLayer, "Color", 1 },
        { pointLayer, "Size", 2 },
        { pointLayer, "Symbol", 3 },
        { squareLayer, "Fill color/pattern", 1 },
        { squareLayer, "Border color/style", 2 },
        { squareLayer, "Border width", 3 },
    };
    for (const auto& c : cases) {
        window->propertiesTabs.clear();
        QTreeWidgetItem* row = Child(Pane()->FindLayerItem(c.layer), QString::fromLatin1(c.row));
        EXPECT_EQ(Menu(Pane(), row, QStringLiteral("Properties")), QStringList({ "Properties" })) << c.row;
        EXPECT_EQ(window->propertiesTabs, (QList<QPair<MLayer*, int>>({ qMakePair(c.layer, c.tab) }))) << c.row;
    }
    // A dataset row and empty space show no menu; a single-colour entry neither.
    QTreeWidgetItem* fill = Child(Pane()->FindLayerItem(squareLayer), QStringLiteral("Fill color/pattern"));
    EXPECT_TRUE(Menu(Pane(), fill->child(0)).isEmpty());
    EXPECT_TRUE(Menu(Pane(), nullptr).isEmpty());
    QTreeWidgetItem* pointColor = Child(Pane()->FindLayerItem(pointLayer), QStringLiteral("Color"));
    EXPECT_TRUE(Menu(Pane(), pointColor->child(0)).isEmpty());
}

TEST_F(LegendCommands, SelectByClassTakesAValueOnTheSharedBreakIntoOneClassOnly)
{
    ShowMap();
    // A at 1, B on the break at 2, C at 3: B belongs to the upper class alone.
    const DataId level = Values(squares, QStringLiteral("level"), { 1, 2, 3 });
    AttributeClass low;
    low.label = QStringLiteral("low");
    low.minimum = 0;
    low.maximum = 2;
    low.color = Qt::yellow;
    AttributeClass high;
    high.label = QStringLiteral("high");
    high.minimum = 2;
    high.maximum = 3;
    high.inclusive = true;
    high.color = Qt::red;
    squareLayer->SetFillColorScheme(
        MLayerColorScheme(new MClassifiedColorScheme(QStringLiteral("levels"), { low, high }), level));
    ASSERT_TRUE(FillEntry(squareLayer, QStringLiteral("level"), QStringLiteral("low")));

    EXPECT_EQ(Menu(Pane(), FillEntry(squareLayer, QStringLiteral("level"), QStringLiteral("low")),
                   QStringLiteral("Select by class")),
              QStringList({ "Select by class" }));
    EXPECT_EQ(SelectionOf(squares), QStringLiteral("x.."));
    // The inclusive upper class takes its upper bound; the earlier selection goes first.
    Menu(Pane(), FillEntry(squareLayer, QStringLiteral("level"), QStringLiteral("high")),
         QStringLiteral("Select by class"));
    EXPECT_EQ(SelectionOf(squares), QStringLiteral(".xx"));
}

TEST_F(LegendCommands, SelectByCategoryClearsTheOldSelectionAndItsMissingEntryTakesTheObjectsWithoutValue)
{
    ShowMap();
    QTreeWidgetItem* kinds = Child(Pane()->FindLayerItem(squareLayer), QStringLiteral("Fill color/pattern"))->child(0);
    ASSERT_TRUE(dynamic_cast<VariableItem*>(kinds));
    // The categories of 1, 2 and 3 are listed from the last: the value 1 is the last entry.
    auto* first = dynamic_cast<LegendItem*>(kinds->child(2));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->GetIndex(), 0);
    squares->GetAttributes(0)->SetAttribute(1, 2, true);
    EXPECT_EQ(Menu(Pane(), first, QStringLiteral("Select by category")), QStringList({ "Select by category" }));
    EXPECT_EQ(SelectionOf(squares), QStringLiteral("x.."));

    const DataId patchy = Values(squares, QStringLiteral("patchy"), { 1, std::numeric_limits<double>::quiet_NaN(), 3 });
    QList<AttributeCategory> categories;
    for (int value : { 1, 3 }) {
        AttributeCategory category;
        category.values.insert(MDatum(value));
        category.color = Qt::cyan;
        category.label = QString::number(value);
        categories << category;
    }
    squareLayer->SetFillColorScheme(
        MLayerColorScheme(new MCategoricalColorScheme(categories, QStringLiteral("p")), patchy));
    LegendItem* missing =
        FillEntry(squareLayer, QStringLiteral("patchy"), QStringLiteral("Missing-value color/pattern"));
    ASSERT_TRUE(missing);
    Menu(Pane(), missing, QStringLiteral("Select by category"));
    EXPECT_EQ(SelectionOf(squares), QStringLiteral(".x."));
}
