// What the plot frame hands to the fitting and takes from the deconvolution page, in a host of two
// model times: the empirical variogram of either time as a record, values shown as given, the
// deconvolution page's time indices, a raster's search window that follows the bins, and the best
// model fitted to each time or to the current one. Three
// points at 0, 2.5 and 6.2 on a line hold 0, 1, 3 in the first time and 0, 2, 6 in the second: in
// bins of width 1 the pairs at 2.5, 3.7 and 6.2 give semivariances 0.5, 2, 4.5, then 2, 8, 18.

#include "InstalledController.h"
#include "MDatum.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "VariogramRasterWindow.h"
#include "variogram/VariogramSeries.h"
#include "velt_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

#include <functional>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class TwoTimeHost : public VariogramPlotHost
{
public:
    QVector<TimeStamp> GetTimeStamps() const override { return stamps; }
    QVector<TimeStamp> GetModelTimeStamps() const override { return modelStamps; }
    QVector<TimeStamp> GetDeconvolutionTimeStamps() const override { return deconvolutionStamps; }
    QVector<TimeStamp> GetDeconvolutionModelTimeStamps() const override { return deconvolutionModelStamps; }
    QMap<TimeStamp, QVector<QPointF>> GetCentroidMap() const override { return centroids; }
    bool UsesCustomCentroids() const override { return false; }
    QVector<float> GetPixelOffsetAngles() const override { return {}; }
    QVector<float> GetPixelOffsetDistances() const override { return {}; }
    void SetProgressText(const QString& text) override { progressText = text; }
    void BeginProgress() override
    {
        ++mProgressBarUsage;
        ++progressUses;
    }
    bool UpdateProgress(int) override { return true; }
    TimeStamp GetCurrentTimeStamp() const override { return current; }
    void SetModelAtTime(const VariogramModelAtT& model, const TimeStamp& stamp) override
    {
        models.insert(stamp, model);
    }
    void EndProgress() override
    {
        --mProgressBarUsage;
        emit ProgressBarFinished();
    }

    QVector<TimeStamp> stamps { TimeStamp(0, 99, true, true), TimeStamp(100, 200, true, true) };
    QVector<TimeStamp> modelStamps = stamps;
    QVector<TimeStamp> deconvolutionStamps;
    QVector<TimeStamp> deconvolutionModelStamps;
    QMap<TimeStamp, QVector<QPointF>> centroids;
    QString progressText;
    int progressUses = 0;
    TimeStamp current = stamps.first();
    QMap<TimeStamp, VariogramModelAtT> models;
};

class PlotFrameRecords : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        const QVector<QPointF> places { { 0, 0 }, { 2.5, 0 }, { 6.2, 0 } };
        mGeography = PointGeography(places, 0, 200);
        ASSERT_GE(mGeography, 0);
        mDataset = VELT_NewVectorDataset(mGeography, QStringLiteral("z"), VectorStorage::TimeSlice,
                                         DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mDataset, 0, Span(0, 99), QVector<double> { 0, 1, 3 }, {}, false, false));
        ASSERT_TRUE(VELT_AddDataValues(mDataset, 0, Span(100, 200), QVector<double> { 0, 2, 6 }, {}, false, false));
        for (const TimeStamp& stamp : mHost.stamps)
            mHost.centroids.insert(TimeStamp(stamp.timeInInterval()), places);
    }

    // A 16 by 12 box: half its diagonal is 10, so the page starts with ten bins of width 1.
    void Show(VariogramPlotWidget& page, qint64 time = 50)
    {
        GeoProps box;
        box.geoType = GeoProps::Points;
        box.bounds = QRectF(0, 0, 16, 12);
        page.Initialize(box, &mHost);
        page.resize(535, 295);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.ApplyLagSettings();
        page.SetDataAndTime(time, DataId(mDataset), 0, DataId(), 1, Traditional);
        Settle(*page.mPlotFrame);
    }

    static void Settle(const VariogramPlotFrame& frame)
    {
        QTRY_VERIFY(!frame.mValuesStale && !frame.mPixmapDirty && !frame.mRedrawPosted);
    }

    // The semivariances of bins 2, 3 and 6, which hold the three pairs, and their pair counts.
    static QVector<double> Gammas(const QVector<QPair<double, double>>& values)
    {
        QVector<double> gammas;
        for (int k : { 2, 3, 6 })
            gammas.append(values.value(k).second);
        return gammas;
    }
    static QVector<int> Counts(const QVector<int>& counts)
    {
        return { counts.value(2), counts.value(3), counts.value(6) };
    }

    TwoTimeHost mHost;
    int mGeography = -1;
    int mDataset = -1;
};

