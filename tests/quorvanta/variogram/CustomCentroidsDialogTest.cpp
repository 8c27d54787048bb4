// The centroid row of the variogram model dialog as a user meets it, offscreen: six squares of side
// 4 (the last one gone after time 40) weighted by two points each, one weighing 1 and the other 3,
// so that every square stands a quarter of their spacing from its centre towards the heavier one;
// "<none>" putting the squares back; a weight dataset whose intervals cover only part of the
// squares' narrowing the model intervals; the export of the weighted centroids; and a stored model
// that names its weights, loaded again with them and without them.

#include "InstalledController.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "../../variograms/computations/SquareGeographies.h"
#include "UserKeys.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "pluginapi/ObjectGeometryAPI.h"
#include "pluginapi/RasterAPI.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/WeightedCentroidsExport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QVector<QPointF>& places = SquareGeographies::GridPlaces();
const QVector<double> values = { 1, 3, 4, 2, 5, 9 };

// Even squares lean east, odd ones west: points 1 left and right of the centre weigh 1 and 3
// (or 3 and 1), so the centroid is 0.5 from the centre.
QPointF WeightedPlace(int i) { return places[i] + QPointF(i % 2 == 0 ? 0.5 : -0.5, 0); }

class CustomCentroidsDialog : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        mSquares = SquareGeographies::SixSquares();
        ASSERT_GE(mSquares, 0);
        const int z = VELT_NewVectorDataset(mSquares, QStringLiteral("z"), VectorStorage::TimeSlice,
                                            DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(z, 0, Span(0, 100), values, {}, false, true));
        QVector<QPointF> points;
        QVector<double> weights;
        for (int i = 0; i < places.size(); ++i) {
            points << places[i] - QPointF(1, 0) << places[i] + QPointF(1, 0);
            weights << (i % 2 == 0 ? 1 : 3) << (i % 2 == 0 ? 3 : 1);
        }
        const int geography = PointGeography(points);
        ASSERT_GE(geography, 0);
        mPeople = VELT_NewVectorDataset(geography, QStringLiteral("people"), VectorStorage::TimeSlice,
                                        DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mPeople, 0, Span(0, 100), weights, {}, false, true));
        // The same weights, known only until time 30.
        mRecent = VELT_NewVectorDataset(geography, QStringLiteral("recent"), VectorStorage::TimeSlice,
                                        DataTypeCode::Decimal, 1, QString());
        ASSERT_TRUE(VELT_AddDataValues(mRecent, 0, Span(0, 30), weights, {}, false, true));
    }

    std::unique_ptr<VariogramModelDlg> Open()
    {
        auto dialog =
            std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(mSquares));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static bool AllValid(const VariogramModelDlg& dialog)
    {
        const QMap<TimeStamp, VariogramModelAtT> models = dialog.GetCentroidModels();
        bool valid = !models.isEmpty();
        for (const VariogramModelAtT& model : models)
            valid = valid && model.isValid();
        return valid;
    }

    // Chooses the weight geography and then its first dataset, as keys would.
    static void ChooseWeights(VariogramModelDlg& dialog)
    {
        UserKeys::Next(dialog.mCentroidWeightGeographyCombo);
        UserKeys::Next(dialog.mCentroidWeightDatasetCombo);
    }

    int mSquares = -1;
    int mPeople = -1;
    int mRecent = -1;
};

} // namespace

