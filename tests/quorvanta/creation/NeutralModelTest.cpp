// The neutral model dialog and its steps: complete spatial randomness, a stack of standard normal
// realizations that a Kolmogorov-Smirnov test cannot tell from N(0, 1), over points or a masked
// raster; its description; runs that are refused or cancelled leaving no dataset behind; the
// normal scores that an autocorrelated scheme starts from, against R; the model scaled to the
// population-weighted variance of rates; and the method panel's way to the dialog.

#include "CreationFixture.h"
#include "DialogDriving.h"
#include "GaussianStream.h"
#include "MersenneTwister.h"
#include "ModalAnswerer.h"
#include "ProgressCanceller.h"
#include "ProjectDataStore.h"
#include "RandomAPI.h"
#include "RasterAPI.h"
#include "ShellApplication.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VariogramModel.h"
#include "dialogs/AutocorrelatedRealizations.h"
#include "dialogs/CreateNeutralModelDlg.h"
#include "dialogs/NeutralModelRealizations.h"
#include "methods/MethodWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DialogDriving::Child;

class NeutralModels : public CreationFixture
{
protected:
    // A geography of n points on a line over [0, 100] with a decimal dataset "z".
    MGeoVectorData* AddPoints(int n, DataId& dataset)
    {
        QVector<QVector<DrawnShape>> points;
        for (int i = 0; i < n; ++i)
            points.append({ { timeRange(0, 100, true, true), { { double(i), double(i % 7) } } } });
        MGeoVectorData* geography =
            Add(QStringLiteral("sites"), points, RectInT(Rect2D { 0, double(n), 0, 7 }, timeRange(0, 100, true, true)));
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("z"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(
            source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), QVector<double>(n, 1.5), {}, true, true));
        dataset = DataId(id);
        return geography;
    }

    static QList<DataId> Datasets(MGeoVectorData* geography)
    {
        return geography->GetVectorDataSource()->GetDatasetIds();
    }

    // A decimal dataset of the geography: one slice per stamp, missing where the value is NaN.
    static DataId AddDataset(MGeoVectorData* geography, const QString& name, const QVector<TimeStamp>& stamps,
                             const QVector<double>& values)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        QSet<int> missing;
        QVector<double> present = values;
        for (int i = 0; i < values.size(); ++i)
            if (std::isnan(values[i])) {
                missing.insert(i);
                present[i] = 0;
            }
        for (const TimeStamp& stamp : stamps)
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp, present, missing, true, true));
        return DataId(id);
    }

    // A 10 x 10 lattice of points with a smooth field "z" (and "slices": the same at 20 times).
    MGeoVectorData* AddLattice(DataId& z, DataId* slices = nullptr)
    {
        QVector<QVector<DrawnShape>> points;
        QVector<double> values;
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column) {
                points.append({ { timeRange(0, 100, true, true), { { 10.0 * column, 10.0 * row } } } });
                values.append(std::sin(column / 3.0) + std::cos(row / 4.0) + 0.1 * ((row * 7 + column * 3) % 5));
            }
        MGeoVectorData* lattice =
            Add(QStringLiteral("lattice"), points, RectInT(Rect2D { 0, 90, 0, 90 }, timeRange(0, 100, true, true)));
        z = AddDataset(lattice, QStringLiteral("z"), { TimeStamp(0, 100, true, true) }, values);
        if (slices) {
            QVector<TimeStamp> stamps;
            for (int i = 0; i < 20; ++i)
                stamps.append(TimeStamp(5 * i, 5 * i + 4, true, true));
            *slices = AddDataset(lattice, QStringLiteral("slices"), stamps, values);
        }
        return lattice;
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

// Presses Cancel on the progress dialog of the title whenever it shows, as a user stopping one step.
class StepCanceller
{
public:
    explicit StepCanceller(const QString& title)
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this, title] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible() && widget->windowTitle() == title
                    && VELT_Progress::UsingProgressBar()) {
                    VELT_Progress::RequestCancel();
                    ++mPresses;
                }
        });
        mTimer.start(0);
    }
    int Presses() const { return mPresses; }

private:
    QTimer mTimer;
    int mPresses = 0;
};

// Kolmogorov-Smirnov distance of the sample from the standard normal distribution function.
double KolmogorovSmirnov(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const double n = values.size();
    double d = 0;
    for (int i = 0; i < values.size(); ++i) {
        const double f = 0.5 * std::erfc(-values[i] / std::sqrt(2.0));
        d = std::max({ d, (i + 1) / n - f, f - i / n });
    }
    return d;
}

TEST_F(NeutralModels, CsrValuesAreOneStackOfStandardNormalRealizationsAndNothingElse)
{
    DataId z;
    MGeoVectorData* sites = AddPoints(500, z);
    ASSERT_TRUE(sites);
    const QList<DataId> before = Datasets(sites);
    ModalAnswerer answer([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Randomization scheme"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "nameLineEdit")->text(), QStringLiteral("CSR values"));
        EXPECT_EQ(Child<QComboBox>(dialog, "destGeoCombo")->currentText(), QStringLiteral("sites"));
        EXPECT_FALSE(Child<QComboBox>(dialog, "destGeoCombo")->isEnabled());
        // A vector destination takes no mask; complete spatial randomness is the first choice.
        EXPECT_FALSE(Child<QComboBox>(dialog, "maskCombo")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "autoCorrCheckBox")->isChecked());
        EXPECT_EQ(Child<QSpinBox>(dialog, "realizationsSpinBox")->value(), 999);
        auto* count = Child<QSpinBox>(dialog, "realizationsSpinBox");
        count->setFocus();
        QTest::keySequence(count, QKeySequence::SelectAll);
        QTest::keyClicks(count, QStringLiteral("99"));
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    controller->ShowNeutralModelDialog(z);
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    const QList<DataId> after = Datasets(sites);
    ASSERT_EQ(after.size(), before.size() + 1);
    const DataId stackId = after.last();
    MVectorDataSource* source = sites->GetVectorDataSource();
    EXPECT_EQ(source->GetDisplayName(stackId), QStringLiteral("CSR values"));
    MDataset* stack = source->GetDataset(stackId);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->GetRealizationCount(), 99);
    EXPECT_EQ(stack->GetMetaData(QStringLiteral("Normal scores")).toInt(), 1);
    EXPECT_EQ(stack->GetLongDescription(), QStringLiteral("Realization stack created by the Neutral model dialog\n"
                                                          "Settings:\nNo spatial autocorrelation\n"
                                                          "Number of realizations: 99"));
    // 99 x 500 values: for n = 49,500 the 0.1% critical distance is 1.9495 / sqrt(n) = 0.00876.
    QVector<double> pooled;
    for (int r = 0; r < 99; ++r) {
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(source->GetVectorDataset(stackId)->GetValues(r, 50, values, missing, false));
        EXPECT_TRUE(missing.isEmpty());
        ASSERT_EQ(values.size(), 500);
        pooled += values;
    }
    EXPECT_LT(KolmogorovSmirnov(pooled), 1.9495 / std::sqrt(double(pooled.size())));
    // Realizations differ from one another.
    QVector<double> first, second;
    QSet<int> missing;
    source->GetVectorDataset(stackId)->GetValues(0, 50, first, missing, false);
    source->GetVectorDataset(stackId)->GetValues(1, 50, second, missing, false);
    EXPECT_NE(first, second);
}

