// The "Deconvolution settings" page of the variogram model dialog as a user meets it, offscreen: a
// raster of 8 x 3 pixels 10 wide, where one grid point per pixel (its centre) makes the regularized
// value of a lag bin whose pairs all lie at one distance d equal the model's value at d, seen in
// the grabbed plot; Auto-fit, whose point-support model regularizes closer to the centroid model
// than the centroid model itself; OK storing both models and the discretization; polygons
// discretized by random points and pixels by their grid, exported as point geographies whose points
// lie in the object they belong to; and a stored model whose
// discretization geography is gone, which falls back to centroids.

#include "InstalledController.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "ModalAnswerer.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "ShellApplication.h"
#include "UserKeys.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/ModelFittingSpecsDlg.h"
#include "VariogramDeconvolution.h"
#include "variogram/VariogramDeconvolutionTabWidget.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>

#include "QtWaitsFailTests.h"

namespace {

// The initializer registers the environment before main runs any test. GoogleTest takes ownership
// of the object and deletes it, so nothing here may.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Pixels are numbered row by row, so pixel p stands in column p % columns and row p / columns; the
// export test relies on this.
constexpr int columns = 8;
constexpr int rows = 3;
constexpr double side = 10.0;

// A smooth surface with a little deterministic noise, so that the centroid model has a range.
double Surface(int column, int row) { return std::sin(column * 0.7) + 0.5 * row + 0.1 * ((column * 7 + row * 3) % 5); }

// Builds the geographies and drives the dialog by mouse and keys. Raster brings its dataset along,
// Squares does not: a test using Squares adds one before it calls Open, which picks a dataset.
class DeconvolutionTab : public InstalledController
{
protected:
    // Returns the geography's id, not the dataset's. The checks are EXPECT because GoogleTest's
    // ASSERT macros only compile in functions returning void.
    int Raster()
    {
        // The count of rows goes before the count of columns here, while the rectangle takes the
        // width, 80, before the height, 30.
        const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), rows, columns,
                                                       QRectF(0, 0, columns * side, rows * side), Span(0, 100),
                                                       DateOnly, QString(), QString());
        EXPECT_GE(grid, 0);
        const int values =
            VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
        // Row by row with the column running fastest, 24 values in all, the same order in which
        // the pixels are numbered.
        QVector<double> pixels;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                pixels.append(Surface(c, r));
        EXPECT_TRUE(VELT_AddRasterValues(values, 0, Span(0, 100), pixels, -9999.0, true, true));
        return grid;
    }

    // Squares of side 8 on a 4 x 3 grid of spacing 10.
    int Squares()
    {
        // Square number r * 4 + c spans c * 10 + 1 to c * 10 + 9 in x, and likewise in y with r.
        // The gaps of 2 between neighbours mean that a point inside one square can't lie in
        // another. The builder gives up at the first polygon that is refused.
        return BuildGeography(QRectF(0, 0, 40, 30), 0, 100, [] {
            QVector<double> values;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                                RectRing(c * 10 + 1, r * 10 + 1, 8, 8), Span(0, 100)))
                        return false;
            return true;
        });
    }

    // The geography needs its dataset by now, since the key press on the combo box chooses it. The
    // caller owns the dialog, which goes at the end of the test body, before the fixture is torn
    // down.
    std::unique_ptr<VariogramModelDlg> Open(int geography)
    {
        auto dialog =
            std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(geography));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        UserKeys::Next(dialog->mDatasetCombo);
        return dialog;
    }

    // The page has to be the current one and exposed before clicks and keys are sent to its
    // widgets. The dialog keeps ownership, so the pointer is good only as long as the dialog
    // lives.
    static VariogramDeconvolutionTabWidget* ShowTab(VariogramModelDlg& dialog)
    {
        VariogramDeconvolutionTabWidget* tab = dialog.mDeconvolutionTab;
        EXPECT_TRUE(tab);
        dialog.mMainTabWidget->setCurrentWidget(tab);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab));
        return tab;
    }

    // Selecting everything first makes the digits replace the old number: typed behind a 10, a 4
    // would make 104. Return then ends the editing, as it does for a user.
    static void TypeCount(QSpinBox* box, int count)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(count));
        QTest::keyClick(box, Qt::Key_Return);
    }
};

} // namespace

