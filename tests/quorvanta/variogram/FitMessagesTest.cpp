// What a model search tells the user: one "Model estimation" warning for every search with a
// candidate that did not converge, the refusal of a lag weight in a warning of its own, and nothing
// for the outcomes that leave an invalid model to the caller. Each box is answered as a user would.

#include "ApplicationNames.h"
#include "ShellApplication.h"
#include "variogram/VariogramFitMessages.h"

#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct Seen
{
    QStringList titles;
    QStringList texts;
};

Seen Show(const VariogramFitReport& report)
{
    Seen seen;
    ModalAnswerer answerer([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        seen.titles << box->windowTitle();
        seen.texts << box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    VariogramFitMessages::Show(report);
    return seen;
}

VariogramFitReport Report(VariogramFitReport::Outcome outcome, int unconverged)
{
    VariogramFitReport report;
    report.outcome = outcome;
    report.unconvergedSearches = unconverged;
    return report;
}

} // namespace

TEST(FitMessages, OneBoxPerUnconvergedSearchAndTheRefusal)
{
    const QString warning = QString::fromLatin1(VariogramFunctions::notConvergedText);
    const struct
    {
        const char* name;
        VariogramFitReport report;
        QStringList titles;
        QStringList texts;
    } cases[] = {
        { "converged", Report(VariogramFitReport::Fitted, 0), {}, {} },
        { "one search", Report(VariogramFitReport::Fitted, 1), { QStringLiteral("Model estimation") }, { warning } },
        { "both searches",
          Report(VariogramFitReport::Fitted, 2),
          { QStringLiteral("Model estimation"), QStringLiteral("Model estimation") },
          { warning, warning } },
        { "a refused lag weight",
          Report(VariogramFitReport::LagWeightRefused, 0),
          { applicationName },
          { QString::fromLatin1(VariogramFunctions::lagWeightRefusedText) } },
        { "too few pairs", Report(VariogramFitReport::TooFewPairs, 0), {}, {} },
    };
    for (const auto& c : cases) {
        const Seen seen = Show(c.report);
        EXPECT_EQ(seen.titles, c.titles) << c.name;
        EXPECT_EQ(seen.texts, c.texts) << c.name;
    }
}