TEST_F(NeutralModels, RefusedAndCancelledRunsKeepTheDialogOpenAndLeaveNoDataset)
{
    DataId z;
    MGeoVectorData* sites = AddPoints(200, z);
    ASSERT_TRUE(sites);
    const QList<DataId> before = Datasets(sites);
    CreateNeutralModelDlg dialog(z, controller->GetGeoData(), sites->GetId(), nullptr);
    dialog.show();
    auto* name = Child<QLineEdit>(&dialog, "nameLineEdit");
    auto* ok = Child<QPushButton>(&dialog, "OKButton");

    // An empty name disables OK.
    Type(name, QString());
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    Type(name, QStringLiteral("null model"));
    EXPECT_TRUE(ok->isEnabled());

    // The population denominator takes whole numbers from 1 only.
    const QValidator* denominator = Child<QLineEdit>(&dialog, "popDenomEdit")->validator();
    ASSERT_TRUE(denominator);
    const struct
    {
        const char* text;
        bool acceptable;
    } denominators[] = { { "100000", true }, { "1", true },   { "12a", false },
                         { "0", false },     { "-5", false }, { "", false } };
    for (const auto& d : denominators) {
        QString text = QString::fromLatin1(d.text);
        int position = 0;
        EXPECT_EQ(denominator->validate(text, position) == QValidator::Acceptable, d.acceptable) << d.text;
    }

    // A cancel while the realizations are drawn removes the stack and keeps the dialog open.
    auto* count = Child<QSpinBox>(&dialog, "realizationsSpinBox");
    count->setValue(9999);
    ProgressCanceller canceller;
    QTest::mouseClick(ok, Qt::LeftButton);
    canceller.Stop();
    EXPECT_GT(canceller.Presses(), 0);
    EXPECT_EQ(Datasets(sites), before);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.GetRealizationStack().isValid());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// R's qnorm((rank(x, ties.method = "first") - 0.5) / n) for small samples, printed to 17 digits.
TEST_F(NeutralModels, NormalScoresAreTheNormalQuantilesOfTheRanksWithTiesInObjectOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* what;
        QVector<double> values;
        QVector<double> scores; // NaN: missing
    } cases[] = {
        // x <- c(3, 1, 3, 2, 3)
        { "ties",
          { 3, 1, 3, 2, 3 },
          { 0, -1.2815515655446008, 0.52440051270804067, -0.52440051270804067, 1.2815515655446008 } },
        // A single value scores qnorm(0.5).
        { "one value", { 42 }, { 0 } },
        // Missing values take no rank: x <- c(5, 9, 1, 7), n = 4.
        { "missing",
          { 5, nan, 9, 1, nan, 7 },
          { -0.31863936396437514, nan, 1.1503493803760079, -1.1503493803760079, nan, 0.31863936396437514 } },
        { "two", { -1, 1 }, { -0.67448975019608171, 0.67448975019608171 } },
    };
    for (const auto& c : cases) {
        DataId unused;
        MGeoVectorData* sites = AddPoints(c.values.size(), unused);
        const DataId x = AddDataset(sites, QStringLiteral("x"), { TimeStamp(0, 100, true, true) }, c.values);
        const VELT_ConstDataContainer input(int(x), 50, 0, false);
        ASSERT_EQ(input.count(), c.values.size());
        VELT_DataContainer output(VELT_DataContainer::VectorDouble, QVector<double>(input.count(), -7.0),
                                  input.getMissingData());
        NeutralModelRealizations::CalculateNormalScores(input, output);
        for (int i = 0; i < c.scores.size(); ++i) {
            if (std::isnan(c.scores[i]))
                EXPECT_TRUE(output.isMissing(i)) << c.what << " " << i;
            else
                EXPECT_NEAR(output.value(i), c.scores[i], 1e-15) << c.what << " " << i;
        }
    }
}

TEST_F(NeutralModels, NormalScoreDatasetsOfColumbusAreRsScoresAndACancelLeavesNone)
{
    MGeoVectorData* columbus = ImportSpData(QStringLiteral("columbus"));
    ASSERT_TRUE(columbus);
    // tests/data/creation/normal_scores.txt: "<column> i: value score".
    QFile reference(TestPaths::Data(QStringLiteral("creation")) + QStringLiteral("/normal_scores.txt"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, QVector<double>> expected;
    QTextStream in(&reference);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(QLatin1Char(' '));
        if (words.size() == 4)
            expected[words[0]].append(words[3].toDouble());
    }
    ASSERT_EQ(expected.size(), 3u);
    MVectorDataSource* source = columbus->GetVectorDataSource();
    for (const auto& column : expected) {
        DataId dataset;
        for (const DataId& id : source->GetDatasetIds())
            if (source->GetDisplayName(id) == column.first)
                dataset = id;
        ASSERT_TRUE(dataset.isValid()) << column.first.toStdString();
        EXPECT_FALSE(NeutralModelRealizations::HoldsNormalScores(*source->GetDataset(dataset)));
        const int scores = NeutralModelRealizations::CreateNormalScoreDataset(*columbus, dataset);
        ASSERT_GE(scores, 0);
        const QString name = column.first + QStringLiteral(" normal scores");
        EXPECT_EQ(source->GetDisplayName(scores), name);
        const QVector<double> values = Values(columbus, name);
        ASSERT_EQ(values.size(), column.second.size());
        for (int i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], column.second[i], 1e-12) << column.first.toStdString() << " " << i;
        MDataset* made = source->GetDataset(scores);
        EXPECT_EQ(made->GetHierarchyPathAsString(),
                  source->GetDataset(dataset)->GetHierarchyPathAsString() + QStringLiteral("/<%1>").arg(int(dataset)));
        EXPECT_EQ(made->GetLongDescription(), QStringLiteral("Normal score transformation of ") + column.first);
        EXPECT_EQ(made->GetMetaData(QStringLiteral("Origin")).toString(), QStringLiteral("Neutral model dialog"));
        EXPECT_TRUE(NeutralModelRealizations::HoldsNormalScores(*made));
    }

    // Twenty time slices give the user twenty chances to cancel; the dataset goes with the cancel.
    DataId z;
    MGeoVectorData* sites = AddPoints(60, z);
    QVector<TimeStamp> stamps;
    for (int i = 0; i < 20; ++i)
        stamps.append(TimeStamp(5 * i, 5 * i + 4, true, true));
    QVector<double> values;
    for (int i = 0; i < 60; ++i)
        values.append(std::sin(i));
    const DataId slices = AddDataset(sites, QStringLiteral("slices"), stamps, values);
    const QList<DataId> before = Datasets(sites);
    ProgressCanceller canceller;
    EXPECT_EQ(NeutralModelRealizations::CreateNormalScoreDataset(*sites, slices), -1);
    canceller.Stop();
    EXPECT_GT(canceller.Presses(), 0);
    EXPECT_EQ(Datasets(sites), before);
}

