// The deconvolution of NY8 leukaemia rates (package spData, tests/data/spdata/NY8_utm18) as a new
// user meets it, offscreen: the shapefile imported, 1000 Cases / POP8 stored as "rate", Tools >
// Create variogram model on NY8, "rate" and the Poisson estimator over POP8 picked with the keys,
// the "Deconvolution settings" page with 16 random points per polygon, Recalculate, Export
// discretization points, Auto-fit and OK. The regularized values of the page are those worked here
// by brute force from the exported points: for every pair of tracts whose centroids' separation
// falls in a lag bin, the mean model value between their points, exact distances, less the mean of
// the two tracts' within-tract means (zero-distance pairs count 0).

#include "MDataSource.h"
#include "MDataset.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "UserKeys.h"
#include "geography/MGeoVectorData.h"
#include "importers/ImportOptions.h"
#include "importers/ShapefileImporter.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "pluginapi/ObjectGeometryAPI.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "variogram/VariogramDeconvolutionTabWidget.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "CheckableComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double pi = 3.14159265358979323846;

struct Tract
{
    QVector<QPointF> points;
    double within = 0;
};

// The model's mean value over the point pairs of two point sets; over all ordered pairs of one set
// with itself when b is null, a point with itself counting 0.
double MeanModelValue(const VariogramModelAtT& model, const QVector<QPointF>& a, const QVector<QPointF>* b)
{
    const QVector<QPointF>& other = b ? *b : a;
    double sum = 0;
    for (const QPointF& p : a)
        for (const QPointF& q : other) {
            const double dx = q.x() - p.x();
            const double dy = q.y() - p.y();
            const double h = std::hypot(dx, dy);
            if (h == 0)
                continue;
            double angle = dx == 0 ? pi / 2 : std::atan(dy / dx);
            sum += model.GetModelValue(h, angle);
        }
    return sum / (double(a.size()) * other.size());
}

// The cells of a separation: each direction class that holds the angle or its opposite, each bin
// low <= h < high; a cell once however many ways it is reached.
QSet<int> Cells(const VariogramBounds& classes, const VariogramBounds& bins, double h, double angle)
{
    QSet<int> cells;
    for (double x : { angle, angle >= 0 ? angle - pi : angle + pi })
        for (int i = 0; i < classes.size(); ++i) {
            double diff = x - classes[i].first;
            if (diff < 0)
                diff += 2 * pi;
            if (classes[i].second - classes[i].first < diff)
                continue;
            for (int j = 0; j < bins.size(); ++j)
                if (bins[j].first <= h && h < bins[j].second)
                    cells.insert(i * bins.size() + j);
        }
    return cells;
}

