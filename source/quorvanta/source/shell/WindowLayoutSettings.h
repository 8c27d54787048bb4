#pragma once
// The main window's size, place and arrangement of docks and tool bars, kept in the user's settings
// from one run of the program to the next. What the settings hold is read as outside input: a
// value that does not restore, or a window that would no longer fit on a screen, leaves the window
// as the program made it.

#include <QByteArray>
#include <QString>

class QMainWindow;

class WindowLayoutSettings
{
public:
    // The window's layout as it is now, to be stored later.
    explicit WindowLayoutSettings(const QMainWindow& window);
    void Store() const;

    // False, with the window unchanged, when nothing is stored or the stored value is refused.
    static bool RestoreGeometry(QMainWindow& window);
    static bool RestoreDocks(QMainWindow& window);

    static const QString geometryKey;
    static const QString docksKey;

private:
    QByteArray mGeometry;
    QByteArray mDocks;
};