// Hand-worked: rates 1, 2, 3, 4 with populations 1, 1, 2, 0 (a fifth object without a rate has a
// population of 100): W = 4, S1 = 1 + 2 + 6 = 9, S2 = 1 + 4 + 18 = 23, variance 23/4 - (9/4)^2 =
// 0.6875. A model of contributions 2 and 6 (sill 8) is 0.25 and 0.75 at unit sill.
TEST_F(NeutralModels, APopulationModelTakesThePopulationWeightedVarianceOfTheRates)
{
    DataId z;
    MGeoVectorData* sites = AddPoints(5, z);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QVector<TimeStamp> stamps { TimeStamp(0, 40, true, true), TimeStamp(60, 100, true, true) };
    const struct
    {
        const char* what;
        QVector<double> rates;
        double variance;
    } cases[] = {
        { "rates", { 1, 2, 3, 4, nan }, 0.6875 },
        { "constant rates", { 3, 3, 3, 3, nan }, 0.0 },
    };
    const DataId population = AddDataset(sites, QStringLiteral("population"), stamps, { 1, 1, 2, 0, 100 });
    VariogramModelProps model;
    model.id = 3;
    model.name = QStringLiteral("Ad hoc model");
    VariogramModelAtTProps entry;
    entry.sill = 8;
    entry.structures.resize(2);
    entry.structures[0].modelType = 1;
    entry.structures[0].sill = 2;
    entry.structures[1].modelType = 2;
    entry.structures[1].sill = 6;
    model.models.insert(TimeStamp(0, 100, true, true), entry);
    for (const auto& c : cases) {
        const DataId rates = AddDataset(sites, QString::fromLatin1(c.what), stamps, c.rates);
        const VariogramModelProps scaled =
            NeutralModelRealizations::RescaleModelForPopulation(model, *sites, rates, population);
        EXPECT_EQ(scaled.name, model.name);
        ASSERT_EQ(scaled.models.size(), 2) << c.what;
        EXPECT_EQ(scaled.models.keys(), QList<TimeStamp>(stamps.begin(), stamps.end()));
        for (const VariogramModelAtTProps& at : scaled.models) {
            ASSERT_EQ(at.structures.size(), 2);
            EXPECT_NEAR(at.structures[0].sill, 0.25 * c.variance, 1e-15) << c.what;
            EXPECT_NEAR(at.structures[1].sill, 0.75 * c.variance, 1e-15) << c.what;
            EXPECT_NEAR(at.sill, c.variance, 1e-15) << c.what;
        }
    }
    // Datasets without a common time give no entry.
    const DataId later =
        AddDataset(sites, QStringLiteral("later"), { TimeStamp(45, 55, true, true) }, { 1, 2, 3, 4, 5 });
    EXPECT_TRUE(NeutralModelRealizations::RescaleModelForPopulation(model, *sites, later, population).models.isEmpty());
}

