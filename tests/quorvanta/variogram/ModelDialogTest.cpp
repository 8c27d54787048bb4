// The variogram model dialog as a new user meets it, offscreen, on meuse log(zinc) of package sp
// (tests/data/variogram/meuse_points.txt) with its trend as a second dataset: the dataset and the
// estimators picked with the keyboard, the automatic fit, Auto-fit pressed, the nugget typed with
// keys and the model curve seen to move in the grabbed plot, OK building the model, Cancel, and the
// refusals: an empty name, a duplicate name, an estimator dataset whose times miss the data (the
// data over [0, 50], the weights over [60, 70]).

#include "MeuseDialogFixture.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MeuseSamples.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "UserKeys.h"
#include "TestPaths.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotWidget.h"

#include "ModalAnswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QTextStream>

#include "QtWaitsFailTests.h"

using UserKeys::Next;
using UserKeys::Type;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class ModelDialog : public MeuseDialogFixture
{
};

} // namespace

TEST_F(ModelDialog, FittedPerEstimatorEditedWithKeysAndBuiltOnOk)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->mDatasetCombo->itemText(0), QStringLiteral("<specify>"));
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    EXPECT_FALSE(dialog->mRealizationLineEdit->isVisible());

    // The first dataset after "<specify>": fitted at once with the traditional estimator.
    Next(dialog->mDatasetCombo);
    EXPECT_EQ(dialog->mDatasetCombo->currentText(), QStringLiteral("log zinc"));
    EXPECT_EQ(dialog->mDatasetCombo->findText(QStringLiteral("<specify>")), -1);
    ASSERT_EQ(dialog->GetCentroidModels().size(), 1);
    EXPECT_TRUE(dialog->GetCentroidModels().first().isValid());
    EXPECT_TRUE(dialog->OKButton->isEnabled());
    EXPECT_EQ(dialog->mModelNameLineEdit->text(), QStringLiteral("Variogram model"));

    // Standardized, then Residuals: the latter waits for its mean dataset and fits nothing yet.
    Next(dialog->mEstimatorCombo);
    EXPECT_EQ(dialog->mModelNameLineEdit->text(), QStringLiteral("Standardized model"));
    Next(dialog->mEstimatorCombo);
    EXPECT_EQ(dialog->mEstimatorCombo->currentText(), QStringLiteral("Residuals"));
    EXPECT_TRUE(dialog->mEstimatorDatasetCombo->isEnabled());
    EXPECT_FALSE(dialog->GetCentroidModels().first().isValid());
    EXPECT_FALSE(dialog->OKButton->isEnabled());
    Next(dialog->mEstimatorDatasetCombo);
    EXPECT_EQ(dialog->mEstimatorDatasetCombo->currentText(), QStringLiteral("trend"));
    EXPECT_TRUE(dialog->GetCentroidModels().first().isValid());
    EXPECT_EQ(dialog->mModelNameLineEdit->text(), QStringLiteral("Residuals model (using \"trend\")"));
    EXPECT_TRUE(dialog->OKButton->isEnabled());

    // Auto-fit asks for the fitting settings first; their defaults are taken.
    {
        // The model dialog itself is window-modal and may be seen again once the settings close.
        int answered = 0;
        ModalAnswerer answerer([&answered](QWidget* modal) {
            if (auto* specs = qobject_cast<ModelFittingSpecsDlg*>(modal)) {
                ++answered;
                QTest::mouseClick(specs->OKButton, Qt::LeftButton);
            }
        });
        QTest::mouseClick(dialog->mModelParametersWidget->mCalculateBestFitButton, Qt::LeftButton);
        EXPECT_EQ(answered, 1);
    }
    const VariogramModelAtT fitted = dialog->GetCentroidModels().first();
    EXPECT_TRUE(fitted.isValid());
    QTRY_VERIFY(!dialog->mPlotWidget->mPlotFrame->mValuesStale);
    QTest::qWait(200);
    const QImage before = Plot(*dialog);

    // A nugget well above the fitted one lifts the model curve.
    Type(dialog->mModelParametersWidget->mNuggetLineEdit, QStringLiteral("0.3"));
    const VariogramModelAtT edited = dialog->GetCentroidModels().first();
    ASSERT_FALSE(edited.basicModels.isEmpty());
    EXPECT_EQ(edited.basicModels.first(), VariogramBasicModel(VariogramBasicModel::Nugget, 0.3, 0, 0, 0));
    QTRY_VERIFY(Plot(*dialog) != before);

    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const VariogramModel model = dialog->GetVariogramModel();
    EXPECT_EQ(model.name, QStringLiteral("Residuals model (using \"trend\")"));
    EXPECT_EQ(int(model.datasetId), zincId);
    EXPECT_EQ(model.estimator, int(Residuals));
    EXPECT_EQ(int(model.estimatorDatasetId), trendId);
    ASSERT_EQ(model.centroidModel.size(), 1);
    EXPECT_EQ(model.centroidModel.first(), edited);
    EXPECT_EQ(model.deconvolutionModel, model.centroidModel);
    EXPECT_EQ(model.lagCount, dialog->mPlotWidget->mLagCountLineEdit->text().toInt());
}