TEST_F(DeconvolutionTab, OnePointPerPixelRegularizesToTheModelAtThePixelSpacing)
{
    const int grid = Raster();
    auto dialog = Open(grid);
    // Stops here if choosing the dataset gave no valid centroid model, as the comparisons below
    // need a model to regularize.
    ASSERT_TRUE(dialog->GetCentroidModels().first().isValid());
    VariogramDeconvolutionTabWidget* tab = ShowTab(*dialog);
    EXPECT_EQ(dialog->mMainTabWidget->tabText(dialog->mMainTabWidget->indexOf(tab)),
              QStringLiteral("Deconvolution settings"));
    EXPECT_EQ(tab->mDiscretizationByPointsRadioButton->text(), QStringLiteral("Grid points per pixel:"));
    // With centroids chosen there is nothing to recalculate; choosing points and typing a count
    // enables the button further down.
    EXPECT_FALSE(tab->mRecalculateRegValuesButton->isEnabled());

    QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
    ASSERT_TRUE(tab->mDiscretizationByPointsRadioButton->isChecked());
    TypeCount(tab->mDiscretizationRandomPointCountSpinBox, 1);
    EXPECT_EQ(tab->mGridPointsLabel->text(), QStringLiteral("(1 by 1 grid)"));
    ASSERT_TRUE(tab->mRecalculateRegValuesButton->isEnabled());
    QTest::mouseClick(tab->mRecalculateRegValuesButton, Qt::LeftButton);
    // A completed recalculation disables the button until something changes.
    EXPECT_FALSE(tab->mRecalculateRegValuesButton->isEnabled());

    VariogramPlotFrame* plot = tab->mDeconvolutionPlotFrame;
    const VariogramModelAtT model = tab->DeconvolutionModels().first();
    // One entry per bin and angle class. The loops below index the values by bin alone, which this
    // size check keeps within range.
    ASSERT_EQ(plot->mRegularizedValues.size(), plot->mBins.size() * plot->mAngles.size());
    // The distances between pixel centres, 10 sqrt(i^2 + j^2).
    std::set<double> distances;
    // i and j are the column and row offsets of a pair, up to 7 and 2; i + j > 0 leaves out a
    // pixel paired with itself. The set drops repeats: offsets (2, 0) and (0, 2) both give 20,
    // computed from the same integer and so exactly equal.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            if (i + j > 0)
                distances.insert(side * std::sqrt(double(i * i + j * j)));
    int checked = 0;
    for (int k = 0; k < plot->mBins.size(); ++k) {
        // The pair distances strictly within the bin, with a margin of 1e-6 at both ends.
        std::vector<double> inside;
        for (double d : distances)
            if (d > plot->mBins.at(k).first + 1e-6 && d < plot->mBins.at(k).second - 1e-6)
                inside.push_back(d);
        // Rounding could put a distance that falls on a bin's edge into either neighbour, so such
        // a bin can't be predicted and is skipped.
        const bool onEdge = std::any_of(distances.begin(), distances.end(), [&](double d) {
            return std::abs(d - plot->mBins.at(k).first) < 1e-6 || std::abs(d - plot->mBins.at(k).second) < 1e-6;
        });
        // Only a bin with a single distance has a regularized value that can be read straight off
        // the model. A bin from 8 to 12 holds just 10 and is checked; one from 15 to 25 holds 20
        // and 22.36, whose values would mix, and is passed over.
        if (inside.size() != 1 || onEdge || plot->mBinCounts.value(k) == 0)
            continue;
        // All angles in one class: entry k. Within 2e-3 of the distance the fast root allows.
        const double expected = model.GetModelValue(inside.front(), 0.0);
        // The tolerance grows with the sill: for a sill of 2 it is 0.01.
        EXPECT_NEAR(plot->mRegularizedValues.at(k).second, expected, 5e-3 * model.GetSill()) << "bin " << k;
        ++checked;
    }
    // Without this the test would pass even if the loop had skipped every bin.
    EXPECT_GE(checked, 1);

    // The regularized values are drawn: the first checked bin's marker lies where its value puts it.
    QTRY_VERIFY_WITH_TIMEOUT(!plot->mPixmap.isNull() && !plot->mPixmapDirty, 5000);
    // The picture is of the whole widget, its frame included, while x and y below are counted
    // within the pixmap; the frame's width is added when a pixel is read.
    const QImage image = plot->grab().toImage();
    const int frame = plot->frameWidth();
    // Bins without pairs are passed over, and the break ends the loop after the first bin that has
    // some.
    for (int k = 0; k < plot->mBins.size(); ++k) {
        if (plot->mBinCounts.value(k) == 0)
            continue;
        const double maxDist = plot->GetMaximumDistance();
        // Distance runs from 0 at the left edge to the maximum at the right: 20 of 80 on a pixmap
        // 400 wide gives x = 100.
        const int x = int(plot->mRegularizedValues.at(k).first / maxDist * plot->mPixmap.width());
        // Pixel rows count downwards, hence the 1 minus: a value of 0.5 under a maximum of 2 on a
        // height of 200 gives y = 150.
        const int y = int((1.0 - plot->mRegularizedValues.at(k).second / plot->mYMaximum) * plot->mPixmap.height());
        // The search covers 5 by 5 pixels, as the casts to int cut off fractions; one pixel darker
        // than lightness 200 of 255 is enough.
        bool drawn = false;
        for (int dx = -2; dx <= 2 && !drawn; ++dx)
            for (int dy = -2; dy <= 2 && !drawn; ++dy)
                drawn = image.pixelColor(frame + x + dx, frame + y + dy).lightness() < 200;
        EXPECT_TRUE(drawn) << "bin " << k << " at " << x << ", " << y;
        break;
    }
}