// A raster destination offers its single-realization datasets as masks; what the mask misses is
// missing in every realization, and every other pixel has a value.
TEST_F(NeutralModels, CsrValuesOverAMaskedRasterAreMissingWhereTheMaskIs)
{
    const int grid =
        controller->AddNewRasterGeography(QStringLiteral("field"), 12, 10, QRectF(0, 0, 12, 10),
                                          TimeStamp(0, 100, true, true), PlainNumber, QString(), QString());
    ASSERT_GE(grid, 0);
    const int mask = VELT_NewRasterDataset(grid, QStringLiteral("mask"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(mask, 0);
    // The pixels of the left third and of the top row are outside.
    QVector<double> values;
    QSet<int> outside;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 12; ++column) {
            const bool out = column < 4 || row == 0;
            if (out)
                outside.insert(values.size());
            values.append(out ? -9999.0 : 1.0);
        }
    ASSERT_TRUE(VELT_AddRasterValues(mask, 0, Interval { 0, 100, true, true }, values, -9999.0, true, false));
    MDataSource* source = controller->GetGeography(grid)->GetDataSource();
    const QList<DataId> before = source->GetDatasetIds();
    ModalAnswerer answer([&](QWidget* dialog) {
        auto* masks = Child<QComboBox>(dialog, "maskCombo");
        EXPECT_TRUE(masks->isEnabled());
        ASSERT_EQ(masks->count(), 2);
        EXPECT_EQ(masks->itemText(0), QStringLiteral("<none>"));
        masks->setCurrentIndex(masks->findData(mask));
        EXPECT_EQ(masks->currentText(), QStringLiteral("mask"));
        Child<QSpinBox>(dialog, "realizationsSpinBox")->setValue(9);
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    controller->ShowNeutralModelDialog(DataId(mask));
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QList<DataId> after = source->GetDatasetIds();
    ASSERT_EQ(after.size(), before.size() + 1);
    const DataId stack = after.last();
    EXPECT_EQ(source->GetDataset(stack)->GetRealizationCount(), 9);
    for (int r = 0; r < 9; ++r) {
        const VELT_ConstDataContainer pixels(int(stack), 50, r, false);
        ASSERT_EQ(pixels.count(), 120);
        for (int i = 0; i < 120; ++i) {
            EXPECT_EQ(pixels.isMissing(i), outside.contains(i)) << r << " " << i;
            if (!outside.contains(i))
                EXPECT_TRUE(std::isfinite(pixels.value(i)) && std::fabs(pixels.value(i)) < 10) << r << " " << i;
        }
    }
}

// The "Define" button of a method panel's randomization scheme opens the dialog on the dataset;
// a dataset gone from the project since the panel was built opens nothing.
TEST_F(NeutralModels, TheMethodPanelOpensTheDialogOnItsDataset)
{
    DataId z;
    MGeoVectorData* sites = AddPoints(40, z);
    ASSERT_TRUE(sites);
    const QList<DataId> before = Datasets(sites);
    MethodWidget panel(nullptr);
    ModalAnswerer answer([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Randomization scheme"));
        EXPECT_EQ(Child<QComboBox>(dialog, "vmDatasetCombo")->currentData().toInt(), int(z));
        Child<QSpinBox>(dialog, "realizationsSpinBox")->setValue(9);
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    emit panel.defineNewNeutralModel(int(z));
    EXPECT_EQ(answer.Count(), 1);
    ASSERT_EQ(Datasets(sites).size(), before.size() + 1);
    EXPECT_EQ(sites->GetVectorDataSource()->GetDisplayName(Datasets(sites).last()), QStringLiteral("CSR values"));

    const QList<DataId> made = Datasets(sites);
    ASSERT_TRUE(sites->GetVectorDataSource()->RemoveDataset(z));
    emit panel.defineNewNeutralModel(int(z));
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(Datasets(sites).size(), made.size() - 1);
}

// Spatial autocorrelation, as a user chooses it: the dataset's normal scores are fitted and the
// fitted model simulated over its geography; the stack is all the run leaves.
TEST_F(NeutralModels, SimulatedValuesAreOneStackOfTheFittedModelAndNothingElse)
{
    DataId z;
    MGeoVectorData* lattice = AddLattice(z);
    const QList<DataId> before = Datasets(lattice);
    const QStringList files = TemporaryFiles();
    ModalAnswerer answer([&](QWidget* dialog) {
        auto* autocorrelation = Child<QCheckBox>(dialog, "autoCorrCheckBox");
        EXPECT_TRUE(autocorrelation->isEnabled());
        QTest::mouseClick(autocorrelation, Qt::LeftButton, {}, QPoint(5, autocorrelation->height() / 2));
        EXPECT_TRUE(autocorrelation->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "nameLineEdit")->text(), QStringLiteral("Simulated values"));
        EXPECT_EQ(Child<QComboBox>(dialog, "vmDatasetCombo")->currentText(), QStringLiteral("z"));
        Child<QSpinBox>(dialog, "realizationsSpinBox")->setValue(9);
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    controller->ShowNeutralModelDialog(z);
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    const QList<DataId> after = Datasets(lattice);
    ASSERT_EQ(after.size(), before.size() + 1);
    const DataId stackId = after.last();
    MVectorDataSource* source = lattice->GetVectorDataSource();
    EXPECT_EQ(source->GetDisplayName(stackId), QStringLiteral("Simulated values"));
    MDataset* stack = source->GetDataset(stackId);
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->GetRealizationCount(), 9);
    EXPECT_EQ(stack->GetMetaData(QStringLiteral("Normal scores")).toInt(), 1);
    EXPECT_EQ(stack->GetMetaData(QStringLiteral("Origin")).toString(),
              QStringLiteral("Sequential Gaussian simulation"));
    // In the folder of the (removed) normal scores of z.
    EXPECT_TRUE(stack->GetHierarchyPathAsString().startsWith(source->GetDataset(z)->GetHierarchyPathAsString()
                                                             + QStringLiteral("/<")))
        << stack->GetHierarchyPathAsString().toStdString();
    EXPECT_EQ(stack->GetLongDescription(), QStringLiteral("Realization stack created by the Neutral model dialog\n"
                                                          "Settings:\nVariogram model: Ad hoc model\n"
                                                          "No spatially varying mean.\n"
                                                          "No spatially varying population size.\n"
                                                          "Number of realizations: 9"));
    QVector<QVector<double>> realizations;
    for (int r = 0; r < 9; ++r) {
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(source->GetVectorDataset(stackId)->GetValues(r, 50, values, missing, false));
        EXPECT_TRUE(missing.isEmpty());
        ASSERT_EQ(values.size(), 100);
        for (double v : values)
            EXPECT_TRUE(std::isfinite(v) && std::fabs(v) < 8) << v;
        realizations.append(values);
    }
    EXPECT_NE(realizations[0], realizations[1]);
    EXPECT_EQ(TemporaryFiles(), files);
}

// A cancel in any step of an autocorrelated run keeps the dialog open with its settings and leaves
// the project as it was: no normal scores, no stack, no temporary file.
TEST_F(NeutralModels, ACancelInEachAutocorrelatedStepLeavesTheProjectUnchanged)
{
    DataId z, slices;
    MGeoVectorData* lattice = AddLattice(z, &slices);
    const struct
    {
        const char* step;
        bool scoresFirst; // start from a dataset of normal scores, which the run uses and keeps
    } steps[] = { { "Normal-score transformation", false },
                  { "Variogram model", false },
                  { "SGS", false },
                  { "Variogram model", true },
                  { "SGS", true } };
    for (const auto& step : steps) {
        DataId dataset = slices;
        if (step.scoresFirst)
            dataset = DataId(NeutralModelRealizations::CreateNormalScoreDataset(*lattice, slices));
        ASSERT_TRUE(dataset.isValid());
        const QList<DataId> before = Datasets(lattice);
        const QStringList files = TemporaryFiles();
        CreateNeutralModelDlg dialog(dataset, controller->GetGeoData(), lattice->GetId(), nullptr);
        dialog.show();
        Child<QCheckBox>(&dialog, "autoCorrCheckBox")->setChecked(true);
        Child<QSpinBox>(&dialog, "realizationsSpinBox")->setValue(50);
        StepCanceller canceller(QString::fromLatin1(step.step));
        QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
        EXPECT_GT(canceller.Presses(), 0) << step.step;
        EXPECT_EQ(Datasets(lattice), before) << step.step;
        EXPECT_TRUE(dialog.isVisible()) << step.step;
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "autoCorrCheckBox")->isChecked()) << step.step;
        EXPECT_FALSE(dialog.GetRealizationStack().isValid()) << step.step;
        EXPECT_EQ(TemporaryFiles(), files) << step.step;
    }
}

// Hand-worked P-field realizations of 4 points: rates 1, 2, 3, 4 with populations 1, 1, 2, 0 have
// the population-weighted mean 9/4 = 2.25; kriging variances 4, 1, 0.25 and none give standard
// deviations 2, 1, 0.5; each value is the field times the deviation plus the mean (or the local
// mean where one is given), missing wherever the field, the variance or the local mean is.
TEST_F(NeutralModels, PFieldRealizationsSpreadTheFieldByTheKrigingDeviationAroundTheMean)
{
    DataId unused;
    MGeoVectorData* sites = AddPoints(4, unused);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TimeStamp span(0, 100, true, true);
    const DataId rates = AddDataset(sites, QStringLiteral("rates"), { span }, { 1, 2, 3, 4 });
    const DataId populations = AddDataset(sites, QStringLiteral("populations"), { span }, { 1, 1, 2, 0 });
    const DataId variance = AddDataset(sites, QStringLiteral("variance"), { span }, { 4, 1, 0.25, nan });
    const DataId means = AddDataset(sites, QStringLiteral("means"), { span }, { 10, 20, nan, 40 });
    MVectorDataSource* source = sites->GetVectorDataSource();
    const int field =
        source->NewVectorDataset(QStringLiteral("field"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 2);
    ASSERT_TRUE(source->AddTimeSliceValues(field, 0, span, QVector<double> { 1, -1, 2, 5 }, {}, true, true));
    ASSERT_TRUE(source->AddTimeSliceValues(field, 1, span, QVector<double> { 0, 0.5, -2, 1 }, {}, true, true));
    const struct
    {
        const char* what;
        int localMeans;
        QVector<QVector<double>> expected; // NaN: missing
    } cases[] = {
        { "weighted mean", -1, { { 4.25, 1.25, 3.25, nan }, { 2.25, 2.75, 1.25, nan } } },
        { "local means", int(means), { { 12, 19, nan, nan }, { 10, 20.5, nan, nan } } },
    };
    for (const auto& c : cases) {
        AutocorrelatedScheme scheme;
        scheme.destination = sites->GetId();
        scheme.name = QString::fromLatin1(c.what);
        scheme.realizations = 2;
        scheme.rates = int(rates);
        scheme.populations = int(populations);
        scheme.localMeans = c.localMeans;
        const int stack = AutocorrelatedRealizations::GeneratePFieldRealizations(scheme, field, int(variance));
        ASSERT_GE(stack, 0) << c.what;
        EXPECT_EQ(source->GetDisplayName(stack), scheme.name);
        for (int r = 0; r < 2; ++r) {
            const VELT_ConstDataContainer values(stack, 50, r, false);
            ASSERT_EQ(values.count(), 4);
            for (int k = 0; k < 4; ++k) {
                if (std::isnan(c.expected[r][k]))
                    EXPECT_TRUE(values.isMissing(k)) << c.what << " " << r << " " << k;
                else
                    EXPECT_NEAR(values.value(k), c.expected[r][k], 1e-12) << c.what << " " << r << " " << k;
            }
        }
    }
}

// Spatially varying population sizes: the rates' Poisson model, a P-field simulated under "SGS
// dataset", the rates krigged into "Kriging estimate" and "Kriging variance", and the stack made of
// them is all that stays.
TEST_F(NeutralModels, APopulationSchemeLeavesOnlyItsStack)
{
    DataId z;
    MGeoVectorData* lattice = AddLattice(z);
    QVector<double> rates, populations;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            populations.append(500 + 100 * ((row * 3 + column) % 7));
            rates.append(0.01 * (2 + std::sin(column / 3.0) + std::cos(row / 4.0)));
        }
    const DataId rate = AddDataset(lattice, QStringLiteral("rate"), { TimeStamp(0, 100, true, true) }, rates);
    AddDataset(lattice, QStringLiteral("population"), { TimeStamp(0, 100, true, true) }, populations);
    const QList<DataId> before = Datasets(lattice);
    const QStringList files = TemporaryFiles();
    const int maps = controller->GetMapWindows().size();
    CreateNeutralModelDlg dialog(rate, controller->GetGeoData(), lattice->GetId(), nullptr);
    dialog.show();
    Child<QCheckBox>(&dialog, "autoCorrCheckBox")->setChecked(true);
    Child<QCheckBox>(&dialog, "nonUniformPopCheckBox")->setChecked(true);
    EXPECT_EQ(Child<QLabel>(&dialog, "modelDatasetLabel")->text(), QStringLiteral("Poisson kriging dataset:"));
    auto* populationCombo = Child<QComboBox>(&dialog, "localPopDsCombo");
    populationCombo->setCurrentIndex(populationCombo->findText(QStringLiteral("population")));
    Child<QSpinBox>(&dialog, "realizationsSpinBox")->setValue(9);
    QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QList<DataId> after = Datasets(lattice);
    ASSERT_EQ(after.size(), before.size() + 1);
    MVectorDataSource* source = lattice->GetVectorDataSource();
    const DataId stack = after.last();
    EXPECT_EQ(source->GetDisplayName(stack), QStringLiteral("Simulated values"));
    EXPECT_EQ(source->GetDataset(stack)->GetRealizationCount(), 9);
    EXPECT_TRUE(source->GetDataset(stack)->GetLongDescription().contains(
        QStringLiteral("Spatially varying population size assumed.\nLocal population dataset: population\n"
                       "Population denominator: 100000\n")));
    EXPECT_EQ(dialog.GetRealizationStack(), stack);
    EXPECT_EQ(TemporaryFiles(), files);
    // Nor the maps the kriging showed of its estimate and variance (closed windows go with the event loop).
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->GetMapWindows().size() == maps; }, 5000))
        << controller->GetMapWindows().size();
}

