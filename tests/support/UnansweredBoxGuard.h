#pragma once
// Fails the running test when a message box or the error-report dialog stays open that nothing in
// the test answers: the box is reported with its title and text and rejected, so that the modal
// loop it holds ends and the test goes on to fail at once, instead of waiting for CTest's time
// limit. Every widget application of a test program gets one as it is made. Boxes that a test
// expects are answered long before the grace (a ModalAnswerer looks every 20 ms; the prompt hooks
// open no box at all), so only a box that nobody looks at reaches it.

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
    // How long a box may stay open before it counts as unanswered.
    static constexpr int graceMilliseconds = 3000;

    // Watches the application's windows for as long as the parent lives.
    explicit UnansweredBoxGuard(QObject* parent);

    // What the user sees of a box: its title in quotes, its text and the lines under it.
    static QString Describe(const QWidget* box);

private:
    static bool Guarded(const QWidget* window);
    void Look();

    struct Open
    {
        QPointer<QWidget> box;
        QElapsedTimer since;
    };
    std::vector<Open> mOpen;
    QTimer mTimer;
};
