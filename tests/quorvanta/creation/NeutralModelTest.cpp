// The neutral model dialog as a user meets it without the geostatistics plug-in: only complete
// spatial randomness, a stack of standard normal realizations that a Kolmogorov-Smirnov test
// cannot tell from N(0, 1), its description, and runs that are refused or cancelled leaving no
// dataset behind.

#include "CreationFixture.h"
#include "DialogDriving.h"
#include "ModalAnswerer.h"
#include "ProgressCanceller.h"
#include "ShellApplication.h"
#include "dialogs/CreateNeutralModelDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QValidator>

#include <algorithm>
#include <cmath>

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
        MGeoVectorData* geography
            = Add(QStringLiteral("sites"), points, RectInT(Rect2D { 0, double(n), 0, 7 }, timeRange(0, 100, true, true)));
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(QStringLiteral("z"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), QVector<double>(n, 1.5), {}, true,
                                               true));
        dataset = DataId(id);
        return geography;
    }

    static QList<DataId> Datasets(MGeoVectorData* geography) { return geography->GetVectorDataSource()->GetDatasetIds(); }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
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
        // A vector destination takes no mask; without the simulation only CSR values can be made.
        EXPECT_FALSE(Child<QComboBox>(dialog, "maskCombo")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "autoCorrCheckBox")->isEnabled());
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
    const struct {
        const char* text;
        bool acceptable;
    } denominators[] = { { "100000", true }, { "1", true }, { "12a", false },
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

} // namespace
