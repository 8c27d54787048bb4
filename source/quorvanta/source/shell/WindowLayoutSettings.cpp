#include "shell/WindowLayoutSettings.h"

#include "ApplicationNames.h"
#include "frames/DockLayoutCheck.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QSettings UserSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, applicationVendor, applicationName);
}

bool FitsOnAScreen(const QRect& geometry)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(geometry))
            return true;
    return false;
}

// The window's frame as saveGeometry wrote it: a magic number, the format's version and the
// frame first. Null when the value is not whole.
QRect StoredFrame(const QByteArray& geometry)
{
    constexpr quint32 magic = 0x1D9D0CB;
    constexpr quint16 newestMajorVersion = 3;
    // What the newest format writes: the frame, the normal geometry, the screen, two flags, the
    // screen's width and the geometry.
    constexpr int wholeSize = 4 + 2 + 2 + 16 + 16 + 4 + 1 + 1 + 4 + 16;
    QDataStream in(geometry);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 storedMagic = 0;
    quint16 major = 0, minor = 0;
    QRect frame;
    in >> storedMagic >> major >> minor >> frame;
    if (in.status() != QDataStream::Ok || storedMagic != magic || major > newestMajorVersion
        || (major == newestMajorVersion && geometry.size() < wholeSize))
        return QRect();
    return frame;
}

// Whether the geometry restores, and to a window that fits on a screen: tried on a hidden window
// first, so that the main window never takes a size or place it cannot keep.
bool GeometryFits(const QByteArray& geometry)
{
    const QRect frame = StoredFrame(geometry);
    if (!frame.isValid() || !FitsOnAScreen(frame))
        return false;
    QWidget trial;
    trial.setAttribute(Qt::WA_DontShowOnScreen);
    return trial.restoreGeometry(geometry) && FitsOnAScreen(trial.normalGeometry());
}

} // namespace

const QString WindowLayoutSettings::geometryKey = QStringLiteral("MainWindowGeometry");
const QString WindowLayoutSettings::docksKey = QStringLiteral("MainWindowState");

WindowLayoutSettings::WindowLayoutSettings(const QMainWindow& window)
    : mGeometry(window.saveGeometry()), mDocks(window.saveState(0))
{
}

void WindowLayoutSettings::Store() const
{
    QSettings settings = UserSettings();
    settings.setValue(geometryKey, mGeometry);
    settings.setValue(docksKey, mDocks);
}

bool WindowLayoutSettings::RestoreGeometry(QMainWindow& window)
{
    const QByteArray geometry = UserSettings().value(geometryKey).toByteArray();
    return !geometry.isEmpty() && GeometryFits(geometry) && window.restoreGeometry(geometry);
}

bool WindowLayoutSettings::RestoreDocks(QMainWindow& window)
{
    const QByteArray docks = UserSettings().value(docksKey).toByteArray();
    return !docks.isEmpty() && DockLayoutCheck::Apply(docks, window);
}