TEST_F(CustomCentroidsDialog, WeightsMoveTheSquaresAndNoneBringsThemBack)
{
    auto dialog = Open();
    // The row opens once a dataset is chosen.
    EXPECT_FALSE(dialog->mCentroidWeightGeographyCombo->isEnabled());
    UserKeys::Next(dialog->mDatasetCombo);
    ASSERT_TRUE(AllValid(*dialog));
    EXPECT_TRUE(dialog->mCentroidWeightGeographyCombo->isEnabled());
    EXPECT_FALSE(dialog->mCentroidWeightDatasetCombo->isEnabled());
    EXPECT_FALSE(dialog->mExportCentroidsButton->isEnabled());
    ASSERT_EQ(dialog->mCentroidWeightGeographyCombo->itemText(0), QStringLiteral("<none>"));

    UserKeys::Next(dialog->mCentroidWeightGeographyCombo);
    ASSERT_TRUE(dialog->mCentroidWeightDatasetCombo->isEnabled());
    ASSERT_EQ(dialog->mCentroidWeightDatasetCombo->count(), 3);
    EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->itemText(0), QStringLiteral("<specify>"));
    EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->itemText(1), QStringLiteral("people"));
    // A weight geography without its dataset keeps OK and the export shut.
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    EXPECT_FALSE(dialog->mExportCentroidsButton->isEnabled());
    // "<specify>" chosen again changes nothing.
    QMetaObject::invokeMethod(dialog.get(), "on_mCentroidWeightDatasetCombo_activated", Q_ARG(int, 0));
    EXPECT_FALSE(dialog->UsesCustomCentroids());
    EXPECT_EQ(dialog->GetCentroids(20), places);

    UserKeys::Next(dialog->mCentroidWeightDatasetCombo);
    ASSERT_TRUE(dialog->UsesCustomCentroids());
    EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->itemText(0), QStringLiteral("people"));
    QVector<QPointF> weighted;
    for (int i = 0; i < places.size(); ++i)
        weighted.append(WeightedPlace(i));
    EXPECT_EQ(dialog->GetCentroids(20), weighted);
    // The square gone after 40 has no place later.
    const QVector<QPointF> late = dialog->GetCentroids(70);
    EXPECT_EQ(late.mid(0, 5), weighted.mid(0, 5));
    EXPECT_TRUE(std::isnan(late.last().x()) && std::isnan(late.last().y()));
    EXPECT_TRUE(AllValid(*dialog));
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    EXPECT_TRUE(dialog->mExportCentroidsButton->isEnabled());
    EXPECT_EQ(int(dialog->GetVariogramModel().centroidWeightDatasetId), mPeople);

    // Back to "<none>": the squares' own centroids, fitted again.
    dialog->mCentroidWeightGeographyCombo->setFocus();
    QTest::keyClick(dialog->mCentroidWeightGeographyCombo, Qt::Key_Up);
    EXPECT_FALSE(dialog->UsesCustomCentroids());
    EXPECT_EQ(dialog->GetCentroids(20), places);
    EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->count(), 0);
    EXPECT_FALSE(dialog->mCentroidWeightDatasetCombo->isEnabled());
    EXPECT_FALSE(dialog->mExportCentroidsButton->isEnabled());
    EXPECT_EQ(dialog->GetTimeStamps().size(), 2);
    EXPECT_TRUE(AllValid(*dialog));
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    EXPECT_EQ(int(dialog->GetVariogramModel().centroidWeightDatasetId), -1);
}

TEST_F(CustomCentroidsDialog, WeightsOfPartOfTheTimeNarrowTheIntervals)
{
    auto dialog = Open();
    UserKeys::Next(dialog->mDatasetCombo);
    // The squares' intervals [0, 40] and (40, 100].
    ASSERT_EQ(dialog->GetModelTimeStamps().size(), 2);
    UserKeys::Next(dialog->mCentroidWeightGeographyCombo);
    UserKeys::Next(dialog->mCentroidWeightDatasetCombo);
    UserKeys::Next(dialog->mCentroidWeightDatasetCombo);
    ASSERT_EQ(dialog->mCentroidWeightDatasetCombo->currentText(), QStringLiteral("recent"));
    ASSERT_TRUE(dialog->UsesCustomCentroids());
    // "recent" is known over [0, 30] only: one model interval is left, and it holds no later time.
    const QList<TimeStamp> stamps = dialog->GetModelTimeStamps();
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_TRUE(stamps.first().contains(20));
    EXPECT_FALSE(stamps.first().contains(35));
    EXPECT_TRUE(AllValid(*dialog));
}