class Ny8Deconvolution : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        for (const QString& file : data.entryList({ QStringLiteral("NY8_utm18.*") }))
            ASSERT_TRUE(QFile::copy(data.filePath(file), mFolder.filePath(file)));
        ShapefileImporter importer(mFolder.filePath(QStringLiteral("NY8_utm18.shp")));
        QString message;
        ASSERT_TRUE(importer.Open(message)) << message.toStdString();
        ImportOptions options;
        options.geographyName = QStringLiteral("NY8");
        QList<DatasetGroup> groups;
        QList<DataId> made;
        MGeoVectorData* geography = nullptr;
        ASSERT_TRUE(importer.Import(options, groups, message, made, geography)) << message.toStdString();
        ASSERT_TRUE(geography);
        mNy8 = geography->GetProperties().id;
        ASSERT_EQ(geography->GetProperties().objectCount, 281u);
        const MDataSource* source = geography->GetDataSource();
        QMap<QString, int> byName;
        for (const DataId& id : source->GetDatasetIds())
            byName.insert(source->GetDisplayName(int(id)), int(id));
        ASSERT_TRUE(byName.contains(QStringLiteral("Cases")) && byName.contains(QStringLiteral("POP8")));
        mTime = geography->GetTimeBounds().timeInInterval();
        QVector<double> cases, population;
        QSet<int> missing;
        ASSERT_TRUE(VELT_GetNumericValues(byName.value(QStringLiteral("Cases")), 0, mTime, cases, missing));
        ASSERT_TRUE(missing.isEmpty());
        ASSERT_TRUE(VELT_GetNumericValues(byName.value(QStringLiteral("POP8")), 0, mTime, population, missing));
        ASSERT_TRUE(missing.isEmpty());
        QVector<double> rate;
        for (int i = 0; i < cases.size(); ++i)
            rate.append(1000.0 * cases[i] / population[i]);
        mRate = VELT_NewVectorDataset(mNy8, QStringLiteral("rate"), VectorStorage::TimeSlice, DataTypeCode::Decimal, 1,
                                      QString());
        ASSERT_TRUE(VELT_AddDataValues(mRate, 0, geography->GetTimeBounds().toInterval(), rate, {}, false, true));
        controller->UpdateActions();
    }

    // The discretization points of the exported geography by the tract they belong to.
    QVector<Tract> ExportedTracts(int exported) const
    {
        const MDataSource* source = controller->GetGeography(exported)->GetDataSource();
        QMap<QString, int> byName;
        for (const DataId& id : source->GetDatasetIds())
            byName.insert(source->GetDisplayName(int(id)), int(id));
        QVector<Tract> tracts(281);
        const unsigned count = controller->GetGeography(exported)->GetProperties().objectCount;
        for (unsigned k = 0; k < count; ++k) {
            int parent = -1;
            double x = 0, y = 0;
            EXPECT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("Parent object id")), 0, k, mTime, parent));
            EXPECT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("X")), 0, k, mTime, x));
            EXPECT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("Y")), 0, k, mTime, y));
            if (parent >= 0 && parent < tracts.size())
                tracts[parent].points.append(QPointF(x, y));
        }
        return tracts;
    }

    // The regularized value of every cell of the page's plot, by brute force.
    static QVector<double> BruteForce(const VariogramModelAtT& model, QVector<Tract> tracts,
                                      const QVector<QPointF>& centroids, const VariogramPlotFrame& plot)
    {
        for (Tract& tract : tracts)
            tract.within = tract.points.isEmpty() ? 0 : MeanModelValue(model, tract.points, nullptr);
        const int cells = plot.mAngles.size() * plot.mBins.size();
        QVector<double> sums(cells, 0.0);
        QVector<int> counts(cells, 0);
        for (int e = 0; e < tracts.size(); ++e)
            for (int g = e + 1; g < tracts.size(); ++g) {
                // A tract without points takes no part.
                if (tracts[e].points.isEmpty() || tracts[g].points.isEmpty())
                    continue;
                const QPointF d = centroids[e] - centroids[g];
                const double angle = d.x() == 0 ? pi / 2 : std::atan(d.y() / d.x());
                const QSet<int> in = Cells(plot.mAngles, plot.mBins, std::hypot(d.x(), d.y()), angle);
                if (in.isEmpty())
                    continue;
                const double value = MeanModelValue(model, tracts[e].points, &tracts[g].points)
                                     - 0.5 * (tracts[e].within + tracts[g].within);
                for (int cell : in) {
                    sums[cell] += value;
                    ++counts[cell];
                }
            }
        QVector<double> values(cells, 0.0);
        for (int cell = 0; cell < cells; ++cell)
            if (counts[cell] > 0 && plot.mBinCounts.value(cell) > 0)
                values[cell] = sums[cell] / counts[cell];
        return values;
    }

    static void ExpectRegularized(const QVector<double>& expected, const VariogramPlotFrame& plot, const char* when)
    {
        ASSERT_EQ(plot.mRegularizedValues.size(), expected.size()) << when;
        // The page takes the distances within a tract from a fast square root, within 0.2 % of the
        // exact one, and the model values beyond its range within 1e-6 of the sill.
        for (int cell = 0; cell < expected.size(); ++cell)
            EXPECT_NEAR(plot.mRegularizedValues[cell].second, expected[cell], 2e-3 * std::abs(expected[cell]) + 1e-9)
                << when << ": cell " << cell;
    }

    // The mean squared difference, relative to the sill, of the regularized values from the
    // centroid model at the cells' lags and direction classes: what the search lowers.
    static double Misfit(const QVector<double>& regularized, const VariogramModelAtT& centroid,
                         const VariogramPlotFrame& plot)
    {
        double sum = 0;
        for (int cell = 0; cell < regularized.size(); ++cell) {
            const int angle = cell / plot.mBins.size();
            const double lag = plot.mRegularizedValues[cell].first;
            const double direction = (plot.mAngles[angle].first + plot.mAngles[angle].second) / 2;
            const double difference = (regularized[cell] - centroid.GetModelValue(lag, direction)) / centroid.GetSill();
            sum += difference * difference;
        }
        return sum / regularized.size();
    }

    QTemporaryDir mFolder;
    int mNy8 = -1;
    int mRate = -1;
    qint64 mTime = 0;
};

} // namespace

