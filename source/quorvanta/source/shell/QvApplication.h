#pragma once
// The program's application object. It keeps the main window and catches an exception that
// escapes an event handler: the user sees one report and the event loop ends with -1. It also tells
// the window system's own settling of a layout just opened from the user's changes of it.

#include <QApplication>

class Controller;

class QvApplication : public QApplication
{
    Q_OBJECT

public:
    QvApplication(int& argc, char** argv);

    Controller* GetMainWindow() const { return mMainWindow; }
    void SetMainWindow(Controller* window) { mMainWindow = window; }

    bool notify(QObject* receiver, QEvent* event) override;

    // True once an escaped exception has been reported; later ones are not reported again.
    bool IsFailing() const { return mFailing; }

    // A layout has just been opened. Until the user's next key, click, wheel turn, touch, drop or
    // closing of a window, the window system may still be placing, sizing and maximizing its windows in its
    // own time, long after the program asked.
    void SettleLayout() { mSettling = true; }
    // True while an event of the window system is handled before the user has acted on the layout
    // opened last: what it moves, resizes, shows or hides is the window system's doing.
    bool IsWindowSystemSettling() const { return mSettling && mWindowSystemEvents > 0; }

private:
    Controller* mMainWindow = nullptr;
    bool mFailing = false;
    bool mSettling = false;
    // The events from the window system being handled, one inside another.
    int mWindowSystemEvents = 0;
};