// Reads and closes the message boxes that come up, and hands the fitting settings' dialog to the
// test's hand, without waiting for the window system to make either active.
class Boxes
{
public:
    Boxes()
    {
        QObject::connect(&mWatcher, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->property("seen").toBool())
                return;
            modal->setProperty("seen", true);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->close();
            } else if (auto* specs = qobject_cast<ModelFittingSpecsDlg*>(modal)) {
                dialogs << specs->windowTitle();
                QTimer::singleShot(0, specs, [this, specs] { onSpecs(specs); });
            } else {
                modal->close();
            }
        });
        mWatcher.start(10);
    }
    QStringList texts;
    QStringList dialogs;
    std::function<void(ModelFittingSpecsDlg*)> onSpecs = [](ModelFittingSpecsDlg* dialog) { dialog->reject(); };

private:
    QTimer mWatcher;
};

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

std::string FailureText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const velt_error& error) {
        return error.what();
    }
    return "no error";
}

bool Mentions(const std::string& text, const char* condition) { return text.find(condition) != std::string::npos; }

} // namespace

TEST_F(PlotFrameRecords, TheRecordOfTheTimeOnDisplayIsTheFramesAndAnotherTimeIsComputedApart)
{
    VariogramPlotWidget page;
    Show(page);
    VariogramPlotFrame& frame = *page.mPlotFrame;
    ASSERT_EQ(Gammas(frame.mValues), QVector<double>({ 0.5, 2.0, 4.5 }));

    EmpiricalVariogram shown;
    frame.GetValuesAtTime(QStringLiteral("Calculating plot values..."), mHost.modelStamps.at(0), shown, false);
    EXPECT_EQ(shown.bins, frame.mBins);
    EXPECT_EQ(shown.angles, frame.mAngles);
    EXPECT_EQ(shown.values, frame.mValues);
    EXPECT_EQ(shown.binCounts, frame.mBinCounts);

    // The second time, without the progress bar and then with it; the frame keeps its own values.
    const int uses = mHost.progressUses;
    EmpiricalVariogram other;
    frame.GetValuesAtTime(QStringLiteral("Fitting"), mHost.modelStamps.at(1), other, false);
    EXPECT_EQ(Gammas(other.values), QVector<double>({ 2.0, 8.0, 18.0 }));
    EXPECT_EQ(Counts(other.binCounts), QVector<int>({ 1, 1, 1 }));
    EXPECT_EQ(other.values.size(), 10);
    EXPECT_EQ(mHost.progressUses, uses);
    EmpiricalVariogram again;
    frame.GetValuesAtTime(QStringLiteral("Fitting"), mHost.modelStamps.at(1), again, true);
    EXPECT_EQ(again.values, other.values);
    EXPECT_EQ(mHost.progressUses, uses + 1);
    EXPECT_EQ(mHost.progressText, QStringLiteral("Fitting"));
    EXPECT_EQ(Gammas(frame.mValues), QVector<double>({ 0.5, 2.0, 4.5 }));
    EXPECT_FALSE(frame.mValuesStale);

    // Stale values of the time on display are recomputed first: pair (0, 1) left out.
    ExcludedPairs excluded;
    excluded.insert(TimeStamp(mHost.modelStamps.at(0).timeInInterval()), { VariogramPairKey(0, 1) });
    frame.SetExcludedPairs(excluded, true);
    ASSERT_TRUE(frame.mValuesStale);
    EmpiricalVariogram fresh;
    frame.GetValuesAtTime(QStringLiteral("Calculating plot values..."), mHost.modelStamps.at(0), fresh, false);
    EXPECT_FALSE(frame.mValuesStale);
    EXPECT_EQ(Counts(fresh.binCounts), QVector<int>({ 0, 1, 1 }));
    EXPECT_EQ(Counts(frame.mBinCounts), QVector<int>({ 0, 1, 1 }));
}