// Return in a field does not press OK; Escape, like Cancel, rejects the idle dialog.
TEST_F(ModelDialog, ReturnDoesNotCloseAndEscapeOrCancelRejects)
{
    for (const bool escape : { true, false }) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        auto dialog = Open();
        Next(dialog->mDatasetCombo);
        QTest::keyClick(dialog->mModelNameLineEdit, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        if (escape)
            QTest::keyClick(dialog->mModelNameLineEdit, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

TEST_F(ModelDialog, RefusalsKeepTheDialogAndItsModels)
{
    // A stored model already carries the name the user will type.
    {
        VariogramModel stored;
        stored.name = QStringLiteral("zinc");
        stored.datasetId = DataId(zincId);
        MDataset* dataset = controller.GetGeoData().value(geography)->GetDataSource()->GetDataset(zincId);
        ASSERT_NE(dataset, nullptr);
        ASSERT_TRUE(dataset->AddVariogramModel(stored, true));
    }
    auto dialog = Open();
    Next(dialog->mDatasetCombo);
    const VariogramModelAtT fitted = dialog->GetCentroidModels().first();
    ASSERT_TRUE(fitted.isValid());

    struct Answer
    {
        QString title;
        QString text;
    };
    auto press = [&](QPushButton* button, QMessageBox::StandardButton reply) {
        QVector<Answer> seen;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            seen.append({ box->windowTitle(), box->text() });
            QTest::mouseClick(box->button(reply), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return seen;
    };

    Type(dialog->mModelNameLineEdit, QString());
    QVector<Answer> seen = press(dialog->OKButton, QMessageBox::Ok);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().text, QStringLiteral("You must specify a name for the variogram model."));
    EXPECT_TRUE(dialog->isVisible());

    Type(dialog->mModelNameLineEdit, QStringLiteral("zinc"));
    seen = press(dialog->OKButton, QMessageBox::Cancel);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().title, QStringLiteral("Duplicate name"));
    EXPECT_TRUE(dialog->isVisible());

    // Weighted with a dataset of other times: refused with a warning, the models kept.
    Next(dialog->mEstimatorCombo);
    Next(dialog->mEstimatorCombo);
    Next(dialog->mEstimatorCombo);
    EXPECT_EQ(dialog->mEstimatorCombo->currentText(), QStringLiteral("Weighted"));
    ASSERT_GT(dialog->mEstimatorDatasetCombo->findText(QStringLiteral("late")), 0);
    QVector<Answer> warned;
    {
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warned.append({ box->windowTitle(), box->text() });
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        dialog->mEstimatorDatasetCombo->setFocus();
        for (int press = 0; press < 5 && dialog->mEstimatorDatasetCombo->currentText() != QStringLiteral("late");
             ++press)
            QTest::keyClick(dialog->mEstimatorDatasetCombo, Qt::Key_Down);
    }
    ASSERT_FALSE(warned.isEmpty());
    EXPECT_TRUE(warned.last().text.contains(QStringLiteral("do not meet")));
    EXPECT_EQ(dialog->GetCentroidModels().size(), 1);
}

TEST_F(ModelDialog, StopDuringAFitOfEveryIntervalKeepsTheModelsFittedSoFar)
{
    // Three slices of log zinc, each scaled apart, so that each interval has a model of its own.
    ASSERT_GE(AddSlices(), 0);
    auto dialog = Open();
    ASSERT_NO_FATAL_FAILURE(PickDataset(*dialog, QStringLiteral("slices")));
    // Choosing the dataset fitted every interval.
    const QList<VariogramModelAtT> first = dialog->GetCentroidModels().values();
    ASSERT_EQ(first.size(), 3);
    for (const VariogramModelAtT& model : first)
        ASSERT_TRUE(model.isValid());

    // Auto-fit again with a fixed nugget of 0.05, and Stop pressed once the first interval is done.
    QTimer stopper;
    int stops = 0;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (stops == 0 && dialog->mStopProgressButton->isEnabled()
            && dialog->mProgressTextLabel->text() == QStringLiteral("Calculating variogram models:")) {
            ++stops;
            QTest::mouseClick(dialog->mStopProgressButton, Qt::LeftButton);
        }
    });
    stopper.start(0);
    {
        int answered = 0;
        ModalAnswerer answerer([&answered](QWidget* modal) {
            auto* specs = qobject_cast<ModelFittingSpecsDlg*>(modal);
            if (!specs)
                return;
            ++answered;
            specs->mNuggetCheckBox->setFocus();
            QTest::keyClick(specs->mNuggetCheckBox, Qt::Key_Space);
            specs->mNuggetSpinBox->setFocus();
            specs->mNuggetSpinBox->selectAll();
            QTest::keyClicks(specs->mNuggetSpinBox, QStringLiteral("0.05"));
            QTest::mouseClick(specs->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->mModelParametersWidget->mCalculateBestFitButton, Qt::LeftButton);
        EXPECT_EQ(answered, 1);
    }
    stopper.stop();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(dialog->mModelParametersWidget->mCalculateBestFitButton->isEnabled());

    // The first interval holds its new fit with the fixed nugget; the others keep theirs.
    const QList<VariogramModelAtT> after = dialog->GetCentroidModels().values();
    ASSERT_EQ(after.size(), 3);
    ASSERT_TRUE(after.at(0).isValid());
    EXPECT_NE(after.at(0), first.at(0));
    ASSERT_FALSE(after.at(0).basicModels.isEmpty());
    EXPECT_EQ(after.at(0).basicModels.first().type, VariogramBasicModel::Nugget);
    EXPECT_DOUBLE_EQ(after.at(0).basicModels.first().contribution, 0.05);
    EXPECT_EQ(after.at(1), first.at(1));
    EXPECT_EQ(after.at(2), first.at(2));
    EXPECT_TRUE(dialog->OKButton->isEnabled());
}
