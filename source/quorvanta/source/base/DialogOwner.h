#pragma once
// Gives every dialog and message box that comes up without a parent window an owner for the
// window manager: the modal dialog on top, else the active window, else the main window. A window
// manager keeps a dialog above the window it belongs to only when it names one (WM_TRANSIENT_FOR
// on X11); without it a click on the main window hides a modal dialog behind it, and the program
// refuses every click with its dialog out of sight. The dialog's own parentage is not changed.
// When a modal dialog closes, the window that had the keyboard as it came up takes it back.

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

class DialogOwner : public QObject
{
public:
    // Watches the application's windows as they are shown while it lives; the main window is the
    // owner of last resort.
    explicit DialogOwner(QWidget* mainWindow);
    ~DialogOwner() override;

    // The window the dialog is shown over: its parent's window, or the owner it is given here.
    static QWidget* OwnerFor(const QWidget* dialog, QWidget* mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A window manager gives the keyboard to the window focused before the one that closed, but
    // when several close one right after the other (a box, the import's progress dialog, the
    // import dialog) it asks a window that is already gone, passes over the main window while it
    // still counts that window as the main window's modal dialog, and leaves the keyboard nowhere:
    // every key of the program is dead until a click.
    void GiveKeyboardBack(const QWidget* dialog);

    QWidget* mMainWindow;
    // The window that had the keyboard when each shown modal dialog came up.
    QHash<const QWidget*, QPointer<QWidget>> mKeyboardBefore;
};