TEST_F(PlotFrameRecords, NoModelTimeOrAMissingEstimatorDatasetGiveNoValues)
{
    VariogramPlotWidget page;
    Show(page);
    VariogramPlotFrame& frame = *page.mPlotFrame;
    const TimeStamp second = mHost.modelStamps.at(1);

    // Without model times the record gets the binning only.
    mHost.modelStamps.clear();
    EmpiricalVariogram record;
    record.binCounts = { 7 };
    frame.GetValuesAtTime(QString(), second, record, false);
    EXPECT_EQ(record.bins, frame.mBins);
    EXPECT_EQ(record.binCounts, QVector<int>({ 7 }));
    mHost.modelStamps = mHost.stamps;

    // Residuals without their mean dataset: another time is an internal error, the time on display
    // shows zero semivariances.
    frame.SetDataAndTime(50, DataId(mDataset), 0, DataId(), 1, Residuals, true);
    EXPECT_TRUE(Mentions(FailureText([&] { frame.GetValuesAtTime(QString(), second, record, false); }),
                         "!WaitingForEstimatorDatasetToBeSpecified()"));
    EmpiricalVariogram shown;
    frame.GetValuesAtTime(QString(), mHost.modelStamps.at(0), shown, false);
    EXPECT_EQ(Gammas(shown.values), QVector<double>({ 0.0, 0.0, 0.0 }));
}

TEST_F(PlotFrameRecords, ValuesComputedElsewhereAreShownAsGiven)
{
    VariogramPlotWidget page;
    Show(page);
    VariogramPlotFrame& frame = *page.mPlotFrame;
    const VariogramBounds bins { { 0, 4 }, { 4, 8 }, { 8, 12 } };
    const VariogramBounds angles { { -0.3, 0.3 }, { 1.2, 1.8 } };
    const QVector<QPair<double, double>> values { { 2, 1 }, { 6, 3 }, { 10, 0 }, { 2.5, 2 }, { 5, 4 }, { 10, 0 } };
    const QVector<int> counts { 3, 2, 0, 1, 4, 0 };

    const struct
    {
        const char* condition;
        VariogramBounds bins;
        VariogramBounds angles;
        QVector<QPair<double, double>> values;
        QVector<int> counts;
    } refused[] = {
        { "bins.size()>0", {}, angles, values, counts },
        { "angles.size()>0", bins, {}, values, counts },
        { "values.size()>0", bins, angles, {}, counts },
        { "binCounts.size()>0", bins, angles, values, {} },
    };
    for (const auto& r : refused)
        EXPECT_TRUE(Mentions(FailureText([&] { frame.SetEmpiricalVariogram(r.bins, r.angles, r.values, r.counts); }),
                             r.condition))
            << r.condition;

    frame.mAngleDisplay = 2;
    frame.SetEmpiricalVariogram(bins, angles, values, counts);
    Settle(frame);
    EXPECT_EQ(frame.mValues, values);
    EXPECT_EQ(frame.mBinCounts, counts);
    EXPECT_EQ(frame.mAngleDisplay, 0);
    EXPECT_EQ(frame.mRegularizedValues,
              (QVector<QPair<double, double>> { { 2, 0 }, { 6, 0 }, { 10, 0 }, { 2, 0 }, { 6, 0 }, { 10, 0 } }));
    EXPECT_EQ(page.mXAxisPlotLabelFrame->UpperLabel(), FormatNumberToWidth(12.0, 10));
    // The top: 1.1 x the largest semivariance, 4, the variance line lying lower.
    EXPECT_DOUBLE_EQ(frame.mYMaximum, 4.4);
    // Class 1's point (5, 4) in series 1's colour at its pixel; nothing is recomputed.
    const QImage image = frame.grab().toImage();
    const int x = int(5.0 / 12.0 * frame.mPixmap.width()) + frame.frameWidth() - 1;
    const int y = int((1.0 - 4.0 / 4.4) * frame.mPixmap.height()) + frame.frameWidth() - 1;
    QColor line;
    QColor fill;
    GetVariogramSeriesColors(1, line, fill);
    EXPECT_EQ(image.pixel(x, y), fill.rgb());
    EXPECT_EQ(frame.mValues, values);
}

