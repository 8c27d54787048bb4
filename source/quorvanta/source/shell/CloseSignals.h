#pragma once
// SIGTERM and SIGINT close the main window as its close button does. The handler only writes a
// byte into a pipe; the event loop reads it and closes the window.

#include <QObject>

class QSocketNotifier;
class QWidget;

class CloseSignals : public QObject
{
    Q_OBJECT

public:
    // Closes the window on either signal while this object lives.
    explicit CloseSignals(QWidget* window);
    ~CloseSignals() override;

private slots:
    void SignalArrived();

private:
    QWidget* mWindow;
    QSocketNotifier* mNotifier = nullptr;
};
