// Auto-fit in the variogram model dialog, offscreen, on the cadmium of gstat's jura.pred
// (tests/data/variogram/jura_cd.txt): one spherical structure with equal lag weights on the
// proposed 10 lags of 0.333731 gives the least-squares model that R found on gstat's empirical
// variogram of the same lags (tests/data/variogram/fit_minima.R), not the nearly straight line at
// the range's bound.

#include "CheckableComboBox.h"
#include "FitMinimaReference.h"
#include "InstalledController.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "UserKeys.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotWidget.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may delete the pointer.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class AutoFitMinimum : public InstalledController
{
};

} // namespace

TEST_F(AutoFitMinimum, JuraCadmiumSphericalIsTheLeastSquaresModel)
{
    QVector<QPointF> places;
    QVector<double> cadmium;
    QFile file(TestPaths::Data(QStringLiteral("variogram/jura_cd.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (row.size() == 3 && !row.at(0).startsWith(QLatin1Char('#'))) {
            places.append({ row.at(0).toDouble(), row.at(1).toDouble() });
            cadmium.append(row.at(2).toDouble());
        }
    }
    // Catches rows lost or gained by the loose parsing above, and guarantees that places.first()
    // below has an element to return.
    ASSERT_EQ(places.size(), 259);
    // The geography's box is the points' box, whose diagonal the proposed lags follow.
    double left = places.first().x(), right = left, bottom = places.first().y(), top = bottom;
    for (const QPointF& p : places) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    const QRectF box(left, bottom, right - left, top - bottom);
    // Each point becomes an object of its own, in file order, so cadmium's value i belongs to
    // object i. The first failed insertion ends the lambda with false.
    const int geography = BuildGeography(box, 0, 100, [&] {
        for (const QPointF& p : places)
            if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                return false;
        return true;
    });
    ASSERT_GE(geography, 0);
    const int dataset = VELT_NewVectorDataset(geography, QStringLiteral("Cd"), VectorStorage::TimeSlice,
                                              DataTypeCode::Decimal, 1, QString());
    // The values' interval 0 to 50 lies within the 0 to 100 for which the objects exist.
    ASSERT_TRUE(VELT_AddDataValues(dataset, 0, Span(0, 50), cadmium, {}, false, true));

    auto dialog =
        std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(geography));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    UserKeys::Next(dialog->mDatasetCombo);
    ASSERT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("Cd"));
    // The proposed lags: a tenth of half the diagonal of the points' box.
    EXPECT_EQ(dialog->mPlotWidget->mLagCountLineEdit->text(), QStringLiteral("10"));
    // Ten lags of 0.333731 reach 3.33731, half of a diagonal of about 6.675.
    EXPECT_EQ(dialog->mPlotWidget->mLagLineEdit->text(), QStringLiteral("0.333731"));

    int answered = 0;
    {
        // Installed before the button is clicked, because the settings dialog has to be answered
        // while it is open. Modal widgets of other types are ignored and not counted.
        ModalAnswerer answerer([&answered](QWidget* modal) {
            auto* specs = qobject_cast<ModelFittingSpecsDlg*>(modal);
            if (!specs)
                return;
            ++answered;
            QRadioButton* one = specs->mOneModelRadioButton;
            // Clicks near the left edge, on the button's indicator: a radio button reacts only
            // over its indicator and label, which the centre of a wide widget can miss.
            QTest::mouseClick(one, Qt::LeftButton, {}, QPoint(6, one->height() / 2));
            // Clearing first leaves a single candidate type; the type check on the fitted model
            // below confirms that item data 1 is the spherical one.
            specs->mSingleModelComboBox->uncheckAll();
            specs->mSingleModelComboBox->setChecked(specs->mSingleModelComboBox->findData(1), true);
            EXPECT_EQ(specs->mLagWeightsComboBox->currentIndex(), 0);
            QTest::mouseClick(specs->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->mModelParametersWidget->mCalculateBestFitButton, Qt::LeftButton);
    }
    // With no answer, the checks below could be looking at a model that this fit did not produce.
    EXPECT_EQ(answered, 1);

    const VariogramModelAtT model = dialog->GetCentroidModels().first();
    // Guards at(1), where the fitted structure is expected.
    ASSERT_EQ(model.basicModels.size(), 2);
    EXPECT_EQ(model.basicModels.at(1).type, VariogramBasicModel::Spherical);
    const FitMinimaReference& reference = FitMinimaReference::Get();
    const EmpiricalVariogram jura = reference.variograms.value(QStringLiteral("jura"));
    // value() returns a default-constructed variogram for an unknown key, so missing reference
    // data stops here, before last() is called on an empty list.
    ASSERT_EQ(jura.values.size(), 10);
    const FitMinimaReference::Case* minimum =
        reference.OneStructure(QStringLiteral("jura"), VariogramBasicModel::Spherical, 1);
    ASSERT_NE(minimum, nullptr);
    EXPECT_LT(model.basicModels.at(1).maximumRange, jura.values.last().first);
    for (const QPair<double, double>& value : jura.values) {
        const double expected = reference.SphericalValue(*minimum, value.first);
        // Curves are compared instead of parameters, with a relative tolerance: an expected 0.8
        // allows a deviation of 0.00008.
        EXPECT_NEAR(model.GetModelValue(value.first, 0.0), expected, 1e-4 * expected) << "at " << value.first;
    }
}
