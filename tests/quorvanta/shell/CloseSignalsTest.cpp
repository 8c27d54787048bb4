// SIGTERM and SIGINT in the running program: whatever box is up is closed as its close button
// closes it, then the main window as its own close button closes it, which asks the save question
// of a modified project where someone can answer it; an answer of Cancel keeps the program.

#include "ArtefactPicture.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "shell/CloseSignals.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class EndingSignals : public ShellFixture
{
protected:
    void TearDown() override
    {
        CloseSignals::displayPresent = programDisplayPresent;
        Controller::fileChooser = programFileChooser;
        ShellFixture::TearDown();
        // The program asked every event loop to end; until the application's loop has run again,
        // the modal dialogs of the tests after this one would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    // A project with a geography, modified: only a project that holds something can be.
    void StartModified()
    {
        Start();
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels")), 0);
        controller->MarkProjectDirty();
        ASSERT_TRUE(controller->IsProjectDirty());
    }

    ProgramGeographies geographies;

    const std::function<bool()> programDisplayPresent = CloseSignals::displayPresent;
    const Controller::FileChooser programFileChooser = Controller::fileChooser;
};

// With a display or without.
class EndingSignalsOnScreens : public EndingSignals, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// With a display, the modified project asks: Cancel keeps the program and the project as they
// were, and No at the next signal ends it.
TEST_F(EndingSignals, TheSaveQuestionOfAModifiedProjectCanKeepTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartModified());
    CloseSignals::displayPresent = [] { return true; };
    CloseSignals ending(controller.get());
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        asked.append(box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
        if (!box) {
            modal->close();
            return;
        }
        if (asked.size() == 1)
            KeepArtefactPicture(box->grab().toImage(), QStringLiteral("shell"), QStringLiteral("signal-save-question"));
        box->button(answer)->click();
    });
    std::raise(SIGTERM);
    // The close was refused before the wait could end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 1; }, 5000));
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_TRUE(controller->IsProjectOpen());

    answer = QMessageBox::No;
    std::raise(SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isVisible(); }, 5000));
    EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(), "Save project?|Save project?");
}

// A warning box is up when the signal comes (the file chosen to open is gone): the box is closed,
// then the window, asking the save question only where someone can answer it.
TEST_P(EndingSignalsOnScreens, AMessageBoxIsClosedAndThenTheWindow)
{
    const bool display = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartModified());
    CloseSignals::displayPresent = [display] { return display; };
    CloseSignals ending(controller.get());
    QTemporaryDir folder;
    Controller::fileChooser = [&folder](const QString&, const QString&, const QString&, bool) {
        return folder.filePath(QStringLiteral("gone.qzp"));
    };
    QStringList asked;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        asked.append(box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
        // The first box is left to the signal; the save question is answered No.
        if (asked.size() == 1)
            std::raise(SIGTERM);
        else if (box && box->text() == QStringLiteral("Save project?"))
            box->button(QMessageBox::No)->click();
        else
            modal->close();
    });
    Action("Open project")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isVisible(); }, 5000));
    EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(),
              display ? "File could not be opened|Save project?" : "File could not be opened");
}

INSTANTIATE_TEST_SUITE_P(Display, EndingSignalsOnScreens, ::testing::Bool());