// A realization stack names the dataset it was made from: opening the dialog on the stack models
// that dataset, on its own geography, with the next dataset (wrapping) for the estimator and the
// population.
TEST_F(NeutralModels, AStackOpensTheDialogOnItsSourceDataset)
{
    DataId z;
    MGeoVectorData* sites = AddPoints(30, z);
    const DataId w =
        AddDataset(sites, QStringLiteral("w"), { TimeStamp(0, 100, true, true) }, QVector<double>(30, 2.0));
    DataId unused;
    MGeoVectorData* lattice = AddLattice(unused);
    const struct
    {
        DataId source;
        const char* model;
        const char* next;
    } cases[] = { { z, "z", "w" }, { w, "w", "z" } };
    for (const auto& c : cases) {
        MVectorDataSource* stacks = lattice->GetVectorDataSource();
        const int stack =
            stacks->NewVectorDataset(QStringLiteral("stack"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 2);
        ASSERT_GE(stack, 0);
        stacks->GetDataset(DataId(stack))->SetMetaData(QStringLiteral("Source dataset"), int(c.source));
        CreateNeutralModelDlg dialog(DataId(stack), controller->GetGeoData(), lattice->GetId(), nullptr);
        EXPECT_EQ(Child<QComboBox>(&dialog, "vmGeoCombo")->currentText(), QStringLiteral("sites")) << c.model;
        EXPECT_EQ(Child<QComboBox>(&dialog, "vmDatasetCombo")->currentText(), QString::fromLatin1(c.model));
        EXPECT_EQ(Child<QComboBox>(&dialog, "estimatorDsCombo")->currentText(), QString::fromLatin1(c.next)) << c.model;
        EXPECT_EQ(Child<QComboBox>(&dialog, "localPopDsCombo")->currentText(), QString::fromLatin1(c.next)) << c.model;
        EXPECT_EQ(Child<QComboBox>(&dialog, "destGeoCombo")->currentText(), QStringLiteral("lattice"));
    }
    // A tag naming no dataset of the project leaves the stack's own geography in place.
    MVectorDataSource* stacks = lattice->GetVectorDataSource();
    const int stray =
        stacks->NewVectorDataset(QStringLiteral("stray"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 2);
    stacks->GetDataset(DataId(stray))->SetMetaData(QStringLiteral("Source dataset"), 0x7ABC0001);
    CreateNeutralModelDlg dialog(DataId(stray), controller->GetGeoData(), lattice->GetId(), nullptr);
    EXPECT_EQ(Child<QComboBox>(&dialog, "vmGeoCombo")->currentText(), QStringLiteral("lattice"));
}

// The model list follows the estimator the options call for: Poisson models with varying
// population sizes, residuals models with a varying mean alone, the others without either; the
// non-conditional models are always listed, last, under no dataset.
TEST_F(NeutralModels, TheModelListFollowsTheEstimatorOfTheOptions)
{
    DataId z;
    MGeoVectorData* sites = AddPoints(30, z);
    MDataset* dataset = sites->GetVectorDataSource()->GetDataset(z);
    const struct
    {
        const char* name;
        int estimator;
    } models[] = { { "Plain", VariogramModel::Traditional },
                   { "Residual", VariogramModel::Residuals },
                   { "Poisson", VariogramModel::Poisson },
                   { "Standardized", VariogramModel::Standardized } };
    for (const auto& m : models) {
        VariogramModel model { z };
        model.name = QString::fromLatin1(m.name);
        model.estimator = m.estimator;
        ASSERT_TRUE(dataset->AddVariogramModel(model, true)) << m.name;
    }
    VariogramModel regional;
    regional.name = QStringLiteral("Regional");
    ASSERT_GE(controller->AddNonConVariogramModel(regional), 0);

    CreateNeutralModelDlg dialog(z, controller->GetGeoData(), sites->GetId(), nullptr);
    auto* list = Child<QComboBox>(&dialog, "vmModelCombo");
    auto entries = [list] {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->itemText(i));
        return names;
    };
    Child<QCheckBox>(&dialog, "autoCorrCheckBox")->setChecked(true);
    auto* mean = Child<QCheckBox>(&dialog, "nonUniformMeanCheckBox");
    auto* population = Child<QCheckBox>(&dialog, "nonUniformPopCheckBox");
    const struct
    {
        bool mean, population;
        QStringList listed;
    } cases[] = {
        { false, false, { "Plain", "Standardized", "Regional" } },
        { true, false, { "Residual", "Regional" } },
        { false, true, { "Poisson", "Regional" } },
        { true, true, { "Poisson", "Regional" } },
    };
    for (const auto& c : cases) {
        mean->setChecked(c.mean);
        population->setChecked(c.population);
        EXPECT_EQ(entries(), c.listed) << c.mean << c.population;
        // The dataset in the high half of each key, none for the non-conditional model.
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(int(list->itemData(i).toLongLong() >> 32), i + 1 < list->count() ? int(z) : -1);
    }
}

// A spatially varying mean alone: the residuals of the local means are fitted and simulated by
// simple kriging around those means, so that the stack varies around them.
TEST_F(NeutralModels, AVaryingMeanSimulatesAroundTheLocalMeans)
{
    DataId z;
    MGeoVectorData* lattice = AddLattice(z);
    QVector<double> means;
    for (int i = 0; i < 100; ++i)
        means.append(100.0 + (i % 10));
    AddDataset(lattice, QStringLiteral("means"), { TimeStamp(0, 100, true, true) }, means);
    const QList<DataId> before = Datasets(lattice);
    CreateNeutralModelDlg dialog(z, controller->GetGeoData(), lattice->GetId(), nullptr);
    dialog.show();
    Child<QCheckBox>(&dialog, "autoCorrCheckBox")->setChecked(true);
    Child<QCheckBox>(&dialog, "nonUniformMeanCheckBox")->setChecked(true);
    // The model is fitted on the destination itself: the residuals take the local means row.
    EXPECT_FALSE(Child<QComboBox>(&dialog, "estimatorDsCombo")->isEnabled());
    auto* localMeans = Child<QComboBox>(&dialog, "localMeanDsCombo");
    EXPECT_TRUE(localMeans->isEnabled());
    localMeans->setCurrentIndex(localMeans->findText(QStringLiteral("means")));
    Child<QSpinBox>(&dialog, "realizationsSpinBox")->setValue(9);
    QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QList<DataId> after = Datasets(lattice);
    ASSERT_EQ(after.size(), before.size() + 1);
    const DataId stack = after.last();
    MVectorDataSource* source = lattice->GetVectorDataSource();
    EXPECT_TRUE(source->GetDataset(stack)->GetLongDescription().contains(QStringLiteral(
        "Spatially varying mean assumed.\nLocal means dataset: means\nNo spatially varying population size.\n")));
    // Values near their means (100 to 109), far from the unit normal scores of a run without them
    // (about 104.5 below the means). The dialog seeds its run from the clock, so the bound leaves room
    // for the ensemble's own spread: nine realizations of a residual field whose sill is a few units
    // vary in their mean by a unit or two.
    double sum = 0;
    int count = 0;
    for (int r = 0; r < 9; ++r) {
        const VELT_ConstDataContainer values(int(stack), 50, r, false);
        for (int k = 0; k < values.count(); ++k)
            if (!values.isMissing(k)) {
                sum += values.value(k) - means[k];
                ++count;
            }
    }
    ASSERT_EQ(count, 900);
    EXPECT_LT(std::fabs(sum / count), 20.0);
}

// The realizations are the seeded generator's deviates in order: realization r holds draws
// r n to (r + 1) n - 1, however the drawing is shared out.
TEST_F(NeutralModels, CsrRealizationsAreTheSeededDeviatesInOrder)
{
    DataId unused;
    MGeoVectorData* sites = AddPoints(70000, unused);
    ASSERT_TRUE(sites);
    VELT_SetRandomSeed(4242);
    const int stack = NeutralModelRealizations::GenerateUncorrelated(*sites, DataId(), 9, QStringLiteral("CSR"));
    ASSERT_GE(stack, 0);
    VELT_SetRandomSeed(4242);
    for (int r = 0; r < 9; ++r) {
        QVector<double> expected;
        for (int i = 0; i < 70000; ++i)
            expected.append(GaussianStream::Current().Next());
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(
            sites->GetVectorDataSource()->GetVectorDataset(DataId(stack))->GetValues(r, 50, values, missing, false));
        EXPECT_TRUE(values == expected) << r;
    }
}

// Over a raster too, each image stored while the next batch is drawn: 100 realizations of 120
// pixels are several batches, the later ones drawn into the rows of earlier ones.
TEST_F(NeutralModels, CsrRealizationsOverARasterAreTheSeededDeviatesInOrder)
{
    const int grid =
        controller->AddNewRasterGeography(QStringLiteral("field"), 12, 10, QRectF(0, 0, 12, 10),
                                          TimeStamp(0, 100, true, true), PlainNumber, QString(), QString());
    ASSERT_GE(grid, 0);
    VELT_SetRandomSeed(99);
    const int stack = NeutralModelRealizations::GenerateUncorrelated(*controller->GetGeography(grid), DataId(), 100,
                                                                     QStringLiteral("CSR"));
    ASSERT_GE(stack, 0);
    VELT_SetRandomSeed(99);
    for (int r = 0; r < 100; ++r) {
        const VELT_ConstDataContainer pixels(stack, 50, r, false);
        ASSERT_EQ(pixels.count(), 120);
        int differing = 0;
        for (int i = 0; i < 120; ++i)
            differing += pixels.isMissing(i) || pixels.value(i) != GaussianStream::Current().Next();
        EXPECT_EQ(differing, 0) << "realization " << r;
    }
}

// A stack over points is what the data library leaves when each realization of the same deviates is
// stored on its own and the dataset indexed after: block for block the same bytes, the same value
// table, and the library's uniform generator where that recount leaves it. 300 points in 40
// realizations are 12,000 values, so the table is a sample; the mask keeps its missing objects
// missing in every realization.
TEST_F(NeutralModels, CsrStacksAreStoredAsRealizationByRealization)
{
    const struct
    {
        const char* name;
        bool masked;
        int realizations;
        int seed;
    } cases[] = {
        { "no mask", false, 40, 777 },
        { "masked", true, 40, 31 },
        { "one short batch", true, 5, 8 },
        // Several batches: from the third on, each is drawn into the rows of the batch before last.
        { "batches drawn into earlier batches' rows", true, 130, 55 },
    };
    const int n = 300;
    DataId unused;
    MGeoVectorData* sites = AddPoints(n, unused);
    ASSERT_TRUE(sites);
    MVectorDataSource* source = sites->GetVectorDataSource();
    QVector<double> field(n, 1.0);
    for (int i = 0; i < n; i += 7)
        field[i] = std::nan("");
    const DataId maskDataset = AddDataset(sites, QStringLiteral("mask"), { TimeStamp(0, 100, true, true) }, field);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataId mask = c.masked ? maskDataset : DataId();
        VELT_SetRandomSeed(c.seed);
        const int stack =
            NeutralModelRealizations::GenerateUncorrelated(*sites, mask, c.realizations, QStringLiteral("CSR"));
        ASSERT_GE(stack, 0);
        const quint32 next = MersenneTwisterNext();

        VELT_SetRandomSeed(c.seed);
        const QSet<int> missing =
            c.masked ? VELT_ConstDataContainer(int(mask), 50, 0, false).getMissingData().missingIds() : QSet<int>();
        ASSERT_EQ(c.masked ? 43 : 0, missing.size());
        const int expected = source->NewVectorDataset(QStringLiteral("expected"), DataTypeCode::Decimal,
                                                      MVectorDataset::TimeSlice, c.realizations);
        for (int r = 0; r < c.realizations; ++r)
            ASSERT_TRUE(source->AddTimeSliceValues(expected, r, sites->GetTimeBounds(),
                                                   GaussianStream::Current().Next(n), missing, true, false));
        MVectorDataset* made = source->GetVectorDataset(DataId(stack));
        MVectorDataset* byRealization = source->GetVectorDataset(DataId(expected));
        ASSERT_TRUE(byRealization->RecalculateFrequencies());
        EXPECT_EQ(MersenneTwisterNext(), next);
        EXPECT_EQ(*byRealization->GetDoubleFrequencies(), *made->GetDoubleFrequencies());
        EXPECT_GT(made->GetDoubleFrequencies()->size(), 0);
        for (int r = 0; r < c.realizations; ++r) {
            const QMap<TimeStamp, TimeSliceData<double>*>* slices = made->GetTimeSliceDecimalData(r);
            const QMap<TimeStamp, TimeSliceData<double>*>* own = byRealization->GetTimeSliceDecimalData(r);
            ASSERT_EQ(1, slices->size());
            ASSERT_EQ(own->keys(), slices->keys());
            QByteArray madeBytes, ownBytes;
            ASSERT_TRUE(ReadDataBlock(slices->first()->GetBlockId(), madeBytes));
            ASSERT_TRUE(ReadDataBlock(own->first()->GetBlockId(), ownBytes));
            EXPECT_TRUE(madeBytes == ownBytes) << "realization " << r;
            EXPECT_EQ(n - missing.size(), slices->first()->PresentCount());
        }
    }
}

