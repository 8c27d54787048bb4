// The Cloud page of the variogram model dialog as a user meets it, offscreen, on meuse log(zinc):
// the page's tab clicked, the maximum distance typed, the pairs counted in the frequency raster and
// drawn as points where gstat's cloud puts them (tests/data/variogram/variogram_cloud.R; the page
// plots twice gstat's gamma), a rectangle dragged over the highest pairs and those pairs left out
// from the context menu: they turn red, the empirical variogram of the Plot page loses them (its
// bins recomputed here from gstat's pairs) and so does the next fit, OK stores them with the model,
// and "Include all data pairs" takes them back. On a raster: the dialog prepared under a progress
// dialog that Cancel ends unseen, only other rasters offered to weight its centroids, and the cloud
// always a frequency raster whose pairs are those worked out by hand on a 3 x 2 grid. A constant
// dataset's pairs along the bottom of a cloud one unit high.

#include "MDatum.h"
#include "CloudGestures.h"
#include "MeuseDialogFixture.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "UserKeys.h"
#include "RasterAPI.h"
#include "../../variograms/computations/VariogramReference.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "variogram/VariogramCloudFrame.h"
#include "variogram/VariogramCloudWidget.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotLabelFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "QtWaitsFailTests.h"

using CloudGestures::ContextCommand;
using CloudGestures::Drag;
using UserKeys::Next;
using UserKeys::Type;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct RPair
{
    int first, second;
    double dist, squared;
};

// gstat's cloud of meuse log(zinc) within 500, with the page's squared difference 2 gamma.
std::vector<RPair> GstatCloud()
{
    std::vector<RPair> pairs;
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("meuse_cloud.txt")))
        if (row.at(0) == QLatin1String("all500"))
            pairs.push_back({ row.at(1).toInt(), row.at(2).toInt(), row.at(3).toDouble(), 2.0 * row.at(4).toDouble() });
    return pairs;
}

// Whether a pixel of the colour lies within 3 pixels of the point.
bool ColourNear(const QImage& image, const QPointF& at, const QColor& colour)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint p(int(at.x()) + dx, int(at.y()) + dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                return true;
        }
    return false;
}

class CloudPage : public MeuseDialogFixture
{
protected:
    // Traditional semivariance of a bin from gstat's pairs, without the pairs left out.
    static double BinValue(const std::vector<RPair>& pairs, const QPair<double, double>& bin, const QSet<quint64>& out)
    {
        double sum = 0.0;
        int count = 0;
        for (const RPair& p : pairs)
            if (p.dist >= bin.first && p.dist <= bin.second
                && !out.contains(VariogramPairKey(quint64(p.first), quint64(p.second)))) {
                sum += p.squared / 2.0;
                ++count;
            }
        return count ? sum / count : 0.0;
    }

    void FitWithDefaults(VariogramModelDlg& dialog)
    {
        // The model dialog itself is window-modal and may be seen again once the settings close.
        int answered = 0;
        ModalAnswerer answerer([&answered](QWidget* modal) {
            if (auto* specs = qobject_cast<ModelFittingSpecsDlg*>(modal)) {
                ++answered;
                QTest::mouseClick(specs->OKButton, Qt::LeftButton);
            }
        });
        QTest::mouseClick(dialog.mModelParametersWidget->mCalculateBestFitButton, Qt::LeftButton);
        EXPECT_EQ(answered, 1);
    }
};

} // namespace

