// The deconvolution page over two time intervals, offscreen: six squares of side 4 on a 3 x 2 grid,
// the last one gone after time 40, so that the data variance (of the values present, divided by
// their count) is 40 / 6 in [0, 40] and 2 in (40, 100]. The current point-support model is scaled
// to the other interval by the ratio of the variances, or by the other variance alone when the
// current one is 0; a fit over both intervals first fits a centroid model where one is missing and
// moves the progress bar forward only; the vertical axis is labelled from the plot's largest value.

#include "InstalledController.h"
#include "MersenneTwister.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "../../variograms/computations/SquareGeographies.h"
#include "UserKeys.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/VariogramDeconvolutionTabWidget.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotLabelFrame.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QVector<QPointF>& places = SquareGeographies::GridPlaces();

class DeconvolutionAcrossTime : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        mSquares = SquareGeographies::SixSquares();
        ASSERT_GE(mSquares, 0);
    }

    void AddDataset(const QString& name, const QVector<double>& early, const QVector<double>& late)
    {
        const int id =
            VELT_NewVectorDataset(mSquares, name, VectorStorage::TimeSlice, DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(id, 0, Span(0, 40), early, {}, false, true));
        // The square gone after 40 has no value then.
        ASSERT_TRUE(VELT_AddDataValues(id, 0, Span(40, 100, false, true), late, { 5 }, false, true));
    }

    // The dialog on the dataset at the combo's position, its page showing 4 random points per square.
    std::unique_ptr<VariogramModelDlg> Open(int position)
    {
        auto dialog =
            std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(mSquares));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        for (int k = 0; k < position; ++k)
            UserKeys::Next(dialog->mDatasetCombo);
        VariogramDeconvolutionTabWidget* tab = dialog->mDeconvolutionTab;
        dialog->mMainTabWidget->setCurrentWidget(tab);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab));
        QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
        QSpinBox* count = tab->mDiscretizationRandomPointCountSpinBox;
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("4"));
        QTest::keyClick(count, Qt::Key_Return);
        return dialog;
    }

    int mSquares = -1;
};

VariogramModelAtT PointModel()
{
    VariogramModelAtT model;
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.5, 0, 0, 0),
                          VariogramBasicModel(VariogramBasicModel::Spherical, 2.0, 0, 12, 12) };
    return model;
}

} // namespace

TEST_F(DeconvolutionAcrossTime, TheCurrentModelIsScaledByTheVarianceRatio)
{
    // Early values 1 3 4 2 5 9: mean 4, squares 9 1 0 4 1 25, variance 40 / 6. Late values of the
    // five squares left 1 3 4 2 5: mean 3, variance 10 / 5 = 2. The flat dataset has variance 0 early.
    AddDataset(QStringLiteral("rising"), { 1, 3, 4, 2, 5, 9 }, { 1, 3, 4, 2, 5, 0 });
    AddDataset(QStringLiteral("flat"), { 3, 3, 3, 3, 3, 3 }, { 1, 3, 4, 2, 5, 0 });
    const struct
    {
        int position;
        double ratio;
    } cases[] = { { 1, 2.0 / (40.0 / 6.0) }, { 2, 2.0 } };
    for (const auto& c : cases) {
        auto dialog = Open(c.position);
        VariogramDeconvolutionTabWidget* tab = dialog->mDeconvolutionTab;
        const QList<TimeStamp> keys = dialog->GetModelTimeStamps();
        ASSERT_EQ(keys.size(), 2) << c.position;
        ASSERT_EQ(tab->mDeconvolutionTimeIntervalSlider->value(), 0);
        // A hand edit of the first interval's point-support model, then the model across time.
        emit tab->mDeconvolutionModelParsWidget->ModelChangedSignal(PointModel());
        tab->ApplyDeconvolutionModelAcrossTimeSlot();
        const QMap<TimeStamp, VariogramModelAtT> stored = dialog->GetVariogramModel().deconvolutionModel;
        ASSERT_EQ(stored.keys(), keys);
        EXPECT_EQ(stored.first(), PointModel()) << c.position;
        const VariogramModelAtT scaled = stored.last();
        ASSERT_EQ(scaled.basicModels.size(), 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(scaled.basicModels[k].contribution, PointModel().basicModels[k].contribution * c.ratio, 1e-12)
                << c.position << " structure " << k;
            EXPECT_EQ(scaled.basicModels[k].maximumRange, PointModel().basicModels[k].maximumRange);
        }
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    }
}

