/*
 * Tries a saved window layout in a second process before the real window restores it, so that a
 * crash or hang caused by the layout ends that process and not this one. The parent sends the
 * layout through standard input and a description of its docks and tool bars as arguments; the
 * child rebuilds a matching window, restores the layout and answers with its exit code. Answers
 * are cached per layout and window description. After every attempt to apply a layout, floating
 * docks and tool bars are brought back within the screen.
 */
#include "frames/DockLayoutCheck.h"

#include "frames/DockLayoutShape.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QToolBar>

#include <cstdio>

namespace {

// Written by DescribeWindow and read back by RunCheck; both sides must agree on the prefixes and
// on the field order.
const QString dockPrefix = QStringLiteral("dock:");
const QString toolBarPrefix = QStringLiteral("toolbar:");

// One argument per dock (name, features, allowed areas) and tool bar (name) of the window.
QStringList DescribeWindow(const QMainWindow& window)
{
    QStringList arguments;
    // The name comes last because it may itself contain colons: features 3, areas 15 and name a:b
    // give dock:3:15:a:b, and RunCheck joins everything after the second number again.
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        arguments << dockPrefix
                         + QStringLiteral("%1:%2:%3")
                               .arg(int(dock->features()))
                               .arg(int(dock->allowedAreas()))
                               .arg(dock->objectName());
    for (QToolBar* bar : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        arguments << toolBarPrefix + bar->objectName();
    return arguments;
}

bool CheckInSeparateRun(const QByteArray& layout, const QMainWindow& window)
{
    const QString program = DockLayoutCheck::checkingProgram.isEmpty()
                                ? QCoreApplication::applicationDirPath() + QStringLiteral("/quorvanta")
                                : DockLayoutCheck::checkingProgram;
    // Without the program the layout cannot be tried, which counts as a refusal.
    if (!QFile::exists(program))
        return false;
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform keeps the trial window off the user's display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The run's exit code is its answer; a leak report must not change it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program, QStringList { QString::fromLatin1(DockLayoutCheck::argument) } + DescribeWindow(window));
    if (!run.waitForStarted(DockLayoutCheck::checkMilliseconds))
        return false;
    run.write(layout);
    // The child reads until the end of its input, so it would wait forever if the channel stayed
    // open.
    run.closeWriteChannel();
    // The time limit applies to starting and to finishing separately. A child that exceeds it is
    // killed, and the wait after that lets it end before the QProcess is destroyed.
    if (!run.waitForFinished(DockLayoutCheck::checkMilliseconds)) {
        run.kill();
        run.waitForFinished();
        return false;
    }
    // A crash counts as a refusal whatever exit code comes with it.
    return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// A floating window of a layout keeps its stored size, and the window system backs every pixel of
// it: a damaged size of 32767 x 65535 alone takes 8 GB. So one out of sight is docked again and none
// outgrows the screen.
template <class Floating, class DockAgain>
void KeepFloatingInSight(QMainWindow& window, const QRect& visible, DockAgain dockAgain)
{
    for (Floating* floating : window.findChildren<Floating*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!floating->isFloating())
            continue;
        // Touching the visible area is enough to stay floating. On a 1920 x 1040 area, a window of
        // 3000 x 500 is cut to 1920 x 500.
        if (!floating->frameGeometry().intersects(visible))
            dockAgain(*floating);
        else if (floating->width() > visible.width() || floating->height() > visible.height())
            floating->resize(floating->size().boundedTo(visible.size()));
    }
}

} // namespace

const char* const DockLayoutCheck::argument = "--check-dock-layout";

QString DockLayoutCheck::checkingProgram;

bool DockLayoutCheck::IsSafe(const QByteArray& layout, const QMainWindow& window)
{
    // A layout equal to the window's present state needs no trial. The version number 0 must match
    // the one given to restoreState, which rejects other versions.
    if (layout == window.saveState(0))
        return true;
    // The check of the bytes comes first, as it spares starting a process for a malformed layout.
    if (!DockLayoutShape::IsWellFormed(layout))
        return false;
    static QHash<QByteArray, bool> answers;
    // The window's description is part of the key because the same layout may behave differently
    // with other docks. The hash has a fixed length, so the two parts cannot run into each other.
    const QByteArray key = QCryptographicHash::hash(layout, QCryptographicHash::Sha256)
                           + DescribeWindow(window).join(QLatin1Char('\n')).toUtf8();
    const auto known = answers.constFind(key);
    if (known != answers.constEnd())
        return known.value();
    const bool safe = CheckInSeparateRun(layout, window);
    answers.insert(key, safe);
    return safe;
}

bool DockLayoutCheck::Apply(const QByteArray& layout, QMainWindow& window)
{
    // The order matters: restoreState touches the real window only after the check has agreed. An
    // empty layout is never tried and gives false.
    const bool restored = !layout.isEmpty() && IsSafe(layout, window) && window.restoreState(layout, 0);
    // Runs after a refusal too, since the window may already hold floating docks from earlier.
    KeepDocksInSight(window);
    return restored;
}

void DockLayoutCheck::KeepDocksInSight(QMainWindow& window)
{
    // Without a primary screen there is nothing to measure against, and the windows stay as they
    // are.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    KeepFloatingInSight<QDockWidget>(window, visible, [](QDockWidget& dock) { dock.setFloating(false); });
    // QToolBar has no setFloating, so a lost bar is docked by adding it to the top area again.
    KeepFloatingInSight<QToolBar>(window, visible,
                                  [&window](QToolBar& toolBar) { window.addToolBar(Qt::TopToolBarArea, &toolBar); });
}

// The child's side of the check: 0 means the layout was restored, 1 that Qt rejected it, and 2
// that the input or a description could not be read.
int DockLayoutCheck::RunCheck(int argc, char** argv)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QByteArray layout = input.readAll();
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    // Skips the program name and the switch that selected this mode.
    for (const QString& description : QCoreApplication::arguments().mid(2)) {
        if (description.startsWith(toolBarPrefix)) {
            // restoreState matches bars and docks by object name, so the names must equal those of
            // the real window.
            window.addToolBar(description.mid(toolBarPrefix.size()))
                ->setObjectName(description.mid(toolBarPrefix.size()));
            continue;
        }
        const QStringList parts = description.mid(dockPrefix.size()).split(QLatin1Char(':'));
        // A dock needs at least features, areas and a name; an empty name still counts as a part.
        if (parts.size() < 3)
            return 2;
        auto* dock = new QDockWidget(&window);
        dock->setObjectName(parts.mid(2).join(QLatin1Char(':')));
        dock->setFeatures(QDockWidget::DockWidgetFeatures(parts[0].toInt()));
        dock->setAllowedAreas(Qt::DockWidgetAreas(parts[1].toInt()));
        dock->setWidget(new QWidget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    window.resize(1024, 768);
    // Showing the window and processing events makes Qt carry out layout work that would otherwise
    // stay pending.
    window.show();
    QCoreApplication::processEvents();
    const bool restored = window.restoreState(layout, 0);
    KeepDocksInSight(window);
    QCoreApplication::processEvents();
    // A second size forces the restored layout to be computed anew, so trouble that appears only
    // on resizing also happens in this process.
    window.resize(800, 600);
    QCoreApplication::processEvents();
    return restored ? 0 : 1;
}