TEST_F(CloudPage, PairsLeftOutOfTheVariogramAndTakenBack)
{
    const std::vector<RPair> cloud = GstatCloud();
    ASSERT_EQ(cloud.size(), 1601u);
    const double top =
        std::pow(*std::max_element(zinc.cbegin(), zinc.cend()) - *std::min_element(zinc.cbegin(), zinc.cend()), 2);

    auto dialog = Open();
    // Points are located by themselves: the centroid row stays off and lists nothing.
    EXPECT_FALSE(dialog->mCentroidWeightLabel->isEnabled());
    EXPECT_FALSE(dialog->mCentroidWeightGeographyCombo->isEnabled());
    EXPECT_EQ(dialog->mCentroidWeightGeographyCombo->count(), 0);
    Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    const VariogramModelAtT fittedBefore = dialog->GetCentroidModels().first();
    ASSERT_TRUE(fittedBefore.isValid());

    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    ASSERT_EQ(tabs->tabText(tabs->count() - 1), QStringLiteral("Cloud"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
    VariogramCloudWidget* page = dialog->mCloudWidget;
    ASSERT_TRUE(page->isVisible());
    VariogramCloudFrame* frame = page->mCloudView;
    // Half the diagonal of the 4000 x 5000 box: sqrt(41e6) / 2 = 3201.56.
    EXPECT_EQ(page->mCloudMaxDistanceLineEdit->text(), QStringLiteral("3201.56"));
    EXPECT_TRUE(page->mShowFrequencyRasterCheckBox->isChecked());

    Type(page->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_EQ(frame->mPairCount, 1601);
    EXPECT_GT(frame->mLargestFrequency, 1);

    // Points: the highest pair where its distance and squared difference put it.
    QTest::mouseClick(page->mShowFrequencyRasterCheckBox, Qt::LeftButton);
    ASSERT_FALSE(page->mShowFrequencyRasterCheckBox->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_EQ(frame->mPairCount, 1601);
    QWidget* viewport = frame->viewport();
    const double width = viewport->width();
    const double height = viewport->height();
    auto pixel = [&](const RPair& p) { return QPointF(p.dist / 500.0 * width, height - p.squared / top * height); };
    std::vector<RPair> byHeight = cloud;
    std::sort(byHeight.begin(), byHeight.end(), [](const RPair& a, const RPair& b) { return a.squared > b.squared; });
    EXPECT_TRUE(ColourNear(viewport->grab().toImage(), pixel(byHeight.front()), Qt::black));

    // The highest pairs down to a gap of 8 pixels or more below them, away from the sides.
    int chosen = 0;
    for (int k = 1; k < 40 && !chosen; ++k)
        if ((byHeight[size_t(k - 1)].squared - byHeight[size_t(k)].squared) / top * height >= 8.0)
            chosen = k;
    ASSERT_GT(chosen, 0);
    QSet<quint64> highest;
    for (int k = 0; k < chosen; ++k) {
        const RPair& p = byHeight[size_t(k)];
        ASSERT_GT(pixel(p).x(), 4.0);
        ASSERT_LT(pixel(p).x(), width - 4.0);
        highest.insert(VariogramPairKey(quint64(p.first), quint64(p.second)));
    }
    const int edge = int((pixel(byHeight[size_t(chosen - 1)]).y() + pixel(byHeight[size_t(chosen)]).y()) / 2.0);
    Drag(viewport, QPoint(1, 1), QPoint(int(width) - 2, edge));
    const TimeStamp stamp = dialog->GetCurrentTimeStamp();

    const QStringList offered =
        ContextCommand(viewport, QPoint(int(width) / 2, edge / 2), QStringLiteral("Exclude data pairs"));
    EXPECT_EQ(offered, (QStringList { QStringLiteral("Exclude data pairs"), QStringLiteral("Include data pairs"),
                                      QStringLiteral("Include all data pairs") }));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->GetVariogramModel().excludedPairs.value(stamp).isEmpty(), 5000);
    QSet<quint64> stored;
    for (qint64 key : dialog->GetVariogramModel().excludedPairs.value(stamp))
        stored.insert(quint64(key));
    EXPECT_EQ(stored, highest);
    QTRY_VERIFY_WITH_TIMEOUT(ColourNear(viewport->grab().toImage(), pixel(byHeight.front()), Qt::red), 5000);

    // The Plot page's bins within 500 lose the pairs, and so does the fit.
    VariogramPlotFrame* plot = dialog->mPlotWidget->mPlotFrame;
    FitWithDefaults(*dialog);
    const VariogramModelAtT fittedWithout = dialog->GetCentroidModels().first();
    EXPECT_TRUE(fittedWithout.isValid());
    EXPECT_NE(fittedWithout, fittedBefore);
    ASSERT_FALSE(plot->mValuesStale);
    int checked = 0;
    for (int b = 0; b < plot->mBins.size(); ++b)
        if (plot->mBins.at(b).second < 500.0 && plot->mBinCounts.at(b) > 0) {
            EXPECT_NEAR(plot->mValues.at(b).second, BinValue(cloud, plot->mBins.at(b), highest), 1e-9) << b;
            ++checked;
        }
    EXPECT_GT(checked, 0);

    // A right click outside the rectangle offers only "Include all data pairs": every pair is back.
    const QStringList outside =
        ContextCommand(viewport, QPoint(int(width) / 2, int(height) - 2), QStringLiteral("Include all data pairs"));
    EXPECT_EQ(outside, QStringList { QStringLiteral("Include all data pairs") });
    QTRY_VERIFY_WITH_TIMEOUT(dialog->GetVariogramModel().excludedPairs.value(stamp).isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ColourNear(viewport->grab().toImage(), pixel(byHeight.front()), Qt::black), 5000);
    FitWithDefaults(*dialog);
    EXPECT_EQ(dialog->GetCentroidModels().first(), fittedBefore);
    for (int b = 0; b < plot->mBins.size(); ++b) {
        if (plot->mBins.at(b).second < 500.0 && plot->mBinCounts.at(b) > 0) {
            EXPECT_NEAR(plot->mValues.at(b).second, BinValue(cloud, plot->mBins.at(b), {}), 1e-9) << b;
        }
    }

    // Left out again, and kept with the model on OK.
    ContextCommand(viewport, QPoint(int(width) / 2, edge / 2), QStringLiteral("Exclude data pairs"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->GetVariogramModel().excludedPairs.value(stamp).isEmpty(), 5000);
    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const VariogramModel model = dialog->GetVariogramModel();
    QSet<quint64> kept;
    for (qint64 key : model.excludedPairs.value(stamp))
        kept.insert(quint64(key));
    EXPECT_EQ(kept, highest);
    EXPECT_DOUBLE_EQ(model.cloudMaxDistance, 500.0);
    EXPECT_FALSE(model.showFrequencyRaster);
}

namespace {

QWidget* viewport(VariogramCloudFrame* frame) { return frame->viewport(); }

} // namespace

TEST_F(CloudPage, RasterPreparedUnderProgressWithRasterWeightsAndAFrequencyCloud)
{
    // Row 0: 1 2 4; row 1: 8 16 32. Within 1.5 every pixel pairs with its eight neighbours:
    // 4 east-west, 3 north-south and 4 diagonal pairs.
    int values = -1;
    const int grid = Raster("grid", 3, 2, { 1, 2, 4, 8, 16, 32 }, &values);
    ASSERT_GE(grid, 0);
    const int other = Raster("other", 2, 2, {});
    ASSERT_GE(other, 0);
    VariogramModelDlg dialog(controller.GetGeoData(), controller.GetGeoData().value(grid));
    ASSERT_FALSE(dialog.IsInitializationCancelled());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Only other rasters may weigh a raster's centroids; the meuse points are not offered.
    EXPECT_TRUE(dialog.mCentroidWeightLabel->isEnabled());
    QStringList weights;
    for (int i = 0; i < dialog.mCentroidWeightGeographyCombo->count(); ++i)
        weights << dialog.mCentroidWeightGeographyCombo->itemText(i);
    EXPECT_EQ(weights, (QStringList { QStringLiteral("<none>"), QStringLiteral("other") }));
    EXPECT_EQ(dialog.mCentroidWeightGeographyCombo->currentIndex(), 0);

    // Six pixels may leave a search unconverged: its warning is answered.
    NextDatasetAnsweringWarnings(dialog);
    ASSERT_EQ(dialog.mDatasetCombo->currentData().toInt(), values);
    QTabBar* tabs = dialog.mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
    VariogramCloudWidget* page = dialog.mCloudWidget;
    EXPECT_TRUE(page->mShowFrequencyRasterCheckBox->isChecked());
    EXPECT_FALSE(page->mShowFrequencyRasterCheckBox->isEnabled());
    Type(page->mCloudMaxDistanceLineEdit, QStringLiteral("1.5"));
    VariogramCloudFrame* frame = page->mCloudView;
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_EQ(frame->mPairCount, 11);
    // (32 - 1)^2 tops the vertical axis.
    EXPECT_DOUBLE_EQ(frame->mMaximumSemivariance, 961.0);
    EXPECT_EQ(page->mYAxisCloudLabelFrame->UpperLabel(), FormatNumberToWidth(961.0, 8));
    // Cells of 2 pixels: the squared differences 1 (0-1) and 4 (1-2) at distance 1 share the
    // bottom cell of their column, every other pair has a cell of its own. The fullest cell is
    // black, a single pair among fuller cells grey 255 x 0.9 = 229, an empty cell white.
    const QImage image = viewport(frame)->grab().toImage();
    ASSERT_EQ(frame->mColumns, image.width() / 2 + 1);
    ASSERT_EQ(frame->mRows, image.height() / 2 + 1);
    ASSERT_LT(frame->mRows * 4.0 / 961.0, 1.0);
    EXPECT_EQ(frame->mLargestFrequency, 2);
    auto cellPixel = [&](double distance, double squared) {
        const int column = std::min(frame->mColumns - 1, int(distance * frame->mColumns / 1.5));
        const int row = std::min(frame->mRows - 1, int(squared * frame->mRows / 961.0));
        return image.pixelColor(int((column + 0.5) * image.width() / frame->mColumns),
                                int(image.height() - (row + 0.5) * image.height() / frame->mRows));
    };
    EXPECT_EQ(cellPixel(1.0, 1.0), QColor(0, 0, 0));
    EXPECT_EQ(cellPixel(1.0, 784.0), QColor(229, 229, 229));
    EXPECT_EQ(cellPixel(std::sqrt(2.0), 900.0), QColor(229, 229, 229));
    EXPECT_EQ(cellPixel(1.0, 500.0), QColor(255, 255, 255));
    Type(page->mCloudAngleLineEdit, QStringLiteral("90"));
    Type(page->mCloudToleranceLineEdit, QStringLiteral("10"));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_EQ(frame->mPairCount, 3);
}

TEST_F(CloudPage, CancelledRasterPreparationLeavesTheDialogUnshown)
{
    const int wide = Raster("wide", 4000, 2, {});
    ASSERT_GE(wide, 0);
    // The progress dialog's Cancel, clicked as soon as it shows.
    int clicks = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(top))
                if (progress->isVisible() && !progress->wasCanceled()) {
                    EXPECT_EQ(progress->labelText(), QStringLiteral("Calculating neighbor relationships..."));
                    if (auto* cancel = progress->findChild<QPushButton*>()) {
                        ++clicks;
                        QTest::mouseClick(cancel, Qt::LeftButton);
                    }
                }
    });
    canceller.start(0);
    VariogramModelDlg dialog(controller.GetGeoData(), controller.GetGeoData().value(wide));
    canceller.stop();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(dialog.IsInitializationCancelled());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CloudPage, TimeSliderMovesTheCloudAndKeepsPairsLeftOutPerInterval)
{
    // Three slices of log zinc scaled by 1, 1.5 and 2: the cloud's top is (max - min)^2 times the
    // square of the scale.
    ASSERT_GE(AddSlices(), 0);
    const double top =
        std::pow(*std::max_element(zinc.cbegin(), zinc.cend()) - *std::min_element(zinc.cbegin(), zinc.cend()), 2);
    auto dialog = Open();
    ASSERT_NO_FATAL_FAILURE(PickDataset(*dialog, QStringLiteral("slices")));
    ASSERT_EQ(dialog->GetModelTimeStamps().size(), 3);
    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
    VariogramCloudWidget* page = dialog->mCloudWidget;
    VariogramCloudFrame* frame = page->mCloudView;
    Type(page->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
    QTest::mouseClick(page->mShowFrequencyRasterCheckBox, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_NEAR(frame->mMaximumSemivariance, top, 1e-12 * top);

    // Every pair in the upper half of the first interval's cloud left out.
    QWidget* viewport = frame->viewport();
    const QList<TimeStamp> stamps = dialog->GetModelTimeStamps();
    Drag(viewport, QPoint(1, 1), QPoint(viewport->width() - 2, viewport->height() / 2));
    ContextCommand(viewport, QPoint(viewport->width() / 2, viewport->height() / 4),
                   QStringLiteral("Exclude data pairs"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->GetVariogramModel().excludedPairs.value(stamps.at(0)).isEmpty(), 5000);
    const QSet<qint64> firstOut = dialog->GetVariogramModel().excludedPairs.value(stamps.at(0));
    // gstat's pairs well above half the top are out, those well below are in; a pair within 3
    // pixels of the rectangle's edges may go either way.
    const double width = viewport->width();
    const double height = viewport->height();
    for (const RPair& p : GstatCloud()) {
        const double x = p.dist / 500.0 * width;
        const double y = height - p.squared / top * height;
        if (x < 3.0 || x > width - 5.0 || std::abs(y - height / 2) < 3.0)
            continue;
        EXPECT_EQ(firstOut.contains(qint64(VariogramPairKey(quint64(p.first), quint64(p.second)))), y < height / 2)
            << p.first << "-" << p.second;
    }
    auto redPixels = [&] {
        const QImage image = viewport->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        return red;
    };
    QTRY_VERIFY_WITH_TIMEOUT(redPixels() > 0, 5000);

    // The last interval: its own top, nothing left out there, no red point.
    dialog->mTimeIntervalSlider->setFocus();
    QTest::keyClick(dialog->mTimeIntervalSlider, Qt::Key_End);
    QTRY_VERIFY_WITH_TIMEOUT(frame->mModelTimeIndex == 2 && !frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_NEAR(frame->mMaximumSemivariance, 4.0 * top, 1e-12 * top);
    EXPECT_EQ(page->mYAxisCloudLabelFrame->UpperLabel(), FormatNumberToWidth(4.0 * top, 8));
    EXPECT_TRUE(dialog->GetVariogramModel().excludedPairs.value(stamps.at(2)).isEmpty());
    EXPECT_EQ(frame->mPairCount, 1601);
    EXPECT_EQ(redPixels(), 0);

    // Back at the first: its pairs are red again.
    QTest::keyClick(dialog->mTimeIntervalSlider, Qt::Key_Home);
    QTRY_VERIFY_WITH_TIMEOUT(frame->mModelTimeIndex == 0 && !frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_NEAR(frame->mMaximumSemivariance, top, 1e-12 * top);
    EXPECT_GT(redPixels(), 0);
    EXPECT_EQ(dialog->GetVariogramModel().excludedPairs.value(stamps.at(0)), firstOut);
}

TEST_F(CloudPage, StoredModelBringsBackItsCloudFieldsAndPairs)
{
    // gstat's cloud within 500 in the direction 45 +- 22.5 degrees; its first pair is left out.
    std::vector<RPair> band;
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("meuse_cloud.txt")))
        if (row.at(0) == QLatin1String("dir45"))
            band.push_back({ row.at(1).toInt(), row.at(2).toInt(), row.at(3).toDouble(), 2.0 * row.at(4).toDouble() });
    ASSERT_EQ(band.size(), 465u);
    const quint64 out = VariogramPairKey(quint64(band.front().first), quint64(band.front().second));
    VariogramModel stored;
    stored.name = QStringLiteral("stored");
    stored.datasetId = DataId(zincId);
    stored.cloudMaxDistance = 500;
    stored.cloudAngle = 45;
    stored.cloudTolerance = 22.5;
    stored.frequencyRasterResolution = 5;
    stored.showFrequencyRaster = false;
    stored.excludedPairs.insert(TimeStamp(0, 50, true, true), { qint64(out) });

    auto dialog = Open();
    ASSERT_TRUE(dialog->SetVariogramModel(stored));
    VariogramCloudWidget* page = dialog->mCloudWidget;
    EXPECT_EQ(page->mCloudMaxDistanceLineEdit->text(), QStringLiteral("500"));
    EXPECT_EQ(page->mCloudAngleLineEdit->text(), QStringLiteral("45"));
    EXPECT_EQ(page->mCloudToleranceLineEdit->text(), QStringLiteral("22.5"));
    EXPECT_EQ(page->mFrequencyRasterResolutionSpinBox->value(), 5);
    EXPECT_FALSE(page->mShowFrequencyRasterCheckBox->isChecked());

    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
    VariogramCloudFrame* frame = page->mCloudView;
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_EQ(frame->mPairCount, 465);
    int red = 0;
    for (QGraphicsItem* item : frame->scene()->items())
        if (item->data(2).toBool()) {
            ++red;
            EXPECT_EQ(VariogramPairKey(quint64(item->data(0).toInt()), quint64(item->data(1).toInt())), out);
        }
    EXPECT_EQ(red, 1);
    const VariogramModel rebuilt = dialog->GetVariogramModel();
    EXPECT_EQ(rebuilt.excludedPairs.value(TimeStamp(0, 50, true, true)), QSet<qint64> { qint64(out) });
    EXPECT_DOUBLE_EQ(rebuilt.cloudAngle, 45.0);
    EXPECT_EQ(rebuilt.frequencyRasterResolution, 5);
}

TEST_F(CloudPage, WhiteUntilADatasetAndStopLeavesAPartialCloudThatRecalculates)
{
    auto dialog = Open();
    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
    VariogramCloudWidget* page = dialog->mCloudWidget;
    VariogramCloudFrame* frame = page->mCloudView;
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mUpdatePosted, 5000);
    {
        const QImage image = frame->viewport()->grab().toImage();
        int other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                other += image.pixelColor(x, y) == QColor(Qt::white) ? 0 : 1;
        EXPECT_EQ(other, 0);
    }
    Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    Type(page->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted, 10000);
    EXPECT_EQ(frame->mPairCount, 1601);

    // Stop pressed as soon as the cloud reports: a warning, the pairs found so far drawn.
    QStringList warnings;
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (dialog->mStopProgressButton->isEnabled()
            && dialog->mProgressTextLabel->text() == QStringLiteral("Calculating cloud plot:")) {
            stopper.stop();
            QTest::mouseClick(dialog->mStopProgressButton, Qt::LeftButton);
        }
    });
    {
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warnings << box->windowTitle() + QStringLiteral(": ") + box->text();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        stopper.start(0);
        // The same distance again still recalculates.
        Type(page->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
        QTRY_VERIFY_WITH_TIMEOUT(!warnings.isEmpty() && !frame->mDirty && !frame->mComputing, 10000);
    }
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Variogram cloud plot: Creation of the variogram cloud was "
                                                     "terminated before it was complete.") });
    EXPECT_GT(frame->mPairCount, 0);
    EXPECT_LT(frame->mPairCount, 1601);
    EXPECT_TRUE(dialog->mCloudWidget->isEnabled());

    // The next request computes the whole cloud again.
    Type(page->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted && !frame->mComputing, 10000);
    EXPECT_EQ(frame->mPairCount, 1601);
}

