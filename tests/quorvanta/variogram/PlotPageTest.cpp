// The "Plot" page as a user meets it, offscreen, in a small host of its own: fields typed with keys,
// the plot drawn for three points on a line and read back from the grabbed image, and the tooltip of
// the point under the mouse. Expected pixels follow from the data: points at 2.5, 3.7 and 6.2 with
// values 0, 1 and 3 give semivariances 0.5, 2 and 4.5 in the bins of width 1 holding them; the top of
// the plot is 1.1 x 4.5.

#include "InstalledController.h"
#include "../../variograms/computations/VariogramReference.h"
#include "MDatum.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "variogram/VariogramSeries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

#include <cmath>
#include <numeric>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class PlotHost : public VariogramPlotHost
{
public:
    QVector<TimeStamp> GetTimeStamps() const override { return stamps; }
    QVector<TimeStamp> GetModelTimeStamps() const override { return stamps; }
    QMap<TimeStamp, QVector<QPointF>> GetCentroidMap() const override { return centroids; }
    bool UsesCustomCentroids() const override { return false; }
    QVector<float> GetPixelOffsetAngles() const override { return {}; }
    QVector<float> GetPixelOffsetDistances() const override { return {}; }
    void SetProgressText(const QString& text) override { progressText = text; }
    void BeginProgress() override { ++mProgressBarUsage; }
    bool UpdateProgress(int) override { return true; }
    void EndProgress() override
    {
        --mProgressBarUsage;
        emit ProgressBarFinished();
    }

    QVector<TimeStamp> stamps { TimeStamp(0, 100, true, true) };
    QMap<TimeStamp, QVector<QPointF>> centroids;
    QString progressText;
};

class PlotPage : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        const QVector<QPointF> places { { 0, 0 }, { 2.5, 0 }, { 6.2, 0 } };
        mGeography = PointGeography(places);
        ASSERT_GE(mGeography, 0);
        mDataset = VELT_NewVectorDataset(mGeography, QStringLiteral("z"), VectorStorage::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mDataset, 0, Span(0, 100), QVector<double> { 0, 1, 3 }, {}, false, false));
        mHost.centroids.insert(TimeStamp(mHost.stamps.first().timeInInterval()), places);
    }

    // A 16 by 12 box: half its diagonal is 10, so the page starts with lags of 1 and tolerance 0.5.
    static GeoProps Box(double width, double height)
    {
        GeoProps box;
        box.geoType = GeoProps::Points;
        box.bounds = QRectF(0, 0, width, height);
        return box;
    }

    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The page on the dataset of the fixture's three points, or on another one.
    void Show(VariogramPlotWidget& page, int dataset = -1)
    {
        page.Initialize(Box(16, 12), &mHost);
        page.resize(535, 295);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.ApplyLagSettings();
        page.SetDataAndTime(50, DataId(dataset < 0 ? mDataset : dataset), 0, DataId(), 1, Traditional);
        VariogramPlotFrame* frame = page.mPlotFrame;
        QTRY_VERIFY(!frame->mValuesStale && !frame->mPixmapDirty && !frame->mRedrawPosted);
    }

    // The frame pixel of the value (distance, semivariance) as the plot places it.
    static QPoint Pixel(const VariogramPlotFrame& frame, double distance, double gamma)
    {
        const int x = int(distance / frame.GetMaximumDistance() * frame.mPixmap.width());
        const int y = int((1.0 - gamma / frame.mYMaximum) * frame.mPixmap.height());
        return QPoint(x, y) + QPoint(frame.frameWidth() - 1, frame.frameWidth() - 1);
    }

    PlotHost mHost;
    int mGeography = -1;
    int mDataset = -1;
};

} // namespace