TEST_F(DeconvolutionTab, AutoFitRegularizesCloserAndOkStoresBothModels)
{
    const int grid = Raster();
    auto dialog = Open(grid);
    VariogramDeconvolutionTabWidget* tab = ShowTab(*dialog);
    QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
    TypeCount(tab->mDiscretizationRandomPointCountSpinBox, 4);
    EXPECT_EQ(tab->mGridPointsLabel->text(), QStringLiteral("(2 by 2 grid)"));
    QTest::mouseClick(tab->mRecalculateRegValuesButton, Qt::LeftButton);
    VariogramPlotFrame* plot = tab->mDeconvolutionPlotFrame;
    // A copy of what the plot holds before the fit, so that the discrepancies before and after are
    // measured against the same empirical values.
    EmpiricalVariogram empirical;
    empirical.angles = plot->mAngles;
    empirical.bins = plot->mBins;
    empirical.values = plot->mValues;
    empirical.binCounts = plot->mBinCounts;
    const VariogramModelAtT centroidModel = dialog->GetCentroidModels().first();
    // Has to be taken before Auto-fit is clicked, because the plot's regularized values are read
    // again from the same member afterwards.
    const double before =
        VariogramFunctions::DeconvolutionDiscrepancy(empirical, plot->mRegularizedValues, centroidModel);

    int specs = 0;
    {
        // The answerer must be in place before the click, since a modal dialog can hold up the
        // click until something closes it. The braces end its life once the fit has been seen to.
        ModalAnswerer answer([&](QWidget* modal) {
            // Inside this block dialog is the fitting dialog and hides the model dialog of the
            // same name.
            if (auto* dialog = qobject_cast<ModelFittingSpecsDlg*>(modal)) {
                ++specs;
                // A deconvolution always holds the nugget given.
                EXPECT_TRUE(dialog->mNuggetCheckBox->isChecked());
                EXPECT_FALSE(dialog->mNuggetCheckBox->isEnabled());
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            }
        });
        QTest::mouseClick(tab->mDeconvolutionModelParsWidget->mCalculateBestFitButton, Qt::LeftButton);
        // Exactly one fitting dialog: with none or a second one the wait runs out and the test
        // fails.
        QTRY_VERIFY_WITH_TIMEOUT(specs == 1, 5000);
    }
    const VariogramModelAtT pointModel = tab->DeconvolutionModels().first();
    EXPECT_TRUE(pointModel.isValid());
    QVector<QPair<double, double>> after = plot->mRegularizedValues;
    ASSERT_EQ(after.size(), empirical.values.size());
    // Both discrepancies use the same centroid model as their target, which makes them comparable.
    // Equality is allowed, for a fit that finds nothing better than its start.
    EXPECT_LE(VariogramFunctions::DeconvolutionDiscrepancy(empirical, after, centroidModel), before);
    EXPECT_EQ(plot->mSecondModel, pointModel);

    ASSERT_TRUE(dialog->OKButton->isEnabled());
    // Scheme 2 stands for generated points, 0 for centroids; the test of a lost geography sets 1,
    // for points taken from another geography.
    const VariogramModel stored = dialog->GetVariogramModel();
    EXPECT_EQ(stored.discretizationScheme, 2);
    EXPECT_EQ(stored.discretizationRandomPointCount, 4);
    EXPECT_EQ(stored.centroidModel.first(), centroidModel);
    EXPECT_EQ(stored.deconvolutionModel.first(), pointModel);

    // Back to centroids: the point-support models are the centroid models again.
    QTest::mouseClick(tab->mDiscretizationByCentroidsRadioButton, Qt::LeftButton);
    // Compares the complete lists, so every time interval's model has to match, not just the
    // first.
    EXPECT_EQ(dialog->GetVariogramModel().deconvolutionModel, dialog->GetVariogramModel().centroidModel);
    EXPECT_EQ(dialog->GetVariogramModel().discretizationScheme, 0);
}