// A mask without a value at the middle of the geography's time marks every object missing, so the
// realizations hold no value at all.
TEST_F(NeutralModels, CsrUnderAMaskWithoutValuesThenLeavesEveryObjectMissing)
{
    DataId unused;
    MGeoVectorData* sites = AddPoints(50, unused);
    ASSERT_TRUE(sites);
    const DataId early =
        AddDataset(sites, QStringLiteral("early"), { TimeStamp(0, 10, true, true) }, QVector<double>(50, 1.0));
    const int stack = NeutralModelRealizations::GenerateUncorrelated(*sites, early, 9, QStringLiteral("CSR"));
    ASSERT_GE(stack, 0);
    MVectorDataset* made = sites->GetVectorDataSource()->GetVectorDataset(DataId(stack));
    ASSERT_EQ(9, made->GetRealizationCount());
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(0, made->GetDataCount(r, 50)) << r;
        EXPECT_TRUE(made->GetValue(7, 50, r).IsMissing()) << r;
    }
    EXPECT_TRUE(made->GetDoubleFrequencies()->isEmpty());
}

// The deconvolution option on a polygon destination simulates each polygon as the mean of 25 random
// points in it. Under a spherical point model of range 0.5 and sill 1 in squares of side 10 two
// points rarely correlate: the mean of 25 has variance 1/25 + (24/25) E[C(|X - Y|)], where for two
// uniform points E[C] = (2 pi / 10^2) * integral over h < 0.5 of h C(h) dh = (2 pi / 100) * 0.1 * 0.5^2
// = 0.0016, so 0.0415 in all. Without the option each polygon takes the value at its centroid, of
// variance 1. Worked by hand; the simulation's mean is 0.
TEST_F(NeutralModels, TheDeconvolutionOptionSimulatesPolygonsAsTheMeanOfRandomPoints)
{
    QVector<QVector<DrawnShape>> squares;
    QVector<double> field;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            squares.append({ { timeRange(0, 100, true, true),
                               Square(10.0 * column, 10.0 * row, 10.0 * column + 10, 10.0 * row + 10) } });
            field.append(std::sin(column / 3.0) + std::cos(row / 4.0));
        }
    MGeoVectorData* lattice =
        Add(QStringLiteral("squares"), squares, RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)));
    ASSERT_TRUE(lattice);
    const DataId z = AddDataset(lattice, QStringLiteral("z"), { TimeStamp(0, 100, true, true) }, field);
    VariogramModel shortRange;
    shortRange.name = QStringLiteral("Short spherical");
    VariogramModelAtT structures;
    structures.basicModels = { VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0.0, 0.5, 0.5) };
    shortRange.deconvolutionModel.insert(TimeStamp(0, 100, true, true), structures);
    shortRange.centroidModel.insert(TimeStamp(0, 100, true, true), structures);
    ASSERT_GE(controller->AddNonConVariogramModel(shortRange), 0);

    const struct
    {
        bool deconvolution;
        double variance, tolerance;
        QString line;
    } cases[] = {
        { true, 0.0415, 0.012, QStringLiteral("Use deconvolution variogram model\n") },
        { false, 1.0, 0.15, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deconvolution ? "deconvolution" : "centroids");
        CreateNeutralModelDlg dialog(z, controller->GetGeoData(), lattice->GetId(), nullptr);
        dialog.show();
        Child<QCheckBox>(&dialog, "autoCorrCheckBox")->setChecked(true);
        Child<QCheckBox>(&dialog, "useModelCheckBox")->setChecked(true);
        auto* models = Child<QComboBox>(&dialog, "vmModelCombo");
        models->setCurrentIndex(models->findText(QStringLiteral("Short spherical")));
        ASSERT_GE(models->currentIndex(), 0);
        auto* deconvolution = Child<QCheckBox>(&dialog, "doDeconvolutionCheckBox");
        ASSERT_TRUE(deconvolution->isEnabled());
        deconvolution->setChecked(c.deconvolution);
        Child<QSpinBox>(&dialog, "realizationsSpinBox")->setValue(9);
        QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        warnings.clear();
        const DataId stack = dialog.GetRealizationStack();
        ASSERT_TRUE(stack.isValid());
        MVectorDataSource* source = lattice->GetVectorDataSource();
        EXPECT_EQ(source->GetDataset(stack)->GetLongDescription(),
                  QStringLiteral("Realization stack created by the Neutral model dialog\nSettings:\n"
                                 "Variogram model: Short spherical\nNo spatially varying mean.\n"
                                 "No spatially varying population size.\n")
                      + c.line + QStringLiteral("Number of realizations: 9"));
        double sumOfSquares = 0;
        int count = 0;
        for (int r = 0; r < 9; ++r) {
            QVector<double> values;
            QSet<int> missing;
            ASSERT_TRUE(source->GetVectorDataset(stack)->GetValues(r, 50, values, missing, false));
            EXPECT_TRUE(missing.isEmpty());
            for (const double v : values) {
                sumOfSquares += v * v;
                ++count;
            }
        }
        ASSERT_EQ(count, 900);
        EXPECT_NEAR(sumOfSquares / count, c.variance, c.tolerance);
    }
}