TEST_F(PlotPage, FieldsTypedWithKeys)
{
    VariogramPlotWidget page;
    page.Initialize(Box(0, 100), &mHost);
    // As the dialog does after initializing its pages.
    page.ApplyLagSettings();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The readout names the semivariance by its symbol, gamma.
    QStringList labels;
    for (const QLabel* label : page.findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(
        labels.contains(QString(QChar(0x03b3)).prepend(QStringLiteral("Semivariance (")) + QStringLiteral("):")))
        << qPrintable(labels.join(QLatin1Char('|')));
    // Half the diagonal of a 0 by 100 box is 50: ten lags of 5 with tolerance 2.5.
    EXPECT_EQ(page.mLagCountLineEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(page.mLagLineEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(page.mLagToleranceLineEdit->text(), QStringLiteral("2.5"));
    Type(page.mLagToleranceLineEdit, QStringLiteral("2.5"));
    ASSERT_EQ(page.mPlotFrame->mBins.size(), 10);
    EXPECT_EQ(page.mPlotFrame->mBins.first(), qMakePair(0.0, 5.0));
    EXPECT_EQ(page.mPlotFrame->mBins.last(), qMakePair(45.0, 50.0));

    Type(page.mAngleCountLineEdit, QStringLiteral("4"));
    EXPECT_EQ(page.mAngleLagLineEdit->text(), QStringLiteral("45"));
    EXPECT_EQ(page.mAngleToleranceLineEdit->text(), QStringLiteral("22.5"));
    QStringList entries;
    for (int i = 0; i < page.mAngleDisplayCombo->count(); ++i)
        entries << page.mAngleDisplayCombo->itemText(i);
    EXPECT_EQ(entries, (QStringList { "All angles", "0 degrees", "45 degrees", "90 degrees", "135 degrees" }));
    ASSERT_EQ(page.mPlotFrame->mAngles.size(), 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(page.mPlotFrame->mAngles.at(j).first, (45.0 * j - 22.5) * M_PI / 180, 1e-12) << j;
        EXPECT_NEAR(page.mPlotFrame->mAngles.at(j).second, (45.0 * j + 22.5) * M_PI / 180, 1e-12) << j;
    }

    // Lag 10 with tolerance 10: overlapping bins.
    Type(page.mLagLineEdit, QStringLiteral("10"));
    Type(page.mLagToleranceLineEdit, QStringLiteral("10"));
    EXPECT_EQ(page.mPlotFrame->mBins.at(0), qMakePair(0.0, 20.0));
    EXPECT_EQ(page.mPlotFrame->mBins.at(1), qMakePair(10.0, 30.0));
    // A number with several digits before its exponent is a number.
    Type(page.mLagLineEdit, QStringLiteral("12e3"));
    EXPECT_EQ(page.mLagLineEdit->text(), QStringLiteral("12e3"));
    EXPECT_EQ(page.mPlotFrame->mBins.at(1).first, 12000.0);

    // Unacceptable texts revert to the last acceptable one when editing ends.
    const struct
    {
        QLineEdit* field;
        const char* typed;
        const char* reverted;
    } reverts[] = {
        { page.mLagLineEdit, "0", "12e3" }, // not strictly positive
        { page.mLagToleranceLineEdit, "0.0", "6000" },
        { page.mAngleCountLineEdit, "", "4" },
        { page.mLagCountLineEdit, "1", "10" }, // below the range 2 .. 100
    };
    for (const auto& r : reverts) {
        Type(r.field, QString::fromLatin1(r.typed));
        EXPECT_EQ(r.field->text(), QString::fromLatin1(r.reverted)) << r.typed;
    }
    // Letters cannot be typed at all.
    Type(page.mSkipFactorLineEdit, QStringLiteral("x3"));
    EXPECT_EQ(page.mSkipFactorLineEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(page.mPlotFrame->mSkipFactor, 3);
}

TEST_F(PlotPage, SeriesDrawnAtTheirPixelsWithColoursAndTooltip)
{
    VariogramPlotWidget page;
    Show(page);
    VariogramPlotFrame& frame = *page.mPlotFrame;
    EXPECT_EQ(mHost.progressText, QStringLiteral("Calculating plot values..."));
    ASSERT_EQ(frame.mBinCounts.size(), 10);
    EXPECT_EQ(frame.mBinCounts.at(2), 1);
    EXPECT_EQ(frame.mBinCounts.at(3), 1);
    EXPECT_EQ(frame.mBinCounts.at(6), 1);
    EXPECT_DOUBLE_EQ(frame.mYMaximum, 4.5 * 1.1);
    EXPECT_DOUBLE_EQ(frame.mDataVariance, 10.0 / 3.0 - 16.0 / 9.0);

    // One class: black points (series 0 keeps a black fill).
    QImage image = frame.grab().toImage();
    for (const auto& point : { qMakePair(2.5, 0.5), qMakePair(3.7, 2.0), qMakePair(6.2, 4.5) })
        EXPECT_EQ(image.pixelColor(Pixel(frame, point.first, point.second)), QColor(Qt::black)) << point.first;
    // No point where no bin has pairs, at 0.5 on the bottom line.
    EXPECT_EQ(image.pixelColor(Pixel(frame, 0.5, 0.25)), QColor(Qt::white));

    // Two classes over every direction: series 1 (blue) is drawn over series 0.
    Type(page.mAngleCountLineEdit, QStringLiteral("2"));
    Type(page.mAngleLagLineEdit, QStringLiteral("0"));
    Type(page.mAngleToleranceLineEdit, QStringLiteral("90"));
    QTRY_VERIFY(!frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted);
    ASSERT_EQ(frame.mAngles.size(), 2);
    QColor line;
    QColor fill;
    GetVariogramSeriesColors(1, line, fill);
    EXPECT_EQ(fill, QColor(Qt::blue).lighter(150));
    image = frame.grab().toImage();
    EXPECT_EQ(image.pixel(Pixel(frame, 3.7, 2.0)), fill.rgb());
    // Only the first class on display: black again.
    page.mAngleDisplayCombo->setFocus();
    QTest::keyClick(page.mAngleDisplayCombo, Qt::Key_Down);
    QTRY_VERIFY(frame.mAngleDisplay == 1 && !frame.mPixmapDirty && !frame.mRedrawPosted);
    image = frame.grab().toImage();
    EXPECT_EQ(image.pixelColor(Pixel(frame, 3.7, 2.0)), QColor(Qt::black));

    // The tooltip at Manhattan distance 3 from the point at 2.5, not at distance 4.
    const QPoint point = Pixel(frame, 2.5, 0.5) - QPoint(frame.frameWidth() - 1, frame.frameWidth() - 1)
                         + QPoint(frame.frameWidth(), frame.frameWidth());
    QToolTip::hideText();
    QTest::mouseMove(&frame, point + QPoint(2, 2));
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().startsWith(QStringLiteral("Semivariance")));
    QTest::mouseMove(&frame, point + QPoint(3, 0));
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Semivariance = 0.500000"));
    EXPECT_EQ(page.mPlotPairsLabel->text(), QStringLiteral("1"));
}

TEST_F(PlotPage, NoModelTimeShowsAMessageNotACrash)
{
    VariogramPlotWidget page;
    Show(page);
    page.mPlotFrame->SetDataAndTime(500, DataId(mDataset), 0, DataId(), 1, Traditional, true);
    QTRY_VERIFY(!page.mPlotFrame->mValuesStale && !page.mPlotFrame->mPixmapDirty && !page.mPlotFrame->mRedrawPosted);
    EXPECT_EQ(page.mPlotFrame->mModelTimeIndex, -1);
    EXPECT_FALSE(page.mPlotFrame->mNotice.isEmpty());
    for (int count : page.mPlotFrame->mBinCounts)
        EXPECT_EQ(count, 0);
}

TEST_F(PlotPage, ModelRaisesTheTopUntilItIsHidden)
{
    VariogramPlotWidget page;
    Show(page);
    // Nugget 1 and spherical 6 of range 20 at the largest distance 10: 1 + 6 (1.5 x 0.5 - 0.5 x 0.125).
    VariogramModelAtT model;
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 1.0, 0, 0, 0),
                          VariogramBasicModel(VariogramBasicModel::Spherical, 6.0, 0, 20, 20) };
    page.SetModel(model);
    EXPECT_DOUBLE_EQ(page.mPlotFrame->mYMaximum, 1.1 * 5.125);
    // The squared error of the values scaled by their top, 4.5, against the model scaled alike, over
    // the three bins with pairs only: empty bins hold no semivariance to compare.
    auto scaled = [](double h) { return (1.0 + 6.0 * (1.5 * h / 20 - 0.5 * std::pow(h / 20, 3))) / 4.5; };
    double error = 0;
    for (const auto& point : { qMakePair(2.5, 0.5), qMakePair(3.7, 2.0), qMakePair(6.2, 4.5) })
        error += std::pow(point.second / 4.5 - scaled(point.first), 2);
    EXPECT_NEAR(page.mModelErrorLabel->text().toDouble(), error, 1e-5 * error);
    QTest::mouseClick(page.mShowModelCheckBox, Qt::LeftButton);
    EXPECT_FALSE(page.mPlotFrame->mShowModel);
    EXPECT_DOUBLE_EQ(page.mPlotFrame->mYMaximum, 1.1 * 4.5);
}

TEST_F(PlotPage, AxisStripsLabelTheBounds)
{
    VariogramPlotWidget page;
    Show(page);
    EXPECT_EQ(page.mXAxisPlotLabelFrame->LowerLabel(), QStringLiteral("0.0"));
    EXPECT_EQ(page.mXAxisPlotLabelFrame->UpperLabel(), FormatNumberToWidth(10.0, 10));
    EXPECT_EQ(page.mYAxisPlotLabelFrame->UpperLabel(), FormatNumberToWidth(4.95, 8));
    EXPECT_EQ(page.mXAxisPlotLabelFrame->title, QStringLiteral("|h|"));
    // Text at both ends of the horizontal strip and at both ends of the vertical one.
    auto inked = [](const QImage& image, const QRect& area) {
        const QRgb background = image.pixel(area.center().x(), 1);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < qGray(background) - 80)
                    return true;
        return false;
    };
    const QImage strip = page.mXAxisPlotLabelFrame->grab().toImage();
    EXPECT_TRUE(inked(strip, QRect(2, 2, 20, strip.height() - 4)));
    EXPECT_TRUE(inked(strip, QRect(strip.width() - 22, 2, 20, strip.height() - 4)));
    const QImage side = page.mYAxisPlotLabelFrame->grab().toImage();
    EXPECT_TRUE(inked(side, QRect(2, side.height() - 22, side.width() - 4, 20)));
    EXPECT_TRUE(inked(side, QRect(2, 2, side.width() - 4, 20)));
}