TEST_F(DeconvolutionTab, PolygonPointsAreExportedAsAPointGeography)
{
    const int squares = Squares();
    ASSERT_GE(squares, 0);
    const int values = VELT_NewVectorDataset(squares, QStringLiteral("z"), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
    // One value per square, in the order Squares creates them.
    ASSERT_TRUE(VELT_AddDataValues(values, 0, Span(0, 100), QVector<double> { 1, 2, 4, 3, 2, 5, 6, 4, 7, 6, 9, 8 }, {},
                                   false, true));
    auto dialog = Open(squares);
    VariogramDeconvolutionTabWidget* tab = ShowTab(*dialog);
    EXPECT_EQ(tab->mDiscretizationByPointsRadioButton->text(),
              QStringLiteral("Randomly generated points per polygon:"));
    QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
    TypeCount(tab->mDiscretizationRandomPointCountSpinBox, 16);
    // Random points form no grid, so the label that reads "(2 by 2 grid)" for four points in a
    // pixel stays empty for polygons.
    EXPECT_TRUE(tab->mGridPointsLabel->text().isEmpty());
    ASSERT_TRUE(tab->mExportDiscretizationPointsButton->isEnabled());
    // The new geography's id isn't known beforehand; it is whatever key remains after the earlier
    // ones are taken out of the later list.
    const QList<int> before = controller.GetGeoData().keys();
    QTest::mouseClick(tab->mExportDiscretizationPointsButton, Qt::LeftButton);
    QList<int> added = controller.GetGeoData().keys();
    for (int id : before)
        added.removeAll(id);
    // Exactly one geography may have been added, and first() below needs a list that isn't empty.
    ASSERT_EQ(added.size(), 1);
    MGeoData* exported = controller.GetGeoData().value(added.first());
    EXPECT_EQ(exported->GetName(), QStringLiteral("built discretization"));
    const GeoProps properties = exported->GetProperties();
    EXPECT_EQ(properties.geoType, GeoProps::Points);
    // 12 squares with 16 points each make 192 objects.
    ASSERT_EQ(properties.objectCount, 12u * 16u);
    // Objects 16 p to 16 p + 15 belong to square p and lie inside it.
    const MDataSource* source = exported->GetDataSource();
    QMap<QString, int> byName;
    for (const DataId& id : source->GetDatasetIds())
        byName.insert(source->GetDisplayName(int(id)), int(id));
    // QMap::value gives 0 for a name it doesn't hold, which could pass for a real dataset id, so
    // the names are checked before they are used.
    ASSERT_TRUE(byName.contains(QStringLiteral("X")) && byName.contains(QStringLiteral("Y"))
                && byName.contains(QStringLiteral("Parent object id")));
    EXPECT_EQ(VELT_GetDatasetMetaData(byName.value(QStringLiteral("X")), QStringLiteral("Origin")),
              QStringLiteral("Variogram model dialog"));
    for (unsigned object = 0; object < properties.objectCount; ++object) {
        // Starting at -1 keeps a value that was never written from passing as parent 0.
        int parent = -1;
        double x = 0, y = 0;
        ASSERT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("Parent object id")), 0, object, 50, parent));
        ASSERT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("X")), 0, object, 50, x));
        ASSERT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("Y")), 0, object, 50, y));
        // Integer division groups the points by square: object 37 belongs to square 2.
        EXPECT_EQ(parent, int(object / 16)) << object;
        // Undoes the numbering r * 4 + c of Squares: square 2 has column 2 and row 0, so its
        // points need x between 21 and 29 and y between 1 and 9.
        const int c = parent % 4;
        const int r = parent / 4;
        EXPECT_TRUE(x > c * 10 + 1 && x < c * 10 + 9 && y > r * 10 + 1 && y < r * 10 + 9) << object;
    }
}

