// The variogram model dialog on polygons, offscreen: the polygons stand at their area centroids in
// every object interval, one that is gone stands at infinity and pairs with nothing, and the
// empirical variogram between the centroids equals the one between points at the same places.

#include "InstalledController.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "../../variograms/computations/SquareGeographies.h"
#include "UserKeys.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "velt_error.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Six places on a 3 x 2 grid of spacing 10 with values that rise to the east.
const QVector<QPointF>& places = SquareGeographies::GridPlaces();
const QVector<double> values = { 1, 3, 4, 2, 5, 9 };

class PolygonModelDialog : public InstalledController
{
protected:
    // Squares of side 4 around the places, the last one gone after time 40; or the places as points.
    int Squares() { return SquareGeographies::SixSquares(); }

    int Points()
    {
        return BuildGeography(QRectF(0, 0, 30, 20), 0, 100, [] {
            for (int i = 0; i < places.size(); ++i)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), places[i],
                                          Span(0, i == places.size() - 1 ? 40 : 100)))
                    return false;
            return true;
        });
    }

    static void AddValues(int geography)
    {
        const int id = VELT_NewVectorDataset(geography, QStringLiteral("z"), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, {}, false, true));
    }

    std::unique_ptr<VariogramModelDlg> Open(int geography)
    {
        auto dialog =
            std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(geography));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
};

} // namespace

TEST_F(PolygonModelDialog, PolygonsStandAtTheirCentroids)
{
    const int squares = Squares();
    ASSERT_GE(squares, 0);
    AddValues(squares);
    EXPECT_TRUE(VariogramModelDlg::Refusal(*controller.GetGeoData().value(squares)).isEmpty());
    auto dialog = Open(squares);
    ASSERT_FALSE(dialog->IsInitializationCancelled());
    // Object intervals [0, 40] and (40, 100].
    ASSERT_EQ(dialog->GetTimeStamps().size(), 2);
    EXPECT_EQ(dialog->GetCentroids(20), places);
    const QVector<QPointF> late = dialog->GetCentroids(70);
    ASSERT_EQ(late.size(), places.size());
    EXPECT_EQ(late.mid(0, 5), places.mid(0, 5));
    EXPECT_TRUE(std::isinf(late.last().x()) && std::isinf(late.last().y()));
    // No interval holds a time past the geography's end.
    EXPECT_THROW(dialog->GetCentroids(500), velt_error);

    // Picking the dataset fits a model between the centroids.
    UserKeys::Next(dialog->mDatasetCombo);
    ASSERT_FALSE(dialog->GetCentroidModels().isEmpty());
    EXPECT_TRUE(dialog->GetCentroidModels().first().isValid());
    EXPECT_TRUE(dialog->OKButton->isEnabled());
}

TEST_F(PolygonModelDialog, CentroidsPairAsPointsAtTheSamePlaces)
{
    const int squares = Squares();
    const int points = Points();
    ASSERT_GE(squares, 0);
    ASSERT_GE(points, 0);
    AddValues(squares);
    AddValues(points);
    QVector<QPair<double, double>> byPolygons;
    QVector<QPair<double, double>> byPoints;
    for (const auto& [geography, result] :
         { std::make_pair(squares, &byPolygons), std::make_pair(points, &byPoints) }) {
        auto dialog = Open(geography);
        UserKeys::Next(dialog->mDatasetCombo);
        VariogramPlotFrame* plot = dialog->mPlotWidget->mPlotFrame;
        QTRY_VERIFY_WITH_TIMEOUT(!plot->mValuesStale && !plot->mValues.isEmpty(), 10000);
        *result = plot->mValues;
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    }
    ASSERT_FALSE(byPoints.isEmpty());
    EXPECT_EQ(byPolygons, byPoints);
    bool anyPairs = false;
    for (const auto& value : byPoints)
        anyPairs = anyPairs || value.second > 0;
    EXPECT_TRUE(anyPairs);
}