TEST_F(CustomCentroidsDialog, TheWeightedCentroidsAreExported)
{
    auto dialog = Open();
    UserKeys::Next(dialog->mDatasetCombo);
    ChooseWeights(*dialog);
    ASSERT_TRUE(dialog->mExportCentroidsButton->isEnabled());
    for (int run = 0; run < 2; ++run) {
        const QList<int> before = controller.GetGeoData().keys();
        QTest::mouseClick(dialog->mExportCentroidsButton, Qt::LeftButton);
        QList<int> added = controller.GetGeoData().keys();
        for (int id : before)
            added.removeAll(id);
        ASSERT_EQ(added.size(), 1) << run;
        MGeoData* exported = controller.GetGeoData().value(added.first());
        EXPECT_EQ(exported->GetName(), QStringLiteral("Weighted centroids"));
        const QString history = exported->GetMetaData().getData(QStringLiteral("History")).toString();
        EXPECT_TRUE(history.startsWith(QStringLiteral("Weighted centroids created on "))) << history.toStdString();
        EXPECT_TRUE(history.endsWith(QStringLiteral(" using dataset people in ")
                                     + controller.GetGeoData().value(DataId(mPeople).GeoId())->GetName()
                                     + QStringLiteral(" geography.\n")))
            << history.toStdString();
        const GeoProps properties = exported->GetProperties();
        EXPECT_EQ(properties.geoType, GeoProps::Points);
        ASSERT_EQ(properties.objectCount, 6u);
        const MDataSource* source = exported->GetDataSource();
        QMap<QString, int> byName;
        for (const DataId& id : source->GetDatasetIds())
            byName.insert(source->GetDisplayName(int(id)), int(id));
        ASSERT_EQ(byName.keys(), (QStringList { QStringLiteral("X"), QStringLiteral("Y") }));
        EXPECT_EQ(VELT_GetDatasetMetaData(byName.value(QStringLiteral("Y")), QStringLiteral("Origin")),
                  QStringLiteral("Variogram model dialog"));
        for (int object = 0; object < 6; ++object)
            for (qint64 t : { 20, 70 }) {
                double x = 0, y = 0;
                const bool present = object < 5 || t < 40;
                EXPECT_EQ(VELT_GetDataValue(byName.value(QStringLiteral("X")), 0, unsigned(object), t, x), present)
                    << object << " at " << t;
                EXPECT_EQ(VELT_GetDataValue(byName.value(QStringLiteral("Y")), 0, unsigned(object), t, y), present)
                    << object << " at " << t;
                if (present) {
                    EXPECT_EQ(QPointF(x, y), WeightedPlace(object)) << object << " at " << t;
                    QPointF point;
                    ASSERT_TRUE(VELT_GetPointVertex(added.first(), unsigned(object), t, point));
                    EXPECT_EQ(point, WeightedPlace(object)) << object << " at " << t;
                }
            }
    }
    // Exporting changes nothing in the dialog.
    EXPECT_TRUE(dialog->UsesCustomCentroids());
    EXPECT_TRUE(dialog->OKButton->isEnabled());
}

TEST_F(CustomCentroidsDialog, AStoredModelBringsItsWeightsBack)
{
    VariogramModel stored;
    {
        auto dialog = Open();
        UserKeys::Next(dialog->mDatasetCombo);
        ChooseWeights(*dialog);
        ASSERT_TRUE(dialog->OKButton->isEnabled());
        stored = dialog->GetVariogramModel();
    }
    ASSERT_EQ(int(stored.centroidWeightDatasetId), mPeople);
    {
        auto dialog = Open();
        VariogramModel copy = stored;
        ASSERT_TRUE(dialog->SetVariogramModel(copy));
        EXPECT_TRUE(dialog->UsesCustomCentroids());
        EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->currentText(), QStringLiteral("people"));
        EXPECT_EQ(dialog->GetCentroids(20).first(), WeightedPlace(0));
        EXPECT_TRUE(dialog->mExportCentroidsButton->isEnabled());
        EXPECT_TRUE(dialog->OKButton->isEnabled());
        EXPECT_EQ(int(dialog->GetVariogramModel().centroidWeightDatasetId), mPeople);
    }
    // The weights are gone: the squares stand at their own centroids until others are chosen.
    MGeoData* weights = controller.GetGeoData().value(DataId(mPeople).GeoId());
    ASSERT_TRUE(weights->GetDataSource()->RemoveDataset(mPeople));
    {
        auto dialog = Open();
        VariogramModel copy = stored;
        ASSERT_TRUE(dialog->SetVariogramModel(copy));
        EXPECT_FALSE(dialog->UsesCustomCentroids());
        EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->currentText(), QStringLiteral("<specify>"));
        EXPECT_EQ(dialog->GetCentroids(20), places);
        EXPECT_FALSE(dialog->OKButton->isEnabled());
        EXPECT_FALSE(dialog->mExportCentroidsButton->isEnabled());
    }
}