// The pattern of a 2 x 2 grid lies in pixel 0, the top-left one: every other pixel's points are it
// moved by that pixel's offset, rows running down from the top.
TEST_F(DeconvolutionTab, PixelGridPointsAreExportedInTheirPixels)
{
    const int grid = Raster();
    auto dialog = Open(grid);
    VariogramDeconvolutionTabWidget* tab = ShowTab(*dialog);
    QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
    TypeCount(tab->mDiscretizationRandomPointCountSpinBox, 4);
    const QList<int> before = controller.GetGeoData().keys();
    QTest::mouseClick(tab->mExportDiscretizationPointsButton, Qt::LeftButton);
    QList<int> added = controller.GetGeoData().keys();
    for (int id : before)
        added.removeAll(id);
    ASSERT_EQ(added.size(), 1);
    MGeoData* exported = controller.GetGeoData().value(added.first());
    EXPECT_EQ(exported->GetName(), QStringLiteral("grid discretization"));
    // 3 rows of 8 pixels with 4 points each make 96 objects.
    ASSERT_EQ(exported->GetProperties().objectCount, unsigned(rows * columns * 4));
    const MDataSource* source = exported->GetDataSource();
    QMap<QString, int> byName;
    for (const DataId& id : source->GetDatasetIds())
        byName.insert(source->GetDisplayName(int(id)), int(id));
    for (unsigned object = 0; object < exported->GetProperties().objectCount; ++object) {
        int parent = -1;
        double x = 0, y = 0;
        ASSERT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("Parent object id")), 0, object, 50, parent));
        ASSERT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("X")), 0, object, 50, x));
        ASSERT_TRUE(VELT_GetDataValue(byName.value(QStringLiteral("Y")), 0, object, 50, y));
        // Object 37 serves as the example here: its pixel is 9, which is column 1 and row 1.
        EXPECT_EQ(parent, int(object / 4)) << object;
        // Pixel p: column p mod 8, row p / 8 from the top; the grid's nodes at a third and two thirds.
        const int c = parent % columns;
        const int r = parent / columns;
        const double left = c * side;
        // Row 0 is at the top while y grows upwards, so the row is turned round: row 0 has its
        // bottom at 20, row 1 at 10 and row 2 at 0.
        const double bottom = (rows - r - 1) * side;
        // The remainder numbers the points within a pixel, x running fastest from the lower left.
        // Object 37 has k = 1, so in pixel 9 it lies at x = 10 + 20 / 3 = 16.67 and y = 10 + 10 /
        // 3 = 13.33.
        const int k = int(object % 4);
        EXPECT_NEAR(x, left + side * (k % 2 + 1) / 3.0, 1e-9) << object;
        EXPECT_NEAR(y, bottom + side * (k / 2 + 1) / 3.0, 1e-9) << object;
    }
}

