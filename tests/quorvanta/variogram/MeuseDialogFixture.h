#pragma once
// The variogram model dialog's tests on meuse log(zinc) of package sp
// (tests/data/variogram/meuse_points.txt): a point geography of the 155 samples over [0, 100] with
// log zinc and its trend over [0, 50] and the trend again over [60, 70], and the dialog opened on it.

#include "InstalledController.h"
#include "MDataSource.h"
#include "MeuseSamples.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>

#include <memory>

class MeuseDialogFixture : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        const MeuseSamples meuse = MeuseSamples::Read();
        const QVector<QPointF>& places = meuse.places;
        const QVector<double>& zinc = meuse.zinc;
        const QVector<double>& trend = meuse.trend;
        ASSERT_EQ(places.size(), 155);
        geography = BuildGeography(QRectF(178000, 329000, 4000, 5000), 0, 100, [&] {
            for (const QPointF& p : places)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                    return false;
            return true;
        });
        ASSERT_GE(geography, 0);
        zincId = Dataset("log zinc", zinc, Span(0, 50));
        trendId = Dataset("trend", trend, Span(0, 50));
        lateId = Dataset("late", trend, Span(60, 70));
        this->zinc = zinc;
    }

    int Dataset(const char* name, const QVector<double>& values, const Interval& interval)
    {
        const int id = VELT_NewVectorDataset(geography, QString::fromLatin1(name), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, interval, values, {}, false, true));
        return id;
    }

    // Three slices of log zinc over [0, 10), [10, 20) and [20, 30), scaled by 1, 1.5 and 2, so that
    // each interval has a model of its own; -1 when they cannot be stored.
    int AddSlices()
    {
        const int slices = VELT_NewVectorDataset(geography, QStringLiteral("slices"), VectorStorage::TimeSlice,
                                                 DataTypeCode::Decimal, 1, QString());
        for (int k = 0; k < 3; ++k) {
            QVector<double> scaled = zinc;
            for (double& value : scaled)
                value *= 1 + 0.5 * k;
            if (!VELT_AddDataValues(slices, 0, Span(10 * k, 10 * k + 10, true, false), scaled, {}, false, true))
                return -1;
        }
        return slices;
    }

    std::unique_ptr<VariogramModelDlg> Open()
    {
        auto dialog =
            std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(geography));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // A raster geography of columns x rows unit cells over [0, 100] beside meuse, with a dataset of
    // the values over [0, 50] when one is asked for (-9 missing); -1 when it cannot be made.
    static int Raster(const char* name, int columns, int rows, const QVector<double>& values, int* dataset = nullptr)
    {
        const int grid =
            VELT_CreateNewRasterGeography(QString::fromLatin1(name), unsigned(rows), unsigned(columns),
                                          QRectF(0, 0, columns, rows), Span(0, 100), DateOnly, QString(), QString());
        if (grid < 0)
            return -1;
        if (dataset) {
            *dataset = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
            if (*dataset < 0 || !VELT_AddRasterValues(*dataset, 0, Span(0, 50), values, -9.0, true, true))
                return -1;
        }
        return grid;
    }

    // The next dataset picked with the arrow key, a warning box on the way (such as a fit's that
    // did not converge) answered with OK.
    static void NextDatasetAnsweringWarnings(VariogramModelDlg& dialog)
    {
        ModalAnswerer answerer([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        dialog.mDatasetCombo->setFocus();
        QTest::keyClick(dialog.mDatasetCombo, Qt::Key_Down);
    }

    // The dataset of that name picked with the arrow keys, as a user steps down the list.
    static void PickDataset(VariogramModelDlg& dialog, const QString& name)
    {
        dialog.mDatasetCombo->setFocus();
        for (int press = 0; press < dialog.mDatasetCombo->count() && dialog.mDatasetCombo->currentText() != name;
             ++press)
            QTest::keyClick(dialog.mDatasetCombo, Qt::Key_Down);
        ASSERT_EQ(dialog.mDatasetCombo->currentText(), name);
    }

    static QImage Plot(VariogramModelDlg& dialog) { return dialog.mPlotWidget->mPlotFrame->grab().toImage(); }

    int geography = -1;
    int zincId = -1, trendId = -1, lateId = -1;
    QVector<double> zinc;
};