TEST_F(Ny8Deconvolution, RatesDeconvolvedFromSixteenPointsPerTract)
{
    auto* menu = controller->findChild<QMenu*>(QStringLiteral("Create variogram model"));
    ASSERT_TRUE(menu && menu->isEnabled());
    int opened = 0;
    VariogramModel atOk;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<VariogramModelDlg*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "unexpected modal " << qPrintable(modal->windowTitle());
            return;
        }
        ++opened;
        QComboBox* datasets = dialog->mDatasetCombo;
        datasets->setFocus();
        while (datasets->currentText() != QStringLiteral("rate") && datasets->currentIndex() < datasets->count() - 1)
            QTest::keyClick(datasets, Qt::Key_Down);
        ASSERT_EQ(datasets->currentText(), QStringLiteral("rate"));
        dialog->mEstimatorCombo->setFocus();
        while (dialog->mEstimatorCombo->currentText() != QStringLiteral("Poisson"))
            QTest::keyClick(dialog->mEstimatorCombo, Qt::Key_Down);
        QComboBox* population = dialog->mEstimatorDatasetCombo;
        population->setFocus();
        while (population->currentText() != QStringLiteral("POP8")
               && population->currentIndex() < population->count() - 1)
            QTest::keyClick(population, Qt::Key_Down);
        ASSERT_EQ(population->currentText(), QStringLiteral("POP8"));
        ASSERT_TRUE(dialog->HasValidModel());

        VariogramDeconvolutionTabWidget* tab = dialog->mDeconvolutionTab;
        ASSERT_TRUE(tab);
        QTabBar* bar = dialog->mMainTabWidget->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dialog->mMainTabWidget->indexOf(tab)).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab));
        QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
        QSpinBox* count = tab->mDiscretizationRandomPointCountSpinBox;
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, QStringLiteral("16"));
        QTest::keyClick(count, Qt::Key_Return);
        ASSERT_TRUE(tab->mRecalculateRegValuesButton->isEnabled());
        // Polygons that cross themselves take no random point, which the page says once.
        bool invalidPolygons = false;
        {
            ModalAnswerer boxes([&](QWidget* inner) {
                if (auto* box = qobject_cast<QMessageBox*>(inner)) {
                    invalidPolygons = box->windowTitle() == QStringLiteral("Invalid polygons encountered");
                    EXPECT_TRUE(invalidPolygons) << qPrintable(box->windowTitle() + QStringLiteral(": ") + box->text());
                    box->button(QMessageBox::Ok)->click();
                }
            });
            QTest::mouseClick(tab->mRecalculateRegValuesButton, Qt::LeftButton);
        }
        const VariogramPlotFrame& plot = *tab->mDeconvolutionPlotFrame;
        ASSERT_FALSE(plot.mRegularizedValues.isEmpty());
        EXPECT_FALSE(tab->mRecalculateRegValuesButton->isEnabled());

        const QList<int> before = controller->GetGeoData().keys();
        QTest::mouseClick(tab->mExportDiscretizationPointsButton, Qt::LeftButton);
        QList<int> added = controller->GetGeoData().keys();
        for (int id : before)
            added.removeAll(id);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(controller->GetGeography(added.first())->GetName(), QStringLiteral("NY8 discretization"));
        const QVector<Tract> tracts = ExportedTracts(added.first());
        int withoutPoints = 0;
        for (int p = 0; p < tracts.size(); ++p) {
            if (tracts[p].points.isEmpty()) {
                ++withoutPoints;
                continue;
            }
            ASSERT_EQ(tracts[p].points.size(), 16) << "tract " << p;
            QRectF box;
            ASSERT_TRUE(VELT_GetObjectBounds(mNy8, unsigned(p), mTime, box));
            for (const QPointF& point : tracts[p].points)
                EXPECT_TRUE(box.contains(point)) << "tract " << p;
        }
        // GEOS finds 5 of the tracts invalid (tests/data/simplicity/ny8_validity.txt).
        EXPECT_LE(withoutPoints, 5);
        EXPECT_EQ(withoutPoints > 0, invalidPolygons);

        const QVector<QPointF> centroids = dialog->GetCentroids(mTime);
        const VariogramModelAtT centroidModel = plot.mModel;
        ASSERT_TRUE(centroidModel.isValid());
        const QVector<double> first = BruteForce(tab->DeconvolutionModels().first(), tracts, centroids, plot);
        ExpectRegularized(first, plot, "the centroid model");

        // The regularized values show on the plot: hiding them changes its pixels.
        QTest::qWait(200);
        const QImage shown = tab->mDeconvolutionPlotFrame->grab().toImage();
        tab->mShowPlotItemsCombo->setChecked(0, false);
        emit tab->mShowPlotItemsCombo->checkStateChanged(0, false);
        QTest::qWait(200);
        const QImage hidden = tab->mDeconvolutionPlotFrame->grab().toImage();
        EXPECT_NE(shown, hidden);
        tab->mShowPlotItemsCombo->setChecked(0, true);
        emit tab->mShowPlotItemsCombo->checkStateChanged(0, true);

        {
            int fittingDialogs = 0;
            ModalAnswerer specs([&](QWidget* inner) {
                if (auto* box = qobject_cast<ModelFittingSpecsDlg*>(inner)) {
                    ++fittingDialogs;
                    // A deconvolution always starts from the given nugget.
                    EXPECT_TRUE(box->mNuggetCheckBox->isChecked());
                    EXPECT_FALSE(box->mNuggetCheckBox->isEnabled());
                    QTest::mouseClick(box->OKButton, Qt::LeftButton);
                } else if (qobject_cast<QMessageBox*>(inner)) {
                    ADD_FAILURE() << qPrintable(inner->windowTitle());
                }
            });
            QTest::mouseClick(tab->mDeconvolutionModelParsWidget->mCalculateBestFitButton, Qt::LeftButton);
            EXPECT_EQ(fittingDialogs, 1);
        }
        const VariogramModelAtT point = tab->DeconvolutionModels().first();
        ASSERT_TRUE(point.isValid());
        EXPECT_NE(point, centroidModel);
        // The plot shows the regularized values of the best model the search found.
        const QVector<double> fitted = BruteForce(point, tracts, centroids, plot);
        ExpectRegularized(fitted, plot, "the point-support model");
        // The point-support model regularizes closer to the centroid model than that model itself.
        EXPECT_LT(Misfit(fitted, centroidModel, plot), Misfit(first, centroidModel, plot));

        ASSERT_TRUE(dialog->OKButton->isEnabled());
        atOk = dialog->GetVariogramModel();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("NY8"))
            action->trigger();
    ASSERT_EQ(opened, 1);

    // OK stored the model with "rate": its centroid and point-support models and the 16 points.
    const MDataset* rate = controller->GetGeography(mNy8)->GetDataSource()->GetDataset(DataId(mRate));
    const QList<int> ids = rate->GetVariogramModelIds();
    ASSERT_EQ(ids.size(), 1);
    VariogramModel stored;
    ASSERT_TRUE(rate->GetVariogramModel(ids.first(), stored));
    EXPECT_EQ(stored.estimator, int(Poisson));
    EXPECT_EQ(stored.discretizationScheme, int(VariogramDeconvolutionTabWidget::ByPoints));
    EXPECT_EQ(stored.discretizationRandomPointCount, 16);
    EXPECT_EQ(stored.centroidModel, atOk.centroidModel);
    EXPECT_EQ(stored.deconvolutionModel, atOk.deconvolutionModel);
    ASSERT_EQ(stored.deconvolutionModel.size(), 1);
    EXPECT_NE(stored.deconvolutionModel.first(), stored.centroidModel.first());
}