TEST_F(DeconvolutionTab, AStoredModelWhoseDiscretizationGeographyIsGoneFallsBackToCentroids)
{
    const int squares = Squares();
    const int values = VELT_NewVectorDataset(squares, QStringLiteral("z"), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(VELT_AddDataValues(values, 0, Span(0, 100), QVector<double> { 1, 2, 4, 3, 2, 5, 6, 4, 7, 6, 9, 8 }, {},
                                   false, true));
    VariogramModel stored;
    {
        // This dialog serves only to obtain a valid model; it is gone before the second one opens.
        auto dialog = Open(squares);
        stored = dialog->GetVariogramModel();
    }
    // Changes the model to one that takes its points from geography 999, an id that none of the
    // geographies made here is meant to have.
    stored.discretizationScheme = 1;
    stored.discretizationGeographyId = 999;
    // Built without Open, so no dataset is picked by key and the model set below meets a fresh
    // dialog.
    auto dialog = std::make_unique<VariogramModelDlg>(controller.GetGeoData(), controller.GetGeoData().value(squares));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The missing geography doesn't count as a failure: the model is accepted, and only its
    // discretization changes.
    ASSERT_TRUE(dialog->SetVariogramModel(stored));
    VariogramDeconvolutionTabWidget* tab = ShowTab(*dialog);
    EXPECT_TRUE(tab->mDiscretizationByCentroidsRadioButton->isChecked());
    // The fallback reaches the model handed out too, not just the radio button, so the lost
    // geography isn't stored again.
    EXPECT_EQ(dialog->GetVariogramModel().discretizationScheme, 0);
    EXPECT_EQ(dialog->GetVariogramModel().deconvolutionModel, dialog->GetVariogramModel().centroidModel);
    EXPECT_TRUE(dialog->OKButton->isEnabled());
}

// 400 squares of 50 random points each: a regularization long enough to be stopped. The time
// slider's move regularizes the new interval; Stop ends it, the user is told, and the interval's
// point-support model is the one it had.
TEST_F(DeconvolutionTab, AStoppedRegularizationIsReportedAndKeepsTheModel)
{
    // Being constexpr lets the lambda below use n without capturing it.
    constexpr int n = 20;
    const int squares = BuildGeography(QRectF(0, 0, 10 * n, 10 * n), 0, 100, [] {
        // The first square ends at 40 and the others at 100. The set of squares thus changes once,
        // which splits the time into two intervals.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()),
                                            RectRing(c * 10 + 1, r * 10 + 1, 8, 8),
                                            Span(0, r == 0 && c == 0 ? 40 : 100)))
                    return false;
        return true;
    });
    ASSERT_GE(squares, 0);
    // Repeats the 8 x 3 surface across the 20 x 20 squares and adds 0.05 per row: row 4, column 9
    // gets Surface(1, 1) + 0.2.
    QVector<double> z;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            z.append(Surface(c % columns, r % rows) + 0.05 * r);
    const int values = VELT_NewVectorDataset(squares, QStringLiteral("z"), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(VELT_AddDataValues(values, 0, Span(0, 100), z, {}, false, true));
    auto dialog = Open(squares);
    VariogramDeconvolutionTabWidget* tab = ShowTab(*dialog);
    // The slider needs a second interval to move to, so the test can't go on with fewer.
    ASSERT_EQ(tab->DeconvolutionModels().size(), 2);
    QTest::mouseClick(tab->mDiscretizationByPointsRadioButton, Qt::LeftButton);
    TypeCount(tab->mDiscretizationRandomPointCountSpinBox, 50);
    // Copied before the slider moves; last() is the interval the End key will select.
    const VariogramModelAtT kept = tab->DeconvolutionModels().last();
    // The export discretizes every interval: the slider's move only regularizes.
    QTest::mouseClick(tab->mExportDiscretizationPointsButton, Qt::LeftButton);

    // Declared after the dialog and so destroyed before it, which means that the lambda can't run
    // on a dialog that is gone.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        // Stop is clicked only while the progress text is that of a regularization, so other
        // calculations showing progress run to their end.
        if (dialog->mStopProgressButton->isEnabled()
            && dialog->mProgressTextLabel->text() == QLatin1String(VariogramDeconvolutionTabWidget::regularizingText))
            QTest::mouseClick(dialog->mStopProgressButton, Qt::LeftButton);
    });
    stopper.start(10);
    QStringList boxes;
    // Notes each message box with its title and accepts it, so that the code that opened it can go
    // on. The list is declared first because the answerer refers to it.
    ModalAnswerer answer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
            box->accept();
        }
    });
    tab->mDeconvolutionTimeIntervalSlider->setFocus();
    // End takes the slider to its largest value, 1 with two intervals.
    QTest::keyClick(tab->mDeconvolutionTimeIntervalSlider, Qt::Key_End);
    // If the regularization finished before it was stopped, no box would come and this wait would
    // fail.
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 60000);
    // Comparing the complete list also shows that the user is told once and not repeatedly.
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Regularization canceled: Calculation of the regularized values was "
                                                  "terminated before all the block pairs were examined.") });
    EXPECT_EQ(tab->DeconvolutionModels().last(), kept);
    // Stopping leaves the slider on the interval it was moved to; it doesn't spring back.
    EXPECT_EQ(tab->mDeconvolutionTimeIntervalSlider->value(), 1);
}
