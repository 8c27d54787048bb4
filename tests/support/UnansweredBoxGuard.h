#pragma once
// Fails the running test when a modal dialog stays open that nothing in the test answers: message
// boxes, the error-report dialog, and any other modal dialog that holds an event loop of its own
// (a colour, input or font dialog, or a dialog of the program's run with exec()). The dialog is
// reported with its class, title and text and the window that opened it, and rejected, so that
// the modal loop it holds ends and the test goes on to fail at once, instead of waiting for
// CTest's time limit. Every widget application of a test program gets one as it is made.
// Boxes that a test expects are answered long before the grace (a ModalAnswerer looks every 20 ms;
// the prompt hooks open no box at all). A dialog that a ModalAnswerer has handed to the test, and
// the progress dialog, whose showing depends on the machine's speed, are left alone; another
// dialog counts as unanswered once it has been on top, with no menu open over it, for the grace
// without key or mouse input to it or to a window opened over it, while the event loop ran.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

class UnansweredBoxGuard : public QObject
{
public:
    // How long a dialog may stay open, unanswered, before it counts as left open.
    static constexpr int graceMilliseconds = 3000;
    // The dynamic property a test's answerer sets on a dialog it has taken over.
    static constexpr const char* answeredProperty = "qvAnsweredByTest";

    // Watches the application's windows for as long as the parent lives.
    explicit UnansweredBoxGuard(QObject* parent);

    // What the user sees of a dialog: its title in quotes, its text and the lines under it, then
    // its class and the window that opened it.
    static QString Describe(const QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A message box or the error-report dialog.
    static bool IsBox(const QWidget* window);
    static bool Guarded(const QWidget* window);
    void Look();

    struct Open
    {
        QPointer<QWidget> box;
        QElapsedTimer since;
        // For dialogs other than boxes: the time without input, counted only while looks come
        // at their pace, so that work the dialog does between two looks does not count.
        qint64 idle = 0;
        bool isBox = true;
    };
    std::vector<Open> mOpen;
    QTimer mTimer;
    QElapsedTimer mSinceLook;
};
