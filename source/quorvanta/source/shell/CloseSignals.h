#pragma once
// SIGTERM and SIGINT end the program from whatever it is doing, as a desktop's logout or Ctrl+C in
// a terminal expect. The handler only writes a byte into a pipe; the event loop reads it and winds
// the program down a step at a time, so that each command that is under way returns on its own:
// pop-ups, message boxes and dialogs are closed as their close button closes them, a save or load
// is waited for, a method run is cancelled, and then the main window is closed as its own close
// button closes it, which asks the save question of a modified project. Where nobody can answer
// (no display), the window closes without asking. Once it has closed, every event loop ends and
// the program exits with 0; an answer of Cancel keeps the program running.

#include <QObject>

#include <functional>

class Controller;
class QSocketNotifier;
class QTimer;

class CloseSignals : public QObject
{
    Q_OBJECT

public:
    // Ends the program on either signal while this object lives.
    explicit CloseSignals(Controller* window);
    ~CloseSignals() override;

    // Whether a user sees the program to answer it: by default, unless the platform draws nowhere
    // (offscreen, minimal). Replaceable for tests.
    static std::function<bool()> displayPresent;

private slots:
    void SignalArrived();
    void Step();

private:
    Controller* mWindow;
    QSocketNotifier* mNotifier = nullptr;
    QTimer* mSteps = nullptr;
    // The window's close, and the save question it may ask, is under way.
    bool mClosing = false;
};
