// The guard that every widget test program runs: a warning box or the error-report dialog that
// nothing answers fails the test within seconds, naming its title and text, and is rejected so
// that the call that opened it returns; a box the test answers is left to it.
#include "ApplicationAPI.h"
#include "ModalAnswerer.h"
#include "UnansweredBoxGuard.h"
#include "WidgetApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

struct BoxCase
{
    const char* kind;
    std::function<void()> open;
    const char* reported; // the title in quotes, then the text
};

const BoxCase boxes[] = {
    { "warning", [] { VELT_ShowWarningDialog(QStringLiteral("Rates"), QStringLiteral("The base dataset has zeros.")); },
      "\"Rates\": The base dataset has zeros." },
    { "error report",
      [] { VELT_ShowExceptionDialog(QStringLiteral("The run failed."), QStringLiteral("boom"), QStringLiteral("boom at x.cpp")); },
      "\"Application error\": The run failed. | boom at x.cpp" },
};

} // namespace

TEST(UnansweredBoxGuard, ABoxNobodyAnswersFailsTheTestWithinSecondsNamingItsTitleAndText)
{
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.kind);
        QElapsedTimer clock;
        clock.start();
        EXPECT_NONFATAL_FAILURE(c.open(), c.reported);
        // The grace and one look more; far below any time limit of CTest.
        EXPECT_LT(clock.elapsed(), UnansweredBoxGuard::graceMilliseconds + 2000);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(UnansweredBoxGuard, ABoxTheTestAnswersIsLeftToIt)
{
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.kind);
        QStringList answered;
        ModalAnswerer answerer([&](QWidget* modal) {
            answered << UnansweredBoxGuard::Describe(modal);
            QMetaObject::invokeMethod(modal, [modal] { modal->close(); }, Qt::QueuedConnection);
        });
        c.open();
        EXPECT_EQ(answered, QStringList { QString::fromUtf8(c.reported) });
    }
}
