#pragma once
// The program's application object. It keeps the main window and catches an exception that
// escapes an event handler: the user sees one report and the event loop ends with -1.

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

private:
    Controller* mMainWindow = nullptr;
    bool mFailing = false;
};