// Ten lags of 0.333731 typed on the page, whose tolerance the page writes back as half the lag to
// six digits, over the points of tests/data/variogram/lag_boundaries.R: pairs 1e-7 below, exactly
// on and 1e-7 above the boundary 4 x lag, and forty points beside them. Every pair within the last
// lag counts in every lag holding it, as gstat::variogram counts its lags (b_i, b_(i+1)] with the
// same boundaries; the pair exactly on 4 x lag counts in lag 4 as well, the lags being closed at
// both ends, as the script's plain comparison of every pair's distance counts them.
TEST_F(PlotPage, PairsBesideALagBoundaryCountInTheLagsHoldingThem)
{
    QVector<int> gstat;
    QVector<int> closed;
    QVector<QPointF> places;
    QVector<double> values;
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("lag_boundaries.txt"))) {
        if (row.first() == QLatin1String("np") || row.first() == QLatin1String("closed")) {
            for (int k = 1; k < row.size(); ++k)
                (row.first() == QLatin1String("np") ? gstat : closed).append(row.at(k).toInt());
            continue;
        }
        places.append(QPointF(row.at(0).toDouble(), row.at(1).toDouble()));
        values.append(row.at(2).toDouble());
    }
    ASSERT_EQ(places.size(), 46);
    ASSERT_EQ(gstat.size(), 10);
    ASSERT_EQ(closed.size(), 10);
    const int geography = PointGeography(places);
    ASSERT_GE(geography, 0);
    const int dataset = VELT_NewVectorDataset(geography, QStringLiteral("z"), VectorStorage::TimeSlice,
                                              DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(VELT_AddDataValues(dataset, 0, Span(0, 100), values, {}, false, false));
    mHost.centroids.insert(TimeStamp(mHost.stamps.first().timeInInterval()), places);

    VariogramPlotWidget page;
    Show(page, dataset);
    Type(page.mLagCountLineEdit, QStringLiteral("10"));
    Type(page.mLagLineEdit, QStringLiteral("0.333731"));
    VariogramPlotFrame& frame = *page.mPlotFrame;
    QTRY_VERIFY_WITH_TIMEOUT(!frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted, 10000);
    // Half the lag, 0.1668655, to six digits: twice that is 1e-6 short of the lag.
    EXPECT_EQ(page.mLagToleranceLineEdit->text(), QStringLiteral("0.166865"));
    ASSERT_EQ(frame.mBins.size(), 10);
    const double lag = 0.333731;
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(frame.mBins.at(k).first, k * lag) << k;
        EXPECT_EQ(frame.mBins.at(k).second, (k + 1) * lag) << k;
    }
    EXPECT_EQ(frame.mBinCounts, closed);
    QVector<int> beyondGstat = gstat;
    ++beyondGstat[4];
    EXPECT_EQ(closed, beyondGstat);
    // Every pair within reach counts once, bar the one on a boundary shared by two lags.
    int pairs = 0;
    for (int i = 0; i < places.size(); ++i)
        for (int j = i + 1; j < places.size(); ++j) {
            const QPointF d = places.at(j) - places.at(i);
            pairs += d.x() * d.x() + d.y() * d.y() <= (10 * lag) * (10 * lag);
        }
    EXPECT_EQ(std::accumulate(frame.mBinCounts.begin(), frame.mBinCounts.end(), 0), pairs + 1);
}
