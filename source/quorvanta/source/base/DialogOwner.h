#pragma once
// Gives every dialog and message box that comes up without a parent window an owner for the
// window manager: the modal dialog on top, else the active window, else the main window. A window
// manager keeps a dialog above the window it belongs to only when it names one (WM_TRANSIENT_FOR
// on X11); without it a click on the main window hides a modal dialog behind it, and the program
// refuses every click with its dialog out of sight. The dialog's own parentage is not changed.

#include <QObject>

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
    QWidget* mMainWindow;
};