TEST_F(PlotFrameRecords, TheDeconvolutionPagesTimesHaveIndicesOfTheirOwn)
{
    mHost.deconvolutionStamps = { TimeStamp(0, 49, true, true), TimeStamp(50, 200, true, true) };
    mHost.deconvolutionModelStamps = { TimeStamp(50, 200, true, true) };
    VariogramPlotWidget page;
    Show(page, 60);
    VariogramPlotFrame& frame = *page.mPlotFrame;
    EXPECT_EQ(frame.mDataTimeIndex, 0);
    EXPECT_EQ(frame.mDeconvolutionDataTimeIndex, 1);
    EXPECT_EQ(frame.mDeconvolutionModelTimeIndex, 0);
    EXPECT_EQ(frame.FindTimeIndex(150, true), 1);
    EXPECT_EQ(frame.FindModelTimeIndex(10, true), -1);

    // A time in the same stamps of all four lists changes nothing; one that moves only the
    // deconvolution page's indices asks for new values.
    page.SetTime(70);
    EXPECT_FALSE(frame.mValuesStale);
    page.SetTime(40);
    EXPECT_TRUE(frame.mValuesStale);
    EXPECT_EQ(frame.mDataTimeIndex, 0);
    EXPECT_EQ(frame.mDeconvolutionDataTimeIndex, 0);
    EXPECT_EQ(frame.mDeconvolutionModelTimeIndex, -1);
    Settle(frame);
    // The same settings and time: no new computation.
    frame.SetDataAndTime(45, DataId(mDataset), 0, DataId(), 1, Traditional, true);
    EXPECT_FALSE(frame.mValuesStale);
}

TEST_F(PlotFrameRecords, ARastersSearchWindowFollowsTheBins)
{
    // 100 x 50 cells of 2 by 2: half the diagonal is about 111.8.
    GeoProps raster;
    raster.geoType = GeoProps::Raster;
    raster.bounds = QRectF(0, 0, 200, 100);
    raster.columns = 100;
    raster.rows = 50;
    VariogramPlotWidget page;
    page.Initialize(raster, &mHost);
    const double half = std::hypot(200.0, 100.0) * 0.5;
    EXPECT_EQ(page.mPlotFrame->mSearchExtents, VariogramRasterWindow::SearchExtents(100, 2.0, 2.0, half));
    // The bins of the fields' six-digit texts end a little short of it.
    page.ApplyLagSettings();
    EXPECT_NEAR(page.mPlotFrame->GetMaximumDistance(), half, 1e-3);
    EXPECT_EQ(page.mPlotFrame->mSearchExtents,
              VariogramRasterWindow::SearchExtents(100, 2.0, 2.0, page.mPlotFrame->GetMaximumDistance()));
    // Ten lags of 30 with tolerance 15 reach 300.
    page.mLagLineEdit->setText(QStringLiteral("30"));
    page.mLagToleranceLineEdit->setText(QStringLiteral("15"));
    page.ApplyLagSettings();
    ASSERT_EQ(page.mPlotFrame->GetMaximumDistance(), 300.0);
    EXPECT_EQ(page.mPlotFrame->mSearchExtents, VariogramRasterWindow::SearchExtents(100, 2.0, 2.0, 300.0));
}

