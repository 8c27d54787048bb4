// A new user's histogram of columbus CRIME: the shapefile imported, Graphics > Histogram chosen
// with the mouse, CRIME picked in the input dialog by typing its name, OK. The window is titled by
// dataset and geography, its bars count what R's hist() counts and its statistics dock shows R's
// figures (tests/data/graphs/histogram.out); a value changed in the data, announced as every
// change of a dataset is, moves its bar; the window closes when its dataset goes, and another when
// its geography goes.

#include "FirstHourFixture.h"
#include "../graphs/ShownBarCounts.h"

#include "MDatum.h"
#include "MVectorDataSource.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MStatsView.h"

#include <QComboBox>
#include <QMdiArea>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// R's figures for CRIME: the statistics, the values in the shapefile's order and the counts of
// the seven bins a new histogram of 49 objects has.
struct RCrime
{
    int n = 0;
    double mean = 0, sd = 0, cv = 0, skewness = 0, kurtosis = 0;
    QVector<double> values;
    QVector<int> sevenBins;
};

RCrime ReadR()
{
    RCrime r;
    QFile file(TestPaths::Data(QStringLiteral("graphs/histogram.out")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() >= 8 && f[0] == QLatin1String("stats") && f[1] == QLatin1String("CRIME")) {
            r.n = f[2].toInt();
            r.mean = f[3].toDouble();
            r.sd = f[4].toDouble();
            r.cv = f[5].toDouble();
            r.skewness = f[6].toDouble();
            r.kurtosis = f[7].toDouble();
        } else if (f.size() >= 5 && f[0] == QLatin1String("bins") && f[1] == QLatin1String("CRIME") && f[2] == "7") {
            for (int i = 5; i < f.size(); ++i)
                r.sevenBins << f[i].toInt();
        } else if (f.size() >= 2 && f[0] == QLatin1String("columbus")) {
            r.values << f[1].toDouble();
        }
    }
    return r;
}

QString Line(const char* label, double value) { return QString::fromLatin1(label) + FormatNumberToWidth(value, 8); }

class HistogramFromMenu : public FirstHourFixture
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

    // Graphics > Histogram, the dataset picked by typing its name in the dataset list, OK; the
    // window it opens.
    MAnimatedGraphWindow* OpenHistogram(const QString& dataset)
    {
        const int before = GraphWindows().size();
        QString title;
        script.On("MInputDataDialog", [&title, dataset](QWidget* modal) {
            title = modal->windowTitle();
            auto* datasets = modal->findChild<QComboBox*>(QStringLiteral("datasetCombo"));
            ASSERT_TRUE(datasets);
            datasets->setFocus();
            QTest::keyClicks(datasets, dataset);
            EXPECT_EQ(datasets->currentText(), dataset);
            DialogScript::Click(modal, "okButton");
        });
        controller->UpdateActions();
        ChooseFromMenuBar(QStringLiteral("Graphics"), QStringLiteral("Histogram"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return GraphWindows().size() == before + 1; }, 20000));
        EXPECT_EQ(title, QStringLiteral("Create histogram"));
        return GraphWindows().size() > before ? GraphWindows().last() : nullptr;
    }
};

} // namespace

TEST_P(HistogramFromMenu, CrimeCountsAsInRFollowsItsDataAndClosesWithIt)
{
    MGeoVectorData* columbus = ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    const int crime = Dataset(columbus, QStringLiteral("CRIME"));
    ASSERT_GE(crime, 0);
    const RCrime r = ReadR();
    ASSERT_EQ(r.n, 49);
    ASSERT_EQ(r.values.size(), 49);

    QPointer<MAnimatedGraphWindow> window = OpenHistogram(QStringLiteral("CRIME"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Histogram: CRIME (columbus)"));
    auto* graph = dynamic_cast<MHistogramWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    // The square root of 49 objects: seven bins, counted as hist() counts them.
    EXPECT_EQ(ShownBarCounts(graph), r.sevenBins);
    ASSERT_TRUE(window->GetStatsView());
    const double minimum = *std::min_element(r.values.begin(), r.values.end());
    const double maximum = *std::max_element(r.values.begin(), r.values.end());
    const QStringList expected { QStringLiteral("Number of data: 49"),
                                 Line("Minimum: ", minimum),
                                 Line("Maximum: ", maximum),
                                 Line("Mean: ", r.mean),
                                 Line("Std dev.: ", r.sd),
                                 Line("Coef. of var.: ", r.cv),
                                 Line("Coef. of skew.: ", r.skewness),
                                 Line("Coef. of kurt.: ", r.kurtosis) };
    QTRY_COMPARE_WITH_TIMEOUT(window->GetStatsView()->GetLabelTexts(false), expected, 10000);

    // The first polygon's CRIME, 15.73 in the second bin, becomes 65, in the last; the bounds stay.
    MVectorDataSource* source = columbus->GetVectorDataSource();
    const QList<TimeStamp> stamps = source->GetCommonTimeStamps(DataId(crime), 0);
    ASSERT_EQ(stamps.size(), 1);
    QVector<double> changed = r.values;
    ASSERT_NEAR(ValueAt(columbus, crime, 0, stamps.first().startTime).toDouble(), 15.72598, 1e-9);
    changed[0] = 65;
    ASSERT_TRUE(source->AddTimeSliceValues(crime, 0, stamps.first(), changed, {}, true, true));
    source->AnnounceChangedDataset(DataId(crime));
    QVector<int> moved = r.sevenBins;
    --moved[1];
    ++moved[6];
    QTRY_VERIFY_WITH_TIMEOUT(window && window->GetGraphWidget()
                                 && ShownBarCounts(dynamic_cast<MHistogramWidget*>(window->GetGraphWidget())) == moved,
                             10000);
    EXPECT_EQ(window->findChildren<MStatsView*>().size(), 1);

    // Its dataset goes: the window closes; another histogram goes with its geography.
    source->RemoveDataset(DataId(crime));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);
    QPointer<MAnimatedGraphWindow> hoval = OpenHistogram(QStringLiteral("HOVAL"));
    ASSERT_TRUE(hoval);
    EXPECT_EQ(hoval->windowTitle(), QStringLiteral("Histogram: HOVAL (columbus)"));
    controller->RemoveGeography(columbus->GetId());
    QTRY_VERIFY_WITH_TIMEOUT(hoval.isNull(), 10000);
    EXPECT_TRUE(GraphWindows().isEmpty());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainWindowSize, HistogramFromMenu, ::testing::Values(QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
});
