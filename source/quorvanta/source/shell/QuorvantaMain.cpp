/*
 * Sets the program up, runs the event loop and takes everything down in a fixed order. Names,
 * version texts and carried-over settings are in place before the controller is built. The
 * controller's own initialisation is only posted, so it is handled once events are processed. The
 * exit code is the loop's result, or -1 when an exception gets out of it.
 */
#include "shell/QuorvantaMain.h"

#include "ApplicationNames.h"
#include "VersionNumbers.h"
#include "base/DesktopOpener.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "ProgramRandom.h"
#include "shell/CloseSignals.h"
#include "shell/Controller.h"
#include "shell/ControllerEvents.h"
#include "shell/FatalSignals.h"
#include "shell/QvApplication.h"
#include "shell/SettingsCarryOver.h"

#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

constexpr int splashMilliseconds = 2000;

// The splash picture with the product version near its top-right corner.
QPixmap SplashPixmap()
{
    QPixmap pixmap(QStringLiteral(":/Pendlecott Quorvanta splash.png"));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // Measuring from an empty rectangle gives the text's own size. The point passed to drawText is
    // the left end of the baseline, so one text height down keeps the text inside the picture, six
    // pixels from the right edge.
    const QRect box = painter.boundingRect(QRect(), Qt::AlignLeft, ProcessValues::productVersionText);
    painter.drawText(QPoint(pixmap.width() - box.width() - 6, box.height()), ProcessValues::productVersionText);
    return pixmap;
}

} // namespace

int QuorvantaMain(int argc, char* argv[])
{
    FatalSignals::Install();
    auto application = std::make_unique<QvApplication>(argc, argv);
    QApplication::setApplicationDisplayName(applicationName);
    QApplication::setApplicationName(applicationName);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    DesktopOpener::Install();

    ProcessValues::serializationVersionText = ProcessValues::VersionText(serializationVersionNumber);
    // SplashPixmap reads this text, so it must be set before the splash is made.
    ProcessValues::productVersionText = ProcessValues::VersionText(productVersionNumber);
    SettingsCarryOver::Run(QCoreApplication::applicationDirPath());
    ProgramRandom::Seed(quint32(quint64(std::time(nullptr)) & 0xFFFFFFFFu));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    auto controller = std::make_unique<Controller>(arguments);
    controller->show();
    application->SetMainWindow(controller.get());
    CloseSignals closeSignals(controller.get());

    auto splash = std::make_unique<QSplashScreen>(SplashPixmap(), Qt::WindowStaysOnTopHint);
    splash->show();
    auto* splashTimer = new QTimer(controller.get());
    QObject::connect(splashTimer, &QTimer::timeout, splash.get(), &QWidget::close);
    splashTimer->start(splashMilliseconds);

    QCoreApplication::postEvent(controller.get(), new InitializeControllerEvent);

    int result = -1;
    try {
        result = QApplication::exec();
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::FatalFailureText());
        result = -1;
    }

    splash.reset();
    // The pointer is cleared before the window it names is destroyed, and the widgets go before
    // the application object, which Qt requires to outlive them.
    application->SetMainWindow(nullptr);
    controller.reset();
    application.reset();
    return result;
}