// A raster of 4 x 2 pixels 10 wide weighted by one of 8 x 4 pixels 5 wide over the same box whose
// weights grow to the east, 1 + c in weight column c: the four weight centres in pixel (C, R) lie at
// x 10 C + 2.5 and 10 C + 7.5, weighing 1 + 2 C and 2 + 2 C, and evenly in y.
TEST_F(CustomCentroidsDialog, APixelStandsAtTheWeightedMeanOfTheWeightPixelsInIt)
{
    const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 2, 4, QRectF(0, 0, 40, 20), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(grid, 0);
    const int z = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(
        VELT_AddRasterValues(z, 0, Span(0, 100), QVector<double> { 1, 3, 2, 5, 4, 6, 9, 7 }, -9999.0, true, true));
    const int fine = VELT_CreateNewRasterGeography(QStringLiteral("fine"), 4, 8, QRectF(0, 0, 40, 20), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(fine, 0);
    QVector<double> weights;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            weights.append(1 + c);
    const int w = VELT_NewRasterDataset(fine, QStringLiteral("w"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_TRUE(VELT_AddRasterValues(w, 0, Span(0, 100), weights, -9999.0, true, true));

    auto dialog = std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(grid));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    UserKeys::Next(dialog->mDatasetCombo);
    // Only other rasters weigh a raster's pixels.
    ASSERT_EQ(dialog->mCentroidWeightGeographyCombo->count(), 2);
    EXPECT_EQ(dialog->mCentroidWeightGeographyCombo->itemText(1), QStringLiteral("fine"));
    ChooseWeights(*dialog);
    ASSERT_TRUE(dialog->UsesCustomCentroids());
    const QVector<QPointF> centroids = dialog->GetCentroids(50);
    ASSERT_EQ(centroids.size(), 8);
    for (int k = 0; k < 8; ++k) {
        const int column = k % 4;
        const int row = k / 4;
        const double left = 2.5 * (1 + 2 * column), right = 7.5 * (2 + 2 * column);
        const QPointF expected(10 * column + (left + right) / (3 + 4 * column), 20 - 10 * row - 5);
        EXPECT_NEAR(centroids[k].x(), expected.x(), 1e-12) << k;
        EXPECT_NEAR(centroids[k].y(), expected.y(), 1e-12) << k;
    }
    EXPECT_TRUE(AllValid(*dialog));
    EXPECT_TRUE(dialog->OKButton->isEnabled());
}

// Stop pressed while the weighted centroids are worked out: the row goes back to "<specify>" and the
// squares stay at their own centroids; a stored model whose centroids are stopped is not loaded.
TEST_F(CustomCentroidsDialog, StoppingTheCentroidsKeepsTheSquaresWhereTheyWere)
{
    VariogramModel stored;
    {
        auto dialog = Open();
        UserKeys::Next(dialog->mDatasetCombo);
        const QMap<TimeStamp, VariogramModelAtT> before = dialog->GetCentroidModels();
        UserKeys::Next(dialog->mCentroidWeightGeographyCombo);
        // The Stop button is live as soon as the computation shows its progress.
        QTimer::singleShot(0, dialog->mStopProgressButton,
                           [&] { QTest::mouseClick(dialog->mStopProgressButton, Qt::LeftButton); });
        UserKeys::Next(dialog->mCentroidWeightDatasetCombo);
        EXPECT_FALSE(dialog->UsesCustomCentroids());
        EXPECT_EQ(dialog->mCentroidWeightDatasetCombo->currentText(), QStringLiteral("<specify>"));
        EXPECT_EQ(dialog->GetCentroids(20), places);
        EXPECT_EQ(dialog->GetCentroidModels(), before);
        EXPECT_FALSE(dialog->mExportCentroidsButton->isEnabled());
        EXPECT_FALSE(dialog->OKButton->isEnabled());
        // Chosen again without a stop, the weights take.
        UserKeys::Next(dialog->mCentroidWeightDatasetCombo);
        ASSERT_TRUE(dialog->UsesCustomCentroids());
        stored = dialog->GetVariogramModel();
    }
    auto dialog = Open();
    QTimer::singleShot(0, dialog->mStopProgressButton,
                       [&] { QTest::mouseClick(dialog->mStopProgressButton, Qt::LeftButton); });
    VariogramModel copy = stored;
    EXPECT_FALSE(dialog->SetVariogramModel(copy));
    EXPECT_FALSE(dialog->UsesCustomCentroids());
}