TEST_F(PlotFrameRecords, TheBestModelIsFittedToEveryModelTimeOrToTheCurrentOne)
{
    VariogramPlotWidget page;
    Show(page);
    Boxes boxes;
    // Each interval: both times get a model; values twice as large give four times the sill.
    page.CalculateBestModelSlot(false);
    ASSERT_EQ(mHost.models.size(), 2);
    const VariogramModelAtT first = mHost.models.value(mHost.modelStamps.at(0));
    const VariogramModelAtT second = mHost.models.value(mHost.modelStamps.at(1));
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_NEAR(second.GetSill(), 4.0 * first.GetSill(), 1e-6 * second.GetSill());
    EXPECT_EQ(mHost.progressText, QStringLiteral("Calculating variogram models:"));
    EXPECT_EQ(mHost.mProgressBarUsage, 0);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();

    // The current time only, after the user chose one structure and no fit per interval.
    mHost.models.clear();
    mHost.current = mHost.modelStamps.at(1);
    boxes.onSpecs = [](ModelFittingSpecsDlg* specs) {
        Click(specs->mOneModelRadioButton);
        Click(specs->mFitToAllCheckBox);
        Click(specs->OKButton);
    };
    page.CalculateBestModelSlot();
    EXPECT_EQ(boxes.dialogs, QStringList { QStringLiteral("Model fitting specifications") });
    EXPECT_EQ(page.mFittingSpecs.mode, 1);
    EXPECT_FALSE(page.mFittingSpecs.fitEachInterval);
    EXPECT_EQ(mHost.models.keys(), QList<TimeStamp> { mHost.modelStamps.at(1) });
    EXPECT_TRUE(mHost.models.first().isValid());

    // Cancelling the settings fits nothing and keeps them.
    mHost.models.clear();
    boxes.onSpecs = [](ModelFittingSpecsDlg* specs) { Click(specs->cancelButton); };
    page.CalculateBestModelSlot();
    EXPECT_EQ(boxes.dialogs.size(), 2);
    EXPECT_TRUE(mHost.models.isEmpty());
    EXPECT_EQ(page.mFittingSpecs.mode, 1);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST_F(PlotFrameRecords, NoFittableValuesAreToldAndAMissingEstimatorDatasetFitsNothing)
{
    // The same value everywhere at both times: every semivariance is 0.
    mDataset = VELT_NewVectorDataset(mGeography, QStringLiteral("flat"), VectorStorage::TimeSlice,
                                     DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(VELT_AddDataValues(mDataset, 0, Span(0, 99), QVector<double> { 5, 5, 5 }, {}, false, false));
    ASSERT_TRUE(VELT_AddDataValues(mDataset, 0, Span(100, 200), QVector<double> { 5, 5, 5 }, {}, false, false));
    VariogramPlotWidget page;
    Show(page);
    Boxes boxes;
    page.CalculateBestModelSlot(false);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.last(),
              QStringLiteral("Invalid model: No valid models could be calculated for any time period.  "
                             "There are too few data points, they are all coincident, or the data "
                             "values are all zero"));
    page.mFittingSpecs.fitEachInterval = false;
    mHost.models.clear();
    page.CalculateBestModelSlot(false);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.last(),
              QStringLiteral("Invalid model: No best-fitting model could be calculated.  There are too "
                             "few data points, they are all coincident, or the data values are all zero"));
    EXPECT_TRUE(mHost.models.isEmpty());

    // Weighted without its weights: nothing at all.
    page.SetDataAndTime(50, DataId(mDataset), 0, DataId(), 1, Weighted);
    page.CalculateBestModelSlot(false);
    QTest::qWait(50);
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(mHost.models.isEmpty());
}
