// A new user's variogram cloud of the baltim house prices: the shapefile imported, PRICE selected
// in the data view, Graphics > Variogram cloud chosen with the mouse; the parameters dialog comes
// up on PRICE, a range of 30.5 is typed and OK pressed. The window that opens holds every pair of
// houses within 30.5 of each other with half the squared difference of their prices, as counted
// here by brute force from the places and prices ogrinfo reads from the same shapefile (the places
// are whole numbers: no pair lies exactly at 30.5). Before any point or polygon geography is open
// the entry is disabled.

#include "FirstHourFixture.h"

#include "dataview/MDataSetItem.h"
#include "dataview/MDataView.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MVariogramCloudLayer.h"
#include "plots/MVariogramCloudWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>

#include <map>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct House
{
    QPointF place;
    double price = 0;
};

// ogrinfo's places and prices of the shapefile's points, in its order.
QVector<House> OgrinfoHouses(const QString& path)
{
    QProcess ogrinfo;
    ogrinfo.start(QStringLiteral("ogrinfo"), { QStringLiteral("-q"), path, QStringLiteral("baltim") });
    EXPECT_TRUE(ogrinfo.waitForFinished(30000));
    QVector<House> houses;
    const QRegularExpression price(QStringLiteral("^\\s*PRICE \\(Real\\) = (\\S+)"));
    const QRegularExpression point(QStringLiteral("^\\s*POINT \\((\\S+) (\\S+)\\)"));
    for (const QString& line : QString::fromUtf8(ogrinfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const auto m = price.match(line); m.hasMatch())
            houses.append({ QPointF(), m.captured(1).toDouble() });
        else if (const auto p = point.match(line); p.hasMatch() && !houses.isEmpty())
            houses.last().place = QPointF(p.captured(1).toDouble(), p.captured(2).toDouble());
    }
    return houses;
}

class VariogramCloudFromMenu : public FirstHourFixture
{
protected:
    QList<MAnimatedGraphWindow*> GraphWindows() const
    {
        QList<MAnimatedGraphWindow*> windows;
        for (QMdiSubWindow* frame : controller->GetWorkspace()->subWindowList())
            if (auto* window = qobject_cast<MAnimatedGraphWindow*>(frame->widget()))
                windows.append(window);
        return windows;
    }

    // A click on the dataset's row of the data view.
    void SelectInDataView(int dataset)
    {
        MDataView* tree = controller->GetDataView();
        ASSERT_TRUE(tree);
        QTreeWidgetItem* item = tree->FindDatasetItem(DataId(dataset));
        ASSERT_TRUE(item);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        ASSERT_EQ(tree->GetSelectedDatasets(), QList<DataId> { DataId(dataset) });
    }
};

} // namespace

TEST_P(VariogramCloudFromMenu, PairsOfTheSelectedDatasetWithinTheTypedRange)
{
    EXPECT_FALSE(Action("Variogram cloud")->isEnabled());
    MGeoVectorData* baltim = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("baltim"));
    ASSERT_TRUE(baltim);
    const int price = Dataset(baltim, QStringLiteral("PRICE"));
    ASSERT_GE(price, 0);
    EXPECT_TRUE(Action("Variogram cloud")->isEnabled());
    SelectInDataView(price);
    BackToMainWindow();

    QString preset;
    script.On("VarioCloudDlg", [&preset](QWidget* modal) {
        auto* datasets = modal->findChild<QComboBox*>(QStringLiteral("mDatasetComboBox"));
        auto* range = modal->findChild<QLineEdit*>(QStringLiteral("mRangeLineEdit"));
        ASSERT_TRUE(datasets && range);
        preset = datasets->currentText();
        range->setFocus();
        QTest::keyClick(range, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(range, QStringLiteral("30.5"));
        DialogScript::Click(modal, "OKButton");
    });
    ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Variogram cloud"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GraphWindows().size() == 1; }, 20000));
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(preset, QStringLiteral("PRICE"));
    MAnimatedGraphWindow* window = GraphWindows().first();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Variogram cloud: PRICE"));
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(500, 350));
    auto* graph = dynamic_cast<MVariogramCloudWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    MVariogramCloudLayer* layer = graph->GetCloudLayer();
    ASSERT_TRUE(layer);

    const QVector<House> houses =
        OgrinfoHouses(Fixture(QStringLiteral("spdata"), QStringLiteral("baltim"), QStringLiteral(".shp")));
    ASSERT_EQ(houses.size(), 211);
    // Pair (i, j), i < j, to its distance and semivariance.
    std::map<std::pair<int, int>, std::pair<double, double>> expected;
    for (int i = 0; i < houses.size(); ++i)
        for (int j = i + 1; j < houses.size(); ++j) {
            const QPointF d = houses[j].place - houses[i].place;
            const double distance = std::hypot(d.x(), d.y());
            if (distance <= 30.5)
                expected[{ i, j }] = { distance, 0.5 * std::pow(houses[j].price - houses[i].price, 2) };
        }
    ASSERT_GT(expected.size(), 100u);
    const std::vector<VariogramCloudPair>& pairs = layer->GetPairs();
    EXPECT_EQ(pairs.size(), expected.size());
    for (const VariogramCloudPair& pair : pairs) {
        const auto found = expected.find({ std::min(pair.first, pair.second), std::max(pair.first, pair.second) });
        ASSERT_NE(found, expected.end()) << pair.first << "-" << pair.second;
        EXPECT_NEAR(pair.distance, found->second.first, 1e-9) << pair.first << "-" << pair.second;
        EXPECT_NEAR(pair.semivariance, found->second.second, 1e-9) << pair.first << "-" << pair.second;
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, VariogramCloudFromMenu, ::testing::Values(QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
});