// 9,999 seeded realizations over 12 points are the values tests/data/creation/csr_ks.R draws from R's
// own Mersenne-Twister, and R's ks.test(x, "pnorm") finds each object's realizations and all of them
// pooled consistent with N(0, 1): the statistic here is R's to 1e-12.
TEST_F(NeutralModels, SeededRealizationsPassRsKolmogorovSmirnovTest)
{
    QFile file(TestPaths::Data(QStringLiteral("creation")) + QStringLiteral("/csr_ks.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<int, QPair<double, double>> objectTests;
    QPair<double, double> pooledTest(-1, -1);
    QMap<QPair<int, int>, double> spotValues;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().remove(QLatin1Char(':')).split(QLatin1Char(' '));
        if (words.size() == 4 && words[0] == QLatin1String("object"))
            objectTests.insert(words[1].toInt(), { words[2].toDouble(), words[3].toDouble() });
        else if (words.size() == 3 && words[0] == QLatin1String("all"))
            pooledTest = { words[1].toDouble(), words[2].toDouble() };
        else if (words.size() == 4 && words[0] == QLatin1String("value"))
            spotValues.insert({ words[1].toInt(), words[2].toInt() }, words[3].toDouble());
    }
    ASSERT_EQ(objectTests.size(), 12);
    ASSERT_EQ(spotValues.size(), 8);

    const int realizations = 9999;
    DataId unused;
    MGeoVectorData* sites = AddPoints(12, unused);
    ASSERT_TRUE(sites);
    VELT_SetRandomSeed(20261220);
    const int stack =
        NeutralModelRealizations::GenerateUncorrelated(*sites, DataId(), realizations, QStringLiteral("CSR"));
    ASSERT_GE(stack, 0);
    MVectorDataset* dataset = sites->GetVectorDataSource()->GetVectorDataset(DataId(stack));
    QVector<QVector<double>> byObject(12);
    QVector<double> pooled;
    for (int r = 0; r < realizations; ++r) {
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(dataset->GetValues(r, 50, values, missing, false));
        ASSERT_EQ(values.size(), 12);
        ASSERT_TRUE(missing.isEmpty());
        for (int j = 0; j < 12; ++j) {
            byObject[j].append(values[j]);
            if (spotValues.contains({ r, j })) {
                EXPECT_NEAR(values[j], spotValues.value({ r, j }), 1e-14) << "realization " << r << ", object " << j;
            }
        }
        pooled += values;
    }
    for (auto it = objectTests.cbegin(); it != objectTests.cend(); ++it) {
        EXPECT_NEAR(KolmogorovSmirnov(byObject[it.key()]), it.value().first, 1e-12) << "object " << it.key();
        EXPECT_GT(it.value().second, 0.01) << "R's p-value, object " << it.key();
    }
    EXPECT_NEAR(KolmogorovSmirnov(pooled), pooledTest.first, 1e-12);
    EXPECT_GT(pooledTest.second, 0.01) << "R's p-value, all values";
}

// A raster destination: its pixels' normal scores are fitted and simulated over the pixels, and the
// stack is all that stays.
TEST_F(NeutralModels, SimulatedValuesOverARasterAreOneStackOfItsPixels)
{
    const int grid =
        controller->AddNewRasterGeography(QStringLiteral("field"), 12, 10, QRectF(0, 0, 12, 10),
                                          TimeStamp(0, 100, true, true), PlainNumber, QString(), QString());
    ASSERT_GE(grid, 0);
    const int z = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(z, 0);
    QVector<double> values;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 12; ++column)
            values.append(std::sin(column / 3.0) + std::cos(row / 4.0) + 0.1 * ((row * 7 + column * 3) % 5));
    ASSERT_TRUE(VELT_AddRasterValues(z, 0, Interval { 0, 100, true, true }, values, -9999.0, true, false));
    MDataSource* source = controller->GetGeography(grid)->GetDataSource();
    const QList<DataId> before = source->GetDatasetIds();
    CreateNeutralModelDlg dialog(DataId(z), controller->GetGeoData(), grid, nullptr);
    dialog.show();
    Child<QCheckBox>(&dialog, "autoCorrCheckBox")->setChecked(true);
    Child<QSpinBox>(&dialog, "realizationsSpinBox")->setValue(9);
    QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QList<DataId> after = source->GetDatasetIds();
    ASSERT_EQ(after.size(), before.size() + 1);
    const DataId stack = after.last();
    EXPECT_EQ(dialog.GetRealizationStack(), stack);
    EXPECT_EQ(source->GetDataset(stack)->GetRealizationCount(), 9);
    for (int r = 0; r < 9; ++r) {
        const VELT_ConstDataContainer pixels(int(stack), 50, r, false);
        ASSERT_EQ(pixels.count(), 120);
        for (int i = 0; i < 120; ++i)
            EXPECT_TRUE(!pixels.isMissing(i) && std::isfinite(pixels.value(i)) && std::fabs(pixels.value(i)) < 8)
                << r << " " << i;
    }
}

} // namespace