TEST_F(DeconvolutionAcrossTime, AFitOverAllIntervalsFitsAMissingCentroidModelFirst)
{
    AddDataset(QStringLiteral("rising"), { 1, 3, 4, 2, 5, 9 }, { 1, 3, 4, 2, 5, 0 });
    MersenneTwisterSeed(11);
    auto dialog = Open(1);
    VariogramDeconvolutionTabWidget* tab = dialog->mDeconvolutionTab;
    const QList<TimeStamp> keys = dialog->GetModelTimeStamps();
    ASSERT_EQ(keys.size(), 2);
    ASSERT_TRUE(dialog->GetCentroidModels().last().isValid());
    // The later interval loses its centroid model.
    dialog->SetModelAtTime(VariogramModelAtT(), keys.last());
    tab->SetCentroidModels(dialog->GetCentroidModels());
    ASSERT_FALSE(dialog->GetCentroidModels().last().isValid());
    // The discretization is made first, under a progress of its own.
    QTest::mouseClick(tab->mRecalculateRegValuesButton, Qt::LeftButton);

    QVector<int> bar;
    QObject::connect(dialog->mProgressBar, &QProgressBar::valueChanged, [&](int value) { bar.append(value); });
    tab->CalculateBestDeconvolutionModelSlot(false);
    EXPECT_TRUE(dialog->GetCentroidModels().last().isValid());
    EXPECT_EQ(dialog->GetVariogramModel().deconvolutionModel.keys(), keys);
    // Each interval fills its half of the bar, the later one's centroid fit, plot values and search one
    // after another: the bar never runs back until it is reset. The plot values show on the bar once
    // computed, however quickly, so a step that fills the half before the search starts it again shows.
    ASSERT_GE(bar.size(), 3);
    if (bar.last() == 0)
        bar.removeLast();
    for (int i = 1; i < bar.size(); ++i)
        EXPECT_GE(bar[i], bar[i - 1]) << "step " << i;
    EXPECT_EQ(bar.last(), 100);
    EXPECT_TRUE(bar.contains(50)) << "the second interval starts half-way";
}

TEST_F(DeconvolutionAcrossTime, TheVerticalAxisIsLabelledFromTheLargestValue)
{
    AddDataset(QStringLiteral("rising"), { 1, 3, 4, 2, 5, 9 }, { 1, 3, 4, 2, 5, 0 });
    auto dialog = Open(1);
    VariogramPlotLabelFrame* axis = dialog->mDeconvolutionTab->mYAxisDeconvolutionPlotLabelFrame;
    const struct
    {
        double ymax;
        const char* upper;
    } cases[] = {
        // Eight characters in fixed point, trailing zeros dropped.
        { 3.14159265, "3.141593" }, { 271.828182, "271.8282" }, { 1.65, "1.65" }, { 12.5, "12.5" }, { 0.0, "0.0" },
    };
    for (const auto& c : cases) {
        dialog->mDeconvolutionTab->YMaxChangedSlot(c.ymax);
        EXPECT_EQ(axis->LowerLabel(), QStringLiteral("0.0"));
        EXPECT_EQ(axis->UpperLabel(), QString::fromLatin1(c.upper)) << c.ymax;
        EXPECT_EQ(axis->LabelFont().family(), QStringLiteral("Microsoft Sans Serif"));
    }
}
