// The guard that every widget test program runs: a warning box, the error-report dialog or any
// other modal dialog that nothing answers fails the test within seconds, naming its title, text,
// class and the window it was opened over, and is rejected so that the call that opened it
// returns; a dialog the test answers, or keeps using, is left to it.
#include "ApplicationAPI.h"
#include "ModalAnswerer.h"
#include "UnansweredBoxGuard.h"
#include "WidgetApplication.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QElapsedTimer>
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstddef>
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

// A window for the dialogs to be opened over, as the program's windows open theirs.
QWidget& Owner()
{
    static QWidget* owner = [] {
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("ownerWindow"));
        window->setWindowTitle(QStringLiteral("Rates map"));
        window->show();
        return window;
    }();
    return *owner;
}

const BoxCase dialogs[] = {
    { "colour dialog", [] { (void)QColorDialog::getColor(Qt::red, &Owner(), QStringLiteral("Class colour")); },
      "\"Class colour\": (QColorDialog, opened over QWidget ownerWindow \"Rates map\")" },
    { "input dialog",
      [] { (void)QInputDialog::getInt(&Owner(), QStringLiteral("Classes"), QStringLiteral("Number of classes:"), 5); },
      "\"Classes\": (QInputDialog, opened over QWidget ownerWindow \"Rates map\")" },
    { "plain dialog",
      [] {
          QDialog dialog;
          dialog.setWindowTitle(QStringLiteral("Settings"));
          dialog.exec();
      },
      "\"Settings\": (QDialog, without a parent window)" },
};

} // namespace

// Each case's dialog, left unanswered, fails the test within the limit and is closed.
template <std::size_t N>
void ExpectEachUnansweredFails(const BoxCase (&cases)[N], qint64 limit)
{
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.kind);
        QElapsedTimer clock;
        clock.start();
        EXPECT_NONFATAL_FAILURE(c.open(), c.reported);
        EXPECT_LT(clock.elapsed(), limit);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(UnansweredBoxGuard, ABoxNobodyAnswersFailsTheTestWithinSecondsNamingItsTitleAndText)
{
    // The grace and one look more; far below any time limit of CTest.
    ExpectEachUnansweredFails(boxes, UnansweredBoxGuard::graceMilliseconds + 2000);
}

TEST(UnansweredBoxGuard, ABoxTheTestAnswersIsLeftToIt)
{
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.kind);
        QStringList answered;
        ModalAnswerer answerer([&](QWidget* modal) {
            answered << UnansweredBoxGuard::Describe(modal);
            QMetaObject::invokeMethod(
                modal, [modal] { modal->close(); }, Qt::QueuedConnection);
        });
        c.open();
        ASSERT_EQ(answered.size(), 1);
        EXPECT_TRUE(answered.front().startsWith(QString::fromUtf8(c.reported))) << answered.front().toStdString();
    }
}

TEST(UnansweredBoxGuard, AnyModalDialogNobodyAnswersFailsTheTestWithinFiveSecondsNamingItsClassTitleAndOwner)
{
    ExpectEachUnansweredFails(dialogs, 5000);
}

// A dialog the test keeps typing into is in use, however long it stays open; a dialog the test
// shows and drives itself, holding no event loop of its own, is the test's.
TEST(UnansweredBoxGuard, ADialogInUseOrShownByTheTestIsLeftToIt)
{
    QElapsedTimer clock;
    clock.start();
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, &dialog, [&] {
        if (clock.elapsed() > UnansweredBoxGuard::graceMilliseconds + 1500)
            dialog.accept();
        else
            QTest::keyClick(field, Qt::Key_A);
    });
    typist.start(400);
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_FALSE(field->text().isEmpty());

    QDialog shown;
    shown.setModal(true);
    shown.show();
    QTest::qWait(UnansweredBoxGuard::graceMilliseconds + 500);
    EXPECT_TRUE(shown.isVisible());
}