// A constant dataset: every pair's squared difference is 0, so the page gives the cloud a vertical
// range of 1 and a finite scale, and the 1601 pairs within 500 (those of log zinc, at the same
// places) are drawn along the bottom of the frame; no model can be fitted to it.
TEST_F(CloudPage, AConstantDatasetDrawsItsPairsAlongTheBottom)
{
    Dataset("flat", QVector<double>(155, 3.0), Span(0, 50));
    auto dialog = Open();
    QStringList boxes;
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    PickDataset(*dialog, QStringLiteral("flat"));
    QTabBar* tabs = dialog->mGraphTabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tabs->count() - 1).center());
    VariogramCloudFrame* frame = dialog->mCloudWidget->mCloudView;
    Type(dialog->mCloudWidget->mCloudMaxDistanceLineEdit, QStringLiteral("500"));
    QTRY_VERIFY_WITH_TIMEOUT(!frame->mDirty && !frame->mUpdatePosted && !frame->mComputing, 10000);
    EXPECT_EQ(frame->mPairCount, 1601);
    EXPECT_EQ(frame->mMaximumSemivariance, 1.0);
    EXPECT_EQ(frame->scene()->sceneRect(), QRectF(0, 0, 500, 1));
    EXPECT_TRUE(std::isfinite(frame->transform().m22()) && frame->transform().m22() < 0);
    // The pairs' marks in the lowest tenth of the frame, none in the upper nine tenths.
    const QImage image = frame->viewport()->grab().toImage();
    int low = 0, high = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ++(y >= image.height() * 9 / 10 ? low : high);
    EXPECT_GT(low, 0);
    EXPECT_EQ(high, 0);
    // Only the fit that follows the dataset's choice has nothing to fit, and says so.
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Invalid model: No best-fitting model could be calculated.  There "
                                                  "are too few data points, they are all coincident, or the data "
                                                  "values are all zero") });
}

TEST_F(CloudPage, StoredPairsOfAnotherIntervalLeaveTheDataItsVariogram)
{
    // The model names pairs for [60, 70] only, where the data has no values: the data's interval
    // [0, 50] leaves nothing out, and its variogram and fit are those of all pairs.
    VariogramModel stored;
    stored.name = QStringLiteral("older");
    stored.datasetId = DataId(zincId);
    stored.excludedPairs.insert(TimeStamp(60, 70, true, true), { qint64(VariogramPairKey(0, 1)) });
    auto dialog = Open();
    ASSERT_TRUE(dialog->SetVariogramModel(stored));
    ASSERT_EQ(dialog->GetModelTimeStamps().size(), 1);
    EXPECT_TRUE(dialog->GetCentroidModels().first().isValid());
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    const VariogramPlotFrame* plot = dialog->mPlotWidget->mPlotFrame;
    EXPECT_TRUE(plot->mNotice.isEmpty()) << plot->mNotice.toStdString();
    int pairs = 0;
    for (int count : plot->mBinCounts)
        pairs += count;
    EXPECT_GT(pairs, 0);
    EXPECT_TRUE(dialog->GetVariogramModel().excludedPairs.value(dialog->GetModelTimeStamps().first()).isEmpty());
}
